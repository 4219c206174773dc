/*
 * Builds a whole client for one test around two loopback doubles, takes it down again, and
 * compares JSON for the tests. Env makes the runtime, then for Https a certificate in the
 * runtime's data folder, then the service double that uses it, and last fills the process-wide
 * globals, hosts and player. Its destructor resets those globals, so one test's settings do not
 * reach the next. Replies arrive while frames run, so a test calls pumpUntil or settle before it
 * looks at results.
 */
#include "tests/serviceclient/ServiceWire.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/support/Programs.h"

namespace servicetest {

std::optional<platform::BoxValue> MemoryBox::get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return *it;
}

void MemoryBox::set(const std::string& key, const std::optional<platform::BoxValue>& value) {
    // A JSON null erases the key just as no value does, so get() has no stored null to hand back.
    if (!value || value->is_null())
        values_.erase(key);
    else
        values_[key] = *value;
}

std::vector<std::string> MemoryBox::keys() const {
    std::vector<std::string> out;
    for (auto it = values_.begin(); it != values_.end(); ++it) out.push_back(it.key());
    return out;
}

Json playerRecord() {
    return Json{
        {"User",
         {{"Ids", "1001"}, {"FirstName", "Dana"}, {"LastName", "Levi"}, {"IsNewUser", true}}},
        {"FriendsUsing",
         Json::array({{{"uid", "5001"}, {"Ids", "2001"}}, {{"uid", "5002"}, {"Ids", "2002"}}})}};
}

namespace {

// A self-signed certificate for 127.0.0.1 in a fresh folder; empty when it cannot be made.
std::string makeCertificate(const std::string& root) {
    std::string dir = root + "/tls";
    std::filesystem::create_directories(dir);
    bool made = testing_support::runProgram(
        {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", dir + "/key.pem", "-out", dir + "/cert.pem", "-days", "1", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. Without openssl
    // the test is marked failed and goes on with an empty folder name, which gives a plain double.
    EXPECT_TRUE(made) << "the openssl command is needed to make the test certificate";
    return made ? dir : "";
}

testing_support::ServiceDoubleOptions serviceOptions(const std::string& tlsDir) {
    testing_support::ServiceDoubleOptions o;
    if (!tlsDir.empty()) {
        o.certFile = tlsDir + "/cert.pem";
        o.keyFile = tlsDir + "/key.pem";
    }
    return o;
}

}  // namespace

Env::Env(testing_support::TestRuntimeOptions opts, Transport transport)
    : runtime(opts),
      tlsDir(transport == Transport::Https ? makeCertificate(runtime.dataRoot()) : ""),
      service(serviceOptions(tlsDir)) {
    // The reset comes first, as it would otherwise undo the settings box, scheme and debug mode
    // put in below; install() and setServiceHosts then build the URLs from them.
    resetGlobals();
    platform::http::settings() = {};
    if (!tlsDir.empty()) platform::http::settings().extraCaFile = tlsDir + "/cert.pem";
    G().settings = std::make_shared<MemoryBox>();
    if (transport == Transport::Http)
        G().settings->set(service::SchemeSetting, platform::BoxValue("http://"));
    G().DEBUG_MODE = DebugMode::Full;
    service::install();
    Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
    EXPECT_TRUE(service::setServiceHosts(service.hostPort(), upload.hostPort()));
    logIn();
}

Env::~Env() {
    service.stop();
    upload.stop();
    // Replies still in flight land before the sink goes away.
    runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
    // The sink captures this, so it goes before the console vector is destroyed; until then late
    // replies may still print.
    Utils::setConsoleSink(nullptr);
    platform::http::settings() = {};
    resetGlobals();
    service::install();
}

void Env::logIn(Json record) {
    G().CurUser = UserDashboardData(std::move(record));
}

void Env::logOut() {
    G().CurUser = UserDashboardData();
}

bool Env::pumpUntil(const std::function<bool()>& pred, int realLimitMs) {
    // Measured on the real clock, because virtual time stands still here and could not end a wait
    // for a reply that does not come.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realLimitMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime.rt().frame();
    }
    return true;
}

void Env::settle() {
    pumpUntil([] { return platform::http::pending() == 0; });
    runtime.frame();
    runtime.frame();
}

bool Env::consoleHas(const std::string& text) const {
    return std::any_of(console.begin(), console.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

namespace {

bool sameKind(const Json& a, const Json& b) {
    // An int literal is stored as signed, while the parser stores a non-negative number as
    // unsigned; by type() alone 7 would differ from 7.
    if (a.is_number_integer() && b.is_number_integer()) return true;  // signed or unsigned
    return a.type() == b.type();
}

void compare(const Json& e, const Json& a, const std::string& at, std::vector<std::string>& diffs) {
    if (!sameKind(e, a)) {
        diffs.push_back(at + ": expected " + e.dump() + ", got " + a.dump());
        return;
    }
    if (e.is_object()) {
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (!a.contains(it.key()))
                diffs.push_back(at + "/" + it.key() + ": missing");
            else
                compare(it.value(), a.at(it.key()), at + "/" + it.key(), diffs);
        }
        // The first loop walks the expected keys, so a key found only in the actual value needs
        // this second one.
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!e.contains(it.key()))
                diffs.push_back(at + "/" + it.key() + ": unexpected " + it.value().dump());
    } else if (e.is_array()) {
        // Lengths must agree before the loop below, which would index past the end of a shorter
        // actual array.
        if (e.size() != a.size()) {
            diffs.push_back(at + ": expected " + e.dump() + ", got " + a.dump());
            return;
        }
        for (size_t i = 0; i < e.size(); ++i)
            compare(e[i], a[i], at + "/" + std::to_string(i), diffs);
    } else if (e != a) {
        diffs.push_back(at + ": expected " + e.dump() + ", got " + a.dump());
    }
}

}  // namespace

::testing::AssertionResult sameJson(const Json& expected, const Json& actual) {
    std::vector<std::string> diffs;
    compare(expected, actual, "", diffs);
    if (diffs.empty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const auto& d : diffs) r << d << "\n";
    return r;
}

}  // namespace servicetest
