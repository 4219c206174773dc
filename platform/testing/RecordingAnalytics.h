// Analytics that keeps the key and every event, for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/device/Analytics.h"

namespace platform {

class RecordingAnalytics : public Analytics {
  public:
    void init(const std::string& appKey) override { this->appKey = appKey; }
    void logEvent(const std::string& name) override { events.push_back(name); }
    std::string appKey;
    std::vector<std::string> events;
};

}  // namespace platform
