// The screens and steps each subsystem provides to the others: one table per providing
// subsystem, filled by that subsystem's install(), read in place by every caller. A slot is
// empty until its owner fills it; a caller that finds it empty logs one line naming the missing
// screen (logMissing) and goes on. A builder gives the screen's group, or null when it builds
// nothing; the caller places it and sets its `Close`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "shell/base/Record.h"
#include "shell/base/UserEvent.h"

namespace slots {

// Each table lists every slot once in each(), beside the members, so that a walk over the
// tables (the reset, the tests' leftovers, the check that install() filled them) misses none;
// the size check under each table fails the build when a member is left out of its list.

// ---- login ----
struct LoginSlots {
    // The connect-to-the-social-network screen, with an optional text.
    std::function<void(const std::optional<std::string>& text)> showFBConnectScreen;

    template <class F>
    static constexpr void each(F&& f) {
        f("showFBConnectScreen", &LoginSlots::showFBConnectScreen);
    }
};

// ---- the playboard ----
struct BoardSlots {
    // The notifications tab, highlighting the newCount newest rows.
    std::function<platform::GroupPtr(int64_t newCount)> Notifications;
    // The tutorial: installs its own close as `closeCB`, answers the back key, calls the group's
    // `Close` when it goes; onDone after its last page's action.
    std::function<platform::GroupPtr(bool alternate, std::function<void()> onDone)> Wizard;
    // The urge-update screen: onChat for its chat button, onClose for its close button.
    std::function<platform::GroupPtr(std::function<void()> onChat, const std::string& firstName,
                                     std::function<void()> onClose)>
        getUrgeUpdateScreen;
    // The board's event chain, the campaign, and the rebuild of the event buckets from
    // `UserEvents` of `CurUser`.
    std::function<void()> handleEvents;
    std::function<void()> showCampaign;
    std::function<void()> UpdateUserEventList;
    // The element pop-up of a server event.
    std::function<void(const rec::Record& event, bool showCloseButton,
                       std::function<void()> actionCB, std::optional<std::string> customImg)>
        PopUPNew;
    // Selects the board's Playboard tab as if it were pressed.
    std::function<void()> selectPlayboardTab;

    // The lock animation ending in the lock pop-up, the see-your-mission tooltip, the lock strip,
    // the balance header's lock fade.
    std::function<void(const UserEvent&, const platform::GroupPtr& parent,
                       std::function<void()> done)>
        showLockAnimation;
    std::function<void(std::function<void()> done)> ShowSeeYourMissionAnim;
    std::function<void()> createLockStrip, removeLockStrip, hideLock;

    // The openers of the screens over the board; each does nothing while its screen cannot be
    // built. The category choice for an `Opponent` runs onShown once it shows (callers without
    // one pass {}).
    std::function<void(const rec::Record& opponent, std::function<void()> onShown)>
        ShowCategoriesCon;
    std::function<void()> ShowFindFriendsCon;
    std::function<void()> ShowAddQ;
    std::function<void()> ShowHOF;
    std::function<void()> ShowFreshMeatCon;
    std::function<void()> ShowMyProfile;
    std::function<void()> ShowAskForKeyCon;
    std::function<void(std::function<void()> onClose)> ShowTutorial;
    std::function<void(bool likedByMe)> ShowLikedMeCon;
    std::function<void(const std::optional<std::string>& userId,
                       const std::optional<std::string>& firstName,
                       const std::optional<std::string>& lastName, std::function<void()> onClose)>
        showUrgeUpdateScreen;

    template <class F>
    static constexpr void each(F&& f) {
        f("Notifications", &BoardSlots::Notifications);
        f("Wizard", &BoardSlots::Wizard);
        f("getUrgeUpdateScreen", &BoardSlots::getUrgeUpdateScreen);
        f("handleEvents", &BoardSlots::handleEvents);
        f("showCampaign", &BoardSlots::showCampaign);
        f("UpdateUserEventList", &BoardSlots::UpdateUserEventList);
        f("PopUPNew", &BoardSlots::PopUPNew);
        f("selectPlayboardTab", &BoardSlots::selectPlayboardTab);
        f("showLockAnimation", &BoardSlots::showLockAnimation);
        f("ShowSeeYourMissionAnim", &BoardSlots::ShowSeeYourMissionAnim);
        f("createLockStrip", &BoardSlots::createLockStrip);
        f("removeLockStrip", &BoardSlots::removeLockStrip);
        f("hideLock", &BoardSlots::hideLock);
        f("ShowCategoriesCon", &BoardSlots::ShowCategoriesCon);
        f("ShowFindFriendsCon", &BoardSlots::ShowFindFriendsCon);
        f("ShowAddQ", &BoardSlots::ShowAddQ);
        f("ShowHOF", &BoardSlots::ShowHOF);
        f("ShowFreshMeatCon", &BoardSlots::ShowFreshMeatCon);
        f("ShowMyProfile", &BoardSlots::ShowMyProfile);
        f("ShowAskForKeyCon", &BoardSlots::ShowAskForKeyCon);
        f("ShowTutorial", &BoardSlots::ShowTutorial);
        f("ShowLikedMeCon", &BoardSlots::ShowLikedMeCon);
        f("showUrgeUpdateScreen", &BoardSlots::showUrgeUpdateScreen);
    }
};

// ---- the round ----
struct RoundSlots {
    // The category choice for an `Opponent` whose `Categories` are filled.
    std::function<platform::GroupPtr(const rec::Record& opponent)> Categories;

    template <class F>
    static constexpr void each(F&& f) {
        f("Categories", &RoundSlots::Categories);
    }
};

// ---- progression: locks, doors, rewards, keys and brain cells ----
struct ProgressionSlots {
    // The end-mission reward pop-ups: (event, close button, continuation).
    std::function<void(const UserEvent&, bool, std::function<void()>)> DefaultAnimPopUp,
        DidYouKnowAnimPopUp, DoubleOrNothingAnimPopUp;
    // GetMissionUnlockedPUP, GetScreen of MissionLockPUP and of MissionProgressLockPUP.
    std::function<void(const UserEvent&, std::function<void()>)> MissionUnlockedPUP, MissionLockPUP,
        MissionProgressLockPUP;
    std::function<void()> ShowChooseDoors;
    std::function<void(const UserEvent&)> AddAnimationToPool;
    std::function<void(const platform::GroupPtr& parent, std::function<void()> done)>
        FirePooledAnimations;
    // GetScreen of BrainCells and of a new AskForKey: the screen's group, not yet placed.
    std::function<platform::GroupPtr()> BrainCells, AskForKey;
    // The key-request pop-up over everything; RemoveNot runs once the request was answered or
    // ignored, with the notification's `i`.
    std::function<platform::GroupPtr(const rec::Record& notification,
                                     std::function<void(int64_t i)> RemoveNot)>
        GetKeyRequestPUP;
    // A blurred full-screen picture of the group, inserted into it.
    std::function<platform::ObjPtr(const platform::GroupPtr& group)> GetBlurScreen;
    // The see-your-mission tooltip: over parent, its tap walks the header tips of screen.
    std::function<void(const platform::GroupPtr& screen, const platform::GroupPtr& parent,
                       std::function<void()> onDone)>
        showSeeYourMissionAnim;

    template <class F>
    static constexpr void each(F&& f) {
        f("DefaultAnimPopUp", &ProgressionSlots::DefaultAnimPopUp);
        f("DidYouKnowAnimPopUp", &ProgressionSlots::DidYouKnowAnimPopUp);
        f("DoubleOrNothingAnimPopUp", &ProgressionSlots::DoubleOrNothingAnimPopUp);
        f("MissionUnlockedPUP", &ProgressionSlots::MissionUnlockedPUP);
        f("MissionLockPUP", &ProgressionSlots::MissionLockPUP);
        f("MissionProgressLockPUP", &ProgressionSlots::MissionProgressLockPUP);
        f("ShowChooseDoors", &ProgressionSlots::ShowChooseDoors);
        f("AddAnimationToPool", &ProgressionSlots::AddAnimationToPool);
        f("FirePooledAnimations", &ProgressionSlots::FirePooledAnimations);
        f("BrainCells", &ProgressionSlots::BrainCells);
        f("AskForKey", &ProgressionSlots::AskForKey);
        f("GetKeyRequestPUP", &ProgressionSlots::GetKeyRequestPUP);
        f("GetBlurScreen", &ProgressionSlots::GetBlurScreen);
        f("showSeeYourMissionAnim", &ProgressionSlots::showSeeYourMissionAnim);
    }
};

// ---- players ----
struct PlayersSlots {
    // The hall of fame: sets doNotRefreshHOFScr and registers itself. The board puts its
    // `showTabaBar` (a std::function<void()>) and `parentContainer` (a weak board group) into
    // the group's data and sets its `Close`. HOFClean removes the open one's scroller and boards
    // and stops its loader.
    std::function<platform::GroupPtr()> HOF;
    std::function<void()> HOFClean;
    // The new players: registers itself and runs the `Close` the caller sets. FreshMeatClean
    // removes its scroll view and stops its loader.
    std::function<platform::GroupPtr()> FreshMeat;
    std::function<void()> FreshMeatClean;
    // Run onLoaded once the conversations are drawn or their request failed; not registered.
    std::function<platform::GroupPtr(std::function<void()> onLoaded)> Chats;
    // Sets doNotRefreshFBScr and registers itself; runs the `Close` the caller sets.
    std::function<platform::GroupPtr()> FindFBFriend;
    // The profiles; each gives the screen's group, or null when it builds none.
    std::function<platform::GroupPtr(const std::string& fileName, std::optional<int> tab)>
        MyProfileGetScreen;
    std::function<platform::GroupPtr(
        const std::string& userId, const std::string& fileName,
        const std::optional<std::string>& firstName, const std::optional<std::string>& lastName,
        std::function<void()> chatCB, std::function<void()> onOpened, bool hasNewMessage)>
        ProfileGetScreen;
    std::function<void(bool isOnline, const platform::GroupPtr& screen)> ProfileSetUserOnline;

    template <class F>
    static constexpr void each(F&& f) {
        f("HOF", &PlayersSlots::HOF);
        f("HOFClean", &PlayersSlots::HOFClean);
        f("FreshMeat", &PlayersSlots::FreshMeat);
        f("FreshMeatClean", &PlayersSlots::FreshMeatClean);
        f("Chats", &PlayersSlots::Chats);
        f("FindFBFriend", &PlayersSlots::FindFBFriend);
        f("MyProfileGetScreen", &PlayersSlots::MyProfileGetScreen);
        f("ProfileGetScreen", &PlayersSlots::ProfileGetScreen);
        f("ProfileSetUserOnline", &PlayersSlots::ProfileSetUserOnline);
    }
};

// ---- shared challenges ----
struct SharesSlots {
    // The challenge's page (kept as `ItemPageInst`); the caller places it and sets its `Close`.
    std::function<platform::GroupPtr(const rec::WireId& challengeId)> ItemPage;
    // The contribute screen: sets doNotRefreshShareScr and registers itself. The board puts
    // `ShowAddQ`, `showTabaBar` and `parentContainer` into its data and sets its `Close`.
    // AddQClean ends text editing, stops its loader and removes its boxes, scroller and form.
    std::function<platform::GroupPtr()> AddQ;
    std::function<void()> AddQClean;
    // The standalone liked lists, shown above the board; each installs its own close as
    // `closeCB` and calls the group's `Close` when it goes.
    std::function<platform::GroupPtr()> LikedByMe;
    std::function<platform::GroupPtr()> LikedMe;
    // The All Shares tab's screen; it registers itself.
    std::function<platform::GroupPtr()> AllSharesScreen;

    template <class F>
    static constexpr void each(F&& f) {
        f("ItemPage", &SharesSlots::ItemPage);
        f("AddQ", &SharesSlots::AddQ);
        f("AddQClean", &SharesSlots::AddQClean);
        f("LikedByMe", &SharesSlots::LikedByMe);
        f("LikedMe", &SharesSlots::LikedMe);
        f("AllSharesScreen", &SharesSlots::AllSharesScreen);
    }
};

// ---- settings ----
struct SettingsSlots {
    // The More tab's screen, given the board group.
    std::function<platform::GroupPtr(const platform::GroupPtr& board)> Settings;

    template <class F>
    static constexpr void each(F&& f) {
        f("Settings", &SettingsSlots::Settings);
    }
};

// How many slots a table lists.
template <class Table>
constexpr size_t listed() {
    size_t n = 0;
    Table::each([&n](const char*, auto) { ++n; });
    return n;
}

// Every member of a table is a slot, and every slot is listed.
template <class Table>
constexpr bool allListed = sizeof(Table) == listed<Table>() * sizeof(std::function<void()>);
static_assert(allListed<LoginSlots> && allListed<BoardSlots> && allListed<RoundSlots> &&
                  allListed<ProgressionSlots> && allListed<PlayersSlots> &&
                  allListed<SharesSlots> && allListed<SettingsSlots>,
              "a slot table lists each of its slots once in each()");

LoginSlots& login();
BoardSlots& board();
RoundSlots& round();
ProgressionSlots& progression();
PlayersSlots& players();
SharesSlots& shares();
SettingsSlots& settings();

// Empties every slot of every table: the state before any install().
void reset();

// f(table, name, slot) for every slot of every table, table by table in the order above.
template <class F>
void forEach(F&& f) {
    auto walk = [&f](const char* table, auto& t) {
        std::decay_t<decltype(t)>::each(
            [&](const char* name, auto member) { f(table, name, t.*member); });
    };
    walk("login", login());
    walk("board", board());
    walk("round", round());
    walk("progression", progression());
    walk("players", players());
    walk("shares", shares());
    walk("settings", settings());
}

// One log line naming a slot that no subsystem has filled yet; the caller then goes on.
void logMissing(const std::string& caller, const std::string& what);

}  // namespace slots
