// The senders: resends of the second service, the success test, replies that do not decode,
// logging and the timing lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/serviceclient/ServiceWire.h"

namespace servicetest {
namespace {

const std::string kEvents = "/AppPictowService.svc/GetUserEvents";

// The double keeps a request answered this way open until releaseAll(), which is how a reply that
// never comes in time is produced.
Reply held() {
    Reply r = Reply::text("");
    r.hold = true;
    return r;
}

constexpr double kTimeout = 500;

// Waits until the n-th request of this call is held on the double, then lets its time-out
// fire on the virtual clock: the client sees status -1 for a request the server has.
void timeOutHeld(Env& env, const std::string& path, size_t n) {
    // An ASSERT in a helper returns from the helper only, so the calling test carries on after a
    // failure here. The clock may move only once the request is held; moved earlier, the time-out
    // could hit a request the server has not read.
    ASSERT_TRUE(env.pumpUntil([&] { return env.service.count(path) >= n; }));
    ASSERT_TRUE(env.service.waitForHeld(n));
    env.runtime.advance(kTimeout + 50);
}

// Sendings of one URL that reached the double: handshakes it broke and requests it read.
size_t sendings(Env& env, const std::string& path) {
    // A sending whose handshake broke is never read as a request, so the two counts do not
    // overlap. Broken handshakes are counted for all URLs together, so the sum is right only while
    // a test calls a single URL.
    return env.service.brokenHandshakes() + env.service.count(path);
}

// One call of a resend scenario: how many of its sendings never leave (a broken TLS
// handshake), the replies the others meet in turn, how often it is sent, and what err shows
// (ok when absent).
struct Step {
    size_t neverSent;
    std::vector<Reply> replies;
    size_t sends;
    std::optional<std::string> errMessage;
    int errStatus = -1;
};

// The steps run in order within one Env, so a resend count left behind by one call shows up in the
// number of sendings of the next.
struct Scenario {
    std::string label;
    std::vector<Step> steps;
};

// Far more than the four sendings a call may make, so no handshake gets through.
constexpr size_t kAlways = 100;

// The limit of three resends gives four sendings for a call that never gets out. The count belongs
// to the URL, not to the call, so each scenario ends with a call that never leaves and whose
// sendings reveal what the earlier one left.
TEST(SecondService, ResendsWhatNeverLeftAtMostThreeTimesPerURL) {
    const Reply refused = Reply::json({{"d", {{"IsSuccess", false}, {"Message", "nope"}}}});
    const Reply fine = Reply::json({{"d", {{"IsSuccess", true}, {"Value", 1}}}});
    // In the status 500 scenario the first call breaks once, which sets the count to 1, and its
    // second sending meets the 500, which leaves the count alone. The next call then has two
    // resends left: 1 + 2 = 3 sendings. After a reply with IsSuccess false or a success the count
    // is gone, so the next call gets all four.
    const std::vector<Scenario> scenarios{
        {"four times never sent, then a fresh count for the next call",
         {{kAlways, {}, 4, "unknown error"}, {kAlways, {}, 4, "unknown error"}}},
        {"twice never sent, then IsSuccess false: the count is removed",
         {{2, {refused}, 3, "nope", 200}, {kAlways, {}, 4, "unknown error"}}},
        {"status 500 leaves an existing count",
         {{1, {Reply::text("oops", 500)}, 2, "unknown error", 500},
          {kAlways, {}, 3, "unknown error"}}},
        {"never sent, then success",
         {{1, {fine}, 2, std::nullopt}, {kAlways, {}, 4, "unknown error"}}},
    };
    for (const auto& s : scenarios) {
        SCOPED_TRACE(s.label);
        // Broken handshakes need TLS, hence the Https transport.
        Env env({}, Transport::Https);
        for (const auto& step : s.steps) {
            // Records are cleared per step because sends is the number for this call alone;
            // without it the second step of the first scenario would see 8 instead of 4.
            env.service.clearRecords();
            env.service.breakHandshakes(step.neverSent);
            for (const auto& r : step.replies) env.service.queue(kEvents, r);
            Callbacks cb;
            ServerCalls_v2::GetUserEvents("1001", cb.ok(), cb.err());
            ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
            // A resend made after the callback would be missed if the sendings were counted at
            // once.
            env.settle();
            EXPECT_EQ(sendings(env, kEvents), step.sends);
            EXPECT_EQ(cb.got->okCalls + cb.got->errCalls, 1);
            if (step.errMessage) {
                ASSERT_TRUE(cb.got->error);
                // The text comes from two sources: "nope" is the Message inside d of a reply with
                // status 200, "unknown error" is what the client supplies when there is none.
                EXPECT_EQ(cb.got->error->messageToShow(), step.errMessage);
                EXPECT_EQ(cb.got->error->status, step.errStatus);
            } else {
                EXPECT_EQ(cb.got->okCalls, 1);
            }
            // Takes back the handshakes still set to break; a call that fails throughout uses only
            // 4 of the 100.
            env.service.breakHandshakes(0);
        }
    }
}

// A -1 for a request that did leave (no answer in time, a connection dropped before the reply)
// may have reached the server: one AddCoins must not credit the coins four times.
TEST(SecondService, ARequestThatLeftIsNeverSentAgain) {
    const std::string path = "/AppPictowService.svc/AddCoins";
    struct Row {
        std::string label;
        bool dropped;  // else the double holds it past the time-out
    };
    for (const Row& row : {Row{"no answer in time", false}, Row{"dropped before a reply", true}}) {
        SCOPED_TRACE(row.label);
        Env env;
        platform::http::settings().timeoutMs = kTimeout;
        // Port 0 lets the system choose a free port, which port() then tells. The listener exists
        // for both rows but is used only for the dropped one.
        testing_support::RawListener drop(0);
        // The dropped row points the client at the listener instead of the double, so the sendings
        // of that row have to be counted on the listener.
        if (row.dropped)
            ASSERT_TRUE(service::setServiceHosts("127.0.0.1:" + std::to_string(drop.port())));
        else
            env.service.on(path, held());
        Callbacks cb;
        ServerCalls_v2::AddCoins(25, cb.ok(), cb.err());
        if (!row.dropped) timeOutHeld(env, path, 1);
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        env.settle();
        EXPECT_EQ(row.dropped ? drop.requests() : env.service.count(path), 1u);
        ASSERT_EQ(cb.got->errCalls, 1);
        ASSERT_TRUE(cb.got->error);
        // This is the same status and message as for a request that never left, so status -1 alone
        // does not tell whether a call may be sent again.
        EXPECT_EQ(cb.got->error->status, -1);
        EXPECT_EQ(cb.got->error->Message, "unknown error");
        // Lets the held request go before the Env of this row is destroyed.
        env.service.releaseAll();
    }
}

// Two calls to one URL that never get through share the count, and neither is sent more than
// four times.
TEST(SecondService, ConcurrentCallsToOneURLAreEachSentAtMostFourTimes) {
    Env env({}, Transport::Https);
    env.service.breakHandshakes(kAlways);
    Callbacks a, b;
    ServerCalls_v2::GetUserEvents("1001", a.ok(), a.err());
    ServerCalls_v2::GetUserEvents("1002", b.ok(), b.err());
    ASSERT_TRUE(env.pumpUntil([&] { return a.got->done() && b.got->done(); }));
    env.settle();
    // Each sending logs its body.
    auto sentWith = [&](const std::string& body) {
        return std::count(env.console.begin(), env.console.end(), body);
    };
    auto sentA = sentWith(R"({"userId":"1001"})");
    auto sentB = sentWith(R"({"userId":"1002"})");
    // How the two calls split the shared count depends on the order in which their failures
    // arrive, so only bounds are checked: at least one sending each, at most four.
    EXPECT_LE(sentA, 4);
    EXPECT_LE(sentB, 4);
    EXPECT_GE(sentA, 1);
    EXPECT_GE(sentB, 1);
    // Ties the log to the wire: if a sending went unlogged, or a body was logged without being
    // sent, the two sides would differ.
    EXPECT_EQ(env.service.brokenHandshakes(), static_cast<size_t>(sentA + sentB));
    for (const auto* got : {a.got.get(), b.got.get()}) {
        EXPECT_EQ(got->errCalls, 1);
        ASSERT_TRUE(got->error);
        EXPECT_EQ(got->error->status, -1);
        EXPECT_EQ(got->error->Message, "unknown error");
    }
    env.service.breakHandshakes(0);
}

// One handler call and one first-service call fail side by side, first by time-out and then by
// broken handshake. Either way the double must see two sendings in total, one per call, although a
// broken handshake would make the second service's other calls resend.
TEST(SecondService, HandlersAndTheFirstServiceNeverResend) {
    struct Row {
        std::string label;
        bool neverSent;  // else the double holds both past the time-out
    };
    for (const Row& row : {Row{"no answer in time", false}, Row{"never sent", true}}) {
        SCOPED_TRACE(row.label);
        Env env({}, row.neverSent ? Transport::Https : Transport::Http);
        platform::http::settings().timeoutMs = kTimeout;
        if (row.neverSent) env.service.breakHandshakes(kAlways);
        // Both replies are set in either row, but with broken handshakes no request gets far
        // enough to meet them.
        env.service.on("/Handlers/login.ashx", held());
        env.service.on("/AppService.svc/GetFreshMeat", held());
        Callbacks login, fresh;
        service::LoginParams p;
        p.account = 0;
        ServerCalls_v2::Login(p, login.ok(), login.err());
        ServerCalls::GetFreshMeat(fresh.ok(), fresh.err());
        if (!row.neverSent) {
            // Both requests must be held before the clock moves, so that the single advance of 550
            // ms takes both past their 500 ms time-out.
            ASSERT_TRUE(env.pumpUntil([&] { return env.service.requests().size() >= 2; }));
            ASSERT_TRUE(env.service.waitForHeld(2));
            env.runtime.advance(kTimeout + 50);
        }
        ASSERT_TRUE(env.pumpUntil([&] { return login.got->done() && fresh.got->done(); }));
        env.settle();
        EXPECT_EQ(env.service.brokenHandshakes() + env.service.requests().size(), 2u);
        ASSERT_TRUE(login.got->error);
        EXPECT_EQ(login.got->error->status, -1);
        EXPECT_EQ(login.got->error->Message, "unknown error");
        ASSERT_TRUE(fresh.got->error);
        EXPECT_EQ(fresh.got->error->status, -1);
        EXPECT_FALSE(fresh.got->error->Message);  // the first service hands the record on as is
        env.service.breakHandshakes(0);
        env.service.releaseAll();
    }
}

// An IsSuccess at the top level decides when it is a boolean, even against d; a null there passes
// the question on to d. Inside d only a real false means failure: 0 and "false" do not count. With
// no IsSuccess to be found, as in {}, a null d, an array or no body, the reply is a success.
TEST(SecondService, IsSuccessResponseTruthTable) {
    struct Row {
        std::optional<std::string> body;  // absent: no body at all
        bool expected;
    };
    const std::vector<Row> table{
        {std::nullopt, true},
        {"{}", true},
        {R"({"d":{"Value":3}})", true},
        {R"({"IsSuccess":false})", false},
        {R"({"IsSuccess":true,"d":{"IsSuccess":false}})", true},
        {R"({"d":{"IsSuccess":false}})", false},
        {R"({"d":{"IsSuccess":0}})", true},
        {R"({"d":{"IsSuccess":"false"}})", true},
        {R"({"IsSuccess":null,"d":{"IsSuccess":false}})", false},
        {R"({"d":null})", true},
        {R"([false])", true},
    };
    for (const auto& row : table) {
        std::optional<Json> j;
        if (row.body) j = Json::parse(*row.body);
        // An absent body is passed as a null pointer, which the function has to accept.
        EXPECT_EQ(ServerCalls_v2::isSuccessResponse(j ? &*j : nullptr), row.expected)
            << row.body.value_or("(absent)");
    }
}

// A status-200 reply that is not JSON is a failure wherever the reply is decoded.
TEST(Replies, UndecodableBodyReachesErr) {
    struct Row {
        std::string label;
        std::string path;
        std::function<void(service::Ok, service::Err)> call;
        std::optional<std::string> message;
    };
    const std::vector<Row> table{
        {"second service", kEvents,
         [](auto ok, auto err) { ServerCalls_v2::GetUserEvents("1001", ok, err); },
         "unknown error"},
        {"handler", "/Handlers/login.ashx",
         [](auto ok, auto err) { ServerCalls_v2::Login(service::LoginParams{}, ok, err); },
         "unknown error"},
        {"first service", "/AppService.svc/GetFreshMeat",
         [](auto ok, auto err) { ServerCalls::GetFreshMeat(ok, err); }, std::nullopt},
    };
    Env env;
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        env.service.on(row.path, Reply::text("<html>gateway</html>"));
        Callbacks cb;
        row.call(cb.ok(), cb.err());
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        EXPECT_EQ(cb.got->okCalls, 0);
        ASSERT_TRUE(cb.got->error);
        // The error keeps the status 200 and the raw text of the body, so a caller that looks at
        // the status alone would take this failure for a success.
        EXPECT_EQ(cb.got->error->kind, service::ServiceError::Kind::Exchange);
        EXPECT_EQ(cb.got->error->status, 200);
        EXPECT_FALSE(cb.got->error->isError);
        EXPECT_EQ(cb.got->error->response, "<html>gateway</html>");
        // Both kinds of ServerCalls_v2 call fill in a message; the first service leaves it empty.
        EXPECT_EQ(cb.got->error->Message, row.message);
    }
}

// Replies that carry no value reach ok with none: a JSON null anywhere, and on the first
// service an empty body (an absent d).
TEST(Replies, NoValueReachesOkWithoutOne) {
    struct Row {
        std::string label;
        std::string path;
        std::function<void(service::Ok, service::Err)> call;
        std::string body;
    };
    const std::vector<Row> table{
        {"second service, null", kEvents,
         [](auto ok, auto err) { ServerCalls_v2::GetUserEvents("1001", ok, err); }, "null"},
        {"handler, null", "/Handlers/login.ashx",
         [](auto ok, auto err) { ServerCalls_v2::Login(service::LoginParams{}, ok, err); }, "null"},
        {"first service, null", "/AppService.svc/GetFreshMeat",
         [](auto ok, auto err) { ServerCalls::GetFreshMeat(ok, err); }, "null"},
        {"first service, an empty body", "/AppService.svc/GetFreshMeat",
         [](auto ok, auto err) { ServerCalls::GetFreshMeat(ok, err); }, ""},
        {"first service, an empty body to a method that ignores d", "/AppService.svc/SetUnlockUser",
         [](auto ok, auto err) { ServerCalls::SetUnlockUser(ok, err); }, ""},
    };
    Env env;
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        env.service.on(row.path, Reply::text(row.body));
        Callbacks cb;
        row.call(cb.ok(), cb.err());
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        EXPECT_EQ(cb.got->errCalls, 0);
        ASSERT_EQ(cb.got->okCalls, 1);
        // The streamed dump() is evaluated only when the expectation fails, that is when there is
        // a value, so the absent value is not dereferenced on the passing path.
        EXPECT_FALSE(cb.got->okValue) << cb.got->okValue->dump();
    }
}

// The request lines go to the log, never a body that carries a password.
TEST(Logging, PasswordsNeverReachTheLog) {
    struct Row {
        std::string label;
        std::string path;
        std::function<void()> call;
        int status;
    };
    service::LoginParams login;
    login.account = 0;
    login.email = "dana@example.com";
    login.pass = "Pa55word!";
    service::SignUpParams signUp;
    signUp.email = "dana@example.com";
    signUp.pass = "Pa55word!";
    // The calls get empty callbacks, so the senders must cope with having nobody to report to.
    const std::vector<Row> table{
        {"log-in", "/Handlers/login.ashx", [login] { ServerCalls_v2::Login(login, {}, {}); }, 200},
        {"log-in failing", "/Handlers/login.ashx",
         [login] { ServerCalls_v2::Login(login, {}, {}); }, 500},
        {"sign-up", "/Handlers/SignUp.ashx", [signUp] { ServerCalls_v2::SignUp(signUp, {}, {}); },
         200},
        {"change of password", "/AppPictowService.svc/UpdatePassword",
         [] { ServerCalls_v2::ChangePassword("Pa55word!", "Pa55word!", {}, {}); }, 200},
        {"change of password failing", "/AppPictowService.svc/UpdatePassword",
         [] { ServerCalls_v2::ChangePassword("Pa55word!", "Pa55word!", {}, {}); }, 400},
    };
    Env env;
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        env.console.clear();
        env.service.on(row.path, Reply::json({{"IsSuccess", true}}, row.status));
        row.call();
        // Without callbacks the only sign of progress is the request reaching the double. Settling
        // afterwards lets the reply be handled, so that whatever it logs is there before the
        // checks.
        ASSERT_TRUE(env.pumpUntil([&] { return env.service.count(row.path) > 0; }));
        env.settle();
        // The request line has to be present: it shows that logging was on, without which the
        // missing password would prove nothing.
        EXPECT_TRUE(
            env.consoleHas("---=== http://" + env.service.hostPort() + row.path + " ===---"));
        EXPECT_FALSE(env.consoleHas("Pa55word!"));
        // Rows share paths, so a count left over from the row before would end the next wait
        // before its request was sent.
        env.service.clearRecords();
    }
}

// Request lines and the failure banner follow the log mode, while the two timing lines follow
// their own switches and appear even with the mode at None.
TEST(Logging, RequestLinesBannersAndTimings) {
    struct Row {
        std::string label;
        std::optional<DebugMode> mode;
        bool measureNetwork, measureParsing;
        int status;
        // Fragments looked for in the console, matched letter by letter: the spellings RESPONCE
        // and PARCE must stay in step with the code that prints them.
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string url = "http://127.0.0.1";
    const std::vector<Row> table{
        {"log mode, success",
         DebugMode::Full,
         false,
         false,
         200,
         {"---=== ", R"({"userId":"1001"})"},
         {"ERROR", "SERVICE RESPONCE", "PARCE TIME"}},
        {"log mode, failure banner",
         DebugMode::Log,
         false,
         false,
         500,
         {"ERROR", "GetUserEvents error"},
         {"SERVICE RESPONCE"}},
        {"no log mode: nothing, even the banner",
         DebugMode::None,
         false,
         false,
         500,
         {},
         {"---=== ", "ERROR"}},
        {"timings print whatever the log mode",
         DebugMode::None,
         true,
         true,
         200,
         {"************* SERVICE RESPONCE: ", "************* PARCE TIME--: "},
         {"---=== "}},
    };
    Env env;
    for (const auto& row : table) {
        SCOPED_TRACE(row.label);
        // All three settings are assigned for every row, so none carries over from the row before.
        G().DEBUG_MODE = row.mode;
        G().measureNetwork = row.measureNetwork;
        G().measureParsing = row.measureParsing;
        env.console.clear();
        // Replaces the reply set for this path by the previous row, which is how the status
        // changes between rows.
        env.service.on(kEvents, Reply::json({{"d", {{"IsSuccess", true}}}}, row.status));
        Callbacks cb;
        ServerCalls_v2::GetUserEvents("1001", cb.ok(), cb.err());
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        for (const auto& t : row.present) EXPECT_TRUE(env.consoleHas(t)) << t;
        for (const auto& t : row.absent) EXPECT_FALSE(env.consoleHas(t)) << t;
    }
    // A handler prints its own parse label.
    env.console.clear();
    // This part relies on the last row of the table, which leaves measureParsing on and the log
    // mode at None. A row added after it with the switch off would make the label below disappear.
    env.service.on("/Handlers/login.ashx", Reply::json({{"IsSuccess", true}}));
    Callbacks cb;
    ServerCalls_v2::Login(service::LoginParams{}, cb.ok(), cb.err());
    ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
    EXPECT_TRUE(env.consoleHas("************* PARCE TIME: "));
    EXPECT_FALSE(env.consoleHas("PARCE TIME--"));
}

// The text looked for is part of the URL as well, so this rules out the request line along with
// any failure banner, for a good reply and for a 500.
TEST(ClientLog, FireAndForgetLogsNothingOfItsReply) {
    Env env;
    for (int status : {200, 500}) {
        env.console.clear();
        env.service.on("/AppService.svc/ClientLog", Reply::json({{"d", nullptr}}, status));
        ServerCalls::ClientLog("boom", ServerCalls::ClientLogLevel::Warn);
        ASSERT_TRUE(
            env.pumpUntil([&] { return env.service.count("/AppService.svc/ClientLog") > 0; }));
        env.settle();
        EXPECT_FALSE(env.consoleHas("ClientLog")) << status;
        // The second round waits on the same path; with the old count still there it would go on
        // before its own request arrived.
        env.service.clearRecords();
    }
}

// A reply that comes after its caller went away still reaches the callbacks; the caller's own
// weak handle decides what to do.
TEST(Replies, ArriveAfterTheCallerWentAway) {
    Env env;
    env.service.on(kEvents, Reply::json({{"d", {{"IsSuccess", true}}}}));
    // Plays the caller's screen: the callback holds it weakly, so a pending call does not keep it
    // alive.
    auto screen = std::make_shared<int>(1);
    std::weak_ptr<int> weak = screen;
    int reached = 0, touchedScreen = 0;
    ServerCalls_v2::GetUserEvents("1001", [&reached, &touchedScreen, weak](service::Value) {
        ++reached;
        if (auto s = weak.lock()) ++touchedScreen;
    });
    // The only strong handle goes before the loop is pumped, so when the reply comes lock() yields
    // null: reached grows while touchedScreen stays 0.
    screen.reset();
    ASSERT_TRUE(env.pumpUntil([&] { return reached > 0; }));
    EXPECT_EQ(touchedScreen, 0);
}

}  // namespace
}  // namespace servicetest
