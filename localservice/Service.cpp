/*
 * Turns each row of the method table into an HTTP POST route, checks the body against that row,
 * runs the method and wraps its result in the envelope of its family. Matches a method leaves in
 * Ctx::botMatches go through botTurn, which plays the bot at once or queues the move for runDue,
 * called by the bot thread or by runDueBots. botMutex guards the queue and the stopping flag and
 * is released while a move is played. start() opens the State before routes and threads that use
 * it; stop() joins those threads before it destroys the State.
 */
#include "localservice/Service.h"

#include <httplib.h>
#include <sys/socket.h>

#include <condition_variable>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "localservice/Api.h"

#ifndef PICTOWITS_RESOURCE_DIR
// Being relative, this fallback resolves against the working directory of the process.
#define PICTOWITS_RESOURCE_DIR "resources"
#endif

namespace localservice {

namespace fs = std::filesystem;

namespace {

const char* const kJson = "application/json; charset=utf-8";

// The same string is registered as the route and written to the log. A Handler method with the
// path X becomes "/Handlers/X.ashx", an Upload one "/X.ashx".
std::string basePath(Family f, const std::string& path) {
    switch (f) {
        case Family::First:
            return "/AppService.svc/" + path;
        case Family::Second:
            return "/AppPictowService.svc/" + path;
        case Family::Handler:
            return "/Handlers/" + path + ".ashx";
        case Family::Upload:
            return "/" + path + ".ashx";
    }
    return path;
}

const char* typeName(JType t) {
    switch (t) {
        case JType::Text:
            return "a text";
        case JType::Number:
            return "a number";
        case JType::Bool:
            return "a boolean";
        case JType::Scalar:
            return "a number or a text";
    }
    return "?";
}

// JSON null passes none of these, so an optional key must be left out rather than sent as null.
// Number also takes fractions.
bool hasType(const Json& v, JType t) {
    switch (t) {
        case JType::Text:
            return v.is_string();
        case JType::Number:
            return v.is_number();
        case JType::Bool:
            return v.is_boolean();
        case JType::Scalar:
            return v.is_string() || v.is_number();
    }
    return false;
}

// The replace handler swaps invalid UTF-8 for U+FFFD; by default dump() would throw, and answer()
// runs outside the try block of dispatch.
std::string dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Set by the dispatcher so that the access log writes no second line for the same request.
thread_local bool tLogged = false;

}  // namespace

// The state is null before start() and after stop(), so handlers and bot moves may run only
// between the two.
struct LocalService::Impl {
    Config config;
    Log log;
    std::unique_ptr<State> state;
    httplib::Server server;
    std::thread listener;
    int port = -1;
    // Captured by the socket options callback, so that start() can call listen on the socket
    // again.
    int listenFd = -1;
    std::vector<Method> methods;

    // Bot moves waiting for their delay: due time -> match.
    std::mutex botMutex;
    std::condition_variable botWake;
    // A multimap, because several matches can fall due in the same millisecond; begin() is the
    // earliest.
    std::multimap<int64_t, int64_t> botQueue;
    bool stopping = false;
    std::thread botThread;

    // The log must read config.logSink, not the parameter c, which has been moved from by then.
    // This relies on config being declared before log.
    explicit Impl(Config c) : config(std::move(c)), log(config.logSink) {
        if (!config.clockMs)
            config.clockMs = [] {
                return std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                    .count();
            };
        if (config.assetsDir.empty()) config.assetsDir = PICTOWITS_RESOURCE_DIR;
    }

    std::string address() const { return "127.0.0.1:" + std::to_string(port); }

    // With a clock at 10000 and a delay of 3000 the move is queued for 13000. Without a delay the
    // bot plays on the calling thread, before this returns.
    void botTurn(int64_t matchId) {
        if (config.botDelayMs <= 0) {
            playBot(matchId);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(botMutex);
            botQueue.emplace(config.clockMs() + config.botDelayMs, matchId);
        }
        botWake.notify_all();
    }

    // An exception leaving the bot thread would end the process, so a failed move is logged and
    // not queued again.
    void playBot(int64_t matchId) {
        try {
            playBotMove(*state, matchId);
        } catch (const std::exception& e) {
            log.line("bot move in match " + std::to_string(matchId) + " failed: " + e.what());
        }
    }

    // Takes one entry at a time under the lock and plays it without the lock, so requests can
    // queue moves meanwhile and two callers cannot take the same entry. The clock is read again on
    // each pass, which also catches moves that fall due during play.
    void runDue() {
        for (;;) {
            int64_t match = 0;
            {
                std::lock_guard<std::mutex> lock(botMutex);
                if (botQueue.empty() || botQueue.begin()->first > config.clockMs()) return;
                match = botQueue.begin()->second;
                botQueue.erase(botQueue.begin());
            }
            playBot(match);
        }
    }

    void botLoop() {
        std::unique_lock<std::mutex> lock(botMutex);
        while (!stopping) {
            // The wait is capped because clockMs may be a supplied clock that does not advance
            // with real time. A move 600 ms away waits 600, one 3000 ms away is looked at again
            // after 1000, and an overdue one waits 0.
            int64_t wait = 1000;
            if (!botQueue.empty())
                wait = std::clamp<int64_t>(botQueue.begin()->first - config.clockMs(), 0, 1000);
            botWake.wait_for(lock, std::chrono::milliseconds(wait));
            if (stopping) break;
            // runDue locks botMutex itself, and a std::mutex must not be locked twice by one
            // thread.
            lock.unlock();
            runDue();
            lock.lock();
        }
    }

    // Reads the body as the method's table row says; empty when it is fine.
    std::string read(const Method& m, const httplib::Request& req, Ctx& c) {
        // Form fields are stored as JSON strings and files go to c.files, so the keys of a form
        // row can pass the check below only as Text or Scalar.
        if (m.form) {
            if (!req.is_multipart_form_data()) return "the body is not a multipart form";
            c.body = Json::object();
            for (auto& [name, part] : req.files) {
                if (part.filename.empty())
                    c.body[name] = part.content;
                else
                    c.files[name] = {part.filename, part.content_type, part.content};
            }
        } else {
            // With exceptions off, a syntax error yields a discarded value. An empty body counts
            // as one, so a method without keys still needs "{}".
            c.body = Json::parse(req.body, nullptr, false);
            if (c.body.is_discarded() || !c.body.is_object()) {
                c.body = Json::object();
                return "the body is not a JSON object";
            }
        }
        // The first bad key in table order is reported. Keys the row does not list reach the
        // method unchecked.
        for (auto& k : m.keys) {
            auto it = c.body.find(k.name);
            if (it == c.body.end()) {
                if (k.required) return "missing key " + k.name;
                continue;
            }
            if (!hasType(*it, k.type)) return "key " + k.name + " must be " + typeName(k.type);
        }
        return {};
    }

    void dispatch(const Method& m, const httplib::Request& req, httplib::Response& res) {
        Ctx c{*state, m.path, Json::object(), {}, address(), {}};
        Result r;
        std::string why = read(m, req, c);
        if (!why.empty()) {
            r = Result::fail(m.path + ": " + why);
        } else {
            try {
                r = m.run(c);
            } catch (const BadInput& e) {
                // BadInput text goes back to the client, while the text of other exceptions goes
                // only to the log.
                r = Result::fail(m.path + ": " + e.what());
            } catch (const std::exception& e) {
                log.line(m.path + " went wrong: " + e.what());
                r = Result::fail(m.path + ": the service could not do this");
            }
        }
        // With a zero delay the bot plays here, after r was computed, so its move does not show in
        // this reply.
        for (int64_t match : c.botMatches) botTurn(match);
        answer(m.family, r, res);
        tLogged = true;
        log.line("POST " + basePath(m.family, m.path) + (r.ok ? " ok" : " failed: " + r.message));
    }

    static void answer(Family f, const Result& r, httplib::Response& res) {
        Json body;
        switch (f) {
            case Family::First:
                // The first service tells a failure only by leaving out the payload.
                body = Json::object();
                // A success without a value gives {"d":null}, which a client can still tell from
                // the {} of a failure.
                if (r.ok) body["d"] = r.value ? *r.value : Json(nullptr);
                break;
            case Family::Second:
            case Family::Handler: {
                Json result = {{"IsSuccess", r.ok}, {"Message", r.message}};
                if (r.ok && r.value) result["Value"] = *r.value;
                body = f == Family::Second ? Json{{"d", result}} : result;
                break;
            }
            case Family::Upload:
                // Only uploads signal failure by HTTP status; the other families leave the status
                // to the library's default.
                res.status = r.ok ? 200 : 400;
                body = {{"IsSuccess", r.ok}, {"Message", r.message}};
                break;
        }
        res.set_content(dump(body), kJson);
    }

    void routes() {
        methods = methodTable();
        std::set<std::string> known;
        for (auto& m : methods) {
            std::string path = basePath(m.family, m.path);
            known.insert(path);
            // The route keeps this pointer, so the methods vector must not change once the routes
            // are registered.
            const Method* mp = &m;
            server.Post(path, [this, mp](const httplib::Request& req, httplib::Response& res) {
                dispatch(*mp, req, res);
            });
        }
        // Logged before the reply leaves, as the methods are, so whoever reads the log after
        // the reply finds the line.
        server.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // This pattern has to be registered last: handlers are tried in order, and ahead of
            // the loop it would take every POST.
            res.status = 404;
            tLogged = true;
            log.line(req.method + " " + req.path + " 404");
        });
        // Setting this callback replaces the library's default one, so address reuse must be set
        // here. It lets a restart bind while old connections linger in TIME_WAIT.
        server.set_socket_options([this](int sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listenFd = sock;
        });
        // A reply goes out as a header and a body in two writes: without this, every request
        // waits for the client's delayed acknowledgement (about 40 ms).
        server.set_tcp_nodelay(true);
        server.set_payload_max_length(config.maxBodyBytes);
        server.set_read_timeout(5, 0);
        server.set_write_timeout(5, 0);
        server.set_keep_alive_timeout(2);
        // cpp-httplib owns the pool it is given; one thread per open connection up to this many.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // The static host: the generated seed pictures and sounds, and the uploaded pictures.
        fs::path assets = fs::path(config.assetsDir) / kAssetPrefix;
        // The + 1 skips the leading slash; appending an absolute path to an fs::path would discard
        // the assets folder.
        for (const char* folder : {"/cats", "/awards", "/questions", "/profile"})
            server.set_mount_point(folder, (assets / (folder + 1)).string());
        // Mounts are tried in order, so a seed picture wins over an upload of the same name. The
        // folder must exist by now, which the State constructor sees to.
        server.set_mount_point("/profile", state->dataPath("pictures"));
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            if (tLogged) {
                // Pool threads serve many requests, so a flag left set would swallow the line of
                // the next one.
                tLogged = false;
                return;
            }
            log.line(req.method + " " + req.path + " " + std::to_string(res.status));
        });
        // Catches what dispatch lets through, such as an exception from read() or answer().
        server.set_exception_handler(
            [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
                log.line(req.method + " " + req.path + " went wrong");
                res.status = 500;
            });
    }
};

LocalService::LocalService(Config config) : impl_(std::make_unique<Impl>(std::move(config))) {}

LocalService::~LocalService() {
    stop();
}

bool LocalService::start(std::string* error) {
    auto& d = *impl_;
    try {
        StateOptions so;
        so.dataDir = d.config.dataDir;
        so.seed = d.config.seed;
        so.passwordIterations = d.config.passwordIterations;
        so.clockMs = d.config.clockMs;
        d.state = std::make_unique<State>(so, d.log);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    d.routes();
    // Both ways of binding report failure as a value of zero or less, so one check covers them.
    d.port = d.config.port == 0
                 ? d.server.bind_to_any_port("127.0.0.1")
                 : (d.server.bind_to_port("127.0.0.1", d.config.port) ? d.config.port : -1);
    if (d.port <= 0) {
        if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(d.config.port);
        return false;
    }
    // cpp-httplib listens with a backlog of 5; many clients at once need more.
    if (d.listenFd >= 0) ::listen(d.listenFd, 512);
    d.listener = std::thread([&d] { d.server.listen_after_bind(); });
    // The bot queue lives only in memory, so moves still pending at the last shutdown are queued
    // again from the stored matches.
    for (int64_t match : matchesWaitingOnBots(*d.state)) d.botTurn(match);
    if (d.config.botThread) d.botThread = std::thread([&d] { d.botLoop(); });
    d.log.line("listening on " + d.address() + ", data in " + d.config.dataDir);
    return true;
}

// Can be called repeatedly or after a failed start(), since threads are joined only if joinable.
void LocalService::stop() {
    auto& d = *impl_;
    {
        // Without the lock, the flag could change between the loop's check and its wait, and the
        // wake-up would be lost.
        std::lock_guard<std::mutex> lock(d.botMutex);
        d.stopping = true;
    }
    d.botWake.notify_all();
    if (d.botThread.joinable()) d.botThread.join();
    d.server.stop();
    const bool wasListening = d.listener.joinable();
    if (d.listener.joinable()) d.listener.join();
    // Handlers use the State by reference, so it goes only after the listener has ended.
    d.state.reset();
    if (wasListening) d.log.line("stopped listening on " + d.address());
}

int LocalService::port() const {
    return impl_->port;
}
std::string LocalService::address() const {
    return impl_->address();
}
void LocalService::runDueBots() {
    impl_->runDue();
}

}  // namespace localservice
