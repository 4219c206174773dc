// Work the loop polls once a frame, and the one slot per kind of it that each runtime gets.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {

// Work polled once a frame (network completions, reachability probes, worker results).
class FrameService {
  public:
    virtual ~FrameService() = default;
    virtual void poll() = 0;
    // Transfers in flight: the virtual loop waits briefly for them each frame.
    virtual bool busy() const { return false; }
    virtual void waitBriefly(int /*ms*/) {}
};

namespace detail {
// 0 without a runtime; each runtime has its own number, never reused.
uint64_t runtimeSerial();
void addServiceToRuntime(std::shared_ptr<FrameService> s);
}  // namespace detail

// The service of the running runtime: made and registered on first use, made afresh for a new
// runtime. The runtime holds it; the slot only finds it again.
template <class T>
class FrameServiceSlot {
  public:
    // make() gives a std::shared_ptr<T>. Null without a runtime.
    template <class Make>
    std::shared_ptr<T> get(const Make& make) {
        uint64_t serial = detail::runtimeSerial();
        if (serial == 0) return nullptr;
        auto s = service_.lock();
        if (!s || serial_ != serial) {
            s = make();
            detail::addServiceToRuntime(s);
            service_ = s;
            serial_ = serial;
        }
        return s;
    }
    // The running runtime's, or null when it has none yet.
    std::shared_ptr<T> find() const {
        if (serial_ == 0 || serial_ != detail::runtimeSerial()) return nullptr;
        return service_.lock();
    }

  private:
    std::weak_ptr<T> service_;
    uint64_t serial_ = 0;
};

}  // namespace platform
