/*
 * Forwards to the shell; the leading :: picks the global function.
 */
#include "playboard/Dashboard.h"

#include "shell/kit/DashboardRefresh.h"

namespace playboard {

void refreshDashboard() {
    ::UpdateUserData();
}

}  // namespace playboard
