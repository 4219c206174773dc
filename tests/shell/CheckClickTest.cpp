// A row's touch handler: a tap, a drag handed to the scroll view, a swipe.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Globals.h"
#include "shell/kit/UserList.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// The handlers made by makeRow hold a reference to this, so it must be declared before the row and
// outlive its touches.
struct Counts {
    int taps = 0;
    int swipes = 0;
    std::vector<double> swipeDx;
    int forwarded = 0;
};

// A scroll view holding one row whose background carries the handler.
struct Row {
    widget::ScrollViewPtr scroller;
    std::shared_ptr<RectObject> bg;
    std::shared_ptr<RectObject> forward;
};

Row makeRow(Counts& n, bool withScroller, std::optional<bool> swipeActs, bool forwarding) {
    Row r;
    widget::ScrollViewOptions o;
    o.width = 320;
    o.height = 300;
    r.scroller = widget::newScrollView(nullptr, o);
    // Ten rects of 100 units make 1000 units of content in a view 300 high.
    for (int i = 0; i < 10; ++i) newRect(r.scroller.get(), 0, i * 100.0, 300, 100);
    r.forward = newRect(nullptr, 0, 0, 0, 0);
    r.forward->touch = [&n](TouchEvent&) {
        ++n.forwarded;
        return true;
    };
    // Added last and placed over the first of the ten rects, so a touch at y = 30 lands on this
    // one.
    r.bg = newRect(r.scroller.get(), 0, 0, 300, 100);
    Utils::SwipeAction onSwipe;
    // An empty onSwipe is not the same as one that returns false: without it a sideways move of 6
    // goes to the scroller, while a handler that declines keeps the touch with the row.
    if (swipeActs)
        onSwipe = [&n, acts = *swipeActs](double dx, const TouchEvent&) {
            ++n.swipes;
            n.swipeDx.push_back(dx);
            return acts;
        };
    r.bg->touch = Utils::CheckClick(
        withScroller ? r.scroller : nullptr,
        [&n](const TouchEvent* e) {
            EXPECT_NE(e, nullptr);
            ++n.taps;
        },
        forwarding ? r.forward : nullptr, onSwipe);
    return r;
}

struct TouchCase {
    const char* name;
    double dx, dy;
    bool withScroller;
    std::optional<bool> swipeActs;  // no swipe handler when absent
    int taps, swipes;
    bool handedOver;
};

// Each move starts at (100, 30). For "25 right", the move asks the swipe handler, which declines,
// so the scroller gets nothing; the release asks again (swipes = 2) and, declined once more,
// becomes a tap.
const TouchCase kCases[] = {
    {"still", 0, 0, true, std::nullopt, 1, 0, false},
    {"5 down", 0, 5, true, std::nullopt, 1, 0, false},
    {"5 up", 0, -5, true, std::nullopt, 1, 0, false},
    {"6 down", 0, 6, true, std::nullopt, 0, 0, true},
    {"6 sideways without a swipe handler", 6, 0, true, std::nullopt, 0, 0, true},
    {"5 sideways with a swipe handler", 5, 0, true, true, 1, 0, false},
    {"25 left, the swipe acts", -25, 0, true, true, 0, 1, true},
    // Not acted on while moving: asked again at the end, then a tap.
    {"25 right, the swipe does not act", 25, 0, true, false, 1, 2, false},
    {"30 down without a scroller", 0, 30, false, std::nullopt, 1, 0, false},
};

class CheckClickTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
    TestRuntime t;
};

}  // namespace

TEST_F(CheckClickTest, MovesOfMoreThanFiveUnitsGoToTheScroller) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Counts n;
        Row r = makeRow(n, c.withScroller, c.swipeActs, false);
        t.touchDown(100, 30);
        t.touchMove(100 + c.dx, 30 + c.dy);
        // Read between the move and the release, while the touch is still held.
        bool handedOver = t.rt().input().focus() == r.scroller;
        t.touchUp(100 + c.dx, 30 + c.dy);
        EXPECT_EQ(handedOver, c.handedOver);
        EXPECT_EQ(n.taps, c.taps);
        EXPECT_EQ(n.swipes, c.swipes);
        r.scroller->removeSelf();
        // The forward target was made without a parent, so removing the scroller does not take it
        // along.
        r.forward->removeSelf();
        t.frame();
    }
}

TEST_F(CheckClickTest, ASwipeThatActsIsHandedOverOnceAndNeverAskedAgain) {
    Counts n;
    Row r = makeRow(n, true, true, false);
    t.touchDown(200, 30);
    // One touch with three moves. At -10 the swipe acts and the scroller takes over, so -25, -40
    // and the release no longer reach the handler and swipeDx holds one value.
    for (double dx : {-10.0, -25.0, -40.0}) t.touchMove(200 + dx, 30);
    t.touchUp(160, 30);
    EXPECT_EQ(n.swipeDx, std::vector<double>{-10});
    EXPECT_EQ(n.taps, 0);
}

TEST_F(CheckClickTest, EveryEventGoesFirstToTheForwardTarget) {
    Counts n;
    Row r = makeRow(n, true, std::nullopt, true);
    t.touchDown(100, 30);
    // Two units is within the limit of five, so this stays a tap.
    t.touchMove(100, 32);
    t.touchUp(100, 32);
    // Began, Moved and Ended. The target returns true each time, yet the row still taps: claiming
    // an event there does not end the row's own handling.
    EXPECT_EQ(n.forwarded, 3);
    EXPECT_EQ(n.taps, 1);
}

TEST_F(CheckClickTest, CalledWithoutAnEventItTapsAlone) {
    int taps = 0;
    // The callback may also take no argument, and the handler may be called without an event, in
    // which case it taps at once.
    auto handler = Utils::CheckClick(nullptr, [&taps] { ++taps; });
    EXPECT_TRUE(handler());
    EXPECT_EQ(taps, 1);
    // Claimed even with nothing to do.
    TouchEvent e;
    e.phase = Phase::Ended;
    EXPECT_TRUE(Utils::CheckClick(nullptr)(e));
}
