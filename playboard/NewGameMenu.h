// The new-game menu under the header's new-game button, and the openers that reach an opponent.
#pragma once

#include <functional>

#include "playboard/BoardState.h"
#include "shell/base/Record.h"
#include "shell/kit/Dialogs.h"

namespace playboard {

// Builds the menu anew, closed, inside the board's menu holder.
void createNewGameGroup(const BoardGroupPtr& board);
// true closes the menu when it is open, false opens it when it is closed.
void openCloseNewGameGroup(bool close);
bool newGameMenuIsOpen();

// The kit's alert in black that stays until its controls close it; makeBuilder gets the close.
Utils::AlertGroupPtr openBlackAlert(
    Utils::AlertSizeExtra extra,
    const std::function<Utils::AlertBuilder(std::function<void()> close)>& makeBuilder);

// The openers of G() that the menu's issue fills.
void ShowCategoriesCon(const rec::Record& opponent, std::function<void()> onShown);
void ShowFindFriendsCon();
void ShowAskForKeyCon();
void ShowFreshMeatCon();

}  // namespace playboard
