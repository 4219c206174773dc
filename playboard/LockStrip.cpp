#include "playboard/LockStrip.h"

#include "shell/Utils.h"

namespace playboard {

void removeLockStrip() {
    Utils::Print("removeLockStrip: the lock strip comes later");
}

void ShowSeeYourMissionAnim(std::function<void()>) {
    Utils::Print("ShowSeeYourMissionAnim: the mission tip comes later");
}

}  // namespace playboard
