// The screens over the board: their registry and sweep, the ten do-not-refresh flags, and the
// board's own elements that screens show and hide over themselves.
#pragma once

#include "platform/core/Display.h"

namespace playboard {

void insertScreenToCntainersArr(const platform::ObjPtr& screen);
// Closes everything opened over the board, newest first, without running any screen's Close;
// keepBoard keeps the games list, the new-user view, the shares strip and the lock strip.
void removeAllCons(bool keepBoard);
// The board's content: the new-user group, the shares strip and the games container.
void removePlayboardCons();

void resetDoNotRefreshFlags();
// Any of the ten; logs their values.
bool checkDoNotRefreshFlags();
// Any of the six that also hold the tab bar; logs their values.
bool checkDoNotRefreshTabBar();

void showTabaBar();
void hideTabBar();
// The tab bar, the balance header and the lock strip, each where it exists.
void showElements(bool visible);
void setElementsOnTop();
void ShowBack(bool visible);

}  // namespace playboard
