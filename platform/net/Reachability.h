// Watching whether a host can be reached: a connect-only probe of its port, repeated while the
// watch lasts, reported when the answer changes (and always once, soon after the watch starts).
#pragma once

#include <functional>
#include <string>

namespace platform {

struct ReachabilityEvent {
    bool isReachable = false;
    std::string address{};  // the address connected to, empty when unreachable
    bool isConnectionRequired = false;
    bool isConnectionOnDemand = false;
    bool isInteractionRequired = false;
    bool isReachableViaCellular = false;
    bool isReachableViaWiFi = false;
};

struct ReachabilitySettings {
    bool canWatch = true;  // false plays a platform without network status
    double probeTimeoutMs = 10000;
    double recheckMs = 10000;
};

namespace reachability {
ReachabilitySettings& settings();
bool canWatch();
// host: a name or address with an optional port ("example.org", "127.0.0.1:8080"), or a base
// URL whose scheme gives the default port. Returns the watch's id, 0 when watching is off.
int watch(const std::string& host, std::function<void(const ReachabilityEvent&)> listener);
void stop(int id);
}  // namespace reachability

}  // namespace platform
