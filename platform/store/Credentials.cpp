/*
 * Keeps named secrets either in a plain map or in the desktop's secret service, and answers
 * through callbacks that run later on the loop. In the worker store, submit() gives a request an
 * id, parks its callback in pending and queues a job; one thread takes the jobs in order, makes
 * the blocking call and pushes the result to the loop, where onResult() matches the id and
 * answers. Only jobs, stop and running cross threads under the mutex; pending, known and
 * memoryOnly belong to the loop and have no lock. The first failure or timeout turns memoryOnly
 * on, and nothing turns it off.
 */
#include "platform/store/Credentials.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/LoopQueue.h"
#include "platform/core/Runtime.h"

namespace platform {

// ---- in memory ----

void MemoryCredentialStore::set(const std::string& name, const std::string& secret, Done done) {
    secrets_[name] = secret;
    if (done) later([done] { done(true); });
}

void MemoryCredentialStore::get(const std::string& name, Found found) {
    auto it = secrets_.find(name);
    // Copied before the callback is queued, so a set or remove that comes in between does not
    // change this answer.
    std::optional<std::string> v;
    if (it != secrets_.end()) v = it->second;
    if (found) later([found, v] { found(v); });
}

void MemoryCredentialStore::remove(const std::string& name, Done done) {
    secrets_.erase(name);
    if (done) later([done] { done(true); });
}

// ---- libsecret ----

namespace {

const SecretSchema* schema() {
    // Built once and kept for the life of the process, since callers get its address. The zeroed
    // rest of attributes ends the list after one entry.
    static const SecretSchema s = [] {
        SecretSchema v{};
        v.name = "org.pictowits.Credential";
        // With no flags the schema name takes part in matching, so renaming it would hide items
        // stored under the old name.
        v.flags = SECRET_SCHEMA_NONE;
        v.attributes[0].name = "name";
        v.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return v;
    }();
    return &s;
}

// Takes ownership of error and frees it, so the caller must not touch it afterwards; null is
// allowed and logs no detail.
void logError(const char* what, GError* error) {
    // The service's message names the failure, never the secret.
    log(std::string("credential store: ") + what + " failed" +
        (error && error->message ? std::string(": ") + error->message : std::string()));
    if (error) g_error_free(error);
}

class LibsecretBackend : public SecretBackend {
  public:
    bool store(const std::string& name, const std::string& secret) override {
        GError* error = nullptr;
        std::string label = "Pictowits " + name;
        gboolean ok =
            secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                       secret.c_str(), nullptr, &error, "name", name.c_str(), NULL);
        if (!ok || error) {
            logError("storing a secret", error);
            return false;
        }
        return true;
    }
    std::optional<std::string> lookup(const std::string& name, bool& ok) override {
        GError* error = nullptr;
        // Null has two meanings here: with error set the call failed, without it nothing is
        // stored. So error is tested first, and only a failure makes ok false.
        gchar* pw =
            secret_password_lookup_sync(schema(), nullptr, &error, "name", name.c_str(), NULL);
        if (error) {
            ok = false;
            logError("reading a secret", error);
            return std::nullopt;
        }
        ok = true;
        if (!pw) return std::nullopt;
        std::string v(pw);
        secret_password_free(pw);
        return v;
    }
    bool clear(const std::string& name) override {
        GError* error = nullptr;
        // The return value is false also when nothing matched, so only error tells a failure.
        secret_password_clear_sync(schema(), nullptr, &error, "name", name.c_str(), NULL);
        if (error) {
            logError("removing a secret", error);
            return false;
        }
        return true;  // nothing stored counts as removed
    }
};

}  // namespace

std::unique_ptr<SecretBackend> makeLibsecretBackend() {
    return std::make_unique<LibsecretBackend>();
}

// ---- the worker ----

namespace {

enum class Op { Set, Get, Remove };

struct Job {
    uint64_t id;
    Op op;
    std::string name, secret;
};

// What the worker thread shares with the store; it outlives the store when a call hangs.
struct WorkerShared {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Job> jobs;
    bool stop = false;
    bool running = false;  // inside a backend call
    std::unique_ptr<SecretBackend> backend;
    std::shared_ptr<LoopQueue> results = LoopQueue::create();
    // Set before the thread starts; runs on the loop.
    std::function<void(uint64_t, bool, std::optional<std::string>)> deliver;
};

}  // namespace

struct WorkerCredentialStore::Impl {
    struct Pending {
        Op op;
        std::string name;
        Done done;
        Found found;
        double startedAt;
    };

    std::shared_ptr<WorkerShared> shared = std::make_shared<WorkerShared>();
    std::thread worker;
    double timeoutMs;
    bool memoryOnly = false;
    // Ids are not reused, so a result that comes after its request was answered finds no entry and
    // is dropped.
    uint64_t nextId = 1;
    std::map<uint64_t, Pending> pending;
    // What this run has set or read, so a fallback answers the same as the service would.
    std::map<std::string, std::optional<std::string>> known;

    // Takes the shared state by value, so the thread keeps it alive by itself and never touches
    // Impl, which may be gone when a slow call returns.
    static void run(std::shared_ptr<WorkerShared> s) {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(s->m);
                s->cv.wait(lock, [&] { return s->stop || !s->jobs.empty(); });
                if (s->stop) return;
                job = std::move(s->jobs.front());
                s->jobs.pop_front();
                s->running = true;
            }
            bool ok = false;
            std::optional<std::string> value;
            switch (job.op) {
                case Op::Set:
                    ok = s->backend->store(job.name, job.secret);
                    break;
                case Op::Get:
                    value = s->backend->lookup(job.name, ok);
                    break;
                case Op::Remove:
                    ok = s->backend->clear(job.name);
                    break;
            }
            std::fill(job.secret.begin(), job.secret.end(), '\0');
            {
                std::lock_guard<std::mutex> lock(s->m);
                s->running = false;
            }
            s->results->push(
                [deliver = s->deliver, id = job.id, ok, value] { deliver(id, ok, value); });
        }
    }

    void submit(Op op, const std::string& name, const std::string& secret, Done done, Found found) {
        shared->results->attach();
        // Noted before the service confirms, so that if the call fails or times out, a later get
        // can still answer with this value.
        if (op == Op::Set) known[name] = secret;
        if (op == Op::Remove) known[name] = std::nullopt;
        if (memoryOnly) {
            answerFromMemory(Pending{op, name, std::move(done), std::move(found), 0});
            return;
        }
        uint64_t id = nextId++;
        double now = Runtime::exists() ? rt().now() : 0;
        pending.emplace(id, Pending{op, name, std::move(done), std::move(found), now});
        {
            std::lock_guard<std::mutex> lock(shared->m);
            shared->jobs.push_back(Job{id, op, name, secret});
        }
        shared->cv.notify_one();
    }

    // A name that known has not seen gives an absent secret. Set and remove report true because
    // submit() has already updated known.
    void answerFromMemory(Pending p) {
        if (p.op == Op::Get) {
            std::optional<std::string> v;
            if (auto it = known.find(p.name); it != known.end()) v = it->second;
            if (p.found) later([f = std::move(p.found), v] { f(v); });
        } else if (p.done) {
            later([d = std::move(p.done)] { d(true); });
        }
    }

    void onResult(uint64_t id, bool ok, const std::optional<std::string>& value) {
        auto it = pending.find(id);
        if (it == pending.end()) return;  // answered already from memory
        Pending p = std::move(it->second);
        pending.erase(it);
        // No service to keep it (none runs, or it refuses): this run keeps it, and says so once.
        if (!ok && !memoryOnly) {
            memoryOnly = true;
            log("credential store failed; the password is kept in memory only until the game "
                "ends");
        }
        if (p.op == Op::Get) {
            if (ok) known[p.name] = value;
            if (p.found) p.found(ok ? value : known[p.name]);
        } else if (p.done) {
            // The call whose failure switches the store still reports false; requests made after
            // it go to memory and report true.
            p.done(ok);
        }
    }

    // Checked every frame.
    void checkTimeouts() {
        if (pending.empty()) return;
        double now = rt().now();
        bool late = false;
        // One overdue request is enough to give up on the service for all of them. With the
        // default of 3000, a request started at 10000 is late from 13000 on.
        for (auto& [id, p] : pending)
            if (now - p.startedAt >= timeoutMs) late = true;
        if (late && !memoryOnly) {
            memoryOnly = true;
            log("credential store did not answer within 3 s; secrets are kept in memory until "
                "the game ends");
        }
        if (memoryOnly) {
            // Answers everything waiting, also what was left when onResult() saw a failure. Jobs
            // already queued can still reach the backend, but their results find no pending entry.
            auto all = std::move(pending);
            pending.clear();
            for (auto& [id, p] : all) answerFromMemory(std::move(p));
        }
    }
};

WorkerCredentialStore::WorkerCredentialStore(std::unique_ptr<SecretBackend> backend,
                                             double timeoutMs)
    : impl_(std::make_shared<Impl>()) {
    impl_->timeoutMs = timeoutMs;
    impl_->shared->backend = std::move(backend);
    // Weak, because Impl owns the shared state that holds these closures; a strong pointer would
    // form a cycle and Impl would never be freed. It also makes a result that arrives after the
    // store is gone do nothing.
    std::weak_ptr<Impl> weak = impl_;
    impl_->shared->deliver = [weak](uint64_t id, bool ok, std::optional<std::string> value) {
        if (auto self = weak.lock()) self->onResult(id, ok, value);
    };
    impl_->shared->results->setBusy([weak] {
        auto self = weak.lock();
        return self && !self->memoryOnly && !self->pending.empty();
    });
    impl_->shared->results->setTick([weak] {
        if (auto self = weak.lock()) self->checkTimeouts();
    });
    // Started last, because the thread reads backend and deliver without taking the lock.
    impl_->worker = std::thread(&Impl::run, impl_->shared);
}

WorkerCredentialStore::~WorkerCredentialStore() {
    bool hung;
    {
        std::lock_guard<std::mutex> lock(impl_->shared->m);
        impl_->shared->stop = true;
        // Read under the lock that sets stop: if no call is running, the worker can only see stop
        // and return, so join() is short. A detached thread finishes on the shared state it
        // co-owns.
        hung = impl_->shared->running;
    }
    impl_->shared->cv.notify_all();
    // A call that hangs in the service must not hold up the end of the game.
    if (hung)
        impl_->worker.detach();
    else
        impl_->worker.join();
}

void WorkerCredentialStore::set(const std::string& name, const std::string& secret, Done done) {
    impl_->submit(Op::Set, name, secret, std::move(done), {});
}
void WorkerCredentialStore::get(const std::string& name, Found found) {
    impl_->submit(Op::Get, name, {}, {}, std::move(found));
}
void WorkerCredentialStore::remove(const std::string& name, Done done) {
    impl_->submit(Op::Remove, name, {}, std::move(done), {});
}
bool WorkerCredentialStore::inMemoryOnly() const {
    return impl_->memoryOnly;
}

// ---- the current store ----

namespace {
std::shared_ptr<CredentialStore>& slot() {
    static std::shared_ptr<CredentialStore> s;
    return s;
}
}  // namespace

CredentialStore& credentials() {
    if (!slot()) slot() = std::make_shared<WorkerCredentialStore>(makeLibsecretBackend());
    return *slot();
}

// The slot lets go of the old store here, so a reference from an earlier credentials() call must
// not be kept across this.
void setCredentials(std::shared_ptr<CredentialStore> store) {
    slot() = std::move(store);
}

}  // namespace platform
