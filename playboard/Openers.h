// The board's openers of the own profile, the hall of fame, the contribute screen, the tutorial,
// the liked lists and the urge-update screen. One called while the board is not there, or
// before its screen's subsystem filled the slot, logs one line and changes nothing.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace playboard {

void ShowMyProfile();
void ShowHOF();
void ShowAddQ();
void ShowTutorial(std::function<void()> onClose);
void ShowLikedMeCon(bool likedByMe);
void showUrgeUpdateScreen(const std::optional<std::string>& userId,
                          const std::optional<std::string>& firstName,
                          const std::optional<std::string>& lastName,
                          std::function<void()> onClose);

}  // namespace playboard
