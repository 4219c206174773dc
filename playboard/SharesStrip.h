// The community-shares strip at the top of the games container.
#pragma once

#include <memory>

#include "platform/core/Display.h"
#include "shell/kit/SlideView.h"

namespace playboard {

// The strip (`LatestCont`) and its paged view.
class SharesStrip : public platform::Group {
  public:
    std::shared_ptr<SlideView> slider;
};

// A new strip from `LatestContributions`, also kept as `LatestCont`; the caller places it.
platform::GroupPtr GetLatestSharesContainer();
// Rebuilds the pages of the strip in `LatestCont`; nothing without one.
void UpdateLatestShares();

}  // namespace playboard
