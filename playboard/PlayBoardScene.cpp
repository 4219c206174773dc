/*
 * Runs the board's scene from its creation to the steps that follow a finished refresh. The scene
 * builds the fixed layout, points NotificationCB at refreshGames and asks for a dashboard refresh
 * on entry; refreshGames then decides whether to leave the board alone, ask again, or show the new
 * player's panel or the active games. Once the board stands, afterBoardShown goes on to a
 * campaign, the urge-update screen or the event chain. These steps share their state through G()
 * and state(), and install() must have filled the slots and registered the scene before it is
 * entered.
 */
#include "playboard/PlayBoardScene.h"

#include <memory>
#include <string>

#include "login/Splash.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/widget/TabBar.h"
#include "playboard/BoardState.h"
#include "playboard/Campaign.h"
#include "playboard/EventHandler.h"
#include "playboard/GamesList.h"
#include "playboard/Layout.h"
#include "playboard/LockStrip.h"
#include "playboard/MessageScreens.h"
#include "playboard/NewGameMenu.h"
#include "playboard/Notifications.h"
#include "playboard/Openers.h"
#include "playboard/Registry.h"
#include "playboard/StartPlaying.h"
#include "playboard/Tabs.h"
#include "playboard/Tutorial.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/DashboardRefresh.h"
#include "shell/kit/Loader.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace playboard {

namespace {

bool isLocked() {
    return G().CurUser.User().Status() == UserStatus::Locked;
}

void runEventChain() {
    if (auto& chain = slots::board().handleEvents) {
        // Runs a copy, so the callable stays alive even if a step of the chain refills or clears
        // the slot.
        auto run = chain;
        run();
    } else {
        slots::logMissing("afterBoardShown", "the event chain");
    }
}

void rebuildEventBuckets() {
    if (auto& rebuild = slots::board().UpdateUserEventList)
        rebuild();
    else
        slots::logMissing("refreshGames", "UpdateUserEventList");
}

// Alpha 1, 0.5, 1, ... every 100 ms; gone at the 30th tick. Owned by the caption.
void blinkDebugLabel() {
    auto label = G().debugModeLabel;
    if (!label) return;
    std::weak_ptr<DisplayObject> weak = label;
    timer::performWithDelay(
        100,
        [weak](TimerEvent& e) {
            auto l = weak.lock();
            if (!l) return;
            // Tick 29 sets alpha 1 and tick 30, three seconds after the start, removes the label.
            // The global is cleared only while it still names this label, so a newer one stays.
            if (e.count >= 30) {
                l->removeSelf();
                if (G().debugModeLabel == l) G().debugModeLabel = nullptr;
                return;
            }
            l->alpha = e.count % 2 == 1 ? 1 : 0.5;
        },
        30, label);
}

// The log-in scene's splash, not the loader holder of a full refresh.
bool startSplashShows() {
    auto s = std::dynamic_pointer_cast<login::SplashGroup>(G().splashScreen);
    // The holder made by refreshEverything is a SplashGroup as well, so the type alone cannot tell
    // the two apart; the start buttons do.
    return s && s->startButtons;
}

// The callers of removeSplash each wait for something of the board to show; a player with games
// and no shares, or a refresh that failed, would otherwise stay on the splash for good.
void endStartSplash() {
    if (startSplashShows()) removeSplash();
}

// Called after the board's other groups have gone in, because a later insert lies above an earlier
// one; the balance group ends up over the tab bar.
void putOnTop(const BoardGroupPtr& b) {
    b->insert(getTabBar());
    b->insert(getBalanceGroup());
}

class PlayBoardScreen : public SceneBase {
  public:
    // Its fixed layout is made once per creation; each entry refreshes what it shows.
    PlayBoardScreen() : SceneBase(false) { view = std::make_shared<BoardGroup>(); }

  private:
    void build() override {
        GlobalState& g = G();
        auto& rt = platform::rt();
        BoardState& s = state();
        login::moveLoaderAnim();
        g.refreshGame = refreshEverything;
        std::string previous = rt.scenes().previousName();
        rt.scenes().removeScene(scenes::Login);
        // refreshGames stops this loader. With AfterPlayShowCat set, entered() can return without
        // asking for a refresh, so no loader is started that would wait for one.
        if (scenes::isRound(previous) && !g.AfterPlayShowCat)
            g.playBoardLoader = Utils::StartLoader(rt.contentHeight() - 100);
        if (!s.made) {
            // The module's one reset, at the first arrival of the run.
            s.made = true;
            resetDoNotRefreshFlags();
        }
        resetSceneState();
        s.gamesScrollerHeight = rt.contentHeight() - 50 - navigationBarHeight - tabBarHeight;
        // The static cast holds because the constructor put a BoardGroup into view.
        auto b = std::static_pointer_cast<BoardGroup>(view);
        g.PlayBoard = b;
        g.LastGame = rec::Record(rec::Json::object());
        // The two outcomes of a dashboard refresh: new data redraws the board, a failure only
        // takes the start splash away.
        g.NotificationCB = refreshGames;
        g.DashboardFailedCB = endStartSplash;
        buildFixedLayout(b);
        createNewGameGroup(b);
        auto& showCategories = slots::board().ShowCategoriesCon;
        if (g.AfterPlayShowCat && showCategories) showCategories(g.AfterPlayShowCat, {});
    }

    void entered() override {
        GlobalState& g = G();
        auto& rt = platform::rt();
        login::moveLoaderAnim();
        g.accelerometerOn = true;
        // Session must be an object before a member can be set. A missing DashBoardShows counts as
        // 0, so the first entry writes 1 and the next 2.
        if (!g.Session.node() || !g.Session.node()->is_object())
            g.Session = rec::Record(rec::Json::object());
        auto shows = rec::asInt(g.Session.field("DashBoardShows")).value_or(0);
        g.Session.set("DashBoardShows", shows + 1);
        rt.setBackgroundColor(Color::rgba(255, 255, 255, 255));
        rt.scenes().removeAll();
        if (g.AfterPlayShowCat) {
            if (isLocked()) {
                refreshDashboard();
            } else {
                // The record is used up here and no refresh is asked for, so the categories that
                // build() opened stay as they are.
                g.AfterPlayShowCat = rec::Record();
                state().onlyChoiceComing = true;
            }
            return;
        }
        // Set before the refresh: on finding another tab, refreshGames would only switch to this
        // one and ask for a second refresh.
        g.currentTabBarTab = TabBarButtonIds::TabBarButtonPlayBoard;
        refreshDashboard();
    }

    void left() override {
        // Cleared so that a caller elsewhere cannot start a full board refresh once the player has
        // left.
        G().refreshGame = nullptr;
        removeAllCons(false);
    }

    void destroyed() override { Utils::Print("PlayBoard destroyScene"); }
};

}  // namespace

void refreshGames() {
    GlobalState& g = G();
    login::moveLoaderAnim();
    // Comes before the board check, so the loader ends even when the board has gone.
    if (g.playBoardLoader) Utils::stopLoader(g.playBoardLoader);
    auto b = board();
    if (!b) {
        Utils::Print("refreshGames: the playboard is not there");
        return;
    }
    // The node is tested for null and for being an array before empty() is asked. The splash test
    // also stands before the returns below, so an alert or a held screen does not keep the start
    // splash up.
    if (!g.LatestContributions.node() || !g.LatestContributions.node()->is_array() ||
        g.LatestContributions.node()->empty())
        endStartSplash();
    if (g.IsAlertShowing) return;
    // A notification that arrived overrides the hold flags once: they are reset before the check
    // below, and the mark is dropped so that the next refresh respects them again.
    if (g.gotRemoteNotification) {
        g.gotRemoteNotification = false;
        resetDoNotRefreshFlags();
    }
    if (checkDoNotRefreshFlags()) {
        // While a flag holds the board is not redrawn, but the events of the new record are still
        // sorted into their buckets.
        rebuildEventBuckets();
        if (!checkDoNotRefreshTabBar()) b->insert(getTabBar());
        return;
    }
    // The tab is written before the new request, so the next run finds it equal and goes on
    // instead of asking again without end.
    if (g.currentTabBarTab != TabBarButtonIds::TabBarButtonPlayBoard) {
        g.currentTabBarTab = TabBarButtonIds::TabBarButtonPlayBoard;
        // The refresh runs inside the dashboard refresh that took this record in, which refuses
        // a new request until it has finished: ask at the next frame.
        timer::performWithDelay(1, [] { refreshDashboard(); });
        return;
    }
    if (g.newUserCreated) {
        removeSplash();
        g.CurUser.User().set("IsNewUser", true);
        g.newUserCreated = false;
        ShowNewUser();
    } else {
        // ShowNewUser builds its group only when none is held, so dropping it here also lets a
        // later new player get a fresh one.
        if (b->newUserGroup) b->newUserGroup = Utils::removeObject(b->newUserGroup);
        ShowActiveGames();
    }
    // Must follow the calls above, which close the menu. Only an empty array opens it for want of
    // games; a missing or malformed Games does not.
    const rec::Json* games = g.CurUser.field("Games");
    if (games && games->is_array() && games->empty()) openCloseNewGameGroup(false);
}

// Order matters: callbacks of closed screens are dropped first, the games list goes in next, the
// bars are raised over it, and afterBoardShown comes last so that what it opens finds a finished
// board.
void ShowActiveGames() {
    GlobalState& g = G();
    auto b = board();
    if (!b) return;
    state().menuHeldOpen = false;
    g.backCB = nullptr;
    g.closeCB = nullptr;
    showElements(true);
    openCloseNewGameGroup(true);
    const rec::Json* games = g.CurUser.field("Games");
    if (!games || !games->is_array()) removeSplash();
    createNewGameGroup(b);
    getActiveGamesCon(b);
    putOnTop(b);
    g.PlayBoard = b;
    afterBoardShown();
}

void ShowNewUser() {
    GlobalState& g = G();
    auto b = board();
    if (!b) return;
    removeAllCons(false);
    g.backCB = nullptr;
    g.closeCB = nullptr;
    showElements(true);
    openCloseNewGameGroup(true);
    // The panel and the menu choice are made once and kept while the group stands. A player with
    // friends in the game starts with the menu closed; without any, it opens and is marked as held
    // open.
    if (!b->newUserGroup) {
        b->newUserGroup = newGroup(nullptr);
        b->newUserGroup->name = "newUserGroup";
        b->newUserGroup->y = 100;
        b->newUserGroup->insert(GetStartPlaying());
        if (!g.CurUser.FriendsUsing().empty()) {
            state().menuHeldOpen = false;
        } else {
            openCloseNewGameGroup(false);
            state().menuHeldOpen = true;
        }
    }
    b->insert(2, b->newUserGroup);
    putOnTop(b);
    timer::performWithDelay(
        300,
        [] {
            // afterBoardShown is passed as the tutorial's close callback, so campaign and events
            // wait until the tutorial is closed. IsNewUser is erased after the opening, so code
            // run by it can still read the mark.
            if (auto& open = slots::board().ShowTutorial) open(afterBoardShown);
            G().newUserCreated = false;
            G().CurUser.User().erase("IsNewUser");
        },
        1, b);
}

void refreshEverything() {
    GlobalState& g = G();
    auto holder = std::make_shared<login::SplashGroup>();
    auto loaderHolder = std::make_shared<login::LoaderBar>();
    Utils::StartLoader(platform::rt().contentHeight() / 2);
    loaderHolder->Close = [] { Loader::stopLoader(); };
    // This holder has no start buttons, so endStartSplash passes it by and it stays until
    // removeSplash takes it.
    holder->dashboardLoaderAnim = loaderHolder;
    g.splashScreen = holder;
    // The flags and the tab are set before the request, so that refreshGames gets past its early
    // returns and really redraws the board.
    resetDoNotRefreshFlags();
    g.currentTabBarTab = TabBarButtonIds::TabBarButtonPlayBoard;
    EmptyChatNotifyListeners();
    refreshDashboard();
    removeAllCons(false);
}

// Only asks for the data; the redraw comes when the refresh calls back through NotificationCB.
void refreshDashboard() {
    ::UpdateUserData();
}

void removeSplash() {
    login::moveLoaderAnim();
    timer::performWithDelay(200, [] {
        GlobalState& g = G();
        // The splash is looked up after the 200 ms, not at the call. When two calls overlap, the
        // second finds none and goes straight to the mission animation check.
        if (auto splash = g.splashScreen) {
            if (auto s = std::dynamic_pointer_cast<login::SplashGroup>(splash))
                s->dashboardLoaderAnim = Utils::removeObject(s->dashboardLoaderAnim);
            Utils::removeObject(splash);
            g.splashScreen = nullptr;
        }
        // Checked after the splash has gone, so a postponed animation does not play beneath it.
        if (g.SeeYourMissionAnimDelayed) {
            g.SeeYourMissionAnimDelayed = false;
            ShowSeeYourMissionAnim({});
        }
    });
}

void afterBoardShown() {
    GlobalState& g = G();
    // One call takes one branch, the campaign first. If a campaign is due while an urge record
    // waits, the record stays for a later call in which no campaign is due.
    if (takeCampaignDue()) {
        if (auto& showCampaign = slots::board().showCampaign)
            showCampaign();
        else
            slots::logMissing("afterBoardShown", "the campaign");
    } else if (g.UrgeUpdateGame) {
        rec::Record urge = g.UrgeUpdateGame;
        // Emptied before the screen opens, so another refresh while it is up does not open it
        // twice. The event chain goes along as the close callback and runs after the player is
        // done.
        g.UrgeUpdateGame = rec::Record();
        auto name = urge.sub<PersonName>("Name");
        if (auto& open = slots::board().showUrgeUpdateScreen) {
            open(rec::asUserId(urge.field("userId")), name.FName(), name.LName(), runEventChain);
        } else {
            // Without the screen, on as its close would have gone.
            slots::logMissing("afterBoardShown", "showUrgeUpdateScreen");
            runEventChain();
        }
        return;
    } else {
        runEventChain();
    }
    blinkDebugLabel();
}

namespace {

// The board's slots filled from the modules that build its screens and steps.
void connectModules() {
    installEvents();
    auto& s = slots::board();
    s.Notifications = [](int64_t newCount) -> GroupPtr {
        return Notifications::New()->GetScreen(newCount);
    };
    s.Wizard = [](bool alternate, std::function<void()> onDone) -> GroupPtr {
        return Wizard::GetScreen(alternate, std::move(onDone));
    };
    s.getUrgeUpdateScreen = [](std::function<void()> onChat, const std::string& firstName,
                               std::function<void()> onClose) -> GroupPtr {
        return StandaloneScreens::getUrgeUpdateScreen(std::move(onChat), firstName,
                                                      std::move(onClose));
    };
    // The board is looked up at each run, so the slot follows a newly created board and passes
    // null once the board has gone.
    s.handleEvents = [] { playboard::handleEvents(G().PlayBoard.lock()); };
    s.showCampaign = [] {
        // The campaign is read when the slot is called, not when it is filled; with none in the
        // user record nothing is shown.
        if (auto campaign = G().CurUser.Campaign()) showCampaign(campaign);
    };
    s.UpdateUserEventList = [] {
        EventHandler::UpdateUserEventList(G().CurUser.field("UserEvents"));
    };
    s.selectPlayboardTab = [] {
        if (auto bar = G().tabBar.lock())
            bar->setSelected(static_cast<int>(TabBarButtonIds::TabBarButtonPlayBoard), true);
    };
    s.ShowMyProfile = ShowMyProfile;
    s.ShowHOF = ShowHOF;
    s.ShowAddQ = ShowAddQ;
    s.ShowTutorial = ShowTutorial;
    s.ShowLikedMeCon = ShowLikedMeCon;
    s.showUrgeUpdateScreen = showUrgeUpdateScreen;
    s.ShowCategoriesCon = ShowCategoriesCon;
    s.ShowFindFriendsCon = ShowFindFriendsCon;
    s.ShowAskForKeyCon = ShowAskForKeyCon;
    s.ShowFreshMeatCon = ShowFreshMeatCon;
}

}  // namespace

void install() {
    GlobalState& g = G();
    // Filled before the scene is registered, since building and refreshing the board reach their
    // screens through these slots.
    connectModules();
    // The factory makes a new screen at each creation, so every one starts with its own empty
    // BoardGroup.
    platform::rt().scenes().registerScene(scenes::PlayBoard,
                                          [] { return std::make_shared<PlayBoardScreen>(); });
    g.insertScreenToCntainersArr = insertScreenToCntainersArr;
    g.removeAllCons = removeAllCons;
    g.showTabaBar = showTabaBar;
    g.getBalanceGroup = getBalanceGroup;
    g.checkDoNotRefreshFlags = checkDoNotRefreshFlags;
    g.updateNotifications = updateNotifications;
    installGames();
}

}  // namespace playboard
