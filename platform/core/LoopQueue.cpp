/*
 * Other threads push closures under a mutex, and the main loop runs them once a frame through a
 * small poller registered with the runtime. The poller holds the queue weakly, so a registered one
 * does not keep it alive. Results pushed before attach simply stay queued.
 */
#include "platform/core/LoopQueue.h"

#include <chrono>

#include "platform/core/Runtime.h"

namespace platform {

namespace {
class Poller : public FrameService {
  public:
    explicit Poller(std::weak_ptr<LoopQueue> q) : q_(std::move(q)) {}
    void poll() override {
        if (auto q = q_.lock()) q->drain();
    }
    bool busy() const override {
        auto q = q_.lock();
        return q && q->busy();
    }
    void waitBriefly(int ms) override {
        if (auto q = q_.lock()) q->waitBriefly(ms);
    }

  private:
    std::weak_ptr<LoopQueue> q_;
};
}  // namespace

void LoopQueue::push(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(m_);
        items_.push_back(std::move(fn));
    }
    cv_.notify_all();
}

void LoopQueue::attach() {
    poller_.get([this] { return std::make_shared<Poller>(weak_from_this()); });
}

void LoopQueue::drain() {
    // Swapping the list out lets the closures run unlocked, so one may push again without
    // deadlock; what it pushes waits for the next drain.
    std::deque<std::function<void()>> items;
    {
        std::lock_guard<std::mutex> lock(m_);
        items.swap(items_);
    }
    for (auto& fn : items) rt().guard("worker result", fn);
    if (tick_) rt().guard("worker deadline", tick_);
}

void LoopQueue::waitBriefly(int ms) {
    std::unique_lock<std::mutex> lock(m_);
    // Returns at once if something is already queued, and runs nothing itself.
    cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !items_.empty(); });
}

}  // namespace platform
