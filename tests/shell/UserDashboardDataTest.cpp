/*
 * Checks how game records are turned to the logged-in player's side and how a dashboard record
 * moves its categories to its user. Each test parses JSON text, runs one reader or move and
 * compares what comes out, with the game or text attached to failures in the table-driven ones.
 * Games are turned either for an id given by the caller or for the user held in the global state,
 * so the test that fills that state resets it before and after.
 */
#include <gtest/gtest.h>

#include "shell/base/Globals.h"
#include "shell/base/UserDashboardData.h"

using rec::Json;

namespace {

// One game as JSON and what the player must see in it. An empty optional means the field must stay
// absent, so a game without scores must not come out with zeros.
struct SideCase {
    const char* game;
    std::optional<std::string> opponent;
    std::optional<int64_t> opponentScore, myScore, turn;
};

TEST(UserGameReadersRule, TurnsTheMatchToThePlayersSide) {
    const SideCase cases[] = {
        // The player is player 1: the turn flips.
        {R"({"UserIds":"me","UserId2s":"o","Turn":1,"Score":3,"Score2":5})", "o", 5, 3, 2},
        {R"({"UserIds":"me","UserId2s":"o","Turn":2,"Score":3,"Score2":5})", "o", 5, 3, 1},
        {R"({"UserIds":"me","UserId2s":"o","Turn":7})", "o", {}, {}, 1},
        {R"({"UserIds":"me","UserId2s":"o"})", "o", {}, {}, 1},
        // The player is player 2: the turn stays.
        {R"({"UserIds":"o","UserId2s":"me","Turn":2,"Score":3,"Score2":5})", "o", 3, 5, 2},
        {R"({"UserIds":"o","UserId2s":"me","Turn":1})", "o", {}, {}, 1},
        // OpponentId stands for UserIds, OpponentScore and MyScore for the scores.
        {R"({"OpponentId":"me","UserId2s":"o","Turn":1,"OpponentScore":4,"MyScore":6})", "o", 6, 4,
         2},
        {R"({"OpponentId":"o","UserId2s":"me","Turn":2,"OpponentScore":4,"MyScore":6})", "o", 4, 6,
         2},
        // A numeric id matches the player's text id.
        {R"({"UserIds":12345678901234567890,"UserId2s":"o","Turn":1})", "o", {}, {}, 2},
    };
    for (const auto& c : cases) {
        UserGame g(Json::parse(c.game));
        // The numeric id is beyond the range of int64_t, so it matches only if the reader keeps it
        // exactly and compares it as text. The other cases all play as "me".
        std::string me = std::string(c.game).find("1234567890") != std::string::npos
                             ? "12345678901234567890"
                             : "me";
        // For player 1 a turn of 1 becomes 2 and anything else, 7 or no turn at all, becomes 1. In
        // the turned game 2 therefore means that the player is to move.
        PlayerSideGame s = g.seenBy(me);
        EXPECT_EQ(s.opponentId, c.opponent) << c.game;
        EXPECT_EQ(s.opponentScore, c.opponentScore) << c.game;
        EXPECT_EQ(s.myScore, c.myScore) << c.game;
        EXPECT_EQ(s.Turn, c.turn) << c.game;
    }
}

TEST(UserGameReadersRule, ReadingTwiceNeverFlipsTwice) {
    resetGlobals();
    G().CurUser = UserDashboardData(
        Json::parse(R"({"User":{"Ids":"me"},"Games":[{"UserIds":"me","UserId2s":"o","Turn":1}]})"));
    UserGame g = G().CurUser.Games().at(0);
    // The player is user 1 and the stored turn is 1, so the turned copy holds 2 and it is the
    // player's move. Had the first reading written the 2 back, the second would flip it to 1 and
    // fail.
    EXPECT_TRUE(g.seenByPlayer().isMyMove());
    EXPECT_TRUE(g.seenByPlayer().isMyMove());
    EXPECT_EQ(g.Turn(), 1);
    resetGlobals();
}

TEST(DashboardRecord, CategoriesMoveToCatsAndUnknownFieldsStay) {
    UserDashboardData d(Json::parse(
        R"({"User":{"Ids":"1"},"Categories":[{"Id":3,"Name":"Food"}],"Novel":{"x":[1,2]}})"));
    d.moveCategoriesToCats();
    EXPECT_FALSE(d.field("Categories"));
    ASSERT_EQ(d.User().Cats().size(), 1u);
    EXPECT_EQ(d.User().Cats()[0].Name(), "Food");
    // Fields the record has no reader for must survive the move unchanged, nested values included.
    EXPECT_EQ(d.value()["Novel"].dump(), R"({"x":[1,2]})");
    EXPECT_TRUE(d.Games().empty());
}

// Without a User to take them, the categories stay where they came.
TEST(DashboardRecord, CategoriesStayWithoutAUser) {
    for (const char* text :
         {R"({"Categories":[{"Id":3}]})", R"({"User":null,"Categories":[{"Id":3}]})",
          R"({"User":"1","Categories":[{"Id":3}]})", R"({"User":[],"Categories":[{"Id":3}]})"}) {
        SCOPED_TRACE(text);
        const Json before = Json::parse(text);
        UserDashboardData d(before);
        d.moveCategoriesToCats();
        EXPECT_EQ(d.value(), before);
    }
}

}  // namespace
