// The game's shared state: one struct of named values, reached through G().
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Signal.h"
#include "platform/store/Box.h"
#include "shell/base/Enums.h"
#include "shell/base/Record.h"
#include "shell/base/UserDashboardData.h"

using rec::Json;

class Stack;  // shell/kit/NavigationView.h
namespace UIUtils {
class BalanceGroup;  // shell/kit/UIUtils.h
}
namespace platform::widget {
class TabBar;  // platform/widget/TabBar.h
}

// ---- Fixed values ----
inline constexpr int VERSION = 8;

inline const std::string GameFont = "NothingYouCouldSay";
inline const std::string TextFont = "MyriadPro-Regular";
inline const std::string TextFontBold = "MyriadPro-Bold";

inline constexpr int SuspendTimeOut = 6;
inline constexpr int TextEditTimeOut = 300;

inline constexpr double navigationBarHeight = 44;
inline constexpr double tabBarHeight = 52;
inline constexpr double listPhotoSize = 38;

// A listener told of pushes while the playboard shows; it stands in the list once per insert.
struct ChatNotifyListener {
    std::function<void(const std::any& param)> cbFunc;
    std::any param;
};
using ChatNotifyListenerPtr = std::shared_ptr<ChatNotifyListener>;

// The chat notify listeners, oldest first: a record stands once per insert, each with its own
// connection, so a record removed while they are told is not called.
class ChatNotifyListeners {
  public:
    void insert(const ChatNotifyListenerPtr& listener);
    // The first occurrence of that very record.
    void removeFirst(const ChatNotifyListenerPtr& listener);
    // Last first.
    void clear();
    // Calls cbFunc(param) of each record in list order.
    void notify() const;

    size_t size() const { return records_.size(); }
    bool empty() const { return records_.empty(); }
    const ChatNotifyListenerPtr& operator[](size_t i) const { return records_[i]; }
    std::vector<ChatNotifyListenerPtr>::const_iterator begin() const { return records_.begin(); }
    std::vector<ChatNotifyListenerPtr>::const_iterator end() const { return records_.end(); }

  private:
    platform::Signal<> signal_{"chat notify listener"};
    std::vector<ChatNotifyListenerPtr> records_;
    std::vector<platform::Connection> connections_;  // beside records_, one each
};

// Built-in hosts and links; a deployment sets them when it builds (-DPICTOWITS_DOMAIN=...).
#ifndef PICTOWITS_DOMAIN
#define PICTOWITS_DOMAIN "service.pictowits.invalid"
#endif
#ifndef PICTOWITS_DOMAIN1
#define PICTOWITS_DOMAIN1 "upload.pictowits.invalid"
#endif
#ifndef PICTOWITS_STATIC
#define PICTOWITS_STATIC "static.pictowits.invalid"
#endif
#ifndef PICTOWITS_ROUTING_HOST
#define PICTOWITS_ROUTING_HOST "routing.pictowits.invalid"
#endif

struct GlobalState {
    // ---- hosts: built-in at start, replaced by routing ----
    std::string Domain = PICTOWITS_DOMAIN;
    std::string Domain1 = PICTOWITS_DOMAIN1;
    std::string Static = PICTOWITS_STATIC;
    // The static-content host of this launch, whatever routing put in `Static`.
    std::string defaultStatic = PICTOWITS_STATIC;

    // ---- start-up ----
    std::optional<DebugMode> DEBUG_MODE;
    std::string DeviceToken;
    bool isIpad = false, isIphone5 = false, isIphone4 = false, isIphone3 = false;
    bool measureNetwork = false, measureParsing = false, measureGlobalTimes = false;
    double globalLoadingMeasurer = 0;  // seconds of the platform's running time
    platform::ObjPtr debugModeLabel;
    std::string DebugModeCode;

    // ---- stores ----
    platform::BoxPtr settings, FriendsPlaying, NewFriendsPlaying, invites;

    // ---- layout ----
    double tabBarY = 0;
    double topCut = 0;
    double LeftCut = 0;
    double fontfixH = 0;
    std::optional<double> keyboardHeight;

    // ---- state records ----
    UserDashboardData CurUser;
    rec::Record CurGame;
    rec::Record LastGame;
    rec::Record Session{Json::object()};
    std::map<std::string, rec::Record> DashboardUsers;
    rec::Record LatestContributions{Json::array()};
    rec::Record Countries, LevelTable, CategoryRanks;
    std::string LevelAwardsPath;
    std::string prevCachePicTime = "0", lastCachePicTime = "1";
    std::optional<Account> loginType;
    std::optional<int64_t> IsLogin;
    bool catMeowMissionActive = false;
    bool mailConfirmationSent = false;
    TabBarButtonIds currentTabBarTab = TabBarButtonIds::TabBarButtonPlayBoard;
    rec::Record ProfileErrorMessages, LoginErrorMessages;
    platform::ObjPtr splashScreen, LatestCont, playBoardLoader, dialogLoader;

    // ---- flags ----
    bool updatingUserData = false;
    bool IsSuspended = false;
    int64_t SuspendTime = 0, ResumeTime = 0;
    bool gotRemoteNotification = false;
    bool IsAlertShowing = false;
    bool accelerometerOn = true;
    bool needsShowContributions = false;
    bool needsLockAlert = false;
    bool newUserCreated = false;
    bool SeeYourMissionAnimDelayed = false;
    rec::Record AfterPlayShowCat;  // the opponent record
    bool AfterPlayShowShare = false, AfterPlayShowHOF = false;
    bool AfterFBConnectShowFindFriend = false, AfterFBConnectShowAskKey = false;
    std::optional<int64_t> catIdToShowFirst;
    rec::Record UrgeUpdateGame;  // `userId` and `Name`

    bool doNotRefreshShareScr = false;
    bool doNotRefreshFBScr = false;
    bool doNotRefreshHOFScr = false;
    bool doNotRefreshQlikes = false;
    bool doNotRefreshChat = false;
    bool doNotRefreshMission = false;
    bool doNotRefreshTab = false;
    bool doNotRefreshTutorial = false;
    bool doNotRefreshItemPage = false;
    bool doNotRefreshCatsPage = false;

    // ---- hooks: empty until their owner installs them (forEachHook lists them; the screens
    // a subsystem provides to the others are in the slot tables of shell/base/Slots.h) ----
    std::function<void()> NotificationCB;
    // Told, like NotificationCB, when a dashboard refresh failed.
    std::function<void()> DashboardFailedCB;
    std::function<void()> refreshGame;
    // The playboard's sweep of the screens over it; keepBoard keeps the board's own content.
    std::function<void(bool keepBoard)> removeAllCons;
    std::function<void()> UpdateLatestShares;
    // The second results scene's reload of the player's events; onDone may be empty.
    std::function<void(std::function<void()> onDone)> updateStat2Evenets;
    std::function<void()> closeCB;
    std::function<void()> backCB;

    ChatNotifyListeners chatNotifyListeners;

    // ---- base screen and kit (NavigationView, UIUtils) ----
    // The playboard's registry of open screens; empty until the playboard installs it.
    std::function<void(const platform::ObjPtr& screen)> insertScreenToCntainersArr;
    // The walk of one place's server events (the server-events module installs it).
    std::function<void(EventPlaceType place, int index, const platform::GroupPtr& parent,
                       std::function<void()> onDone)>
        handleEvents;
    // Held by their screens; absent until those show.
    std::weak_ptr<platform::Group> screenGroup, lockStripGroup;
    // The back-key listeners; absent until the first registration.
    std::shared_ptr<Stack> androidBackListenersStack;
    // ---- picture cache and image view ----
    // Downloads per cache request that may leave no usable file before it fails.
    int cacheDownloadTries = 3;
    // Filled by the playboard: its board group and the way to bring its tab bar back on top.
    std::weak_ptr<platform::Group> PlayBoard;
    std::function<void()> showTabaBar;
    // The board's tab bar (select a tab with setSelected(TabBarButtonIds value, true)), a new
    // balance header for the board (the caller inserts it), whether a do-not-refresh flag holds
    // the board, and the redraw of the tab badges.
    std::weak_ptr<platform::widget::TabBar> tabBar;
    std::function<std::shared_ptr<UIUtils::BalanceGroup>()> getBalanceGroup;
    std::function<bool()> checkDoNotRefreshFlags;
    std::function<void()> updateNotifications;
    // ---- start-up and system events (Main, SystemEvents) ----
    // The crash alert is up: a further unhandled error is only logged.
    bool crashAlertShowing = false;
    // Counted shakes since the last fourth one.
    int shakeCount = 0;
};

// f(name, hook) for every hook of the state, each once.
template <class F>
void forEachHook(GlobalState& g, F&& f) {
    f("NotificationCB", g.NotificationCB);
    f("DashboardFailedCB", g.DashboardFailedCB);
    f("refreshGame", g.refreshGame);
    f("removeAllCons", g.removeAllCons);
    f("UpdateLatestShares", g.UpdateLatestShares);
    f("updateStat2Evenets", g.updateStat2Evenets);
    f("closeCB", g.closeCB);
    f("backCB", g.backCB);
    f("insertScreenToCntainersArr", g.insertScreenToCntainersArr);
    f("handleEvents", g.handleEvents);
    f("showTabaBar", g.showTabaBar);
    f("getBalanceGroup", g.getBalanceGroup);
    f("checkDoNotRefreshFlags", g.checkDoNotRefreshFlags);
    f("updateNotifications", g.updateNotifications);
}

GlobalState& G();
// Back to the values at start, the slot tables of shell/base/Slots.h emptied too; tests call it
// between cases.
void resetGlobals();

// Sets the layout values that depend on the device and the content area: `tabBarY`, `topCut`,
// `LeftCut` and `fontfixH`.
void initLayoutGlobals();

// True when no refresh-blocking flag is set: the playboard may rebuild its games list.
bool noRefreshBlocked();
// What the resume handler clears: seven of the ten refresh-blocking flags.
void clearRefreshFlagsOnResume();
// What the playboard's reset clears: all ten.
void clearAllRefreshFlags();

void insertContainerToChatNotifyListeners(const ChatNotifyListenerPtr& listener);
// Removes the first occurrence of that very listener.
void removeContainerFromChatNotifyListeners(const ChatNotifyListenerPtr& listener);
void EmptyChatNotifyListeners();
