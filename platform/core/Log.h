// The platform's own log lines (never URLs, headers, bodies or secrets).
#pragma once

#include <functional>
#include <string>

namespace platform {

void log(const std::string& line);
// Tests capture the log; null restores stderr.
void setLogSink(std::function<void(const std::string&)> sink);

}  // namespace platform
