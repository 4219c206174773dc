// Shared set-up of the service tests: a runtime on a virtual clock, the service and upload
// doubles on loopback, a logged-in player, the console captured, and what each callback got.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "service/ServiceRecords.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestRuntime.h"

namespace servicetest {

using service::Json;
using testing_support::Reply;

// A settings box that lives in memory only.
class MemoryBox : public platform::Box {
  public:
    std::optional<platform::BoxValue> get(const std::string& key) const override;
    void set(const std::string& key, const std::optional<platform::BoxValue>& value) override;
    std::vector<std::string> keys() const override;

  private:
    platform::BoxValue values_ = platform::BoxValue::object();
};

// What the callbacks of one call received.
struct Got {
    int okCalls = 0;
    int errCalls = 0;
    service::Value okValue;
    std::optional<service::ServiceError> error;  // empty when err got no value
    bool done() const { return okCalls + errCalls > 0; }
};

struct Callbacks {
    std::shared_ptr<Got> got = std::make_shared<Got>();
    service::Ok ok() const {
        return [g = got](service::Value v) {
            ++g->okCalls;
            g->okValue = std::move(v);
        };
    }
    service::Err err() const {
        return [g = got](const service::ServiceError* e) {
            ++g->errCalls;
            if (e) g->error = *e;
        };
    }
};

// The player of every test: user id "1001", two friends who play.
Json playerRecord();

// How the client reaches the service double.
enum class Transport {
    Http,         // the scheme setting says "http://"
    HttpsToHttp,  // no scheme setting (https URLs), the doubles still plain: nothing gets through
    Https,        // a TLS service double whose fresh certificate the client trusts
};

struct Env {
    explicit Env(testing_support::TestRuntimeOptions opts = {},
                 Transport transport = Transport::Http);
    ~Env();

    testing_support::TestRuntime runtime;
    std::string tlsDir;  // the certificate and key of the TLS double (Https only)
    testing_support::ServiceDouble service;
    testing_support::ServiceDouble upload{
        testing_support::optionsFor(testing_support::Role::Upload, 16)};
    std::vector<std::string> console;

    void logIn(Json record = playerRecord());
    void logOut();
    // Frames at the present virtual time (no time-out can fire) until the predicate holds, or
    // false after a real-time limit.
    bool pumpUntil(const std::function<bool()>& pred, int realLimitMs = 10000);
    // Frames until no transfer is pending and the timers of this frame have run.
    void settle();
    bool consoleHas(const std::string& text) const;
};

// Compares JSON values with their types: a number is not a text, 1 is not 1.0 or true,
// and a missing key is not a null one. Object keys may come in any order.
::testing::AssertionResult sameJson(const Json& expected, const Json& actual);

}  // namespace servicetest
