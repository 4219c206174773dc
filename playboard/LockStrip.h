// The lock strip of a locked player, the lock animation, and the see-your-mission tip.
#pragma once

#include <functional>

#include "platform/core/Display.h"
#include "platform/core/Timer.h"
#include "shell/base/UserEvent.h"

namespace playboard {

// The strip (`lockStripGroup`): the frame timer and the frame shown are its own.
class LockStripGroup : public platform::Group {
  public:
    platform::TimerHandle locAnimTimer = 0;
    std::shared_ptr<platform::ImageObject> frame;
    int step = 0;
};

// The frames of the strip's loop, 0 for none, one every 100 ms.
inline constexpr int LockStripFrames[] = {0, 0, 1, 2, 3, 3, 2, 1};

// A new strip above the tab bar, in place of any earlier one.
void createLockStrip();
// Stops the frame timer and removes the strip when there is one.
void removeLockStrip();
// The balance header's hideLock on the board's header: its lock fades out and the strip hides.
// Without a header on the board, only the strip hides.
void hideLock();
// The lock grows, rocks and flies into the balance header over a veil on parent (the board when
// null), then the mission lock pop-up for the event opens with onDone.
void showLockAnimation(const UserEvent& event, const platform::GroupPtr& parent,
                       std::function<void()> onDone);
// While the splash shows only notes the wish; else plays the tip, then done.
void ShowSeeYourMissionAnim(std::function<void()> done);

}  // namespace playboard
