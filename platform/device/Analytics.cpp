#include "platform/device/Analytics.h"

#include "platform/core/Log.h"

namespace platform {

void LogAnalytics::init(const std::string& appKey) {
    started_ = !appKey.empty();
    log(started_ ? "analytics started" : "analytics not started: no application key");
}

void LogAnalytics::logEvent(const std::string& name) {
    // Without a key nothing is recorded, so there is nothing to tell.
    if (started_) log("analytics event: " + name);
}

namespace {
std::shared_ptr<Analytics>& slot() {
    static std::shared_ptr<Analytics> s;
    return s;
}
}  // namespace

Analytics& analytics() {
    if (!slot()) slot() = std::make_shared<LogAnalytics>();
    return *slot();
}

void setAnalytics(std::shared_ptr<Analytics> a) {
    slot() = std::move(a);
}

}  // namespace platform
