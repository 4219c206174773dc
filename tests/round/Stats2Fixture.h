// The results of a completed round: a round both players have played, the ways in (fresh,
// replay handed over, replay loaded), stand-ins for the round scene, and the scene's parts.
#pragma once

#include <cstdio>
#include <string>

#include "playboard/EventHandler.h"
#include "round/ScoreCard.h"
#include "round/Stats2.h"
#include "shell/base/SceneNames.h"
#include "tests/round/RoundFixture.h"

// Common ground for tests of the completed round. SetUp() gives the service default replies that a
// test may replace through winner(), events() or service.on() before it enters. completed() builds
// the record, enterFresh() or enterReplay() goes in, and laidOut() or buttonShown() waits for the
// stage a test needs.
class Stats2Test : public RoundTest {
  protected:
    void SetUp() override {
        RoundTest::SetUp();
        playboard::installEvents();
        // This state is global and outlives a scene, so it is reset on both sides of a test.
        gameround::stats2State() = {};
        // The round scene is the next stop, not under test here.
        runtime.rt().scenes().registerScene(scenes::Game, [this] {
            return std::make_shared<roundtest::StandIn>([this] { ++gameVisits; });
        });
        // The same names that completed() puts into the questions' Image1.
        for (int n = 1; n <= 3; ++n) cache("pic" + std::to_string(n) + ".png", pngBytes(104, 94));
        winner("1001");
        service.on(roundtest::Second + "GetUser",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", {{"TotalLevel", 7}}}}}}));
        events(rec::Json::array());
        service.on(roundtest::First + "MarkUserEventAsShown", Reply::json({{"d", nullptr}}));
        service.on(roundtest::First + "GetFBUserQuestionLike", Reply::json({{"d", 0}}));
    }
    // The client's console is printed only when the test failed. The base class is torn down last
    // because the steps before it still use what it owns.
    void TearDown() override {
        if (HasFailure())
            for (const auto& l : console) std::fprintf(stderr, "client: %s\n", l.c_str());
        settle(0);
        gameround::stats2State() = {};
        RoundTest::TearDown();
    }

    // Sets the answer to the save, with the winner's id in Ids. A later call replaces the earlier
    // answer, so the 1001 from SetUp() is only a default.
    void winner(const std::string& id, bool locked = false) {
        service.on(roundtest::Second + "UpdateActiveGame",
                   Reply::json({{"d",
                                 {{"IsSuccess", true},
                                  {"Value", {{"Ids", id}, {"isJustLocked", locked}}}}}}));
    }
    void events(const rec::Json& list) {
        service.on(roundtest::Second + "GetUserEvents",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", list}}}}));
    }

    // A round the opponent started and the player answered: the player's cells 12, 0, 7 (19 in
    // all), the opponent's 0, 9, 5 (14); the pot 33. The match: the player second, 2 to 4.
    rec::Json completed(const std::string& first = "2002") {
        rec::Json r = round(first, 2, 777);
        const bool meFirst = first == "1001";
        // The player is 1001 on either side; only the prefix of the keys changes with who started
        // the round.
        const std::string me = meFirst ? "User" : "User2", other = meFirst ? "User2" : "User";
        auto& g = r["Game"];
        g["CategoryId"] = 5;
        g[me + "Answer1"] = 1, g[me + "Answer1Coins"] = 12;
        g[me + "Answer2"] = 5, g[me + "Answer2Coins"] = 0;
        g[me + "Answer3"] = 4, g[me + "Answer3Coins"] = 7;
        g[me + "TotalCoins"] = 19;
        g[other + "Answer1"] = 3, g[other + "Answer1Coins"] = 0;
        g[other + "Answer2"] = 2, g[other + "Answer2Coins"] = 9;
        g[other + "Answer3"] = 4, g[other + "Answer3Coins"] = 5;
        g[other + "TotalCoins"] = 14;
        // The match keeps its own order, with the player second, whichever side `first` gives the
        // player in the round.
        r["UserGame"] = {{"UserIds", "2002"}, {"UserId2s", "1001"}, {"Score", 4},
                         {"Score2", 2},       {"State", 2},         {"CurrentGameId", 777}};
        for (int n = 1; n <= 3; ++n)
            r["Q" + std::to_string(n)]["Q"]["Image"]["Image1"] = "pic" + std::to_string(n) + ".png";
        return r;
    }
    // Both totals set, for a pot of my + other.
    static void totals(rec::Json& r, int my, int other) {
        // Reads the side from the record itself, so it fits both forms of completed(). The cells
        // of the single challenges stay as they are, which lets a pot differ from their sum.
        const bool meFirst = r["Game"]["UserIds"] == "1001";
        r["Game"][meFirst ? "UserTotalCoins" : "User2TotalCoins"] = my;
        r["Game"][meFirst ? "User2TotalCoins" : "UserTotalCoins"] = other;
    }

    // A switch still under way has to finish before the next is asked for. The ASSERTs here return
    // from go() only, and the calling test runs on.
    void go() {
        ASSERT_TRUE(waitFor([this] { return !runtime.rt().scenes().switching(); }));
        runtime.rt().scenes().gotoScene(scenes::Stats2);
        ASSERT_TRUE(waitFor([this] { return bool(s2()); }));
        // The zero point for at().
        entered = runtime.rt().now();
    }
    void enterFresh(const rec::Json& round) {
        G().CurGame.set("GameData", round);
        go();
    }
    // A replay handed over by the round scene.
    void enterReplay(const rec::Json& round) {
        // A replay is read from LastGame, a fresh result from CurGame.
        G().LastGame = rec::Record(round);
        go();
    }
    // Laid out: the result line stands.
    bool laidOut() {
        // The result line is made only after the service has answered the save, so a held answer
        // keeps this waiting.
        return waitFor([this] { return s2() && s2()->resultT; });
    }
    // Until the next-round button has faded in.
    bool buttonShown() {
        return waitFor([this] { return s2() && s2()->letsPlayB && s2()->letsPlayB->alpha == 1; });
    }
    void leave() {
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
    }
    // Moves to a point counted from entry, not by a step: at(450) with 100 already gone advances
    // 350. Call it with rising times, as a point already past gives a negative step.
    void at(double ms) { runtime.advance(entered + ms - runtime.rt().now()); }
    std::shared_ptr<gameround::Stats2Scene> s2() { return gameround::currentStats2(); }
    gameround::results::AnswersListPtr list() { return s2() ? s2()->answers : nullptr; }
    platform::ObjPtr rowPart(int n, const std::string& name) {
        // Needs a list that is already there; only a missing row or part comes back as null.
        auto row = list()->list->row(n);
        if (!row) return nullptr;
        for (const auto& c : row->children())
            if (c && c->name == name) return c;
        return nullptr;
    }
    std::shared_ptr<platform::TextObject> rowText(int n, const std::string& name) {
        return std::dynamic_pointer_cast<platform::TextObject>(rowPart(n, name));
    }
    // -1 stands for no coins on record, apart from a true 0.
    int64_t coins() { return G().CurUser.User().Coins().value_or(-1); }
    int64_t ratedUsWins() {
        // A missing setting and one that isn't a number both count as 0.
        auto v = G().settings->get(SettingKeys::RatedUsWins);
        return v && v->is_number() ? v->get<int64_t>() : 0;
    }
    size_t alertsTitled(const std::string& title) {
        size_t n = 0;
        for (const auto& a : runtime.nativeUI().alerts()) n += a.title == title;
        return n;
    }

    int gameVisits = 0;
    double entered = 0;
};
