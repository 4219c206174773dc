// Asynchronous HTTP on the main loop (libcurl multi, polled each frame), downloads, reachability.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"

namespace platform {

struct HttpEvent {
    int status = -1;  // -1: no status line arrived, or the request timed out
    bool isError = true;
    std::string response;  // body text
};

struct DownloadEvent {
    bool isError = true;
    int status = -1;
    std::string fileName;
    Folder folder = Folder::Caches;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
    double timeoutMs = 30000;  // runs on the runtime's clock
    std::string extraCaFile;   // optional CA bundle for HTTPS to a test host
};

namespace http {
HttpSettings& settings();
// Completes exactly once, always later on the main loop.
void request(const std::string& url, const std::string& method, const Headers& headers,
             const std::string& body, std::function<void(const HttpEvent&)> done,
             double timeoutMs = 0);
// GET into a named file (temporary name, renamed on success; nothing left on failure).
void download(const std::string& url, const std::string& fileName, Folder folder,
              std::function<void(const DownloadEvent&)> done);
// The game's "blocking" fetch, asynchronous here: same as download.
void fetchInto(const std::string& url, const std::string& fileName, Folder folder,
               std::function<void(const DownloadEvent&)> done);
// Transfers in flight.
size_t pending();
}  // namespace http

}  // namespace platform
