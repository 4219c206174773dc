/*
 * Puts the local time as HH:MM:SS before each text and hands it to the sink, one call at a time
 * under the mutex; an empty sink becomes stderr.
 */
#include "localservice/Log.h"

#include <cstdio>
#include <ctime>

namespace localservice {

Log::Log(Sink sink) : sink_(std::move(sink)) {
    if (!sink_)
        sink_ = [](const std::string& l) {
            std::fprintf(stderr, "%s\n", l.c_str());
            std::fflush(stderr);
        };
}

void Log::line(const std::string& text) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &tm);
    std::lock_guard<std::mutex> lock(m_);
    sink_(std::string(stamp) + " " + text);
}

}  // namespace localservice
