/*
 * Plays two kinds of server on loopback for tests: a scripted HTTP or HTTPS service built on
 * cpp-httplib, and a bare socket listener that drops connections after a set number of answers.
 * Requests to the scripted one are recorded first and then answered from the replies set for their
 * path, on the library's worker threads. The test's thread scripts, releases and waits through one
 * mutex and condition variable shared with those workers. Stopping has to wake the waiting workers
 * before it joins the listening thread. The raw listener instead runs a thread of its own for each
 * connection and polls a stop flag.
 */
#include "tests/support/ServiceDouble.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testing_support {

namespace {

// HTTP header names are compared without regard to case. The sizes are checked first because
// std::equal reads as many characters of b as a has, and the casts keep a negative char out of
// tolower, where it would be undefined.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Headers cpp-httplib adds to a request itself; the client never sent them.
bool addedByServer(const std::string& name) {
    for (const char* n : {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"})
        if (name == n) return true;
    return false;
}

}  // namespace

bool RecordedRequest::hasHeader(const std::string& name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](auto& h) { return sameName(h.first, name); });
}

// Gives the first match when a header is repeated. An absent header and one with an empty value
// both give an empty string; hasHeader tells them apart.
std::string RecordedRequest::header(const std::string& name) const {
    for (auto& h : headers)
        if (sameName(h.first, name)) return h.second;
    return {};
}

// The pointer leads into this record's own parts, so it must not outlive the record; requests()
// hands out copies, and one of those has to be kept while the part is used. With several parts of
// one name the first is found.
const RecordedPart* RecordedRequest::part(const std::string& name) const {
    for (auto& p : parts)
        if (p.name == name) return &p;
    return nullptr;
}

Reply Reply::json(const platform::Json& j, int status) {
    Reply r;
    r.status = status;
    r.body = platform::toJsonText(j);
    return r;
}

Reply Reply::text(std::string body, int status) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = "text/plain";
    return r;
}

// Handlers and the listening thread hold a raw pointer to this, so it may go only after stop() has
// joined them.
struct ServiceDouble::Impl {
    ServiceDoubleOptions options;
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int port = -1;
    // Set by the socket options callback in listen(), the one place where the library shows its
    // listening socket.
    std::atomic<int> listenFd{-1};

    // Guards the fields below it, which the workers and the test's thread both use; mutable so
    // that the const waits and queries can lock it.
    mutable std::mutex m;
    mutable std::condition_variable cv;
    bool stopping = false;
    std::map<std::string, Reply> replies;
    std::map<std::string, std::deque<Reply>> queued;
    std::map<std::string, uint64_t> releases;  // per path: how many times released
    uint64_t releasedAll = 0;
    size_t heldNow = 0;
    size_t breaksLeft = 0;
    size_t broken = 0;
    std::vector<RecordedRequest> records;

    // Builds the server and listens on onPort, or on a free port for 0.
    void listen(int onPort);

    // Runs before the server answers the client's first handshake message.
    static int onClientHello(SSL*, int* alert, void* arg) {
        // Each broken handshake uses up one of breaksLeft: after breakHandshakes(2) two
        // connections fail with an alert and the third goes through. A broken one never becomes a
        // request, so it shows in broken and not in records.
        auto* impl = static_cast<Impl*>(arg);
        std::lock_guard<std::mutex> lock(impl->m);
        if (impl->breaksLeft == 0) return SSL_CLIENT_HELLO_SUCCESS;
        --impl->breaksLeft;
        ++impl->broken;
        *alert = SSL_AD_HANDSHAKE_FAILURE;
        return SSL_CLIENT_HELLO_ERROR;
    }

    RecordedRequest recordOf(const httplib::Request& req) {
        RecordedRequest r;
        r.method = req.method;
        r.path = req.path;
        // The query is cut from the raw target without its question mark: "/a?x=1" gives "x=1".
        // Without a question mark it stays empty.
        auto q = req.target.find('?');
        if (q != std::string::npos) r.query = req.target.substr(q + 1);
        for (auto& [k, v] : req.headers)
            if (!addedByServer(k)) r.headers.emplace_back(k, v);
        return r;
    }

    void handle(RecordedRequest rec, httplib::Response& res) {
        // Parsed before the lock is taken, so a long body does not hold up the other workers.
        if (!rec.isMultipart && !rec.body.empty()) rec.json = platform::parseJson(rec.body);
        // Copied because rec is moved into the records below while the path is still needed.
        std::string path = rec.path;
        Reply reply;
        bool scripted = true;
        std::unique_lock<std::mutex> lock(m);
        // Recorded before any reply is chosen, so a request that is then delayed, held or answered
        // with 404 already counts for waitForRequests.
        records.push_back(std::move(rec));
        cv.notify_all();
        // Queued replies go first and are used once each; when the queue is empty the standing
        // reply for the path takes over and is copied, so that it can serve again. With one queued
        // and one standing reply, the first request gets the queued one and later ones the
        // standing one.
        if (auto q = queued.find(path); q != queued.end() && !q->second.empty()) {
            reply = std::move(q->second.front());
            q->second.pop_front();
        } else if (auto it = replies.find(path); it != replies.end()) {
            reply = it->second;
        } else {
            scripted = false;
        }
        if (!scripted) {
            res.status = 404;
            return;
        }
        // The wait gives up the lock, so other requests go on meanwhile, and stopping ends the
        // delay early.
        if (reply.delayMs > 0)
            cv.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [&] { return stopping; });
        if (reply.hold) {
            // Remembers the counters as they stand on arrival and waits for either to change. A
            // release made earlier therefore does not let this request through, and one
            // release(path) frees every request then held on that path. A flag would have to be
            // reset between holds; counters need no reset.
            uint64_t mine = releases[path];
            uint64_t all = releasedAll;
            ++heldNow;
            cv.notify_all();
            cv.wait(lock, [&] { return stopping || releases[path] != mine || releasedAll != all; });
            --heldNow;
        }
        // Checked after both waits: a reply cut short by stop() is not sent as if it had been
        // released.
        if (stopping) {
            res.status = 503;
            return;
        }
        lock.unlock();
        res.status = reply.status;
        for (auto& [k, v] : reply.headers) res.set_header(k, v);
        if (reply.cutAfter) {
            // The library calls the provider after this function has returned, so the body is
            // shared with the lambda and not left on the stack.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            size_t cut = std::min(*reply.cutAfter, body->size());
            // The full size is announced but only the first cut bytes are sent. With a body of 10
            // and cutAfter 4, the client is told 10, gets 4, and the next call, at offset 4,
            // fails. A cut at or past the body's end leaves it whole.
            res.set_content_provider(
                body->size(), reply.contentType,
                [body, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset >= cut) return false;  // closes the connection mid-body
                    sink.write(body->data() + offset, std::min(length, cut - offset));
                    return true;
                });
        } else {
            res.set_content(reply.body, reply.contentType);
        }
    }
};

ServiceDouble::ServiceDouble(ServiceDoubleOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    impl_->listen(0);
}

// Also used by restart(), so it sets up everything that belongs to a server object anew. On
// failure it returns without a listening thread; running() then gives false.
void ServiceDouble::Impl::listen(int onPort) {
    Impl& d = *this;
    Impl* impl = this;
    if (!d.options.certFile.empty() && !d.options.keyFile.empty()) {
        auto tls = std::make_unique<httplib::SSLServer>(d.options.certFile.c_str(),
                                                        d.options.keyFile.c_str());
        // A server whose certificate or key did not load has no usable context to put the callback
        // on; it is given up just below.
        if (tls->is_valid())
            SSL_CTX_set_client_hello_cb(tls->ssl_context(), Impl::onClientHello, impl);
        d.server = std::move(tls);
    } else {
        d.server = std::make_unique<httplib::Server>();
    }
    if (!d.server->is_valid()) return;
    // A connection keeps its worker while it is open, and so does a held reply, so this also
    // limits how many requests can be held at once. A pool of none would answer nothing.
    int threads = std::max(1, d.options.threads);
    // httplib takes ownership of the queue it is handed.
    d.server->new_task_queue = [threads] {
        return std::make_unique<httplib::ThreadPool>(threads).release();
    };
    // Called before the bind. SO_REUSEADDR lets restart() take the same port again while old
    // connections still linger in the system.
    d.server->set_socket_options([impl](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        impl->listenFd = sock;
    });
    // In seconds: an idle connection gives its worker back after this, which also bounds how long
    // stop() waits for it.
    d.server->set_keep_alive_timeout(2);
    auto plain = [impl](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r = impl->recordOf(req);
        r.body = req.body;
        impl->handle(std::move(r), res);
    };
    // Parts are read through the ContentReader: the library's own `files` sorts them by name.
    auto withReader = [impl](const httplib::Request& req, httplib::Response& res,
                             const httplib::ContentReader& reader) {
        RecordedRequest r = impl->recordOf(req);
        if (req.is_multipart_form_data()) {
            r.isMultipart = true;
            // The first callback opens a part and the second adds to the last one opened, since a
            // part's content may come in several pieces. This keeps the parts in the order they
            // were sent.
            reader(
                [&](const httplib::MultipartFormData& f) {
                    r.parts.push_back({f.name, f.filename, f.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t n) {
                    if (!r.parts.empty()) r.parts.back().content.append(data, n);
                    return true;
                });
        } else {
            reader([&](const char* data, size_t n) {
                r.body.append(data, n);
                return true;
            });
        }
        impl->handle(std::move(r), res);
    };
    d.server->Get(".*", plain);
    d.server->Options(".*", plain);
    d.server->Post(".*", withReader);
    d.server->Put(".*", withReader);
    d.server->Patch(".*", withReader);
    d.server->Delete(".*", withReader);

    if (onPort > 0)
        d.port = d.server->bind_to_port("127.0.0.1", onPort) ? onPort : -1;
    else
        d.port = d.server->bind_to_any_port("127.0.0.1");
    if (d.port <= 0) return;
    // The library listens with a backlog of 5, which stalls a burst of connections for seconds.
    if (d.listenFd >= 0) ::listen(d.listenFd, 128);
    d.listener = std::thread([impl] { impl->server->listen_after_bind(); });
    // Waits up to about five seconds for the accept loop, so that running() normally holds by the
    // time the constructor or restart() returns.
    for (int i = 0; i < 5000 && !d.server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Comes back on the same port with scripts and records kept, as only the server object is
// replaced. False when there was no port before or it could not be bound again.
bool ServiceDouble::restart() {
    auto& d = *impl_;
    const int port = d.port;
    stop();
    if (port <= 0) return false;
    {
        // The old workers are gone once stop() returns, so none of them can see the flag fall back
        // to false.
        std::lock_guard<std::mutex> lock(d.m);
        d.stopping = false;
    }
    d.server.reset();
    d.listen(port);
    return running() && d.port == port;
}

ServiceDouble::~ServiceDouble() {
    stop();
}

bool ServiceDouble::running() const {
    return impl_->server && impl_->server->is_running();
}

// The order matters: the flag and the wake-up let held and delayed handlers end, and without them
// the join would wait for a reply nobody releases. Calling it again is harmless, which the
// destructor relies on.
void ServiceDouble::stop() {
    auto& d = *impl_;
    {
        std::lock_guard<std::mutex> lock(d.m);
        d.stopping = true;
    }
    d.cv.notify_all();
    if (d.server) d.server->stop();
    if (d.listener.joinable()) d.listener.join();
}

Role ServiceDouble::role() const {
    return impl_->options.role;
}

int ServiceDouble::port() const {
    return impl_->port;
}

std::string ServiceDouble::hostPort() const {
    return "127.0.0.1:" + std::to_string(impl_->port);
}

// The scheme follows the same test of both files that listen() uses to choose the server.
std::string ServiceDouble::base() const {
    bool tls = !impl_->options.certFile.empty() && !impl_->options.keyFile.empty();
    return (tls ? "https://" : "http://") + hostPort();
}

void ServiceDouble::on(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->replies[path] = std::move(reply);
}

void ServiceDouble::queue(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->queued[path].push_back(std::move(reply));
}

void ServiceDouble::release(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        ++impl_->releases[path];
    }
    impl_->cv.notify_all();
}

void ServiceDouble::releaseAll() {
    {
        std::lock_guard<std::mutex> lock(impl_->m);
        ++impl_->releasedAll;
    }
    impl_->cv.notify_all();
}

// True at once when enough replies are already held, false when the limit passes first. Waiting
// for this before release() makes sure that the release reaches the request.
bool ServiceDouble::waitForHeld(size_t n, int limitMs) const {
    std::unique_lock<std::mutex> lock(impl_->m);
    return impl_->cv.wait_for(lock, std::chrono::milliseconds(limitMs),
                              [&] { return impl_->heldNow >= n; });
}

// Counts the records kept, so after clearRecords() the count starts from zero again.
bool ServiceDouble::waitForRequests(size_t n, int limitMs) const {
    std::unique_lock<std::mutex> lock(impl_->m);
    return impl_->cv.wait_for(lock, std::chrono::milliseconds(limitMs),
                              [&] { return impl_->records.size() >= n; });
}

void ServiceDouble::breakHandshakes(size_t n) {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->breaksLeft = n;
}

size_t ServiceDouble::brokenHandshakes() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->broken;
}

std::vector<RecordedRequest> ServiceDouble::requests() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->records;
}

std::vector<RecordedRequest> ServiceDouble::requestsTo(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    std::vector<RecordedRequest> out;
    for (auto& r : impl_->records)
        if (r.path == path) out.push_back(r);
    return out;
}

size_t ServiceDouble::count(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return std::count_if(impl_->records.begin(), impl_->records.end(),
                         [&](auto& r) { return r.path == path; });
}

// Leaves scripted replies and handshakes still to be broken as they are.
void ServiceDouble::clearRecords() {
    std::lock_guard<std::mutex> lock(impl_->m);
    impl_->records.clear();
    impl_->broken = 0;
}

// ---- raw listener ----

namespace {

// Port 0 lets the system pick a free port, which getsockname then reads back. The port is written
// only on success; on failure the result is -1 and the socket is closed.
int listenOnLoopback(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(fd, 128) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Waits for the socket to be readable, a tenth of a second at a time, until `stop`.
bool readable(int fd, const std::atomic<bool>& stop) {
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        // The short timeout is what lets a thread notice stop without anything arriving. A closed
        // peer also counts as readable, and the recv that follows then returns 0.
        int r = ::poll(&p, 1, 100);
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
    }
    return false;
}

// Needs the head with its first line, as it looks for the name after a line break. The 17 skips
// that break, the name and the colon, and strtoull passes over the space: "Content-Length: 5"
// gives 5, and no such header gives 0.
size_t contentLength(const std::string& head) {
    std::string lower;
    for (char c : head) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoull(lower.c_str() + at + 17, nullptr, 10);
}

}  // namespace

struct RawListener::Impl {
    int answerFirst = 0;
    int fd = -1;
    int port = -1;
    std::atomic<bool> stop{false};
    std::thread acceptor;
    std::vector<std::thread> connections;
    mutable std::mutex m;
    size_t connectionCount = 0;
    std::vector<std::string> lines;

    // Answers the first answerFirst requests of a connection and closes it on the next one without
    // a reply. With 1, the first request gets "ok" and the second is read whole, recorded and
    // dropped; with 0, that happens to the first.
    void serve(int c) {
        std::string buf;
        int answered = 0;
        char chunk[4096];
        for (;;) {
            // One whole request: the head, then as much body as it announces.
            size_t headEnd;
            while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
                if (!readable(c, stop)) return finish(c);
                ssize_t n = ::recv(c, chunk, sizeof(chunk), 0);
                if (n <= 0) return finish(c);
                buf.append(chunk, static_cast<size_t>(n));
            }
            // Four for the blank line that ends the head. A request with a head of 60 bytes before
            // it and a body of 5 takes 69 bytes.
            size_t total = headEnd + 4 + contentLength(buf.substr(0, headEnd + 2));
            while (buf.size() < total) {
                if (!readable(c, stop)) return finish(c);
                ssize_t n = ::recv(c, chunk, sizeof(chunk), 0);
                if (n <= 0) return finish(c);
                buf.append(chunk, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(m);
                lines.push_back(buf.substr(0, buf.find("\r\n")));
            }
            // Bytes past this request stay in the buffer as the start of the next one.
            buf.erase(0, total);
            if (answered >= answerFirst) return finish(c);
            ++answered;
            static const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok";
            // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
            // signal that would end the test program.
            if (::send(c, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return finish(c);
        }
    }
    void finish(int c) { ::close(c); }
};

RawListener::RawListener(int answerFirst) : impl_(std::make_unique<Impl>()) {
    auto& d = *impl_;
    d.answerFirst = answerFirst;
    d.fd = listenOnLoopback(d.port);
    if (d.fd < 0) throw std::runtime_error("raw listener: cannot listen on loopback");
    Impl* impl = impl_.get();
    d.acceptor = std::thread([impl] {
        while (readable(impl->fd, impl->stop)) {
            int c = ::accept4(impl->fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            std::lock_guard<std::mutex> lock(impl->m);
            ++impl->connectionCount;
            impl->connections.emplace_back([impl, c] { impl->serve(c); });
        }
    });
}

RawListener::~RawListener() {
    stop();
}

void RawListener::stop() {
    auto& d = *impl_;
    d.stop = true;
    // The acceptor is joined first, so no thread can be added while the list is walked without the
    // lock. The listening socket is closed last, as the acceptor polls it until then.
    if (d.acceptor.joinable()) d.acceptor.join();
    for (auto& t : d.connections)
        if (t.joinable()) t.join();
    if (d.fd >= 0) ::close(d.fd);
    d.fd = -1;
}

int RawListener::port() const {
    return impl_->port;
}

std::string RawListener::base() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

size_t RawListener::connections() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->connectionCount;
}

size_t RawListener::requests() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->lines.size();
}

std::vector<std::string> RawListener::requestLines() const {
    std::lock_guard<std::mutex> lock(impl_->m);
    return impl_->lines;
}

// The port was just free and nothing listens on it after the close, so a connection to it is
// refused as long as no other program takes it.
int refusedPort() {
    int port = -1;
    int fd = listenOnLoopback(port);
    if (fd < 0) throw std::runtime_error("cannot bind a loopback port");
    ::close(fd);
    return port;
}

std::string refusedHost() {
    return "127.0.0.1:" + std::to_string(refusedPort());
}

}  // namespace testing_support
