/*
 * Checks how password storage behaves when the secret service answers, hangs, refuses or cannot be
 * reached. A WorkerCredentialStore passes requests to a SecretBackend away from the game loop and
 * hands the answers back through callbacks while the TestRuntime runs frames or advances time. The
 * fake backends share their state with the test through shared pointers, so it can be steered and
 * read after the store has taken the backend. When the service fails or stays silent, the store is
 * expected to go on from memory and to say so once in the log, without the password. A blocked
 * backend must be let go before its store is destroyed.
 */
#include "platform/store/Credentials.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/Box.h"
#include "platform/store/Files.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// A backend whose calls wait until the test opens the gate (a service that hangs).
struct GatedBackend : SecretBackend {
    // Shared by the test and the backend, which run on different threads; m guards the fields.
    // Once open is set it stays set, so later calls pass straight through.
    struct Gate {
        std::mutex m;
        std::condition_variable cv;
        bool open = false;
        int calls = 0;
        std::map<std::string, std::string> stored;
        void release() {
            std::lock_guard<std::mutex> lock(m);
            open = true;
            cv.notify_all();
        }
    };
    std::shared_ptr<Gate> gate;
    explicit GatedBackend(std::shared_ptr<Gate> g) : gate(std::move(g)) {}
    // Counts the call, then sleeps until the gate is open. The predicate also covers a gate opened
    // before the call arrived, where a bare wait would miss the notification. The lock is dropped
    // on return, so the callers take it again for the stored map.
    void pass() {
        std::unique_lock<std::mutex> lock(gate->m);
        ++gate->calls;
        gate->cv.wait(lock, [&] { return gate->open; });
    }
    bool store(const std::string& n, const std::string& s) override {
        pass();
        std::lock_guard<std::mutex> lock(gate->m);
        gate->stored[n] = s;
        return true;
    }
    std::optional<std::string> lookup(const std::string& n, bool& ok) override {
        pass();
        // ok tells whether the service answered at all. An unknown name is still an answer: ok is
        // true and the result is empty.
        ok = true;
        std::lock_guard<std::mutex> lock(gate->m);
        auto it = gate->stored.find(n);
        return it == gate->stored.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool clear(const std::string& n) override {
        pass();
        std::lock_guard<std::mutex> lock(gate->m);
        gate->stored.erase(n);
        return true;
    }
};

// A secret service that refuses every call at once, counting them.
struct FailingBackend : SecretBackend {
    // Atomic because the store calls from its worker, and shared so the test can still read the
    // count once the backend has been moved away.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    // The comma operator counts the call first and then yields false as the result.
    bool store(const std::string&, const std::string&) override { return ++*calls, false; }
    std::optional<std::string> lookup(const std::string&, bool& ok) override {
        ++*calls;
        ok = false;
        return std::nullopt;
    }
    bool clear(const std::string&) override { return ++*calls, false; }
};

// Points the session bus somewhere, and puts the old address back.
struct SessionBus {
    // Empty when the variable was not set at all, so the destructor can unset it again instead of
    // leaving an empty value.
    std::optional<std::string> saved;
    explicit SessionBus(const std::string& address) {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = old;
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~SessionBus() {
        if (saved)
            setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // A copy would restore the old address a second time, and too early.
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;
};

// arrived is kept apart from value because an empty value is itself a valid answer: nothing is
// stored under that name.
struct Answer {
    bool arrived = false;
    std::optional<std::string> value;
};

// The callback writes into a by reference, so the Answer has to live until the reply has come.
void getInto(CredentialStore& store, const std::string& name, Answer& a) {
    store.get(name, [&a](const std::optional<std::string>& v) {
        a.arrived = true;
        a.value = v;
    });
}

// Searches the raw bytes of each regular file below root, subfolders included, so binary files
// count as well as text.
bool dataRootHolds(const std::string& root, const std::string& needle) {
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses keep this from being read as the declaration of a function.
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (all.find(needle) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

TEST(Credentials, MemoryStoreAnswersOnTheNextFrame) {
    TestRuntime t;
    CredentialStore& store = credentials();  // the test runtime's memory store
    bool stored = false;
    store.set(kPasswordCredential, "s3cret", [&](bool ok) { stored = ok; });
    Answer a;
    // Asked before the set has been confirmed; the answer must still be the new value, so requests
    // take effect in the order they were made.
    getInto(store, kPasswordCredential, a);
    EXPECT_FALSE(stored);
    EXPECT_FALSE(a.arrived) << "never inside the call";
    t.frame();
    EXPECT_TRUE(stored);
    ASSERT_TRUE(a.arrived);
    EXPECT_EQ(a.value, "s3cret");

    // No callback is given here. The get in the same frame shows that the removal came first.
    store.remove(kPasswordCredential);
    Answer b;
    getInto(store, kPasswordCredential, b);
    t.frame();
    ASSERT_TRUE(b.arrived);
    EXPECT_FALSE(b.value);
}

TEST(Credentials, WorkerStoreHandsTheServiceAnswersToTheLoop) {
    TestRuntime t;
    auto gate = std::make_shared<GatedBackend::Gate>();
    // Opened beforehand, so this backend never blocks and the test follows the ordinary path.
    gate->release();
    WorkerCredentialStore store(std::make_unique<GatedBackend>(gate));
    bool stored = false;
    store.set("Password", "pw-1", [&](bool ok) { stored = ok; });
    Answer a;
    getInto(store, "Password", a);
    // The worker runs on a real thread, so the loop is run until the reply shows up, with a limit,
    // instead of for one fixed frame.
    ASSERT_TRUE(t.runUntil([&] { return a.arrived; }, 1000));
    EXPECT_TRUE(stored);
    EXPECT_EQ(a.value, "pw-1");
    EXPECT_FALSE(store.inMemoryOnly());
    // Reads the backend's own map: the value has to have reached the service and not just a copy
    // in the store.
    EXPECT_EQ(gate->stored["Password"], "pw-1");
}

TEST(Credentials, AServiceThatNeverAnswersFallsBackToMemoryAfterThreeSeconds) {
    TestRuntime t;
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto gate = std::make_shared<GatedBackend::Gate>();
    {
        WorkerCredentialStore store(std::make_unique<GatedBackend>(gate));
        bool stored = false;
        store.set("Password", "pw-hang", [&](bool ok) { stored = ok; });
        Answer early;
        getInto(store, "Password", early);
        // 2900 ms is just short of the three seconds, and the next 200 ms bring it to 3100, just
        // past them. Together they pin the limit from both sides.
        t.advance(2900);
        EXPECT_FALSE(stored);
        EXPECT_FALSE(early.arrived);
        t.advance(200);
        // After a timeout the set reports true although the service never replied. A service that
        // refuses outright gives false, as the failing-service test below expects.
        EXPECT_TRUE(stored);
        ASSERT_TRUE(early.arrived);
        EXPECT_EQ(early.value, "pw-hang") << "kept in memory for this run";
        EXPECT_TRUE(store.inMemoryOnly());

        // Later calls do not wait for the hung service again.
        Answer later;
        getInto(store, "Password", later);
        t.frame();
        EXPECT_TRUE(later.arrived);
        EXPECT_EQ(later.value, "pw-hang");
        // The worker is still held in pass(). The gate is opened inside the block so that it can
        // finish before the store is destroyed.
        gate->release();
    }
    setLogSink(nullptr);
    // One line covers the whole run: two requests that timed out and a later one answered from
    // memory.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find("pw-hang"), std::string::npos);
    EXPECT_NE(lines[0].find("memory"), std::string::npos);
}

// Whatever store the game runs with, the password never lands in the data folder.
TEST(Credentials, AStoredPasswordIsNowhereInTheDataRoot) {
    TestRuntime t;
    const std::string password = "Zq7-unique-password-4411";
    auto gate = std::make_shared<GatedBackend::Gate>();
    auto fallback = std::make_shared<WorkerCredentialStore>(std::make_unique<GatedBackend>(gate));
    std::vector<std::shared_ptr<CredentialStore>> stores{
        testing_support::testServices().credentials, fallback};
    // The first store is the runtime's memory store. The second has its gate shut and answers only
    // once it has fallen back, so the 5000 ms limit leaves room beyond the three seconds.
    for (auto& store : stores) {
        store->set(kPasswordCredential, password);
        Answer a;
        getInto(*store, kPasswordCredential, a);
        ASSERT_TRUE(t.runUntil([&] { return a.arrived; }, 5000));
        EXPECT_EQ(a.value, password);
    }
    // What the game writes beside it at log-in.
    auto settings = Box::open("settings");
    settings->set("LoginType", 0);
    settings->set("UserName", "player@example.com");
    files::writeText("player_conts.db", Folder::Documents, "{}");
    // The search reads files on disk, so the boxes are closed first to have the settings written
    // out.
    closeAllBoxes();
    EXPECT_FALSE(dataRootHolds(t.dataRoot(), password));
    gate->release();
}

// The real libsecret path against a session bus that accepts and never answers: the game
// must not wait for it beyond the fallback.
TEST(Credentials, LibsecretWithABusThatNeverAnswersFallsBackToMemory) {
    TestRuntime t;
    std::string sock = t.dataRoot() + "/bus";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Strictly less leaves room for the closing zero, which the
    // zeroed addr already holds.
    ASSERT_LT(sock.size(), sizeof addr.sun_path);
    std::copy(sock.begin(), sock.end(), addr.sun_path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // accept is never called. The kernel completes the connection from the backlog, so the client
    // gets through and then waits for a reply that does not come.
    ASSERT_EQ(listen(fd, 4), 0);
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, because the text behind old may change when the variable is set; afterwards
    // old serves only to tell whether there was a value.
    std::string saved = old ? old : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + sock).c_str(), 1);

    setLogSink([](const std::string&) {});
    {
        WorkerCredentialStore store(makeLibsecretBackend());
        Answer a;
        store.set(kPasswordCredential, "pw-bus");
        getInto(store, kPasswordCredential, a);
        t.advance(3100);
        ASSERT_TRUE(a.arrived);
        EXPECT_EQ(a.value, "pw-bus");
        EXPECT_TRUE(store.inMemoryOnly());
        // Closing the bus ends the hung call, so the worker can stop.
        shutdown(fd, SHUT_RDWR);
        close(fd);
    }
    setLogSink(nullptr);
    if (old)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// With no service to keep it, the first failure says once that the password stays in memory,
// and later calls are answered from memory without asking the service again.
TEST(Credentials, AFailingServiceSaysOnceThatThePasswordStaysInMemory) {
    TestRuntime t;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SecretBackend>()> backend;
        std::string bus;
    };
    // std::function needs a copyable callable, so the lambda refers to this pointer instead of
    // owning it, and may be called only once. The counter is copied out before the backend is
    // moved.
    auto failing = std::make_unique<FailingBackend>();
    auto calls = failing->calls;
    std::vector<Case> cases;
    cases.push_back({"a service that refuses",
                     [&failing]() -> std::unique_ptr<SecretBackend> { return std::move(failing); },
                     ""});
    // No socket exists at this path, so connecting fails straight away instead of hanging.
    cases.push_back({"no session bus", [] { return makeLibsecretBackend(); },
                     "unix:path=" + t.dataRoot() + "/no-bus-here"});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared outside the inner block, so the address stays in place until the store is gone.
        std::optional<SessionBus> bus;
        if (!c.bus.empty()) bus.emplace(c.bus);
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        {
            WorkerCredentialStore store(c.backend());
            std::optional<bool> stored;
            store.set(kPasswordCredential, "pw-nowhere", [&](bool ok) { stored = ok; });
            ASSERT_TRUE(t.runUntil([&] { return stored.has_value(); }, 1000));
            EXPECT_FALSE(*stored) << "the service did not keep it";
            EXPECT_TRUE(store.inMemoryOnly());
            Answer a;
            getInto(store, kPasswordCredential, a);
            t.frame();
            ASSERT_TRUE(a.arrived);
            EXPECT_EQ(a.value, "pw-nowhere");
            // A second write after the fallback must neither reach the service nor add another
            // line about memory.
            store.set(kPasswordCredential, "pw-2");
            t.frame();
        }
        setLogSink(nullptr);
        size_t memoryLines = 0;
        for (const auto& l : lines) {
            // The common prefix covers both passwords used here, "pw-nowhere" and "pw-2".
            EXPECT_EQ(l.find("pw-"), std::string::npos) << l;
            if (l.find("memory") != std::string::npos) ++memoryLines;
        }
        EXPECT_EQ(memoryLines, 1u);
    }
    // The first set made that single call; the get and the second set in the same case were
    // answered from memory.
    EXPECT_EQ(*calls, 1) << "asked once, then never again";
}
