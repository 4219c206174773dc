// The dashboard refresh as the board asks for it.
#pragma once

namespace playboard {

// The app shell's dashboard refresh (`UpdateUserData`): once only while a request runs; right
// after a log-in the record the log-in brought; else `GetUserDashboardData`. The new record
// replaces `CurUser`, keeping its `FriendsUsing`; a record with `Nots` takes them into the
// notification store and then calls `NotificationCB` while the board shows. A failure changes
// nothing.
void refreshDashboard();

}  // namespace playboard
