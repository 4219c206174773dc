// The list view of the list screens, and the touch handler rows use to tell a tap from a drag or
// a swipe.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/ScrollView.h"

namespace Utils {

// A tap action; it gets the touch that ended, or null when the handler was called without one.
class TapAction {
  public:
    TapAction() = default;
    TapAction(std::nullptr_t) {}
    template <class F>
    requires std::invocable<F&, const platform::TouchEvent*> TapAction(F fn) : fn_(std::move(fn)) {}
    template <class F>
    requires(std::invocable<F&> && !std::invocable<F&, const platform::TouchEvent*>) TapAction(F fn)
        : fn_([fn = std::move(fn)](const platform::TouchEvent*) mutable { fn(); }) {}

    explicit operator bool() const { return bool(fn_); }
    void operator()(const platform::TouchEvent* e) const { fn_(e); }

  private:
    std::function<void(const platform::TouchEvent*)> fn_;
};

// Gets the horizontal distance from the touch's start; true when it acted on it.
using SwipeAction = std::function<bool(double dx, const platform::TouchEvent& e)>;

// The touch handler CheckClick makes. Set it as an object's `touch`; the picture view calls it
// without an event.
class ClickHandler {
  public:
    bool operator()(platform::TouchEvent& e) const { return handle(&e); }
    bool operator()() const { return handle(nullptr); }
    bool handle(platform::TouchEvent* e) const;

  private:
    friend ClickHandler CheckClick(const platform::widget::ScrollViewPtr&, TapAction,
                                   const platform::ObjPtr&, SwipeAction);
    std::weak_ptr<platform::widget::ScrollView> scroller_;
    TapAction onTap_;
    std::weak_ptr<platform::DisplayObject> forwardTo_;
    bool forwards_ = false;
    SwipeAction onSwipe_;
};

// Every event goes first to forwardTo (when given); without an event, onTap runs alone. A move of
// more than 5 units up or down hands the touch to the scroller (`takeFocus`), and so does one
// sideways: at once without onSwipe, else when onSwipe says it acted. The end of a touch calls
// onSwipe when it went more than 5 units sideways, then onTap. Every event is claimed. Without a
// scroller, moves are ignored. The scroller and forwardTo are held weakly: a row's handler must
// not keep its own list alive.
ClickHandler CheckClick(const platform::widget::ScrollViewPtr& scroller, TapAction onTap = {},
                        const platform::ObjPtr& forwardTo = nullptr, SwipeAction onSwipe = {});

}  // namespace Utils
