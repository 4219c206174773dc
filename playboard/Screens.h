// The screens other subsystems build for the board: one slot each, empty until the subsystem
// that builds the screen fills it from its install function. A builder gives the screen's group
// (null when it builds nothing); the board inserts it, sets its `Close` and slides it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Display.h"
#include "shell/base/Record.h"

namespace playboard {

struct Screens {
    // ---- players ----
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
    // Set doNotRefreshFBScr (find-friends) and register themselves; run the `Close` the caller
    // sets.
    std::function<platform::GroupPtr()> FindFBFriend;
    std::function<platform::GroupPtr()> AskForKey;

    // ---- shared challenges ----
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

    // ---- settings ----
    // The More tab's screen, given the board group.
    std::function<platform::GroupPtr(const platform::GroupPtr& board)> Settings;

    // ---- round ----
    // The category choice for an `Opponent` whose `Categories` are filled.
    std::function<platform::GroupPtr(const rec::Record& opponent)> Categories;

    // ---- this subsystem ----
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

    // ---- progression and shared challenges, for the games list, its buttons and strips ----
    // The challenge's page (kept as `ItemPageInst`); the board sets its `Close`.
    std::function<platform::GroupPtr(const rec::WireId& challengeId)> ItemPage;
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
};

// The slots; resetModule() empties them.
Screens& screens();

// One log line naming a slot that no subsystem has filled yet; the caller then returns.
void logMissing(const std::string& caller, const std::string& what);

}  // namespace playboard
