#include "platform/core/Signal.h"

#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {

size_t liveConnections() {
    return detail::connectionCount();
}

namespace detail {

size_t& connectionCount() {
    static size_t n = 0;
    return n;
}

void guardedSlotCall(const char* where, const std::function<void()>& fn) {
    if (Runtime::exists()) {
        rt().guard(where, fn);
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        log(std::string("error in ") + where + ": " + e.what());
    } catch (...) {
        log(std::string("error in ") + where);
    }
}

}  // namespace detail
}  // namespace platform
