/*
 * Carries HTTP requests and file downloads over one curl multi handle that is polled once a frame.
 * request and download each build a Job: an easy handle plus a finish closure that owns the memory
 * the handle points at. curlloop::start passes it to the Loop, whose poll lets curl work, collects
 * ended and overdue transfers and then runs their closures. judge turns an outcome into the status
 * and error flag that callers see. Callers are never answered inside their own call, not even when
 * no handle could be made.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/net/CurlLoop.h"

namespace platform {

namespace curlloop {
namespace {

// Polls the multi handle once a frame. Deadlines run on the runtime clock, so a time-out in a
// test is as virtual as a timer; libcurl keeps only its real-time backstop.
class Loop : public FrameService {
  public:
    explicit Loop(Runtime* rt) : rt_(rt), multi_(curl_multi_init()) {}
    // Unfinished jobs are dropped without running finish; destroying the closures afterwards frees
    // what the transfers used. An easy handle has to leave the multi handle before its cleanup,
    // and the multi handle goes last.
    ~Loop() override {
        for (auto& a : active_) {
            curl_multi_remove_handle(multi_, a->job.easy);
            curl_easy_cleanup(a->job.easy);
        }
        for (auto& a : ready_)
            if (a->job.easy) curl_easy_cleanup(a->job.easy);
        if (multi_) curl_multi_cleanup(multi_);
    }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    Runtime* runtime() const { return rt_; }

    // Takes ownership of the job. One that cannot run goes to ready_ with CURLE_FAILED_INIT, and
    // the next poll() finishes it like any other, so failure reaches the caller by the same path
    // as success.
    void add(Job job) {
        auto a = std::make_unique<Active>();
        a->deadline = rt_->now() + job.timeoutMs;
        a->job = std::move(job);
        CURL* e = a->job.easy;
        if (!multi_ || !e) {
            a->outcome.code = CURLE_FAILED_INIT;
            ready_.push_back(std::move(a));
            return;
        }
        curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
        if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
            a->outcome.code = CURLE_FAILED_INIT;
            ready_.push_back(std::move(a));
            return;
        }
        active_.push_back(std::move(a));
    }

    // A job sits in one of the two lists until poll() takes it out, so during a finish callback
    // neither it nor the others of its batch are counted.
    size_t counted() const {
        size_t n = 0;
        for (auto& a : active_) n += a->job.counted;
        for (auto& a : ready_) n += a->job.counted;
        return n;
    }

    void poll() override {
        std::vector<std::unique_ptr<Active>> finished;
        // Swapping empties ready_ first: a job that cannot be added during a callback below lands
        // in the new ready_ and waits for the next poll.
        finished.swap(ready_);
        if (!active_.empty()) {
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = std::find_if(active_.begin(), active_.end(),
                                       [&](auto& a) { return a->job.easy == msg->easy_handle; });
                if (it == active_.end()) continue;
                (*it)->outcome.code = msg->data.result;
                // take() removes the handle from curl, after which msg is no longer valid, so the
                // result has to be copied before it.
                finished.push_back(take(it));
            }
            // Deadlines are checked after curl's own messages, so a transfer reported as done in
            // this poll counts as done even if its deadline has passed too.
            double now = rt_->now();
            for (auto it = active_.begin(); it != active_.end();) {
                if (now >= (*it)->deadline) {
                    (*it)->outcome.timedOut = true;
                    (*it)->outcome.code = CURLE_OPERATION_TIMEDOUT;
                    finished.push_back(take(it));
                } else {
                    ++it;
                }
            }
        }
        for (auto& a : finished) {
            // The figures belong to the handle, and the address text lives inside it, so they are
            // read and copied before the cleanup. Jobs that never had a handle skip this and keep
            // status 0.
            if (a->job.easy) {
                long status = 0;
                curl_easy_getinfo(a->job.easy, CURLINFO_RESPONSE_CODE, &status);
                a->outcome.status = status;
                long requestBytes = 0;
                curl_easy_getinfo(a->job.easy, CURLINFO_REQUEST_SIZE, &requestBytes);
                a->outcome.requestSent = requestBytes > 0;
                char* ip = nullptr;
                if (curl_easy_getinfo(a->job.easy, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip)
                    a->outcome.primaryIp = ip;
                curl_easy_cleanup(a->job.easy);
                a->job.easy = nullptr;
            }
        }
        // Callbacks may start new transfers; they go into active_, which is no longer walked.
        for (auto& a : finished)
            if (a->job.finish) rt_->guard("http completion", [&] { a->job.finish(a->outcome); });
    }

    bool busy() const override { return !active_.empty(); }

    // Lets curl work for up to `ms` of real time, returning early once a transfer is done.
    void waitBriefly(int ms) override {
        if (active_.empty()) return;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int running = 0;
            curl_multi_perform(multi_, &running);
            // Fewer running than listed means that one has ended. Its result stays queued in curl
            // for poll(), as nothing is delivered here.
            if (static_cast<size_t>(running) < active_.size()) return;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            curl_multi_poll(multi_, nullptr, 0, static_cast<int>(left.count()), nullptr);
        }
    }

  private:
    struct Active {
        Job job;
        double deadline = 0;
        Outcome outcome;
    };
    using List = std::vector<std::unique_ptr<Active>>;

    // Moves the job out of active_ and its handle out of multi_, and sets the iterator to the
    // following element. The handle stays open, so poll() can still query it.
    std::unique_ptr<Active> take(List::iterator& it) {
        std::unique_ptr<Active> a = std::move(*it);
        curl_multi_remove_handle(multi_, a->job.easy);
        it = active_.erase(it);
        return a;
    }

    Runtime* rt_;
    CURLM* multi_;
    List active_;
    List ready_;
};

// The loop of the running Runtime; a new Runtime (each test has one) gets a fresh loop.
FrameServiceSlot<Loop> g_loop;

std::shared_ptr<Loop> loopForCurrentRuntime() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return g_loop.get([] { return std::make_shared<Loop>(&platform::rt()); });
}
}  // namespace

void start(Job job) {
    if (!Runtime::exists()) {
        // Nowhere to deliver a completion: drop the transfer rather than answer inside the call.
        log("http: no running loop; transfer dropped");
        if (job.easy) curl_easy_cleanup(job.easy);
        return;
    }
    loopForCurrentRuntime()->add(std::move(job));
}

size_t pendingCounted() {
    auto loop = g_loop.find();
    return loop ? loop->counted() : 0;
}

namespace {

// Read when a handle is made, so a change affects later transfers only.
std::atomic<bool> g_lookUpOutsideNames{true};

bool isOwnHost(std::string host) {
    // A URL carries an IPv6 address in brackets, so "[::1]" is compared as "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host.pop_back();
        host.erase(0, 1);
    }
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (host == "localhost" || host == "::1") return true;
    if (host.size() > 10 && host.compare(host.size() - 10, 10, ".localhost") == 0) return true;
    // 127.0.0.0/8, written out as four numbers.
    unsigned a, b, c, d;
    char rest;
    return std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) == 4 && a == 127 &&
           b < 256 && c < 256 && d < 256;
}

// Runs as curl is about to resolve the host of the URL it is on (the first, or a redirect's).
int refuseOutsideNames(void*, void*, void* easy) {
    char* url = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(easy), CURLINFO_EFFECTIVE_URL, &url);
    std::string host;
    if (CURLU* u = url ? curl_url() : nullptr) {
        char* h = nullptr;
        if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h)
            host = h;
        curl_free(h);
        curl_url_cleanup(u);
    }
    // The host stays empty when the URL cannot be read, and isOwnHost turns that down. A result
    // other than 0 makes curl fail the transfer.
    if (isOwnHost(host)) return 0;
    log("http: a name outside the machine is not looked up");
    return 1;
}

}  // namespace

// A time-out of 30000 ms gives 120000 ms. That far out, the deadline in poll() normally ends a
// transfer first, and curl's limit acts when the runtime clock hardly moves.
long backstopMs(double timeoutMs) {
    return static_cast<long>(std::ceil(timeoutMs * 2 + 60000));
}

void applyCommonOptions(CURL* e) {
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // The extra CA file replaces the built-in bundle file; the system's CA folder stays trusted.
    const std::string& ca = http::settings().extraCaFile;
    if (!ca.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    if (!g_lookUpOutsideNames) {
        curl_easy_setopt(e, CURLOPT_RESOLVER_START_FUNCTION, &refuseOutsideNames);
        curl_easy_setopt(e, CURLOPT_RESOLVER_START_DATA, e);
    }
}

// The caller owns the handle until start() takes its job. curl copies the URL, so the string need
// not outlive the call. Null when curl cannot make a handle, which Loop::add accepts.
CURL* newEasy(const std::string& url, double timeoutMs) {
    CURL* e = curl_easy_init();
    if (!e) return nullptr;
    applyCommonOptions(e);
    long backstop = backstopMs(timeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, backstop);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, backstop);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    return e;
}

}  // namespace curlloop

namespace http {

namespace {

// The memory a request's handle points into: body, header list and reply buffer. The finish
// closure holds it by shared_ptr, so it lives as long as the job. Not copyable, because the
// destructor frees the header list.
struct RequestState {
    std::string body;
    std::string response;
    size_t limit = 0;
    bool overLimit = false;
    std::function<void(const HttpEvent&)> done;
    curl_slist* headers = nullptr;
    RequestState() = default;
    RequestState(const RequestState&) = delete;
    RequestState& operator=(const RequestState&) = delete;
    ~RequestState() {
        if (headers) curl_slist_free_all(headers);
    }
};

// Returning less than was given makes curl end the transfer.
size_t appendToResponse(char* data, size_t size, size_t n, void* user) {
    auto* st = static_cast<RequestState*>(user);
    // Compares with the room left; the inner min keeps the unsigned subtraction from wrapping.
    // With a limit of 10 and 8 stored, 2 more bytes pass and 3 end the transfer.
    if (size * n > st->limit - std::min(st->limit, st->response.size())) {
        st->overLimit = true;
        return 0;
    }
    st->response.append(data, size * n);
    return size * n;
}

bool hasHeader(const Headers& headers, const char* name) {
    // Case is ignored but the length must agree: "content-type" matches "Content-Type", "Content"
    // does not.
    auto same = [name](const std::string& h) {
        return std::equal(h.begin(), h.end(), name, name + std::strlen(name), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    };
    return std::any_of(headers.begin(), headers.end(), [&](auto& h) { return same(h.first); });
}

// The status rule: no status line or a time-out gives -1; a status line followed by a failed
// transfer keeps the status with isError; a complete exchange gives its status.
void judge(const curlloop::Outcome& o, int& status, bool& isError) {
    // A time-out wins over a status already received: 200 with half a body at the deadline becomes
    // -1. A connection lost midway through the body instead gives 200 with isError.
    if (o.timedOut || o.code == CURLE_OPERATION_TIMEDOUT || o.status <= 0) {
        status = -1;
        isError = true;
        return;
    }
    status = static_cast<int>(o.status);
    isError = o.code != CURLE_OK;
}

curl_slist* headerList(const Headers& given, bool sendsBody) {
    curl_slist* list = nullptr;
    for (auto& [name, value] : given) {
        // "Name;" is curl's way of sending a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        list = curl_slist_append(list, line.c_str());
    }
    // Headers curl would add on its own are switched off unless the caller gave them.
    if (!hasHeader(given, "Expect")) list = curl_slist_append(list, "Expect:");
    if (!hasHeader(given, "Accept")) list = curl_slist_append(list, "Accept:");
    if (sendsBody && !hasHeader(given, "Content-Type"))
        list = curl_slist_append(list, "Content-Type:");
    return list;
}

// Zero or less means the time-out from the settings.
double effectiveTimeout(double timeoutMs) {
    return timeoutMs > 0 ? timeoutMs : settings().timeoutMs;
}

}  // namespace

HttpSettings& settings() {
    static HttpSettings s;
    return s;
}

void setLookUpOutsideNames(bool on) {
    curlloop::g_lookUpOutsideNames = on;
}

// done hears the outcome from a later poll(), whether or not the transfer worked; without a
// Runtime, start() drops the job and done is not called. Redirects are not followed, so a 302
// arrives as status 302.
void request(const std::string& url, const std::string& method, const Headers& headers,
             const std::string& body, std::function<void(const HttpEvent&)> done,
             double timeoutMs) {
    auto st = std::make_shared<RequestState>();
    // curl does not copy CURLOPT_POSTFIELDS, so the body is kept here, where it outlives the
    // transfer.
    st->body = body;
    st->done = std::move(done);
    st->limit = settings().maxResponseBytes;
    curlloop::Job job;
    job.timeoutMs = effectiveTimeout(timeoutMs);
    job.easy = curlloop::newEasy(url, job.timeoutMs);
    if (CURL* e = job.easy) {
        bool plainGet = (method == "GET" || method == "HEAD") && body.empty();
        if (method == "GET" && body.empty()) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD" && body.empty()) {
            curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        } else {
            // Replaces only the method word; POSTFIELDS below is what makes curl send a body, so a
            // PUT with one goes out as PUT.
            if (method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
            if (method == "POST" || !body.empty()) {
                // The explicit size lets a body contain zero bytes, at which curl would otherwise
                // stop.
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(st->body.size()));
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, st->body.data());
            }
        }
        if (!plainGet) {
            // libcurl re-sends a request on its own when a reused connection turns out dead;
            // for a POST that may reach the server twice, so these never share a connection.
            curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
            curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
        }
        st->headers = headerList(headers, !plainGet);
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, st->headers);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendToResponse);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, st.get());
    }
    job.finish = [st](const curlloop::Outcome& o) {
        HttpEvent ev;
        judge(o, ev.status, ev.isError);
        // Separates a request that never left from a reply that never came: a failed look-up gives
        // true, a time-out while waiting for the answer gives false, as the server may have acted
        // on it.
        ev.notSent = ev.status == -1 && !o.requestSent;
        // What arrived so far is withheld but the status stays: an oversized 200 reply gives 200,
        // isError and an empty response.
        if (st->overLimit) {
            log("http: a reply passed the size bound and was dropped");
            ev.isError = true;
        } else if (ev.status != -1) {
            ev.response = std::move(st->response);
        }
        if (st->done) st->done(ev);
    };
    curlloop::start(std::move(job));
}

namespace {

// One transfer into one file, heard by every caller that asked for it while it ran.
struct DownloadJob {
    std::string key;
    std::string fileName;
    Folder folder = Folder::Caches;
    std::string tempPath;
    std::string finalPath;
    FILE* file = nullptr;
    size_t written = 0;
    size_t limit = 0;
    bool overLimit = false;
    curl_slist* headers = nullptr;
    bool finished = false;
    std::vector<std::function<void(const DownloadEvent&)>> waiters;

    DownloadJob() = default;
    DownloadJob(const DownloadJob&) = delete;
    DownloadJob& operator=(const DownloadJob&) = delete;
    ~DownloadJob();
};

// Weak pointers, so the map keeps no job alive: the finish closure owns it, and it goes when the
// Loop lets go of that closure.
std::map<std::string, std::weak_ptr<DownloadJob>>& downloadsInFlight() {
    static std::map<std::string, std::weak_ptr<DownloadJob>> m;
    return m;
}

// Also runs when a Runtime goes away with the download still running: no file is left behind.
DownloadJob::~DownloadJob() {
    if (file) std::fclose(file);
    if (headers) curl_slist_free_all(headers);
    std::error_code ec;
    if (!finished && !tempPath.empty()) std::filesystem::remove(tempPath, ec);
    auto& m = downloadsInFlight();
    auto it = m.find(key);
    // The entry under this key may by now belong to a newer download that a waiter started, so
    // only an expired one is removed.
    if (it != m.end() && it->second.expired()) m.erase(it);
}

size_t writeToFile(char* data, size_t size, size_t n, void* user) {
    auto* d = static_cast<DownloadJob*>(user);
    if (size * n > d->limit - std::min(d->limit, d->written)) {
        d->overLimit = true;
        return 0;
    }
    // A short write, as on a full disk, returns fewer bytes than given, and curl ends the transfer
    // with an error.
    size_t put = std::fwrite(data, 1, size * n, d->file);
    d->written += put;
    return put;
}

// sweepInterruptedWrites() knows this name and removes it once its process is gone.
std::string uniqueSuffix() {
    // Process number and counter keep two writers of one target apart: the third download of
    // process 4211 uses ".part4211-3".
    static std::atomic<uint64_t> counter{0};
    return ".part" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

void finishDownload(DownloadJob& d, const curlloop::Outcome& o) {
    DownloadEvent ev;
    ev.fileName = d.fileName;
    ev.folder = d.folder;
    judge(o, ev.status, ev.isError);
    if (d.overLimit) {
        log("http: a download passed the size bound and was dropped");
        ev.isError = true;
    }
    bool closedOk = true;
    if (d.file) {
        // fclose writes out what stdio still buffers, so a full disk may show only here, and the
        // rename has to come after it.
        closedOk = std::fclose(d.file) == 0;
        d.file = nullptr;
    }
    std::error_code ec;
    // Only a complete 2xx reply takes the final name; with any other, a file already there stays
    // as it was. A 404 alone leaves isError false, so callers have to look at the status too.
    if (!ev.isError && closedOk && ev.status >= 200 && ev.status < 300) {
        std::filesystem::rename(d.tempPath, d.finalPath, ec);
        fileReplaced().emit(d.finalPath);
        if (ec) {
            log("http: could not move a finished download into place");
            ev.isError = true;
        }
    } else if (!closedOk) {
        ev.isError = true;
    }
    std::filesystem::remove(d.tempPath, ec);
    d.finished = true;
    auto& m = downloadsInFlight();
    // Taken out before the waiters run, so that one asking for the same file again starts a new
    // transfer instead of joining this finished one.
    m.erase(d.key);
    auto waiters = std::move(d.waiters);
    for (auto& w : waiters)
        if (w) rt().guard("download completion", [&] { w(ev); });
}

}  // namespace

// A refused download still goes through a Job, only without a handle, so done hears status -1 with
// isError from a later poll() instead of during this call.
void download(const std::string& url, const std::string& fileName, Folder folder,
              std::function<void(const DownloadEvent&)> done) {
    auto target = pathFor(fileName, folder);
    std::string key = (target ? *target : std::string()) + '\n' + url;
    if (target) {
        auto it = downloadsInFlight().find(key);
        if (it != downloadsInFlight().end())
            if (auto running = it->second.lock()) {
                running->waiters.push_back(std::move(done));
                return;
            }
    }
    auto d = std::make_shared<DownloadJob>();
    d->fileName = fileName;
    d->folder = folder;
    d->waiters.push_back(std::move(done));
    curlloop::Job job;
    job.timeoutMs = settings().timeoutMs;
    if (!target) {
        log("http: download refused: the file name leaves its folder");
    } else if (folder == Folder::Resource) {
        log("http: download refused: the resource folder is read-only");
    } else {
        d->key = key;
        d->finalPath = *target;
        // Written beside the target, so the rename stays within one folder and readers never find
        // a half-written file under the final name.
        d->tempPath = *target + uniqueSuffix();
        d->limit = settings().maxDownloadBytes;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(*target).parent_path(), ec);
        d->file = std::fopen(d->tempPath.c_str(), "wb");
        if (!d->file) log("http: download failed: cannot write into its folder");
    }
    if (d->file) {
        job.easy = curlloop::newEasy(url, job.timeoutMs);
        if (CURL* e = job.easy) {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, writeToFile);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, d.get());
            d->headers = headerList({}, false);
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, d->headers);
        }
        downloadsInFlight()[key] = d;
    }
    job.finish = [d](const curlloop::Outcome& o) { finishDownload(*d, o); };
    curlloop::start(std::move(job));
}

void fetchInto(const std::string& url, const std::string& fileName, Folder folder,
               std::function<void(const DownloadEvent&)> done) {
    download(url, fileName, folder, std::move(done));
}

// Requests and downloads both leave Job::counted at true, so each is counted from start() until
// the poll that finishes it.
size_t pending() {
    return curlloop::pendingCounted();
}

}  // namespace http

}  // namespace platform
