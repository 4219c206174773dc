/*
 * Scrolls views by drags, throws, timed moves and mouse-wheel notches, and checks the content's
 * offset, the reported phases and who gets the touches. The fixture owns the runtime, builds a
 * view over a tall column of rows and records the names of the scroll phases. An offset is first
 * set with a scroll of time 0, then the finger moves through the runtime. The offset is read
 * before the lift where the drag itself matters, or after the view has stopped moving where the
 * throw or the bounce does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/widget/Button.h"
#include "platform/widget/ScrollView.h"
#include "platform/widget/Widget.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

constexpr double kViewH = 400;
// Offsets are zero at the top and negative further down: a 400-high view over 2000 units ends at
// 400 - 2000 = -1600.
constexpr double kContentH = 2000;

class ScrollViewTest : public ::testing::Test {
  protected:
    // A 320 x 400 view at the top of the screen over a column of 40 rows of 50.
    ScrollViewPtr makeView(Group* parent = nullptr, ScrollViewOptions o = {}) {
        // A size of 0 counts as not given and is filled in. Other options passed in are kept,
        // except the sideways switch and the listener, which are replaced below.
        if (o.width == 0) o.width = 320;
        if (o.height == 0) o.height = kViewH;
        o.horizontalScrollDisabled = true;
        o.listener = [this](const ScrollEvent& e) { phases.push_back(scrollPhaseName(e.phase)); };
        auto v = newScrollView(parent, o);
        for (int i = 0; i < int(kContentH / 50); ++i)
            v->insert(newRect(nullptr, 0, i * 50, 320, 50));
        return v;
    }
    double lowest() const { return kViewH - kContentH; }
    TestRuntime rt;
    std::vector<std::string> phases;
};

TEST_F(ScrollViewTest, DragMovesTheContentByTheDragLength) {
    struct Case {
        const char* name;
        double from;  // offset before the drag
        double dx, dy;
        double expectY;
    };
    // Along the scrolling axis the offset changes by the finger's travel: -500 + 100 = -400. In
    // the diagonal case only dy counts, -200 - 80 = -280, and x stays 0.
    const Case cases[] = {
        {"up", 0, 0, -120, -120},
        {"down from the middle", -500, 0, 100, -400},
        {"diagonal moves only the scrolling axis", -200, 50, -80, -280},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = makeView();
        v->scrollToPosition(c.from, 0);
        // The finger is still down when the offset is read, so no throw can add to the drag.
        rt.drag(160, 300, 160 + c.dx, 300 + c.dy, 300, 10, /*release=*/false);
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, c.expectY);
        EXPECT_DOUBLE_EQ(v->getContentPosition().x, 0);
        rt.touchUp(160 + c.dx, 300 + c.dy);
        v->removeSelf();
    }
}

TEST_F(ScrollViewTest, ReleaseWithSpeedScrollsOnAndRestsWithinTheRange) {
    struct Case {
        const char* name;
        double from, dy;
        bool restsAtAnEdge;
        double edge;
    };
    // The first case is at about -700 when the finger lifts, far from both ends, so only its
    // direction can be checked. edge is read just for the cases that rest at an end: 0 at the top,
    // -1600 at the bottom.
    const Case cases[] = {
        {"mid-list swipe up runs on inside", -600, -100, false, 0},
        {"swipe past the bottom stops at the bottom", -1500, -150, true, kViewH - kContentH},
        {"pull at the top bounces back to the top", 0, 150, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        phases.clear();
        auto v = makeView();
        v->scrollToPosition(c.from, 0);
        // Lifts at the end of a 100 ms swipe, with speed left, so the view is still moving
        // afterwards.
        rt.drag(160, 250, 160, 250 + c.dy, 100, 5);
        double atRelease = v->getContentPosition().y;
        EXPECT_TRUE(v->isMoving());
        ASSERT_TRUE(rt.runUntil([&] { return !v->isMoving(); }, 5000));
        double rest = v->getContentPosition().y;
        EXPECT_GE(rest, lowest());
        EXPECT_LE(rest, 0);
        if (c.restsAtAnEdge) {
            EXPECT_DOUBLE_EQ(rest, c.edge);
        } else {
            // Momentum carried it on in the drag's direction.
            EXPECT_LT(rest, atRelease - 10);
        }
        EXPECT_EQ(phases.back(), "endedScroll");
        // A throw that turns into a bounce still ends once: the end may not be reported both at
        // the edge and at rest.
        EXPECT_EQ(std::count(phases.begin(), phases.end(), "endedScroll"), 1);
        // Another second shows that the view has really come to rest and is not just between two
        // moves.
        rt.advance(1000);
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, rest);
        v->removeSelf();
    }
}

TEST_F(ScrollViewTest, FingerHeldStillBeforeLiftingThrowsNothing) {
    struct Case {
        const char* name;
        double from, dy, rest;
    };
    // The last case pulls from -1500 to beyond the end at -1600, so it must come back to -1600
    // although there is no throw.
    const Case cases[] = {
        {"inside the range it stays put", 0, -100, -100},
        {"pulled past the top it goes back", 0, 100, 0},
        {"pulled past the bottom it goes back", -1500, -200, kViewH - kContentH},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = makeView();
        v->scrollToPosition(c.from, 0);
        rt.drag(160, 300, 160, 300 + c.dy, 200, 5, false);
        // The pause lets the drag's speed run out before the lift; without it the first case would
        // scroll on past -100.
        rt.advance(300);
        rt.touchUp(160, 300 + c.dy);
        ASSERT_TRUE(rt.runUntil([&] { return !v->isMoving(); }, 2000));
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, c.rest);
        v->removeSelf();
    }
}

TEST_F(ScrollViewTest, CaughtMidBounceTheContentStaysUnderTheFinger) {
    auto v = makeView();
    rt.drag(160, 200, 160, 400, 100, 5);  // pulled down past the top and let go
    // One frame lets the way back begin, so the finger below catches content that is in motion but
    // still past its edge.
    rt.frame();
    double shown = v->getContentPosition().y;
    // The half-speed rule checked below holds only past the edge, so the content must still be out
    // there.
    ASSERT_GT(shown, 5);
    rt.touchDown(160, 300);
    rt.touchMove(160, 301);
    // Past the edge a finger moves it by half its travel, and it does not jump.
    EXPECT_NEAR(v->getContentPosition().y, shown + 0.5, 1e-9);
    rt.touchUp(160, 301);
    ASSERT_TRUE(rt.runUntil([&] { return !v->isMoving(); }, 2000));
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
}

TEST_F(ScrollViewTest, ScrollToPositionReachesItsOffsetAfterItsTime) {
    struct Case {
        double target, expect;
    };
    // Targets outside the range are held to it: -99999 ends at -1600 and 250 at 0.
    const Case cases[] = {{-300, -300}, {-99999, kViewH - kContentH}, {250, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto v = makeView();
        v->scrollToPosition(-100, 0);
        int completed = 0;
        v->scrollToPosition(c.target, 400, [&] { ++completed; });
        // Half of the 400 ms: the offset must be neither at the start nor at the target, and the
        // completion call must not have come yet.
        rt.advance(200);
        double mid = v->getContentPosition().y;
        if (c.expect != -100) {
            EXPECT_NE(mid, c.expect);
            EXPECT_NE(mid, -100);
        }
        EXPECT_EQ(completed, 0);
        // The extra frame makes sure that a frame falls at or after the full 400 ms, whatever the
        // frame interval.
        rt.advance(200 + rt.rt().frameInterval());
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, c.expect);
        EXPECT_EQ(completed, 1);
        v->scrollToTop(0);
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
        v->removeSelf();
    }
}

TEST_F(ScrollViewTest, DragInAScaledGroupMovesTheContentWithTheFinger) {
    // Finger travel is taken in the view's own units: at a scale of 2 the content moves half as
    // many of its units as the finger moves on the screen, and so stays under it.
    struct Case {
        double scale;
        double x, y0, y1;  // the drag, on the screen
    };
    // At scale 2 a drag of -120 moves the content -60, from -500 to -560; at 0.5 a drag of -60
    // moves it -120, to -620. The points lie inside the scaled view, which covers 160 x 200 on the
    // screen at 0.5.
    const Case cases[] = {{2, 100, 500, 380}, {0.5, 80, 180, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        auto g = newGroup();
        g->xScale = g->yScale = c.scale;
        auto v = makeView(g.get());
        v->scrollToPosition(-500, 0);
        rt.drag(c.x, c.y0, c.x, c.y1, 300, 10, /*release=*/false);
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, -500 + (c.y1 - c.y0) / c.scale);
        rt.touchUp(c.x, c.y1);
        g->removeSelf();
    }
}

TEST_F(ScrollViewTest, ATouchThatStopsAThrowReachesNothingInTheContent) {
    auto v = makeView();
    // A row that acts on its own touches and taps, as the game's list rows do.
    auto row = newRect(nullptr, 0, 1000, 320, 50);
    v->insert(row);
    std::vector<std::string> rowSaw;
    row->touch = [&](TouchEvent& e) { return rowSaw.push_back(phaseName(e.phase)), true; };
    row->tap = [&](TapEvent&) { return rowSaw.push_back("tap"), true; };
    // Brings the row to 1000 - 700 = 300 on the screen, so that it is still in view after the
    // throw below has moved it up by some 200.
    v->scrollToPosition(-700, 0);
    rt.drag(160, 350, 160, 150, 100, 5);  // a throw down the list
    ASSERT_TRUE(v->isMoving());
    double y = v->getContentPosition().y;
    // Catch it where the row is now.
    double rowY = 1000 + y + 25;
    ASSERT_GT(rowY, 0);
    ASSERT_LT(rowY, kViewH);
    // This touch is used up by stopping the throw, so the row sees neither its start nor its end
    // and no tap. The content also stays where it was caught, without running on after the lift.
    rt.touchDown(160, rowY);
    EXPECT_FALSE(v->isMoving()) << "the touch stops it";
    double caught = v->getContentPosition().y;
    rt.touchUp(160, rowY);
    rt.advance(1000);
    EXPECT_TRUE(rowSaw.empty());
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, caught);
    // At rest, the row takes its touches again.
    rt.tapAt(160, 1000 + caught + 25);
    // The tap comes after the touch has ended, and the row gets both.
    EXPECT_EQ(rowSaw, (std::vector<std::string>{"began", "ended", "tap"}));
}

TEST_F(ScrollViewTest, TakeFocusTakesOverAChildsTouchFromItsStart) {
    auto v = makeView();
    // A row that hands its touch over on a vertical move of more than 5, as the game's rows do.
    auto row = newRect(nullptr, 0, 100, 320, 50);
    v->insert(row);
    std::vector<std::string> rowPhases;
    int taps = 0;
    // The row belongs to the view, so a strong pointer in the row's handler would close a circle
    // of owners and neither would be freed.
    std::weak_ptr<ScrollView> weak = v;
    row->touch = [&, weak](TouchEvent& e) {
        rowPhases.push_back(phaseName(e.phase));
        if (e.phase == Phase::Moved && std::abs(e.y - e.yStart) > 5)
            if (auto s = weak.lock()) s->takeFocus(e);
        return true;
    };
    row->tap = [&](TapEvent&) { return ++taps, true; };

    rt.touchDown(160, 120);
    rt.touchMove(160, 117);  // still the row's
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
    rt.touchMove(160, 114);  // 6 units: within a tap's reach, yet a drag now
    // The whole 6 units since the touch began are applied, not just the last 3, so the content is
    // under the finger as soon as the view takes over.
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, -6);
    rt.touchMove(160, 60);
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, -60);
    rt.touchUp(160, 60);
    // The row still sees the move on which it gives the touch away, then one cancelled in place of
    // the later moves and the end.
    EXPECT_EQ(rowPhases, (std::vector<std::string>{"began", "moved", "moved", "cancelled"}));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(phases.front(), "began");
}

// A short move and lift at the hand-over limit: 6 units go to the view and must not count as a
// tap, though the finger has hardly moved. The test is for more than 5, so a move of exactly 5 is
// still the row's and does tap.
TEST_F(ScrollViewTest, TakeFocusShortMoveEndsInNoTap) {
    auto v = makeView();
    auto row = newRect(nullptr, 0, 100, 320, 50);
    v->insert(row);
    int taps = 0;
    row->touch = [&, v = std::weak_ptr<ScrollView>(v)](TouchEvent& e) {
        if (e.phase == Phase::Moved && std::abs(e.y - e.yStart) > 5) v.lock()->takeFocus(e);
        return true;
    };
    row->tap = [&](TapEvent&) { return ++taps, true; };
    rt.touchDown(160, 120);
    rt.touchMove(160, 126);
    rt.touchUp(160, 126);
    EXPECT_EQ(taps, 0);
    // A move of 5 stays the row's and taps.
    rt.advance(1000);
    // The second between the touches keeps them apart, so this one is judged on its own.
    rt.touchDown(160, 120);
    rt.touchMove(160, 125);
    rt.touchUp(160, 125);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollViewTest, TakeFocusFromAPressedButtonShowsItReleased) {
    auto v = makeView();
    int releases = 0;
    ButtonOptions bo;
    bo.top = 100;
    bo.width = 200;
    bo.height = 40;
    std::weak_ptr<ScrollView> weak = v;
    // The button has a touch handler of its own, so the hand-over is done from onEvent, which is
    // given its moves.
    bo.onEvent = [weak](const TouchEvent& e) {
        if (e.phase == Phase::Moved && std::abs(e.y - e.yStart) > 5) weak.lock()->takeFocus(e);
    };
    bo.onRelease = [&](const TouchEvent&) { ++releases; };
    auto b = newButton(nullptr, bo);
    v->insert(b);
    rt.touchDown(100, 120);
    EXPECT_TRUE(b->isPressed());
    // 30 units up passes the limit of 5, so the view takes the touch: the button goes back to its
    // released look and the content moves the full -30.
    rt.touchMove(100, 90);
    EXPECT_FALSE(b->isPressed());
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, -30);
    rt.touchUp(100, 118);  // back over the button: still no release
    EXPECT_EQ(releases, 0);
}

TEST_F(ScrollViewTest, InnerViewHandsDragsItDoesNotScrollToTheOuterOne) {
    struct Case {
        const char* name;
        bool innerHorizontal;
        double innerHeight;
        double dx, dy;
        double outerY, innerX;
    };
    const Case cases[] = {
        {"vertical drag on a sideways strip", true, 100, 0, -90, -90, 0},
        {"vertical drag on a list that does not scroll", false, 100, 0, -90, -90, 0},
        {"hosted list of no height shows and passes drags", false, 0, 0, -90, -90, 0},
        {"sideways drag stays on the strip", true, 100, -70, 0, 0, -70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outer = makeView();
        ScrollViewOptions io;
        io.top = 100;
        io.width = 320;
        io.height = c.innerHeight;
        // The inner view never scrolls up and down here; the cases differ in whether it scrolls
        // sideways. A drag along an axis that is switched off must go to the outer view.
        io.verticalScrollDisabled = true;
        io.horizontalScrollDisabled = !c.innerHorizontal;
        auto inner = newScrollView(nullptr, io);
        // 1000 wide in a view of 320, so a sideways drag of -70 is well within the range.
        inner->insert(newRect(nullptr, 0, 0, 1000, 100));
        outer->insert(inner);
        // The front of the stack is what the finger meets first, and it must be the rectangle just
        // inserted. This holds for the height of 0 too, where the view itself covers no area.
        EXPECT_EQ(Input::hitStack(160, 150).front(), inner->content().child(1));
        rt.drag(160, 150, 160 + c.dx, 150 + c.dy, 300, 10, false);
        EXPECT_DOUBLE_EQ(outer->getContentPosition().y, c.outerY);
        EXPECT_DOUBLE_EQ(inner->getContentPosition().x, c.innerX);
        EXPECT_DOUBLE_EQ(inner->getContentPosition().y, 0);
        rt.touchUp(160 + c.dx, 150 + c.dy);
        outer->removeSelf();
    }
}

TEST_F(ScrollViewTest, ContentSwitchesTurnScrollingOff) {
    auto v = makeView();
    // Set on the content after the view was made, so the switch must be read during the drag and
    // not just at creation. The drag here ends with a lift, which must not throw the content
    // either.
    v->content().verticalScrollDisabled = true;
    rt.drag(160, 300, 160, 200);
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
}

TEST_F(ScrollViewTest, KnowsItselfAsAScrollView) {
    auto v = makeView();
    auto plain = newGroup();
    EXPECT_TRUE(isScrollView(v.get()));
    EXPECT_FALSE(isScrollView(plain.get()));
    // asScrollView gives back the same object for a scroll view and null for a plain group, so
    // callers can test its result.
    EXPECT_EQ(asScrollView(v), v);
    EXPECT_EQ(asScrollView(plain), nullptr);
    EXPECT_TRUE(v->clips);
    EXPECT_DOUBLE_EQ(v->clipH, kViewH);
}

TEST_F(ScrollViewTest, ChildrenGivenTheViewGoIntoItsContent) {
    auto v = makeView();
    int before = v->content().numChildren();
    // The view is passed as the parent, yet the text has to land in the content group, or it would
    // not scroll with the rows. At y = 2100 it lies below the last row, which ends at 2000.
    auto text = newText(v.get(), "Hello", 0, 2100, fonts::systemFont, 14);
    EXPECT_EQ(text->parent(), &v->content());
    EXPECT_EQ(v->content().numChildren(), before + 1);
    // And the range grows with it.
    v->scrollToPosition(-99999, 0);
    // The lowest offset now puts the bottom of the text at the bottom of the view, further down
    // than the -1600 of the rows alone.
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, kViewH - text->y - text->height());
}

TEST_F(ScrollViewTest, RemovedViewIsNoLongerMoved) {
    auto v = makeView();
    rt.drag(160, 300, 160, 150, 100, 5);
    ASSERT_TRUE(v->isMoving());
    double at = v->getContentPosition().y;
    v->removeSelf();
    // The throw was still running when the view was removed; two more seconds must not change the
    // offset it had then.
    rt.advance(2000);
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, at);
    // And one that is freed mid-scroll leaves nothing behind that runs.
    auto w = makeView();
    // A scroll of 1000 ms is under way when the last pointer held here is dropped. The 2000 ms
    // that follow cover its whole time, so a step or an end left behind would run there. No value
    // is checked: getting through it is the test.
    w->scrollToPosition(-500, 1000);
    w->removeSelf();
    w.reset();
    rt.advance(2000);
}

TEST_F(ScrollViewTest, TouchesDroppedByTheInputLetGoOfWhatTheyHeld) {
    // The window drops every touch in progress when it is minimised: what a finger held must
    // let go, so no content stays pulled past its edge and no button stays down.
    struct Case {
        const char* name;
        bool onButton;
    };
    const Case cases[] = {{"content pulled past its top", false}, {"a pressed button", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = makeView();
        ButtonOptions bo;
        bo.left = 100, bo.top = 300, bo.width = 100, bo.height = 40;
        // Made in both cases and laid over the view, but touched only in the second, where the
        // view must not move.
        auto b = newButton(nullptr, bo);
        if (c.onButton) {
            rt.touchDown(150, 320);
            ASSERT_TRUE(b->isPressed());
        } else {
            // Pulled down from the top and not let go, so the content is held past its edge when
            // the touches are dropped.
            rt.drag(160, 100, 160, 200, 300, 10, false);
            ASSERT_GT(v->getContentPosition().y, 10);
        }
        // No touch end is sent: the view and the button have to let go because of this call alone.
        // The two seconds after it give the content time to go back to 0.
        rt.rt().input().reset();
        rt.advance(2000);
        EXPECT_FALSE(b->isPressed());
        EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
        b->removeSelf();
        v->removeSelf();
    }
}

}  // namespace

// A notch is 40 units, so -3 gives -120. Ten notches back would pass the top and stop at 0, and
// -1000 would be -40000 but stops at -1600. The call returns true when a view lies under the
// point, and false below it, where the offset stays as it was. The moves show at once, without a
// frame.
TEST_F(ScrollViewTest, TheMouseWheelScrollsTheViewUnderItWithinItsRange) {
    auto v = makeView();
    EXPECT_TRUE(scrollWheelAt(160, 200, -3));
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, -120);
    EXPECT_TRUE(scrollWheelAt(160, 200, 10));
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, 0);
    EXPECT_TRUE(scrollWheelAt(160, 200, -1000));
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, lowest());
    EXPECT_FALSE(scrollWheelAt(160, kViewH + 50, 1));  // below the view
    EXPECT_DOUBLE_EQ(v->getContentPosition().y, lowest());
}
