// The handlers of events the platform sends outside any screen, installed once at start.
#pragma once

#include "platform/device/Push.h"

namespace shell {

// A registration sets DeviceToken; a remote notification sets gotRemoteNotification and, on the
// playboard while not suspended, tells each chat notify listener. The badge is cleared and shown
// notifications cancelled every time.
void handlePush(const platform::PushEvent& e);

// Connects the push handler for the run.
void installPushListener();

}  // namespace shell
