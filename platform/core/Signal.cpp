/*
 * Holds the count of connected slots that all signals share, in a function-local static
 * initialised on first use.
 */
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

}  // namespace detail
}  // namespace platform
