// The picker wheel: where it starts, the two ways to pick, and a close that picks nothing.
#include "platform/core/Input.h"
#include "shell/kit/Dialogs.h"
#include "tests/shell/KitFixture.h"

using namespace platform;
using testing_support::leftovers;

namespace {

// Rows are counted from 1, so a start of 3 shows "three".
const std::vector<std::string> kSix = {"one", "two", "three", "four", "five", "six"};

class PickerTest : public KitTest {
  protected:
    // Collects the callback's calls in order, so a second pick would show as a second entry.
    std::vector<std::pair<std::string, int>> picked;
    Utils::Picker open(int start = 3) {
        return Utils::ShowPicker(kSix, start, [this](const std::string& v, int i) {
            picked.push_back({v, i});
        });
    }
    double H() { return runtime.rt().contentHeight(); }
};

}  // namespace

// Opening puts the top of the wheel on the lower edge of the content, and 400 ms later it has
// risen by 222. closeCB is set while the picker is open.
TEST_F(PickerTest, TheWheelStartsAtTheGivenRowAndSlidesUpFromTheBottom) {
    auto p = open(3);
    ASSERT_TRUE(p.wheel);
    EXPECT_DOUBLE_EQ(p.wheel->y, H());
    EXPECT_EQ(p.wheel->getValues().front().value, "three");
    EXPECT_EQ(p.wheel->getValues().front().index, 3);
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(p.wheel->y, H() - 222);
    EXPECT_TRUE(bool(G().closeCB));
    p.pick();
}

TEST_F(PickerTest, EveryWayToPickGivesTheRowShowingAndClosesOnce) {
    struct Way {
        const char* name;
        std::function<void(testing_support::TestRuntime&, Utils::Picker&)> pick;
        size_t clicks;
    };
    const Way ways[] = {
        {"the pick function", [](testing_support::TestRuntime&, Utils::Picker& p) { p.pick(); }, 1},
        {"a release on the catcher",
         [](testing_support::TestRuntime& t, Utils::Picker&) { t.tapAt(160, 100); }, 1},
        // The wheel's own click, then the close's.
        {"a tap on the wheel",
         [](testing_support::TestRuntime& t, Utils::Picker& p) {
             Rect2 b = p.wheel->contentBounds();
             t.tapAt(b.x + b.w / 2, b.y + b.h / 2);
         },
         2},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        picked.clear();
        plays().clear();
        auto before = leftovers();
        auto p = open(3);
        runtime.advance(400);
        way.pick(runtime, p);
        EXPECT_EQ(picked, (std::vector<std::pair<std::string, int>>{{"three", 3}}));
        EXPECT_EQ(playsOf(kClick), way.clicks);
        EXPECT_FALSE(bool(G().closeCB));
        // The catcher goes at once, the wheel once it has slid away.
        EXPECT_TRUE(p.wheel->isOnStage());
        runtime.advance(400);
        EXPECT_FALSE(p.wheel->isOnStage());
        // The handle can still be called after the close, but the callback runs once for an
        // opening.
        p.pick();
        EXPECT_EQ(picked.size(), 1u);
        EXPECT_EQ(leftovers(), before);
    }
}

TEST_F(PickerTest, ATapOnARowPicksThatRow) {
    struct Case {
        // Counted from the middle band, negative upwards: with "three" in the band, -2 is "one"
        // and 2 is "five".
        double rowsFromBand;
        std::pair<std::string, int> got;
    };
    const Case cases[] = {{-2, {"one", 1}}, {-1, {"two", 2}}, {1, {"four", 4}}, {2, {"five", 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowsFromBand);
        picked.clear();
        auto p = open(3);
        runtime.advance(400);
        Rect2 b = p.wheel->contentBounds();
        double rowH = (b.h - 22) / 5;  // five rows show between the paddings
        runtime.tapAt(b.x + b.w / 2, b.y + b.h / 2 + c.rowsFromBand * rowH);
        EXPECT_EQ(picked, (std::vector<std::pair<std::string, int>>{c.got}));
        // Lets the closed wheel slide away before the next case opens a new one.
        runtime.advance(400);
    }
}

TEST_F(PickerTest, ClosingThroughCloseCBPicksNothingAndPutsTheOldOneBack) {
    int older = 0;
    G().closeCB = [&older] { ++older; };
    auto p = open(3);
    runtime.advance(400);
    // Called through a copy, because the close assigns G().closeCB, and that would replace the
    // function while it is running.
    auto cb = G().closeCB;
    cb();
    EXPECT_TRUE(picked.empty());
    EXPECT_EQ(playsOf(kClick), 1u);
    ASSERT_TRUE(bool(G().closeCB));
    G().closeCB();
    // A count of 1 after the call above shows that the close only restored the older callback and
    // did not run it.
    EXPECT_EQ(older, 1);
    runtime.advance(400);
    EXPECT_FALSE(p.wheel->isOnStage());
    p.pick();
    EXPECT_TRUE(picked.empty());
}

TEST_F(PickerTest, ASpunWheelPicksWhereItCameToRest) {
    auto p = open(1);
    runtime.advance(400);
    Rect2 b = p.wheel->contentBounds();
    double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // Two rows up, slowly, so that it rests where it is let go.
    runtime.drag(cx, cy, cx, cy - 80, 2000, 40);
    // Gives the wheel time to settle, so that the row read next is the one pick() will report.
    runtime.advance(2000);
    auto shown = p.wheel->getValues().front();
    // Had the drag not moved the wheel, the comparison below would pass without proving anything.
    ASSERT_NE(shown.index, 1);
    p.pick();
    EXPECT_EQ(picked, (std::vector<std::pair<std::string, int>>{{shown.value, shown.index}}));
}

TEST_F(PickerTest, TheCatcherCoversAScreenWiderAndTallerThanTheContent) {
    // The cuts are set before the picker opens. The tap then lies outside the content and still
    // has to reach the catcher, which picks the start row.
    G().LeftCut = -20;
    G().topCut = -1;
    open(2);
    runtime.advance(400);
    // The strip right of the content, which a wider screen shows.
    runtime.tapAt(335, 100);
    EXPECT_EQ(picked, (std::vector<std::pair<std::string, int>>{{"two", 2}}));
}
