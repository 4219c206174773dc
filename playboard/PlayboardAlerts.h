// The board's three prompts that server events ask for: a new version, rating the game, liking
// its page. Each stays up until answered, holds the close action while it shows, and calls its
// continuation when it closes.
#pragma once

#include <functional>

#include "shell/base/UserEvent.h"
#include "shell/kit/Dialogs.h"

namespace playboard {

Utils::AlertGroupPtr showNewVersionAlert(std::function<void()> onClose);
// The answers go back to the service as the event's interaction status.
Utils::AlertGroupPtr showRateUsAlert(std::function<void()> onClose, const UserEvent& event);
Utils::AlertGroupPtr showLikeUsAlert(std::function<void()> onClose, const UserEvent& event);

}  // namespace playboard
