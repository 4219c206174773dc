// A test that runs the game's own client against the local stand-in in the same process: the
// stand-in on a free loopback port, its data in the runtime's data root, and what both sides log
// kept for the report of a failing test.
//
// Header-only on purpose: only the test programs that link localservice include it, and the
// testsupport library does not.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "localservice/Service.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/support/TestRuntime.h"

namespace testing_support {

class StandInFixture : public ::testing::Test {
  protected:
    // Starts keeping what the client logs; call first thing in SetUp, after resetGlobals.
    void keepConsole() {
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
    }

    // The settings every test here shares: a cheap hash, no bot thread, the stand-in's clock
    // under the test's hand and its log kept.
    localservice::Config standInConfig() {
        localservice::Config c;
        c.dataDir = runtime.dataRoot() + "/localservice";
        // The hash's strength is the stand-in's own tests' business.
        c.passwordIterations = 1000;
        c.clockMs = [this] { return standInClock.load(); };
        c.botThread = false;
        c.logSink = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            standInLog.push_back(line);
        };
        return c;
    }

    // Call under ASSERT_NO_FATAL_FAILURE; fills hosts with the stand-in's address over plain http.
    void startStandIn(const localservice::Config& c) {
        standIn = std::make_unique<localservice::LocalService>(c);
        std::string error;
        ASSERT_TRUE(standIn->start(&error)) << error;
        const std::string at = standIn->address();
        hosts.routingHost = hosts.serviceHost = hosts.uploadHost = hosts.staticHost = at;
        hosts.scheme = "http://";
    }

    // A player signed up with the stand-in, settings opened and the launch's hosts in use, as
    // the account another device made before the game starts.
    void signUpOnTheWire(const std::string& email, const std::string& password) {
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
        bool done = false, ok = false;
        ServerCalls_v2::SignUp(
            form, [&](service::Value) { done = ok = true; },
            [&](const service::ServiceError*) { done = true; });
        ASSERT_TRUE(runtime.runUntil([&] { return done; }, 10000));
        ASSERT_TRUE(ok);
    }

    std::string standInLogText() {
        std::lock_guard<std::mutex> lock(logMutex);
        std::string all;
        for (const auto& l : standInLog) all += l + "\n";
        return all;
    }

    // What a failing test prints before the stand-in stops.
    virtual void reportFailure() {
        for (const auto& l : console) std::fprintf(stderr, "client: %s\n", l.c_str());
        std::lock_guard<std::mutex> lock(logMutex);
        for (const auto& l : standInLog) std::fprintf(stderr, "stand-in: %s\n", l.c_str());
    }

    void TearDown() override {
        if (HasFailure()) reportFailure();
        if (standIn) standIn->stop();
        runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
        Utils::setConsoleSink(nullptr);
        service::setLaunchHosts({});
        resetGlobals();
        service::install();
    }

    TestRuntime runtime;
    service::LaunchHosts hosts;
    std::vector<std::string> console;
    std::atomic<int64_t> standInClock{1700000000000};
    std::mutex logMutex;
    std::vector<std::string> standInLog;
    std::unique_ptr<localservice::LocalService> standIn;
};

}  // namespace testing_support
