/*
 * Tracks the screens opened over the board through weak handles, sweeps them away together, and
 * switches the board's own elements around them. A screen registers through
 * insertScreenToCntainersArr; removeAllCons later walks that list, then clears the four screens
 * that have their own handles in the state. When the board is not kept, the sweep also calls
 * removePlayboardCons, which drops the board's content and the handles to it. The other functions
 * read or clear the refresh flags, or change visibility and stacking, passing over an element that
 * is absent.
 */
#include "playboard/Registry.h"

#include <algorithm>

#include "platform/core/Guard.h"
#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"
#include "playboard/BoardState.h"
#include "playboard/LockStrip.h"
#include "playboard/NewGameMenu.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Loader.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace playboard {

namespace {

// A plain removal: owned work ends, nothing of the screen's own runs.
void removePlainly(const ObjPtr& obj) {
    if (obj && !obj->isRemoved()) guarded("playboard sweep", [&] { obj->removeSelf(); });
}

template <class T>
void setVisible(const std::weak_ptr<T>& weak, bool visible) {
    if (auto o = weak.lock()) o->isVisible = visible;
}

void toFront(const ObjPtr& obj) {
    if (obj && !obj->isRemoved()) obj->toFront();
}

}  // namespace

void insertScreenToCntainersArr(const ObjPtr& screen) {
    if (screen) state().containersArr.push_back(screen);
}

void removeAllCons(bool keepBoard) {
    GlobalState& g = G();
    BoardState& s = state();
    guarded("hiding the keyboard", [] { native().setKeyboardFocus(nullptr); });
    if (g.closeCB) {
        // Copied first because the callback may replace or clear closeCB while it runs, which
        // would destroy the function being executed.
        auto close = g.closeCB;
        guarded("closeCB", close);
    }
    // Screens that have gone are freed; their entries go with this sweep.
    auto& arr = s.containersArr;
    // With three entries this visits 2, 1, 0; testing before the decrement keeps the unsigned
    // index from wrapping inside the body.
    for (size_t i = arr.size(); i-- > 0;) removePlainly(arr[i].lock());
    // A screen still owned elsewhere keeps its entry, and the next sweep skips it by isRemoved.
    arr.erase(std::remove_if(arr.begin(), arr.end(), [](const auto& w) { return w.expired(); }),
              arr.end());
    if (!keepBoard) {
        removePlayboardCons();
        removeLockStrip();
    }
    if (g.playBoardLoader) Utils::stopLoader(g.playBoardLoader);
    auto b = board();
    if (b && b->newGameHolder) openCloseNewGameGroup(true);
    ShowBack(false);
    // The locked pointer keeps the screen alive while its clean function runs, which comes before
    // the removal.
    if (auto fresh = s.FreshMeatCon.lock()) {
        if (auto& clean = slots::players().FreshMeatClean) guarded("FreshMeat clean", clean);
        removePlainly(fresh);
        s.FreshMeatCon.reset();
    }
    if (auto addQ = s.AddQCon.lock()) {
        if (auto& clean = slots::shares().AddQClean) guarded("AddQ clean", clean);
        removePlainly(addQ);
        s.AddQCon.reset();
    }
    if (auto hof = s.HOFCon.lock()) {
        if (auto& clean = slots::players().HOFClean) guarded("HOF clean", clean);
        removePlainly(hof);
        s.HOFCon.reset();
    }
    if (auto liked = s.LikedMeCon.lock()) {
        removePlainly(liked);
        s.LikedMeCon.reset();
    }
}

void removePlayboardCons() {
    auto b = board();
    if (!b) return;
    // The raised flag asks for the shares to be shown again; UpdateLatestShares lowers it.
    if (b->newUserGroup) {
        b->newUserGroup = Utils::removeObject(b->newUserGroup);
        G().needsShowContributions = true;
    }
    // Either handle may hold the strip, so both are cleared; one left behind would keep the
    // removed strip alive.
    if (G().LatestCont || b->LatestCont) {
        Utils::removeObject(b->LatestCont ? b->LatestCont : G().LatestCont);
        G().LatestCont = nullptr;
        b->LatestCont = nullptr;
    }
    if (b->ActiveGamesCon) {
        Utils::removeObject(b->gs);
        b->ActiveGamesCon = Utils::removeObject(b->ActiveGamesCon);
        b->gs = nullptr;
        b->Gscroller = nullptr;
        b->usersScroller = nullptr;
    }
}

void resetDoNotRefreshFlags() {
    clearAllRefreshFlags();
}

bool checkDoNotRefreshFlags() {
    const GlobalState& g = G();
    Utils::Print("checkDoNotRefreshFlags", g.doNotRefreshShareScr, g.doNotRefreshFBScr,
                 g.doNotRefreshHOFScr, g.doNotRefreshQlikes, g.doNotRefreshChat,
                 g.doNotRefreshMission, g.doNotRefreshTab, g.doNotRefreshTutorial,
                 g.doNotRefreshItemPage, g.doNotRefreshCatsPage);
    return !noRefreshBlocked();
}

bool checkDoNotRefreshTabBar() {
    const GlobalState& g = G();
    Utils::Print("checkDoNotRefreshTabBar", g.doNotRefreshShareScr, g.doNotRefreshFBScr,
                 g.doNotRefreshChat, g.doNotRefreshTutorial, g.doNotRefreshCatsPage,
                 g.doNotRefreshItemPage);
    // The HOF, Qlikes, mission and tab flags are left out, so with just doNotRefreshMission set
    // this gives false.
    return g.doNotRefreshShareScr || g.doNotRefreshFBScr || g.doNotRefreshChat ||
           g.doNotRefreshTutorial || g.doNotRefreshCatsPage || g.doNotRefreshItemPage;
}

void showTabaBar() {
    auto bar = state().tabBarGroup.lock();
    if (!bar) return;
    toFront(bar);
    bar->isVisible = true;
}

void hideTabBar() {
    setVisible(state().tabBarGroup, false);
}

void showElements(bool visible) {
    setVisible(state().tabBarGroup, visible);
    if (auto b = board(); b && b->myBalanceGroup) b->myBalanceGroup->isVisible = visible;
    setVisible(G().lockStripGroup, visible);
}

void setElementsOnTop() {
    // Each call lands above the one before, so among siblings the balance group ends highest;
    // reordering these lines changes what covers what.
    toFront(state().tabBarGroup.lock());
    auto b = board();
    if (!b) return;
    toFront(b->blackBar);
    toFront(b->greyBar);
    toFront(b->logoGroup);
    toFront(b->logoRect);
    toFront(b->myBalanceGroup);
}

void ShowBack(bool visible) {
    auto b = board();
    if (!b || !b->BackB) return;
    toFront(b->BackB);
    b->BackB->isVisible = visible;
}

}  // namespace playboard
