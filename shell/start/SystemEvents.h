// The handlers of events the platform sends outside any screen, installed once at start.
#pragma once

#include <string>

#include "platform/core/Events.h"
#include "platform/device/Push.h"
#include "shell/base/Record.h"
#include "shell/kit/Dialogs.h"

namespace shell {

// A registration sets DeviceToken; a remote notification sets gotRemoteNotification and, on the
// playboard while not suspended, tells each chat notify listener. The badge is cleared and shown
// notifications cancelled every time.
void handlePush(const platform::PushEvent& e);

// Only a release counts. Back runs the newest live back listener, else on the playboard and the
// log-in scene asks to close the game; back is always consumed, other keys pass on.
bool handleKey(const platform::KeyEvent& e);

// "Close game?" with Yes (the app ends) and No (the alert goes, the kept closeCB comes back).
Utils::AlertGroupPtr showCloseGameAlert();

// At the fourth counted shake: the sound and the socks picture, and 3 s later, while the shake
// mission runs, the mission's reward through the service.
void handleShake(const platform::AccelerometerEvent& e);

// The element pop-up's event that tells the player to collect the shake reward on the board.
rec::Record foundMeEvent();

// Suspend, resume and open-by-URL.
void handleSystemEvent(const platform::SystemEvent& e);

// Logs the error, reports it to the service (not in the simulator), shows the crash alert and
// ends the app once it has closed. A further error while that alert is up is only logged.
void handleUnhandledError(const std::string& message, const std::string& stack);

// Connects the handlers for the run: keys, push and system events.
void installKeyListener();
void installShakeListener();
void installPushListener();
void installSystemListener();
void installErrorHook();

}  // namespace shell
