/*
 * Builds the new-game menu and runs the ways to an opponent that start from it. The menu is made
 * closed and transparent; a toggle then fades it and shifts the list below by a fixed distance,
 * while a flag in the board's state keeps a second toggle out. A random search that finds a player
 * goes on to the category choice, which fetches the player's categories before it builds its
 * screen. The other openers close the menu first and lay a screen over the hidden board elements,
 * or, for finding friends and asking for a key, may call for a Facebook connection instead.
 */
#include "playboard/NewGameMenu.h"

#include <utility>

#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"
#include "playboard/Layout.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/Registry.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;
using rec::Json;

namespace playboard {

namespace {

// Added on opening and taken off on closing. Both ways must use the same distance, or the list
// would drift with each toggle: 100 goes to 310 and back to 100.
constexpr double ListShift = 210;

const std::string kConnectionTitle = "Connection Problems";
const std::string kConnectionText =
    "Err....Your internet connection is too slow at the moment. Try playing again shortly!";
// The height has to hold the entries: the last of the four starts at 60 + 3 * 50 = 210 and ends at
// 258, inside 263.
constexpr double PanelW = 310, PanelH = 263;

// The menu's group; the board's menu holder holds it.
class NewGameGroup : public Group {
  public:
    // The state being moved to: it changes when the fade starts, not when it ends.
    bool isOpen = false;
};

// Weak, because the board's holder owns the menu; the reference runs out with it instead of
// keeping an old menu alive.
std::weak_ptr<NewGameGroup>& menu() {
    static std::weak_ptr<NewGameGroup> m;
    return m;
}

// Null also for a menu that was removed but is still held somewhere, such as by a running
// transition.
std::shared_ptr<NewGameGroup> liveMenu() {
    auto m = menu().lock();
    return m && !m->isRemoved() ? m : nullptr;
}

using Utils::swallow;

bool locked() {
    return G().CurUser.User().Status() == UserStatus::Locked;
}

void releaseKeyboard() {
    native().setKeyboardFocus(nullptr);
}

// ---- the random search ----

void noOneFound() {
    auto shown = openBlackAlert({20, 2}, [](std::function<void()> close) -> Utils::AlertBuilder {
        return [close](const Utils::AlertBoxPtr& box, double y, double cx) {
            double top = y;
            for (const char* line :
                 {"We kinda ran out of available", "players for you. Invite someone?"}) {
                auto t = newText(box.get(), line, 0, top, GameFont, 14);
                t->setTextColor(255, 255, 255);
                t->x = cx - t->width() / 2;
                top += t->height();
            }
            top += 10;
            // The two buttons leave 10 on either side of the centre line: with cx at 160 the
            // invitation spans 54 to 150 and the refusal 170 to 266.
            auto invite = newImageRect(box.get(), "Images/Alerts/Invite.png", 96, 29);
            invite->name = "randomInvite";
            invite->x = cx - 10 - 96, invite->y = top;
            invite->tap = [close](TapEvent&) {
                Sounds::onClick();
                // The alert stays until its controls close it, so it has to go before the next
                // screen opens.
                close();
                ShowFindFriendsCon();
                return true;
            };
            auto no = newImageRect(box.get(), "Images/Alerts/NoThanks.png", 96, 29);
            no->name = "randomNoThanks";
            no->x = cx + 10, no->y = top;
            no->tap = [close](TapEvent&) {
                Sounds::onClick();
                close();
                return true;
            };
            auto pic = newImageRect(box.get(), "Images/Alerts/Random.png", 227, 31);
            pic->x = cx - 227.0 / 2, pic->y = top + 29 + 10;
        };
    });
    shown->name = "noOpponentAlert";
}

void randomSearch() {
    Sounds::play("new/Dice roll sound Shorted.mp3");
    auto loader = Utils::StartLoader(rt().contentHeight() - 120);
    // Both callbacks hold the loader and stop it, so it ends whether the search succeeds or fails.
    // A failure shows nothing more.
    ServerCalls::SearchNewOpponent(
        [loader](service::Value v) {
            Utils::stopLoader(loader);
            // The order matters: the reply is indexed only once it is known to be an object. One
            // without a usable user id counts as nobody found, which is also why the id can be
            // dereferenced below without a test.
            if (!v || !v->is_object() || !rec::asUserId(&(*v)["Ids"])) return noOneFound();
            rec::Record found(*v);
            // There is no match with this player yet, so both scores start at 0; missing coins
            // count as 0 and missing names as empty.
            Json opponent = {{"uid", *rec::asUserId(found.field("Ids"))},
                             {"scoreMe", 0},
                             {"score", 0},
                             {"coins", rec::asNumber(found.field("Coins")).value_or(0)},
                             {"Name",
                              {{"FName", rec::asText(found.field("FirstName")).value_or("")},
                               {"LName", rec::asText(found.field("LastName")).value_or("")}}}};
            ShowCategoriesCon(rec::Record(std::move(opponent)), {});
        },
        [loader](const service::ServiceError*) { Utils::stopLoader(loader); });
}

// A screen of a later subsystem at the board's top-left corner, the board's elements hidden
// under it; null, after one log line, while its slot is empty.
GroupPtr openOverBoard(const char* opener, const char* what, const std::function<GroupPtr()>& build,
                       std::function<void()> close) {
    auto b = board();
    if (!b) return nullptr;
    if (!build) {
        slots::logMissing(opener, what);
        return nullptr;
    }
    auto screen = build();
    if (!screen) return nullptr;
    // Hidden only once the screen exists; done earlier, a failed build would leave the board
    // without its elements. The close function passed in has to show them again.
    showElements(false);
    screen->Close = std::move(close);
    b->insert(screen);
    screen->x = 0, screen->y = 0;
    return screen;
}

// One line of the menu. For a locked player a dimmed entry does nothing; otherwise locked, when
// filled, takes the place of open.
struct Entry {
    const char* picture;
    const char* name;
    bool dimmedWhenLocked;
    std::function<void()> open, locked;
};

// The list that moves with the menu: the games container, else the new-user view, else the
// shares strip; null when there is none.
ObjPtr movingList(const BoardGroupPtr& b) {
    if (b->ActiveGamesCon && !b->ActiveGamesCon->isRemoved()) return b->ActiveGamesCon;
    if (b->newUserGroup && !b->newUserGroup->isRemoved()) return b->newUserGroup;
    if (b->LatestCont && !b->LatestCont->isRemoved()) return b->LatestCont;
    return nullptr;
}

void raiseByName(const BoardGroupPtr& b, const char* name) {
    for (const auto& c : b->children())
        if (c && c->name == name) c->toFront();
}

}  // namespace

Utils::AlertGroupPtr openBlackAlert(
    Utils::AlertSizeExtra extra,
    const std::function<Utils::AlertBuilder(std::function<void()>)>& makeBuilder) {
    Utils::AlertOptions o;
    o.colour = Color::rgba(0, 0, 0);
    o.stayOpen = true;
    o.sizeExtra = extra;
    // The builder needs the close function before the alert exists, so the function holds this
    // shared cell, which is filled once the alert is made. A close that comes earlier does
    // nothing. The reference inside is weak, so the alert's controls do not keep the alert alive.
    auto alert = std::make_shared<std::weak_ptr<Utils::AlertGroup>>();
    o.builder = makeBuilder([alert] {
        if (auto a = alert->lock()) a->close();
    });
    auto shown = Utils::Alert(std::move(o));
    *alert = shown;
    return shown;
}

void createNewGameGroup(const BoardGroupPtr& board) {
    BoardState& s = state();
    // No rebuild during a fade or while the menu is held open: the new menu would start closed
    // while the list below is still shifted.
    if (s.menuAnimating || s.menuHeldOpen || !board || !board->newGameHolder) return;
    if (auto old = liveMenu()) old->removeSelf();
    auto m = std::make_shared<NewGameGroup>();
    m->name = "NewGameGroup";
    auto panel = newImageRect(m.get(), "Images/Dashboard/new-game-open.png", PanelW, PanelH);
    swallow(*panel);
    // Covers the top 50 of the panel, clear of the first entry at 60.
    auto top = Utils::hitArea(m.get(), 0, 0, PanelW, 50);
    top->name = "menuTopStrip";
    top->tap = [](TapEvent&) {
        Sounds::onClick();
        openCloseNewGameGroup(true);
        return true;
    };

    // Read once, at the build: a change of the player's status shows in the menu only after it is
    // built anew.
    bool isLocked = locked();
    // Puts the click sound before a plain opener. randomSearch goes in without it, as it plays a
    // sound of its own.
    auto clicked = [](void (*fn)()) {
        return [fn] {
            Sounds::onClick();
            fn();
        };
    };
    Entry entries[] = {
        {"Images/Dashboard/FindFriends.png", "menuFindFriends", false, clicked(ShowFindFriendsCon),
         clicked(ShowAskForKeyCon)},
        {"Images/Dashboard/fresh-meat.png", "menuFreshMeat", true, clicked(ShowFreshMeatCon), {}},
        {"Images/Dashboard/RandomPlayers.png", "menuRandom", true, randomSearch, {}},
        {"Images/Dashboard/HOFPlayers.png",
         "menuHOF",
         false,
         [] {
             Sounds::onClick();
             if (slots::board().ShowHOF) slots::board().ShowHOF();
         },
         {}},
    };
    // Entries are 48 high and 50 apart, so they start at 60, 110, 160 and 210.
    double y = 60;
    for (auto& e : entries) {
        // Drawn before the picture and so beneath it: at half alpha the picture then mixes with
        // black instead of the panel.
        if (e.dimmedWhenLocked) {
            auto under = newRoundedRect(m.get(), 11, y, 291, 48, 5);
            under->setFillColor(0, 0, 0);
        }
        auto b = newImageRect(m.get(), e.picture, 291, 48);
        b->name = e.name;
        b->x = 11, b->y = y;
        std::function<void()> action = e.open;
        // With a locked player fresh meat and the random search go dead, finding friends turns
        // into asking for a key, and the hall of fame works as usual.
        if (isLocked && e.dimmedWhenLocked) {
            b->alpha = 0.5;
            action = nullptr;
        } else if (isLocked && e.locked) {
            action = e.locked;
        }
        b->tap = [action](TapEvent&) {
            if (action) action();
            // Also for a dead entry, so its tap is not passed on to what lies below.
            return true;
        };
        y += 50;
    }
    board->newGameHolder->insert(m);
    m->x = (rt().contentWidth() - PanelW) / 2, m->y = 0;
    // Has to agree with isOpen being false: the first opening fades from here.
    m->alpha = 0;
    m->isOpen = false;
    menu() = m;
}

void openCloseNewGameGroup(bool close) {
    Utils::Print("openCloseNewGameGroup", close);
    BoardState& s = state();
    auto m = liveMenu();
    auto b = board();
    // Closing a closed menu or opening an open one is a no-op, which lets the openers below call
    // for a close without asking first.
    if (!m || !b || s.menuAnimating || s.menuHeldOpen || m->isOpen != close) return;
    s.menuAnimating = true;
    ObjPtr list = movingList(b);
    tran::Params fade;
    fade.time = 600;
    fade.transition = Easing::OutExpo;
    fade.alpha = close ? 0 : 1;
    // Unowned: the flag clears at the fade's end whatever became of the menu.
    fade.onComplete = [](const ObjPtr&) { state().menuAnimating = false; };
    // The order sets what covers what: the holder comes up over the board first, then the two
    // named buttons over the holder.
    if (!close) {
        b->newGameHolder->toFront();
        raiseByName(b, "hofButton");
        raiseByName(b, "contributeButton");
    }
    tran::to(m, fade);
    if (list) {
        if (!close)
            if (auto con = std::dynamic_pointer_cast<ActiveGamesContainer>(list);
                con && con->scroller)
                con->scroller->scrollToTop(100);
        tran::Params move;
        move.time = 300;
        // The target counts from where the list stands now, so it must be at rest. The fade takes
        // 600 ms and the shift 300, so the list has arrived by the time the flag lets another
        // toggle in.
        move.y = list->y + (close ? -ListShift : ListShift);
        tran::to(list, move);
    }
    m->isOpen = !close;
    b->insert(getBalanceGroup());
}

bool newGameMenuIsOpen() {
    auto m = liveMenu();
    return m && m->isOpen;
}

void ShowCategoriesCon(const rec::Record& opponent, std::function<void()> onShown) {
    removeSplash();
    if (!slots::round().Categories) return slots::logMissing("ShowCategoriesCon", "Categories");
    // A copy, since the reply comes after the caller's record may be gone.
    rec::Record o = opponent;
    ServerCalls_v2::GetUserCategories(
        rec::asUserId(o.field("uid")).value_or(""),
        [o, onShown = std::move(onShown)](service::Value reply) mutable {
            state().onlyChoiceComing = false;
            auto list = service::valueOf(reply, "ShowCategoriesCon: GetUserCategories");
            // Without a usable list the screen is still built, with no categories in it.
            o.set("Categories", list ? std::move(*list) : Json::array());
            auto& build = slots::round().Categories;
            // The slot and the board are looked up afresh, because either may have gone while the
            // request was running.
            auto b = board();
            if (!build || !b) return;
            auto screen = build(o);
            if (!screen) return;
            screen->Close = [] { refreshDashboard(); };
            b->insert(screen);
            // Runs only once the screen stands on the board, and may be empty, as it is for the
            // random search.
            if (onShown) onShown();
        },
        [](const service::ServiceError*) {
            Utils::Print("GetUserCategories failed");
            // Reads the flag and clears it in one step. An ordinary failure ends here with the log
            // line; only a choice that was to fill the board goes on to the alert and the refresh.
            if (!std::exchange(state().onlyChoiceComing, false)) return;
            // Without the choice the board would stay blank: it is built by a refresh.
            native().showAlert(kConnectionTitle, kConnectionText, {"OK"}, [](int) {});
            if (G().refreshGame) G().refreshGame();
        });
}

void ShowFindFriendsCon() {
    openCloseNewGameGroup(true);
    if (G().loginType == Account::Pictowits) {
        // Raised before the connect screen opens, so it is already set however soon that screen is
        // done.
        G().AfterFBConnectShowFindFriend = true;
        if (slots::login().showFBConnectScreen)
            slots::login().showFBConnectScreen(
                "Connect to Facebook to find them easily and steal their brain cells.");
        else
            slots::logMissing("ShowFindFriendsCon", "showFBConnectScreen");
        return;
    }
    // On closing, the elements come back before the refresh that redraws the dashboard.
    openOverBoard("ShowFindFriendsCon", "FindFBFriend", slots::players().FindFBFriend, [] {
        releaseKeyboard();
        G().doNotRefreshFBScr = false;
        showElements(true);
        refreshDashboard();
    });
}

// Takes the same route as finding friends, but leaves no wish behind for after the connection and
// does not refresh the board on closing.
void ShowAskForKeyCon() {
    openCloseNewGameGroup(true);
    if (G().loginType == Account::Pictowits) {
        if (slots::login().showFBConnectScreen)
            slots::login().showFBConnectScreen(
                "Connect to Facebook to find them easily and ask them for a key.");
        else
            slots::logMissing("ShowAskForKeyCon", "showFBConnectScreen");
        return;
    }
    openOverBoard("ShowAskForKeyCon", "AskForKey", slots::progression().AskForKey, [] {
        showElements(true);
        releaseKeyboard();
    });
}

void ShowFreshMeatCon() {
    openCloseNewGameGroup(true);
    auto screen = openOverBoard("ShowFreshMeatCon", "FreshMeat", slots::players().FreshMeat,
                                [] { showElements(true); });
    // Noted only when the screen opened, so a failed opening leaves the earlier value alone.
    if (screen) state().FreshMeatCon = screen;
}

}  // namespace playboard
