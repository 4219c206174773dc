/*
 * Checks how a Signal behaves when its listeners change it from inside a call: they connect,
 * disconnect, throw, or destroy the signal itself. Lambdas note what they heard in locals captured
 * by reference, and the test compares those notes after one or more emits. A Connection ends its
 * listener when it is destroyed, so the tests either store it or release it. Shared pointers
 * captured in the closures show when a listener is really destroyed, and liveConnections() read
 * before and after shows that nothing stays registered.
 */
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

TEST(Signal, RemovalDuringEmitIsHonouredAtOnce) {
    // Each case: the first listener disconnects a listener, or itself, while it is told.
    struct Case {
        const char* name;
        int removes;  // index of the connection the first listener drops
        std::vector<std::string> firstEmit, secondEmit;
    };
    // In the first case "a" drops "b" before its turn, so "b" misses even the emit in progress. A
    // listener that drops itself is already running, so it is still heard in the first emit and
    // missing from the second.
    const Case cases[] = {
        {"a later one", 1, {"a", "c"}, {"a", "c"}},
        {"itself", 0, {"a", "b", "c"}, {"b", "c"}},
        {"the one after the next", 2, {"a", "b"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        Signal<int> s;
        std::vector<std::string> heard;
        Connection conns[3];
        // A token for the closure's lifetime: once the local is reset below, the first listener
        // holds the only strong reference, so aliveWeak expires exactly when that closure is
        // destroyed.
        auto alive = std::make_shared<int>(0);
        std::weak_ptr<int> aliveWeak = alive;
        bool keptDuringItsCall = false;
        conns[0] = s.connect([&, alive, r = c.removes](int) {
            heard.push_back("a");
            conns[r].disconnect();
            keptDuringItsCall = !aliveWeak.expired();
        });
        alive.reset();
        conns[1] = s.connect([&](int) { heard.push_back("b"); });
        conns[2] = s.connect([&](int) { heard.push_back("c"); });
        s.emit(1);
        EXPECT_EQ(heard, c.firstEmit);
        EXPECT_TRUE(keptDuringItsCall) << "a listener is not destroyed while it runs";
        heard.clear();
        // Where the first listener is still connected, it now disconnects the same connection
        // again, which must change nothing.
        s.emit(2);
        EXPECT_EQ(heard, c.secondEmit);
        EXPECT_EQ(s.size(), 2u);
    }
}

TEST(Signal, ConnectDuringEmitWaitsForTheNextEmit) {
    TestRuntime t;
    Signal<> s;
    int late = 0;
    std::vector<Connection> added;
    // The connections go into a vector that outlives both emits, since dropping one would end the
    // new listener before it was ever told.
    auto first = s.connect([&] { added.push_back(s.connect([&] { ++late; })); });
    s.emit();
    EXPECT_EQ(late, 0);
    s.emit();
    EXPECT_EQ(late, 1) << "the one added by the first emit";
    // The first listener plus the one it adds in each of the two emits.
    EXPECT_EQ(s.size(), 3u);
}

TEST(Signal, AConnectionOutlivingItsSignalIsHarmless) {
    Connection c;
    auto before = liveConnections();
    {
        Signal<> s;
        c = s.connect([] {});
        EXPECT_TRUE(c.connected());
        EXPECT_EQ(liveConnections(), before + 1);
    }
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(liveConnections(), before);
    // Disconnecting and then overwriting a connection must both cope with a signal that no longer
    // exists.
    c.disconnect();
    c = Connection();
}

TEST(Signal, SignalDestroyedDuringItsOwnEmitIsSafe) {
    TestRuntime t;
    auto s = std::make_unique<Signal<>>();
    int after = 0;
    // The signal goes while its emit is still on the stack, and the emit must still reach the
    // second listener from what it holds itself.
    auto a = s->connect([&] { s.reset(); });
    auto b = s->connect([&] { ++after; });
    s->emit();
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(after, 1);
}

TEST(Signal, AHolderFreedWhileConnectedEndsItsConnections) {
    struct Case {
        const char* name;
        bool owned;  // else the holder keeps the connection
    };
    for (const Case c : {Case{"owner", true}, Case{"holder of the connection", false}}) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        Signal<> s;
        auto before = liveConnections();
        struct Holder : Group {
            Connection conn;
            int heard = 0;
        };
        auto holder = std::make_shared<Holder>();
        // Captured by the listener, so held expires only when the closure is destroyed, not merely
        // when it stops being called.
        auto hold = std::make_shared<int>(0);
        std::weak_ptr<int> held = hold;
        int heard = 0;
        // The owned listener captures a raw pointer, because a shared one inside the closure would
        // keep the holder alive and it could never end the connection. Releasing the connection
        // leaves the holder's lifetime as the only thing that ends it.
        if (c.owned)
            s.connect([&heard, hold, raw = holder.get()] { heard += raw->heard + 1; }, holder)
                .release();
        else
            holder->conn = s.connect([&heard, hold] { ++heard; });
        hold.reset();
        s.emit();
        EXPECT_EQ(heard, 1);
        holder.reset();
        t.frame();
        s.emit();
        EXPECT_EQ(heard, 1);
        EXPECT_TRUE(held.expired());
        EXPECT_EQ(liveConnections(), before);
        EXPECT_EQ(s.size(), 0u);
    }
}

TEST(Signal, AThrowingListenerReachesTheErrorHookAndTheOthersAreStillTold) {
    TestRuntime t;
    std::vector<std::string> errors;
    t.rt().setUnhandledErrorHook(
        [&](const std::string& m, const std::string& where) { errors.push_back(m + " " + where); });
    Signal<> s("test listener");
    int after = 0;
    auto a = s.connect([] { throw std::runtime_error("boom"); });
    auto b = s.connect([&] { ++after; });
    s.emit();
    // The hook gets "boom" and "in test listener": the name given to the signal becomes part of
    // the place reported.
    EXPECT_EQ(errors, (std::vector<std::string>{"boom in test listener"}));
    EXPECT_EQ(after, 1);
}

TEST(Signal, NewestFirstStopsOnceDone) {
    TestRuntime t;
    // The argument is a reference so that a listener can set the caller's flag, which the stop
    // condition reads between calls.
    Signal<bool&> s;
    std::vector<int> order;
    auto a = s.connect([&](bool&) { order.push_back(1); });
    auto b = s.connect([&](bool& done) {
        order.push_back(2);
        done = true;
    });
    auto c = s.connect([&](bool&) { order.push_back(3); });
    bool done = false;
    s.emitNewestFirst([&] { return done; }, done);
    EXPECT_EQ(order, (std::vector<int>{3, 2}));
}

TEST(Signal, ReleasedConnectionListensUntilItsSignalGoes) {
    TestRuntime t;
    int heard = 0;
    {
        Signal<> s;
        // Without release() the temporary Connection would end the listener at the end of this
        // statement.
        s.connect([&] { ++heard; }).release();
        s.emit();
        s.emit();
        EXPECT_EQ(s.size(), 1u);
    }
    EXPECT_EQ(heard, 2);
}

TEST(Signal, ASignalToldOrJoinedWhileItIsDestroyedIsSafe) {
    // What a listener holds may, as it goes with the signal, emit on it or connect to it.
    struct Case {
        const char* name;
        std::function<void(Signal<>&)> atItsEnd;
    };
    const Case cases[] = {
        {"emit", [](Signal<>& s) { s.emit(); }},
        {"connect", [](Signal<>& s) { s.connect([] {}).release(); }},
        {"size", [](Signal<>& s) { EXPECT_EQ(s.size(), 0u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        auto before = liveConnections();
        auto s = std::make_unique<Signal<>>();
        // Keeps a raw pointer, because the unique_ptr is already null while it deletes the signal.
        struct Held {
            Held(Signal<>* s, const Case* c, int* ended) : s(s), c(c), ended(ended) {}
            Signal<>* s;
            const Case* c;
            int* ended;
            ~Held() {
                c->atItsEnd(*s);
                ++*ended;
            }
        };
        int ended = 0;
        auto held = std::make_shared<Held>(s.get(), &c, &ended);
        s->connect([held] {}).release();
        // The closure in the signal is now the last owner, so ~Held runs inside s.reset(), while
        // the signal is being destroyed.
        held.reset();
        s.reset();
        EXPECT_EQ(ended, 1);
        // In the "connect" case this also shows that a listener joined during the destruction does
        // not stay behind.
        EXPECT_EQ(liveConnections(), before);
    }
}
