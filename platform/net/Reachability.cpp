/*
 * Keeps a list of watched hosts and tests each by opening a TCP connection to its port on a timer.
 * A host string becomes a probe URL once, when its watch is added; from then on a per-frame poll
 * starts a probe for whatever watch is due. The probe's outcome comes back through a finish
 * callback, which sets the next due time and calls the listener if the answer differs from the
 * last one reported. Stopping a watch drops it from the list, and a probe still running then ends
 * unheard.
 */
#include "platform/net/Reachability.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/CurlLoop.h"

namespace platform {
namespace reachability {

namespace {

struct Watch {
    int id = 0;
    std::string probeUrl;  // empty when the host could not be read
    std::function<void(const ReachabilityEvent&)> listener;
    // Set from the start of a probe until its finish callback, so a slow probe never overlaps a
    // second one for the same watch.
    bool probing = false;
    double nextProbeAt = 0;
    std::optional<ReachabilityEvent> last;
};

bool sameReport(const ReachabilityEvent& a, const ReachabilityEvent& b) {
    return a.isReachable == b.isReachable && a.address == b.address;
}

// Only a host name or address with an optional port gets into the probe's URL.
std::string probeUrlFor(std::string host) {
    int port = 80;
    if (host.rfind("https://", 0) == 0) {
        host = host.substr(8);
        port = 443;
    } else if (host.rfind("http://", 0) == 0) {
        host = host.substr(7);
    }
    host = host.substr(0, host.find('/'));
    if (host.empty()) return {};
    bool bracketed = host.front() == '[';
    size_t close = bracketed ? host.find(']') : std::string::npos;
    if (bracketed && close == std::string::npos) return {};
    // Inside brackets the colons belong to the address, so the search starts at the closing one:
    // "[::1]:8080" gives name "[::1]" and port 8080. A bare "::1" splits at its first colon and is
    // refused, as ":1" is not a number.
    size_t colon = host.find(':', bracketed ? close : 0);
    std::string name = host.substr(0, colon);
    if (colon != std::string::npos) {
        std::string digits = host.substr(colon + 1);
        // Five digits at most keep stoi from overflowing; "70000" passes here and falls to the
        // range check.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c); }))
            return {};
        port = std::stoi(digits);
        if (port < 1 || port > 65535) return {};
    }
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' ||
              (bracketed && (c == ':' || c == '[' || c == ']'))))
            return {};
    if (name.empty() || (bracketed && name.size() < 3)) return {};
    // Plain http on the port: only the TCP connection is probed, never a TLS handshake.
    return "http://" + name + ":" + std::to_string(port) + "/";
}

// Schedules probes on the runtime clock; registered with each Runtime on first use.
class Watcher : public FrameService {
  public:
    explicit Watcher(Runtime* rt) : rt_(rt) {}
    Runtime* runtime() const { return rt_; }

    int add(const std::string& host, std::function<void(const ReachabilityEvent&)> listener) {
        auto w = std::make_shared<Watch>();
        w->id = nextId_++;
        w->probeUrl = probeUrlFor(host);
        w->listener = std::move(listener);
        w->nextProbeAt = rt_->now();
        watches_.push_back(w);
        return w->id;
    }

    void remove(int id) {
        std::erase_if(watches_, [id](auto& w) { return w->id == id; });
    }

    void poll() override {
        double now = rt_->now();
        // Iterates over a copy, so a watch added or removed during the loop cannot invalidate it.
        auto watches = watches_;
        for (auto& w : watches)
            if (!w->probing && now >= w->nextProbeAt) probe(w);
    }

  private:
    void probe(const std::shared_ptr<Watch>& w) {
        w->probing = true;
        std::weak_ptr<Watch> weak = w;
        curlloop::Job job;
        job.counted = false;
        job.timeoutMs = settings().probeTimeoutMs;
        if (!w->probeUrl.empty()) {
            job.easy = curlloop::newEasy(w->probeUrl, job.timeoutMs);
            if (CURL* e = job.easy) {
                curl_easy_setopt(e, CURLOPT_CONNECT_ONLY, 1L);
            }
        }
        Runtime* rt = rt_;
        job.finish = [weak, rt](const curlloop::Outcome& o) {
            auto w = weak.lock();
            if (!w) return;  // the watch was stopped meanwhile
            w->probing = false;
            // Counted from the end of the probe: with the default settings, one that times out
            // after 10000 ms is followed by the next about 20000 ms after it began.
            w->nextProbeAt = rt->now() + settings().recheckMs;
            ReachabilityEvent ev;
            ev.isReachable = o.code == CURLE_OK && !o.timedOut;
            if (ev.isReachable) {
                ev.address = o.primaryIp;
                // A desktop's network is its local link: never cellular, never on demand.
                ev.isReachableViaWiFi = true;
            }
            // Nothing is stored before the first outcome, so that one is reported even when the
            // host is unreachable.
            if (w->last && sameReport(*w->last, ev)) return;
            w->last = ev;
            // The locked pointer keeps the watch alive here even if the listener stops its own
            // watch.
            if (w->listener) w->listener(ev);
        };
        curlloop::start(std::move(job));
    }

    Runtime* rt_;
    // Starts at 1 because watch() returns 0 for a refusal.
    int nextId_ = 1;
    std::vector<std::shared_ptr<Watch>> watches_;
};

FrameServiceSlot<Watcher> g_watcher;

}  // namespace

ReachabilitySettings& settings() {
    static ReachabilitySettings s;
    return s;
}

bool canWatch() {
    return settings().canWatch;
}

int watch(const std::string& host, std::function<void(const ReachabilityEvent&)> listener) {
    if (!canWatch()) {
        log("reachability: watching is not available");
        return 0;
    }
    if (!Runtime::exists()) return 0;
    return g_watcher.get([] { return std::make_shared<Watcher>(&platform::rt()); })
        ->add(host, std::move(listener));
}

void stop(int id) {
    if (auto w = g_watcher.find()) w->remove(id);
}

}  // namespace reachability
}  // namespace platform
