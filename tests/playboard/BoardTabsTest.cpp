// The tab bar: its five tabs, their actions and the two badges.
#include "platform/widget/TabBar.h"
#include "playboard/Registry.h"
#include "playboard/Tabs.h"
#include "shell/base/NotificationStore.h"
#include "tests/playboard/BoardFixture.h"

using namespace platform;
using namespace boardtest;

namespace {

// Checks the tab bar: its layout, the two badges, and how a tap swaps the screen between the board
// and the bar. The screen slots are filled with plain groups that record their Close, and tapTab()
// presses the bar through the runtime as a real tap would. What follows from a tap is read from
// G().currentTabBarTab, from the current tab screen in playboard::state() and from the badge
// texts. Badges depend on the stored notifications and the user's conversation count, so tests set
// those before a bar is built or redrawn.
class TabsTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        slots::shares().AllSharesScreen = [this] { return tabScreen("AllShares"); };
        slots::settings().Settings = [this](const GroupPtr& b) {
            EXPECT_EQ(b, board());
            return tabScreen("Settings");
        };
        slots::board().Notifications = [this](int64_t newCount) {
            handedCount = newCount;
            return tabScreen("Notifications");
        };
        // The callback is kept, not called, so a test can look at the time between the tap and the
        // end of loading.
        slots::players().Chats = [this](std::function<void()> onLoaded) {
            chatsLoaded = std::move(onLoaded);
            return tabScreen("Chats");
        };
    }
    GroupPtr tabScreen(const std::string& name) {
        // The group starts without a parent; placing it is left to the tab's action.
        auto g = newGroup(nullptr);
        g->name = name + "Screen";
        g->Close = [this, name] { closed.push_back(name); };
        return g;
    }
    // The three lists stay empty on purpose: the badge must come from the New number, not from
    // counting entries.
    void storeUnseen(int64_t count) {
        Utils::saveTable(Json{{"Nots", Json::array()},
                              {"Likes", Json::array()},
                              {"Cont", Json::array()},
                              {"New", count}},
                         Utils::notificationsFile);
    }
    // The badge's text on a tab, "" without one.
    std::string badgeOn(int tab) const {
        auto badge =
            std::dynamic_pointer_cast<Group>(runtime.findByName("badge" + std::to_string(tab)));
        // A missing badge gives an empty string and a badge without text gives "?", so the two
        // cannot be confused in a comparison.
        if (!badge) return "";
        auto texts = textsOf(*badge);
        return texts.empty() ? "?" : texts.front()->text();
    }
    // Tabs are 64 wide and counted from 1, so this hits the middle: x is 32 for tab 1 and 288 for
    // tab 5. The y lies 26 above the bottom edge.
    void tapTab(int tab) { runtime.tapAt(64.0 * tab - 32, runtime.rt().contentHeight() - 26); }
    widget::TabBarPtr bar() const { return G().tabBar.lock(); }

    std::vector<std::string> closed;
    std::function<void()> chatsLoaded;
    // Starts at -1 because 0 is a count the slot could really be handed.
    int64_t handedCount = -1;
};

TEST_F(TabsTest, TheFiveTabsInOrder) {
    arrive();
    ASSERT_TRUE(bar());
    EXPECT_EQ(bar()->tabCount(), 5);
    EXPECT_EQ(bar()->selectedIndex(), 1);
    const char* labels[] = {"Playboard", "All Shares", "Chats", "Notifications", "More"};
    const auto& tabs = playboard::state().tabs;
    ASSERT_EQ(tabs.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(tabs[size_t(i)].label, labels[i]);
        // Both the ids and the bar's own tabs count from 1 while the vector counts from 0; the
        // third tab is tabs[2], has id 3 and starts at x 128.
        EXPECT_EQ(static_cast<int>(tabs[size_t(i)].id), i + 1);
        EXPECT_EQ(tabs[size_t(i)].width, 29);
        EXPECT_EQ(tabs[size_t(i)].height, i == 4 ? 7 : 24.5);
        auto label = runtime.findText(labels[i]);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->font(), fonts::systemFontBold);
        EXPECT_EQ(label->fontSize(), 10);
        EXPECT_EQ(label->fill, Color::rgba(255, 255, 255, 255));
        EXPECT_EQ(bar()->tab(i + 1)->x, 64.0 * i);
    }
}

TEST_F(TabsTest, TheBadgesShowTheCounts) {
    struct Case {
        int64_t conversations, unseen;
        const char *chats, *nots;
    };
    // A count of 0 gives no badge at all, and 1400 is shortened to whole thousands, "1K".
    const Case cases[] = {
        {2, 0, "2", ""},
        {0, 1400, "", "1K"},
        {0, 0, "", ""},
        {15, 3, "15", "3"},
    };
    arrive();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chats + std::string("/") + c.nots);
        storeUnseen(c.unseen);
        G().CurUser.set("ConversationsNum", c.conversations);
        // A newly built bar is inserted for each row, so its badges are drawn from the counts just
        // set.
        board()->insert(playboard::getTabBar());
        EXPECT_EQ(badgeOn(3), c.chats);
        EXPECT_EQ(badgeOn(4), c.nots);
        // The count is turned round, from something to 0 or from 0 to 5, so the redraw has to both
        // remove a badge and add one.
        G().CurUser.set("ConversationsNum", c.conversations ? 0 : 5);
        G().updateNotifications();
        EXPECT_EQ(badgeOn(3), c.conversations ? "" : "5") << "redrawn from the current counts";
    }
    auto badge = runtime.findByName("badge4");
    ASSERT_TRUE(badge);
    // The last row left three unseen notifications, so this badge exists. It starts at the middle
    // of the fourth tab, x 224, and at y 12.25 - 7 = 5.25.
    EXPECT_EQ(badge->x, 4 * 64 - 32);
    EXPECT_EQ(badge->y, 24.5 / 2 - 7);
}

// The stored count is handed to the screen and also set to 0. The order matters: a reset before
// the handover would pass 0 instead of 3.
TEST_F(TabsTest, NotificationsHandsTheOldCountOverAndTheNextBarHasNoBadge) {
    storeUnseen(3);
    arrive();
    EXPECT_EQ(badgeOn(4), "3");
    tapTab(4);
    EXPECT_EQ(handedCount, 3);
    EXPECT_EQ(badgeOn(4), "");
    EXPECT_EQ(Utils::GetNotifications().New(), 0);
    EXPECT_TRUE(G().doNotRefreshTab);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonNots);
    EXPECT_EQ(playboard::state().currentTabScreen.lock()->name, "NotificationsScreen");
    // A rebuilt bar reads the store again, so this shows that the badge was not merely hidden on
    // the old bar.
    board()->insert(playboard::getTabBar());
    EXPECT_EQ(badgeOn(4), "");
}

// A tap on the tab already selected acts as a refresh: flags and chat listeners are cleared and
// the screens over the board go, but its content stays until the one requested record arrives.
TEST_F(TabsTest, PlayboardWhileSelectedResetsSweepsAndAsksOnce) {
    arrive();
    auto screen = StandIn::open("over");
    board()->insert(screen);
    G().showTabaBar();
    G().doNotRefreshChat = G().doNotRefreshMission = true;
    insertContainerToChatNotifyListeners(std::make_shared<ChatNotifyListener>());
    tapTab(1);
    EXPECT_TRUE(screen->isRemoved());
    EXPECT_FALSE(G().doNotRefreshChat || G().doNotRefreshMission);
    EXPECT_TRUE(board()->ActiveGamesCon) << "the board's content stays";
    EXPECT_TRUE(G().chatNotifyListeners.empty());
    EXPECT_TRUE(requestsReach(1));
    EXPECT_EQ(requests(), 1u);
}

TEST_F(TabsTest, EachOtherTabOpensItsScreenUnderTheBarAndHeader) {
    struct Case {
        int tab;
        const char* screen;
        TabBarButtonIds id;
    };
    // The chats tab is left out since it changes screens only after loading.
    const Case cases[] = {
        {2, "AllShares", TabBarButtonIds::TabBarButtonAllShares},
        {5, "Settings", TabBarButtonIds::TabBarButtonSettings},
        {4, "Notifications", TabBarButtonIds::TabBarButtonNots},
    };
    arrive();
    std::string before;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Cleared before each tap, so the list then names only the tab screen that this tap
        // closed.
        closed.clear();
        tapTab(c.tab);
        auto screen = playboard::state().currentTabScreen.lock();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->name, c.screen + std::string("Screen"));
        EXPECT_EQ(G().currentTabBarTab, c.id);
        EXPECT_TRUE(G().doNotRefreshTab);
        const auto& layers = board()->children();
        EXPECT_EQ(layers.back(), board()->myBalanceGroup) << "the header on top";
        // A lower index lies further down, so the tab screen is covered by the bar, and the bar by
        // the header.
        EXPECT_LT(board()->indexOf(screen.get()), board()->indexOf(tabBarGroup().get()));
        if (!before.empty()) {
            EXPECT_EQ(closed, std::vector<std::string>{before});
        }
        before = c.screen;
    }
}

TEST_F(TabsTest, ChatsKeepsTheOpenTabUntilTheConversationsHaveLoaded) {
    // The record is built in place by a lambda called at once, so the bar starts with two
    // conversations and the badge check after the tap has something to lose.
    arrive([] {
        auto r = record();
        r["ConversationsNum"] = 2;
        return r;
    }());
    tapTab(2);
    auto shares = playboard::state().currentTabScreen.lock();
    tapTab(3);
    EXPECT_EQ(badgeOn(3), "");
    auto chats = runtime.findByName("ChatsScreen");
    ASSERT_TRUE(chats);
    EXPECT_FALSE(chats->isVisible) << "hidden until loaded";
    EXPECT_FALSE(shares->isRemoved());
    ASSERT_TRUE(chatsLoaded);
    // Only now do the screens change places: the open one is closed and removed, and the chats
    // group is shown and becomes the current one.
    chatsLoaded();
    EXPECT_TRUE(shares->isRemoved());
    EXPECT_EQ(closed, std::vector<std::string>{"AllShares"});
    auto current = playboard::state().currentTabScreen.lock();
    ASSERT_TRUE(current);
    EXPECT_EQ(current, chats);
    EXPECT_TRUE(current->isVisible);
}

// Building a bar closes the tab's screen but does not move the selection back, so tab 5 stays
// marked without its screen.
TEST_F(TabsTest, ARebuiltBarRemovesTheTabScreenAndKeepsTheTabMarked) {
    arrive();
    tapTab(5);
    auto settings = playboard::state().currentTabScreen.lock();
    board()->insert(playboard::getTabBar());
    EXPECT_TRUE(settings->isRemoved());
    EXPECT_EQ(closed, std::vector<std::string>{"Settings"}) << "its Close first";
    EXPECT_EQ(bar()->selectedIndex(), 5);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonSettings);
}

// The slots are emptied after the arrival, so it is the tap that meets them empty. The flag and
// the selected tab must still change, with one log line in place of the screen.
TEST_F(TabsTest, ATabWithoutItsScreenStillRunsItsStepsAndLogs) {
    arrive();
    slots::shares().AllSharesScreen = nullptr;
    slots::settings().Settings = nullptr;
    slots::board().Notifications = nullptr;
    slots::players().Chats = nullptr;
    tapTab(2);
    EXPECT_TRUE(G().doNotRefreshTab);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonAllShares);
    EXPECT_EQ(logged("allSharesTabSelected: AllSharesScreen not built yet"), 1u);
    tapTab(3);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonChat);
    EXPECT_EQ(logged("messagesTabSelected: Chats not built yet"), 1u);
}

TEST_F(TabsTest, ATapOnTheBarDoesNotReachTheList) {
    arrive();
    int reached = 0;
    auto under = newRect(board()->Gscroller.get(), 0, 300, 320, 200);
    // The comma expression counts the event and then returns true, which claims it.
    under->tap = [&](TapEvent&) { return ++reached, true; };
    under->touch = [&](TouchEvent&) { return ++reached, true; };
    // The rectangle was added after the list had been laid out, so the scroll range is worked out
    // again before the taps.
    board()->gs->updateScrollRange();
    runtime.tapAt(100, runtime.rt().contentHeight() - 5);
    EXPECT_EQ(reached, 0);
    // 80 above the bottom is clear of the bar. The check asks for more than 0, not exactly 1,
    // because a single tap may reach both the touch and the tap handler.
    runtime.tapAt(100, runtime.rt().contentHeight() - 80);
    EXPECT_GT(reached, 0) << "the list itself still takes taps";
}

}  // namespace
