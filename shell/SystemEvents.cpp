#include "shell/SystemEvents.h"

#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/device/NativeUI.h"
#include "shell/Globals.h"

namespace shell {

namespace {
const std::string PlayBoardScene = "StoryBoard.PlayBoard";
}  // namespace

void handlePush(const platform::PushEvent& e) {
    GlobalState& g = G();
    if (e.type == platform::PushEvent::Type::Registration) {
        g.DeviceToken = e.token;
    } else {
        if (e.type == platform::PushEvent::Type::Remote) g.gotRemoteNotification = true;
        bool onBoard = platform::Runtime::exists() &&
                       platform::rt().scenes().currentName() == PlayBoardScene &&
                       !platform::rt().suspended() && !g.IsSuspended;
        if (onBoard && !g.chatNotifyListeners.empty()) g.chatNotifyListeners.notify();
    }
    platform::native().setBadge(0);
    platform::push().cancelShownNotifications();
}

void installPushListener() {
    platform::push().addListener([](const platform::PushEvent& e) { handlePush(e); }).release();
}

}  // namespace shell
