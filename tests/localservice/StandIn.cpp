/*
 * Runs the service inside the test process and talks to it over real HTTP. Construction and
 * restart both go through start(), which builds a service from the data folder, the options and
 * the virtual clock; a restart keeps all three and the log. Requests leave through post, form or
 * get, and toReply turns each outcome into a Reply, so a lost connection or a body that is not
 * JSON reaches the envelope checks as a plain failure and not as an exception.
 */
#include "tests/localservice/StandIn.h"

#include <filesystem>

namespace lstest {

namespace fs = std::filesystem;

// Whatever an earlier run left under this name is deleted, so two tests that may run at once need
// different names.
std::string freshDir(const std::string& name) {
    fs::path dir = fs::path(PICTOWITS_TEST_OUTPUT_DIR) / "localservice" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

StandIn::StandIn(const std::string& dataDir) : StandIn(dataDir, Options{}) {}

StandIn::StandIn(const std::string& dataDir, Options o) : dataDir_(dataDir), options_(o) {
    start();
}

StandIn::~StandIn() {
    service_->stop();
}

void StandIn::start() {
    localservice::Config c;
    c.dataDir = dataDir_;
    c.botDelayMs = options_.botDelayMs;
    c.seed = options_.seed;
    // The hash's strength is not under test here; the spawned program keeps its default.
    c.passwordIterations = 1000;
    // The service reads the clock through this object, from its own threads as well, which is why
    // clock_ is atomic and why the object must stay where it is while the service runs.
    c.clockMs = [this] { return clock_.load(); };
    // Without the bots' own thread they move only when advance() is called, which keeps the tests
    // repeatable.
    c.botThread = false;
    c.logSink = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(line);
    };
    service_ = std::make_unique<localservice::LocalService>(c);
    std::string error;
    // ASSERT returns from this function only, which is why it sits in a void method and not in the
    // constructor. After a failure the constructor still completes and the test goes on with the
    // failure recorded.
    ASSERT_TRUE(service_->start(&error)) << error;
}

// The old service is stopped and destroyed before the new one opens the same folder, so the two
// never share it. The port may change, so an address taken earlier must be asked for again.
void StandIn::restart() {
    service_->stop();
    service_.reset();
    start();
}

void StandIn::advance(int64_t ms) {
    // The time moves first, so that moves falling due within these milliseconds are already due
    // when the bots run.
    clock_ += ms;
    service_->runDueBots();
}

std::string StandIn::log() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    std::string all;
    for (auto& l : log_) all += l + "\n";
    return all;
}

namespace {
Reply toReply(const httplib::Result& res) {
    Reply r;
    // With no response the status stays -1 and the body carries the transport error's text, so a
    // test that prints the body on failure shows the cause.
    if (!res) {
        r.body = httplib::to_string(res.error());
        return r;
    }
    r.status = res->status;
    r.body = res->body;
    // Parsing with exceptions off yields a discarded value for bad input; it is not an object, so
    // the envelope checks return false for it.
    r.json = Json::parse(r.body, nullptr, false);
    return r;
}
}  // namespace

Reply StandIn::post(const std::string& path, const std::string& body, const std::string& type) {
    httplib::Client cli("http://" + address());
    // Ends a request that gets no answer after 10 seconds, so it cannot hang the test run.
    cli.set_read_timeout(10, 0);
    return toReply(cli.Post(path.c_str(), body, type.c_str()));
}

Reply StandIn::first(const std::string& method, const Json& body) {
    return post("/AppService.svc/" + method, body);
}

Reply StandIn::second(const std::string& method, const Json& body) {
    return post("/AppPictowService.svc/" + method, body);
}

Reply StandIn::handler(const std::string& name, const Json& body) {
    return post("/Handlers/" + name + ".ashx", body);
}

Reply StandIn::form(const std::string& path, const httplib::MultipartFormDataItems& items) {
    httplib::Client cli("http://" + address());
    cli.set_read_timeout(10, 0);
    return toReply(cli.Post(path.c_str(), items));
}

Reply StandIn::get(const std::string& path) {
    httplib::Client cli("http://" + address());
    return toReply(cli.Get(path.c_str()));
}

httplib::MultipartFormDataItems signUpForm(const std::string& email, const std::string& password,
                                           const std::string& first, const std::string& last) {
    return {{"first_name", first, "", ""}, {"last_name", last, "", ""},
            {"device_id", "", "", ""},     {"appversion", "8", "", ""},
            {"os", "1", "", ""},           {"gender", "female", "", ""},
            {"email", email, "", ""},      {"password", password, "", ""},
            {"countryId", "1", "", ""}};
}

std::string StandIn::signUp(const std::string& email, const std::string& password,
                            const std::string& first, const std::string& last) {
    auto r = form("/Handlers/SignUp.ashx", signUpForm(email, password, first, last));
    EXPECT_TRUE(handlerOk(r)) << r.body;
    Json d = login(email, password);
    return d.value("/User/Ids"_json_pointer, std::string());
}

Json StandIn::login(const std::string& email, const std::string& password) {
    auto r = handler("login", {{"Account", 0},
                               {"Email", email},
                               {"Password", password},
                               {"appVersion", 8},
                               {"device_id", ""},
                               {"os", 1}});
    EXPECT_TRUE(handlerOk(r)) << r.body;
    // A refused log-in is recorded as a test failure and gives a null value, so tests that expect
    // a refusal call the handler directly.
    return handlerOk(r) ? r.json["Value"] : Json();
}

Json StandIn::dashboard(const std::string& userId) {
    auto r = second("GetUserDashboardData", {{"userId", userId}, {"qty", "500"}});
    EXPECT_TRUE(secondOk(r)) << r.body;
    return secondOk(r) ? r.json["d"]["Value"] : Json();
}

std::vector<std::string> StandIn::botIds() {
    std::vector<std::string> ids;
    // Rows 1 to 5 give "100000001" to "100000005".
    for (int row = 1; row <= 5; ++row) ids.push_back(std::to_string(100000000 + row));
    return ids;
}

// Checks only that a payload is there; its value is left to the caller, as with the 1 that
// UpdateCountry answers.
bool firstOk(const Reply& r) {
    return r.status == 200 && r.json.is_object() && r.json.contains("d");
}

// The order of the conditions matters: value() throws on anything but an object, so the type of
// "d" is tested before the flag is read.
bool secondOk(const Reply& r) {
    return r.status == 200 && r.json.is_object() && r.json.contains("d") &&
           r.json["d"].is_object() && r.json["d"].value("IsSuccess", false) == true;
}

// Here the flag sits at the top level of the body, not inside "d".
bool handlerOk(const Reply& r) {
    return r.status == 200 && r.json.is_object() && r.json.value("IsSuccess", false) == true;
}

std::string secondMessage(const Reply& r) {
    if (!r.json.is_object() || !r.json.contains("d") || !r.json["d"].is_object()) return {};
    return r.json["d"].value("Message", std::string());
}

std::string handlerMessage(const Reply& r) {
    return r.json.is_object() ? r.json.value("Message", std::string()) : std::string();
}

}  // namespace lstest
