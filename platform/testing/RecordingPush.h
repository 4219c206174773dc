// Push that records registrations and cancels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device/Push.h"

namespace platform {

// Records registrations and cancels; a scripted token answers registration.
class RecordingPush : public Push {
  public:
    void registerFor(const std::vector<PushKind>& kinds) override;
    void cancelShownNotifications() override { ++cancels; }
    std::optional<std::string> tokenToGive;
    std::vector<std::vector<PushKind>> registrations;
    int cancels = 0;
};

}  // namespace platform
