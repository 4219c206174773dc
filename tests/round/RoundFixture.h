// The round scene's tests: the service and the static host on loopback, a signed-in player, a
// game about to start, stand-ins for the scenes the round goes to, and helpers to reach play.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/draw/Picture.h"
#include "platform/net/Http.h"
#include "platform/testing/RecordingAudio.h"
#include "round/GameScene.h"
#include "shell/base/SceneNames.h"
#include "shell/kit/Sounds.h"
#include "tests/shell/CacheFixture.h"
#include "tests/support/TestServices.h"

using testing_support::Reply;

namespace roundtest {

// A scene that only tells it was entered.
class StandIn : public platform::Scene {
  public:
    explicit StandIn(std::function<void()> onEnter = {}) : onEnter_(std::move(onEnter)) {}
    void enter() override {
        // The callback may be left out, and calling an empty `std::function` would throw.
        if (onEnter_) onEnter_();
    }

  private:
    std::function<void()> onEnter_;
};

inline const std::string First = "/AppService.svc/";
inline const std::string Second = "/AppPictowService.svc/";

// `correct` is 1 to 3 for a caption or 4 for the extra button. `allOrNone` chooses that button's
// wording: 1 reads "All" and 2 reads "None".
inline rec::Json question(int id, int correct, const std::string& img, int allOrNone = 1,
                          const std::string& answer1 = "Apple") {
    return {{"Q",
             {{"Id", id},
              {"Answer1", answer1},
              {"Answer2", "Pear"},
              {"Answer3", "Plum"},
              {"Correct", correct},
              {"AllORNone", allOrNone},
              {"Image", {{"IsShowContribute", false}}}}},
            {"Img", img}};
}

}  // namespace roundtest

class RoundTest : public CacheTest {
  protected:
    void SetUp() override {
        CacheTest::SetUp();
        G().DEBUG_MODE = DebugMode::Full;
        G().settings->set(SettingKeys::Volume, platform::BoxValue(true));
        Sounds::load();
        // The round's state outlives a scene, so it is cleared here and again in `TearDown` to
        // keep one test from starting with another's.
        gameround::resetRoundState();
        auto& scenes = runtime.rt().scenes();
        scenes.registerScene(scenes::PlayBoard, [this] {
            return std::make_shared<roundtest::StandIn>([this] { ++boardVisits; });
        });
        scenes.setPurgeOnSceneChange(true);
        gameround::install();
        // The open match with 2002 carries the running id 777, which is what a `LoadGame` request
        // is expected to send.
        logIn(R"({"User":{"Ids":"1001","FirstName":"Me","LastName":"Too","Coins":100,
                  "TotalLevel":3},
                  "Games":[{"UserIds":"1001","UserId2s":"2002","State":2,"CurrentGameId":777}]})");
        newGame();
        statics.on("/cats/game/5.png", pictureReply(168, 127));
        statics.on("/cats/game/9.png", pictureReply(168, 127));
        statics.on("/cats/sound/5.mp3", bytesReply(400));
        for (int i = 1; i <= 3; ++i)
            statics.on("/q/" + std::to_string(i) + ".jpg", pictureReply(576, 484));
        service.on(
            roundtest::First + "GetUserTools",
            Reply::json({{"d", rec::Json::array({{{"name", "Cannon Booster"}, {"Qty", 0}}})}}));
        // The default reply creates a round started by the player. Tests that need another round
        // register the same path again, and the later reply takes over.
        service.on(roundtest::Second + "CreateUserGame",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", round()}}}}));
        service.on(roundtest::First + "UseTool", Reply::json({{"d", 1}}));
        // The balance of 77 differs from the 100 at login, so a test can tell whether it was
        // fetched after the round.
        service.on(roundtest::Second + "GetUser",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", {{"Coins", 77}}}}}}));
    }
    void TearDown() override {
        gameround::resetRoundState();
        CacheTest::TearDown();
        Sounds::load();
    }

    // A new game in category 5 against player 2002.
    void newGame(const std::string& extra = "") {
        // `extra` is pasted in as raw JSON behind the opponent, so it must begin with a comma. The
        // game has no `State`, which leads to `CreateUserGame`; tests set `State` to 2 to go
        // through `LoadGame` instead.
        std::string cg =
            R"({"Cat":{"Id":5,"Name":"Food","Level":3},"isNewGame":true,)"
            R"("With":{"uid":"2002","scoreMe":0,"score":0,"Name":{"FName":"Dana","LName":"Lee"}})" +
            extra + "}";
        G().CurGame = rec::Record(rec::Json::parse(cg));
    }
    // A round record started by `first`, with the match's state and its running id.
    rec::Json round(const std::string& first = "1001", int state = 1, rec::Json currentId = 0) {
        std::string base = statics.base();
        // The right answers are 1, 2 and 4, so answering 3 is wrong in every challenge. The totals
        // 5 and 9 differ so that a sum added to the wrong side is noticed.
        return {{"Q1", roundtest::question(11, 1, base + "/q/1.jpg")},
                {"Q2", roundtest::question(12, 2, base + "/q/2.jpg")},
                {"Q3", roundtest::question(13, 4, base + "/q/3.jpg", 2)},
                {"Game",
                 {{"Id", 4242},
                  {"UserIds", first},
                  {"UserId2s", first == "1001" ? "2002" : "1001"},
                  {"UserTotalCoins", 5},
                  {"User2TotalCoins", 9}}},
                {"UserGame", {{"State", state}, {"CurrentGameId", currentId}, {"UserIds", first}}},
                {"FriendTotalCoins", 300}};
    }

    std::shared_ptr<gameround::GameScene> scene() { return gameround::currentGameScene(); }
    const std::string& sceneName() { return runtime.rt().scenes().currentName(); }

    void gotoGame() { runtime.rt().scenes().gotoScene(scenes::Game); }
    // Into the scene until the play button shows.
    bool ready() {
        gotoGame();
        // The scene may not exist yet or may still be loading, so both pointers are tested before
        // the group's visibility.
        bool ok = waitFor([this] {
            auto s = scene();
            return s && s->AfterLoadG && s->AfterLoadG->isVisible;
        });
        settle(50);
        return ok;
    }
    // Playing challenge 1, its clock started at clockStart.
    bool playing() {
        // The recording audio's sounds never end by themselves: free its channels.
        for (int ch = 1; ch <= platform::Audio::kChannels; ++ch)
            if (testing_support::testServices().audio->isPlaying(ch))
                testing_support::testServices().audio->finish(ch);
        if (!ready()) return false;
        settle(0);
        scene()->onTapToPlay();
        // Taken right after the tap with no time moved in between, so `at` counts from the same
        // moment as the round's clock. Later challenges need `clockStart` set anew.
        clockStart = runtime.rt().now();
        return true;
    }
    // Virtual time from the clock's start.
    void at(double ms) { runtime.advance(clockStart + ms - runtime.rt().now()); }
    // Reads the number off the screen, so it checks what the player sees; text that is not a
    // number would throw.
    int counter() { return std::stoi(scene()->CoinsCounter->text()); }
    int clearTiles() {
        int n = 0;
        // A tile counts only once it is fully transparent, so one that is still fading is left
        // out.
        for (auto& [k, t] : scene()->gridData) n += t->alpha == 0;
        return n;
    }
    // Not present until the round has been handed on, which makes it a test for that moment too.
    rec::Record handed() { return gameround::curGame().GameData(); }
    std::vector<std::string>& plays() { return testing_support::testServices().audio->plays; }
    size_t playsOf(const std::string& s) {
        size_t n = 0;
        // Names are given without the "Sound/" folder, which is added here for the comparison.
        for (auto& p : plays()) n += p == "Sound/" + s;
        return n;
    }
    // Answers the present challenge with the button of caption a and lets the 3-2-1 run out.
    void answerAndWait(int a) {
        scene()->AnswerClick(a);
        // 4700 ms is enough for the countdown to finish, but `clockStart` still belongs to the
        // challenge before.
        settle(4700);
    }

    int boardVisits = 0;
    double clockStart = 0;
};
