// The games list inside the games container.
#pragma once

#include "playboard/Board.h"

namespace playboard {

// Builds the list from `Games` of `CurUser` under the shares strip, as the board's
// `usersScroller`.
void createGamesList(const BoardGroupPtr& board);

}  // namespace playboard
