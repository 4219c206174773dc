// The list view: rows one per frame, show-more batches, caps, removal and details panels.
#include <SDL.h>

#include "platform/core/Input.h"
#include "platform/draw/Renderer.h"
#include "shell/kit/Loader.h"
#include "shell/kit/UserList.h"
#include "tests/shell/KitFixture.h"

using namespace platform;
using testing_support::leftovers;
using Utils::UserListOptions;

namespace {

// Items with ids 1..n; canHide and rowHeight as given.
rec::Record makeItems(int n, bool canHide = true, std::optional<double> rowHeight = 58) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json item = {{"Id", i}, {"canHide", canHide}};
        // Without a height the key is left out altogether, and the list falls back on its own row
        // height.
        if (rowHeight) item["rowHeight"] = *rowHeight;
        list.push_back(item);
    }
    // Copies of the record share one tree. Tests hand a copy to the list and then read from their
    // own what the list wrote into the items or took out of them.
    return rec::Record(std::move(list));
}

// What one call of the row builder saw, taken down during the call, because positions, heights and
// earlier rows can change once the list goes on.
struct Built {
    int position;
    double y;
    int shownBefore;
    double heightWhileDrawing;
    bool earlierAllDrawn;
};

// Builds lists on a test runtime whose clock moves only when a test advances it, so rows, slides
// and sounds can be checked at exact moments. The default builder writes into the two vectors
// below; a test that brings its own builder has to fill them itself if it reads them.
class UserListTest : public KitTest {
  protected:
    // A list on the top level, hosted at height 0 so that every row can be touched; the builder
    // records what it was given, names the row "row <Id>", sets its idx and adds a separator.
    Utils::UserListPtr make(UserListOptions o, bool runToEnd = true) {
        if (!o.rowBuilder)
            o.rowBuilder = [this](int position, const Utils::UserListRowPtr& row,
                                  const rec::Record& item, double y, int shownBefore,
                                  const Utils::UserListPtr& list) {
                // Positions count from 1 and items from 0. A missing row is accepted only if its
                // item is marked hidden; any other gap means that the rows were built out of
                // order.
                bool earlier = true;
                for (int p = 1; p < position; ++p)
                    if (!list->row(p) &&
                        !rec::asBool(list->options().items.element(size_t(p - 1)).field("isHidden"))
                             .value_or(false))
                        earlier = false;
                // The height is read before the builder adds anything to the row, so it is the
                // height the list itself gave the row.
                built.push_back({position, y, shownBefore, row->height(), earlier});
                row->name = "row " + std::to_string(rec::asInt(item.field("Id")).value_or(0));
                row->idx = position;
                row->sep = newRect(row.get(), 0, row->height() - 1, 100, 1);
                views.push_back(item);
            };
        auto list = Utils::CreateUserList(std::move(o));
        // Long enough for the lists used here to finish. Tests that watch the rows arrive pass
        // false and move the clock themselves.
        if (runToEnd) runtime.advance(3000);
        return list;
    }
    // Taps the show-more button and lets the batch come in.
    void pressMore(const Utils::UserListPtr& list) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_TRUE(list->showMoreB);
        ASSERT_TRUE(runtime.tap(list->showMoreB));
        // The loader has to be up straight after the tap, before any time passes. The callers then
        // check that it has gone once the batch is in.
        EXPECT_NE(Loader::current(), nullptr);
        runtime.advance(400);
    }
    // Lists the ids still in the shared array, in order, which shows what a removal did to the
    // caller's data.
    static std::vector<int> ids(const rec::Record& items) {
        std::vector<int> out;
        for (auto& it : items.node()->items()) out.push_back(it.value()["Id"].get<int>());
        return out;
    }
    std::vector<Built> built;
    std::vector<rec::Record> views;
};

}  // namespace

TEST_F(UserListTest, RowsComeOnePerFrameOnTheRunningBottom) {
    auto items = makeItems(4, false);
    auto before = leftovers();
    auto list = make({.items = items, .bgType = UserListBGType::TopAndBottom}, false);
    // The call itself draws no row; the first one comes with the first frame.
    EXPECT_EQ(list->shownRows, 0);
    for (int frame = 1; frame <= 4; ++frame) {
        runtime.frame();
        EXPECT_EQ(list->shownRows, frame);
    }
    ASSERT_EQ(built.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(built[size_t(i)].position, i + 1);
        // The top cap takes 11, so the four rows stand at 11, 69, 127 and 185.
        EXPECT_DOUBLE_EQ(built[size_t(i)].y, 11 + 58.0 * i);
        EXPECT_EQ(built[size_t(i)].shownBefore, i);
        EXPECT_DOUBLE_EQ(built[size_t(i)].heightWhileDrawing, 58);
        EXPECT_TRUE(built[size_t(i)].earlierAllDrawn);
        auto row = list->row(i + 1);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->rowId, i + 1);
        EXPECT_DOUBLE_EQ(row->y, 11 + 58.0 * i);
        EXPECT_EQ(row->parent(), list->sg.get());
        ASSERT_TRUE(row->bg);
        EXPECT_DOUBLE_EQ(row->bg->width(), 304);
        EXPECT_EQ(row->bg->fill, Color::rgba(0, 0, 0));
        // The items were made without this field. Reading it through the optional works only
        // because the list writes it for shown rows too, not just for those held back.
        EXPECT_FALSE(*rec::asBool(items.element(size_t(i)).field("isHidden")));
    }
    ASSERT_TRUE(list->listTop && list->listBottom);
    EXPECT_DOUBLE_EQ(list->listBottom->y, 11 + 4 * 58.0);
    EXPECT_DOUBLE_EQ(list->listBottom->x, -4);
    // The list still stands here, so whatever fed it a row per frame must have ended with the last
    // row.
    EXPECT_EQ(leftovers(), before);
}

// The top cap and the first row's y do not follow from each other: with the top cap switched off,
// or with no backgrounds at all, the rows still start at 11. Only the playboard header pushes them
// down, to 38.
TEST_F(UserListTest, CapsByBackgroundTypeAndTopStyle) {
    struct Case {
        const char* name;
        UserListBGType type;
        std::optional<bool> topStyle;
        double firstRowY;
        const char* topPicture;
        bool bottomCap;
    };
    const Case cases[] = {
        {"standard cap", UserListBGType::TopAndBottom, std::nullopt, 11, "Images/UserListTop.png",
         true},
        {"the playboard header", UserListBGType::TopAndBottom, true, 38, nullptr, true},
        {"no top cap", UserListBGType::All, false, 11, nullptr, true},
        {"no backgrounds", UserListBGType::None, std::nullopt, 11, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        built.clear();
        auto list = make({.items = makeItems(2), .bgType = c.type, .topStyle = c.topStyle});
        ASSERT_EQ(built.size(), 2u);
        EXPECT_DOUBLE_EQ(built[0].y, c.firstRowY);
        EXPECT_EQ(bool(list->listBottom), c.bottomCap);
        // An unset topStyle compares as different from false, so it counts as wanting a cap. Only
        // an explicit false, or the type None, leaves the cap out.
        bool hasTop = c.type != UserListBGType::None && c.topStyle != false;
        EXPECT_EQ(bool(list->listTop), hasTop);
        if (c.topPicture) {
            auto pic = std::dynamic_pointer_cast<ImageObject>(list->listTop);
            ASSERT_TRUE(pic);
            EXPECT_DOUBLE_EQ(pic->width(), 309);
            EXPECT_DOUBLE_EQ(pic->x, -4);
        }
        if (c.topStyle == true) {
            auto cap = std::dynamic_pointer_cast<Group>(list->listTop);
            ASSERT_TRUE(cap);
            EXPECT_DOUBLE_EQ(cap->x, -2);
            ASSERT_EQ(cap->numChildren(), 2);
            EXPECT_DOUBLE_EQ(cap->child(1)->width(), 308);
            EXPECT_DOUBLE_EQ(cap->child(2)->y, 36);
        }
        if (c.type == UserListBGType::All) {
            EXPECT_EQ(list->row(1)->bg->kind(), Kind::Image);
        }
        if (c.type == UserListBGType::None) {
            EXPECT_FALSE(list->row(1)->bg);
        }
        // Each case builds on the same top level, so the list is taken away before the next one is
        // made.
        list->removeSelf();
    }
}

TEST_F(UserListTest, AnEmptyListHasItsTopCapOnlyAndNoTimer) {
    auto before = leftovers();
    auto list = make({.items = makeItems(0), .bgType = UserListBGType::TopAndBottom}, false);
    // Compared before any frame has run: with no items nothing may be started, not even something
    // that would stop itself on its first frame.
    EXPECT_EQ(leftovers(), before);
    runtime.advance(100);
    EXPECT_TRUE(list->listTop);
    EXPECT_FALSE(list->listBottom);
    EXPECT_FALSE(list->showMoreB);
    EXPECT_EQ(list->shownRows, 0);
    // The one child is the top cap. With no last row to finish on, no bottom cap is made.
    EXPECT_EQ(list->sg->numChildren(), 1);
}

TEST_F(UserListTest, AllAtOnceEveryRowStandsBeforeTheCallReturns) {
    auto list = make({.items = makeItems(30),
                      .bgType = UserListBGType::TopAndBottom,
                      .enableMore = true,
                      .allAtOnce = true},
                     false);
    // No frame has run, yet the first batch stands. No batch size is given, so 20 of the 30 items
    // is the default, and the other 10 are held back behind the button.
    EXPECT_EQ(list->shownRows, 20);
    EXPECT_TRUE(list->showMoreB);
}

TEST_F(UserListTest, AFilteredItemGetsNoRowAndTakesNoRoom) {
    auto list =
        make({.items = makeItems(4),
              .filter = [](const rec::Record& item) { return rec::asInt(item.field("Id")) != 2; },
              .bgType = UserListBGType::TopAndBottom});
    // Positions go by item, not by visible row: item 3 keeps position 3 although it is the second
    // row, at 69, and position 2 answers with nothing.
    EXPECT_EQ(list->shownRows, 3);
    EXPECT_FALSE(list->row(2));
    EXPECT_DOUBLE_EQ(list->row(3)->y, 11 + 58);
}

// The button and the bottom cap exclude each other: while items are held back the button ends the
// list, and the cap comes with the last batch. With 45 items the rows go 20, 40, 45, so a last
// batch may be a short one, and with 40 the second batch leaves no empty third press.
TEST_F(UserListTest, ShowMoreAddsBatchesUntilNoneIsHeldBack) {
    struct Case {
        int items;
        // After building and after each press: rows shown, whether the button shows.
        std::vector<std::pair<int, bool>> steps;
    };
    const Case cases[] = {
        {20, {{20, false}}},
        {30, {{20, true}, {30, false}}},
        {40, {{20, true}, {40, false}}},
        {45, {{20, true}, {40, true}, {45, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        plays().clear();
        int afterMore = 0;
        auto items = makeItems(c.items);
        auto list = make({.items = items,
                          .bgType = UserListBGType::TopAndBottom,
                          .enableMore = true,
                          .listMoreSize = 20,
                          .afterMore = [&afterMore] { ++afterMore; }});
        for (size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            auto [rows, button] = c.steps[step];
            if (step > 0) pressMore(list);
            EXPECT_EQ(list->shownRows, rows);
            EXPECT_EQ(Loader::current(), nullptr);
            EXPECT_EQ(afterMore, int(step));
            EXPECT_EQ(playsOf(kClick), step);
            // For 20 rows this is 11 + 1160 = 1171. The button stands there and adds 60, so the
            // list's running bottom is 1231 until the button goes.
            double rowsBottom = 11 + 58.0 * rows;
            EXPECT_EQ(bool(list->showMoreB), button);
            EXPECT_EQ(bool(list->listBottom), !button);
            if (button) {
                EXPECT_DOUBLE_EQ(list->showMoreB->y, rowsBottom);
                EXPECT_DOUBLE_EQ(list->showMoreB->alpha, 1);
                EXPECT_DOUBLE_EQ(list->showMoreB->width(), 315);
                EXPECT_DOUBLE_EQ(list->runningBottom(), rowsBottom + 60);
                // Children count from 1, so this is the last one: the button must stay in front of
                // rows added earlier.
                EXPECT_EQ(list->sg->child(list->sg->numChildren()), list->showMoreB);
            } else {
                EXPECT_DOUBLE_EQ(list->listBottom->y, rowsBottom);
            }
            // The flag in the shared items follows the rows: with 30 items and 20 rows, items 21
            // to 30 are marked hidden, and the press clears the marks.
            for (int i = 0; i < c.items; ++i)
                EXPECT_EQ(*rec::asBool(items.element(size_t(i)).field("isHidden")), i >= rows);
        }
        list->removeSelf();
    }
}

// With a batch size of 2, items 1 and 2 fill the batch, item 3 comes in anyway because it cannot
// hide, and item 4 is held back. The last item looked at before the end must not decide alone
// whether the button is needed.
TEST_F(UserListTest, AHeldBackItemAfterARowThatCannotHideStillGetsTheButton) {
    Json list = Json::array({{{"Id", 1}, {"canHide", true}},
                             {{"Id", 2}, {"canHide", true}},
                             {{"Id", 3}, {"canHide", false}},
                             {{"Id", 4}, {"canHide", true}}});
    rec::Record items(list);
    auto l = make({.items = items,
                   .bgType = UserListBGType::TopAndBottom,
                   .enableMore = true,
                   .listMoreSize = 2});
    EXPECT_EQ(l->shownRows, 3);
    EXPECT_EQ(l->heldBack(), std::vector<int>{4});
    ASSERT_TRUE(l->showMoreB);
    EXPECT_FALSE(l->listBottom);
    pressMore(l);
    EXPECT_EQ(l->shownRows, 4);
    EXPECT_FALSE(l->showMoreB);
    ASSERT_TRUE(l->listBottom);
    // These items carry no rowHeight and come out 59 high, so the fourth row stands at 11 + 177 =
    // 188, where the button was before it.
    EXPECT_DOUBLE_EQ(l->row(4)->y, 11 + 3 * 59.0);
}

// Rows that cannot hide still count towards the batch: items 1 and 2 fill it, so nothing that can
// hide is shown at first. The presses then bring two rows and one row.
TEST_F(UserListTest, RowsThatCannotHideFirstBehaveAsBefore) {
    Json list = Json::array();
    for (int i = 1; i <= 5; ++i) list.push_back({{"Id", i}, {"canHide", i > 2}});
    auto l = make({.items = rec::Record(list),
                   .bgType = UserListBGType::TopAndBottom,
                   .enableMore = true,
                   .listMoreSize = 2});
    EXPECT_EQ(l->shownRows, 2);
    EXPECT_EQ(l->heldBack(), (std::vector<int>{3, 4, 5}));
    ASSERT_TRUE(l->showMoreB);
    EXPECT_DOUBLE_EQ(l->showMoreB->y, 11 + 2 * 59.0);
    pressMore(l);
    EXPECT_EQ(l->shownRows, 4);
    EXPECT_TRUE(l->showMoreB);
    pressMore(l);
    EXPECT_EQ(l->shownRows, 5);
    EXPECT_FALSE(l->showMoreB);
}

TEST_F(UserListTest, TheBottomCapShowsOnlyOnceRowsPassTheFixedBackground) {
    struct Case {
        int rows;
        double rowHeight;
        double bottom;
        bool capShown;
    };
    // The row bottoms are 11 + 232 = 243, 11 + 290 = 301 and 11 + 289 = 300. The last two pin the
    // limit: at 300, the fixed height, the cap stays hidden, and one more shows it.
    const Case cases[] = {{4, 58, 243, false}, {5, 58, 301, true}, {1, 289, 300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        auto list = make({.items = makeItems(c.rows, false, c.rowHeight),
                          .bgType = UserListBGType::TopAndBottom,
                          .FixedBGHeight = 300});
        EXPECT_DOUBLE_EQ(list->runningBottom(), c.bottom);
        // The cap is made in every case and only its visibility differs, so code that moves it
        // need not ask whether the fixed background covers it.
        ASSERT_TRUE(list->listBottom);
        EXPECT_EQ(list->listBottom->isVisible, c.capShown);
        auto fixed = std::dynamic_pointer_cast<RoundedRectObject>(list->sg->child(1));
        ASSERT_TRUE(fixed);
        EXPECT_DOUBLE_EQ(fixed->y, 1);
        EXPECT_DOUBLE_EQ(fixed->height(), 300);
        EXPECT_DOUBLE_EQ(fixed->width(), 304);
        EXPECT_EQ(fixed->fill, Color::rgba(0, 0, 0));
        list->removeSelf();
    }
}

// The rows below must move up by the removed row's own height plus the gap, not by some common row
// height. In the unequal case the rows start at 11, 51, 131 and 191; without the 80 high one they
// end at 11, 51 and 111.
TEST_F(UserListTest, RemovingARowClosesTheGapExactly) {
    struct Case {
        const char* name;
        std::vector<double> heights;  // rowHeight of each item
        std::optional<double> gap;
        int remove;
        std::vector<double> ysAfter;  // of the rows left, in position order
    };
    const Case cases[] = {
        {"2 of 5", {58, 58, 58, 58, 58}, std::nullopt, 2, {11, 69, 127, 185}},
        {"unequal rows", {40, 80, 60, 50}, std::nullopt, 2, {11, 51, 111}},
        {"rows with a gap", {30, 70, 50}, 5, 2, {11, 46}},
        {"the last one", {58, 58, 58}, std::nullopt, 3, {11, 69}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json list = Json::array();
        for (size_t i = 0; i < c.heights.size(); ++i)
            list.push_back({{"Id", int(i) + 1}, {"rowHeight", c.heights[i]}});
        rec::Record items(list);
        views.clear();
        auto l = make({.items = items,
                       .rowBuilder =
                           [this](int position, const Utils::UserListRowPtr& row,
                                  const rec::Record& item, double, int, const Utils::UserListPtr&) {
                               double h = *rec::asNumber(item.field("rowHeight"));
                               // With the type None the list gives a row no background, so the
                               // builder adds one there and leaves the list's own alone otherwise.
                               if (!row->bg) row->bg = newRect(row.get(), 0, 0, 300, h);
                               row->idx = position;
                               views.push_back(item);
                           },
                       .bgType = c.gap ? UserListBGType::None : UserListBGType::TopAndBottom,
                       .rowGap = c.gap});
        int n = int(c.heights.size());
        // The rows are fetched before the removal, because afterwards the same positions answer
        // with other rows.
        auto removed = l->row(c.remove);
        std::vector<Utils::UserListRowPtr> rest;
        for (int p = 1; p <= n; ++p)
            if (p != c.remove) rest.push_back(l->row(p));
        double capBefore = l->listBottom ? l->listBottom->y : 0;
        // With the gap this is 70 + 5 = 75, so the third row goes from 121 to 46.
        double shift = c.heights[size_t(c.remove - 1)] + c.gap.value_or(0);
        double bottomBefore = l->runningBottom();

        EXPECT_EQ(l->removeRow(c.remove), n - 1);
        runtime.advance(700);
        EXPECT_EQ(l->itemCount(), n - 1);
        EXPECT_EQ(ids(items).size(), size_t(n - 1));
        EXPECT_DOUBLE_EQ(l->runningBottom(), bottomBefore - shift);
        for (size_t i = 0; i < rest.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(l->row(int(i) + 1), rest[i]);
            EXPECT_DOUBLE_EQ(rest[i]->y, c.ysAfter[i]);
            EXPECT_EQ(rest[i]->idx, int(i) + 1);
        }
        // The renumbering takes the removed row along with those below it, so its idx drops by one
        // as well. Code that still holds that row must not use its idx to look up a row.
        EXPECT_EQ(removed->idx, c.remove - 1);
        if (l->listBottom) {
            EXPECT_DOUBLE_EQ(l->listBottom->y, capBefore - shift);
        }
        // The builders' views still read their own items.
        for (size_t i = 0; i < views.size(); ++i) {
            // The views were stored in building order, so view i was made for item i + 1. It must
            // stay bound to that item and not to a place in the array, which has shifted.
            if (int(i) + 1 != c.remove) {
                EXPECT_EQ(rec::asInt(views[i].field("Id")), int(i) + 1);
            }
        }
        l->removeSelf();
    }
}

// The lookup by position and idx change within the call, while the picture follows over the next
// frames. rowId keeps the position the row was built with, so it is no index into the list after a
// removal.
TEST_F(UserListTest, AfterRemoving2Of5TheFormer3AnswersTo2) {
    auto items = makeItems(5);
    auto l = make({.items = items, .bgType = UserListBGType::TopAndBottom});
    auto third = l->row(3);
    EXPECT_EQ(third->idx, 3);
    l->removeRow(2);
    EXPECT_EQ(l->row(2), third);
    EXPECT_EQ(third->idx, 2);
    EXPECT_EQ(third->rowId, 3);
    EXPECT_EQ(ids(items), (std::vector<int>{1, 3, 4, 5}));
    runtime.advance(300);
    // Row 3 slides from 127 to 69. Strictly between the two at 300 ms shows a movement rather than
    // a jump, and by 700 ms it must have landed exactly.
    EXPECT_GT(third->y, 69);  // still sliding
    EXPECT_LT(third->y, 127);
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(third->y, 69);
}

// With no row left the caps have nothing to enclose. They fade out over more than 200 and at most
// 400 ms but stay as objects, so the pointers to them remain valid.
TEST_F(UserListTest, RemovingTheOnlyRowFadesBothCaps) {
    auto l = make({.items = makeItems(1), .bgType = UserListBGType::TopAndBottom});
    EXPECT_EQ(l->removeRow(1), 0);
    runtime.advance(200);
    EXPECT_GT(l->listTop->alpha, 0);
    runtime.advance(200);
    EXPECT_DOUBLE_EQ(l->listTop->alpha, 0);
    EXPECT_DOUBLE_EQ(l->listBottom->alpha, 0);
    EXPECT_TRUE(l->options().items.node()->empty());
}

TEST_F(UserListTest, ARemovedListAddsNoMoreRows) {
    auto before = leftovers();
    auto l = make({.items = makeItems(10), .bgType = UserListBGType::TopAndBottom}, false);
    runtime.frame();
    runtime.frame();
    int drawn = l->shownRows;
    // Two frames in, most of the ten rows are still to come. Removal has to stop them itself,
    // since this test still holds the list and its end cannot come from destruction.
    l->removeSelf();
    runtime.advance(1000);
    EXPECT_EQ(l->shownRows, drawn);
    EXPECT_EQ(leftovers(), before);
}

namespace {

// Keeps what the callbacks of the details panels were told, and makes the panels.
struct Panels {
    std::vector<int> shown;
    std::vector<std::pair<char, int>> hidden;  // which panel, with the position it was told
    GroupPtr make(Group* into, double height) {
        auto g = newGroup(into);
        newRect(g.get(), 0, 0, 300, height);
        // The panels start hidden; showing them is left to the list, which does so at different
        // moments for a middle row and for the last one.
        g->isVisible = false;
        return g;
    }
};

}  // namespace

// Opening moves the rows below the panel down by its height, and only afterwards is the shown
// callback made. By 700 ms the rows stand in place with the callback still due, and by 850 ms it
// has come and the list takes requests again. Closing runs the other way and ends with the hidden
// callback and the row's separator back.
TEST_F(UserListTest, ADetailsPanelOpensUnderItsRowAndClosesAgain) {
    auto l = make({.items = makeItems(5), .bgType = UserListBGType::TopAndBottom});
    Panels p;
    auto a = p.make(nullptr, 100);
    plays().clear();
    l->ShowDetailsRow(
        2, a, [&p] { p.shown.push_back(2); },
        [&p](int pos) {
            p.hidden.push_back({'a', pos});
        });
    EXPECT_EQ(playsOf("new/ShortSlideDownArrow.mp3"), 1u);
    EXPECT_TRUE(l->DetailsRowRunning);
    ASSERT_TRUE(l->DetailsRow);
    EXPECT_EQ(l->DetailsRow->pos, 2);
    EXPECT_EQ(l->DetailsCrowI, 2);
    EXPECT_EQ(a->parent(), l->sg.get());
    EXPECT_EQ(l->sg->indexOf(a.get()), 1);  // behind the rows
    EXPECT_TRUE(a->isVisible);
    // The panel stands at its final place from the start, under row 2 at 69 + 58 = 127. Being
    // behind the rows, it comes into view as they slide off it.
    EXPECT_DOUBLE_EQ(a->y, 69 + 58);
    EXPECT_FALSE(l->row(2)->sep->isVisible);
    // Asked again while it opens: ignored.
    runtime.advance(400);
    l->ShowDetailsRow(4, p.make(nullptr, 50));
    EXPECT_EQ(playsOf("new/ShortSlideDownArrow.mp3"), 1u);
    runtime.advance(300);
    EXPECT_DOUBLE_EQ(l->row(3)->y, 127 + 100);
    EXPECT_DOUBLE_EQ(l->row(5)->y, 243 + 100);
    EXPECT_DOUBLE_EQ(l->listBottom->y, 301 + 100);
    EXPECT_TRUE(p.shown.empty());
    runtime.advance(150);
    EXPECT_EQ(p.shown, std::vector<int>{2});
    EXPECT_FALSE(l->DetailsRowRunning);

    // The same row again: it closes, and nothing opens.
    l->ShowDetailsRow(2, a);
    EXPECT_EQ(playsOf("new/ShortSlideUpArrow.mp3"), 1u);
    EXPECT_FALSE(l->DetailsRow);
    EXPECT_FALSE(a->isVisible);  // taller than its row: hidden at once
    runtime.advance(400);
    EXPECT_EQ(p.hidden, (std::vector<std::pair<char, int>>{{'a', 2}}));
    EXPECT_TRUE(l->row(2)->sep->isVisible);
    EXPECT_DOUBLE_EQ(l->row(3)->y, 127);
    EXPECT_DOUBLE_EQ(l->listBottom->y, 301);
    EXPECT_FALSE(l->DetailsRowRunning);
    // The extra wait shows that asking for the open row again only closes it, with no opening
    // queued for later.
    runtime.advance(1000);
    EXPECT_FALSE(l->DetailsRow);
    EXPECT_EQ(playsOf("new/ShortSlideDownArrow.mp3"), 1u);
}

// Asking for another row while one is open makes two steps of one call: the open panel closes, and
// after a pause of 100 ms the new one opens. The list counts as busy in between, so the request
// made during the close is dropped and not queued.
TEST_F(UserListTest, AnotherRowOpensAHundredMillisecondsAfterTheCloseEnds) {
    auto l = make({.items = makeItems(5), .bgType = UserListBGType::TopAndBottom});
    Panels p;
    auto a = p.make(nullptr, 40);
    auto b = p.make(nullptr, 30);
    l->ShowDetailsRow(2, a, {}, [&p](int pos) { p.hidden.push_back({'a', pos}); });
    // Past the end of the opening; a request made earlier would be ignored.
    runtime.advance(900);
    l->ShowDetailsRow(
        4, b, [&p] { p.shown.push_back(4); },
        [&p](int pos) {
            p.hidden.push_back({'b', pos});
        });
    EXPECT_FALSE(l->DetailsRow);
    EXPECT_TRUE(a->isVisible);  // no taller than its row: it slides up in sight
    // A third request during the close: ignored.
    runtime.advance(100);
    l->ShowDetailsRow(1, p.make(nullptr, 10));
    ASSERT_TRUE(runtime.runUntil([&] { return !p.hidden.empty(); }, 1000));
    double closed = runtime.rt().now();
    // The closing panel is told the position now asked for, 4, and not its own, 2. A handler can
    // thus tell a plain close, where both are the same, from a change to another row.
    EXPECT_EQ(p.hidden, (std::vector<std::pair<char, int>>{{'a', 4}}));
    EXPECT_FALSE(a->isVisible);
    EXPECT_FALSE(l->DetailsRow);
    ASSERT_TRUE(runtime.runUntil([&] { return bool(l->DetailsRow); }, 1000));
    EXPECT_GE(runtime.rt().now() - closed, 100);
    // Timers fire on frames, so the pause may run over by up to one frame; the extra millisecond
    // allows for rounding.
    EXPECT_LE(runtime.rt().now() - closed, 100 + runtime.rt().frameInterval() + 1);
    ASSERT_TRUE(l->DetailsRow);
    EXPECT_EQ(l->DetailsRow->panel, b);
    EXPECT_EQ(l->DetailsRow->pos, 4);
    runtime.advance(900);
    EXPECT_EQ(p.shown, std::vector<int>{4});
    EXPECT_DOUBLE_EQ(b->y, 185 + 58);
    EXPECT_DOUBLE_EQ(l->row(5)->y, 243 + 30);
    EXPECT_DOUBLE_EQ(l->row(3)->y, 127);
}

// No row lies below the last one to slide away, so the panel itself moves. It starts hidden at the
// row's own top, 127, and comes out to 127 + 58 + 4 = 189, where the 4 is the last argument of the
// call.
TEST_F(UserListTest, ThePanelOfTheLastRowSlidesOutUnderIt) {
    auto l = make({.items = makeItems(3), .bgType = UserListBGType::TopAndBottom});
    Panels p;
    auto a = p.make(nullptr, 80);
    l->ShowDetailsRow(3, a, {}, {}, true, false, 4);
    EXPECT_FALSE(a->isVisible);
    EXPECT_DOUBLE_EQ(a->y, 127);
    runtime.advance(350);
    EXPECT_TRUE(a->isVisible);
    EXPECT_DOUBLE_EQ(a->y, 127 + 58 + 4);
    runtime.advance(100);
    // The cap makes room for the panel and the extra space together, 80 + 4. The closing call does
    // not repeat the 4, yet the cap must come back to exactly 185.
    EXPECT_DOUBLE_EQ(l->listBottom->y, 185 + 84);
    runtime.advance(400);
    l->ShowDetailsRow(3, a);
    runtime.advance(350);
    EXPECT_FALSE(a->isVisible);
    EXPECT_DOUBLE_EQ(l->listBottom->y, 185);
}

// The removal shifts items 3, 4 and 5 down one place while the list is still walking through them.
// If it kept its old place in the array, it would pass over an item, so the names must read 1, 3,
// 4, 5.
TEST_F(UserListTest, ARowRemovedWhileRowsStillComeLeavesNoLaterItemOut) {
    auto items = makeItems(5);
    auto l = make({.items = items, .bgType = UserListBGType::TopAndBottom}, false);
    ASSERT_TRUE(runtime.runUntil([&] { return l->shownRows == 3; }, 1000));
    // Three rows stood, so 2 are left. The result counts rows and not items, of which there are
    // still four.
    EXPECT_EQ(l->removeRow(2), 2);
    runtime.advance(3000);
    EXPECT_EQ(ids(items), (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(l->shownRows, 4);
    std::vector<std::string> names;
    for (int p = 1; p <= 4; ++p) names.push_back(l->row(p) ? l->row(p)->name : "none");
    EXPECT_EQ(names, (std::vector<std::string>{"row 1", "row 3", "row 4", "row 5"}));
    ASSERT_TRUE(l->listBottom);
    EXPECT_DOUBLE_EQ(l->listBottom->y, l->runningBottom());
    EXPECT_DOUBLE_EQ(l->row(4)->y, 11 + 3 * 58);
}

// The bottom cap normally comes with the last item's row. Here that item goes before its row is
// built, so the list has to notice that row 4 was the last and put the cap at 11 + 232 = 243.
TEST_F(UserListTest, TheLastItemRemovedBeforeItsRowStillGetsTheListItsBottomCap) {
    auto items = makeItems(5);
    auto l = make({.items = items, .bgType = UserListBGType::TopAndBottom}, false);
    ASSERT_TRUE(runtime.runUntil([&] { return l->shownRows == 4; }, 1000));
    EXPECT_EQ(l->removeRow(5), 4);
    runtime.advance(3000);
    EXPECT_EQ(l->shownRows, 4);
    ASSERT_TRUE(l->listBottom);
    EXPECT_DOUBLE_EQ(l->listBottom->y, 11 + 4 * 58);
}

TEST_F(UserListTest, AThrowWhileRowsStillComeRunsOnIntoThem) {
    // 80 rows of 58 arrive one a frame; the finger throws after about ten of them, in the
    // list's own view and in a view the list lies in (as the board's games list does).
    for (bool inOuterView : {false, true}) {
        SCOPED_TRACE(inOuterView);
        widget::ScrollViewPtr outer;
        if (inOuterView) {
            widget::ScrollViewOptions o;
            o.width = 320, o.height = 400;
            o.hideBackground = true;
            o.horizontalScrollDisabled = true;
            outer = widget::newScrollView(&runtime.rt().topLevel(), o);
        }
        auto l = make({.items = makeItems(80),
                       .height = inOuterView ? 0.0 : 400.0,
                       .bgType = UserListBGType::TopAndBottom},
                      false);
        if (outer) {
            // The list's own scrolling is switched off so that the drag reaches the outer view,
            // which is the one that has to run on.
            l->setVerticalScrollDisabled(true);
            outer->insert(l);
        } else {
            runtime.rt().topLevel().insert(l);
        }
        widget::ScrollView& thrown = outer ? *outer : *l;
        for (int f = 0; f < 10; ++f) runtime.frame();
        const int rowsAtThrow = l->shownRows;
        // Guards the test itself: if most rows were already there, the throw would have no later
        // rows to run into.
        ASSERT_LT(rowsAtThrow, 20);
        runtime.drag(160, 380, 160, 80, 100, 5);
        ASSERT_TRUE(runtime.runUntil([&] { return !thrown.isMoving(); }, 10000));
        // Where the rows there were when the finger lifted end, in a view 400 high.
        const double endThen = 11 + (rowsAtThrow + 5) * 58.0 - 400;
        EXPECT_LT(thrown.getContentPosition().y, -endThen - 300) << "it ran on into later rows";
        runtime.advance(3000);
        EXPECT_EQ(l->shownRows, 80);
        (outer ? ObjPtr(outer) : ObjPtr(l))->removeSelf();
        runtime.frame();
    }
}

// A long list draws the rows near what shows and passes over the others: a row scrolled to, one
// the rows slid into the place of, and what is no row (an open panel) all show the next frame.
TEST_F(UserListTest, ALongListDrawsWhatComesIntoView) {
    auto renderer = Renderer::headless(640, 1136);
    if (!renderer) GTEST_SKIP() << "no headless renderer in this build";
    // Draws afresh and reads one pixel. The renderer is 640 wide for 320 units of content, so
    // coordinates are doubled, and a pixel takes 4 bytes.
    auto colourAt = [&](double cx, double cy) {
        renderer->draw(runtime.rt());
        SDL_Surface* s = renderer->surface();
        auto* p = static_cast<const Uint8*>(s->pixels) + int(cy * 2) * s->pitch + int(cx * 2) * 4;
        Uint8 r, g, b, a;
        SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s->format, &r, &g, &b, &a);
        return Color{r, g, b, a};
    };
    // Row i is grey i, 50 high, under the 11 of the list's top.
    auto list = make({.items = makeItems(300, false, 50),
                      .height = 300,
                      .rowBuilder =
                          [](int position, const Utils::UserListRowPtr& row, const rec::Record&,
                             double, int, const Utils::UserListPtr&) {
                              auto bg = newRect(row.get(), 0, 0, 300, 50);
                              // The remainder keeps the grey within a byte for 300 rows. The
                              // colour is set once at building, so it names the original row even
                              // after its position changes.
                              bg->fill = Color::grey(position % 256);
                              row->bg = bg;
                          },
                      .allAtOnce = true});
    EXPECT_EQ(colourAt(160, 11 + 25), Color::grey(1));
    // Moves the content up by 150 rows of 50, which brings row 151 to where row 1 was, 11 from the
    // top. The probe 25 lower then falls in the middle of it.
    list->scrollToPosition(-150 * 50, 0);
    runtime.advance(100);
    EXPECT_EQ(colourAt(160, 11 + 25), Color::grey(151));
    auto gone = list->row(151);
    list->removeRow(151);
    // The row object is taken away as well, so the colour read next can come only from the row
    // that slid into its place.
    gone->removeSelf();
    runtime.advance(2000);
    EXPECT_EQ(colourAt(160, 11 + 25), Color::grey(152));
    auto panel = newGroup(nullptr);
    auto fill = newRect(panel.get(), 0, 0, 300, 120);
    fill->fill = Color::rgba(255, 0, 0);
    list->ShowDetailsRow(151, panel);
    runtime.advance(2000);
    // Row 151 covers 11 to 61 on the screen and the panel the 120 below it, so this probe lies 25
    // inside the panel.
    EXPECT_EQ(colourAt(160, 11 + 50 + 25), Color::rgba(255, 0, 0));
}
