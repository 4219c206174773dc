#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {
struct Recorder {
    std::vector<std::string> log;
    std::function<bool(TouchEvent&)> touch(const std::string& who, bool handled) {
        return [this, who, handled](TouchEvent& e) {
            log.push_back(who + ":" + phaseName(e.phase));
            return handled;
        };
    }
    std::function<bool(TapEvent&)> tap(const std::string& who, bool handled) {
        return [this, who, handled](TapEvent& e) {
            log.push_back(who + ":tap" + std::to_string(e.numTaps));
            return handled;
        };
    }
};
}  // namespace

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
        top->fill.a = static_cast<uint8_t>(c.fillAlpha);
        bottom->touch = rec.touch("bottom", true);
        top->touch = rec.touch("top", true);
        t.touchDown(10, 10);
        ASSERT_EQ(rec.log.size(), 1u) << c.what;
        EXPECT_EQ(rec.log[0], c.topIsHit ? "top:began" : "bottom:began") << c.what;
    }
}

TEST(Touch, GroupsAreHitThroughTheirChildrenAndTransformsCount) {
    TestRuntime t;
    Recorder rec;
    auto g = newGroup();
    g->x = 100, g->y = 200;
    g->xScale = 2;
    auto r = newRect(g.get(), 0, 0, 10, 10);
    g->touch = rec.touch("group", true);
    t.touchDown(5, 5);
    EXPECT_TRUE(rec.log.empty()) << "outside the moved child";
    t.touchUp(5, 5);
    t.touchDown(115, 205);  // inside the scaled child (x 100..120)
    EXPECT_EQ(rec.log, (std::vector<std::string>{"group:began"}));
}

TEST(Touch, FocusSendsLaterPhasesToOneObject) {
    TestRuntime t;
    Recorder rec;
    auto a = newRect(nullptr, 0, 0, 50, 50);
    auto b = newRect(nullptr, 100, 0, 50, 50);
    a->touch = [&](TouchEvent& e) {
        rec.log.push_back(std::string("a:") + phaseName(e.phase));
        if (e.phase == Phase::Began) t.rt().input().setFocus(a, e.id);
        return true;
    };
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
    const Case cases[] = {{10, 10, true}, {19, 10, true}, {21, 10, false}, {80, 10, false}};
    for (const auto& c : cases) {
        TestRuntime t;
        Recorder rec;
        auto a = newRect(nullptr, 0, 0, 60, 60);
        a->tap = rec.tap("a", true);
        t.touchDown(10, 10);
        t.touchMove(c.x1, c.y1);
        t.touchUp(c.x1, c.y1);
        EXPECT_EQ(!rec.log.empty(), c.tapped) << c.x1;
    }
}

TEST(Tap, SecondTapSoonAndNearCountsTwo) {
    struct Case {
        double gapMs, dx;
        int second;
    };
    const Case cases[] = {{100, 0, 2}, {100, 15, 2}, {400, 0, 1}, {100, 40, 1}};
    for (const auto& c : cases) {
        TestRuntime t;
        std::vector<int> counts;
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
        ASSERT_EQ(counts.size(), 2u);
        EXPECT_EQ(counts[1], c.second) << c.gapMs << " " << c.dx;
    }
}

TEST(Touch, MultitouchOffIgnoresASecondFinger) {
    TestRuntime t;
    Recorder rec;
    auto a = newRect(nullptr, 0, 0, 300, 300);
    a->touch = rec.touch("a", true);
    t.rt().input().touch(Phase::Began, 10, 10, 1);
    t.rt().input().touch(Phase::Began, 20, 20, 2);
    t.rt().input().touch(Phase::Ended, 20, 20, 2);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:began"}));
    t.rt().input().touch(Phase::Ended, 10, 10, 1);
    t.rt().input().setMultitouch(true);
    t.rt().input().touch(Phase::Began, 10, 10, 1);
    t.rt().input().touch(Phase::Began, 20, 20, 2);
    EXPECT_EQ(rec.log.size(), 4u);
}

TEST(Touch, RemovingTheObjectInsideItsOwnListenerIsSafe) {
    TestRuntime t;
    int calls = 0;
    auto a = newRect(nullptr, 0, 0, 50, 50);
    std::weak_ptr<DisplayObject> weak = a;
    a->touch = [&](TouchEvent&) {
        ++calls;
        if (auto self = weak.lock()) self->removeSelf();
        return true;
    };
    a.reset();
    t.touchDown(10, 10);
    t.touchUp(10, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(weak.expired()) << "freed at the frame boundary";
}

TEST(Touch, ListenerThatThrowsReachesTheHook) {
    TestRuntime t;
    int errors = 0;
    t.rt().setUnhandledErrorHook([&](const std::string&, const std::string&) { ++errors; });
    auto a = newRect(nullptr, 0, 0, 50, 50);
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
        auto below = newRect(nullptr, 0, 0, 320, 568);
        below->touch = rec.touch("below", true);
        auto g = newGroup();
        g->x = 200, g->y = 300;
        auto popup = newRect(g.get(), 0, 0, 100, 100);
        popup->touch = rec.touch("popup", true);
        DisplayObject& scaled = c.onGroup ? static_cast<DisplayObject&>(*g) : *popup;
        scaled.xScale = c.xScale, scaled.yScale = c.yScale;
        for (auto [x, y] : {std::pair{50.0, 50.0}, {200.0, 300.0}, {250.0, 350.0}}) {
            t.touchDown(x, y);
            t.touchUp(x, y);
        }
        for (auto& entry : rec.log) EXPECT_EQ(entry.rfind("below:", 0), 0u) << entry;
        EXPECT_EQ(rec.log.size(), 6u);
    }
}
