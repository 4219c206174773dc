/*
 * Builds the board's fixed header, replaces its balance header and keeps the scrolling games
 * container current. buildFixedLayout has to run first, because getActiveGamesCon inserts the
 * container just above the white background created there. The container is kept once it exists,
 * the shares strip is renewed only when asked for or absent, and the games list is rebuilt on each
 * call, last, since it is placed by the strip's height.
 */
#include "playboard/Layout.h"

#include "platform/core/Runtime.h"
#include "playboard/GamesList.h"
#include "playboard/NewGameMenu.h"
#include "playboard/SharesStrip.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace playboard {

namespace {

using Utils::swallow;

std::shared_ptr<RectObject> bar(Group* parent, double y, int grey) {
    const GlobalState& g = G();
    auto r = newRect(parent, g.LeftCut, y + g.topCut, 360, navigationBarHeight / 2);
    r->setFillColor(grey, grey, grey);
    swallow(*r);
    return r;
}

// The click sounds before the action, so a button whose slot is empty clicks and does nothing
// more. The actions look up their slots at the tap, which lets them be filled after the board is
// built.
std::shared_ptr<ImageObject> headerButton(Group* parent, const std::string& name,
                                          const std::string& file, double x,
                                          std::function<void()> action) {
    const GlobalState& g = G();
    auto b = newImageRect(parent, file, 105, 52);
    b->name = name;
    b->x = x - g.LeftCut, b->y = 45 + g.topCut;
    b->tap = [action = std::move(action)](TapEvent&) {
        Sounds::onClick();
        action();
        return true;
    };
    return b;
}

}  // namespace

void buildFixedLayout(const BoardGroupPtr& board) {
    const GlobalState& g = G();
    Group* v = board.get();
    board->background = newRect(v, g.LeftCut, g.topCut, 360, 570);
    board->background->name = "boardBackground";
    board->background->setFillColor(255, 255, 255);
    auto band = newRect(v, g.LeftCut, 40 + g.topCut, 360, 60);
    band->setFillColor(255, 255, 255);

    // The contribute button acts on release: a tap is its release.
    headerButton(v, "contributeButton", "Images/Dashboard/contribute.png", 109, [] {
        if (slots::board().ShowAddQ) slots::board().ShowAddQ();
    });
    board->newGameG = newGroup(v);
    board->newGameG->name = "newGameG";
    // The argument true closes the menu and false opens it, so passing the present state toggles
    // it.
    headerButton(board->newGameG.get(), "newGameButton", "Images/Dashboard/new-game.png", 5,
                 [] { openCloseNewGameGroup(newGameMenuIsOpen()); });
    headerButton(v, "hofButton", "Images/Dashboard/hof.png", 211, [] {
        if (slots::board().ShowHOF) slots::board().ShowHOF();
    });

    board->blackBar = bar(v, 0, 0);
    board->greyBar = bar(v, 22, 67);

    board->logoGroup = newGroup(v);
    auto logo = newImageRect(board->logoGroup.get(), "Images/Logo.png", 118, 24);
    logo->x = 9, logo->y = 9 + g.topCut;
    // The touch area reaches 9 beyond the logo on both sides and covers the cut at the top: 136
    // wide, and 82 high with a topCut of 20.
    board->logoRect = newRect(v, 0, 0, 118 + 2 * 9, 24 + 2 * (9 + g.topCut));
    board->logoRect->name = "logoRect";
    board->logoRect->setFillColor(100, 200, 20, 1);
    board->logoRect->tap = [](TapEvent&) {
        if (slots::board().ShowMyProfile) slots::board().ShowMyProfile();
        return true;
    };

    board->BackB = newGroup(v);
    board->BackB->name = "BackB";
    board->BackB->x = 0, board->BackB->y = 3;
    board->backBRect = Utils::hitArea(board->BackB.get(), 0, 0, 43, 33);
    auto arrow = newImageRect(board->BackB.get(), "Images/BackB.png", 33, 23);
    arrow->x = 5, arrow->y = 5;
    board->BackB->tap = [](TapEvent&) {
        Sounds::onClick();
        if (G().backCB) {
            // Copied before the call, because the callback may replace or clear `backCB` while it
            // runs and would otherwise destroy itself.
            auto back = G().backCB;
            back();
        }
        return true;
    };
    board->BackB->isVisible = false;

    board->newGameHolder = newGroup(v);
    board->newGameHolder->name = "newGameHolder";
    board->newGameHolder->y = 45 + g.topCut;
}

// The old header is removed before the new one is made, and the board refers to the new one before
// it is inserted. Without a board the caller still gets a header.
UIUtils::BalanceGroupPtr getBalanceGroup() {
    auto b = board();
    if (b && b->myBalanceGroup) b->myBalanceGroup = Utils::removeObject(b->myBalanceGroup);
    auto header = UIUtils::getMyBalanceGroup();
    if (b) b->myBalanceGroup = header;
    return header;
}

void getActiveGamesCon(const BoardGroupPtr& board) {
    const GlobalState& g = G();
    if (!board->ActiveGamesCon) {
        auto con = std::make_shared<ActiveGamesContainer>();
        con->name = "ActiveGamesCon";
        widget::ScrollViewOptions o;
        o.width = rt().contentWidth();
        o.height = state().gamesScrollerHeight;
        o.hideBackground = true;
        o.horizontalScrollDisabled = true;
        o.listener = [](const widget::ScrollEvent& e) {
            if (e.phase == widget::ScrollPhase::Ended) openCloseNewGameGroup(true);
        };
        con->scroller = widget::newScrollView(con.get(), o);
        con->scroller->name = "gamesScroller";
        // These two must be set before createGamesList, which returns early without `Gscroller`
        // and gives `gs` to the rows' touch handlers.
        board->ActiveGamesCon = con;
        board->gs = con->scroller;
        board->Gscroller = con->scroller->contentPtr();
        // Second from the bottom: above the background, under the white band and the header
        // buttons.
        board->insert(2, con);
        con->x = g.LeftCut, con->y = 100 + g.topCut;
        // Only while there are no games: a player who has some chooses to open it.
        if (state().showGameGroup && g.CurUser.listSize("Games") == 0) openCloseNewGameGroup(false);
    }
    // Both the board and the globals refer to the strip, so both are cleared together. When no new
    // strip comes back they stay null, and the next call tries again.
    if (g.needsShowContributions || !board->LatestCont) {
        if (board->LatestCont) Utils::removeObject(board->LatestCont);
        if (G().LatestCont) Utils::removeObject(G().LatestCont);
        board->LatestCont = G().LatestCont = nullptr;
        if (auto strip = GetLatestSharesContainer()) {
            board->Gscroller->insert(strip);
            strip->x = 0, strip->y = 0;
            board->LatestCont = G().LatestCont = strip;
        }
    }
    createGamesList(board);
}

}  // namespace playboard
