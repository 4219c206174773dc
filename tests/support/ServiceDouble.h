// The loopback stand-in for the game's web services (cpp-httplib on 127.0.0.1), plus raw-socket
// listeners for the failures a real server cannot be asked to commit.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Json.h"
#include "platform/net/Http.h"

namespace testing_support {

// The hosts the game talks to; one double plays one of them.
enum class Role { Service, Upload, Static, SocialApi };

struct RecordedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;          // the raw text after '?', empty when there was none
    platform::Headers headers;  // as sent by the client (names as written, sorted by name)
    std::string body;           // raw body; empty for a multipart body, whose parts are in `parts`
    std::optional<platform::Json> json;  // the body decoded, when it is JSON
    bool isMultipart = false;
    std::vector<RecordedPart> parts;  // in the order they came on the wire

    bool hasHeader(const std::string& name) const;
    std::string header(const std::string& name) const;  // empty when absent
    const RecordedPart* part(const std::string& name) const;
};

// What the double answers on one path.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    platform::Headers headers;       // extra reply headers (Location for a redirect, ...)
    int delayMs = 0;                 // real time; wakes at once when the double stops
    bool hold = false;               // answer only after release() or stop()
    std::optional<size_t> cutAfter;  // announce the whole body, send this many bytes, close

    static Reply json(const platform::Json& j, int status = 200);
    static Reply text(std::string body, int status = 200);
};

struct ServiceDoubleOptions {
    Role role = Role::Service;
    int threads = 64;  // one per simultaneous keep-alive connection
    // TLS when both are given (PEM files).
    std::string certFile;
    std::string keyFile;
};

inline ServiceDoubleOptions optionsFor(Role role, int threads = 64) {
    ServiceDoubleOptions o;
    o.role = role;
    o.threads = threads;
    return o;
}

class ServiceDouble {
  public:
    explicit ServiceDouble(ServiceDoubleOptions options = {});
    ~ServiceDouble();
    ServiceDouble(const ServiceDouble&) = delete;
    ServiceDouble& operator=(const ServiceDouble&) = delete;

    // Started by the constructor; false when it could not listen.
    bool running() const;
    void stop();
    // Listens again on the same port after stop(), with its scripts and records kept; false
    // when the port cannot be had again.
    bool restart();

    Role role() const;
    int port() const;
    std::string hostPort() const;  // "127.0.0.1:PORT", for settings that take a bare host
    std::string base() const;      // "http://127.0.0.1:PORT" (https with a certificate)

    // Every method on `path` gets this reply; unscripted paths get 404.
    void on(const std::string& path, Reply reply);
    // Replies used once each, in turn, before the one given by on().
    void queue(const std::string& path, Reply reply);
    // Lets every request held on `path` so far be answered.
    void release(const std::string& path);
    void releaseAll();
    // Real-time wait until `n` requests are held; false on the limit.
    bool waitForHeld(size_t n, int limitMs = 5000) const;
    // Real-time wait until `n` requests have been recorded; false on the limit.
    bool waitForRequests(size_t n, int limitMs = 5000) const;

    // TLS doubles only: the next n connections fail in the TLS handshake, so to the client
    // nothing of their requests ever left (replaces any breaks still pending).
    void breakHandshakes(size_t n);
    size_t brokenHandshakes() const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    size_t count(const std::string& path) const;
    // Forgets the recorded requests and the count of broken handshakes.
    void clearRecords();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The four hosts at once, each its own double.
struct ServiceHosts {
    ServiceDouble service{optionsFor(Role::Service)};
    ServiceDouble upload{optionsFor(Role::Upload, 16)};
    ServiceDouble statics{optionsFor(Role::Static, 16)};
    ServiceDouble social{optionsFor(Role::SocialApi, 16)};
};

// A plain TCP listener that reads requests and answers the first `answerFirst` on each
// connection with a keep-alive 200 "ok", then closes the connection on the next one without a
// word. answerFirst 0: every connection is dropped before a reply.
class RawListener {
  public:
    explicit RawListener(int answerFirst = 0);
    ~RawListener();
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;

    int port() const;
    std::string base() const;
    size_t connections() const;
    // Requests read in full, answered or dropped; their request lines in order.
    size_t requests() const;
    std::vector<std::string> requestLines() const;
    void stop();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A port on 127.0.0.1 that was bound and closed again: connecting there is refused.
int refusedPort();
// "127.0.0.1:PORT" of such a port: for a host a test leaves unscripted, so that its requests fail
// at once instead of waiting on a name lookup of the built-in host.
std::string refusedHost();

}  // namespace testing_support
