// The server-event tests: the service and static hosts on loopback, a signed-in player, sound and
// logging on, stand-ins for the screens of progression and the board that record their calls
// and end on demand.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "playboard/EventHandler.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "tests/shell/KitFixture.h"
#include "tests/support/ServiceDouble.h"

inline const std::string kMarkPath = "/AppService.svc/MarkUserEventAsShown";
inline const std::string kCampaignPath = "/AppService.svc/UserReceiveCampaign";

// Ahead of the runtime, so the doubles stop after it has closed its connections to them.
struct EventHosts {
    testing_support::ServiceDouble service{
        testing_support::optionsFor(testing_support::Role::Service, 16)};
    testing_support::ServiceDouble statics{
        testing_support::optionsFor(testing_support::Role::Static, 16)};
};

// A stand-in screen of another subsystem: each call is recorded with its continuation, which the
// test runs when it likes.
struct StandIns {
    std::vector<std::string> calls;
    std::vector<std::function<void()>> pending;
    // Ends the newest call that is still open.
    bool finish() {
        if (pending.empty()) return false;
        auto next = pending.back();
        pending.pop_back();
        if (next) next();
        return true;
    }
    void record(const std::string& name, std::function<void()> next) {
        calls.push_back(name);
        pending.push_back(std::move(next));
    }
};

class EventsTest : protected EventHosts, public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        ASSERT_TRUE(service.running() && statics.running());
        G().settings->set(service::SchemeSetting, platform::BoxValue("http://"));
        service::install();
        ASSERT_TRUE(service::setServiceHosts(service.hostPort(), std::nullopt, statics.hostPort()));
        G().defaultStatic = testing_support::refusedHost();
        service.on(kMarkPath, testing_support::Reply::json({{"d", nullptr}}));
        service.on(kCampaignPath, testing_support::Reply::json({{"d", nullptr}}));
        playboard::installEvents();
        fillStandIns();
        logIn(R"({"User": {"Ids": "1001", "FirstName": "Dana", "TotalLevel": 7, "Status": 1},
                  "UserEvents": []})");
        for (const char* scene : {"StoryBoard.PlayBoard", "StoryBoard.Stats2", "StoryBoard.login"})
            runtime.rt().scenes().registerScene(scene,
                                                [] { return std::make_shared<platform::Scene>(); });
        board = platform::newGroup(nullptr);
        board->name = "board";
        G().PlayBoard = board;
    }
    void TearDown() override {
        settle(0);
        slots::reset();
        KitTest::TearDown();
        service::install();
    }

    void fillStandIns() {
        auto& s = slots::progression();
        auto& b = slots::board();
        auto anim = [this](const char* name) {
            return [this, name](const UserEvent&, bool, std::function<void()> next) {
                standIns.record(name, std::move(next));
            };
        };
        s.DefaultAnimPopUp = anim("DefaultAnimPopUp");
        s.DidYouKnowAnimPopUp = anim("DidYouKnowAnimPopUp");
        s.DoubleOrNothingAnimPopUp = anim("DoubleOrNothingAnimPopUp");
        auto pup = [this](const char* name) {
            return [this, name](const UserEvent&, std::function<void()> next) {
                standIns.record(name, std::move(next));
            };
        };
        s.MissionUnlockedPUP = pup("MissionUnlockedPUP");
        s.MissionLockPUP = pup("MissionLockPUP");
        s.MissionProgressLockPUP = pup("MissionProgressLockPUP");
        b.showLockAnimation = [this](const UserEvent&, const platform::GroupPtr&,
                                     std::function<void()> next) {
            standIns.record("showLockAnimation", std::move(next));
        };
        b.ShowSeeYourMissionAnim = [this](std::function<void()> next) {
            standIns.record("ShowSeeYourMissionAnim", std::move(next));
        };
        s.ShowChooseDoors = [this] { standIns.calls.push_back("ShowChooseDoors"); };
        s.AddAnimationToPool = [this](const UserEvent& e) {
            standIns.calls.push_back("AddAnimationToPool");
            pool.push_back(e);
        };
        s.FirePooledAnimations = [this](const platform::GroupPtr&, std::function<void()> done) {
            // The animation player acknowledges each pooled event once more.
            for (auto& e : pool) EventHandler::dismissEvent(e);
            pool.clear();
            done();
        };
        b.createLockStrip = [this] { standIns.calls.push_back("createLockStrip"); };
        b.removeLockStrip = [this] { standIns.calls.push_back("removeLockStrip"); };
        b.hideLock = [this] { standIns.calls.push_back("hideLock"); };
    }

    // An event record.
    static rec::Json event(int id, EventPlaceType place, std::optional<EventType> action,
                           const std::string& code = "", rec::Json message = rec::Json()) {
        rec::Json e = {{"Id", id}, {"EventType", wire(place)}, {"Code", code}};
        if (action) e["EventActionType"] = wire(*action);
        if (message.is_string())
            e["Message"] = message;
        else if (!message.is_null())
            e["Message"] = platform::toJsonText(message);
        return e;
    }
    // A pop-up list of a title and a button.
    static rec::Json popUpList(const std::string& title = "Well done") {
        return rec::Json::array(
            {{{"Type", 1}, {"Text", title}, {"FontType", "2"}, {"FontSize", 20}},
             {{"Type", 3}, {"Text", "Go on"}, {"FontType", "2"}, {"FontSize", 18}}});
    }
    // The events into `UserEvents`, and the buckets rebuilt from them.
    void setEvents(const std::vector<rec::Json>& events) {
        G().CurUser.set("UserEvents", rec::Json(events));
        EventHandler::UpdateUserEventList(G().CurUser.field("UserEvents"));
    }
    // Walks a place; done counts the walk's ends.
    void walk(EventPlaceType place) {
        EventHandler::handleEvents(place, 1, board, [this] { ++done; });
    }

    // Lets ms of clock time pass, then every transfer end.
    void settle(double ms = 100) {
        double until = runtime.rt().now() + ms;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (runtime.rt().now() < until ||
               (platform::http::pending() > 0 && std::chrono::steady_clock::now() < deadline)) {
            if (platform::http::pending() > 0)
                runtime.rt().frame();
            else
                runtime.frame();
        }
    }
    std::vector<rec::Json> acks() {
        std::vector<rec::Json> out;
        for (auto& r : service.requestsTo(kMarkPath)) out.push_back(r.json.value_or(rec::Json()));
        return out;
    }
    size_t bucketSize(EventPlaceType place) {
        return EventHandler::getEventsArrByType(place).size();
    }
    // Every screen on the top level but the board goes, and the close action with it.
    void clearScreens() {
        for (auto& c : std::vector<platform::ObjPtr>(runtime.rt().topLevel().children()))
            if (c && c != board) c->removeSelf();
        G().closeCB = nullptr;
        G().IsAlertShowing = false;
        G().doNotRefreshMission = false;
        runtime.frame();
    }

    platform::GroupPtr board;
    StandIns standIns;
    std::vector<UserEvent> pool;
    int done = 0;
};
