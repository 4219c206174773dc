// The log-in scene's tests: a fresh runtime and globals, a memory settings box and credential
// store, the service double for the routing host, the services and the social network's API
// host, a scripted social SDK, and a playboard scene that counts its arrivals.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "login/Login.h"
#include "login/LoginScene.h"
#include "login/Splash.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
#include "platform/testing/RecordingSocialSdk.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

namespace logintest {

using rec::Json;
using testing_support::Reply;

// The two service prefixes end with a slash and are joined with a method name: kFirst +
// "GetCountries" gives "/AppService.svc/GetCountries". The other two are full paths.
inline const std::string kFirst = "/AppService.svc/";
inline const std::string kSecond = "/AppPictowService.svc/";
inline const std::string kRouting = "/AppPictowService.svc/GetRouting";
inline const std::string kLogin = "/Handlers/login.ashx";

// Replies under the first prefix put the bare value under "d"; there is no success flag.
inline Json firstEnvelope(const Json& d) {
    return Json{{"d", d}};
}
// Replies under the second prefix also sit under "d", but wrap the value with a success flag and a
// message. A refusal is made with ok set to false and the words in message.
inline Json secondEnvelope(const Json& value, bool ok = true, const std::string& message = "") {
    return Json{{"d", {{"IsSuccess", ok}, {"Message", message}, {"Value", value}}}};
}
// The log-in handler's reply has the same three fields as the second envelope but no "d" around
// them, so the two can't be exchanged.
inline Json handlerReply(const Json& value, bool ok = true) {
    return Json{{"IsSuccess", ok}, {"Message", ""}, {"Value", value}};
}

// The player the log-in reply brings.
inline Json playerValue(bool newUser = false, int status = 1) {
    // The tests vary two fields: IsNewUser brings the friends and feed-post steps for a social
    // player, and Status 2 makes the locked player, where 1 is an open one. "Categories" sits
    // beside "User" here; after the log-in the tests look for it within the user.
    return Json{{"User",
                 {{"Ids", "1001"},
                  {"FirstName", "Dana"},
                  {"LastName", "Levi"},
                  {"IsNewUser", newUser},
                  {"Status", status}}},
                {"Categories", Json::array({{{"Id", 3}, {"Name", "Animals"}}})},
                {"Games", Json::array()}};
}

// The social profile as the SDK answers it. The last name has a non-ASCII letter on purpose, to
// take the profile through the text conversion on its way to the log-in request.
inline Json socialUserJson() {
    return Json{{"id", "5550001"},
                {"first_name", "Dana"},
                {"last_name", "Lévi"},
                {"gender", "female"},
                {"location", {{"name", "Haifa"}}},
                {"email", "dana@example.com"}};
}

// The playboard as these tests see it: it counts how often it was made, and when.
class CountingPlayBoard : public platform::Scene {
  public:
    // The count and the times are function statics, so they outlive a scene, a runtime and a test.
    // SetUp clears them, and a test that loops over several starts must clear them itself.
    static int& made() {
        static int n = 0;
        return n;
    }
    static std::vector<double>& times() {
        static std::vector<double> t;
        return t;
    }
    void create() override {
        ++made();
        times().push_back(platform::rt().now());
    }
};

// Base of the log-in scene tests. SetUp leaves a service where all goes well and no account is
// stored; a test then stores an account, replaces single answers, and calls startScene last.
class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The globals are cleared first because the lines below fill them again; a later reset
        // would throw away the settings box and the debug mode.
        resetGlobals();
        platform::http::settings() = {};
        G().settings = std::make_shared<MemoryBox>();
        G().DEBUG_MODE = DebugMode::Full;
        // The sink captures this fixture, so TearDown has to take it out before the fixture is
        // destroyed.
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
        platform::reachability::settings().canWatch = false;
        // The launch hosts are set before install, and TearDown keeps the same order when it puts
        // the defaults back.
        service::setLaunchHosts(launchWithRouting(service.hostPort()));
        service::install();
        service::setServiceHosts(service.hostPort(), service.hostPort(), service.hostPort());
        platform::socialSettings().apiHost = api.base();
        initLayoutGlobals();
        runtime.rt().scenes().setPurgeOnSceneChange(true);

        CountingPlayBoard::made() = 0;
        CountingPlayBoard::times().clear();
        // The flag is read here, so a fixture that wants another playboard has to clear it before
        // SetUp runs; in a test body it is too late.
        if (countPlayBoard)
            runtime.rt().scenes().registerScene(
                scenes::PlayBoard, [] { return std::make_shared<CountingPlayBoard>(); });
        login::install();
        // Scripted before the test body runs, so a test changes one answer by calling on() again
        // for that path before it starts the scene.
        scriptGoodService();
    }

    void TearDown() override {
        // The doubles stop first, then the frames run until no request is pending, and the shared
        // state is reset last. In another order a late reply could be handled against globals that
        // are already cleared.
        service.stop();
        api.stop();
        runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
        Utils::setConsoleSink(nullptr);
        platform::socialSettings() = {};
        platform::reachability::settings() = {};
        service::setLaunchHosts({});
        resetGlobals();
        service::install();
    }

    static service::LaunchHosts launchWithRouting(const std::string& host) {
        service::LaunchHosts h;
        h.routingHost = host;
        h.scheme = "http://";
        return h;
    }

    // Routing names the double; the tables, the log and the social calls answer well.
    void scriptGoodService() {
        service.on(kRouting, routingReply(secondEnvelope(routingValue())));
        service.on(kFirst + "GetCountries",
                   Reply::json(firstEnvelope(Json::array({{{"Id", 1}, {"Name", "Israel"}}}))));
        service.on(kFirst + "GetLevelTable",
                   Reply::json(firstEnvelope(Json::array({{{"Value", {{"Level", 1}}}}}))));
        service.on(kSecond + "GetCategoryRank",
                   Reply::json(secondEnvelope(Json::array({{{"RankOrder", 0}}}))));
        service.on(kFirst + "ClientLog", Reply::json(firstEnvelope(nullptr)));
        service.on(kLogin, Reply::json(handlerReply(playerValue())));
        service.on(kSecond + "FacebookConnect", Reply::json(secondEnvelope(nullptr)));
        service.on(kFirst + "ValidateUsers", Reply::json(firstEnvelope(Json::array({"5002"}))));
        service.on(kFirst + "UpdateUserFriends", Reply::json(firstEnvelope(Json::array())));
        // The friend "5002" named here is the same one ValidateUsers returns, so the friends chain
        // of a new social player has someone to work with.
        api.on("/fql", Reply::json(Json{{"data", Json::array({{{"uid", "5002"}}})}}));
        // The SDK's answers carry their body as text, hence the dump() of the profile. "me" is the
        // profile request and "me/feed" the post.
        sdk().requestAnswers["me"] = {"request", "", "", socialUserJson().dump(), false};
        sdk().requestAnswers["me/feed"] = {"request", "", "", R"({"id":"1_2"})", false};
    }

    // Late enough for the splash to stand first, as it does against a real host.
    static Reply routingReply(const Json& body, int status = 200) {
        Reply r = Reply::json(body, status);
        r.delayMs = 30;
        return r;
    }

    std::string routingValue() const {
        // All three names lead to the one double. The result is JSON text, not an object, so
        // routing's "Value" is a string with JSON inside it.
        return Json{{"Domain", service.hostPort()},
                    {"Domain1", service.hostPort()},
                    {"Static", service.hostPort()}}
            .dump();
    }

    // A stored account: kind, user name, and the password in the credential store.
    void storeAccount(std::optional<int> kind, const std::string& userName = "ann@example.com",
                      const std::optional<std::string>& password = "pw-1234") {
        auto& s = *G().settings;
        s.set(Utils::isLoginPref, platform::BoxValue(1));
        // A missing kind is written as nullopt and not skipped; skipping would leave the kind of
        // an earlier storeAccount call in place.
        s.set(Utils::LoginType, kind ? std::optional<platform::BoxValue>(*kind) : std::nullopt);
        s.set(Utils::UserName, platform::BoxValue(userName));
        auto& secrets = *testing_support::testServices().credentials;
        // A missing password is removed for the same reason: a test may ask for an account whose
        // password is not there.
        if (password)
            secrets.set(platform::kPasswordCredential, *password);
        else
            secrets.remove(platform::kPasswordCredential);
        runtime.frame();
    }

    void startScene() { runtime.rt().scenes().gotoScene(scenes::Login); }

    // Virtual frames until the predicate holds; the service's replies come in real time.
    bool until(const std::function<bool()>& pred, double limitMs = 10000) {
        // The limit counts virtual milliseconds. Callers assert the result, so a condition that
        // never comes true fails the test and doesn't hang it.
        return runtime.runUntil(pred, limitMs);
    }
    // True from the first arrival on. A loop that starts the scene again must zero the count
    // first, or its next wait ends at once.
    bool atPlayBoard() const { return CountingPlayBoard::made() > 0; }
    // Every request to the double is answered and every answer handled.
    void settle() {
        // The result is dropped on purpose: this is a pause, not a check. The two frames after it
        // let work started by the last answers run.
        until([] { return platform::http::pending() == 0; }, 2000);
        runtime.frame();
        runtime.frame();
    }

    std::optional<Json> setting(const std::string& key) const {
        auto v = G().settings->get(key);
        // An absent setting comes back as nullopt, which tells it from a stored value, so a test
        // can check that a key was cleared.
        return v ? std::optional<Json>(*v) : std::nullopt;
    }
    std::vector<testing_support::RecordedRequest> clientLogs(const std::string& level) const {
        std::vector<testing_support::RecordedRequest> out;
        // The level is read from the request body; a request without a JSON body is passed over.
        for (auto& r : service.requestsTo(kFirst + "ClientLog"))
            if (r.json && r.json->value("level", "") == level) out.push_back(r);
        return out;
    }
    std::shared_ptr<login::SplashGroup> splash() const { return login::currentSplash(); }
    // The e-mail log-in form over the splash, or null.
    std::shared_ptr<login::Login> loginForm() const {
        auto s = splash();
        if (!s) return nullptr;
        // Looks at the splash's direct children and passes over a form that is removed but still
        // listed.
        for (const auto& c : s->children())
            if (auto f = std::dynamic_pointer_cast<login::Login>(c); f && !f->isRemoved()) return f;
        return nullptr;
    }
    double startButtonsAlpha() const {
        auto s = splash();
        // -1 stands for no splash or no buttons, a value no alpha has, so a comparison with 1
        // fails also when there is nothing to show.
        return s && s->startButtons ? s->startButtons->alpha : -1;
    }
    platform::RecordingSocialSdk& sdk() { return *testing_support::testServices().social; }
    platform::RecordingNativeUI& nativeUI() { return runtime.nativeUI(); }

    bool countPlayBoard = true;
    // Members are destroyed in reverse order: the console lines go first, then the doubles, then
    // the runtime they served.
    testing_support::TestRuntime runtime;
    testing_support::ServiceDouble service;
    testing_support::ServiceDouble api{
        testing_support::optionsFor(testing_support::Role::SocialApi, 16)};
    std::vector<std::string> console;
};

}  // namespace logintest
