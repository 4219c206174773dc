/*
 * Puts the board's secondary screens over it. An opener first makes sure that the board is there
 * and that its screen's build slot is filled, then builds the screen, gives it a Close where it
 * needs one, and shows it at once or with a slide. BoardState keeps weak references to screens
 * that may be reused or must be cleared on closing, while G() carries the back and close callbacks
 * and the flags that hold off a refresh. A screen that slides out is removed only when the slide
 * has ended.
 */
#include "playboard/Openers.h"

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "playboard/BoardState.h"
#include "playboard/NewGameMenu.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/Registry.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"

using namespace platform;

namespace playboard {

namespace {

constexpr double SlideTime = 300;

// The board to open over, or null after one log line.
BoardGroupPtr boardFor(const char* opener) {
    auto b = board();
    if (!b) Utils::Print(std::string(opener) + ": the playboard is not there");
    return b;
}

// The board when it is there and the opener's screen can be built, else null after one line.
template <class Slot>
BoardGroupPtr readyFor(const char* opener, const Slot& slot, const char* screen) {
    // boardFor has already logged a missing board, so the slot is tested only when there is one
    // and a failed opening logs a single line.
    auto b = boardFor(opener);
    if (b && !slot) {
        slots::logMissing(opener, screen);
        return nullptr;
    }
    return b;
}

// The y where slides start and end: with a content height of 480 and a topCut of 20 it is 440, so
// a screen comes in from 440 to 20 and leaves back to 440.
double belowScreen() {
    return rt().contentHeight() - 2 * G().topCut;
}

void slideIn(const GroupPtr& screen) {
    screen->x = 0;
    screen->y = belowScreen();
    transition::to(screen, {.time = SlideTime, .transition = Easing::InOutQuad, .y = G().topCut},
                   screen);
}

// Unowned: the end runs at its time also when the screen was removed meanwhile (its own back
// control removes it right after its Close).
void slideOut(const std::weak_ptr<Group>& weak, std::function<void()> atEnd) {
    auto screen = weak.lock();
    if (!screen) {
        timer::performWithDelay(SlideTime, std::move(atEnd));
        return;
    }
    transition::to(screen, {.time = SlideTime,
                            .transition = Easing::InOutQuad,
                            .onComplete = [atEnd = std::move(atEnd)](const ObjPtr&) { atEnd(); },
                            .y = belowScreen()});
}

// The board is handed over as a weak pointer, so a screen that outlives it does not keep it alive.
void giveBoardHooks(const GroupPtr& screen, const BoardGroupPtr& b) {
    screen->data["showTabaBar"] = std::function<void()>(showTabaBar);
    screen->data["parentContainer"] = std::weak_ptr<Group>(b);
}

void removeIfHeld(std::weak_ptr<Group>& slot, const std::weak_ptr<Group>& screen) {
    auto held = slot.lock();
    // The null test matters because two expired pointers compare equal. A different screen that
    // took the slot during the slide is left alone.
    if (held && held == screen.lock()) {
        held->removeSelf();
        slot.reset();
    }
}

}  // namespace

void ShowMyProfile() {
    auto& build = slots::players().MyProfileGetScreen;
    auto b = readyFor("ShowMyProfile", build, "MyProfile");
    if (!b) return;
    auto profile = build("", std::nullopt);
    if (!profile) return;
    profile->Close = [] { refreshDashboard(); };
    b->insert(profile);
    showElements(false);
    showTabaBar();
}

void ShowHOF() {
    auto& build = slots::players().HOF;
    auto b = readyFor("ShowHOF", build, "HOF");
    if (!b) return;
    auto hof = build();
    if (!hof) return;
    std::weak_ptr<Group> weak = hof;
    // One closure serves both the back control and Close. It holds the screen weakly, since the
    // screen stores it and would otherwise own itself.
    auto close = [weak] {
        slideOut(weak, [weak] {
            if (auto s = weak.lock()) s->removeSelf();
            // Clears the slot unless another hall of fame has taken it meanwhile; when both
            // pointers have expired they compare equal and the slot is emptied too.
            if (state().HOFCon.lock() == weak.lock()) state().HOFCon.reset();
            G().doNotRefreshHOFScr = false;
            showElements(true);
            refreshDashboard();
        });
    };
    G().backCB = close;
    state().HOFCon = hof;
    giveBoardHooks(hof, b);
    hof->Close = close;
    b->insert(hof);
    slideIn(hof);
    showElements(false);
    showTabaBar();
}

void ShowAddQ() {
    auto& build = slots::shares().AddQ;
    auto b = readyFor("ShowAddQ", build, "AddQ");
    if (!b) return;
    G().backCB = [] { refreshDashboard(); };
    openCloseNewGameGroup(true);
    auto addQ = state().AddQCon.lock();
    // A screen still held in AddQCon is inserted again with its state; only after its Close has
    // emptied the slot does the next call build a new one.
    if (!addQ) {
        addQ = build();
        if (!addQ) return;
        state().AddQCon = addQ;
        giveBoardHooks(addQ, b);
        addQ->data["ShowAddQ"] = std::function<void()>(ShowAddQ);
        addQ->Close = [] {
            state().AddQCon.reset();
            G().doNotRefreshShareScr = false;
            refreshDashboard();
            showElements(true);
        };
    }
    b->insert(addQ);
    addQ->x = 0, addQ->y = 0;
    showElements(false);
}

void ShowTutorial(std::function<void()> onClose) {
    auto& build = slots::board().Wizard;
    auto b = readyFor("ShowTutorial", build, "Wizard");
    if (!b) return;
    // Raised before the build so that it already holds while the wizard is made, and taken back at
    // once when no wizard comes.
    G().doNotRefreshTutorial = true;
    auto wizard = build(false, {});
    if (!wizard) {
        G().doNotRefreshTutorial = false;
        return;
    }
    std::weak_ptr<Group> weak = wizard;
    wizard->Close = [weak, onClose = std::move(onClose)] {
        slideOut(weak, [weak] {
            if (auto s = weak.lock()) s->removeSelf();
            G().doNotRefreshTutorial = false;
        });
        G().closeCB = doNothing;
        // Runs as the slide starts, not 300 ms later. closeCB is reset first, so a callback that
        // sets its own closeCB keeps it.
        if (onClose) onClose();
    };
    b->insert(wizard);
    slideIn(wizard);
}

void ShowLikedMeCon(bool likedByMe) {
    if (!boardFor("ShowLikedMeCon")) return;
    auto list = state().LikedMeCon.lock();
    if (!list) {
        auto& build = likedByMe ? slots::shares().LikedByMe : slots::shares().LikedMe;
        if (!build) return slots::logMissing("ShowLikedMeCon", likedByMe ? "LikedByMe" : "LikedMe");
        list = build();
        if (!list) return;
        state().LikedMeCon = list;
    }
    std::weak_ptr<Group> weak = list;
    list->Close = [weak] {
        slideOut(weak, [weak] { removeIfHeld(state().LikedMeCon, weak); });
        G().closeCB = doNothing;
    };
    slideIn(list);
}

void showUrgeUpdateScreen(const std::optional<std::string>& userId,
                          const std::optional<std::string>& firstName,
                          const std::optional<std::string>& lastName,
                          std::function<void()> onClose) {
    auto& build = slots::board().getUrgeUpdateScreen;
    if (!readyFor("showUrgeUpdateScreen", build, "getUrgeUpdateScreen")) return;
    // Copies the names and id because the chat button is pressed long after the arguments are
    // gone. The profile slot and the board are looked up at the press, and without a userId
    // nothing opens.
    auto onChat = [userId, firstName, lastName] {
        auto& profile = slots::players().ProfileGetScreen;
        if (!profile) return slots::logMissing("showUrgeUpdateScreen", "Profile");
        auto screen = userId ? profile(*userId, "", firstName, lastName, {}, {}, false) : nullptr;
        auto b = board();
        if (!screen || !b) return;
        b->insert(screen);
        showTabaBar();
    };
    auto screen = build(onChat, firstName.value_or(""), std::move(onClose));
    insertScreenToCntainersArr(screen);
}

}  // namespace playboard
