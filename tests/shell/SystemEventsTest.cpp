#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "service/ServiceURL.h"
#include "shell/Globals.h"
#include "shell/NavigationView.h"
#include "shell/SystemEvents.h"
#include "shell/Utils.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestServices.h"

namespace {

using testing_support::testServices;

class SystemEventsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell::installKeyListener();
        shell::installPushListener();
        shell::installSystemListener();
        shell::installErrorHook();
        for (const char* name : {"StoryBoard.PlayBoard", "StoryBoard.login", "StoryBoard.Round"})
            runtime.rt().scenes().registerScene(name,
                                                [] { return std::make_shared<platform::Scene>(); });
    }
    void show(const std::string& scene) {
        runtime.rt().scenes().gotoScene(scene);
        runtime.frame();
    }
    platform::ObjPtr backListener(std::vector<std::string>& ran, const std::string& name) {
        auto g = platform::newGroup(nullptr);
        g->name = name;
        g->onAndroidBack = [&ran, name] {
            ran.push_back(name);
            return true;
        };
        addAndroidBackListener(g);
        return g;
    }
    size_t closeGameAlerts() { return runtime.findAllByName("closeGameNo").size(); }
    void loggedInOnBoard() {
        G().loginType = Account::Pictowits;
        logIn(R"({"User":{"Id":"5","FirstName":"A"}})");
        show("StoryBoard.PlayBoard");
    }
};

TEST_F(SystemEventsTest, BackClosesTheNewestLiveListenerThenAsksToCloseTheGame) {
    show("StoryBoard.PlayBoard");
    std::vector<std::string> ran;
    auto screen = backListener(ran, "screen");
    auto closed = backListener(ran, "closed");
    auto popup = backListener(ran, "popup");
    closed->removeSelf();  // closed by its own button: a dead entry
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(ran, (std::vector<std::string>{"popup", "screen"}));
    EXPECT_EQ(closeGameAlerts(), 0u);
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(closeGameAlerts(), 1u);
    EXPECT_NE(runtime.findText("Close game?"), nullptr);
    EXPECT_TRUE(runtime.pressKey("back"));  // a second one over the first
    EXPECT_EQ(closeGameAlerts(), 2u);
    EXPECT_FALSE(runtime.keyEvent("back", "down"));
    EXPECT_FALSE(runtime.pressKey("menu"));
}

TEST_F(SystemEventsTest, BackOnAnotherSceneIsConsumedAndDoesNothing) {
    show("StoryBoard.Round");
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(closeGameAlerts(), 0u);
}

TEST_F(SystemEventsTest, CloseGameAlertNoPutsTheKeptCloseActionBackAndYesEndsTheApp) {
    show("StoryBoard.login");
    int before = 0;
    G().closeCB = [&] { ++before; };
    auto alert = shell::showCloseGameAlert();
    runtime.frame();
    ASSERT_TRUE(G().closeCB);
    G().closeCB();  // the alert's No
    runtime.frame();
    EXPECT_EQ(closeGameAlerts(), 0u);
    EXPECT_EQ(before, 0);
    G().closeCB();
    EXPECT_EQ(before, 1);

    shell::showCloseGameAlert();
    runtime.frame();
    EXPECT_TRUE(runtime.tapName("closeGameNo"));
    EXPECT_EQ(closeGameAlerts(), 0u);
    G().closeCB();
    EXPECT_EQ(before, 2);

    shell::showCloseGameAlert();
    runtime.frame();
    EXPECT_TRUE(runtime.tapName("closeGameYes"));
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 1);
}

TEST_F(SystemEventsTest, ResumeLadder) {
    struct Case {
        const char* name;
        double awayMs;
        bool push;
        std::optional<Account> kind;
        const char* scene;
        int refreshGame;
        bool flagsCleared;
    };
    const Case cases[] = {
        {"5 s", 5000, false, Account::Pictowits, "StoryBoard.PlayBoard", 0, false},
        {"10 s", 10000, false, Account::Pictowits, "StoryBoard.PlayBoard", 0, true},
        {"300 s", 300000, false, Account::Pictowits, "StoryBoard.PlayBoard", 1, false},
        {"5 s after a push", 5000, true, Account::Pictowits, "StoryBoard.PlayBoard", 1, false},
        {"kind 3", 300000, true, Account::FacebookPictowitsTransition, "StoryBoard.PlayBoard", 0,
         false},
        {"no account", 300000, true, std::nullopt, "StoryBoard.PlayBoard", 0, false},
        {"off the playboard", 300000, true, Account::Pictowits, "StoryBoard.Round", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loggedInOnBoard();
        G().loginType = c.kind;
        show(c.scene);
        int refreshes = 0;
        G().refreshGame = [&] { ++refreshes; };
        G().doNotRefreshChat = G().doNotRefreshShareScr = true;
        G().gotRemoteNotification = c.push;
        runtime.nativeUI().setBadge(4);
        int64_t leftAt = runtime.rt().wallTime();
        runtime.stayAway(c.awayMs);
        EXPECT_FALSE(G().IsSuspended);
        EXPECT_EQ(G().SuspendTime, leftAt);
        EXPECT_EQ(G().ResumeTime - G().SuspendTime, static_cast<int64_t>(c.awayMs / 1000));
        EXPECT_EQ(runtime.nativeUI().badge(), 0);
        EXPECT_EQ(refreshes, c.refreshGame);
        EXPECT_EQ(G().doNotRefreshChat, !c.flagsCleared);
        EXPECT_TRUE(G().doNotRefreshShareScr);
        EXPECT_EQ(G().gotRemoteNotification, c.push);
        G().refreshGame = nullptr;
    }
}

TEST_F(SystemEventsTest, PushesReachChatListenersOnlyOnTheBoardWhileAwake) {
    std::vector<int> told;
    auto first = std::make_shared<ChatNotifyListener>();
    first->cbFunc = [&](const std::any& p) { told.push_back(std::any_cast<int>(p)); };
    first->param = 1;
    auto second = std::make_shared<ChatNotifyListener>(*first);
    second->param = 2;
    insertContainerToChatNotifyListeners(first);
    insertContainerToChatNotifyListeners(second);
    platform::PushEvent remote;
    remote.alert = "Your move";

    show("StoryBoard.Round");
    platform::push().inject(remote);
    runtime.frame();
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(G().gotRemoteNotification);

    show("StoryBoard.PlayBoard");
    runtime.nativeUI().setBadge(2);
    platform::push().inject(remote);
    runtime.frame();
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_EQ(runtime.nativeUI().badge(), 0);
    EXPECT_EQ(testServices().push->cancels, 2);

    runtime.rt().suspend();
    shell::handlePush(remote);
    EXPECT_EQ(told.size(), 2u);
    runtime.rt().resume();

    platform::PushEvent reg;
    reg.type = platform::PushEvent::Type::Registration;
    reg.token = "abc";
    shell::handlePush(reg);
    EXPECT_EQ(G().DeviceToken, "abc");
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(SystemEventsTest, AnErrorInATimerIsReportedAndEndsTheAppAfterTheCrashAlert) {
    testing_support::ServiceDouble host;
    service::LaunchHosts hosts;
    hosts.serviceHost = host.hostPort();
    hosts.scheme = "http://";
    service::setLaunchHosts(hosts);
    service::install();
    platform::timer::performWithDelay(100, [] { throw std::runtime_error("boom"); });
    // A second timer failing every frame while the alert is up.
    platform::timer::performWithDelay(
        200, [] { throw std::runtime_error("again"); }, 10);
    runtime.advance(400);
    ASSERT_NE(runtime.findText("OMG we're crashing!"), nullptr);
    EXPECT_NE(runtime.findText("Give us a sec..."), nullptr);
    ASSERT_TRUE(host.waitForRequests(1));
    runtime.advance(1000);
    auto logs = host.requestsTo("/AppService.svc/ClientLog");
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_TRUE(logs[0].json);
    EXPECT_NE(logs[0].body.find("boom | "), std::string::npos);
    EXPECT_EQ(logs[0].body.find("again"), std::string::npos);
    runtime.advance(5400 - 1400 - 50);
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 0);
    runtime.advance(200);
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 1);
    EXPECT_EQ(runtime.findText("OMG we're crashing!"), nullptr);
    service::setLaunchHosts({});
}

}  // namespace
