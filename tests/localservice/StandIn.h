// Shared set-up of the stand-in's tests: the service in this process on a free port, its data in
// a fresh folder, a virtual clock for the bots, its log kept, and a plain HTTP client.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "localservice/Service.h"

namespace lstest {

using Json = nlohmann::json;

// A folder of its own under the test output, emptied first.
std::string freshDir(const std::string& name);

struct Reply {
    int status = -1;  // -1: no reply
    std::string body;
    Json json;  // the body decoded; discarded when it is not JSON
};

class StandIn {
  public:
    struct Options {
        int botDelayMs = 0;
        uint64_t seed = 7;
    };
    explicit StandIn(const std::string& dataDir);
    StandIn(const std::string& dataDir, Options o);
    ~StandIn();

    std::string address() const { return service_->address(); }
    void restart();            // stops and starts on the same data
    void advance(int64_t ms);  // the virtual clock, then due bot moves
    std::string log() const;

    Reply post(const std::string& path, const std::string& body,
               const std::string& type = "application/json");
    Reply post(const std::string& path, const Json& body) { return post(path, body.dump()); }
    Reply first(const std::string& method, const Json& body);
    Reply second(const std::string& method, const Json& body);
    Reply handler(const std::string& name, const Json& body);
    Reply form(const std::string& path, const httplib::MultipartFormDataItems& items);
    Reply get(const std::string& path);

    // A new player by the sign-up form; returns its user id (from a log-in).
    std::string signUp(const std::string& email, const std::string& password = "secret-99",
                       const std::string& first = "Ann", const std::string& last = "Lee");
    Json login(const std::string& email, const std::string& password = "secret-99");
    Json dashboard(const std::string& userId);
    // The seeded bots hold the first user ids of a fresh state.
    std::vector<std::string> botIds();

  private:
    void start();

    std::string dataDir_;
    Options options_;
    std::atomic<int64_t> clock_{1700000000000};
    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::unique_ptr<localservice::LocalService> service_;
};

// Envelope checks: the first service's payload, and the others' success flag.
bool firstOk(const Reply& r);
bool secondOk(const Reply& r);
bool handlerOk(const Reply& r);
std::string secondMessage(const Reply& r);
std::string handlerMessage(const Reply& r);

// The sign-up form's fields, each as the given text.
httplib::MultipartFormDataItems signUpForm(const std::string& email, const std::string& password,
                                           const std::string& first = "Ann",
                                           const std::string& last = "Lee");

}  // namespace lstest
