/*
 * Remembers the part and the touch id at Began, then compares that part with the one under the
 * finger at the lift, so a touch that slid elsewhere or was cancelled yields 0.
 */
#include "platform/widget/LiftPress.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

int LiftPress::handle(DisplayObject& self, TouchEvent& e,
                      const std::function<int(double, double)>& partAt) {
    auto& input = rt().input();
    switch (e.phase) {
        case Phase::Began:
            pressed = partAt(e.x, e.y);
            touchId = e.id;
            input.setFocus(self.shared_from_this(), e.id);
            return 0;
        case Phase::Moved:
            return 0;
        case Phase::Ended:
        case Phase::Cancelled: {
            if (e.id != touchId || pressed == 0) return 0;
            int began = pressed;
            pressed = 0;
            // Focus is given back only while self still holds it; another holder keeps its own.
            if (input.focus(e.id).get() == &self) input.setFocus(nullptr, e.id);
            return e.phase == Phase::Ended && partAt(e.x, e.y) == began ? began : 0;
        }
    }
    return 0;
}

}  // namespace platform::widget
