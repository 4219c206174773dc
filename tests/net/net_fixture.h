// Shared by the network tests: a test runtime, a service double and a recorder of completions.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestRuntime.h"

namespace net_tests {

// Completions seen by one caller; shared so a late completion never writes into a dead frame.
template <class Event>
struct Heard {
    std::shared_ptr<std::vector<Event>> events = std::make_shared<std::vector<Event>>();
    std::function<void(const Event&)> callback() const {
        auto e = events;
        return [e](const Event& ev) { e->push_back(ev); };
    }
    size_t count() const { return events->size(); }
    const Event& only() const {
        EXPECT_EQ(events->size(), 1u);
        return events->front();
    }
};

class NetTest : public ::testing::Test {
  protected:
    NetTest() {
        platform::http::settings() = {};
        platform::reachability::settings() = {};
    }
    ~NetTest() override {
        platform::http::settings() = {};
        platform::reachability::settings() = {};
    }

    // Runs frames (virtual time) until `pred` holds; loopback replies arrive in real time.
    bool runUntil(const std::function<bool()>& pred, double limitMs = 60000) {
        return t.runUntil(pred, limitMs);
    }
    template <class Event>
    bool heard(const Heard<Event>& h, size_t n = 1, double limitMs = 60000) {
        return runUntil([&] { return h.count() >= n; }, limitMs);
    }

    testing_support::ServiceDouble svc;
    testing_support::TestRuntime t;
};

}  // namespace net_tests
