/*
 * Passes each line to the installed sink, or to stderr with a newline while none is set.
 */
#include "platform/Log.h"

#include <cstdio>

namespace platform {

namespace {
// Built on first use, so logging also works during static initialisation.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
}  // namespace

void log(const std::string& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

// An empty function brings stderr back.
void setLogSink(std::function<void(const std::string&)> s) {
    sink() = std::move(s);
}

}  // namespace platform
