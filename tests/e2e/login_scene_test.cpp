// The game's start sequence against the local stand-in: a stored e-mail player is logged in by
// the log-in scene on its own and reaches the playboard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Options.h"
#include "localservice/Service.h"
#include "login/LoginScene.h"
#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "platform/store/Credentials.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/Globals.h"
#include "shell/Main.h"
#include "shell/Utils.h"
#include "tests/support/TestRuntime.h"

namespace {

// Holds the client runtime and the service in one process. The order of the fields matters:
// members are destroyed in reverse, so the service goes first, while the log and the mutex its
// sink writes through still exist.
class LoginScene : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGlobals();
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
        localservice::Config c;
        c.dataDir = runtime.dataRoot() + "/localservice";
        c.passwordIterations = 1000;
        // A constant time keeps whatever the service derives from its clock the same on every run.
        c.clockMs = [] { return int64_t{1700000000000}; };
        c.botThread = false;
        c.logSink = [this](const std::string& line) {
            // The service may log from threads other than the test's, so each access to standInLog
            // takes this mutex.
            std::lock_guard<std::mutex> lock(logMutex);
            standInLog.push_back(line);
        };
        standIn = std::make_unique<localservice::LocalService>(c);
        std::string error;
        // A failure here skips the test body, but TearDown still runs; it can call stop because
        // standIn was set before this line.
        ASSERT_TRUE(standIn->start(&error)) << error;
        const std::string at = standIn->address();
        // All four roles go to the one local address, so no request of the start sequence needs an
        // outside host.
        hosts.routingHost = hosts.serviceHost = hosts.uploadHost = hosts.staticHost = at;
        hosts.scheme = "http://";
    }

    void TearDown() override {
        if (HasFailure()) {
            for (const auto& l : console) std::fprintf(stderr, "client: %s\n", l.c_str());
            std::lock_guard<std::mutex> lock(logMutex);
            for (const auto& l : standInLog) std::fprintf(stderr, "stand-in: %s\n", l.c_str());
        }
        // The service stops before the wait, so requests still open end with an error instead of
        // new answers. Their callbacks run inside runUntil, while the console sink, which captures
        // this fixture, is still in place; only then is it removed.
        standIn->stop();
        runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
        Utils::setConsoleSink(nullptr);
        // The hosts are cleared before install runs again, so that the next test does not start
        // with the address of a service that is gone.
        service::setLaunchHosts({});
        resetGlobals();
        service::install();
    }

    // A player signed up earlier, whose account the device keeps.
    void signUpAndStore(const std::string& email, const std::string& password) {
        G().settings = platform::Box::open("settings");
        service::setLaunchHosts(hosts);
        service::install();
        service::SignUpParams form;
        form.fName = "Noa";
        form.lName = "Peretz";
        form.email = email;
        form.pass = password;
        form.location = rec::WireId::ofNumber(1);
        form.gender = "female";
        // Both callbacks set done but only success sets ok, so a refused sign-up ends the wait at
        // once and fails on ok, not after the full 10 seconds.
        bool done = false, ok = false;
        ServerCalls_v2::SignUp(
            form, [&](service::Value) { done = ok = true; },
            [&](const service::ServiceError*) { done = true; });
        ASSERT_TRUE(runtime.runUntil([&] { return done; }, 10000));
        ASSERT_TRUE(ok);

        // Leaves what a device would keep after an earlier log-in: the flags, the login type and
        // the address go to the settings box, the password to the credential store alone.
        auto& s = *G().settings;
        s.set(SettingKeys::FirstTimeRun, platform::BoxValue(1));
        s.set(Utils::isLoginPref, platform::BoxValue(1));
        s.set(Utils::LoginType, platform::BoxValue(0));
        s.set(Utils::UserName, platform::BoxValue(email));
        platform::credentials().set(platform::kPasswordCredential, password);
        runtime.frame();
        // Drops the player held in memory, so the start that follows has only the stored values to
        // work from.
        resetGlobals();
    }

    testing_support::TestRuntime runtime;
    service::LaunchHosts hosts;
    std::vector<std::string> console;
    std::mutex logMutex;
    std::vector<std::string> standInLog;
    std::unique_ptr<localservice::LocalService> standIn;
};

TEST_F(LoginScene, AStoredEmailPlayerIsLoggedInAndReachesThePlayBoard) {
    signUpAndStore("noa@example.com", "tiles-and-cells");
    // Nothing is tapped or typed from here on; reaching the playboard therefore shows that the
    // stored account was enough.
    shell::start(hosts);
    auto& scenes = runtime.rt().scenes();
    ASSERT_TRUE(runtime.runUntil(
        [&] { return scenes.currentName() == login::PlayBoardSceneName; }, 30000))
        << "at " << scenes.currentName();
    // Gives the new scene another second to settle before its results are read.
    runtime.advance(1000);

    EXPECT_EQ(G().CurUser.User().FirstName(), "Noa");
    EXPECT_TRUE(G().CurUser.User().Ids());
    EXPECT_FALSE(G().CurUser.User().Cats().empty());
    EXPECT_EQ(G().loginType, Account::Pictowits);
    EXPECT_EQ(G().Domain, standIn->address()) << "the hosts the launch gave stay";
    EXPECT_TRUE(G().Countries) << "the tables came after routing";
    EXPECT_FALSE(G().splashScreen) << "the playboard took the splash away";
    for (const auto& line : console)
        EXPECT_EQ(line.find("tiles-and-cells"), std::string::npos) << line;
    // The service is still running, so the log is read under the lock. It is released when the
    // body ends, before TearDown takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(logMutex);
    std::string all;
    for (const auto& l : standInLog) all += l + "\n";
    // Also shows that the log was really filled, without which the absence of the password below
    // would prove nothing.
    EXPECT_NE(all.find("GetRouting"), std::string::npos);
    EXPECT_EQ(all.find("tiles-and-cells"), std::string::npos);
}

}  // namespace
