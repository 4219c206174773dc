/*
 * Checks the global state and the helpers around it: the reset to start values, the refresh flags,
 * the list of chat listeners, enums read from the wire and the layout values. The state outlives a
 * single test, so it is reset around each test or at its end, and no value leaks into the next.
 */
#include <gtest/gtest.h>

#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "tests/support/TestRuntime.h"

namespace {

class GlobalsTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
};

TEST_F(GlobalsTest, ResetGivesTheValuesAtStart) {
    G().doNotRefreshTab = true;
    G().CurUser = UserDashboardData(rec::Json::object());
    G().NotificationCB = [] {};
    G().prevCachePicTime = "5";
    resetGlobals();
    EXPECT_FALSE(G().doNotRefreshTab);
    EXPECT_FALSE(G().CurUser);
    EXPECT_FALSE(G().NotificationCB);
    EXPECT_EQ(G().prevCachePicTime, "0");
    EXPECT_EQ(G().lastCachePicTime, "1");
    EXPECT_TRUE(G().accelerometerOn);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonPlayBoard);
    EXPECT_TRUE(G().LatestContributions.node()->is_array());
    EXPECT_FALSE(G().DEBUG_MODE);
}

TEST_F(GlobalsTest, ResumeClearsSevenRefreshFlagsAndKeepsThree) {
    // Pointers to members let one loop try the ten flags one at a time. Each must block when set
    // alone, which shows that noRefreshBlocked and clearAllRefreshFlags both cover it.
    bool GlobalState::*const all[] = {
        &GlobalState::doNotRefreshShareScr, &GlobalState::doNotRefreshFBScr,
        &GlobalState::doNotRefreshHOFScr,   &GlobalState::doNotRefreshQlikes,
        &GlobalState::doNotRefreshChat,     &GlobalState::doNotRefreshMission,
        &GlobalState::doNotRefreshTab,      &GlobalState::doNotRefreshTutorial,
        &GlobalState::doNotRefreshItemPage, &GlobalState::doNotRefreshCatsPage};
    for (auto f : all) {
        resetGlobals();
        EXPECT_TRUE(noRefreshBlocked());
        G().*f = true;
        EXPECT_FALSE(noRefreshBlocked());
        clearAllRefreshFlags();
        EXPECT_TRUE(noRefreshBlocked());
    }
    for (auto f : all) G().*f = true;
    clearRefreshFlagsOnResume();
    EXPECT_TRUE(G().doNotRefreshShareScr);
    EXPECT_TRUE(G().doNotRefreshMission);
    EXPECT_TRUE(G().doNotRefreshCatsPage);
    int stillSet = 0;
    for (auto f : all) stillSet += G().*f;
    // The three named flags are still set, so a sum of 3 means that the other seven were cleared.
    EXPECT_EQ(stillSet, 3);
}

TEST_F(GlobalsTest, ChatListenersStandOncePerInsert) {
    std::vector<std::string> calls;
    // The parameter has to be a std::string inside the std::any; a plain literal would make the
    // any_cast throw.
    auto a = std::make_shared<ChatNotifyListener>(ChatNotifyListener{
        [&](const std::any& p) { calls.push_back(std::any_cast<std::string>(p)); },
        std::string("a")});
    auto b = std::make_shared<ChatNotifyListener>(*a);
    b->param = std::string("b");
    // Same contents as a, but another object. Removing it must leave a in place, so listeners are
    // matched by pointer.
    auto never = std::make_shared<ChatNotifyListener>(*a);

    removeContainerFromChatNotifyListeners(never);
    insertContainerToChatNotifyListeners(a);
    insertContainerToChatNotifyListeners(b);
    insertContainerToChatNotifyListeners(a);
    removeContainerFromChatNotifyListeners(never);
    for (auto& l : G().chatNotifyListeners) l->cbFunc(l->param);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));

    // One removal takes out one entry, the first: a, b, a becomes b, a.
    removeContainerFromChatNotifyListeners(a);
    ASSERT_EQ(G().chatNotifyListeners.size(), 2u);
    EXPECT_EQ(G().chatNotifyListeners[0], b);
    EXPECT_EQ(G().chatNotifyListeners[1], a);
    EmptyChatNotifyListeners();
    EXPECT_TRUE(G().chatNotifyListeners.empty());
    removeContainerFromChatNotifyListeners(a);
    EXPECT_TRUE(G().chatNotifyListeners.empty());
}

TEST_F(GlobalsTest, UnknownWireValuesAreKept) {
    // A number without a known meaning passes through unchanged, 26 here and 99 below. A number
    // sent as text, "21", is read like the number itself.
    Notification n(rec::Json::parse(R"({"NType":26})"));
    ASSERT_TRUE(n.NType());
    EXPECT_EQ(wire(*n.NType()), 26);
    Notification known(rec::Json::parse(R"({"NType":"21"})"));
    EXPECT_EQ(known.NType(), NotificationType::KeyRequest);
    EXPECT_EQ(wire(fromWire<EventType>(99)), 99);
    EXPECT_EQ(DebugModeStr(DebugMode::PreProdLog), "Pre - Production with log");
    EXPECT_EQ(DebugModeStr(fromWire<DebugMode>(9)), "");
}

}  // namespace

namespace {

TEST(LayoutGlobals, FollowTheDeviceAndTheContentArea) {
    struct Case {
        const char* platformName;
        const char* environment;
        double fontfixH;
    };
    const Case cases[] = {{"iOS", "device", 3}, {"iOS", "simulator", 0}, {"Android", "device", 0}};
    for (const auto& c : cases) {
        testing_support::TestRuntimeOptions o;
        o.device.platformName = c.platformName;
        o.device.environment = c.environment;
        // The runtime comes first because the layout values follow its device and content area.
        // The reset then keeps the previous case's values out.
        testing_support::TestRuntime rt(o);
        resetGlobals();
        initLayoutGlobals();
        EXPECT_EQ(G().fontfixH, c.fontfixH) << c.platformName << " " << c.environment;
        EXPECT_EQ(G().tabBarY, rt.rt().contentHeight() - 52);
        EXPECT_EQ(G().topCut, 0);
        EXPECT_EQ(G().LeftCut, 0);
    }
    // This test has no fixture that would reset the state after it.
    resetGlobals();
}

}  // namespace
