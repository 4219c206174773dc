/*
 * Drives timers and the runtime's loop by hand: a test makes a TestRuntime, registers callbacks,
 * moves time on with frame() or advance(), and checks what ran and on which frame. Timers fire
 * only on frames, in order of due time, and a timer made during a frame waits for a later one. The
 * Runtime tests cover the clocks, work posted from other threads, and listeners that add or remove
 * listeners in the middle of a dispatch. Nothing waits for real time, so the counts and frame
 * numbers are exact.
 */
#include "platform/core/Timer.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/device/Push.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

TEST(Timer, ShortDelayFiresAtTheNextFrame) {
    TestRuntime t;
    int fired = 0;
    double at = -1;
    timer::performWithDelay(1, [&] { ++fired, at = t.rt().now(); });
    EXPECT_EQ(fired, 0) << "never inside the call";
    t.frame();
    EXPECT_EQ(fired, 1);
    // The callback sees the time of the frame it fires on, about 33.3 ms, not its due time of 1
    // ms.
    EXPECT_NEAR(at, t.rt().frameInterval(), 1e-6);
    t.advance(1000);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, FastRepeatFiresOncePerFrame) {
    TestRuntime t;
    int fired = 0;
    // The last argument is the number of firings, and 0 means without end. A 1 ms repeat is due
    // some 33 times within one frame but must not catch up: ten frames give ten firings.
    timer::performWithDelay(
        1, [&] { ++fired; }, 0);
    t.advance(t.rt().frameInterval() * 10);
    EXPECT_EQ(fired, 10);
}

TEST(Timer, RepeatsAreArmedFromThePreviousDueTime) {
    TestRuntime t;  // 30 fps: frames every 33.3 ms
    std::vector<int> counts;
    // Arming each repeat from the frame it fired on would drift: 66.7, then 116.7 firing at 133.3,
    // then 183.3 firing at 200, only three firings by 200 ms. The tiny extra in the advance keeps
    // rounding from losing the frame at 200.
    timer::performWithDelay(
        50, [&](TimerEvent& e) { counts.push_back(e.count); }, 4);
    // due 50, 100, 150, 200: frames at 66.7, 100, 166.7, 200
    t.advance(200 + 1e-6);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    t.advance(1000);
    EXPECT_EQ(counts.size(), 4u);
}

TEST(Timer, CallbackCancelsItsOwnTimerAndCancelIsHarmlessAfterwards) {
    TestRuntime t;
    int fired = 0;
    TimerHandle h = timer::performWithDelay(
        10,
        [&](TimerEvent& e) {
            ++fired;
            // The timer is cancelled from inside its own callback, through the handle carried by
            // the event. It repeats without end, so nothing else would stop it at three during the
            // 60 frames below.
            if (e.count == 3) timer::cancel(e.handle);
        },
        0);
    t.advance(2000);
    EXPECT_EQ(fired, 3);
    // cancel returns false when there is nothing left to cancel, both for a timer already gone and
    // for a handle that was never given out.
    EXPECT_FALSE(timer::cancel(h));
    EXPECT_FALSE(timer::cancel(987654));
}

TEST(Timer, ThrowingCallbackReachesTheErrorHookAndTheLoopGoesOn) {
    TestRuntime t;
    std::string message;
    t.rt().setUnhandledErrorHook([&](const std::string& m, const std::string&) { message = m; });
    int after = 0;
    // Both timers are due on the same frame and the throwing one was made first, so the second
    // shows that the rest of that frame's timers still fire.
    timer::performWithDelay(1, [] { throw std::runtime_error("boom"); });
    timer::performWithDelay(1, [&] { ++after; });
    t.advance(100);
    EXPECT_EQ(message, "boom");
    EXPECT_EQ(after, 1);
}

TEST(Timer, NothingRunsWhileSuspended) {
    TestRuntime t;
    int fired = 0, frames = 0;
    timer::performWithDelay(100, [&] { ++fired; });
    auto counting = t.rt().addEnterFrame([&] { ++frames; });
    t.rt().suspend();
    double before = t.rt().now();
    t.advance(10000);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(t.rt().now(), before) << "the monotonic clock stops";
    t.rt().resume();
    // The 10 seconds spent suspended do not count towards the delay: 99 ms of running time is
    // still short of 100, and the next 40 pass it.
    t.advance(99);
    EXPECT_EQ(fired, 0);
    t.advance(40);
    EXPECT_EQ(fired, 1);
}

TEST(Timer, SystemEventsStillArriveWhileSuspended) {
    TestRuntime t;
    std::vector<SystemEventType> seen;
    auto listening =
        t.rt().addSystemListener([&](const SystemEvent& e) { seen.push_back(e.type); });
    t.rt().suspend();
    // Sent by hand between the two calls, while suspend() and resume() send their own events, so
    // the list also proves the order.
    t.rt().dispatchSystem({SystemEventType::ApplicationOpen, "pictowits://x"});
    t.rt().resume();
    EXPECT_EQ(seen, (std::vector<SystemEventType>{SystemEventType::ApplicationSuspend,
                                                  SystemEventType::ApplicationOpen,
                                                  SystemEventType::ApplicationResume}));
}

TEST(Runtime, SeededRandomRepeats) {
    std::vector<uint64_t> a, b;
    {
        // A new runtime starts the generator again from the same seed, so both scopes must draw
        // the same five numbers.
        TestRuntime t;
        for (int i = 0; i < 5; ++i) a.push_back(t.rt().random()());
    }
    {
        TestRuntime t;
        for (int i = 0; i < 5; ++i) b.push_back(t.rt().random()());
    }
    EXPECT_EQ(a, b);
}

TEST(Runtime, WallClockMovesAloneForASuspend) {
    TestRuntime t;
    int64_t w0 = t.rt().wallTime();
    double m0 = t.rt().now();
    t.clock().shiftWall(600);
    // Only the wall clock jumps. Timers are measured on now(), which must not notice the change.
    EXPECT_EQ(t.rt().wallTime(), w0 + 600);
    EXPECT_EQ(t.rt().now(), m0);
}

TEST(Runtime, PostedWorkFromAnotherThreadRunsOnTheLoop) {
    TestRuntime t;
    std::thread::id loop = std::this_thread::get_id(), ran;
    std::thread th([&] { t.rt().post([&] { ran = std::this_thread::get_id(); }); });
    // Joining first makes sure the work is queued before the frame runs. The id is then written
    // and read on this thread alone, so it needs no lock.
    th.join();
    t.frame();
    EXPECT_EQ(ran, loop);
}

TEST(Runtime, ListenerRemovedDuringADispatchIsNotCalled) {
    // The first listener to hear an event removes the second one (a screen that closes takes
    // its other listeners with it); the removed one must not be called with that event.
    struct Case {
        const char* name;
        // Hides the differences between the kinds of listener, so that one test body serves them
        // all.
        std::function<Connection(Runtime&, std::function<void()>)> add;  // runs fn when told
        std::function<void(Runtime&)> dispatch;
    };
    const Case cases[] = {
        {"system",
         [](Runtime& r, std::function<void()> fn) {
             return r.addSystemListener([fn](const SystemEvent&) { fn(); });
         },
         [](Runtime& r) {
             r.dispatchSystem({SystemEventType::ApplicationOpen, "x://y"});
         }},
        {"key",
         // Keys go to the newest listener first: the one added last removes the other.
         [](Runtime& r, std::function<void()> fn) {
             return r.addKeyListener([fn](const KeyEvent&) {
                 fn();
                 return false;
             });
         },
         [](Runtime& r) {
             r.dispatchKey({"back", "up"});
         }},
        {"accelerometer",
         [](Runtime& r, std::function<void()> fn) {
             return r.addAccelerometerListener([fn](const AccelerometerEvent&) { fn(); });
         },
         [](Runtime& r) { r.dispatchAccelerometer({true}); }},
        {"enterFrame", [](Runtime& r, std::function<void()> fn) { return r.addEnterFrame(fn); },
         [](Runtime& r) { r.advance(r.frameInterval()); }},
        {"push",
         [](Runtime&, std::function<void()> fn) {
             return push().addListener([fn](const PushEvent&) { fn(); });
         },
         [](Runtime& r) {
             // Push listeners are reached through push() rather than the Runtime, and the injected
             // event is given a frame to arrive.
             push().inject(PushEvent{});
             r.advance(r.frameInterval());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        Runtime& r = t.rt();
        int calledFirst = 0, calledSecond = 0;
        bool newestFirst = std::string(c.name) == "key";
        // Declared before the lambdas because remover captures second by reference, though it is
        // assigned only after remover exists.
        Connection first, second;
        auto remover = [&] {
            ++calledFirst;
            second.disconnect();
        };
        auto removed = [&] { ++calledSecond; };
        // The remover has to be told first, or the other listener would rightly hear the event
        // before its removal.
        if (newestFirst) {
            second = c.add(r, removed);
            first = c.add(r, remover);
        } else {
            first = c.add(r, remover);
            second = c.add(r, removed);
        }
        c.dispatch(r);
        EXPECT_EQ(calledFirst, 1);
        EXPECT_EQ(calledSecond, 0);
        // The remover is still connected and now disconnects a connection that has already ended.
        // Its count of 2 shows that the dispatch itself still works.
        c.dispatch(r);
        EXPECT_EQ(calledFirst, 2);
        EXPECT_EQ(calledSecond, 0);
    }
}

TEST(Runtime, EnterFrameListenerAddedDuringAFrameStartsAtTheNext) {
    TestRuntime t;
    Runtime& r = t.rt();
    // A listener that hands on to a fresh one every frame (a chain of one-frame steps).
    int runs = 0;
    Connection current;
    std::function<void()> step;
    step = [&] {
        ++runs;
        if (runs > 1000) return;  // guards the test itself against a frame that never ends
        // Assigning to current ends the connection of the listener that is running at this moment,
        // so its closure has to survive until the call returns.
        current = r.addEnterFrame([&] { step(); });
    };
    // This first call is made outside a frame, only to put the first listener in place, so the
    // count starts again from 0 afterwards.
    step();
    runs = 0;
    t.frame();
    // If a listener added during a frame ran in that same frame, the chain would go on until the
    // guard stopped it at 1001.
    EXPECT_EQ(runs, 1);
    t.frame();
    EXPECT_EQ(runs, 2);
}

TEST(Runtime, ListenerWhoseEndRemovesAnotherListener) {
    // A screen held by one listener removes its other listener when it goes.
    struct Screen {
        Connection other;
    };
    TestRuntime t;
    Runtime& r = t.rt();
    int heard = 0;
    auto screen = std::make_shared<Screen>();
    auto before = r.addSystemListener([&](const SystemEvent&) { ++heard; });
    auto holder = r.addSystemListener([screen](const SystemEvent&) {});
    // Adds 100 so that a wrong call stands out: the total would be 102 instead of 2.
    screen->other = r.addSystemListener([&](const SystemEvent&) { heard += 100; });
    auto after = r.addSystemListener([&](const SystemEvent&) { ++heard; });
    screen.reset();
    // The closure is now the last owner of the screen, so removing this listener destroys the
    // screen and with it the connection of the next listener, while the first removal is still
    // under way.
    holder.disconnect();
    r.dispatchSystem({SystemEventType::ApplicationOpen, "x://y"});
    EXPECT_EQ(heard, 2);
}

TEST(Timer, DueOnAFrameFiresOnThatFrame) {
    // At 30 fps frame n stands at n * 100 / 3 ms: a delay ending on a frame fires on it, however
    // long the game has run before it asked.
    struct Case {
        int startFrame;  // frames run before the timer is made
        double delay;
        uint64_t fireFrame;
    };
    // Frame 7 stands at 233.3 ms, so a delay of 1300 is due at 1533.3, which is frame 46. Rounding
    // must not push such a due time just past its frame, even after 3000 frames.
    const Case cases[] = {
        {0, 400, 12},  {0, 500, 15},    {0, 2000, 60},      {1, 400, 13},      {1, 100, 4},
        {7, 1300, 46}, {100, 500, 115}, {3000, 1000, 3030}, {0, 120000, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from frame " << c.startFrame << ", " << c.delay << " ms");
        TestRuntime t;
        for (int i = 0; i < c.startFrame; ++i) t.frame();
        uint64_t firedOn = 0;
        timer::performWithDelay(c.delay, [&] { firedOn = t.rt().frameCount(); });
        // The advance ends on the very frame the timer is due, so one that fired a frame late
        // would leave firedOn at 0.
        t.advance(c.delay);
        EXPECT_EQ(firedOn, c.fireFrame) << "after advance(" << c.delay << ")";
    }
}

namespace {
// Cancels a timer when the closure holding it is destroyed.
struct CancelOnDestroy {
    TimerHandle other = 0;
    ~CancelOnDestroy() {
        // Both calls change the timer list from a destructor, possibly while that list is in the
        // middle of removing the timer that held this object.
        timer::cancel(other);
        timer::performWithDelay(1, [] {});
    }
};
}  // namespace

TEST(Timer, AClosureWhoseEndStartsAndCancelsTimersIsSafe) {
    TestRuntime t;
    int otherFired = 0;
    TimerHandle other = timer::performWithDelay(1000, [&] { ++otherFired; });
    // Made and cancelled within one frame's firing, so the list alone holds it when it goes.
    timer::performWithDelay(10, [other] {
        auto guard = std::make_shared<CancelOnDestroy>();
        guard->other = other;
        TimerHandle h = timer::performWithDelay(10, [guard] {});
        // From here the lambda of the timer just made is the only owner, so the destructor runs
        // when the timers let go of that closure.
        guard.reset();
        timer::cancel(h);
    });
    // Runs well past the 1000 ms due time of the other timer, so a count of 0 means that the
    // cancel from the destructor worked.
    t.advance(2000);
    EXPECT_EQ(otherFired, 0);
}

TEST(Timer, TimersDueInOneFrameFireByDueTime) {
    struct Case {
        const char* name;
        std::vector<double> delays;  // in the order of making, all due by the first frame
        std::vector<int> fired;      // indexes, in firing order
    };
    // All delays lie below the 33.3 ms of the first frame. In "mixed" the dues 0 and 5 come first,
    // as indexes 3 and 1, and the two at 20 follow in the order they were made.
    const Case cases[] = {
        {"later made, earlier due", {30, 10}, {1, 0}},
        {"equal dues keep the order of making", {10, 10, 10}, {0, 1, 2}},
        {"mixed", {20, 5, 20, 0}, {3, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        std::vector<int> fired;
        // The index is captured by value, since a reference would see the loop variable after it
        // had moved on.
        for (size_t i = 0; i < c.delays.size(); ++i)
            timer::performWithDelay(c.delays[i], [&fired, i] { fired.push_back(int(i)); });
        t.frame();
        EXPECT_EQ(fired, c.fired);
    }
}

TEST(Timer, RepeatingTimerTakesItsTurnByItsNextDueTime) {
    TestRuntime t;  // frames at 33.3, 66.7, ...
    std::vector<std::string> fired;
    timer::performWithDelay(
        20, [&] { fired.push_back("every 20"); }, 0);
    t.frame();  // 33.3: the repeat, due at 20, goes on to 40
    timer::performWithDelay(5, [&] { fired.push_back("once at 38.3"); });
    t.frame();  // 66.7: the one made later is due first
    // At 66.7 the dues are 38.3 and 40, so the single timer goes first although it was made later.
    // The repeat's following due, 60, has passed too, but it fires only once a frame.
    EXPECT_EQ(fired, (std::vector<std::string>{"every 20", "once at 38.3", "every 20"}));
}

TEST(Timer, ATimerMadeDuringAFrameFiresOnALaterOne) {
    // Zero-delay timers made by whatever runs in a frame, network completions included.
    struct ServiceThatStartsATimer : FrameService {
        std::function<void()> once;
        void poll() override {
            // The function is taken out before it is called, so later polls find nothing and only
            // one timer is made.
            if (auto fn = std::exchange(once, nullptr)) fn();
        }
    };
    struct Case {
        const char* name;
        std::function<void(TestRuntime&, std::function<void()> makeTimer)> arrange;
    };
    const Case cases[] = {
        {"posted work", [](TestRuntime& t, auto make) { t.rt().post(make); }},
        {"a network completion",
         [](TestRuntime& t, auto make) {
             auto s = std::make_shared<ServiceThatStartsATimer>();
             s->once = make;
             t.rt().addService(s);
         }},
        {"a timer", [](TestRuntime&, auto make) { timer::performWithDelay(0, make); }},
        {"an enterFrame listener",
         [](TestRuntime& t, auto make) {
             t.rt()
                 .addEnterFrame([make, done = false]() mutable {
                     // An enterFrame listener runs on each frame. Without the flag it would make a
                     // new timer every time and overwrite madeOn.
                     if (!std::exchange(done, true)) make();
                 })
                 .release();
         }},
        {"a system event listener",
         [](TestRuntime& t, auto make) {
             t.rt().addSystemListener([make](const SystemEvent&) { make(); }).release();
             // The event is dispatched from posted work, so that the listener runs inside a frame
             // and not during the set-up.
             t.rt().post([] { rt().dispatchSystem({SystemEventType::ApplicationOpen, "x://"}); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        uint64_t madeOn = 0, firedOn = 0;
        c.arrange(t, [&] {
            madeOn = t.rt().frameCount();
            timer::performWithDelay(0, [&] { firedOn = t.rt().frameCount(); });
        });
        // One frame to make the timer, one for it to fire, and one more in which a late firing
        // would still be recorded and fail the check.
        t.frame();
        t.frame();
        t.frame();
        // Frames count from 1, so 0 means that the arranged work never ran.
        ASSERT_NE(madeOn, 0u);
        EXPECT_EQ(firedOn, madeOn + 1);
    }
}
