// Matches on the main road: turns, states, rounds, scores and brain cells, the bots' play after
// their delay, boosters, nudges and deletion.
#include "tests/localservice/StandIn.h"

namespace lstest {
namespace {

// The match of `me` with `opp` in me's dashboard; null when there is none.
Json matchWith(StandIn& svc, const std::string& me, const std::string& opp) {
    // The dashboard is fetched anew on each call and the entry is returned as a copy, so a match
    // held from before a move stays as it was. Tests call this again after each step to see the
    // change.
    Json d = svc.dashboard(me);
    // The opponent can stand on either side of the match, so both id fields are compared; me need
    // not be checked, as the list is me's own dashboard.
    for (auto& g : d["Games"])
        if (g["UserIds"] == opp || g["UserId2s"] == opp) return g;
    return nullptr;
}

// Whose move it is, seen from `me` by the readers' rule: true when it is me's.
bool myMove(const Json& g, const std::string& me) {
    // Turn is read from the side of UserId2s and flipped for the player in UserIds. Turn 1 is thus
    // the move of UserIds: flipped to 2, it gives true for that player, while the other keeps 1
    // and gets false.
    int turn = g["Turn"];
    if (g["UserIds"] == me) turn = turn == 1 ? 2 : 1;
    return turn == 2;
}

// Opens a round with me as the starter and returns it in the shape that answer() reads. A refusal
// is recorded with EXPECT, since ASSERT can't be used in a function that returns a value; the test
// then runs on with whatever the reply held.
Json create(StandIn& svc, const std::string& me, const std::string& opp, int cat = 1) {
    Reply r = svc.second("CreateUserGame", {{"id", me}, {"withId", opp}, {"categoryId", cat}});
    EXPECT_TRUE(secondOk(r)) << r.body;
    return r.json["d"]["Value"];
}

// Reads a round as me sees it, which can differ between the two players. The id stays Json so that
// a CurrentGameId from the dashboard can be passed straight in.
Json load(StandIn& svc, const std::string& me, const Json& roundId) {
    Reply r = svc.first("LoadGame", {{"id", me}, {"activeGameId", roundId}});
    EXPECT_TRUE(firstOk(r)) << r.body;
    return r.json["d"];
}

// Answers a round: right answers get `cells` each, wrong ones the first wrong caption.
Reply answer(StandIn& svc, const std::string& me, const Json& round, int cells, int right = 3) {
    // Both player ids are copied from the round's UserGame, not worked out from me, so the same
    // helper serves whichever player answers.
    Json body = {{"id", me},
                 {"activeGameId", round["Game"]["Id"]},
                 {"FBUserId", round["UserGame"]["UserIds"]},
                 {"FBUserId2", round["UserGame"]["UserId2s"]}};
    int total = 0;
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        int correct = round["Q" + n]["Q"]["Correct"];
        bool ok = i <= right;
        // Any caption but the right one will do: when 1 is right this sends 2, otherwise 1, so a
        // wrong answer still lies in the accepted range.
        body["Answer" + n] = ok ? correct : (correct == 1 ? 2 : 1);
        body["Answer" + n + "Coins"] = ok ? cells : 0;
        total += ok ? cells : 0;
    }
    // The total has to be the sum of the single answers. With cells 5 and right 1 the answers
    // carry 5, 0 and 0 and the total is 5; with right 3 it is 15.
    body["totalCoins"] = total;
    return svc.second("UpdateActiveGame", body);
}

int64_t coinsOf(StandIn& svc, const std::string& id) {
    return svc.second("GetUser", {{"userId", id}}).json["d"]["Value"]["Coins"];
}

TEST(LocalServiceMatches, ABotAnswersTheRoundAndStartsTheNextOneAtOnceWithoutADelay) {
    StandIn svc(freshDir("match-bot"));
    std::string me = svc.signUp("p@example.com");
    std::string bot = svc.botIds()[0];
    Json r1 = create(svc, me, bot, 2);
    EXPECT_EQ(r1["Game"]["CategoryId"], 2);
    EXPECT_EQ(r1["Game"]["UserId2s"], bot);
    EXPECT_FALSE(r1.contains("LastGame"));
    Json g = matchWith(svc, me, bot);
    EXPECT_TRUE(myMove(g, me));
    EXPECT_EQ(g["State"], 1);

    ASSERT_TRUE(secondOk(answer(svc, me, r1, 10)));
    // Read only after the first round is answered: the balance check at the end adds nothing but
    // the second round's cells, so whatever the first round paid must already be in this number.
    int64_t before = coinsOf(svc, me);

    g = matchWith(svc, me, bot);
    ASSERT_TRUE(g.is_object());
    EXPECT_TRUE(myMove(g, me));
    EXPECT_EQ(g["State"], 2);
    EXPECT_EQ(g["LastGameId"], r1["Game"]["Id"]);
    EXPECT_EQ(g["LastGameCatId"], 2);
    EXPECT_NE(g["CurrentGameId"], 0);
    EXPECT_NE(g["CurrentGameId"], r1["Game"]["Id"]);

    // The bot's new round holds its answers, and the finished one the winner.
    Json r2 = load(svc, me, g["CurrentGameId"]);
    // The starter of a round stands in UserIds. The bot started this one, so its answers are in
    // UserAnswer1 to UserAnswer3 and the player's will go to the User2 fields, the reverse of the
    // first round.
    EXPECT_EQ(r2["Game"]["UserIds"], bot);
    EXPECT_EQ(r2["UserGame"]["State"], 2);
    for (int i = 1; i <= 3; ++i) {
        int a = r2["Game"]["UserAnswer" + std::to_string(i)];
        EXPECT_TRUE(a >= 1 && a <= 5) << a;
    }
    ASSERT_TRUE(r2.contains("LastGame"));
    Json last = r2["LastGame"]["Game"];
    EXPECT_EQ(last["Id"], r1["Game"]["Id"]);
    ASSERT_TRUE(last.contains("WinnerIds"));
    // In the first round me is the starter, so UserTotalCoins is me's: three right answers at 10
    // each make 30. The bot's total depends on its play, so the winner is worked out from the two
    // totals instead of being fixed here.
    int mine = last["UserTotalCoins"], theirs = last["User2TotalCoins"];
    EXPECT_EQ(mine, 30);
    std::string winner = mine > theirs ? me : theirs > mine ? bot : "";
    EXPECT_EQ(last["WinnerIds"], winner);
    // Score counts for the player who opened the match, even though the bot has started the latest
    // round. After a draw both scores stay at 0.
    EXPECT_EQ(g["Score"], winner == me ? 1 : 0);
    EXPECT_EQ(g["Score2"], winner == bot ? 1 : 0);

    // The player hears of the bot's round.
    Json nots = svc.dashboard(me)["Nots"];
    ASSERT_EQ(nots.size(), 1u);
    EXPECT_EQ(nots[0]["NType"], 1);
    // Data is a string that itself holds JSON, so it is parsed a second time before its id can be
    // read.
    EXPECT_EQ(Json::parse(nots[0]["Data"].get<std::string>())["id"], bot);

    // Answering the bot's round decides it; the player then starts the next one.
    Reply done = answer(svc, me, r2, 16);
    ASSERT_TRUE(secondOk(done)) << done.body;
    Json r2loaded = load(svc, me, r2["Game"]["Id"]);
    Json r2done = r2loaded["Game"];
    int botCells = r2done["UserTotalCoins"], myCells = r2done["User2TotalCoins"];
    std::string w2 = myCells > botCells ? me : botCells > myCells ? bot : "";
    EXPECT_EQ(done.json["d"]["Value"]["Ids"], w2);
    EXPECT_EQ(r2done["WinnerIds"], w2);
    EXPECT_EQ(r2done["User2Answer1"], r2["Q1"]["Q"]["Correct"]) << "the player's answers kept";
    // Both rounds stay as played: the decided round still carries the one before it.
    EXPECT_EQ(r2loaded["LastGame"]["Game"]["Id"], r1["Game"]["Id"]);
    EXPECT_EQ(r2loaded["LastGame"]["Game"]["WinnerIds"], winner);
    // The winner of a round takes the cells of both sides. If the bot made 20 and the player 48,
    // three answers at 16, the balance grows by 68; on a loss or a draw it stays as it was.
    EXPECT_EQ(coinsOf(svc, me), before + (w2 == me ? botCells + myCells : 0));
    g = matchWith(svc, me, bot);
    EXPECT_TRUE(myMove(g, me));
    EXPECT_EQ(g["State"], 3);
    // Zero means that no round is open: the second one is decided and the player has yet to start
    // a third.
    EXPECT_EQ(g["CurrentGameId"], 0);
    EXPECT_EQ(g["LastGameId"], r2["Game"]["Id"]);
}

TEST(LocalServiceMatches, ABotMovesOnlyOnceItsDelayHasPassed) {
    StandIn svc(freshDir("match-delay"), {3000, 7});
    std::string me = svc.signUp("d@example.com");
    std::string bot = svc.botIds()[1];
    ASSERT_TRUE(secondOk(answer(svc, me, create(svc, me, bot), 8)));
    EXPECT_FALSE(myMove(matchWith(svc, me, bot), me));
    // The delay is tried on both sides of its edge. At 2999 the bot must still wait; the next step
    // adds 1 and reaches exactly 3000, at which the move is already made.
    svc.advance(2999);
    EXPECT_FALSE(myMove(matchWith(svc, me, bot), me));
    svc.advance(1);
    Json g = matchWith(svc, me, bot);
    EXPECT_TRUE(myMove(g, me));
    EXPECT_EQ(g["State"], 2);
}

TEST(LocalServiceMatches, ABotMoveStillDueWhenTheServiceStopsIsPlayedAfterItStartsAgain) {
    std::string dir = freshDir("match-restart");
    StandIn svc(dir, {3000, 7});
    std::string me = svc.signUp("r@example.com");
    std::string bot = svc.botIds()[2];
    ASSERT_TRUE(secondOk(answer(svc, me, create(svc, me, bot), 8)));
    svc.restart();
    EXPECT_FALSE(myMove(matchWith(svc, me, bot), me));
    // The whole delay passes after the restart, so the move is due whether the wait counts from
    // the answer or from the new start.
    svc.advance(3000);
    EXPECT_TRUE(myMove(matchWith(svc, me, bot), me));
}

TEST(LocalServiceMatches, TheSameSeedPlaysTheSameRounds) {
    // Each run has its own fresh directory and its own service, so the seed is what the two have
    // in common besides the same requests. Sign-up, bot, category and answers must stay identical
    // in both, or the comparison says nothing about the seed.
    auto play = [](const std::string& dir) {
        StandIn svc(freshDir(dir), {0, 42});
        std::string me = svc.signUp("s@example.com");
        std::string bot = svc.botIds()[3];
        Json r1 = create(svc, me, bot, 4);
        answer(svc, me, r1, 9, 2);
        Json r2 = load(svc, me, matchWith(svc, me, bot)["CurrentGameId"]);
        // The two rounds are compared as whole objects, so a field that varied from run to run
        // would fail the test, not just a different choice of questions or bot answers.
        return Json{r1["Q1"]["Q"]["Id"], r1["Q2"]["Q"]["Id"], r1["Q3"]["Q"]["Id"], r2["Game"],
                    r2["LastGame"]["Game"]};
    };
    EXPECT_EQ(play("seed-a"), play("seed-b"));
}

TEST(LocalServiceMatches, TwoPlayersTakeTurnsNudgeAndDelete) {
    StandIn svc(freshDir("match-people"));
    std::string a = svc.signUp("a@example.com", "secret-99", "Ada", "Ames");
    std::string b = svc.signUp("b@example.com", "secret-99", "Ben", "Bell");
    Json r1 = create(svc, a, b, 3);
    ASSERT_TRUE(secondOk(answer(svc, a, r1, 5)));

    Json ga = matchWith(svc, a, b), gb = matchWith(svc, b, a);
    EXPECT_FALSE(myMove(ga, a));
    EXPECT_TRUE(myMove(gb, b));
    EXPECT_EQ(gb["State"], 2);
    // A nudge is offered to the side that waits: a has played and may nudge, while b, whose move
    // it is, may not.
    EXPECT_EQ(ga["IsNudge"], true);
    EXPECT_EQ(gb["IsNudge"], false);
    EXPECT_EQ(gb["Name"]["FName"], "Ada");
    Json nb = svc.dashboard(b)["Nots"];
    ASSERT_EQ(nb.size(), 1u);
    EXPECT_EQ(nb[0]["NType"], 1);

    // One nudge per wait.
    ASSERT_TRUE(firstOk(svc.first("Nudge", {{"UserId", a}, {"UserId2", b}})));
    // The repeated nudge is answered as a success but adds nothing: b ends up with two
    // notifications, the one for the round and one nudge, not three.
    ASSERT_TRUE(firstOk(svc.first("Nudge", {{"UserId", a}, {"UserId2", b}})));
    EXPECT_EQ(matchWith(svc, a, b)["IsNudge"], false);
    nb = svc.dashboard(b)["Nots"];
    ASSERT_EQ(nb.size(), 2u);
    // The newest notification comes first, so the nudge stands before the round's notice. The Id
    // of entry 0 is therefore the right limit for clearing both.
    EXPECT_EQ(nb[0]["NType"], 3);

    // Read notifications are not sent again.
    ASSERT_TRUE(firstOk(svc.first("ClearNotifications", {{"Id", b}, {"UpTo", nb[0]["Id"]}})));
    EXPECT_TRUE(svc.dashboard(b)["Nots"].empty());

    // Not a's move: a cannot start a round, nor answer b's.
    Reply refused = svc.second("CreateUserGame", {{"id", a}, {"withId", b}, {"categoryId", 1}});
    EXPECT_FALSE(secondOk(refused));
    EXPECT_FALSE(secondOk(answer(svc, a, r1, 5)));

    Json r1b = load(svc, b, gb["CurrentGameId"]);
    // With one right answer b makes 5 against the 15 of a, which decides the round for a. The move
    // stays with b, who answered last and so starts the next round.
    ASSERT_TRUE(secondOk(answer(svc, b, r1b, 5, 1)));
    gb = matchWith(svc, b, a);
    EXPECT_TRUE(myMove(gb, b));
    EXPECT_EQ(gb["State"], 3);
    EXPECT_EQ(gb["Score"], 1);  // a won 15 to 5
    EXPECT_EQ(gb["Score2"], 0);
    // The list begins with category 1, so index 2 is category 3, the one this round was created
    // with.
    EXPECT_EQ(svc.second("GetUserCategories", {{"userId", a}}).json["d"]["Value"][2]["Wins"], 1);

    ASSERT_TRUE(firstOk(svc.first("DeleteGame", {{"UserId", b}, {"UserId2", a}})));
    EXPECT_TRUE(matchWith(svc, a, b).is_null());
    EXPECT_TRUE(matchWith(svc, b, a).is_null());
}

TEST(LocalServiceMatches, BoostersCostBrainCellsAndTheDevilReachesTheOpponentsRound) {
    StandIn svc(freshDir("match-tools"));
    std::string a = svc.signUp("ta@example.com");
    std::string b = svc.signUp("tb@example.com");
    Json r = create(svc, a, b);
    int64_t coins = coinsOf(svc, a);
    auto use = [&](const std::string& who, const Json& round, int tool, int q) {
        Reply rep =
            svc.first("UseTool", {{"id", who},
                                  {"activeGameId", round["Game"]["Id"]},
                                  {"toolId", tool},
                                  {"questionId", round["Q" + std::to_string(q)]["Q"]["Id"]}});
        EXPECT_TRUE(firstOk(rep)) << rep.body;
        return rep.json["d"];
    };
    EXPECT_EQ(use(a, r, 1, 2), 1);  // the devil, 15
    EXPECT_EQ(use(a, r, 5, 3), 1);  // a cannon, free
    // Only the devil is charged. The balance was read after the round was created, so the
    // difference is the 15 cells of that one booster.
    EXPECT_EQ(coinsOf(svc, a), coins - 15);
    EXPECT_EQ(svc.first("GetUserTools", {{"userId", a}}).json["d"][0]["Qty"], 2);
    EXPECT_FALSE(firstOk(svc.first("UseTool", {{"id", a},
                                               {"activeGameId", r["Game"]["Id"]},
                                               {"toolId", 6},
                                               {"questionId", r["Q1"]["Q"]["Id"]}})));
    ASSERT_TRUE(secondOk(answer(svc, a, r, 4)));

    Json seen = load(svc, b, r["Game"]["Id"]);
    ASSERT_TRUE(seen.contains("OpponentTools"));
    // The opponent is told of the devil on question 2 but not of the cannon that a used on
    // question 3, which concerns a's own play alone.
    EXPECT_EQ(seen["OpponentTools"], Json::parse(R"([{"QuestionNum": 2, "Id": 1}])"));
    EXPECT_FALSE(load(svc, a, r["Game"]["Id"]).contains("OpponentTools"));
    // The second player may not curse a round the first has played.
    EXPECT_EQ(use(b, seen, 1, 1), 0);
}

TEST(LocalServiceMatches, ARoundIsAnsweredOnceWithAnswersInRangeByThePlayersOfTheMatch) {
    StandIn svc(freshDir("match-checks"));
    std::string a = svc.signUp("ca@example.com");
    std::string b = svc.signUp("cb@example.com");
    Json r = create(svc, a, b);
    Json body = {{"id", a},           {"activeGameId", r["Game"]["Id"]},
                 {"FBUserId", a},     {"FBUserId2", b},
                 {"Answer1", 1},      {"Answer2", 1},
                 {"Answer3", 1},      {"totalCoins", 0},
                 {"Answer1Coins", 0}, {"Answer2Coins", 0},
                 {"Answer3Coins", 0}};
    struct Case {
        const char* key;
        Json value;
    } bad[] = {{"Answer2", 6},   {"Answer3Coins", 17},     {"totalCoins", -1},
               {"FBUserId2", a}, {"activeGameId", 999999}, {"id", b}};
    for (auto& c : bad) {
        // Each case starts from a fresh copy of the valid body and changes a single key. Answer 6,
        // for one, is just past 5, the highest answer a round accepts.
        Json wrong = body;
        wrong[c.key] = c.value;
        EXPECT_FALSE(secondOk(svc.second("UpdateActiveGame", wrong))) << c.key;
    }
    // The unchanged body is accepted after all the refusals, which shows that none of them used up
    // the round. Sent once more, the same body is refused because the round now has its answers.
    EXPECT_TRUE(secondOk(svc.second("UpdateActiveGame", body)));
    EXPECT_FALSE(secondOk(svc.second("UpdateActiveGame", body)));
}

TEST(LocalServiceMatches, NoOpponentIsFoundOnceThePlayerPlaysEveryoneElse) {
    StandIn svc(freshDir("match-search"));
    std::string me = svc.signUp("all@example.com");
    for (auto& bot : svc.botIds()) create(svc, me, bot);
    Reply r = svc.first("SearchNewOpponent", {{"id", me}});
    ASSERT_TRUE(firstOk(r));
    // Finding nobody is an ordinary result, a successful reply with a null value. The directory is
    // fresh, so the bots are the only others there are.
    EXPECT_TRUE(r.json["d"].is_null());
    EXPECT_EQ(svc.dashboard(me)["Games"].size(), svc.botIds().size());
    EXPECT_EQ(svc.dashboard(me)["User"]["IsNewUser"], false);
}

TEST(LocalServiceMatches, BrainCellsNeverGoBelowZero) {
    StandIn svc(freshDir("match-coins"));
    std::string me = svc.signUp("c@example.com");
    auto add = [&](int n) {
        return svc.second(
            "AddCoins",
            {{"userId", me}, {"coins", n}, {"reason", "Double or Nothing"}, {"type", "15"}});
    };
    int64_t start = coinsOf(svc, me);
    ASSERT_TRUE(secondOk(add(25)));
    EXPECT_EQ(coinsOf(svc, me), start + 25);
    // Taking more than the player has is not refused: the call succeeds and the balance stops at
    // 0. The amount must stay larger than the starting balance plus 25 for this to be tested.
    ASSERT_TRUE(secondOk(add(-100000)));
    EXPECT_EQ(coinsOf(svc, me), 0);
}

}  // namespace
}  // namespace lstest
