// Stands in for the playboard scene until the playboard registers its own.
#pragma once

namespace login {

// Registers "StoryBoard.PlayBoard" as a black scene that, once entered, takes the splash away.
void registerPlayBoardStandIn();

}  // namespace login
