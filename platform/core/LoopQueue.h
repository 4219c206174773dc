// Hands results from other threads (workers, the audio thread) to the main loop.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/core/FrameService.h"

namespace platform {

class LoopQueue : public std::enable_shared_from_this<LoopQueue> {
  public:
    static std::shared_ptr<LoopQueue> create() { return std::make_shared<LoopQueue>(); }

    // Any thread.
    void push(std::function<void()> fn);
    // Main thread: makes sure the current runtime runs this queue each frame. A runtime that
    // goes away drops its poller, and the next attach registers with the new one.
    void attach();
    // Main thread: while this says so, the virtual loop waits briefly for results each frame.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
    // Main thread: runs every frame after the queued work (deadlines of outstanding calls).
    void setTick(std::function<void()> tick) { tick_ = std::move(tick); }

    // Main thread: runs what was queued.
    void drain();
    bool busy() const { return busy_ && busy_(); }
    void waitBriefly(int ms);

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> items_;
    std::function<bool()> busy_;
    std::function<void()> tick_;
    FrameServiceSlot<FrameService> poller_;
};

}  // namespace platform
