#include "platform/core/Timer.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace platform {

TimerHandle Timers::performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations,
                                     Owner owner) {
    if (owner.gone()) return 0;
    auto e = std::make_shared<Entry>();
    e->handle = next_++;
    e->delay = std::max(0.0, ms);
    e->due = rt().now() + e->delay;
    e->iterations = iterations;
    e->madeInFrame = rt().frameCount();
    e->life = owner.lifeline();
    e->fn = std::move(fn);
    owner.adopt(e);
    entries_.push_back(e);
    return e->handle;
}

TimerHandle Timers::performWithDelay(double ms, std::function<void()> fn, int iterations,
                                     Owner owner) {
    return performWithDelay(
        ms,
        [f = std::move(fn)](TimerEvent&) {
            if (f) f();
        },
        iterations, std::move(owner));
}

bool Timers::cancel(TimerHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && e->running()) {
            e->cancelled = true;
            return true;
        }
    return false;
}

bool Timers::pause(TimerHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && e->running() && !e->paused) {
            e->paused = true;
            e->remaining = std::max(0.0, e->due - rt().now());
            return true;
        }
    return false;
}

bool Timers::resume(TimerHandle h) {
    for (auto& e : entries_)
        if (e->handle == h && e->running() && e->paused) {
            e->paused = false;
            e->due = rt().now() + e->remaining;
            return true;
        }
    return false;
}

bool Timers::isActive(TimerHandle h) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [h](const auto& e) { return e->handle == h && e->running(); });
}

size_t Timers::activeCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return e->running(); }));
}

void Timers::fire(double now) {
    // The frame's number moves on before its posted work and network completions run, so what
    // they start here is told apart from what was made before the frame.
    const uint64_t frame = rt().frameCount();
    auto due = std::move(due_);
    due.clear();
    for (auto& e : entries_) {
        if (!e->running()) {
            e->cancelled = true;
            continue;
        }
        if (e->paused || e->madeInFrame == frame || e->due > now + kTimeSlackMs) continue;
        due.push_back(e);
    }
    // The list is in the order of making, so equal due times keep it.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->due < b->due; });
    for (auto& e : due) {
        // An earlier callback may have cancelled or paused it, or removed its owner.
        if (!e->running() || e->paused) continue;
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
    due.clear();
    due_ = std::move(due);
    // Finished entries die after the list is whole again: a closure's destructor may start or
    // cancel another.
    auto finished = std::stable_partition(entries_.begin(), entries_.end(),
                                          [](const auto& e) { return e->running(); });
    decltype(entries_) gone(std::make_move_iterator(finished),
                            std::make_move_iterator(entries_.end()));
    entries_.erase(finished, entries_.end());
}

namespace timer {
TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations, Owner owner) {
    return rt().timers().performWithDelay(ms, std::move(fn), iterations, std::move(owner));
}
TimerHandle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations,
                             Owner owner) {
    return rt().timers().performWithDelay(ms, std::move(fn), iterations, std::move(owner));
}
bool cancel(TimerHandle h) {
    return Runtime::exists() && rt().timers().cancel(h);
}
}  // namespace timer

}  // namespace platform
