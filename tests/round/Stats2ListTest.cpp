/*
 * Checks the list of answers in the completed round's results: its sums, the space it leaves for
 * the share button, its rows and their panes. Two numbers are kept apart throughout. The list adds
 * up the cells of the three challenges, while the result line uses the pot made of the round's
 * totals. Rows come in on the clock, but they open only after the service has answered the save,
 * so the tests move time and the held answer separately.
 */
#include <any>

#include "tests/round/Stats2Fixture.h"

using namespace gameround;
using namespace gameround::results;

namespace {

// The two sides' cells sit in different rows, so the sums are right only if they run over the
// whole list.
std::vector<ResultRow> rowsWith(int64_t mine, int64_t other) {
    std::vector<ResultRow> rows(3);
    rows[0].Acoins = mine;
    rows[2].Acoins2 = other;
    return rows;
}

}  // namespace

// Both conditions have to hold: the player strictly ahead, and at least 50 together. 30 to 20
// passes; 30 to 19 makes 49; 25 to 25 is a tie; 20 to 30 has the player behind.
TEST(Stats2Sums, RoomForTheShareButtonTakesTheLeadAndFiftyTogether) {
    struct Case {
        int64_t mine, other;
        bool room;
    };
    for (const Case& c : {Case{30, 20, true}, Case{30, 19, false}, Case{25, 25, false},
                          Case{20, 30, false}, Case{50, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.mine) + " to " + std::to_string(c.other));
        EXPECT_EQ(roomForShare(sumsOf(rowsWith(c.mine, c.other))), c.room);
    }
}

TEST_F(Stats2Test, TheRowsShowBothSidesMarksAndComeInOneByOne) {
    // The player as the round row's second player.
    enterFresh(completed("2002"));
    ASSERT_TRUE(list() && list()->list);
    const auto& rows = list()->rows;
    ASSERT_EQ(rows.size(), 3u);
    // The player is User2 in this record, yet A holds the player's answer and A2 the opponent's:
    // the rows are already turned to the player's view.
    EXPECT_EQ(rows[0].A, 1);
    EXPECT_EQ(rows[0].A2, 3);
    EXPECT_EQ(rows[1].Acoins2, 9);
    EXPECT_EQ(rows[2].rowHeight, 58);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(list()->list->row(n)->isVisible);

    // Row 1 is in by 450, row 3 by 1250, and the sums only after the last row, by 1950.
    at(450);
    EXPECT_TRUE(list()->list->row(1)->isVisible);
    EXPECT_FALSE(list()->list->row(2)->isVisible);
    EXPECT_EQ(playsOf("new/Enter1.mp3"), 1u);
    at(1250);
    EXPECT_TRUE(list()->list->row(3)->isVisible);
    EXPECT_EQ(playsOf("new/Enter3.mp3"), 1u);
    EXPECT_FALSE(list()->meSumT->isVisible);
    at(1950);
    EXPECT_TRUE(list()->meSumT->isVisible);
    EXPECT_TRUE(list()->friendSumT->isVisible);

    // Right: gold "+cells"; wrong or timed out: a red "0".
    EXPECT_EQ(rowText(1, "myMarkCells")->text(), "+12");
    EXPECT_EQ(rowText(1, "friendMarkCells")->text(), "0");
    EXPECT_EQ(rowText(2, "myMarkCells")->text(), "0");
    EXPECT_EQ(rowText(2, "myMarkCells")->fill.r, 255);
    EXPECT_EQ(rowText(2, "friendMarkCells")->text(), "+9");
    EXPECT_EQ(rowText(3, "friendMarkCells")->text(), "+5");
    // The fourth caption with AllORNone 2.
    EXPECT_EQ(rowText(3, "rightCaption")->text(), "None");
    EXPECT_EQ(rowText(1, "rightCaption")->text(), "Apple");
    EXPECT_TRUE(rowPart(1, "rowSep"));
    EXPECT_TRUE(rowPart(2, "rowSep"));
    EXPECT_FALSE(rowPart(3, "rowSep"));
}

TEST_F(Stats2Test, TheSumsAddTheChallengesWhateverThePot) {
    rec::Json r = completed();
    // The service's starting values make the totals differ from the challenges' cells.
    totals(r, 40, 30);
    enterFresh(r);
    ASSERT_TRUE(laidOut());
    // 19 is 12 + 0 + 7 and 14 is 0 + 9 + 5, from the challenges; the 70 in the result line is 40 +
    // 30, from the totals.
    EXPECT_EQ(list()->meSumT->text(), "19");
    EXPECT_EQ(list()->friendSumT->text(), "14");
    EXPECT_EQ(s2()->resultT->text(), "You won & got 70 brain cells");
    // 19 + 14 is under 50: the list leaves no room, though the button shows for the pot.
    EXPECT_EQ(list()->dropDownlistBG->y, 165);
    EXPECT_EQ(list()->list->y, 165);
    EXPECT_TRUE(s2()->shareB);
}

TEST_F(Stats2Test, TheListLeavesRoomAtFiftyNotFortyNine) {
    // With 16 the opponent's last challenge gets 7, so 0 + 9 + 7 and the player's 34 make 50 and
    // the list starts at 185. With 15 it gets 6, the sum is 49 and the list stays at 165. The
    // player leads both times, so only the sum decides.
    for (int other : {16, 15}) {
        SCOPED_TRACE(other);
        newGame();
        rec::Json r = completed();
        // Mine 12 + 15 + 7 = 34, the other's 0 + 9 + (other - 9).
        r["Game"]["User2Answer2Coins"] = 15;
        r["Game"]["UserAnswer3Coins"] = other - 9;
        enterFresh(r);
        ASSERT_TRUE(laidOut());
        const bool room = 34 + other >= 50;
        EXPECT_EQ(list()->sums.me + list()->sums.other, 34 + other);
        EXPECT_EQ(list()->dropDownlistBG->y, room ? 185 : 165);
        EXPECT_EQ(list()->list->y, room ? 185 : 165);
        leave();
    }
}

TEST_F(Stats2Test, APaneMovesTheSixObjectsByItsHeightTenAndWhatTheNextStripWouldCover) {
    enterFresh(completed());
    ASSERT_TRUE(buttonShown());
    // Resting places are read below, so nothing may still be moving.
    settle(500);
    // A plain reference to a list that the scene owns; it holds only while the test stays in the
    // scene.
    auto& l = *list();
    std::vector<platform::ObjPtr> moved{s2()->bottomG, l.dropDownlistBG, l.LsumBG,
                                        l.RsumBG,      l.meSumT,         l.friendSumT};
    std::vector<double> rest;
    for (const auto& o : moved) rest.push_back(o->y);
    ASSERT_TRUE(runtime.tap(rowPart(1, "strip")));
    ASSERT_TRUE(waitFor([&] { return l.panes[0]->pane != nullptr; }));
    settle(1200);
    ASSERT_TRUE(l.list->DetailsRow);
    // Strips stand 65 high, rows 58 apart: the rows after the pane, and the lower part with
    // them, move 7 further, so that the next strip leaves the pane's last line whole.
    const double by = l.panes[0]->pane->height() + 10 + 7;
    // A pane 100 high, for instance, moves all six by 117.
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_NEAR(moved[i]->y, rest[i] + by, 1) << i;
    const platform::Rect2 pane = l.panes[0]->pane->contentBounds();
    // The second strip may not start above the pane's lower edge, give or take half a unit.
    EXPECT_GE(rowPart(2, "strip")->contentBounds().y, pane.y + pane.h - 0.5);
    // The pane takes taps itself.
    ASSERT_TRUE(runtime.tap(rowPart(1, "strip")));
    settle(1200);
    EXPECT_FALSE(l.list->DetailsRow);
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_NEAR(moved[i]->y, rest[i], 0.5) << i;
}

TEST_F(Stats2Test, RowsIgnoreTapsUntilTheResultIsLaidOut) {
    testing_support::Reply held = Reply::json(
        {{"d", {{"IsSuccess", true}, {"Value", {{"Ids", "1001"}, {"isJustLocked", false}}}}}});
    // Keeps the save unanswered, so time can pass without the result being laid out.
    held.hold = true;
    service.on(roundtest::Second + "UpdateActiveGame", held);
    enterFresh(completed());
    // The request has to be in before its answer can be released further down.
    ASSERT_TRUE(
        waitFor([&] { return service.count(roundtest::Second + "UpdateActiveGame") == 1; }));
    // By now the rows and sums have come in, so time alone doesn't enable details.
    at(2000);
    EXPECT_FALSE(stats2State().detailsEnabled);
    // Calls the handler directly, then leaves a second in which a pane could open.
    list()->panes[0]->onRowTap();
    at(3000);
    EXPECT_FALSE(list()->list->DetailsRow);
    service.release(roundtest::Second + "UpdateActiveGame");
    ASSERT_TRUE(laidOut());
    EXPECT_TRUE(stats2State().detailsEnabled);
}
