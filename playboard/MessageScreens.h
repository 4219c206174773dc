// The full-screen messages on a white veil: a card with a title, a text and one big button, and
// a close "X" in the card's corner.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/kit/UIUtils.h"

namespace StandaloneScreens {

using MessageScreenPtr = std::shared_ptr<UIUtils::WhiteBGMessageScreen>;

// onClose runs when the "X" closes the screen; the buttons lead elsewhere and do not run it.
// The button links the social network through the log-in scene.
MessageScreenPtr getConnectToFBHIntScreen(std::function<void()> onClose);
// The button opens find-friends.
MessageScreenPtr getCanYouBetterThenFriends(std::function<void()> onClose);
// The button opens the brain-cell screen over the board; onClose also runs once that screen has
// slid out again.
MessageScreenPtr getBoostHIntScreen(std::function<void()> onClose);
// The button runs onChat. The caller registers the screen with the board.
MessageScreenPtr getUrgeUpdateScreen(std::function<void()> onChat, const std::string& firstName,
                                     std::function<void()> onClose);

}  // namespace StandaloneScreens
