// The one curl multi handle of the running Runtime, shared by HTTP and reachability probes.
#pragma once

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <string>

namespace platform::curlloop {

struct Outcome {
    CURLcode code = CURLE_OK;
    bool timedOut = false;     // the runtime-clock deadline passed first
    long status = 0;           // 0 when no status line arrived
    bool requestSent = false;  // some of the request went out on a connection
    std::string primaryIp;
};

// A prepared easy handle; the loop owns it from start() on and cleans it up after finish.
struct Job {
    CURL* easy = nullptr;
    double timeoutMs = 0;
    bool counted = true;  // counts for http::pending()
    // Runs on the loop (guarded), exactly once, after the handle left the multi handle.
    std::function<void(const Outcome&)> finish;
};

// Adds the job to the current Runtime's loop, creating and registering the loop on first use.
// A job that cannot be added still finishes, on the next frame.
void start(Job job);
size_t pendingCounted();
// The real-time ceiling given to libcurl: well past the runtime-clock deadline.
long backstopMs(double timeoutMs);
// Options every transfer shares: no signals, http/https only, verification on, the extra CA.
void applyCommonOptions(CURL* easy);
// A handle for one transfer: common options, the real backstop for this time-out, and the URL.
CURL* newEasy(const std::string& url, double timeoutMs);

}  // namespace platform::curlloop
