#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/Renderer.h"
#include "platform/widget/TableView.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

const char* phaseWord(RowTouchPhase p) {
    return p == RowTouchPhase::Press ? "press" : p == RowTouchPhase::Release ? "release" : "cancel";
}

class TableViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TableViewOptions o;
        o.view.width = 320;
        o.view.height = 300;
        o.view.horizontalScrollDisabled = true;
        o.onRowRender = [this](const TableRowEvent&) { ++renders; };
        table = newTableView(nullptr, o);
        for (int i = 1; i <= 20; ++i)
            // Rows alternate 40 and 60: pairs of 100.
            table->insertRow(namedRow("row" + std::to_string(i), i % 2 ? 40 : 60));
    }
    // A row that shows its name and reports its touches under it.
    TableRowOptions namedRow(std::string name, double height) {
        TableRowOptions r;
        r.rowHeight = height;
        r.onRender = [name](const TableRowEvent& e) {
            newText(e.row.get(), name, 10, 10, fonts::systemFont, 14)->name = name;
        };
        r.onTouch = [this, name](const TableRowTouchEvent& e) {
            touches.push_back(std::string(phaseWord(e.phase)) + ":" + name);
        };
        return r;
    }
    // Replaces the fixture's table with a list of three 100-unit rows hosted in a 400-unit view
    // that scrolls up and down; row touches are recorded by index.
    ScrollViewPtr hostList(TableViewOptions o) {
        table->removeSelf();
        ScrollViewOptions oo;
        oo.width = 320;
        oo.height = 400;
        oo.horizontalScrollDisabled = true;
        auto outer = newScrollView(nullptr, oo);
        outer->insert(newRect(nullptr, 0, 0, 320, 2000));
        o.view.width = 320;
        o.onRowTouch = [this](const TableRowTouchEvent& e) {
            touches.push_back(std::string(phaseWord(e.phase)) + ":" + std::to_string(e.index));
        };
        auto inner = newTableView(outer.get(), o);
        TableRowOptions r;
        r.rowHeight = 100;
        for (int i = 0; i < 3; ++i) inner->insertRow(r);
        touches.clear();
        return outer;
    }
    TestRuntime rt;
    TableViewPtr table;
    int renders = 0;
    std::vector<std::string> touches;
};

TEST_F(TableViewTest, RowsStandAtTheirHeightsAndRenderOnce) {
    EXPECT_EQ(table->getNumRows(), 20);
    EXPECT_EQ(renders, 20);
    EXPECT_DOUBLE_EQ(table->rowGroup(3)->y, 100);
    EXPECT_DOUBLE_EQ(table->rowGroup(4)->y, 140);
    rt.drag(160, 250, 160, 50, 200, 5);
    rt.runUntil([&] { return !table->isMoving(); }, 5000);
    EXPECT_LT(table->getContentPosition().y, -150);
    EXPECT_EQ(renders, 20);
}

TEST_F(TableViewTest, TouchesReachTheirRow) {
    struct Case {
        const char* name;
        double y0, y1;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"tap on row 3", 120, 120, {"press:row3", "release:row3"}},
        {"tap on row 2", 50, 52, {"press:row2", "release:row2"}},
        {"a drag is no tap", 120, 60, {"press:row3", "cancel:row3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        touches.clear();
        table->scrollToTop(0);
        rt.touchDown(160, c.y0);
        if (c.y1 != c.y0) rt.touchMove(160, c.y1);
        rt.touchUp(160, c.y1);
        EXPECT_EQ(touches, c.expect);
        rt.runUntil([&] { return !table->isMoving(); }, 5000);
    }
}

TEST_F(TableViewTest, InsertAndDeleteMoveTheRowsBelow) {
    table->deleteRow(2);
    EXPECT_EQ(table->getNumRows(), 19);
    EXPECT_DOUBLE_EQ(table->rowGroup(2)->y, 40);
    EXPECT_TRUE(rt.findByName("row3"));
    EXPECT_FALSE(rt.findByName("row2"));
    table->insertRow(namedRow("new", 30), 1);
    EXPECT_DOUBLE_EQ(table->rowGroup(1)->y, 0);
    EXPECT_DOUBLE_EQ(table->rowGroup(2)->y, 30);
    EXPECT_DOUBLE_EQ(table->rowGroup(3)->y, 70);
    touches.clear();
    rt.tapAt(160, 10);
    EXPECT_EQ(touches, (std::vector<std::string>{"press:new", "release:new"}));
    table->deleteRow(99);
    EXPECT_EQ(table->getNumRows(), 20);
    EXPECT_TRUE(isScrollView(table.get()));
}

TEST_F(TableViewTest, DeletingRowsUnderAViewScrolledToTheEndBringsItBack) {
    // 20 rows are 1000 high in a view of 300.
    table->scrollToPosition(-99999, 0);
    EXPECT_DOUBLE_EQ(table->getContentPosition().y, -700);
    for (int i = 0; i < 10; ++i) table->deleteRow(1);
    ASSERT_TRUE(rt.runUntil([&] { return !table->isMoving(); }, 2000));
    EXPECT_DOUBLE_EQ(table->getContentPosition().y, -200);
}

TEST_F(TableViewTest, RowsDeletedDuringATimedScrollLeaveItWithinTheRange) {
    // 20 rows are 1000 high in a view of 300; half of them go while it scrolls to the end.
    table->scrollToPosition(-700, 1000);
    rt.advance(300);
    ASSERT_TRUE(table->isMoving());
    for (int i = 0; i < 10; ++i) table->deleteRow(1);
    ASSERT_TRUE(rt.runUntil([&] { return !table->isMoving(); }, 3000));
    EXPECT_DOUBLE_EQ(table->getContentPosition().y, -200);
}

TEST_F(TableViewTest, ATouchThatStopsAThrowPressesNoRow) {
    rt.drag(160, 250, 160, 50, 100, 5);
    ASSERT_TRUE(table->isMoving());
    touches.clear();
    rt.touchDown(160, 150);
    EXPECT_FALSE(table->isMoving());
    double caught = table->getContentPosition().y;
    rt.touchUp(160, 150);
    rt.advance(1000);
    EXPECT_TRUE(touches.empty());
    EXPECT_DOUBLE_EQ(table->getContentPosition().y, caught);
    int row = table->rowAt(160, 150);
    rt.tapAt(160, 150);
    EXPECT_EQ(touches, (std::vector<std::string>{"press:row" + std::to_string(row),
                                                 "release:row" + std::to_string(row)}));
}

TEST_F(TableViewTest, RowsAddedDuringAThrowExtendItsRange) {
    // 20 rows are 1000 high in a view of 300: this throw would stop at the end, -700.
    table->scrollToPosition(-300, 0);
    rt.drag(160, 250, 160, 50, 100, 5);
    ASSERT_TRUE(table->isMoving());
    for (int i = 21; i <= 40; ++i) table->insertRow(namedRow("row" + std::to_string(i), 50));
    ASSERT_TRUE(rt.runUntil([&] { return !table->isMoving(); }, 5000));
    EXPECT_LT(table->getContentPosition().y, -900) << "it ran on into the new rows";
    EXPECT_GE(table->getContentPosition().y, -1700);
}

TEST_F(TableViewTest, ARowThatTheTableDeletesOnItsReleaseHearsNoMore) {
    table->removeSelf();
    TableViewOptions o;
    o.view.width = 320;
    o.view.height = 300;
    std::weak_ptr<TableView> weak;
    o.onRowTouch = [&weak](const TableRowTouchEvent& e) {
        if (e.phase == RowTouchPhase::Release) weak.lock()->deleteRow(e.index);
    };
    auto list = newTableView(nullptr, o);
    weak = list;
    list->insertRow(namedRow("only", 60));
    rt.tapAt(160, 30);
    EXPECT_EQ(touches, (std::vector<std::string>{"press:only"}));
    EXPECT_EQ(list->getNumRows(), 0);
}

TEST_F(TableViewTest, RowPressedInAListThatHandsItsDragOnIsCancelled) {
    // A list that scrolls only sideways, hosted in a view that scrolls up and down: a vertical
    // drag goes on in the outer view, and the row that showed pressed hears that it lost.
    TableViewOptions o;
    o.view.height = 300;
    o.view.verticalScrollDisabled = true;
    auto outer = hostList(o);
    rt.drag(160, 150, 160, 60, 300, 10, false);
    EXPECT_LT(outer->getContentPosition().y, -50) << "the outer view took the drag";
    EXPECT_EQ(touches, (std::vector<std::string>{"press:2", "cancel:2"}));
    rt.touchUp(160, 60);
    EXPECT_EQ(touches, (std::vector<std::string>{"press:2", "cancel:2"}));
}

TEST_F(TableViewTest, HostedListThatScrollsNeitherWayStillReportsItsRows) {
    // A list as tall as its rows inside a view that scrolls: a tap reaches the row, a drag goes
    // on in the outer view and the row hears that it lost.
    TableViewOptions o;
    o.view.horizontalScrollDisabled = true;
    o.view.verticalScrollDisabled = true;
    auto outer = hostList(o);
    rt.tapAt(160, 150);
    EXPECT_EQ(touches, (std::vector<std::string>{"press:2", "release:2"}));
    touches.clear();
    rt.drag(160, 250, 160, 120, 300, 10);
    EXPECT_LT(outer->getContentPosition().y, -50) << "the outer view took the drag";
    EXPECT_EQ(touches, (std::vector<std::string>{"press:3", "cancel:3"}));
}

// A long table draws the rows near what shows and passes over the others; whatever brings a
// row into view shows in the next frame, in the content's drawing order.
TEST(TableViewDrawing, RowsThatComeIntoViewAreDrawn) {
    TestRuntime rt;
    auto renderer = Renderer::headless(640, 1136);
    if (!renderer) GTEST_SKIP() << "no headless renderer in this build";
    auto colourAt = [&](double cx, double cy) {
        renderer->draw(rt.rt());
        SDL_Surface* s = renderer->surface();
        auto* p = static_cast<const Uint8*>(s->pixels) + int(cy * 2) * s->pitch + int(cx * 2) * 4;
        Uint8 r, g, b, a;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s->format, &r, &g, &b, &a);
        return Color{r, g, b, a};
    };
    // Row i is grey i, 50 high.
    auto row = [](int i) {
        TableRowOptions r;
        r.rowHeight = 50;
        r.noLine = true;
        r.rowColor = Color::grey(i);
        return r;
    };
    TableViewOptions o;
    o.view.width = 320, o.view.height = 300;
    auto table = newTableView(nullptr, o);
    for (int i = 1; i <= 200; ++i) table->insertRow(row(i));
    EXPECT_EQ(colourAt(160, 25), Color::grey(1));
    table->scrollToPosition(-150 * 50, 0);
    EXPECT_EQ(colourAt(160, 25), Color::grey(151));
    // Inserted above: the rows under it move down one; the new row stands at its place.
    table->insertRow(row(250), 100);
    EXPECT_EQ(colourAt(160, 25), Color::grey(150));
    table->scrollToPosition(-99 * 50, 0);
    EXPECT_EQ(colourAt(160, 25), Color::grey(250));
    EXPECT_EQ(colourAt(160, 75), Color::grey(100));
    table->deleteRow(1);
    EXPECT_EQ(colourAt(160, 25), Color::grey(100));
    // Something that is no row in the content: every child is looked at again.
    auto mark = newRect(nullptr, 0, 99 * 50 + 10, 20, 20);
    mark->fill = Color::rgba(255, 0, 0);
    table->insert(mark);
    EXPECT_EQ(colourAt(10, 20), Color::rgba(255, 0, 0));
    mark->removeSelf();
    // What a row above the view draws below its band shows with it.
    auto below = newRect(table->rowGroup(99).get(), 0, 60, 20, 20);
    below->fill = Color::rgba(0, 0, 255);
    EXPECT_EQ(colourAt(10, 20), Color::rgba(0, 0, 255));
}

}  // namespace
