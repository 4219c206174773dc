// Usage reports to the app's attribution bridge. Each one is fire-and-forget: without the
// bridge nothing happens, and no failure reaches the caller.
#pragma once

void reportLogin();
// Only a new game is reported.
void reportGameStart();
void reportSharePhoto();
void reportChatStarted();
void reportFbShared();
void reportLevelUp();
void reportLiked();
void reportCommented();
void reportInvited();
