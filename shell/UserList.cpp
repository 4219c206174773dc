/*
 * Sorts the touches on a list row into scroll, swipe and tap: CheckClick fills a ClickHandler,
 * whose handle() then judges each event.
 */
#include "shell/UserList.h"

#include <cmath>

#include "platform/core/Input.h"

namespace Utils {

using platform::Phase;
using platform::TouchEvent;

bool ClickHandler::handle(TouchEvent* e) const {
    if (forwards_ && e) {
        if (auto target = forwardTo_.lock()) platform::Input::dispatchTouch(target, *e);
    }
    if (!e) {
        if (onTap_) onTap_(nullptr);
        return true;
    }
    double dx = e->x - e->xStart, dy = e->y - e->yStart;
    if (e->phase == Phase::Moved) {
        // A scroller that is gone locks to null, and the move is ignored.
        if (auto scroller = scroller_.lock()) {
            if (std::abs(dy) > 5) scroller->takeFocus(*e);
            if (onSwipe_) {
                // Tested on each move, so onSwipe can be called many times in one touch and once
                // more at its end.
                if (std::abs(dx) > 5 && onSwipe_(dx, *e)) scroller->takeFocus(*e);
            } else if (std::abs(dx) > 5) {
                scroller->takeFocus(*e);
            }
        }
    } else if (e->phase == Phase::Ended) {
        if (onSwipe_ && std::abs(dx) > 5) onSwipe_(dx, *e);
        // Runs after a swipe too, whatever onSwipe returned.
        if (onTap_) onTap_(e);
    }
    return true;
}

ClickHandler CheckClick(const platform::widget::ScrollViewPtr& scroller, TapAction onTap,
                        const platform::ObjPtr& forwardTo, SwipeAction onSwipe) {
    ClickHandler h;
    h.scroller_ = scroller;
    h.onTap_ = std::move(onTap);
    h.forwardTo_ = forwardTo;
    h.forwards_ = forwardTo != nullptr;
    h.onSwipe_ = std::move(onSwipe);
    return h;
}

}  // namespace Utils
