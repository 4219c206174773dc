// The games list inside the games container.
#pragma once

#include <memory>

#include "platform/core/Display.h"
#include "playboard/BoardState.h"
#include "playboard/PlayButton.h"
#include "shell/base/UserDashboardData.h"
#include "shell/kit/UserList.h"

namespace playboard {

// Builds the list from `Games` of `CurUser` under the shares strip, as the board's
// `usersScroller`.
void createGamesList(const BoardGroupPtr& board);

// Draws the hint's icon into the row; true when it drew or started drawing one.
bool HandleHint(const Hint& hint, const platform::GroupPtr& row);

// What a games row keeps: its action button and its delete button.
struct GamesRowParts {
    std::weak_ptr<PlayButton> currB;
    std::weak_ptr<platform::ImageObject> delB;
};
// The parts of a row the games list drew; empty for any other row.
GamesRowParts gamesRowParts(const platform::DisplayObject& row);

}  // namespace playboard

namespace playboard {

// Fills the hooks and board slots of the games list, its strips and its menu
// (`UpdateLatestShares`, the lock strip, its hiding and the lock animation, the mission tip).
void installGames();

}  // namespace playboard
