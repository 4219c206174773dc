/*
 * Feeds synthetic touches into a fresh runtime and checks which listeners hear them, in what
 * order, and which touches count as taps. The tests place rectangles and groups, give them
 * listeners that log or count what arrives, and compare the result with the expected sequence. An
 * object created later lies above its earlier siblings, so creation order decides who is asked
 * first. A listener's return value decides whether an event stops there or goes on to what lies
 * beneath. Table tests build a new runtime for each row, so focus, tap counts and objects do not
 * carry over between rows.
 */
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {
// Collects the events of several objects in one log, in order of arrival, so comparing the log
// also checks the order between objects. The listeners capture this, so a Recorder must stay where
// it is, neither moved nor destroyed, while events can still reach them.
struct Recorder {
    std::vector<std::string> log;
    // The listener gives the same fixed answer to all phases; who "a" hearing a began phase logs
    // "a:began".
    std::function<bool(TouchEvent&)> touch(const std::string& who, bool handled) {
        return [this, who, handled](TouchEvent& e) {
            log.push_back(who + ":" + phaseName(e.phase));
            return handled;
        };
    }
    // Logs the tap count in the entry, so a first tap on "a" reads "a:tap1" and a double tap would
    // read "a:tap2".
    std::function<bool(TapEvent&)> tap(const std::string& who, bool handled) {
        return [this, who, handled](TapEvent& e) {
            log.push_back(who + ":tap" + std::to_string(e.numTaps));
            return handled;
        };
    }
};
}  // namespace

// Both rectangles cover the same area and the lower one claims what it gets. Asking the lower one
// first would log just "bottom:began", so the two entries prove both the order and the passing on.
TEST(Touch, TopmostFirstAndUnhandledEventsGoBeneath) {
    TestRuntime t;
    Recorder rec;
    auto bottom = newRect(nullptr, 0, 0, 100, 100);
    auto top = newRect(nullptr, 0, 0, 100, 100);
    bottom->touch = rec.touch("bottom", true);
    top->touch = rec.touch("top", false);
    t.touchDown(50, 50);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"top:began", "bottom:began"}));
}

TEST(Touch, HitTestingThroughTransparentAndInvisibleObjects) {
    // Both rectangles claim the touch, so exactly one entry is logged and topIsHit says whose it
    // is.
    struct Case {
        const char* what;
        double alpha;
        bool visible;
        bool hitTestable;
        int fillAlpha;
        bool topIsHit;
    };
    const Case cases[] = {
        {"plain", 1, true, false, 255, true},
        {"transparent fill is hit", 1, true, false, 0, true},
        {"alpha 0 is not hit", 0, true, false, 255, false},
        {"invisible is not hit", 1, false, false, 255, false},
        {"invisible but hit-testable", 1, false, true, 255, true},
        {"alpha 0 but hit-testable", 0, true, true, 255, true},
    };
    for (const auto& c : cases) {
        TestRuntime t;
        Recorder rec;
        auto bottom = newRect(nullptr, 0, 0, 100, 100);
        auto top = newRect(nullptr, 0, 0, 100, 100);
        top->alpha = c.alpha;
        top->isVisible = c.visible;
        top->isHitTestable = c.hitTestable;
        // The alpha of the fill is separate from the alpha of the object. A fill of 0 still takes
        // the touch, while an object alpha of 0 does not unless isHitTestable is set.
        top->fill.a = static_cast<uint8_t>(c.fillAlpha);
        bottom->touch = rec.touch("bottom", true);
        top->touch = rec.touch("top", true);
        t.touchDown(10, 10);
        // Fatal on purpose: the next line reads the first entry, which an empty log does not have.
        ASSERT_EQ(rec.log.size(), 1u) << c.what;
        EXPECT_EQ(rec.log[0], c.topIsHit ? "top:began" : "bottom:began") << c.what;
    }
}

// The group has the listener but no area of its own; the child inside it is what gets hit, and the
// event then reaches the group.
TEST(Touch, GroupsAreHitThroughTheirChildrenAndTransformsCount) {
    TestRuntime t;
    Recorder rec;
    auto g = newGroup();
    g->x = 100, g->y = 200;
    g->xScale = 2;
    // With the group at (100, 200) and a width scale of 2, this square covers x 100..120 and y
    // 200..210 on screen. The first touch at (5, 5) would hit if the position were ignored, and
    // the later x of 115 would miss if the scale were, since the unscaled child ends at 110.
    auto r = newRect(g.get(), 0, 0, 10, 10);
    g->touch = rec.touch("group", true);
    t.touchDown(5, 5);
    EXPECT_TRUE(rec.log.empty()) << "outside the moved child";
    // Ends the missed touch, so that the next press starts a new one.
    t.touchUp(5, 5);
    t.touchDown(115, 205);  // inside the scaled child (x 100..120)
    EXPECT_EQ(rec.log, (std::vector<std::string>{"group:began"}));
}

TEST(Touch, FocusSendsLaterPhasesToOneObject) {
    TestRuntime t;
    Recorder rec;
    auto a = newRect(nullptr, 0, 0, 50, 50);
    auto b = newRect(nullptr, 100, 0, 50, 50);
    // Written by hand because a Recorder listener cannot take the focus. Focus belongs to one
    // touch, hence the id of the event being passed on.
    a->touch = [&](TouchEvent& e) {
        rec.log.push_back(std::string("a:") + phaseName(e.phase));
        if (e.phase == Phase::Began) t.rt().input().setFocus(a, e.id);
        return true;
    };
    // Covers x 100..150, so the move to 120 would land here if the focus did not redirect it.
    b->touch = rec.touch("b", true);
    t.touchDown(10, 10);
    t.touchMove(120, 10);  // over b, but a holds the focus
    t.touchUp(120, 10);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
    EXPECT_EQ(t.rt().input().focus(0), nullptr) << "focus ends with the touch";
}

TEST(Tap, OnlyWhenTheTouchBeganAndEndedOnTheObjectAndBarelyMoved) {
    struct Case {
        double x1, y1;
        bool tapped;
    };
    // Presses start at x 10 on a square 60 wide. A release 9 away still taps, while one 11 away
    // does not, although it is well inside the square. The last row leaves the square altogether.
    const Case cases[] = {{10, 10, true}, {19, 10, true}, {21, 10, false}, {80, 10, false}};
    for (const auto& c : cases) {
        TestRuntime t;
        Recorder rec;
        auto a = newRect(nullptr, 0, 0, 60, 60);
        a->tap = rec.tap("a", true);
        t.touchDown(10, 10);
        t.touchMove(c.x1, c.y1);
        t.touchUp(c.x1, c.y1);
        // The object has a tap listener and no touch listener, so an entry in the log can only be
        // a tap.
        EXPECT_EQ(!rec.log.empty(), c.tapped) << c.x1;
    }
}

TEST(Tap, SecondTapSoonAndNearCountsTwo) {
    struct Case {
        double gapMs, dx;
        int second;
    };
    // Both limits must hold for a count of 2. At 100 ms and 15 across the second tap counts on;
    // 400 ms on the same spot, or 40 across after 100 ms, starts again at 1.
    const Case cases[] = {{100, 0, 2}, {100, 15, 2}, {400, 0, 1}, {100, 40, 1}};
    for (const auto& c : cases) {
        TestRuntime t;
        std::vector<int> counts;
        // Wide enough that the farthest second tap, at x 90, still lands on it. A count of 1
        // therefore comes from the gap or the distance, not from a miss.
        auto a = newRect(nullptr, 0, 0, 200, 200);
        a->tap = [&](TapEvent& e) {
            counts.push_back(e.numTaps);
            return true;
        };
        t.rt().input().touch(Phase::Began, 50, 50);
        t.rt().input().touch(Phase::Ended, 50, 50);
        t.advance(c.gapMs);
        t.rt().input().touch(Phase::Began, 50 + c.dx, 50);
        t.rt().input().touch(Phase::Ended, 50 + c.dx, 50);
        // A restarted count is still a tap, so both releases must report one in all four rows.
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_EQ(counts[1], c.second) << c.gapMs << " " << c.dx;
    }
}

TEST(Touch, MultitouchOffIgnoresASecondFinger) {
    TestRuntime t;
    Recorder rec;
    auto a = newRect(nullptr, 0, 0, 300, 300);
    a->touch = rec.touch("a", true);
    // Explicit ids tell the two fingers apart; finger 1 stays down while finger 2 comes and goes.
    t.rt().input().touch(Phase::Began, 10, 10, 1);
    t.rt().input().touch(Phase::Began, 20, 20, 2);
    t.rt().input().touch(Phase::Ended, 20, 20, 2);
    // Neither the press nor the release of finger 2 is heard, and its release does not end the
    // touch of finger 1.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:began"}));
    t.rt().input().touch(Phase::Ended, 10, 10, 1);
    t.rt().input().setMultitouch(true);
    t.rt().input().touch(Phase::Began, 10, 10, 1);
    t.rt().input().touch(Phase::Began, 20, 20, 2);
    // One entry from the first press, one from its release, and two from the presses made with
    // multitouch on: 1 + 1 + 2 = 4.
    EXPECT_EQ(rec.log.size(), 4u);
}

TEST(Touch, RemovingTheObjectInsideItsOwnListenerIsSafe) {
    TestRuntime t;
    int calls = 0;
    auto a = newRect(nullptr, 0, 0, 50, 50);
    // The object holds its listener, so a listener holding a shared pointer back to the object
    // would keep it alive for good. The weak pointer avoids that and also shows when the object is
    // freed.
    std::weak_ptr<DisplayObject> weak = a;
    a->touch = [&](TouchEvent&) {
        ++calls;
        if (auto self = weak.lock()) self->removeSelf();
        return true;
    };
    // Gives up the test's own reference; from here on the object lives only as long as the runtime
    // side holds it.
    a.reset();
    t.touchDown(10, 10);
    t.touchUp(10, 10);
    // The release finds no object left at that point, so the listener is not called a second time.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired()) << "freed at the frame boundary";
}

TEST(Touch, ListenerThatThrowsReachesTheHook) {
    TestRuntime t;
    int errors = 0;
    // The hook replaces the exception at this boundary: the throw must not come out of touchDown,
    // and the count shows that it was reported once.
    t.rt().setUnhandledErrorHook([&](const std::string&, const std::string&) { ++errors; });
    auto a = newRect(nullptr, 0, 0, 50, 50);
    // The return type is spelled out because the body returns nothing; it would be deduced as
    // void, which does not fit a listener returning bool.
    a->touch = [](TouchEvent&) -> bool { throw std::runtime_error("x"); };
    t.touchDown(10, 10);
    EXPECT_EQ(errors, 1);
}

TEST(Touch, ObjectShrunkToNothingIsNotHit) {
    // A pop-up shrunk away to a scale of 0 covers no point of the screen, wherever it stood.
    struct Case {
        const char* what;
        double xScale, yScale;
        bool onGroup;  // the scale is on a group around the object
    };
    const Case cases[] = {
        {"both scales 0", 0, 0, false},
        {"width scale 0", 0, 1, false},
        {"height scale 0", 1, 0, false},
        {"group scaled to 0", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        Recorder rec;
        // Fills the area touched by the test, so a touch that the shrunken pop-up does not take is
        // logged here instead of being lost.
        auto below = newRect(nullptr, 0, 0, 320, 568);
        below->touch = rec.touch("below", true);
        auto g = newGroup();
        g->x = 200, g->y = 300;
        auto popup = newRect(g.get(), 0, 0, 100, 100);
        popup->touch = rec.touch("popup", true);
        // The two branches have different types, so one is cast to the common base to let the
        // expression yield a single reference.
        DisplayObject& scaled = c.onGroup ? static_cast<DisplayObject&>(*g) : *popup;
        scaled.xScale = c.xScale, scaled.yScale = c.yScale;
        // The points are one away from the pop-up, the group's origin onto which it collapses, and
        // the middle of where it stands at full size (200..300 by 300..400). The origin is the
        // hard one, because a zero scale cannot be inverted to find a local point.
        for (auto [x, y] : {std::pair{50.0, 50.0}, {200.0, 300.0}, {250.0, 350.0}}) {
            t.touchDown(x, y);
            t.touchUp(x, y);
        }
        for (auto& entry : rec.log) EXPECT_EQ(entry.rfind("below:", 0), 0u) << entry;
        // Three points with a press and a release each give 6 entries. The prefix check alone
        // would also pass on an empty log.
        EXPECT_EQ(rec.log.size(), 6u);
    }
}

TEST(Touch, ListenerThatThrowsHasHandledTheEvent) {
    // A faulty pop-up handler must not press what lies behind the pop-up.
    struct Case {
        const char* what;
        bool throwsOnTouch, throwsOnTap;
        // What the lower rectangle must log. A throw from the touch listener stops touch and tap
        // there. A throw from the tap listener stops just the tap, since the touch phases were let
        // through before it.
        std::vector<std::string> beneath;
    };
    const Case cases[] = {
        {"throwing touch listener", true, false, {}},
        {"throwing tap listener", false, true, {"below:began", "below:ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        int errors = 0;
        t.rt().setUnhandledErrorHook([&](const std::string&, const std::string&) { ++errors; });
        Recorder rec;
        auto below = newRect(nullptr, 0, 0, 100, 100);
        below->touch = rec.touch("below", true);
        below->tap = rec.tap("below", true);
        auto popup = newRect(nullptr, 0, 0, 100, 100);
        popup->touch = [&c](TouchEvent&) -> bool {
            if (c.throwsOnTouch) throw std::runtime_error("touch");
            return false;  // lets touches through; its taps are its own
        };
        popup->tap = [&c](TapEvent&) -> bool {
            if (c.throwsOnTap) throw std::runtime_error("tap");
            return true;
        };
        t.tapAt(10, 10);
        EXPECT_EQ(rec.log, c.beneath);
        // A tap is a press and a release, so the touch listener throws twice, while the tap
        // listener is called and throws once.
        EXPECT_EQ(errors, c.throwsOnTouch ? 2 : 1) << "every throw reaches the hook";
    }
}

TEST(Touch, FocusOnATouchNeverSeenBlocksNoLaterTouch) {
    // A synthetic touch with a made-up id whose handler takes the focus, multitouch off.
    TestRuntime t;
    Recorder rec;
    auto a = newRect(nullptr, 0, 0, 100, 100);
    a->touch = [&](TouchEvent& e) {
        rec.log.push_back(std::string("a:") + phaseName(e.phase));
        if (e.phase == Phase::Began) t.rt().input().setFocus(a, e.id);
        return true;
    };
    a->tap = rec.tap("a", true);
    TouchEvent synthetic;
    synthetic.id = 4242;
    // Goes straight to the object and not through the input's own touch call, so id 4242 takes the
    // focus without a touch in progress behind it. If that focus counted as a finger held down,
    // the real tap below would be ignored as a second finger.
    Input::dispatchTouch(a, synthetic);
    t.tapAt(10, 10);
    // The first entry is the synthetic event, whose phase was left at its default; the other three
    // are the complete real tap.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:began", "a:began", "a:ended", "a:tap1"}));
}

TEST(Touch, ATouchInProgressThatIsLostEndsAsCancelled) {
    // A lost mouse-up (a second began on the same id) or a window that loses the touches (it
    // resets the input when it loses focus or is minimised): the old holder lets go first.
    struct Case {
        const char* what;
        // Makes the input lose the touch that is in progress and focused at (10, 10).
        std::function<void(TestRuntime&)> lose;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"began again on the same id",
         [](TestRuntime& t) { t.rt().input().touch(Phase::Began, 60, 60); },
         {"a:began", "a:cancelled", "a:began"}},
        {"the input is reset",
         [](TestRuntime& t) { t.rt().input().reset(); },
         {"a:began", "a:cancelled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        Recorder rec;
        auto a = newRect(nullptr, 0, 0, 100, 100);
        a->touch = [&](TouchEvent& e) {
            rec.log.push_back(std::string("a:") + phaseName(e.phase));
            if (e.phase == Phase::Began) t.rt().input().setFocus(a, e.id);
            return true;
        };
        // Listens so that a lost touch wrongly counted as a tap would add an entry and fail the
        // comparison.
        a->tap = rec.tap("a", true);
        t.rt().input().touch(Phase::Began, 10, 10);
        c.lose(t);
        EXPECT_EQ(rec.log, c.expect);
    }
}

TEST(Tap, ATouchThatEndsWithoutATapStartsTheCountAgain) {
    struct Case {
        const char* what;
        std::vector<std::pair<Phase, double>> between;  // phases at x, y 50
        int second;
    };
    // The clock is not advanced between the taps, so only the touch in between can break the
    // count. The drag goes out to 90 and back to 50: ending where it began does not make it a tap
    // again.
    const Case cases[] = {
        {"nothing between", {}, 2},
        {"a drag between",
         {{Phase::Began, 50}, {Phase::Moved, 90}, {Phase::Moved, 50}, {Phase::Ended, 50}},
         1},
        {"a cancelled touch between", {{Phase::Began, 50}, {Phase::Cancelled, 50}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        std::vector<int> counts;
        auto a = newRect(nullptr, 0, 0, 200, 200);
        a->tap = [&](TapEvent& e) {
            counts.push_back(e.numTaps);
            return true;
        };
        auto& in = t.rt().input();
        in.touch(Phase::Began, 50, 50);
        in.touch(Phase::Ended, 50, 50);
        for (auto [phase, x] : c.between) in.touch(phase, x, 50);
        in.touch(Phase::Began, 50, 50);
        in.touch(Phase::Ended, 50, 50);
        // Two taps in all means that the touch in between gave none of its own.
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_EQ(counts[1], c.second);
    }
}

TEST(Touch, WhatAMaskHidesIsNotHit) {
    // Each case puts a 100 x 100 square at (0, 0) under a mask or clip that shows only part of
    // it, and touches a point of the square that is hidden and one that shows.
    struct Case {
        const char* what;
        // A function and not a ready object, because the object has to be made inside the runtime
        // of its own row.
        std::function<ObjPtr()> build;  // returns the object whose listener counts
        Point hidden, shown;
    };
    const Case cases[] = {
        {"clipping container",
         [] {
             // The container is 50 x 50, so (75, 75) is inside the square but clipped away, and
             // (25, 25) shows.
             auto c = newContainer(nullptr, 50, 50);
             return ObjPtr(newRect(c.get(), 0, 0, 100, 100));
         },
         {75, 75},
         {25, 25}},
        {"masked group, mask at its origin",
         [] {
             auto g = newGroup();
             g->setMask("Images/Test/mask-white.png");
             // The square starts at the group's origin, so only its part from 0 to 25 each way is
             // left to hit: (10, 10) shows and (60, 60) does not.
             g->maskScaleX = g->maskScaleY = 0.5;  // shows -25..25 around the origin
             return ObjPtr(newRect(g.get(), 0, 0, 100, 100));
         },
         {60, 60},
         {10, 10}},
        {"masked rectangle, mask at its centre",
         [] {
             auto r = newRect(nullptr, 0, 0, 100, 100);
             r->setMask("Images/Test/mask-white.png");
             r->maskScaleX = 0.2;  // shows 40..60 across
             return ObjPtr(r);
         },
         {10, 50},
         {50, 50}},
        {"mask moved off",
         [] {
             auto r = newRect(nullptr, 0, 0, 100, 100);
             r->setMask("Images/Test/mask-white.png");
             // The mask is centred on the rectangle, so moving it by 80 puts its middle at 130 and
             // its left edge at 80.
             r->maskX = 80;  // shows 80..100 across (and beyond)
             return ObjPtr(r);
         },
         {50, 50},
         {90, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        Recorder rec;
        auto below = newRect(nullptr, 0, 0, 320, 568);
        below->touch = rec.touch("below", true);
        below->toBack();
        ObjPtr masked = c.build();
        masked->touch = rec.touch("masked", true);
        // The hidden point goes first, so the expected log lists the lower object before the
        // masked one.
        t.tapAt(c.hidden.x, c.hidden.y);
        t.tapAt(c.shown.x, c.shown.y);
        EXPECT_EQ(rec.log, (std::vector<std::string>{"below:began", "below:ended", "masked:began",
                                                     "masked:ended"}));
    }
}

TEST(Touch, AnObjectThatBlocksInputSwallowsTouchesAndTaps) {
    // A veil over a button: neither the touch nor the tap reaches what lies beneath.
    struct Case {
        const char* what;
        bool veilListens;  // a touch listener that claims every phase
        bool veilTaps;     // a tap listener of its own
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"a bare veil", false, false, {}},
        {"a veil that claims touches", true, false, {"veil:began", "veil:ended"}},
        {"a veil with its own tap", false, true, {"veil:tap1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        Recorder rec;
        auto button = newRect(nullptr, 50, 50, 100, 40);
        // Covers x 50..150 and y 50..90, so the touches at (100, 70) and (110, 70) would reach it
        // if the veil let them by.
        button->touch = rec.touch("button", false);  // leaves touches on, as a tap-only button
        button->tap = rec.tap("button", true);
        auto veil = newRect(nullptr, 0, 0, 320, 568);
        veil->alpha = 0.5;
        veil->blocksInput = true;
        if (c.veilListens) veil->touch = rec.touch("veil", true);
        if (c.veilTaps) veil->tap = rec.tap("veil", true);
        t.tapAt(100, 70);
        // A second touch by hand, to cover the moved and cancelled phases that a tap lacks. It is
        // cancelled, so it adds no tap to the log.
        t.rt().input().touch(Phase::Began, 100, 70);
        t.rt().input().touch(Phase::Moved, 110, 70);
        t.rt().input().touch(Phase::Cancelled, 110, 70);
        std::vector<std::string> expect = c.expect;
        // Only a veil with a touch listener logs the second touch; for the other two rows the
        // expected log stays as the tap left it.
        if (c.veilListens) {
            for (const char* p : {"veil:began", "veil:moved", "veil:cancelled"})
                expect.push_back(p);
        }
        EXPECT_EQ(rec.log, expect);
    }
}

TEST(Touch, ATapWhoseLayerTheReleaseRemovedReachesNothingBeneath) {
    // A dialog's button closes the dialog on its release: the tap that follows belongs to the
    // dialog, not to the button of the screen behind it.
    struct Case {
        const char* what;
        bool removeOnRelease;
        std::vector<std::string> expect;
    };
    // Both rows expect the same log: whether the dialog is still there after the release must make
    // no difference to what lies behind it.
    const Case cases[] = {
        {"the release removes the dialog", true, {"dismiss:ended"}},
        {"the dialog stays", false, {"dismiss:ended"}},
    };
    {
        SCOPED_TRACE("a veil that came up during the press");
        TestRuntime t;
        Recorder rec;
        auto button = newRect(nullptr, 50, 50, 100, 40);
        button->tap = rec.tap("button", true);
        t.rt().input().touch(Phase::Began, 100, 70);
        // Comes up after the press has landed on the button. At the release the veil lies on top,
        // so the tap is withheld although the button had the press.
        auto veil = newRect(nullptr, 0, 0, 320, 568);
        veil->blocksInput = true;
        t.rt().input().touch(Phase::Ended, 100, 70);
        EXPECT_TRUE(rec.log.empty());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        Recorder rec;
        auto behind = newRect(nullptr, 50, 50, 100, 40);
        behind->tap = rec.tap("behind", true);
        auto dialog = newGroup(nullptr);
        auto veil = newRect(dialog.get(), 0, 0, 320, 568);
        veil->blocksInput = true;
        // Made after the veil and so above it; the other way round, the veil would block the
        // dialog's own button.
        auto dismiss = newRect(dialog.get(), 50, 50, 100, 40);
        // The listener belongs to a child of the dialog, so a shared pointer here would form a
        // cycle and keep the dialog alive.
        std::weak_ptr<Group> d = dialog;
        bool remove = c.removeOnRelease;
        dismiss->touch = [&rec, d, remove](TouchEvent& e) {
            if (e.phase == Phase::Ended) {
                rec.log.push_back("dismiss:ended");
                // The locked pointer holds the group through its own removal, while a listener of
                // its child is still running.
                if (auto g = d.lock(); g && remove) g->removeSelf();
            }
            return true;
        };
        t.tapAt(100, 70);
        EXPECT_EQ(rec.log, c.expect);
    }
}
