#include "playboard/Dashboard.h"

#include "shell/DashboardRefresh.h"

namespace playboard {

void refreshDashboard() {
    ::UpdateUserData();
}

}  // namespace playboard
