// Work owned by a display object ends with it; unowned work runs on.
#include <gtest/gtest.h>

#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "platform/device/Push.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::leftovers;
using testing_support::TestRuntime;

namespace {

// A kind of work: started owned by `owner` (or unowned), it counts its runs and holds `hold`.
// It reads the owner through a raw pointer each time it runs, as a screen's `this` would.
struct WorkKind {
    // The name also appears in the failure trace beside the way the owner went, so a failing pair
    // can be told from the 35 others of the 9 by 4 run.
    const char* name;
    // The raw pointer and the Owner come separately, so one `start` serves both owned and unowned
    // work. `ran` is kept by reference and must outlive the work; `hold` is copied into the
    // callback, so its reference count tells when the callback itself is destroyed.
    std::function<void(TestRuntime&, const DisplayObject* raw, const Owner&, int& ran,
                       std::shared_ptr<int> hold)>
        start;
    std::function<void(TestRuntime&)> poke;  // gives it its next chance to run
    // The expected count follows from this number: with 2, each poke must have run the work once;
    // with 1, the poke brings the work only part of the way; with 0, it is not poked at all.
    int pokesBefore;                         // before the owner goes
};

// Kept alive by the tests that start them; a connection dropped would end the work at once.
std::vector<Connection> g_connections;

// Makes the callback for all the kinds below. It swallows whatever arguments a kind passes and
// hands back the result of `then`, which the key listener uses for its bool. A run that does not
// find the name "owner" adds 1000 instead of 1, so it cannot pass for an ordinary run.
template <class F>
auto counting(const DisplayObject* raw, int& ran, std::shared_ptr<int> hold, F then) {
    return [raw, &ran, hold, then](auto&&...) {
        if (raw) ran += raw->name == "owner" ? 1 : 1000;
        return then();
    };
}
auto none = [] {};

const WorkKind kWork[] = {
    {"timer",
     [](TestRuntime&, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         // Due at 500 with 200 a poke: one poke before the owner goes leaves it pending, and four
         // pokes after bring it to at least 1000, so a timer left behind would run.
         timer::performWithDelay(500, std::function<void()>(counting(raw, ran, hold, none)), 1, o);
     },
     [](TestRuntime& t) { t.advance(200); }, 1},
    {"repeating timer",
     [](TestRuntime&, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         timer::performWithDelay(100, std::function<void()>(counting(raw, ran, hold, none)), 0, o);
     },
     [](TestRuntime& t) { t.advance(100); }, 2},
    {"transition",
     [](TestRuntime&, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         // The object that moves is not the owner, so only the Owner argument ties the transition
         // to it. One poke reaches 400 of 1000; the four later ones pass the end, where onComplete
         // would be called.
         auto target = newRect(nullptr, 0, 0, 10, 10);
         target->name = "target";
         TransitionParams p;
         p.time = 1000;
         p.x = 100;
         p.onComplete = counting(raw, ran, hold, none);
         transition::to(target, p, o);
     },
     [](TestRuntime& t) { t.advance(400); }, 1},
    {"enterFrame",
     [](TestRuntime& t, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         g_connections.push_back(t.rt().addEnterFrame(counting(raw, ran, hold, none), o));
     },
     [](TestRuntime& t) { t.frame(); }, 2},
    {"system listener",
     [](TestRuntime& t, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         g_connections.push_back(t.rt().addSystemListener(counting(raw, ran, hold, none), o));
     },
     [](TestRuntime& t) { t.openURL("pictowits://x"); }, 2},
    {"key listener",
     [](TestRuntime& t, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         g_connections.push_back(
             t.rt().addKeyListener(counting(raw, ran, hold, [] { return false; }), o));
     },
     [](TestRuntime& t) { t.keyEvent("back", "up"); }, 2},
    {"accelerometer listener",
     [](TestRuntime& t, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         g_connections.push_back(
             t.rt().addAccelerometerListener(counting(raw, ran, hold, none), o));
     },
     [](TestRuntime& t) { t.shake(); }, 2},
    {"push listener",
     [](TestRuntime&, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         g_connections.push_back(push().addListener(counting(raw, ran, hold, none), o));
     },
     [](TestRuntime& t) {
         // One event and one frame together make one run: two pokes must give a count of 2.
         push().inject(PushEvent{});
         t.frame();
     },
     2},
    {"alert",
     [](TestRuntime&, const DisplayObject* raw, const Owner& o, int& ran,
        std::shared_ptr<int> hold) {
         native().showAlert("Title", "Message", {"OK"}, counting(raw, ran, hold, none), o);
     },
     [](TestRuntime& t) {
         // A press answers the alert and uses the work up, so this kind is not poked before the
         // owner goes.
         t.nativeUI().pressAlertButton(1);
         t.frame();
     },
     0},
};

// How the owner goes: it sits in a group in a group on the top level, or in no tree at all.
struct Going {
    const char* name;
    bool inTree;
    bool beforeStart;  // gone before the work was asked for
    // Takes references because the "freed" way resets the caller's own pointer; with a copy the
    // object would live on.
    std::function<void(GroupPtr& outer, ObjPtr& owner)> go;
};

// "freed" needs an owner outside any tree: a parent group holds its children as well, so dropping
// the test's pointer would not free an inserted one. The other ways leave the owner held by the
// test, so there its removal alone has to end the work.
const Going kGoing[] = {
    {"removeSelf", true, false, [](GroupPtr&, ObjPtr& o) { o->removeSelf(); }},
    {"an ancestor removed", true, false, [](GroupPtr& outer, ObjPtr&) { outer->removeSelf(); }},
    {"freed", false, false, [](GroupPtr&, ObjPtr& o) { o.reset(); }},
    {"removed before it started", true, true, [](GroupPtr&, ObjPtr& o) { o->removeSelf(); }},
};

}  // namespace

// Runs each kind of work against each way of going, with a new runtime for each pair. The count is
// taken just before the owner goes and must not move afterwards, whatever chances to run the work
// is given.
TEST(OwnedWork, EndsWhenItsOwnerGoesAndLeavesNothing) {
    for (const auto& w : kWork)
        for (const auto& g : kGoing) {
            SCOPED_TRACE(std::string(w.name) + ", owner " + g.name);
            TestRuntime t;
            GroupPtr outer = newGroup(nullptr);
            GroupPtr middle = newGroup(outer.get());
            ObjPtr owner = g.inTree ? ObjPtr(newRect(middle.get(), 0, 0, 5, 5))
                                    : ObjPtr(std::make_shared<RectObject>(5, 5));
            owner->name = "owner";
            const DisplayObject* raw = owner.get();
            // Measured once the tree stands and before the work starts, so that what the work adds
            // is all that can make a difference.
            auto base = leftovers();
            auto hold = std::make_shared<int>(0);
            std::weak_ptr<int> held = hold;
            int ran = 0;

            if (g.beforeStart) g.go(outer, owner);
            // `hold` is moved in and the test keeps only a weak pointer, so `held` expires when
            // the last copy of the callback is destroyed.
            w.start(t, raw, Owner(raw), ran, std::move(hold));
            int before = 0;
            if (!g.beforeStart) {
                for (int i = 0; i < w.pokesBefore; ++i) w.poke(t);
                before = ran;
                // 2 for a kind poked twice. The timer stands at 200 of 500 and the transition at
                // 400 of 1000 after their one poke, so they must show 0, as must the alert.
                EXPECT_EQ(before, w.pokesBefore > 1 ? w.pokesBefore : 0);
                g.go(outer, owner);
            }
            outer.reset();
            middle.reset();
            t.frame();
            EXPECT_EQ(leftovers(), base) << "nothing owned is left once a frame has passed";
            EXPECT_TRUE(held.expired()) << "what the work held is freed";
            for (int i = 0; i < 4; ++i) w.poke(t);
            EXPECT_EQ(ran, before) << "nothing ran after the owner went";
            // The list is global and would outlive this runtime, so it is emptied while `t` still
            // stands. The checks above ran with the connections still held: holding one must not
            // keep the callback alive.
            g_connections.clear();
        }
}

// `obj` stays in scope to the end, so the raw pointer the callback reads is still good after the
// removal. Only the empty Owner differs from the owned runs.
TEST(OwnedWork, WithoutAnOwnerRunsOnAfterTheObjectGoes) {
    for (const auto& w : kWork) {
        SCOPED_TRACE(w.name);
        TestRuntime t;
        auto obj = newRect(nullptr, 0, 0, 5, 5);
        obj->name = "owner";
        int ran = 0;
        w.start(t, obj.get(), Owner(), ran, std::make_shared<int>(0));
        for (int i = 0; i < w.pokesBefore; ++i) w.poke(t);
        int before = ran;
        obj->removeSelf();
        for (int i = 0; i < 4; ++i) w.poke(t);
        EXPECT_GT(ran, before) << "unowned work is not ended by the object";
        g_connections.clear();
    }
}

// Removal at 200 stops the movement but not the clock of the transition: x keeps its value, and
// onComplete still comes once, within a frame of 500, though time runs on to 1200.
TEST(OwnedWork, UnownedTransitionOfARemovedObjectCompletesOnceAtItsEndTime) {
    TestRuntime t;
    auto r = newRect(nullptr, 0, 0, 10, 10);
    std::vector<double> completedAt;
    TransitionParams p;
    p.time = 500;
    p.x = 100;
    p.onComplete = [&](const ObjPtr&) { completedAt.push_back(t.rt().now()); };
    transition::to(r, p);
    t.advance(200);
    double x = r->x;
    r->removeSelf();
    t.advance(1000);
    EXPECT_EQ(r->x, x);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_NEAR(completedAt[0], 500, t.rt().frameInterval());
}

// The owner is a group that does not contain the moving rectangle, so removing it leaves the
// target on the stage. The transition must stop with the removal itself, before another frame, and
// leave x about halfway rather than jump to 100.
TEST(OwnedWork, OwnedTransitionStopsWhereItStood) {
    TestRuntime t;
    auto screen = newGroup(nullptr);
    auto r = newRect(nullptr, 0, 0, 10, 10);
    TransitionParams p;
    p.time = 1000;
    p.x = 100;
    TransitionHandle h = transition::to(r, p, screen);
    t.advance(500);
    double x = r->x;
    EXPECT_GT(x, 0);
    screen->removeSelf();
    EXPECT_FALSE(t.rt().transitions().isRunning(h)) << "ended at once";
    t.advance(1000);
    EXPECT_EQ(r->x, x);
}

// When one frame covers both delays, 10 and 20, both timers are due in the same pass. The first
// removes their owner, so ownership has to be checked again before the second is called.
TEST(OwnedWork, TimerThatRemovesItsOwnerEndsItsSiblingsInTheSameFrame) {
    TestRuntime t;
    auto screen = newGroup(nullptr);
    int other = 0;
    timer::performWithDelay(
        10, [&] { screen->removeSelf(); }, 1, screen);
    timer::performWithDelay(
        20, [&] { ++other; }, 1, screen);
    t.frame();
    EXPECT_EQ(other, 0);
    t.advance(1000);
    EXPECT_EQ(other, 0);
}

TEST(OwnedWork, AnOwnedAlertIsDismissedWithoutItsListener) {
    TestRuntime t;
    int pressed = 0;
    auto screen = newGroup(nullptr);
    native().showAlert(
        "Quit?", "", {"Yes", "No"}, [&](int) { ++pressed; }, screen);
    // Without an alert open here, the check for none after the removal would pass for nothing.
    ASSERT_NE(t.nativeUI().openAlert(), nullptr);
    screen->removeSelf();
    t.frame();
    EXPECT_EQ(t.nativeUI().openAlert(), nullptr) << "dismissed by the next frame";

    // Pressed before the dismissal comes round: still nothing is called.
    auto other = newGroup(nullptr);
    native().showAlert(
        "Quit?", "", {"Yes", "No"}, [&](int) { ++pressed; }, other);
    other->removeSelf();
    // The press falls between the removal and the next frame, when the alert may still be on show;
    // the owner has to be checked at the press too.
    t.nativeUI().pressAlertButton(1);
    t.frame();
    EXPECT_EQ(pressed, 0);
}

// ---------------------------------------------------------------- whileShown and Alive

TEST(WhileShown, RunsOnlyWhileTheOwnerIsShown) {
    struct Case {
        const char* name;
        std::function<void(GroupPtr& outer, ObjPtr& owner)> change;
        bool runs;
    };
    const Case cases[] = {
        {"shown", [](GroupPtr&, ObjPtr&) {}, true},
        {"removed", [](GroupPtr&, ObjPtr& o) { o->removeSelf(); }, false},
        {"an ancestor removed", [](GroupPtr& outer, ObjPtr&) { outer->removeSelf(); }, false},
        {"freed after its removal",
         [](GroupPtr&, ObjPtr& o) {
             o->removeSelf();
             o.reset();
         },
         false},
        {"moved to another group", [](GroupPtr&, ObjPtr& o) { newGroup(nullptr)->insert(o); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        GroupPtr outer = newGroup(nullptr);
        // The group between is held by `outer` alone, so removing `outer` takes the owner off the
        // stage through two levels.
        ObjPtr owner = newRect(newGroup(outer.get()).get(), 0, 0, 5, 5);
        int shared = 0, own = 0;
        // The reply's shared part runs whatever becomes of the screen; its own part while shown.
        std::function<void(int)> reply =
            [&, part = whileShown(owner, [&](int v) { own += v; })](int v) mutable {
                shared += v;
                part(v);
            };
        c.change(outer, owner);
        // The frame lets a removed owner be freed before the reply comes, so in the "freed after
        // its removal" case the wrapper has to cope with an object that no longer exists.
        t.frame();
        reply(3);
        EXPECT_EQ(shared, 3);
        EXPECT_EQ(own, c.runs ? 3 : 0);
    }
}

TEST(WhileShown, GivesADefaultValueOnceGoneAndNothingWithoutAnOwner) {
    TestRuntime t;
    auto owner = newRect(nullptr, 0, 0, 5, 5);
    auto handled = whileShown(owner, [](TouchEvent&) { return true; });
    TouchEvent e;
    EXPECT_TRUE(handled(e));
    owner->removeSelf();
    // The wrapped function would return true; once the owner is gone it is not called, and the
    // caller gets the default of its return type, false for a bool.
    EXPECT_FALSE(handled(e));
    int ran = 0;
    // A null owner counts as not shown, unlike an empty Owner given to a timer, which lets the
    // work run.
    whileShown(nullptr, [&] { ++ran; })();
    EXPECT_EQ(ran, 0);
}

TEST(Alive, WrappedWorkIsInertOnceItsHolderGoes) {
    struct Holder {
        Alive alive;
        int calls = 0;
    };
    auto h = std::make_unique<Holder>();
    // The lambda holds a bare pointer to the holder, which is good only while the holder's token
    // lives; the wrapper tests that before each call.
    auto call = h->alive.wrap([raw = h.get()] { ++raw->calls; });
    auto weak = h->alive.weak();
    // This copy is still alive when `h` is reset below, so a token shared between copies would
    // keep `weak` alive and let the call through to a destroyed holder.
    Holder copy = *h;
    call();
    EXPECT_EQ(h->calls, 1);
    EXPECT_TRUE(weak.of(h->alive));
    EXPECT_FALSE(weak.of(copy.alive)) << "a copy has a token of its own";
    h.reset();
    call();
    EXPECT_FALSE(weak.alive());
}
