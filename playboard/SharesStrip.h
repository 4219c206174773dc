// The community-shares strip at the top of the games container.
#pragma once

#include "platform/core/Display.h"

namespace playboard {

// A new strip from `LatestContributions`, not yet placed; null while there is none to show.
platform::GroupPtr GetLatestSharesContainer();

}  // namespace playboard
