// The five-tab bar at the bottom of the board and its number badges.
#pragma once

#include <cstdint>

#include "platform/core/Display.h"
#include "playboard/BoardState.h"

namespace playboard {

// A new bar in place of the old one (the open tab's screen goes with it, its Close first); the
// caller puts it on top of the board.
platform::GroupPtr getTabBar();
void updateNotifications();
// The number bubble on a tab; null without a bar.
platform::GroupPtr createMessagesIcon(const TabDescriptor& tab, int tabNumber, int64_t count);
void closeCurrentTab();

void playBoardTabSelected();
void allSharesTabSelected();
void messagesTabSelected();
void notificationsTabSelected();
void moreTabSelected();

}  // namespace playboard
