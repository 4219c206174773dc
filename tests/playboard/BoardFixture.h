// The playboard on the headless runtime against the service double, with stand-ins for the
// screens later subsystems build.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "playboard/BoardState.h"
#include "playboard/PlayBoardScene.h"
#include "service/ServiceURL.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/kit/NavigationView.h"
#include "tests/shell/KitFixture.h"
#include "tests/support/ServiceDouble.h"

namespace boardtest {

using platform::GroupPtr;
using rec::Json;

inline const std::string kDashboardPath = "/AppPictowService.svc/GetUserDashboardData";

// The log-in and round scenes, as plain scenes.
class PlainScene : public platform::Scene {};

// A base screen standing in for a later subsystem's screen: it registers itself, as every base
// screen does, and counts the runs of the `Close` the board gives it.
class StandIn : public NavigationView {
  public:
    GroupPtr GetScreen() override {
        CreateBaseScreen();
        return mainGroupPtr();
    }
    static std::shared_ptr<StandIn> open(const std::string& name) {
        auto s = Screen::make<StandIn>(nullptr);
        s->name = name;
        s->GetScreen();
        return s;
    }
};

// Records the order in which the screens it is tied to are removed.
class RemovalLog : public platform::OwnedWork {
  public:
    RemovalLog(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void ownerGone() override { log_.push_back(name_); }

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

class BoardTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        playboard::resetModule();
        G().settings->set(service::SchemeSetting, platform::BoxValue("http://"));
        service::install();
        // The hosts the double does not play are refused at once, never looked up by name.
        ASSERT_TRUE(service::setServiceHosts(service.hostPort(), testing_support::refusedHost(),
                                             testing_support::refusedHost()));
        G().defaultStatic = G().Static;
        initLayoutGlobals();
        auto& scenes = runtime.rt().scenes();
        for (const char* name :
             {"StoryBoard.login", "StoryBoard.Game", "StoryBoard.Stats1", "StoryBoard.Stats2"})
            scenes.registerScene(name, [] { return std::make_shared<PlainScene>(); });
        scenes.setPurgeOnSceneChange(true);
        playboard::install();
        replyWith(record());
    }
    void TearDown() override {
        service.stop();
        runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
        playboard::resetModule();
        KitTest::TearDown();
        service::install();
    }

    // A player with one game, no notifications waiting, the lists every record carries.
    static Json record() {
        return Json::parse(R"({
            "User": {"Ids": "1001", "FirstName": "Dana", "LastName": "Levi", "TotalLevel": 7,
                     "Coins": 1250, "Status": 1},
            "Games": [{"UserIds": "1001", "UserId2s": "2002", "Turn": 1, "State": 1}],
            "Nots": [], "UserEvents": []})");
    }
    void replyWith(const Json& value) {
        service.on(kDashboardPath,
                   testing_support::Reply::json({{"d", {{"IsSuccess", true}, {"Value", value}}}}));
    }

    void show(const std::string& scene) {
        runtime.rt().scenes().gotoScene(scene);
        runtime.advance(100);
    }
    // As the log-in leaves it: the record marked doNotUpdateData, then the board.
    void arrive(Json value = record(), const std::string& from = "") {
        if (!from.empty()) show(from);
        value["doNotUpdateData"] = true;
        G().CurUser = UserDashboardData(std::move(value));
        show(scenes::PlayBoard);
    }
    // The board's refresh after a new record, as the dashboard refresh calls it.
    void refreshWith(Json value) {
        G().CurUser = UserDashboardData(std::move(value));
        G().NotificationCB();
    }

    size_t requests() const { return service.count(kDashboardPath); }
    // Frames until n requests came and their replies were taken in.
    bool requestsReach(size_t n) {
        bool came = runtime.runUntil([&] { return requests() >= n; }, 3000);
        runtime.runUntil([] { return platform::http::pending() == 0; }, 3000);
        runtime.advance(50);
        return came;
    }
    playboard::BoardGroupPtr board() const { return playboard::board(); }
    GroupPtr tabBarGroup() const { return playboard::state().tabBarGroup.lock(); }
    size_t logged(const std::string& start) const {
        size_t n = 0;
        for (auto& l : console) n += l.rfind(start, 0) == 0;
        return n;
    }
    // Stand-ins for the event chain and the bucket rebuild, counting their runs.
    void countEvents() {
        slots::board().handleEvents = [this] { ++chains; };
        slots::board().UpdateUserEventList = [this] { ++buckets; };
    }

    testing_support::ServiceDouble service;
    int chains = 0, buckets = 0;
};

}  // namespace boardtest
