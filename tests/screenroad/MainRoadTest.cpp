// The whole main road through the screens against the local stand-in: the start sequence, the
// e-mail log-in form, the board and its tutorial, a random bot from the new-game menu, the
// category choice, a round of three challenges, the results after starting it, the bot's turn,
// the replay of the first round, the bot's round, its result and the way to the next round.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "localservice/Service.h"
#include "login/Login.h"
#include "login/LoginScene.h"
#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "platform/widget/TabBar.h"
#include "playboard/BoardState.h"
#include "round/Categories.h"
#include "round/GameScene.h"
#include "round/ScoreCard.h"
#include "round/Stats1.h"
#include "round/Stats2.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Utils.h"
#include "shell/kit/Loader.h"
#include "shell/kit/TextBoxesComponent.h"
#include "shell/start/Main.h"
#include "tests/support/StandInFixture.h"

namespace {

using rec::Json;

constexpr int kBotDelayMs = 2000;
const std::string kEmail = "noa@example.com";
const std::string kPassword = "tiles-and-cells";

class ScreenRoad : public testing_support::StandInFixture {
  protected:
    void SetUp() override {
        resetGlobals();
        keepConsole();
        localservice::Config c = standInConfig();
        c.botDelayMs = kBotDelayMs;
        c.seed = 7;
        ASSERT_NO_FATAL_FAILURE(startStandIn(c));
        std::filesystem::create_directories(testing_support::TestRuntime::outputDir());
    }

    void reportFailure() override {
        StandInFixture::reportFailure();
        std::fprintf(stderr, "scene: %s\n", runtime.rt().scenes().currentName().c_str());
    }

    // The account the player made on another device: on the wire, before the game starts.
    void signUpElsewhere() {
        ASSERT_NO_FATAL_FAILURE(signUpOnTheWire(kEmail, kPassword));
        runtime.frame();
        resetGlobals();
    }

    bool until(const std::function<bool()>& pred, double ms = 30000) {
        return runtime.runUntil(pred, ms);
    }
    const std::string& scene() { return runtime.rt().scenes().currentName(); }
    bool reach(const std::string& name) {
        return until([&] { return scene() == name && !runtime.rt().scenes().switching(); });
    }
    // Each stop's picture goes to the test output for people to look at.
    void stop(const std::string& name) {
        ++stops;
        char file[128];
        std::snprintf(file, sizeof file, "/screenroad-%02d-%s.png", stops, name.c_str());
        EXPECT_TRUE(runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + file))
            << name;
    }
    // Shown, or a hidden tap area of a group that shows.
    bool shown(const platform::ObjPtr& o) {
        if (!o || o->isRemoved()) return false;
        if (!o->isVisible && !o->isHitTestable) return false;
        if (o->isVisible && o->alpha == 0) return false;
        for (const platform::DisplayObject* p = o->parent(); p; p = p->parent())
            if (!p->isVisible || p->alpha == 0) return false;
        return true;
    }
    bool tapWhenShown(const std::function<platform::ObjPtr()> find, double ms = 30000) {
        if (!until([&] { return shown(find()); }, ms)) return false;
        runtime.advance(100);
        return runtime.tap(find());
    }
    bool tapNameWhenShown(const std::string& name, double ms = 30000) {
        return tapWhenShown([&] { return runtime.findByName(name); }, ms);
    }

    // The board shows once its refresh has rebuilt it under no loader: a new board builds its tab
    // bar only when the dashboard it asked for on entering arrives, so until then the handle
    // holds nothing (the old bar went with the old scene).
    bool boardShows() {
        if (scene() != scenes::PlayBoard || runtime.rt().scenes().switching()) return false;
        if (Loader::current()) return false;
        auto b = playboard::board();
        auto bar = G().tabBar.lock();
        if (!b || !bar || !shown(bar)) return false;
        for (const platform::DisplayObject* p = bar->parent(); p; p = p->parent())
            if (p == b.get()) return true;
        return false;
    }
    bool untilBoardShows() {
        return until([&] { return boardShows(); });
    }

    // The log-in form in the splash, once it has slid up.
    std::shared_ptr<login::Login> loginForm() {
        auto splash = std::dynamic_pointer_cast<platform::Group>(G().splashScreen);
        if (!splash) return nullptr;
        for (const auto& c : splash->children())
            if (auto f = std::dynamic_pointer_cast<login::Login>(c)) return f;
        return nullptr;
    }
    void typeInto(TextBoxesComponent& boxes, int n, const std::string& text) {
        ASSERT_TRUE(runtime.tap(boxes.labelGroups.at(static_cast<size_t>(n - 1))->child(1)));
        ASSERT_TRUE(runtime.nativeUI().pasteText(text));
        runtime.advance(500);
    }

    // Plays the round the scene shows: the cover, then the right caption of each challenge.
    void playRound(const std::string& what) {
        ASSERT_TRUE(reach(scenes::Game)) << what;
        ASSERT_TRUE(until([] {
            auto s = gameround::currentGameScene();
            return s && s->AfterLoadG && s->AfterLoadG->isVisible && !gameround::state().isLoading;
        })) << what
            << ": the cover";
        runtime.advance(300);
        stop(what + "-cover");
        ASSERT_TRUE(tapNameWhenShown("playButton")) << what;
        for (int n = 1; n <= 3; ++n) {
            ASSERT_TRUE(until([n] {
                auto s = gameround::currentGameScene();
                return s && gameround::state().roundData.CurQ() == n && s->Answers &&
                       !gameround::state().isAnswered && s->answerButton(1);
            })) << what
                << ": challenge " << n;
            runtime.advance(1500);
            if (n == 2) stop(what + "-challenge");
            auto q = gameround::state().roundData.question(n).Q();
            int correct = static_cast<int>(q.Correct().value_or(1));
            auto button = gameround::currentGameScene()->answerButton(correct);
            ASSERT_TRUE(button) << what << ": challenge " << n;
            ASSERT_TRUE(runtime.tap(button)) << what << ": challenge " << n;
        }
    }

    // The bot's clock passes its delay; the Playboard tab is tapped until the row shows.
    void letTheBotMove() {
        standInClock += kBotDelayMs + 1;
        standIn->runDueBots();
    }

    std::optional<UserGame> matchWith(const std::string& id) {
        for (const UserGame& g : G().CurUser.Games())
            if (g.UserIds() == id || g.UserId2s() == id) return g;
        return std::nullopt;
    }

    // Asks the stand-in directly, as another device would.
    Json loadRound(const rec::WireId& id) {
        bool done = false;
        Json out;
        ServerCalls::LoadGame(
            id,
            [&](service::Value v) {
                done = true;
                if (v) out = *v;
            },
            [&](const service::ServiceError*) { done = true; });
        EXPECT_TRUE(until([&] { return done; }, 10000));
        return out;
    }

    int stops = 0;
    // From the start sequence to the category choice for a random bot; the screenshots of each
    // stop go to test-output.
    void toCategoryChoice() {
        signUpElsewhere();
        G().settings = platform::Box::open("settings");
        G().settings->set(SettingKeys::FirstTimeRun, platform::BoxValue(1));
        G().settings->set(SettingKeys::DebugMode, platform::BoxValue(4));

        // The start sequence with the launch's hosts; no stored log-in: the start buttons.
        shell::start(hosts);
        ASSERT_TRUE(reach(scenes::Login));
        ASSERT_TRUE(tapNameWhenShown("startLoginLink"));
        stop("start");
        ASSERT_TRUE(until([&] { return loginForm() && loginForm()->TextBoxesInst; }));
        // The form's loader blocks its boxes until the error texts have come.
        ASSERT_TRUE(until([] { return G().ProfileErrorMessages.present(); }));
        runtime.advance(600);
        auto form = loginForm();
        typeInto(*form->TextBoxesInst, 1, kEmail);
        typeInto(*form->TextBoxesInst, 2, kPassword);
        stop("login-form");
        ASSERT_TRUE(tapNameWhenShown("loginButton"));

        // The board, and the tutorial a new player gets first.
        ASSERT_TRUE(reach(scenes::PlayBoard)) << "at " << scene();
        const std::string myId = G().CurUser.User().Ids().value_or("");
        ASSERT_FALSE(myId.empty());
        if (until([&] { return shown(runtime.findByName("tutorialSkip")); }, 10000)) {
            stop("tutorial");
            ASSERT_TRUE(runtime.tapName("tutorialSkip"));
        }
        ASSERT_TRUE(until([&] { return !G().splashScreen; }));
        runtime.advance(1500);
        stop("board");

        // A random player: on a fresh stand-in, a bot.
        ASSERT_TRUE(tapNameWhenShown("newGameButton"));
        runtime.advance(600);
        stop("new-game-menu");
        ASSERT_TRUE(tapNameWhenShown("menuRandom"));
        ASSERT_TRUE(until([&] { return shown(runtime.findByName("catRow1")); }));
        runtime.advance(1500);
        stop("category-choice");
    }
};

TEST_F(ScreenRoad, FromLogInThroughARoundAgainstABotBackToTheBoard) {
    ASSERT_NO_FATAL_FAILURE(toCategoryChoice());
    EXPECT_TRUE(runtime.findText("Bit B.")) << "the bot faces the player on the score card";
    EXPECT_TRUE(G().doNotRefreshCatsPage);
    ASSERT_TRUE(tapNameWhenShown("catRow1"));
    ASSERT_TRUE(reach(scenes::Game));
    ASSERT_FALSE(gameround::curGame().With().uid().value_or("").empty());
    playRound("round1");
    ASSERT_TRUE(reach(scenes::Stats1));
    const Json round1 = gameround::curGame().GameData().value();
    ASSERT_TRUE(round1.contains("Game"));
    ASSERT_TRUE(tapNameWhenShown("goToPlayboard"));
    stop("stats1");
    ASSERT_TRUE(reach(scenes::PlayBoard));
    ASSERT_TRUE(untilBoardShows());
}

TEST_F(ScreenRoad, FromLogInThroughTwoRoundsAgainstABotToTheNextCategoryChoice) {
    ASSERT_NO_FATAL_FAILURE(toCategoryChoice());
    const std::string myId = G().CurUser.User().Ids().value_or("");
    ASSERT_TRUE(tapNameWhenShown("catRow1"));
    ASSERT_TRUE(reach(scenes::Game));
    const std::string botId = gameround::curGame().With().uid().value_or("");
    ASSERT_FALSE(botId.empty());

    // Round 1, started by the player.
    playRound("round1");
    ASSERT_TRUE(reach(scenes::Stats1));
    const Json round1 = gameround::curGame().GameData().value();
    ASSERT_TRUE(round1.contains("Game"));
    ASSERT_TRUE(tapNameWhenShown("goToPlayboard"));
    stop("stats1");
    ASSERT_TRUE(reach(scenes::PlayBoard));

    // The bot answers and starts its round; the Playboard tab shows the player's move.
    letTheBotMove();
    bool myMove = false;
    for (int i = 0; i < 5 && !myMove; ++i) {
        ASSERT_TRUE(untilBoardShows()) << "press " << i;
        auto tabs = G().tabBar.lock();
        ASSERT_TRUE(tabs);
        ASSERT_TRUE(
            runtime.tap(tabs->tab(static_cast<int>(TabBarButtonIds::TabBarButtonPlayBoard))));
        myMove = until(
            [&] {
                auto m = matchWith(botId);
                return m && m->State() == 2 && m->seenByPlayer().isMyMove() &&
                       shown(runtime.findByName("playButton"));
            },
            5000);
    }
    ASSERT_TRUE(myMove) << G().CurUser.value();
    runtime.advance(1000);
    stop("board-my-move");
    auto match = matchWith(botId);
    EXPECT_EQ(match->LastGameId(), rec::WireId::from(&round1["Game"]["Id"]));

    // Its Play: the replay of round 1 as the stand-in decided it.
    ASSERT_TRUE(tapNameWhenShown("playButton"));
    ASSERT_TRUE(reach(scenes::Stats2));
    ASSERT_TRUE(until([] {
        auto s = gameround::currentStats2();
        return s && s->answers && s->answers->list && s->letsPlayB && s->letsPlayB->alpha == 1;
    }));
    runtime.advance(2500);
    stop("stats2-replay");
    EXPECT_TRUE(gameround::stats2State().IsLastGame);
    {
        gameround::GameData shown = gameround::currentStats2()->shown;
        EXPECT_EQ(shown.Game().Id(), rec::WireId::from(&round1["Game"]["Id"]));
        EXPECT_EQ(shown.isSee(), true);
        // The player's side as the player played it.
        const std::string own = round1["Game"]["UserIds"] == myId ? "User" : "User2";
        for (int n = 1; n <= 3; ++n) {
            const std::string k = own + "Answer" + std::to_string(n);
            EXPECT_EQ(*shown.Game().field(k), round1["Game"][k]) << k;
        }
        const auto winner = shown.Game().WinnerIds().value_or("");
        const GameResult expected = winner == myId    ? GameResult::Win
                                    : winner == botId ? GameResult::Lose
                                                      : GameResult::Tie;
        EXPECT_EQ(gameround::currentStats2()->result, expected);
    }

    // letsPlayB: the bot's round, without a second detour.
    ASSERT_TRUE(runtime.tap(gameround::currentStats2()->letsPlayB));
    playRound("round2");
    ASSERT_TRUE(reach(scenes::Stats2));
    // The balance the round scene fetched after the third answer, before the pot.
    const int64_t coinsAfterRound = G().CurUser.User().Coins().value_or(0);
    ASSERT_TRUE(until([] {
        auto s = gameround::currentStats2();
        return s && s->resultT && s->letsPlayB && s->letsPlayB->alpha == 1;
    }));
    runtime.advance(2500);
    stop("stats2-fresh");
    auto s2 = gameround::currentStats2();
    EXPECT_FALSE(gameround::stats2State().IsLastGame);
    const Json round2 = s2->shown.value();
    const rec::WireId round2Id = *rec::WireId::from(&round2["Game"]["Id"]);
    EXPECT_EQ(round2Id, match->CurrentGameId()) << "the bot's round, not the replayed one";
    // The round's events were asked for once the result was laid out.
    {
        const std::string log = standInLogText();
        const auto sent = log.rfind("UpdateActiveGame");
        ASSERT_NE(sent, std::string::npos);
        EXPECT_NE(log.find("GetUserEvents", sent), std::string::npos) << log.substr(sent);
    }
    // The pot on a win: the coins after the round scene's balance, plus both totals.
    const int64_t pot = round2["Game"].value("UserTotalCoins", int64_t{0}) +
                        round2["Game"].value("User2TotalCoins", int64_t{0});
    if (s2->result == GameResult::Win) {
        EXPECT_EQ(G().CurUser.User().Coins().value_or(0), coinsAfterRound + pot);
    } else {
        EXPECT_EQ(G().CurUser.User().Coins().value_or(0), coinsAfterRound);
    }

    // Next round: the board opens the category choice for the same bot.
    ASSERT_TRUE(runtime.tap(s2->letsPlayB));
    ASSERT_TRUE(reach(scenes::PlayBoard));
    ASSERT_TRUE(until([&] { return shown(runtime.findByName("catRow1")); }));
    runtime.advance(1500);
    stop("next-category-choice");
    EXPECT_EQ(gameround::curGame().With().uid(), botId);
    // Each row counts the player's victories as the stand-in holds them after both rounds.
    {
        bool done = false;
        Json cats;
        ServerCalls_v2::GetUserCategories(
            myId,
            [&](service::Value v) {
                done = true;
                if (v) cats = (*v)["d"]["Value"];
            },
            [&](const service::ServiceError*) { done = true; });
        ASSERT_TRUE(until([&] { return done; }, 10000));
        ASSERT_TRUE(cats.is_array()) << cats;
        // Each row's category name and the player's line on it.
        std::map<std::string, std::string> lines;
        for (int place = 1; auto row = std::dynamic_pointer_cast<platform::Group>(
                                runtime.findByName("catRow" + std::to_string(place)));
             ++place) {
            std::string name, line;
            for (const auto& c : row->children())
                if (auto t = std::dynamic_pointer_cast<platform::TextObject>(c)) {
                    if (t->name == "catName") name = t->text();
                    if (t->name == "catLine") line = t->text();
                }
            lines[name] = line;
        }
        int won = 0;
        for (const Json& c : cats) {
            const int wins = c.value("Wins", 0);
            won += wins;
            const std::string name = c.value("Name", "");
            ASSERT_TRUE(lines.count(name)) << name;
            EXPECT_EQ(lines[name].rfind(gameround::Categories::myLine(wins), 0), 0u)
                << name << ": " << lines[name];
        }
        if (s2->result == GameResult::Win) {
            EXPECT_GE(won, 1);
        }
    }

    // The stand-in holds both rounds as played.
    Json decided = loadRound(round2Id);
    ASSERT_TRUE(decided.contains("Game")) << decided;
    EXPECT_TRUE(decided["Game"].contains("WinnerIds")) << decided["Game"];
    // The result shown is the one the stand-in decided.
    const std::string winner2 = decided["Game"].value("WinnerIds", "");
    EXPECT_EQ(s2->result, winner2 == myId    ? GameResult::Win
                          : winner2 == botId ? GameResult::Lose
                                             : GameResult::Tie);
    EXPECT_EQ(decided["LastGame"]["Game"]["Id"], round1["Game"]["Id"]);
    EXPECT_TRUE(decided["LastGame"]["Game"].contains("WinnerIds"));
    for (const char* side : {"UserAnswer1", "User2Answer1"}) {
        EXPECT_GE(decided["Game"].value(side, 0), 1) << side;
        EXPECT_GE(decided["LastGame"]["Game"].value(side, 0), 1) << side;
    }
    // The password went to the log of neither side.
    for (const auto& line : console) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

// Quits after a round and comes back on the same data root: with the password in a store that
// kept it, the start logs in by itself; with a store that forgot it, the start opens the e-mail
// form with the address filled in. Either way the board shows the match, with the splash gone
// although the stand-in has no shares to show.
class ScreenRoadRestart : public ScreenRoad, public testing::WithParamInterface<bool> {};

TEST_P(ScreenRoadRestart, AfterARoundTheNextStartReachesTheBoardWithTheMatch) {
    const bool passwordKept = GetParam();
    ASSERT_NO_FATAL_FAILURE(toCategoryChoice());
    ASSERT_TRUE(tapNameWhenShown("catRow1"));
    ASSERT_TRUE(reach(scenes::Game));
    const std::string botId = gameround::curGame().With().uid().value_or("");
    playRound("round1");
    ASSERT_TRUE(reach(scenes::Stats1));
    ASSERT_TRUE(tapNameWhenShown("goToPlayboard"));
    ASSERT_TRUE(reach(scenes::PlayBoard));
    ASSERT_TRUE(untilBoardShows());
    ASSERT_TRUE(until([] { return platform::http::pending() == 0; }));

    runtime.restart(passwordKept);
    resetGlobals();
    shell::start(hosts);
    ASSERT_TRUE(reach(scenes::Login));
    if (!passwordKept) {
        ASSERT_TRUE(until([&] { return loginForm() && loginForm()->TextBoxesInst; }));
        runtime.advance(600);
        auto form = loginForm();
        EXPECT_EQ(form->TextBoxesInst->getValues().at(0), kEmail);
        stop("restart-login-form");
        typeInto(*form->TextBoxesInst, 2, kPassword);
        ASSERT_TRUE(tapNameWhenShown("loginButton"));
    }
    ASSERT_TRUE(reach(scenes::PlayBoard)) << "at " << scene();
    ASSERT_TRUE(untilBoardShows());
    ASSERT_TRUE(until([&] { return !G().splashScreen; }, 10000)) << "the splash stays";
    EXPECT_TRUE(matchWith(botId));
    EXPECT_TRUE(runtime.findText("Bit B."));
    stop(passwordKept ? "restart-board" : "restart-board-typed");
    for (const auto& a : runtime.nativeUI().alerts())
        EXPECT_EQ(a.message.find("servers"), std::string::npos) << a.message;
}

INSTANTIATE_TEST_SUITE_P(Password, ScreenRoadRestart, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& p) {
                             return p.param ? "Stored" : "Forgotten";
                         });

}  // namespace
