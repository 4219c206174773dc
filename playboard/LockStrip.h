// The lock strip of a locked player and the see-your-mission tip.
#pragma once

#include <functional>

namespace playboard {

// Removes the strip (`lockStripGroup`) when there is one.
void removeLockStrip();
// While the splash shows only notes the wish; else plays the tip, then done.
void ShowSeeYourMissionAnim(std::function<void()> done);

}  // namespace playboard
