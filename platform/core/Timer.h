// Timers that fire on frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct TimerEvent {
    int count = 0;        // how many times this timer has fired, this one included
    uint64_t handle = 0;  // lets a callback cancel its own timer
};

using TimerHandle = uint64_t;

class Timers {
  public:
    // iterations: 1, N, or 0 (or less) for forever.
    TimerHandle performWithDelay(double ms, std::function<void(TimerEvent&)> fn,
                                 int iterations = 1);
    TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1);
    // Harmless for a finished, cancelled or unknown handle. Returns whether it was running.
    bool cancel(TimerHandle h);
    bool pause(TimerHandle h);
    bool resume(TimerHandle h);
    bool isActive(TimerHandle h) const;
    size_t activeCount() const;
    // Fires what is due at `now`, each timer at most once.
    void fire(double now);

  private:
    struct Entry {
        TimerHandle handle;
        double delay;
        double due;
        int iterations;
        int count = 0;
        bool cancelled = false;
        bool paused = false;
        double remaining = 0;
        std::function<void(TimerEvent&)> fn;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    TimerHandle next_ = 1;
};

namespace timer {
TimerHandle performWithDelay(double ms, std::function<void()> fn, int iterations = 1);
TimerHandle performWithDelay(double ms, std::function<void(TimerEvent&)> fn, int iterations = 1);
bool cancel(TimerHandle h);
}  // namespace timer

}  // namespace platform
