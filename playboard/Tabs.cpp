/*
 * Builds the tab bar from a fixed table and runs what each tab does when pressed. The bar, its
 * badges and the open tab's screen are held in the board state by weak pointers, so the display
 * tree owns them and each use has to lock first. A press records the new tab in the globals,
 * closes the screen shown so far, asks a slot for the new one and then brings the board's own
 * elements back on top. Chats differ: the old screen stays until the conversations are drawn.
 */
#include "playboard/Tabs.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/widget/TabBar.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/Registry.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace playboard {

namespace {

constexpr const char* TabFrame = "Images/tab-over_new.png";

struct TabRow {
    TabBarButtonIds id;
    const char* label;
    const char* icon;
    double iconHeight;
    void (*action)();
};

// The order here is the order of the buttons. Badges are placed by the numeric value of the id,
// not by the index in this table, so a tab that is moved needs an id whose number matches its new
// place, counted from 1.
const TabRow kTabs[] = {
    {TabBarButtonIds::TabBarButtonPlayBoard, "Playboard", "Images/playboard-icon.png", 24.5,
     playBoardTabSelected},
    {TabBarButtonIds::TabBarButtonAllShares, "All Shares",
     "Images/Shares/Categories_white_camera.png", 24.5, allSharesTabSelected},
    {TabBarButtonIds::TabBarButtonChat, "Chats", "Images/msg-icon.png", 24.5, messagesTabSelected},
    {TabBarButtonIds::TabBarButtonNots, "Notifications", "Images/notification-icon.png", 24.5,
     notificationsTabSelected},
    {TabBarButtonIds::TabBarButtonSettings, "More", "Images/Dashboard/more-icon.png", 7,
     moreTabSelected},
};

int number(TabBarButtonIds id) {
    return static_cast<int>(id);
}

void removeBadge(std::weak_ptr<Group>& badge) {
    if (auto b = badge.lock()) Utils::removeObject(b);
    badge.reset();
}

// The pointer leads into the state's tabs vector, which getTabBar clears and refills, so it must
// not be kept across a rebuild. Null when no bar has been built yet.
const TabDescriptor* descriptor(TabBarButtonIds id) {
    for (const auto& t : state().tabs)
        if (t.id == id) return &t;
    return nullptr;
}

// The steps every tab but Playboard begins with.
void openTab(TabBarButtonIds id) {
    // Playboard is the tab that sets this flag back to false.
    G().doNotRefreshTab = true;
    G().currentTabBarTab = id;
}

void showTabScreen(const GroupPtr& screen) {
    state().currentTabScreen = screen;
    if (auto b = board()) b->insert(screen);
}

// The chats screen once its conversations are drawn: it replaces the tab screen shown so far.
void chatsLoaded(const GroupPtr& screen) {
    // Null when the list reports before the screen is known, and removed when the player has left
    // the tab before the report; in both cases the current tab must stay as it is.
    if (!screen || screen->isRemoved()) return;
    screen->isVisible = true;
    // Closing comes before storing: closeCurrentTab removes whatever currentTabScreen points to,
    // so the other order would remove the chats themselves.
    closeCurrentTab();
    state().currentTabScreen = screen;
}

}  // namespace

GroupPtr getTabBar() {
    GlobalState& g = G();
    BoardState& s = state();
    s.tabs.clear();
    widget::TabBarOptions o;
    o.width = rt().contentWidth();
    o.height = tabBarHeight;
    o.backgroundFile = "Images/bar.png";
    o.tabSelectedLeftFile = o.tabSelectedMiddleFile = o.tabSelectedRightFile = TabFrame;
    o.tabSelectedFrameWidth = 28;
    o.tabSelectedFrameHeight = tabBarHeight;
    const Color white = Color::rgba(255, 255, 255, 255);
    for (const TabRow& row : kTabs) {
        TabDescriptor d{row.id, row.label,      row.icon,
                        29,     row.iconHeight, g.currentTabBarTab == row.id};
        s.tabs.push_back(d);
        widget::TabButtonOptions b;
        b.id = row.label;
        b.label = row.label;
        b.defaultFile = b.overFile = row.icon;
        b.width = d.width, b.height = d.height;
        b.font = fonts::systemFontBold;
        b.size = 10;
        b.labelColorDefault = b.labelColorOver = white;
        b.selected = d.selected;
        b.onPress = row.action;
        o.buttons.push_back(b);
    }
    auto control = widget::newTabBar(nullptr, o);
    control->name = "tabBar";
    g.tabBar = control;

    if (auto old = s.tabBarGroup.lock()) Utils::removeObject(old);
    if (auto open = s.currentTabScreen.lock()) Utils::removeObject(open);
    s.currentTabScreen.reset();
    // The badges were inserted into the old bar group and went with it, so only the pointers need
    // a reset.
    s.chatBadge.reset();
    s.notsBadge.reset();

    auto group = newGroup(nullptr);
    group->name = "tabBarGroup";
    group->insert(control);
    control->x = 0, control->y = 0;
    group->x = 0, group->y = g.tabBarY;
    group->blocksInput = true;
    // Touches and taps that reach the group end here instead of going on to the board below.
    group->touch = [](TouchEvent&) { return true; };
    group->tap = [](TapEvent&) { return true; };
    s.tabBarGroup = group;

    Utils::RemoveUnnecessaryNotifications();
    // Has to follow the assignment of tabBarGroup, since updateNotifications returns at once
    // without a living bar.
    updateNotifications();
    return group;
}

void updateNotifications() {
    BoardState& s = state();
    if (s.tabBarGroup.expired() || s.tabs.empty()) return;
    // The old badge goes first even when the count is now zero, so a repeated call neither stacks
    // bubbles nor leaves an outdated one.
    removeBadge(s.chatBadge);
    int64_t conversations = G().CurUser.ConversationsNum().value_or(0);
    if (conversations > 0)
        if (auto* chats = descriptor(TabBarButtonIds::TabBarButtonChat))
            s.chatBadge = createMessagesIcon(*chats, number(chats->id), conversations);
    removeBadge(s.notsBadge);
    int64_t unseen = Utils::GetNotifications().New().value_or(0);
    if (unseen > 0)
        if (auto* nots = descriptor(TabBarButtonIds::TabBarButtonNots))
            s.notsBadge = createMessagesIcon(*nots, number(nots->id), unseen);
}

GroupPtr createMessagesIcon(const TabDescriptor& tab, int tabNumber, int64_t count) {
    auto bar = state().tabBarGroup.lock();
    if (!bar) return nullptr;
    auto badge = UIUtils::getRectangleWithNumber(static_cast<double>(count));
    badge->name = "badge" + std::to_string(tabNumber);
    double w = rt().contentWidth() / 5;
    // Gives the middle of the tab: at a content width of 320 each tab is 64 wide, so number 3
    // gives 3 * 64 - 32 = 160.
    badge->x = tabNumber * w - w / 2;
    badge->y = tab.height / 2 - 7;
    bar->insert(badge);
    return badge;
}

void closeCurrentTab() {
    if (auto open = state().currentTabScreen.lock()) Utils::removeObject(open);
    state().currentTabScreen.reset();
    removeAllCons(true);
}

void playBoardTabSelected() {
    GlobalState& g = G();
    g.doNotRefreshTab = false;
    // Compared before the current tab is overwritten below; a press on Playboard while it is
    // already open closes nothing and just refreshes.
    if (g.currentTabBarTab != TabBarButtonIds::TabBarButtonPlayBoard) closeCurrentTab();
    g.currentTabBarTab = TabBarButtonIds::TabBarButtonPlayBoard;
    resetDoNotRefreshFlags();
    removeAllCons(true);
    refreshDashboard();
    EmptyChatNotifyListeners();
}

void allSharesTabSelected() {
    openTab(TabBarButtonIds::TabBarButtonAllShares);
    closeCurrentTab();
    auto& build = slots::shares().AllSharesScreen;
    // With an empty slot the press is logged and no screen is shown, but the elements are still
    // restored below.
    if (!build) slots::logMissing("allSharesTabSelected", "AllSharesScreen");
    if (auto screen = build ? build() : nullptr) showTabScreen(screen);
    showElements(true);
    setElementsOnTop();
}

void messagesTabSelected() {
    openTab(TabBarButtonIds::TabBarButtonChat);
    removeBadge(state().chatBadge);
    auto& build = slots::players().Chats;
    if (!build) slots::logMissing("messagesTabSelected", "Chats");
    // The list may report before GetScreen returns (a request that fails at once).
    struct Pending {
        std::weak_ptr<Group> screen;
        bool loaded = false;
    };
    // Shared by this function and the callback, which may run long after the function has
    // returned. It holds the screen weakly, so a waiting callback does not keep removed chats
    // alive.
    auto pending = std::make_shared<Pending>();
    auto chats = build ? build([pending] {
        pending->loaded = true;
        chatsLoaded(pending->screen.lock());
    })
                       : nullptr;
    if (chats) {
        pending->screen = chats;
        chats->isVisible = false;
        if (auto b = board()) b->insert(chats);
        // Catches the early report: the callback then found no screen in pending and could only
        // set loaded, so the switch is made here, once the chats are on the board.
        if (pending->loaded) chatsLoaded(chats);
    }
    showElements(true);
    setElementsOnTop();
}

void notificationsTabSelected() {
    openTab(TabBarButtonIds::TabBarButtonNots);
    removeBadge(state().notsBadge);
    closeCurrentTab();
    // Read before NotificationsClear at the end, so that the screen is built with the count from
    // before the clear.
    int64_t unseen = Utils::GetNotifications().New().value_or(0);
    auto& build = slots::board().Notifications;
    if (!build) slots::logMissing("notificationsTabSelected", "Notifications");
    if (auto screen = build ? build(unseen) : nullptr) showTabScreen(screen);
    showElements(true);
    setElementsOnTop();
    Utils::NotificationsClear(4);
}

void moreTabSelected() {
    openTab(TabBarButtonIds::TabBarButtonSettings);
    closeCurrentTab();
    auto& build = slots::settings().Settings;
    if (!build) slots::logMissing("moreTabSelected", "Settings");
    if (auto screen = build ? build(board()) : nullptr) showTabScreen(screen);
    showElements(true);
    setElementsOnTop();
}

}  // namespace playboard
