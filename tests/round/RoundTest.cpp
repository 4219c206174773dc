/*
 * Plays rounds through the real game scene against local service doubles, from the cover and
 * loading through three timed answers to the results scene, and along the ways a load can fail or
 * a player can leave. Tests choose the service's reply first, enter with `ready` or `playing`, and
 * then move virtual time with `at`, which counts from the current challenge's start. After each
 * answer that leads to another challenge, `clockStart` has to be set again. Tests that play
 * several rounds call `resetRoundState` between them, since answers, retries and loaded records
 * would otherwise carry over.
 */
#include <algorithm>
#include <set>

#include "platform/core/Input.h"
#include "platform/device/NativeUI.h"
#include "service/MATWrapper.h"
#include "shell/base/SceneNames.h"
#include "tests/round/RoundFixture.h"

using namespace gameround;
using roundtest::First;
using roundtest::Second;

// The whole round is played twice, once as the match's first player and once as its second,
// because the same answers have to land in different fields of the record.
TEST_F(RoundTest, AWholeRoundHandsTheRecordOn) {
    struct Case {
        const char* first;
        const char* mine;
        const char* theirs;
    };
    for (const Case& c : {Case{"1001", "User", "User2"}, Case{"2002", "User2", "User"}}) {
        SCOPED_TRACE(c.first);
        service.on(Second + "CreateUserGame",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", round(c.first)}}}}));
        ASSERT_TRUE(playing());
        // The device must not go to sleep during a round; the timer is back on once the round is
        // over.
        EXPECT_FALSE(platform::native().idleTimer());
        EXPECT_FALSE(G().accelerometerOn);
        for (int n = 1; n <= 3; ++n) {
            // These are the right answers that `round()` gives its three questions.
            int correct = n == 1 ? 1 : n == 2 ? 2 : 4;
            at(1900 + 0);
            scene()->AnswerClick(correct);
            if (n < 3) {
                settle(4700);
                // The next challenge has its own clock, so times for `at` start from zero again.
                clockStart = runtime.rt().now();
            }
        }
        EXPECT_TRUE(runtime.findByName("resultStrip"));
        auto strip =
            std::dynamic_pointer_cast<platform::ImageObject>(runtime.findByName("resultStrip"));
        ASSERT_TRUE(strip);
        // The strip's name has one digit per challenge, a 1 for a right answer, so three right
        // ones ask for 111.png.
        EXPECT_NE(strip->picture()->path.find("Images/Game/111.png"), std::string::npos);
        // The strip is already showing, but the record is handed on only when the results scene
        // follows.
        EXPECT_FALSE(handed().present());
        ASSERT_TRUE(waitFor([this] { return sceneName() == scenes::Stats1; }));
        rec::Record r = handed();
        ASSERT_TRUE(r.present());
        const auto& j = *r.node();
        EXPECT_EQ(j["CurQ"], 3);
        EXPECT_EQ(j["CorrectCount"], 3);
        const auto& g = j["Game"];
        std::string me = c.mine, them = c.theirs;
        EXPECT_EQ(g[me + "Answer1"], 1);
        EXPECT_EQ(g[me + "Answer3"], 4);
        EXPECT_GT(g[me + "Answer1Coins"].get<int>(), 0);
        int start = me == "User" ? 5 : 9;
        // The answers are added to the total the record came with, not to zero. With 16 cells for
        // each answer, the first player would go from 5 to 53.
        EXPECT_EQ(g[me + "TotalCoins"], start + g[me + "Answer1Coins"].get<int>() +
                                            g[me + "Answer2Coins"].get<int>() +
                                            g[me + "Answer3Coins"].get<int>());
        // The opponent's side must stay untouched: no answer is written there, and the total keeps
        // its starting value.
        EXPECT_FALSE(g.contains(them + "Answer1"));
        EXPECT_EQ(g[them + "TotalCoins"], me == "User" ? 9 : 5);
        // The questions come without an `Image1`, so a filled one shows that the round wrote it
        // for the screens that follow.
        EXPECT_FALSE(j["Q1"]["Q"]["Image"]["Image1"].get<std::string>().empty());
        EXPECT_EQ(G().CurUser.User().Coins(), 77);
        EXPECT_FALSE(loggedPart("no scene StoryBoard.Stats1"));
        EXPECT_TRUE(platform::native().idleTimer());
        // The fixture sets up once per test, so the second case needs its own clean state and a
        // new game.
        gameround::resetRoundState();
        boardVisits = 0;
        newGame();
    }
}

// State 2 in the match leads to `Stats2` instead of `Stats1`. The balance request fails here as
// well, which must neither block the results nor change the coins.
TEST_F(RoundTest, TheResultsSceneByStateAndAFailedBalance) {
    int stats1 = 0, stats2 = 0;
    auto& scenes = runtime.rt().scenes();
    scenes.registerScene(scenes::Stats1,
                         [&] { return std::make_shared<roundtest::StandIn>([&] { ++stats1; }); });
    scenes.registerScene(scenes::Stats2,
                         [&] { return std::make_shared<roundtest::StandIn>([&] { ++stats2; }); });
    service.on(Second + "GetUser", Reply::text("no", 500));
    service.on(Second + "CreateUserGame",
               Reply::json({{"d", {{"IsSuccess", true}, {"Value", round("2002", 2)}}}}));
    G().CurUser.User().setCoins(100);
    ASSERT_TRUE(playing());
    for (int n = 1; n <= 3; ++n) {
        scene()->AnswerClick(3);  // wrong every time
        settle(4700);
    }
    ASSERT_TRUE(waitFor([&] { return stats2 > 0; }));
    EXPECT_EQ(stats1, 0);
    // With the fetch failed, the balance from before the round stays.
    EXPECT_EQ(G().CurUser.User().Coins(), 100);
    EXPECT_TRUE(logged("round: the balance could not be fetched after the round"));
    const auto& j = *handed().node();
    // The count is written only when an answer was right, so after three wrong ones the field is
    // absent rather than 0.
    EXPECT_FALSE(j.contains("CorrectCount"));
    EXPECT_EQ(j["Game"]["User2Answer2"], 3);
    EXPECT_EQ(j["Game"]["User2Answer2Coins"], 0);
}

// The count starts at 16 and drops at about 2000 ms and every 1100 ms after that, down to 1. An
// answer at 5200 ms comes after the drops at 2000, 3100 and 4200, so it is worth 13; one at 17500
// comes after fifteen drops and is worth 1.
TEST_F(RoundTest, TheClockLowersTheCountAndTimesOut) {
    // Answers at given times and what they are worth.
    const std::pair<double, int> worth[] = {
        {1900, 16}, {2100, 15}, {5200, 13}, {17500, 1}, {19000, 1}};
    for (auto [ms, cells] : worth) {
        SCOPED_TRACE(ms);
        ASSERT_TRUE(playing());
        at(ms);
        scene()->AnswerClick(1);
        EXPECT_EQ((*state().roundData.Game().node())["UserAnswer1Coins"], cells);
        scene()->AnswerClick(2);  // a second tap changes nothing
        EXPECT_EQ((*state().roundData.Game().node())["UserAnswer1"], 1);
        // Leaving the scene and clearing the state lets the next pair start from a fresh
        // challenge.
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
        resetRoundState();
    }
    ASSERT_TRUE(playing());
    // The earlier rounds may have played this sound too, so only the increase from here on counts.
    size_t countdowns = playsOf("new/CountDownClock321_Option1.mp3");
    for (int k = 1; k <= 16; ++k) {
        // Each sample lies 600 ms after a drop, well clear of the next one. At the sixteenth step
        // the counter stays at 1, although the last tile still clears.
        at(2000 + (k - 1) * 1100 + 600);
        EXPECT_EQ(counter(), std::max(1, 16 - k)) << k;
        EXPECT_EQ(clearTiles(), k) << k;
    }
    EXPECT_EQ(playsOf("new/CountDownClock321_Option1.mp3"), countdowns + 1);
    const std::pair<double, const char*> bubble[] = {{18600, "Tap somthing! Anything! 3.."},
                                                     {19600, "Tap somthing! Anything! 3..2.."},
                                                     {20600, "Tap somthing! Anything! 3..2..1.."}};
    for (auto [ms, text] : bubble) {
        at(ms);
        EXPECT_TRUE(runtime.findText(text)) << text;
    }
    // The time runs out between 21400 and 21500 ms after the start.
    at(21400);
    EXPECT_FALSE(state().isAnswered);
    at(21500);
    EXPECT_TRUE(state().isAnswered);
    // Running out of time is stored as answer 5, which no button has, and earns nothing.
    EXPECT_EQ((*state().roundData.Game().node())["UserAnswer1"], 5);
    EXPECT_EQ((*state().roundData.Game().node())["UserAnswer1Coins"], 0);
    // The right answer is still revealed, but without a tap there is no wrong button to mark.
    EXPECT_TRUE(runtime.findByName("correctButton"));
    EXPECT_FALSE(runtime.findByName("wrongButton"));
}

// Level 2 moves the whole clock by 500 ms, against the fixture's level 3: the first drop comes
// between 2400 and 2600 instead of at 2000, and the time runs out by 22000 instead of 21500.
TEST_F(RoundTest, ALowLevelCategoryStartsHalfASecondLater) {
    newGame();
    G().CurGame.sub("Cat").set("Level", rec::Json(2));
    ASSERT_TRUE(playing());
    at(2400);
    EXPECT_EQ(counter(), 16);
    at(2600);
    EXPECT_EQ(counter(), 15);
    at(21900);
    EXPECT_FALSE(state().isAnswered);
    at(22000);
    EXPECT_TRUE(state().isAnswered);
}

TEST_F(RoundTest, CaptionsOnTheButtons) {
    for (int allOrNone : {1, 2, 0}) {
        SCOPED_TRACE(allOrNone);
        rec::Json r = round();
        r["Q1"]["Q"]["AllORNone"] = allOrNone;
        r["Q1"]["Q"]["Correct"] = 4;
        // The colon keeps the captions in the order 1, 2, 3, so this part does not depend on the
        // random draws.
        r["Q1"]["Q"]["Answer1"] = "Time: noon";
        service.on(Second + "CreateUserGame",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", r}}}}));
        ASSERT_TRUE(playing());
        EXPECT_EQ(ans1data.a, 1);
        EXPECT_EQ(ans2data.a, 2);
        EXPECT_EQ(ans3data.a, 3);
        // The button's caption turns on the value 2 and the text after answering on the value 1.
        // With 0, the button therefore reads "All" and the text afterwards "None".
        EXPECT_EQ(scene()->answerButton(4)->caption, allOrNone == 2 ? "None" : "All");
        scene()->AnswerClick(4);
        EXPECT_TRUE(runtime.findText(allOrNone == 1 ? "All" : "None"));
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
        resetRoundState();
    }
    // Without ":" the six orders come up.
    service.on(Second + "CreateUserGame",
               Reply::json({{"d", {{"IsSuccess", true}, {"Value", round()}}}}));
    std::set<std::array<int, 3>> seen;
    // The order is random, so rounds are repeated until all six orders have been seen. If they are
    // equally likely, 60 rounds miss one of them about once in 9400 runs of the test.
    for (int i = 0; i < 60 && seen.size() < 6; ++i) {
        ASSERT_TRUE(playing());
        seen.insert({ans1data.a, ans2data.a, ans3data.a});
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(50);
        resetRoundState();
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(RoundTest, TheCoverTipsAndCategoryNine) {
    // The tips that visits of the cover show.
    auto tipsShown = [this](int visits) {
        std::set<std::string> tips;
        for (int i = 0; i < visits; ++i) {
            gotoGame();
            settle(50);
            for (int t = 1; t <= 3; ++t)
                if (runtime.findByName("tip" + std::to_string(t)))
                    tips.insert("tip" + std::to_string(t));
            runtime.rt().scenes().gotoScene(scenes::PlayBoard);
            settle(50);
        }
        return tips;
    };
    EXPECT_EQ(tipsShown(40).size(), 3u);
    newGame();
    // Without `isNewGame` the third tip is no longer among the choices.
    G().CurGame.erase("isNewGame");
    EXPECT_EQ(tipsShown(30), (std::set<std::string>{"tip1", "tip2"}));

    // Category 9 has a cover of its own, with an extra bar, other texts and a different place and
    // colour for its picture.
    G().CurGame.sub("Cat").set("Id", rec::Json(9));
    gotoGame();
    settle(300);
    EXPECT_TRUE(runtime.findByName("cat9Bar"));
    EXPECT_TRUE(runtime.findText("All men are created equal."));
    EXPECT_TRUE(runtime.findText("Play to smash others' dark views!"));
    auto pic = runtime.findByName("coverCatPic");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->y, -80);
    EXPECT_EQ(pic->fill, platform::Color::rgba(29, 141, 205));
}

// A run allows one automatic retry. The first failure is followed by a second request, and a
// failure of that one brings up the alert; the retry stays used up for later visits.
TEST_F(RoundTest, LoadFailuresRetryOnceARunThenAlert) {
    service.on(Second + "CreateUserGame", Reply::text("down", 500));
    gotoGame();
    ASSERT_TRUE(waitFor([this] { return service.count(Second + "CreateUserGame") == 1; }));
    settle(100);
    EXPECT_FALSE(Loader::current());  // CreateUserGame's failure stops the loader
    // By 1400 ms after the failure nothing has been asked again, and the second request follows
    // after another 300, so the retry waits in between.
    settle(1300);
    EXPECT_EQ(service.count(Second + "CreateUserGame"), 1u);
    settle(300);
    ASSERT_TRUE(waitFor([this] { return service.count(Second + "CreateUserGame") == 2; }));
    ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlert() != nullptr; }));
    auto* alert = runtime.nativeUI().openAlert();
    EXPECT_EQ(alert->title, "Connection Problems");
    EXPECT_EQ(
        alert->message,
        "Err....Your internet connection is too slow at the moment. Try playing again shortly!");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
    runtime.nativeUI().pressAlertButton("OK");
    settle(500);
    EXPECT_EQ(sceneName(), scenes::PlayBoard);
    EXPECT_FALSE(state().isHandlingLoadError);

    // A later visit of the run alerts at once; a LoadGame failure leaves the loader up.
    service.on(First + "LoadGame", Reply::text("down", 500));
    // `State` 2 marks a match already running, so this visit loads its round instead of creating
    // one.
    G().CurGame.set("State", rec::Json(2));
    gotoGame();
    ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlertCount() == 1; }));
    // A single request shows that the retry used by the earlier visit is not granted again.
    EXPECT_EQ(service.count(First + "LoadGame"), 1u);
    EXPECT_EQ(service.requestsTo(First + "LoadGame")[0].json->at("activeGameId"), 777);
    // Unlike a failure of `CreateUserGame`, this one leaves the loader up until the player has
    // confirmed the alert.
    EXPECT_TRUE(Loader::current());
    runtime.nativeUI().pressAlertButton("OK");
    settle(500);
    EXPECT_FALSE(Loader::current());
    EXPECT_EQ(state().loadRetries, 1);
}

// A reply that arrives without an error but holds no round counts as a failed load: one retry,
// then the alert.
TEST_F(RoundTest, ALoadGameWithoutARoundIsAFailure) {
    service.on(First + "LoadGame", Reply::json({{"d", nullptr}}));
    G().CurGame.set("State", rec::Json(2));
    gotoGame();
    ASSERT_TRUE(waitFor([this] { return service.count(First + "LoadGame") == 2; }));
    ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlertCount() == 1; }));
}

// Each case damages a fresh record in one way and names what the log must call missing. Seven
// cases go through `CreateUserGame`, and the five whose record is still an object also go through
// `LoadGame`.
TEST_F(RoundTest, ARoundRecordThatCannotBePlayedAlertsAndGoesBackToTheBoard) {
    struct Case {
        const char* what;
        std::function<void(rec::Json&)> spoil;
        const char* missing;
    };
    const Case cases[] = {
        {"text", [](rec::Json& r) { r = "round"; }, "the record itself"},
        {"list", [](rec::Json& r) { r = rec::Json::array({r["Q1"]}); }, "the record itself"},
        {"no challenges",
         [](rec::Json& r) {
             for (const char* q : {"Q1", "Q2", "Q3"}) r.erase(q);
         },
         "Q1, Q2, Q3"},
        {"no third picture", [](rec::Json& r) { r["Q3"].erase("Img"); }, "Q3.Img"},
        {"an empty picture", [](rec::Json& r) { r["Q1"]["Img"] = ""; }, "Q1.Img"},
        {"no captions", [](rec::Json& r) { r["Q2"].erase("Q"); }, "Q2.Q"},
        {"a caption short", [](rec::Json& r) { r["Q1"]["Q"].erase("Answer2"); }, "Q1.Q.Answer2"},
    };
    for (bool running : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (running ? ", loaded" : ", created"));
            rec::Json r = round();
            c.spoil(r);
            if (running) {
                // A running round's record that is no object at all is a failed load, retried.
                if (!r.is_object()) continue;
                G().CurGame.set("State", rec::Json(2));
                service.on(First + "LoadGame", Reply::json({{"d", r}}));
            } else {
                service.on(Second + "CreateUserGame",
                           Reply::json({{"d", {{"IsSuccess", true}, {"Value", r}}}}));
            }
            // Requests and log lines of the case before are dropped, so the checks below see this
            // visit alone.
            service.clearRecords();
            console.clear();
            int visits = boardVisits;
            gotoGame();
            ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlert() != nullptr; }));
            EXPECT_EQ(runtime.nativeUI().openAlert()->title, "Connection Problems");
            EXPECT_FALSE(Loader::current());
            EXPECT_TRUE(logged(std::string("round: the round record lacks ") + c.missing));
            // An unplayable record must not be kept as the round's data, or later code would read
            // fields that are not there.
            EXPECT_FALSE(state().roundData.present());
            EXPECT_FALSE(runtime.findByName("A1")) << "no challenge laid out";
            runtime.nativeUI().pressAlertButton("OK");
            ASSERT_TRUE(waitFor([&] { return boardVisits > visits; }));
            settle(500);
            // No other call may go out, such as one that would report an answer for a round nobody
            // could play.
            for (const auto& req : service.requests())
                EXPECT_TRUE(req.path == First + "GetUserTools" ||
                            req.path == Second + "CreateUserGame" || req.path == First + "LoadGame")
                    << req.path;
            EXPECT_EQ(runtime.nativeUI().openAlertCount(), 0u);
            EXPECT_FALSE(state().isHandlingLoadError);
            resetRoundState();
            newGame();
        }
    }
}

TEST_F(RoundTest, AnOldOpponentAppSendsTheBoardToUrgeAnUpdate) {
    // Two replies mean the same thing: success without a round, and a refusal whose message is
    // JSON text inside a string, saying "Old Version".
    const Reply replies[] = {
        Reply::json({{"d", {{"IsSuccess", true}}}}),
        Reply::json(
            {{"d", {{"IsSuccess", false}, {"Message", R"([{"Text":"Old Version","Type":1}])"}}}})};
    size_t asked = 0;
    for (const Reply& reply : replies) {
        service.on(Second + "CreateUserGame", reply);
        // Emptied before each reply, so a record left by the first cannot satisfy the second.
        G().UrgeUpdateGame = rec::Record();
        int visits = boardVisits;
        gotoGame();
        ASSERT_TRUE(waitFor([&] { return boardVisits > visits; }));
        // The counter runs across both replies, and each may add exactly one request: this outcome
        // is not retried.
        EXPECT_EQ(service.count(Second + "CreateUserGame"), ++asked);
        ASSERT_TRUE(G().UrgeUpdateGame.present());
        EXPECT_EQ((*G().UrgeUpdateGame.node())["userId"], "2002");
        EXPECT_EQ((*G().UrgeUpdateGame.node())["Name"]["FName"], "Dana");
        EXPECT_FALSE(Loader::current());
        EXPECT_EQ(runtime.nativeUI().openAlertCount(), 0u);
    }
}

// The loaded round carries the previous one inside it as `LastGame`. The first visit shows that
// older round's results, and once it is marked as seen, the next visit goes on to the new round.
TEST_F(RoundTest, TheDetourShowsTheLastRoundFirst) {
    rec::Json r = round("2002", 2, 888);
    r["LastGame"] = round("1001", 1);
    // Its own id tells the older round from the outer one, which has 4242.
    r["LastGame"]["Game"]["Id"] = 4141;
    service.on(First + "LoadGame", Reply::json({{"d", r}}));
    G().CurGame = rec::Record(rec::Json::parse(
        R"({"Cat":{"Id":5,"Name":"Food"},"LastCat":{"Id":9,"Name":"Views"},"State":2,
            "With":{"uid":"2002","Name":{"FName":"Dana"}}})"));
    logIn(
        R"({"User":{"Ids":"1001","Coins":10},"Games":[{"UserIds":"2002","UserId2s":"1001","CurrentGameId":888}]})");
    int stats2 = 0;
    runtime.rt().scenes().registerScene(scenes::Stats2, [&] {
        return std::make_shared<roundtest::StandIn>([&] {
            ++stats2;
            G().LastGame.set("isSee", rec::Json(true));
            runtime.rt().scenes().gotoScene(scenes::Game);
        });
    });
    gotoGame();
    settle(50);
    // During the detour the cover shows the name from `LastCat`, not that of the category about to
    // be played.
    EXPECT_TRUE(runtime.findText("Views"));
    ASSERT_TRUE(waitFor([&] { return stats2 == 1; }));
    EXPECT_EQ((*G().LastGame.node())["Game"]["Id"], 4141);
    // The nested round was built with a running id of 0, so 888 shows that the match's id was
    // taken over from the outer record.
    EXPECT_EQ((*G().LastGame.node())["UserGame"]["CurrentGameId"], 888);
    EXPECT_EQ((*G().LastGame.node())["FriendTotalCoins"], 300);
    ASSERT_TRUE(waitFor([this] {
        auto s = scene();
        return s && s->AfterLoadG && s->AfterLoadG->isVisible;
    }));
    EXPECT_EQ(stats2, 1);
    EXPECT_TRUE(runtime.findText("Food"));
    // The record is loaded anew on each of the two visits.
    EXPECT_EQ(service.count(First + "LoadGame"), 2u);
}

TEST_F(RoundTest, TheBackArrowAndRepliesAfterIt) {
    ASSERT_TRUE(ready());
    EXPECT_TRUE(G().closeCB);
    // The scene does not take the device's back key; the way out is the arrow on the screen.
    EXPECT_FALSE(runtime.pressKey("back"));
    EXPECT_EQ(sceneName(), scenes::Game);
    ASSERT_TRUE(runtime.tapName("backBRect"));
    settle(600);
    EXPECT_EQ(sceneName(), scenes::PlayBoard);
    EXPECT_FALSE(G().closeCB);
    EXPECT_TRUE(platform::native().idleTimer());

    // Replies that come in after the visit touch nothing and go nowhere.
    Reply slow = Reply::json({{"d", {{"IsSuccess", true}, {"Value", round()}}}});
    // A held reply stays open until `releaseAll`, which lets the test leave the scene while the
    // request is still under way.
    slow.hold = true;
    service.on(Second + "CreateUserGame", slow);
    gotoGame();
    ASSERT_TRUE(waitFor([this] { return service.count(Second + "CreateUserGame") == 2; }));
    runtime.advance(50);
    G().closeCB();  // the board's sweep runs the close action
    runtime.advance(600);
    EXPECT_EQ(sceneName(), scenes::PlayBoard);
    // Counted after the player has left, so a late reply that sent the game to the board once more
    // would be noticed.
    int visits = boardVisits;
    service.releaseAll();
    settle(500);
    EXPECT_EQ(sceneName(), scenes::PlayBoard);
    EXPECT_EQ(boardVisits, visits);
    EXPECT_FALSE(state().roundData.present());
}

TEST_F(RoundTest, TheCoverSwallowsTouchesUntilPlay) {
    G().settings->set(SettingKeys::Volume, platform::BoxValue(true));
    ASSERT_TRUE(ready());
    auto a1 = runtime.findByName("A1");
    ASSERT_TRUE(a1);
    // The answer lies beneath the cover, and a tap at its place must not reach it.
    runtime.tap(a1);
    EXPECT_FALSE(state().isAnswered);
    EXPECT_TRUE(testing_support::testServices().mat->calls.empty());
    ASSERT_TRUE(runtime.tapName("playButton"));
    EXPECT_FALSE(scene()->TapToPlayG);
    EXPECT_FALSE(runtime.findByName("topHeaderG"));
    // The start is reported by the tap on play, once, and not when the scene is entered.
    ASSERT_EQ(testing_support::testServices().mat->calls.size(), 1u);
    EXPECT_EQ(testing_support::testServices().mat->calls[0].function, "gameStarted");
    runtime.tap(runtime.findByName("A1"));
    EXPECT_TRUE(state().isAnswered);
}

TEST_F(RoundTest, ADoubleTapOnPlayStartsTheRoundAndAnswersNothing) {
    ASSERT_TRUE(ready());
    auto play = runtime.findByName("playButton");
    ASSERT_TRUE(play);
    // The middle of the button is worked out beforehand, because the button is gone after the
    // first tap.
    platform::Rect2 b = play->contentBounds();
    const double x = b.x + b.w / 2, y = b.y + b.h / 2;
    runtime.tapAt(x, y);
    ASSERT_FALSE(scene()->TapToPlayG);
    // A caption lies where the button was: the second tap would answer it blindly.
    auto under = platform::Input::hitStack(x, y);
    // Makes sure of the premise: an answer caption really lies under that point, otherwise the
    // check that follows would prove nothing.
    ASSERT_TRUE(std::any_of(under.begin(), under.end(),
                            [](const auto& o) { return o->name.starts_with("A"); }));
    runtime.advance(100);
    runtime.tapAt(x, y);
    EXPECT_FALSE(state().isAnswered);
    // Once `kAfterGoneMs` has passed, the same point takes taps again, so the block covers only
    // the moments after the button went.
    runtime.advance(platform::input::kAfterGoneMs);
    runtime.tapAt(x, y);  // a tap of its own afterwards answers
    EXPECT_TRUE(state().isAnswered);
}

// The reply arrives when the asking scene is already gone. It must still leave the record for the
// board, but it must not change scenes, as the player is on the board already.
TEST_F(RoundTest, AnUrgeUpdateAfterLeavingOnlySetsTheRecord) {
    const Reply replies[] = {
        Reply::json({{"d", {{"IsSuccess", true}}}}),
        Reply::json(
            {{"d", {{"IsSuccess", false}, {"Message", R"([{"Text":"Old Version","Type":1}])"}}}})};
    size_t asked = 0;
    // The loop takes a copy of each reply, since the originals are constant and `hold` has to be
    // set.
    for (Reply reply : replies) {
        reply.hold = true;
        service.on(Second + "CreateUserGame", reply);
        G().UrgeUpdateGame = rec::Record();
        gotoGame();
        ASSERT_TRUE(waitFor([&] { return service.count(Second + "CreateUserGame") == asked + 1; }));
        ++asked;
        // A weak pointer, so that the test does not keep the scene alive and can see it disappear.
        std::weak_ptr<GameScene> left = scene();
        runtime.advance(50);
        G().closeCB();
        runtime.advance(600);
        EXPECT_EQ(sceneName(), scenes::PlayBoard);
        EXPECT_TRUE(left.expired());  // the scene that asked is gone
        int visits = boardVisits;
        service.releaseAll();
        settle(500);
        EXPECT_EQ(boardVisits, visits);
        ASSERT_TRUE(G().UrgeUpdateGame.present());
        EXPECT_EQ((*G().UrgeUpdateGame.node())["userId"], "2002");
    }
}

TEST_F(RoundTest, AChallengeWhosePictureNeverComesGoesOnOverThePlaceholder) {
    // Offline in effect: the second picture fails and so does every default picture.
    statics.on("/q/2.jpg", Reply::text("gone", 404));
    // Points the default pictures at the local host as well, so these requests stay inside the
    // test.
    G().defaultStatic = statics.hostPort();
    ASSERT_TRUE(playing());
    at(1900);
    scene()->AnswerClick(1);
    settle(4700);
    clockStart = runtime.rt().now();
    // On time, the fourth drop would have come at about 5300 ms, so at 6000 a clock that started
    // somewhat late has still moved below 16.
    at(6000);
    EXPECT_LT(counter(), 16) << "the second challenge's clock runs";
    scene()->AnswerClick(2);
    settle(4700);
    clockStart = runtime.rt().now();
    at(1900);
    scene()->AnswerClick(4);
    EXPECT_TRUE(waitFor([this] { return sceneName() == scenes::Stats1; }))
        << "the round is handed on";
}

// The board's exit sweeps what stands over it and runs the close action it finds; leaving the
// board for a round must not run the round's own back action.
class LeavingTheBoard : public platform::Scene {
  public:
    void exit() override {
        // The action is copied before it runs, so it stays whole even if running it clears
        // `G().closeCB`.
        if (auto close = G().closeCB) close();
    }
};

TEST_F(RoundTest, TheBoardsExitSweepLeavesTheArrivingRoundAlone) {
    auto& scenes = runtime.rt().scenes();
    scenes.registerScene(scenes::PlayBoard, [] { return std::make_shared<LeavingTheBoard>(); });
    scenes.gotoScene(scenes::PlayBoard);
    runtime.advance(100);
    // Going to the game makes the board exit, and its sweep then runs whatever close action is
    // set. If the round had set its own by then, the player would be sent straight back.
    ASSERT_TRUE(ready()) << "the round loads and shows its play button";
    // Another second gives a delayed return to the board time to show itself.
    runtime.advance(1000);
    EXPECT_EQ(sceneName(), scenes::Game);
    ASSERT_TRUE(G().closeCB) << "the back action is the close action while the round shows";
    G().closeCB();
    EXPECT_TRUE(waitFor([this] { return sceneName() == scenes::PlayBoard; }));
}
