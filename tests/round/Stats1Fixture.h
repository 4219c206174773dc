// The results scene after starting a round: a played round in CurGame, its pictures in the
// caches folder, and helpers to reach the scene's rows and panes.
#pragma once

#include <string>

#include "round/ChallengeDetails.h"
#include "round/Stats1.h"
#include "shell/base/SceneNames.h"
#include "tests/round/RoundFixture.h"

class Stats1Test : public RoundTest {
  protected:
    void SetUp() override {
        RoundTest::SetUp();
        for (int n = 1; n <= 3; ++n) cache("pic" + std::to_string(n) + ".png", pngBytes(104, 94));
        service.on(roundtest::Second + "UpdateActiveGame",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", {{"Ids", "1001"}}}}}}));
        service.on(roundtest::First + "GetFBUserQuestionLike", Reply::json({{"d", 0}}));
        service.on(roundtest::First + "SetQuestionLike", Reply::json({{"d", 1}}));
        statics.on("/cats/stat1/5.png", pictureReply(100, 100));
    }
    void TearDown() override {
        settle(0);
        gameround::stats1State() = {};
        RoundTest::TearDown();
    }

    // A played round: the player first or second, with its answers and cells.
    rec::Json played(const std::string& first = "1001") {
        rec::Json r = round(first);
        std::string me = first == "1001" ? "User" : "User2";
        auto& g = r["Game"];
        g["CategoryId"] = 5;
        g[me + "Answer1"] = 1, g[me + "Answer1Coins"] = 12;
        g[me + "Answer2"] = 5, g[me + "Answer2Coins"] = 0;
        g[me + "Answer3"] = 4, g[me + "Answer3Coins"] = 7;
        g[me + "TotalCoins"] = 19;
        r["UserGame"] = {{"UserIds", "1001"}, {"UserId2s", "2002"}, {"State", 1}};
        for (int n = 1; n <= 3; ++n)
            r["Q" + std::to_string(n)]["Q"]["Image"]["Image1"] = "pic" + std::to_string(n) + ".png";
        return r;
    }
    void enterWith(const rec::Json& round) {
        G().CurGame.set("GameData", round);
        // Waits out a fade still under way.
        ASSERT_TRUE(waitFor([this] { return !runtime.rt().scenes().switching(); }));
        runtime.rt().scenes().gotoScene(scenes::Stats1);
        ASSERT_TRUE(waitFor([this] { return bool(s1()); }));
        entered = runtime.rt().now();
    }
    void at(double ms) { runtime.advance(entered + ms - runtime.rt().now()); }
    std::shared_ptr<gameround::Stats1Scene> s1() { return gameround::currentStats1(); }
    // Presented: every row shows and panes open.
    void presented() {
        enterWith(played());
        at(2900);
        ASSERT_TRUE(gameround::stats1State().detailsEnabled);
    }
    gameround::ChallengeDetailsPtr pane(int n) { return s1()->panes[size_t(n - 1)]; }
    platform::ObjPtr rowPart(int n, const std::string& name) {
        for (const auto& c : s1()->list->row(n)->children())
            if (c && c->name == name) return c;
        return nullptr;
    }
    std::shared_ptr<platform::TextObject> rowText(int n, const std::string& name) {
        return std::dynamic_pointer_cast<platform::TextObject>(rowPart(n, name));
    }

    double entered = 0;
};
