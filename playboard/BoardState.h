// The playboard's state: the board group with its pieces, and what the module keeps for the run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Enums.h"
#include "shell/kit/UIUtils.h"

namespace playboard {

// The games container: one vertical scroll view holding the shares strip and the games list.
class ActiveGamesContainer : public platform::Group {
  public:
    platform::widget::ScrollViewPtr scroller;
};

// The scene's view, published as `PlayBoard`: the fixed pieces the creation builds and the
// content each refresh builds.
class BoardGroup : public platform::Group {
  public:
    std::shared_ptr<platform::RectObject> background, blackBar, greyBar;
    platform::GroupPtr logoGroup;
    std::shared_ptr<platform::RectObject> logoRect;  // the logo's tap area
    platform::GroupPtr newGameG;                     // the new-game button
    platform::GroupPtr BackB;                        // hidden
    std::shared_ptr<platform::RectObject> backBRect;
    platform::GroupPtr newGameHolder;  // holds the new-game menu

    std::shared_ptr<ActiveGamesContainer> ActiveGamesCon;
    platform::widget::ScrollViewPtr gs;  // the games container's scroll view
    platform::GroupPtr Gscroller;        // its content
    platform::ObjPtr LatestCont;         // the shares strip
    platform::ObjPtr usersScroller;      // the games list
    platform::GroupPtr newUserGroup;
    UIUtils::BalanceGroupPtr myBalanceGroup;
};
using BoardGroupPtr = std::shared_ptr<BoardGroup>;

// One tab of the bar, kept for the badges.
struct TabDescriptor {
    TabBarButtonIds id;
    std::string label;
    std::string icon;
    double width = 29, height = 24.5;
    bool selected = false;
};

struct BoardState {
    // ---- for the run, from the first creation of the scene ----
    bool made = false;
    // Every screen registered over the board, oldest first. Weak: a screen that went is freed.
    std::vector<std::weak_ptr<platform::DisplayObject>> containersArr;
    std::weak_ptr<platform::Group> AddQCon, HOFCon, LikedMeCon, FreshMeatCon;
    // A refresh found no games: every games container built later opens the new-game menu.
    bool showGameGroup = false;

    // ---- for one creation of the scene ----
    double gamesScrollerHeight = 0;
    bool menuAnimating = false;
    bool menuHeldOpen = false;
    std::weak_ptr<platform::Group> tabBarGroup;
    std::weak_ptr<platform::Group> currentTabScreen;
    std::vector<TabDescriptor> tabs;
    std::weak_ptr<platform::Group> chatBadge, notsBadge;
    // Back from a result the category choice was asked for in place of a refresh: until it
    // shows, nothing else is on the board.
    bool onlyChoiceComing = false;
};

BoardState& state();
// Empties what one creation of the scene starts without.
void resetSceneState();
// Back to a run that never showed the board: its state. The slot tables, the board's among
// them, go with resetGlobals().
void resetModule();

// The board while the scene holds it, else null.
BoardGroupPtr board();

// The do-nothing close action the tutorial and the liked lists leave in `closeCB`.
void doNothing();

}  // namespace playboard
