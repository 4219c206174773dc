/*
 * Holds the board's state in a function-local static, built on the first call; both resets change
 * it in place, so references from state() stay valid.
 */
#include "playboard/BoardState.h"

#include "shell/base/Globals.h"

namespace playboard {

BoardState& state() {
    static BoardState s;
    return s;
}

void resetSceneState() {
    BoardState& s = state();
    s.gamesScrollerHeight = 0;
    s.menuAnimating = false;
    s.menuHeldOpen = false;
    s.tabBarGroup.reset();
    s.currentTabScreen.reset();
    s.tabs.clear();
    s.chatBadge.reset();
    s.notsBadge.reset();
    s.onlyChoiceComing = false;
}

void resetModule() {
    state() = BoardState{};
}

BoardGroupPtr board() {
    // The cast yields null for a group that is no BoardGroup.
    auto b = std::dynamic_pointer_cast<BoardGroup>(G().PlayBoard.lock());
    return b && !b->isRemoved() ? b : nullptr;
}

void doNothing() {}

}  // namespace playboard
