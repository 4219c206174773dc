/*
 * Checks the small rules beneath a round without running one: which fields of a game record belong
 * to the signed-in player, what counts as a zero id, how the captions are ordered, and how nested
 * question records are read. The cases build records from literal JSON and compare the results
 * directly; only the side rule needs a login, because it compares the record's first player with
 * the current user.
 */
#include <gtest/gtest.h>

#include "round/GameRecords.h"
#include "round/GameScene.h"
#include "tests/shell/ShellFixture.h"

using gameround::Game;
using gameround::PlayerSide;

class RecordsTest : public ShellTest {};

// The signed-in player is 1001. When `UserIds` names 1001, the player's fields start with "User";
// when it names 2002, the player is second and owns the "User2" fields.
TEST_F(RecordsTest, TheSideRuleWritesOnlyThePlayersOwnFields) {
    logIn(R"({"User":{"Ids":"1001"}})");
    struct Case {
        const char* firstPlayer;
        const char* mine;
        const char* theirs;
    };
    for (const Case& c : {Case{"1001", "UserAnswer2", "User2Answer2"},
                          Case{"2002", "User2Answer2", "UserAnswer2"}}) {
        SCOPED_TRACE(c.firstPlayer);
        // Both answers start at 3, so a write to the wrong side would show as a changed value in
        // `theirs`.
        Game game(rec::Json{{"UserIds", c.firstPlayer}, {"UserAnswer2", 3}, {"User2Answer2", 3}});
        PlayerSide side(game);
        EXPECT_EQ(side.field("Answer2"), c.mine);
        EXPECT_EQ(side.total(), 0);  // an absent total counts from 0
        side.setAnswer(2, 5);
        // A stored 0 has to read back as 0, since that is what a wrong answer earns.
        side.setCells(2, 0);
        side.setTotal(12);
        EXPECT_EQ((*game.node())[c.mine], 5);
        EXPECT_EQ((*game.node())[c.theirs], 3);
        EXPECT_EQ(side.answer(2), 5);
        EXPECT_EQ(side.cells(2), 0);
        EXPECT_EQ(side.total(), 12);
    }
    // A numeric id of the first player still names the player (user ids compare as texts).
    Game numeric(rec::Json{{"UserIds", 1001}});
    EXPECT_TRUE(PlayerSide(numeric).isFirstPlayer());
}

TEST_F(RecordsTest, ZeroIdsAsNumberOrText) {
    EXPECT_TRUE(gameround::isZeroId(rec::WireId::ofNumber(0)));
    EXPECT_TRUE(gameround::isZeroId(rec::WireId::ofText("0")));
    EXPECT_FALSE(gameround::isZeroId(rec::WireId::ofNumber(7)));
    // A missing id is not a zero id; the two cases stay apart.
    EXPECT_FALSE(gameround::isZeroId(std::nullopt));
}

// The first draw names the caption that comes first, and the second settles the other two: draws 2
// and 1 give 2, 1, 3, while 2 and 2 give 2, 3, 1. The six pairs cover all six orders. A caption
// with a colon, such as "Time: 10", keeps 1, 2, 3 whatever is drawn.
TEST_F(RecordsTest, CaptionOrderByDraws) {
    using O = std::array<int, 3>;
    const std::tuple<int, int, O> cases[] = {
        {3, 1, {3, 2, 1}}, {3, 2, {3, 1, 2}}, {2, 1, {2, 1, 3}},
        {2, 2, {2, 3, 1}}, {1, 2, {1, 2, 3}}, {1, 3, {1, 3, 2}},
    };
    for (const auto& [r, s, order] : cases) {
        EXPECT_EQ(gameround::captionOrder("Apple", r, s), order) << r << "," << s;
        EXPECT_EQ(gameround::captionOrder("Time: 10", r, s), (O{1, 2, 3}));
    }
    EXPECT_EQ(gameround::resultStripFile("10"), "Images/Game/10.png");
}

TEST_F(RecordsTest, ViewsReadTheFieldsOtherScreensWrite) {
    rec::Json entry = {
        {"Q",
         {{"Id", 9},
          {"IsShowContribute", true},
          {"IsFromFBUser", false},
          {"Image",
           {{"Image1", "a.jpg"}, {"ContributeName", "Ann"}, {"ContributeURL", "http://x"}}}}},
        {"UserLite", {{"Name", "Ann"}, {"LastName", "Bo"}}}};
    service::QuestionEntry q(entry);
    EXPECT_EQ(q.Q().Image().Image1(), "a.jpg");
    EXPECT_EQ(q.Q().Image().ContributeName(), "Ann");
    EXPECT_EQ(q.Q().Image().ContributeURL(), "http://x");
    EXPECT_EQ(q.Q().IsShowContribute(), true);
    EXPECT_EQ(q.Q().IsFromFBUser(), false);
    EXPECT_EQ(q.UserLite().LastName(), "Bo");
}
