// Asynchronous HTTP on the main loop (libcurl multi, polled each frame), downloads, reachability.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Paths.h"

namespace platform {

struct HttpEvent {
    int status = -1;  // -1: no status line arrived, or the request timed out
    bool isError = true;
    std::string response{};  // body text
    // With -1: nothing of the request left (refused, no route, unknown name, connect time-out,
    // TLS handshake failure), so it is safe to send again. Otherwise the server may have it.
    bool notSent = false;
};

struct DownloadEvent {
    bool isError = true;
    int status = -1;
    std::string fileName{};
    Folder folder = Folder::Caches;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpSettings {
    double timeoutMs = 30000;   // runs on the runtime's clock
    std::string extraCaFile{};  // optional CA bundle for HTTPS to a test host
    // Past these the transfer ends with isError and keeps nothing (no body, no file).
    size_t maxResponseBytes = size_t{16} << 20;
    size_t maxDownloadBytes = size_t{64} << 20;
};

namespace http {
HttpSettings& settings();
// Completes exactly once, always later on the main loop. Only the given headers are sent (and
// what HTTP itself needs: Host, Content-Length). Only http and https; certificates are checked.
void request(const std::string& url, const std::string& method, const Headers& headers,
             const std::string& body, std::function<void(const HttpEvent&)> done,
             double timeoutMs = 0);
// GET (following redirects) into a named file: temporary name, renamed on a 2xx reply; nothing
// is left on failure. A second download of the same URL into the same file while the first
// runs joins it, and both callers hear the outcome.
void download(const std::string& url, const std::string& fileName, Folder folder,
              std::function<void(const DownloadEvent&)> done);
// The game's "blocking" fetch, asynchronous here: same as download.
void fetchInto(const std::string& url, const std::string& fileName, Folder folder,
               std::function<void(const DownloadEvent&)> done);
// Requests and downloads in flight (a shared download counts once).
size_t pending();
// Off: a transfer (or a redirect) to a name other than the machine's own addresses and
// "localhost" fails as an unknown name without a look-up, and logs a line. Tests and benchmarks
// run this way, so none of them waits on a name server.
void setLookUpOutsideNames(bool on);
}  // namespace http

}  // namespace platform
