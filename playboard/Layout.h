// The board's fixed pieces, its balance header and its games container.
#pragma once

#include "playboard/BoardState.h"
#include "shell/kit/UIUtils.h"

namespace playboard {

// The header, the hidden back button and the menu holder, built once per creation.
void buildFixedLayout(const BoardGroupPtr& board);
// A new balance header in place of the board's old one; the caller inserts it.
UIUtils::BalanceGroupPtr getBalanceGroup();
// Builds the games container when the board has none, renews the shares strip when needed and
// builds the games list.
void getActiveGamesCon(const BoardGroupPtr& board);

}  // namespace playboard
