#include "platform/core/Timer.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace platform {

TimerHandle Timers::performWithDelay(double ms, std::function<void(TimerEvent&)> fn,
                                     int iterations) {
    auto e = std::make_shared<Entry>();
    e->handle = next_++;
    e->delay = std::max(0.0, ms);
    e->due = rt().now() + e->delay;
    e->iterations = iterations;
    e->fn = std::move(fn);
    entries_.push_back(e);
    return e->handle;
}

TimerHandle Timers::performWithDelay(double ms, std::function<void()> fn, int iterations) {
    return performWithDelay(
        ms,
        [f = std::move(fn)](TimerEvent&) {
            if (f) f();
        },
        iterations);
}

bool Timers::cancel(TimerHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && !e->cancelled) {
            e->cancelled = true;
            return true;
        }
    return false;
}

bool Timers::pause(TimerHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && !e->cancelled && !e->paused) {
            e->paused = true;
            e->remaining = std::max(0.0, e->due - rt().now());
            return true;
        }
    return false;
}

bool Timers::resume(TimerHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && !e->cancelled && e->paused) {
            e->paused = false;
            e->due = rt().now() + e->remaining;
            return true;
        }
    return false;
}

bool Timers::isActive(TimerHandle h) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [h](const auto& e) { return e->handle == h && !e->cancelled; });
}

size_t Timers::activeCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return !e->cancelled; }));
}

void Timers::fire(double now) {
    // Timers made while firing wait for the next frame.
    auto snapshot = entries_;
    for (auto& e : snapshot) {
        if (e->cancelled || e->paused || e->due > now + kTimeSlackMs) continue;
        ++e->count;
        TimerEvent ev{e->count, e->handle};
        bool last = e->iterations > 0 && e->count >= e->iterations;
        if (last) {
            e->cancelled = true;
        } else {
            e->due += e->delay;  // re-armed from the previous due time
        }
        auto fn = e->fn;  // the callback may cancel its own timer
        rt().guard("timer", [&] { fn(ev); });
    }
    // Finished entries die after the list is whole again: a closure's destructor may start or
    // cancel another.
    auto finished = std::stable_partition(entries_.begin(), entries_.end(),
                                          [](const auto& e) { return !e->cancelled; });
    decltype(entries_) gone(std::make_move_iterator(finished),
                            std::make_move_iterator(entries_.end()));
    entries_.erase(finished, entries_.end());
}

namespace timer {
TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations) {
    return rt().timers().performWithDelay(ms, std::move(fn), iterations);
}
TimerHandle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations) {
    return rt().timers().performWithDelay(ms, std::move(fn), iterations);
}
bool cancel(TimerHandle h) {
    return Runtime::exists() && rt().timers().cancel(h);
}
}  // namespace timer

}  // namespace platform
