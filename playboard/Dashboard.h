// The dashboard refresh as the board asks for it.
#pragma once

namespace playboard {

// The app shell's dashboard refresh (`UpdateUserData`).
void refreshDashboard();

}  // namespace playboard
