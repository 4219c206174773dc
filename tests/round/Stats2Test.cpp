/*
 * Enters the Stats2 scene with canned service replies and checks what the player sees and what has
 * changed afterwards. A fresh result goes through UpdateActiveGame, then GetUser, then
 * GetUserEvents, and only then does the play button show; a replay skips the saving and the
 * events. Replies have to be registered before the scene is entered, because entering sends the
 * first request. The globals behind G(), the request records and the visit and alert counters
 * outlive one pass of a loop, so passes either reset them or compare with a count taken
 * beforehand.
 */
#include <algorithm>

#include "platform/device/NativeUI.h"
#include "platform/testing/RecordingSocialSdk.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "tests/round/Stats2Fixture.h"
#include "tests/support/SeenTexts.h"

using namespace gameround;
using roundtest::First;
using roundtest::Second;

namespace {

// Only red, green and blue are compared, so two colours that differ in anything else still count
// as the same.
bool sameColour(const platform::Color& a, int r, int g, int b) {
    return a.r == r && a.g == g && a.b == b;
}

}  // namespace

// Runs four combinations: a short and a long opponent name, each with the player (1001) and the
// opponent (2002) as winner. On a loss the line begins with the opponent's name, so that is where
// a long name stretches it.
TEST_F(Stats2Test, TheResultLineStaysOnTheScreenWhateverTheWinnersName) {
    for (const char* name : {"Bo", "Alexandria-Maximiliana"}) {
        for (const char* who : {"1001", "2002"}) {
            // The trace label is told from the opponent's side: winner 1001 is the player, so it
            // reads "Bo lost to", and with 2002 it reads "Bo won".
            SCOPED_TRACE(std::string(name) + (who[0] == '1' ? " lost to" : " won"));
            newGame();
            G().CurGame.sub("With").sub("Name").set("FName", name);
            winner(who);
            enterFresh(completed());
            ASSERT_TRUE(laidOut());
            settle(3000);
            const platform::Rect2 line = s2()->resultT->contentBounds();
            // The line has to keep 8 units clear of both edges of the content; the 0.5 absorbs
            // rounding in the measured bounds.
            EXPECT_GE(line.x, 8 - 0.5);
            EXPECT_LE(line.x + line.w, runtime.rt().contentWidth() - 8 + 0.5);
            // Faults are gathered for the whole screen, but only one whose words are the result
            // line fails the test. Faults in other texts are ignored here.
            for (const auto& f : testing_support::textFaults(runtime.rt()))
                EXPECT_NE(f.words, s2()->resultT->text()) << ::testing::PrintToString(f);
            leave();
        }
    }
}

TEST_F(Stats2Test, AFreshResultByTheWinnerTheServiceNames) {
    struct Case {
        // The id the service's reply names. 1001 is the player and 2002 the opponent; an empty id
        // and a stranger's id (3003) both have to end as a tie.
        const char* winner;
        const char* gameFirst;  // UserIds of the round row
        GameResult result;
        const char* line;
        int r, g, b;
        const char* sound;
        // Expected scores after the round. They start at 2 for the player and 4 for the opponent,
        // so a win gives 3 and 4, a loss 2 and 5, and a tie leaves 2 and 4.
        int scoreMe, score;
        // Expected values after the round, from 100 coins and 0 wins. The pot is 33, so a win
        // gives 133 coins and 1 win; a loss or a tie leaves both as they were.
        int64_t coins, ratedUsWins;
    };
    const Case cases[] = {
        {"1001", "2002", GameResult::Win, "You won & got 33 brain cells", 87, 163, 17,
         "new/TaDa.mp3", 3, 4, 133, 1},
        // The opponent as the round row's first player, then as its second.
        {"2002", "2002", GameResult::Lose, "Dana won & got your brain cells", 255, 0, 0,
         "new/Aww_Fx.mp3", 2, 5, 100, 0},
        {"2002", "1001", GameResult::Lose, "Dana won & got your brain cells", 255, 0, 0,
         "new/Aww_Fx.mp3", 2, 5, 100, 0},
        {"", "2002", GameResult::Tie, "Tie!", 0, 0, 0, nullptr, 2, 4, 100, 0},
        {"3003", "1001", GameResult::Tie, "Tie!", 0, 0, 0, nullptr, 2, 4, 100, 0},
    };
    int played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.winner) + " of a round " + c.gameFirst + " started");
        // Wins and coins go back to their starting values in each pass, so the table can hold
        // plain totals. The count of games played is not reset, which is why it is compared with
        // the running counter instead.
        G().settings->set(SettingKeys::RatedUsWins, platform::BoxValue(0));
        G().CurUser.User().setCoins(100);
        newGame();
        winner(c.winner);
        // Emptied before the entry, so that the check for exactly one play of the sound does not
        // count an earlier case.
        plays().clear();
        enterFresh(completed(c.gameFirst));
        ASSERT_TRUE(laidOut());
        EXPECT_EQ(s2()->result, c.result);
        EXPECT_EQ(s2()->resultT->text(), c.line);
        EXPECT_TRUE(sameColour(s2()->resultT->fill, c.r, c.g, c.b));
        Opponent with = curGame().With();
        EXPECT_EQ(with.scoreMe(), c.scoreMe);
        EXPECT_EQ(with.score(), c.score);
        EXPECT_EQ(coins(), c.coins);
        EXPECT_EQ(ratedUsWins(), c.ratedUsWins);
        // The counter goes up in each pass, whatever the result: a loss and a tie count as games
        // played just as a win does.
        EXPECT_EQ(rec::asInt(G().Session.field("gamesPlayed")), ++played);
        // The card starts from the balances and scores before the pot; it adds them itself.
        EXPECT_EQ(ScoreView::held().me.lock()->score->text(), "2");
        const size_t before = plays().size();
        settle(600);
        if (c.sound)
            EXPECT_EQ(playsOf(c.sound), 1u);
        else
            EXPECT_EQ(playsOf("new/TaDa.mp3") + playsOf("new/Aww_Fx.mp3"), 0u);
        EXPECT_GE(plays().size(), before);
        EXPECT_EQ(G().CurUser.User().TotalLevel(), 7);
        leave();
    }
    // The answers went out from the player's side of each round row.
    auto sent = service.requestsTo(Second + "UpdateActiveGame");
    // One request for each of the five cases. The cases differ in which user the round row lists
    // first, yet the ids and answers checked below must come out the same each time.
    ASSERT_EQ(sent.size(), 5u);
    for (const auto& req : sent) {
        const auto& b = *req.json;
        EXPECT_EQ(b["activeGameId"], 4242);
        EXPECT_EQ(b["FBUserId"], "2002");
        EXPECT_EQ(b["FBUserId2"], "1001");
        EXPECT_EQ(b["Answer1"], 1);
        EXPECT_EQ(b["Answer2"], 5);
        EXPECT_EQ(b["totalCoins"], 19);
        EXPECT_EQ(b["Answer3Coins"], 7);
    }
}

// The pot is the sum of both players' totals. 30 and 20 make exactly 50 and show the button, 30
// and 19 make 49 and do not. The lost pot of 60 and the tied pot of 80 show that size alone is not
// enough.
TEST_F(Stats2Test, TheShareButtonNeedsAWonPotOfFifty) {
    struct Case {
        const char* winner;
        int my, other;
        bool button;
    };
    for (const Case& c : {Case{"1001", 30, 20, true}, Case{"1001", 30, 19, false},
                          Case{"2002", 20, 40, false}, Case{"", 40, 40, false}}) {
        SCOPED_TRACE(std::to_string(c.my) + " and " + std::to_string(c.other));
        newGame();
        winner(c.winner);
        rec::Json r = completed();
        totals(r, c.my, c.other);
        enterFresh(r);
        ASSERT_TRUE(laidOut());
        EXPECT_EQ(stats2State().showGameShareButton, c.button);
        EXPECT_EQ(bool(s2()->shareB), c.button);
        // The score group's place depends on the button: y is -10 when there is one and -30 when
        // there is none.
        EXPECT_EQ(s2()->scoreGroup->y, c.button ? -10 : -30);
        if (c.button) {
            // The button exists as soon as the scene is laid out, but its alpha is checked only
            // after it has had time to fade in.
            settle(700);
            EXPECT_EQ(s2()->shareB->alpha, 1);
            EXPECT_NE(runtime.findText("Share your glory"), nullptr);
        }
        leave();
    }
}

// No winner is set here, so the test relies on the fixture's standing reply naming the player;
// without a win there would be no share button to tap.
TEST_F(Stats2Test, ShareYourGloryPostsTheWinAgainstTheOpponentsFullName) {
    auto& sdk = *testing_support::testServices().social;
    // The recorder comes from the shared test services, so earlier requests are dropped before the
    // exact count of one is checked.
    sdk.requests.clear();
    rec::Json r = completed();
    totals(r, 30, 20);
    enterFresh(r);
    ASSERT_TRUE(laidOut());
    settle(700);
    const size_t clicks = playsOf("new/Play_Standard_Click.mp3");
    ASSERT_TRUE(runtime.tap(s2()->shareB));
    settle(1000);
    EXPECT_GT(playsOf("new/Play_Standard_Click.mp3"), clicks);
    ASSERT_EQ(sdk.requests.size(), 1u);
    EXPECT_EQ(sdk.requests[0].path, "me/feed");
    std::string name;
    for (const auto& [k, v] : sdk.requests[0].params)
        if (k == "name") name = v;
    EXPECT_EQ(name, "I just beat Dana Lee on Pictowits.");
}

TEST_F(Stats2Test, EveryVisitWaitsForTheResultUnderItsOwnLoader) {
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        testing_support::Reply held = Reply::json(
            {{"d", {{"IsSuccess", true}, {"Value", {{"Ids", "1001"}, {"isJustLocked", false}}}}}});
        // Holding the reply back keeps the scene in its waiting state until release() is called,
        // so the loader can be examined while it is still running.
        held.hold = true;
        service.on(Second + "UpdateActiveGame", held);
        newGame();
        enterFresh(completed());
        ASSERT_TRUE(
            waitFor([&] { return service.count(Second + "UpdateActiveGame") == size_t(visit); }));
        auto loader = Loader::current();
        ASSERT_TRUE(loader);
        // The first visit ends with its loader stopped, so on the second visit a running loader
        // can't be that old one.
        EXPECT_FALSE(loader->IsStop);
        EXPECT_EQ(stats2State().newLoaderAnim, loader);
        service.release(Second + "UpdateActiveGame");
        ASSERT_TRUE(laidOut());
        EXPECT_TRUE(loader->IsStop);
        leave();
    }
}

TEST_F(Stats2Test, AfterAFreshResultTheBoardOpensTheChoiceUnlessJustLocked) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "just locked" : "open");
        // The open pass leaves a record here. Without this reset the just-locked pass would find
        // it and fail its check that nothing was set.
        G().AfterPlayShowCat = rec::Record();
        newGame();
        winner("1001", locked);
        const int visits = boardVisits;
        enterFresh(completed());
        ASSERT_TRUE(buttonShown());
        EXPECT_EQ(runtime.findText("It's your turn to start a round! Ready?")->alpha, 1);
        ASSERT_TRUE(runtime.tap(s2()->letsPlayB));
        ASSERT_TRUE(waitFor([&] { return boardVisits == visits + 1; }));
        if (locked) {
            EXPECT_FALSE(G().AfterPlayShowCat);
        } else {
            ASSERT_TRUE(G().AfterPlayShowCat);
            Opponent next;
            // Assigning through the Record base puts the stored plain record under Opponent's
            // typed accessors, so uid(), coins() and the scores can be read from it.
            static_cast<rec::Record&>(next) = G().AfterPlayShowCat;
            EXPECT_EQ(next.uid(), "2002");
            EXPECT_EQ(next.coins(), 300);
            // The same record as the game's opponent, with the round's point.
            EXPECT_EQ(next.scoreMe(), 3);
            // Writes through the game's opponent and reads through the stored one. A copy would
            // keep its earlier score and not show the 9.
            curGame().With().setscore(9);
            EXPECT_EQ(next.score(), 9);
        }
        settle(100);
    }
}

TEST_F(Stats2Test, AReplaySendsNothingAndTakesTheRoundBackForTheCard) {
    rec::Json r = completed();
    // The recorded match: the player's won round already counted, the score at 0 regardless.
    r["UserGame"]["Score2"] = 0;
    r["Game"]["WinnerIds"] = "1001";
    for (int n = 1; n <= 3; ++n)
        r["Q" + std::to_string(n)]["Q"]["Image"]["Image1"] = "r" + std::to_string(n) + ".jpg";
    // LastCat takes precedence over the category the round itself would give, hence "Movies"
    // below; the next test covers the entry without it.
    G().CurGame.set("LastCat", rec::Json{{"Id", 9}, {"Name", "Movies"}});
    enterReplay(r);
    ASSERT_TRUE(laidOut());
    EXPECT_EQ(lastGame().isSee(), true);
    EXPECT_TRUE(stats2State().IsLastGame);
    EXPECT_EQ(s2()->lastRoundT->text(), "Last round: Movies");
    EXPECT_EQ(runtime.findText("Dana L. initiated a new round! Ready?")->alpha, 0);
    // The card is handed 0, not -1, and the player's balance less the pot.
    EXPECT_EQ(ScoreView::held().me.lock()->score->text(), "0");
    // The card counts the round's point in by itself: it starts at 0, held there because 0 less
    // the won point would be -1, and ends at 1.
    settle(1200);
    EXPECT_EQ(ScoreView::held().me.lock()->score->text(), "1");
    // The list comes once the three pictures are fetched.
    ASSERT_TRUE(waitFor([&] { return list() && list()->list; }));
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(statics.count("/q/" + std::to_string(n) + ".jpg"), 1u);
    ASSERT_TRUE(buttonShown());
    EXPECT_EQ(service.count(Second + "UpdateActiveGame"), 0u);
    EXPECT_EQ(service.count(Second + "GetUserEvents"), 0u);
    // No pot is paid again, so the coins stay at 100, yet the replay still adds to the games
    // played and to the wins.
    EXPECT_EQ(coins(), 100);
    EXPECT_EQ(rec::asInt(G().Session.field("gamesPlayed")), 1);
    EXPECT_EQ(ratedUsWins(), 1);
    ASSERT_TRUE(runtime.tap(s2()->letsPlayB));
    // After a replay the button leads on to the game scene, not to the board as it does after a
    // fresh result.
    ASSERT_TRUE(waitFor([&] { return gameVisits == 1; }));
    EXPECT_FALSE(G().AfterPlayShowCat);
}

TEST_F(Stats2Test, AReplayWithoutLastCatNamesTheCategory) {
    rec::Json r = completed();
    r["Game"]["WinnerIds"] = "2002";
    enterReplay(r);
    ASSERT_TRUE(laidOut());
    EXPECT_EQ(s2()->lastRoundT->text(), "Last round: Food");
    // The opponent's point and the pot are taken back for the card.
    EXPECT_EQ(ScoreView::held().friendCard.lock()->score->text(), "3");
}

TEST_F(Stats2Test, LoadingTheCurrentRoundEntersTwiceUnderOneLoader) {
    rec::Json previous = completed();
    previous["Game"]["WinnerIds"] = "1001";
    rec::Json current = round("2002", 2, 888);
    // The match record sits on the running round 888. The player is its second user here, so
    // Score2, 3, is the player's score.
    current["UserGame"] = {{"UserIds", "2002"}, {"UserId2s", "1001"}, {"Score", 4},
                           {"Score2", 3},       {"State", 2},         {"CurrentGameId", 888}};
    current["FriendTotalCoins"] = 420;
    current["LastGame"] = previous;
    testing_support::Reply held = Reply::json({{"d", current}});
    held.hold = true;
    service.on(First + "LoadGame", held);
    // Without isNewGame and with State 2 the scene has no round at hand to show and has to ask
    // LoadGame for one.
    G().CurGame.erase("isNewGame");
    G().CurGame.set("State", 2);
    go();
    ASSERT_TRUE(waitFor([&] { return service.count(First + "LoadGame") == 1; }));
    auto loader = Loader::current();
    ASSERT_TRUE(loader);
    EXPECT_EQ(stats2State().newLoaderAnim, loader);
    service.release(First + "LoadGame");
    ASSERT_TRUE(laidOut());
    // The running round of the match with the opponent.
    auto req = service.requestsTo(First + "LoadGame");
    ASSERT_EQ(req.size(), 1u);
    EXPECT_EQ((*req[0].json)["activeGameId"], 777);
    // The second entry started no loader of its own.
    EXPECT_EQ(stats2State().newLoaderAnim, loader);
    EXPECT_TRUE(loader->IsStop);
    GameData last = lastGame();
    EXPECT_EQ(last.isSee(), true);
    // The replayed round is the reply's LastGame, but the friend's coins and the match record come
    // from the outer reply. That is why CurrentGameId is 888, the running round, and not the one
    // on show.
    EXPECT_EQ(last.FriendTotalCoins(), 420);
    EXPECT_EQ(last.UserGame().CurrentGameId(), rec::WireId::ofNumber(888));
    // The player's score of 3 less the point won in the replayed round.
    EXPECT_EQ(ScoreView::held().me.lock()->score->text(), "2");
    EXPECT_EQ(service.count(Second + "UpdateActiveGame"), 0u);
}

TEST_F(Stats2Test, LoadingTheCurrentRoundWithNothingToShow) {
    struct Case {
        const char* what;
        const char* games;  // Games of the player
        rec::Json reply;    // d of LoadGame
        bool alert;
    };
    // Carries no LastGame, unlike the reply in the test above, so there is no earlier round to
    // replay.
    rec::Json roundOnly = round("2002", 2, 777);
    const Case cases[] = {
        {"no match", R"([{"UserIds":"1001","UserId2s":"5005","CurrentGameId":5}])", roundOnly,
         true},
        {"a reply without a round", R"([{"UserIds":"1001","UserId2s":"2002","CurrentGameId":777}])",
         nullptr, true},
        {"a round without a previous one",
         R"([{"UserIds":"1001","UserId2s":"2002","CurrentGameId":777}])", roundOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G().CurUser.set("Games", rec::Json::parse(c.games));
        // Cleared in each pass so that no round left by an earlier one can be shown in place of
        // the reply.
        G().LastGame = rec::Record();
        service.on(First + "LoadGame", Reply::json({{"d", c.reply}}));
        const size_t alerts = alertsTitled(connectionTitle);
        const int games = gameVisits, boards = boardVisits;
        go();
        settle(300);
        if (c.alert) {
            EXPECT_EQ(alertsTitled(connectionTitle), alerts + 1);
            EXPECT_TRUE(runtime.nativeUI().pressAlertButton("OK"));
            ASSERT_TRUE(waitFor([&] { return boardVisits == boards + 1; }));
        } else {
            // A running round without an earlier one is no failure: the scene goes straight on to
            // the game, with no alert.
            ASSERT_TRUE(waitFor([&] { return gameVisits == games + 1; }));
            EXPECT_EQ(alertsTitled(connectionTitle), alerts);
        }
        settle(100);
    }
    // Three passes but two requests: with no match against the opponent there is no round id to
    // ask for, so the first pass alerts without calling the service.
    EXPECT_EQ(service.count(First + "LoadGame"), 2u);
}

TEST_F(Stats2Test, AFailedLoadGameShowsTheConnectionAlertOnce) {
    service.on(First + "LoadGame", Reply::text("down", 500));
    G().LastGame = rec::Record();
    go();
    ASSERT_TRUE(waitFor([&] { return runtime.nativeUI().openAlert() != nullptr; }));
    EXPECT_EQ(runtime.nativeUI().openAlert()->title, connectionTitle);
    EXPECT_EQ(runtime.nativeUI().openAlert()->message, connectionText);
    EXPECT_TRUE(stats2State().connAlertShown);
    // A second failure meanwhile shows nothing more.
    s2()->AfterLoad(true);
    settle(300);
    EXPECT_EQ(alertsTitled(connectionTitle), 1u);
    EXPECT_FALSE(s2()->resultT);
    EXPECT_TRUE(runtime.nativeUI().pressAlertButton("OK"));
    EXPECT_FALSE(stats2State().connAlertShown);
    ASSERT_TRUE(waitFor([&] { return boardVisits == 1; }));
}

TEST_F(Stats2Test, AnUnsavedResultCreditsNothingAndLeadsToTheBoard) {
    struct Case {
        const char* what;
        Reply reply;
    };
    // Three ways to fail: a refusal, a success without the Value that should name the winner, and
    // an HTTP error. All of them must end in the same alert.
    const Case cases[] = {
        {"rejected", Reply::json({{"d", {{"IsSuccess", false}, {"Message", "no"}}}})},
        {"no record", Reply::json({{"d", {{"IsSuccess", true}}}})},
        {"a server error", Reply::text("oops", 500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        newGame();
        service.on(Second + "UpdateActiveGame", c.reply);
        const int boards = boardVisits;
        enterFresh(completed());
        ASSERT_TRUE(waitFor([&] { return runtime.nativeUI().openAlert() != nullptr; }));
        EXPECT_EQ(runtime.nativeUI().openAlert()->title, "Error");
        EXPECT_EQ(runtime.nativeUI().openAlert()->message,
                  "Your last game wasn't saved, please check your internet connection.");
        EXPECT_EQ(coins(), 100);
        // A credited win would have raised the player's score from 2 to 3.
        EXPECT_FALSE(curGame().With().scoreMe() == 3);
        EXPECT_FALSE(s2()->resultT);
        EXPECT_TRUE(runtime.nativeUI().pressAlertButton("OK"));
        ASSERT_TRUE(waitFor([&] { return boardVisits == boards + 1; }));
        settle(100);
    }
    // Both calls come only after a saved result, so none of the three passes may have sent either.
    EXPECT_EQ(service.count(Second + "GetUserEvents"), 0u);
    EXPECT_EQ(service.count(Second + "GetUser"), 0u);
}

TEST_F(Stats2Test, TwoFailedPicturesShowOneAlert) {
    rec::Json r = completed();
    r["Game"]["WinnerIds"] = "1001";
    for (int n = 1; n <= 3; ++n)
        r["Q" + std::to_string(n)]["Q"]["Image"]["Image1"] = "f" + std::to_string(n) + ".jpg";
    statics.on("/q/1.jpg", Reply::text("gone", 404));
    statics.on("/q/2.jpg", Reply::text("gone", 404));
    enterReplay(r);
    ASSERT_TRUE(laidOut());
    settle(500);
    EXPECT_EQ(alertsTitled(connectionTitle), 1u);
    // The list needs all three pictures, so it isn't built when two of them fail, although its
    // holder already exists.
    EXPECT_FALSE(list()->list);
    EXPECT_TRUE(runtime.nativeUI().pressAlertButton("OK"));
    EXPECT_FALSE(stats2State().connAlertShown);
    ASSERT_TRUE(waitFor([&] { return boardVisits == 1; }));
}

// The calls run one after the other. When GetUser fails, GetUserEvents is never sent and the
// next-round text stays hidden; when GetUserEvents fails, the text shows but the button does not.
// The back button works in both cases.
TEST_F(Stats2Test, AFailedGetUserOrEventsLeavesTheButtonHidden) {
    for (const char* failing : {"GetUser", "GetUserEvents"}) {
        SCOPED_TRACE(failing);
        newGame();
        // Drops the requests of the previous pass, so the expected counts below are those of one
        // visit.
        service.clearRecords();
        service.on(Second + failing, Reply::text("down", 500));
        enterFresh(completed());
        ASSERT_TRUE(laidOut());
        settle(3000);
        EXPECT_EQ(s2()->letsPlayB->alpha, 0);
        EXPECT_EQ(s2()->backB->alpha, 1);
        EXPECT_EQ(s2()->nextT->alpha, std::string(failing) == "GetUser" ? 0 : 1);
        EXPECT_EQ(service.count(Second + "GetUserEvents"),
                  std::string(failing) == "GetUser" ? 0u : 1u);
        // The back button leads to the board.
        const int boards = boardVisits;
        ASSERT_TRUE(runtime.tap(s2()->backB));
        ASSERT_TRUE(waitFor([&] { return boardVisits == boards + 1; }));
        settle(100);
        // Puts working replies back for the next pass. Otherwise GetUser would still fail there
        // and GetUserEvents would never be reached.
        service.on(Second + "GetUser",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", {{"TotalLevel", 7}}}}}}));
        events(rec::Json::array());
    }
}

// The player's level is the player's, whatever shows when the reply comes.
TEST_F(Stats2Test, ALateGetUserStillSetsThePlayersLevel) {
    testing_support::Reply late =
        Reply::json({{"d", {{"IsSuccess", true}, {"Value", {{"TotalLevel", 9}}}}}});
    late.delayMs = 1500;
    service.on(Second + "GetUser", late);
    enterFresh(completed());
    ASSERT_TRUE(laidOut());
    // Left before the reply comes.
    runtime.rt().scenes().gotoScene(scenes::PlayBoard);
    // Waits until the scene object itself is gone, so the reply, 1.5 seconds late, finds no Stats2
    // to report to.
    ASSERT_TRUE(waitFor([&] { return !s2(); }));
    ASSERT_TRUE(service.waitForRequests(1));
    ASSERT_TRUE(waitFor([&] { return platform::http::pending() == 0; }));
    EXPECT_EQ(G().CurUser.User().TotalLevel(), 9);
    // GetUser would normally be followed by the events call; once the scene has been left, the
    // chain ends with the level.
    EXPECT_EQ(service.count(Second + "GetUserEvents"), 0u);
}

TEST_F(Stats2Test, TheChainWalksFourPlacesInOrderAndASharePressLeadsToTheBoard) {
    using P = EventPlaceType;
    // A null code leaves the Code field out of the event altogether rather than sending it empty.
    auto event = [](int id, P place, int action, const char* code) {
        rec::Json e = {
            {"Id", id}, {"EventType", static_cast<int>(place)}, {"EventActionType", action}};
        if (code) e["Code"] = code;
        return e;
    };
    rec::Json autoPost = event(1, P::OnAutoPost, 45, nullptr);
    autoPost["Message"] = R"({"Header":"h","Description":"d"})";
    // Listed out of order: the places decide.
    events(
        rec::Json::array({event(4, P::Mission, 43, "LOCK"), event(3, P::EndMission, 10, "UNLOCK"),
                          event(2, P::OnSuccessAnimations, 11, nullptr), autoPost}));
    // Records the order in which the slots are called. The auto post has no recorder, so only its
    // acknowledgement below shows that it was handled.
    std::vector<std::string> shown;
    auto& progression = slots::progression();
    progression.AddAnimationToPool = [&](const UserEvent&) { shown.push_back("animation"); };
    // A "SHARE" button pressed on the end-mission pop-up.
    progression.MissionUnlockedPUP = [&](const UserEvent&, playboard::Continuation next) {
        shown.push_back("unlocked");
        G().AfterPlayShowShare = true;
        next();
    };
    playboard::Continuation held;
    slots::board().showLockAnimation = [&](const UserEvent&, const platform::GroupPtr& parent,
                                           playboard::Continuation next) {
        shown.push_back("lock");
        EXPECT_EQ(parent, s2()->view);
        // Keeps the continuation without calling it, so the chain stands still at its last place
        // until the test calls held().
        held = next;
    };
    enterFresh(completed());
    ASSERT_TRUE(laidOut());
    // The button fades in while the chain still waits on the lock.
    ASSERT_TRUE(buttonShown());
    EXPECT_EQ(shown, (std::vector<std::string>{"animation", "unlocked", "lock"}));
    settle(200);
    std::vector<int> marked;
    for (const auto& req : service.requestsTo(First + "MarkUserEventAsShown"))
        marked.push_back((*req.json)["eventId"].get<int>());
    // Every event acknowledged; the requests race, so their order on the wire says nothing.
    std::sort(marked.begin(), marked.end());
    EXPECT_EQ(marked, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(boardVisits, 0);
    // Set by hand while the chain waits. When it ends, the share request must win: this record is
    // cleared and the board opens for sharing.
    G().AfterPlayShowCat = rec::Record(rec::Json{{"uid", "2002"}});
    ASSERT_TRUE(held);
    held();
    ASSERT_TRUE(waitFor([&] { return boardVisits == 1; }));
    EXPECT_FALSE(G().AfterPlayShowCat);
    EXPECT_TRUE(G().AfterPlayShowShare);
}

// The hook in the globals runs the events chain again from outside the scene. It is called with an
// empty callback, so the chain has to reach its end without calling one, and must not leave for
// the board.
TEST_F(Stats2Test, TheShakeRewardRunsTheChainWithoutOnDone) {
    enterFresh(completed());
    ASSERT_TRUE(buttonShown());
    settle(100);
    ASSERT_EQ(service.count(Second + "GetUserEvents"), 1u);
    ASSERT_TRUE(G().updateStat2Evenets);
    G().updateStat2Evenets({});
    settle(300);
    ASSERT_EQ(service.count(Second + "GetUserEvents"), 2u);
    EXPECT_EQ((*service.requestsTo(Second + "GetUserEvents")[1].json)["userId"], "1001");
    EXPECT_EQ(boardVisits, 0);
}
