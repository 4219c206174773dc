#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
// Workers (the credential store's thread) log too; a sink may log in turn.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex m;
    return m;
}
}  // namespace

void log(const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

void setLogSink(std::function<void(const std::string&)> s) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    sink() = std::move(s);
}

}  // namespace platform
