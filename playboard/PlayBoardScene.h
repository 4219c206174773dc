// The playboard scene "StoryBoard.PlayBoard" and its refresh cycle.
#pragma once

namespace playboard {

// Registers the scene and fills the board's G() hooks; they stay for the run.
void install();

// The refresh after a new dashboard record (`NotificationCB`).
void refreshGames();
// The full refresh (`refreshGame` while the scene exists).
void refreshEverything();
// The app shell's dashboard refresh (`UpdateUserData`), as the board asks for it.
void refreshDashboard();
void ShowActiveGames();
void ShowNewUser();
void removeSplash();
void afterBoardShown();

}  // namespace playboard
