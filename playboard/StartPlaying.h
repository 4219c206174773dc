// The new-user view: the shares strip and, when friends of the player play, their list.
#pragma once

#include "platform/widget/ScrollView.h"

namespace playboard {

// Not yet placed; the caller inserts it into the new-user group.
platform::widget::ScrollViewPtr GetStartPlaying();

}  // namespace playboard
