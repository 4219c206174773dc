// Timers that fire on frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Lifetime.h"

namespace platform {

struct TimerEvent {
    int count = 0;        // how many times this timer has fired, this one included
    uint64_t handle = 0;  // lets a callback cancel its own timer
};

using TimerHandle = uint64_t;

// The runtime's timers; the game uses the timer:: functions.
class Timers {
  public:
    // iterations: 1, N, or 0 (or less) for forever. A timer whose owner is removed or freed never
    // fires again; one made for an owner already gone never starts (handle 0).
    TimerHandle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations = 1,
                                 Owner owner = {});
    TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1,
                                 Owner owner = {});
    // Harmless for a finished, cancelled or unknown handle. Returns whether it was running.
    bool cancel(TimerHandle h);
    bool pause(TimerHandle h);
    bool resume(TimerHandle h);
    bool isActive(TimerHandle h) const;
    size_t activeCount() const;
    // Fires what is due at `now`, each timer at most once, earliest due first (the older first
    // among equals). Timers made during this frame wait for a later one.
    void fire(double now);

  private:
    struct Entry : OwnedWork {
        TimerHandle handle = 0;
        double delay = 0;
        double due = 0;
        int iterations = 1;
        int count = 0;
        bool cancelled = false;
        bool paused = false;
        double remaining = 0;
        uint64_t madeInFrame = 0;
        std::shared_ptr<Lifeline> life;
        std::function<void(TimerEvent&)> fn;
        bool running() const { return !cancelled && !(life && life->ended); }
        void ownerGone() override { cancelled = true; }
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::shared_ptr<Entry>> due_;  // reused from frame to frame
    TimerHandle next_ = 1;
};

namespace timer {
TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1,
                             Owner owner = {});
TimerHandle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations = 1,
                             Owner owner = {});
bool cancel(TimerHandle h);
}  // namespace timer

}  // namespace platform
