// The press that acts when the finger lifts on the part it went down on (tabs, segments, switches):
// a press that was not meant can slide away.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Display.h"
#include "platform/core/Events.h"

namespace platform::widget {

struct LiftPress {
    int pressed = 0;  // the part a touch in progress went down on; 0 for none
    int64_t touchId = 0;
    // Follows one touch on `self`, holding the focus while it lasts. Gives the part (1-based) the
    // finger lifted on when it is the part it went down on, else 0.
    int handle(DisplayObject& self, TouchEvent& e,
               const std::function<int(double, double)>& partAt);
};

}  // namespace platform::widget
