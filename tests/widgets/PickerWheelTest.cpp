/*
 * Turns picker wheels by drags, a fling and mouse-wheel notches and checks which row they settle
 * on and what they report. The fixture owns the runtime, makes a one-column wheel of eight values
 * and collects the selections as text such as "1:Food", column first. Where a drag has to end on
 * an exact row, the finger is held still before it lifts, so that no speed is left. The loop then
 * runs until the wheel stops, and after that its values are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Transition.h"
#include "platform/widget/PickerWheel.h"
#include "platform/widget/Widget.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

const std::vector<std::string> kValues = {"Animals", "Art",    "Food",   "Movies",
                                          "Music",   "People", "Places", "Sports"};

class PickerWheelTest : public ::testing::Test {
  protected:
    // Rows count from one, so start 3 shows Food, which is kValues[2].
    PickerWheelPtr make(int start) {
        PickerWheelOptions o;
        o.top = 100;
        o.columns = {{kValues, TextAlign::Center, 0, start}};
        o.font = fonts::systemFontBold;
        o.onValueSelected = [this](int column, const PickerValue& v) {
            reported.push_back(std::to_string(column) + ":" + v.value);
        };
        return newPickerWheel(nullptr, o);
    }
    // The middle of the band, in content units.
    double bandY(const PickerWheelPtr& w) const { return 100 + w->wheelHeight() / 2; }
    TestRuntime rt;
    std::vector<std::string> reported;
};

TEST_F(PickerWheelTest, StartsOnItsStartIndex) {
    auto w = make(3);
    ASSERT_EQ(w->getValues().size(), 1u);
    EXPECT_EQ(w->getValues()[0].index, 3);
    EXPECT_EQ(w->getValues()[0].value, "Food");
}

TEST_F(PickerWheelTest, HeldDragSettlesOnTheRowUnderTheBand) {
    struct Case {
        const char* name;
        int start;
        double rows;  // finger travel in rows; up is positive
        int expect;
    };
    // A row is 40 units high, so 1.6 rows is a drag of 64 and settles two rows on: 2 + 2 = 4.
    // Targets beyond the list are held at its ends: 6 + 5 gives row 8 and 2 - 4 gives row 1.
    const Case cases[] = {
        {"two rows up", 1, 2, 3},
        {"two rows down", 5, -2, 3},
        {"a little past a row and a half rounds to two", 2, 1.6, 4},
        {"past the last row stops on it", 6, 5, 8},
        {"past the first row stops on it", 2, -4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list belongs to the fixture and would still hold the selection of the case before.
        reported.clear();
        auto w = make(c.start);
        double y = bandY(w), dy = -c.rows * 40;
        rt.drag(160, y, 160, y + dy, 300, 10, /*release=*/false);
        rt.advance(300);  // held still: no throw
        rt.touchUp(160, y + dy);
        ASSERT_TRUE(rt.runUntil([&] { return !w->isSpinning(); }, 3000));
        EXPECT_EQ(w->getValues()[0].index, c.expect);
        EXPECT_EQ(w->getValues()[0].value, kValues[size_t(c.expect - 1)]);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], "1:" + kValues[size_t(c.expect - 1)]);
        w->removeSelf();
    }
}

TEST_F(PickerWheelTest, FlingSettlesOnAWholeRowFurtherOn) {
    auto w = make(1);
    double y = bandY(w);
    // 60 units in 100 ms is a row and a half, and the finger lifts while moving, so the wheel must
    // run past row 2. How many selections it reports on the way is left open; the last has to
    // match the row it rests on.
    rt.drag(160, y, 160, y - 60, 100, 5);
    ASSERT_TRUE(rt.runUntil([&] { return !w->isSpinning(); }, 3000));
    int index = w->getValues()[0].index;
    EXPECT_GT(index, 2);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), "1:" + kValues[size_t(index - 1)]);
}

TEST_F(PickerWheelTest, MovedByATransitionItIsDraggedWhereItStands) {
    auto w = make(1);
    TransitionParams p;
    p.y = 568 - w->wheelHeight();
    p.time = 350;
    p.transition = Easing::InOutExpo;
    transition::to(w, p);
    rt.advance(400);
    // bandY assumes a top of 100, so the middle is worked out anew from the place the 350 ms
    // transition has moved the wheel to. The drag of 40 there is one row, from 1 to 2.
    double y = 568 - w->wheelHeight() / 2;
    rt.drag(160, y, 160, y - 40, 300, 10, false);
    rt.advance(300);
    rt.touchUp(160, y - 40);
    ASSERT_TRUE(rt.runUntil([&] { return !w->isSpinning(); }, 3000));
    EXPECT_EQ(w->getValues()[0].index, 2);
}

TEST_F(PickerWheelTest, ColumnsTurnOnTheirOwn) {
    PickerWheelOptions o;
    o.columns = {{{"1", "2", "3", "4"}, TextAlign::Right, 100, 2},
                 {kValues, TextAlign::Left, 0, 1}};
    o.onValueSelected = [this](int column, const PickerValue& v) {
        reported.push_back(std::to_string(column) + ":" + v.value);
    };
    auto w = newPickerWheel(nullptr, o);
    double y = w->wheelHeight() / 2;
    // x = 200 is over the second column. 80 units turn it two rows, Animals to Food, and the first
    // column neither moves nor reports.
    rt.drag(200, y, 200, y - 80, 300, 10, false);
    rt.advance(300);
    rt.touchUp(200, y - 80);
    ASSERT_TRUE(rt.runUntil([&] { return !w->isSpinning(); }, 3000));
    auto values = w->getValues();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].value, "2");
    EXPECT_EQ(values[1].value, "Food");
    EXPECT_EQ(reported, (std::vector<std::string>{"2:Food"}));
}

TEST_F(PickerWheelTest, DragInAScaledGroupTurnsByTheRowsTheFingerCrosses) {
    // At a scale of 2 a row is 80 units high on the screen: a drag of 160 turns two rows.
    auto g = newGroup();
    g->xScale = g->yScale = 2;
    g->y = -100;
    auto w = make(1);
    g->insert(w);
    // Turns the band's middle into screen units: twice the local y, then the group's offset of
    // -100.
    double y = 2 * bandY(w) - 100;
    rt.drag(160, y, 160, y - 160, 300, 10, false);
    rt.advance(300);
    rt.touchUp(160, y - 160);
    ASSERT_TRUE(rt.runUntil([&] { return !w->isSpinning(); }, 3000));
    EXPECT_EQ(w->getValues()[0].index, 3);
}

TEST_F(PickerWheelTest, TapReachesTheWheelsTapListener) {
    auto w = make(2);
    int taps = 0;
    w->tap = [&](TapEvent&) { return ++taps, true; };
    rt.tapAt(160, bandY(w));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(w->getValues()[0].index, 2);
    EXPECT_TRUE(reported.empty());
}

}  // namespace

// Two notches from row 3 give row 5, Music; nine the other way would pass the top and stop at row
// 1. Both take effect within the call, without a frame. A point above the wheel's top of 100 is
// refused with false and changes nothing.
TEST_F(PickerWheelTest, TheMouseWheelTurnsTheColumnUnderItARowANotch) {
    auto w = make(3);
    const double x = 160, y = bandY(w);
    EXPECT_TRUE(scrollWheelAt(x, y, -2));  // towards the later rows
    EXPECT_EQ(w->getValues()[0].value, "Music");
    EXPECT_TRUE(scrollWheelAt(x, y, 9));  // no further than the first row
    EXPECT_EQ(w->getValues()[0].index, 1);
    EXPECT_EQ(reported, (std::vector<std::string>{"1:Music", "1:Animals"}));
    EXPECT_FALSE(scrollWheelAt(x, 20, 1));  // above the wheel
    EXPECT_EQ(w->getValues()[0].index, 1);
}
