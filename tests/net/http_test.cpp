/*
 * Pins down what http::request reports and what it puts on the wire. Tests script a ServiceDouble,
 * or use a RawListener where the connection itself must misbehave, then issue requests and pump
 * the runtime until the events arrive. Three results recur: status is -1 when no reply came,
 * isError marks an exchange that did not complete, and notSent tells whether a repeat is harmless.
 * Settings such as the time-out and the size bound are set before the request they should govern.
 */
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <stdexcept>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "tests/net/net_fixture.h"

using namespace platform;
using namespace testing_support;
using net_tests::Heard;

namespace {

class HttpTest : public net_tests::NetTest {};

// 2000 bytes, long enough to be cut at 700 with a good part missing.
std::string longBody() {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "0123456789";
    return s;
}

// The status rule, one outcome on the wire per row.
struct StatusCase {
    const char* name;
    std::function<std::string(ServiceDouble&)> script;  // gives the URL to ask
    int status;
    // False for a complete reply whatever its status, so 404 and 500 rows expect false.
    bool isError;
    std::string response;
};

TEST_F(HttpTest, StatusRuleForEachOutcome) {
    // The last row's lambda captures this by reference, so it has to outlive the loop that runs
    // the scripts.
    const std::string body = longBody();
    std::vector<StatusCase> cases = {
        {"refused",
         [](ServiceDouble&) { return "http://127.0.0.1:" + std::to_string(refusedPort()) + "/x"; },
         -1, true, ""},
        {"complete 200",
         [](ServiceDouble& d) {
             d.on("/ok", Reply::text("fine"));
             return d.base() + "/ok";
         },
         200, false, "fine"},
        {"500 keeps its body",
         [](ServiceDouble& d) {
             d.on("/boom", Reply::json({{"Message", "server fault"}}, 500));
             return d.base() + "/boom";
         },
         500, false, R"({"Message":"server fault"})"},
        {"404 unscripted", [](ServiceDouble& d) { return d.base() + "/nowhere"; }, 404, false, ""},
        {"body cut short",
         [&](ServiceDouble& d) {
             Reply r = Reply::text(body);
             // The event keeps the 700 bytes that did arrive, with status 200 and isError set, so
             // status alone does not show a complete body.
             r.cutAfter = 700;
             d.on("/cut", r);
             return d.base() + "/cut";
         },
         200, true, body.substr(0, 700)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Heard<HttpEvent> h;
        // The script runs while the arguments are evaluated, so its reply is in place before the
        // request starts.
        http::request(c.script(svc), "GET", {}, "", h.callback());
        ASSERT_TRUE(heard(h));
        EXPECT_EQ(h.only().status, c.status);
        EXPECT_EQ(h.only().isError, c.isError);
        EXPECT_EQ(h.only().response, c.response);
    }
}

TEST_F(HttpTest, DropBeforeReplyingGivesMinusOneAndIsNotResent) {
    RawListener drop(0);
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        Heard<HttpEvent> h;
        // The listener serves both rows, so each row counts from its own start; a silent resend
        // would make the difference 2.
        size_t before = drop.requests();
        // method is a const char*, and wrapping the literal in std::string makes this compare text
        // and not pointers.
        http::request(drop.base() + "/x", method, {}, method == std::string("POST") ? "{}" : "",
                      h.callback());
        ASSERT_TRUE(heard(h));
        EXPECT_EQ(h.only().status, -1);
        EXPECT_TRUE(h.only().isError);
        EXPECT_EQ(drop.requests() - before, 1u);
    }
}

// Only a request that never left may be sent again: the other -1 outcomes may have reached it.
TEST_F(HttpTest, MinusOneTellsWhetherTheRequestLeft) {
    RawListener drop(0);
    // The lambda is called on the spot, which builds the held reply as a single argument.
    svc.on("/held", [] {
        Reply r;
        r.hold = true;
        return r;
    }());
    struct Case {
        const char* name;
        std::string url;
        bool notSent;
    };
    std::vector<Case> cases = {
        {"refused", "http://127.0.0.1:" + std::to_string(refusedPort()) + "/x", true},
        // A listener that never answers the TLS hello: the time-out comes before any request.
        {"timed out in the TLS handshake",
         "https://127.0.0.1:" + std::to_string(drop.port()) + "/x", true},
        {"dropped before replying", drop.base() + "/x", false},
        {"timed out waiting for the reply", svc.base() + "/held", false},
        {"answered", svc.base() + "/nowhere", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Heard<HttpEvent> h;
        // The last argument is a time-out for this request alone. The TLS and held rows end
        // through it; the others finish by themselves.
        http::request(c.url, "POST", {}, "{}", h.callback(), 500);
        ASSERT_TRUE(heard(h));
        // False for the answered row too: the flag speaks of the request leaving, not of success.
        EXPECT_EQ(h.only().notSent, c.notSent);
    }
    svc.releaseAll();
}

TEST_F(HttpTest, HeldRequestTimesOutOnTheRuntimeClock) {
    svc.on("/held", [] {
        Reply r;
        r.hold = true;
        return r;
    }());
    Heard<HttpEvent> given, byDefault;
    double at = 0;
    // The default, used by the second request, which passes no time-out; the first asks for 1000
    // instead.
    http::settings().timeoutMs = 3000;
    double start = t.rt().now();
    http::request(svc.base() + "/held", "POST", {}, "{}", given.callback(), 1000);
    // Notes the clock inside the callback, giving the moment of delivery and not the moment the
    // test loop notices it.
    http::request(svc.base() + "/held", "POST", {}, "{}",
                  [&, cb = byDefault.callback()](const HttpEvent& e) {
                      at = t.rt().now();
                      cb(e);
                  });
    // Both reach the double before the clock moves: on a busy machine the second one's
    // connection can take longer than the first one's second of clock time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (svc.count("/held") < 2 && std::chrono::steady_clock::now() < deadline) t.rt().frame();
    // The loop above can also end on its ten real seconds, so the count is checked again before
    // the clock is moved.
    ASSERT_EQ(svc.count("/held"), 2u);
    ASSERT_TRUE(heard(given));
    // The time-out must not come early, and may be up to 200 ms late.
    EXPECT_GE(t.rt().now() - start, 1000);
    EXPECT_LT(t.rt().now() - start, 1200);
    // Still waiting at about 1000 ms, so the first request's own time-out did not touch this one.
    EXPECT_EQ(byDefault.count(), 0u);
    ASSERT_TRUE(heard(byDefault));
    EXPECT_GE(at - start, 3000);
    EXPECT_LT(at - start, 3200);
    for (auto* h : {&given, &byDefault}) {
        EXPECT_EQ(h->only().status, -1);
        EXPECT_TRUE(h->only().isError);
    }
    // A reply let through after the time-out reaches no one.
    svc.releaseAll();
    // Gives the late replies time to arrive; a second delivery would raise the counts below to 2.
    t.advance(500);
    EXPECT_EQ(given.count(), 1u);
    EXPECT_EQ(byDefault.count(), 1u);
    EXPECT_EQ(http::pending(), 0u);
}

TEST_F(HttpTest, EachRequestCompletesExactlyOnceAndNeverInsideTheCall) {
    svc.on("/a", Reply::text("a"));
    svc.on("/b", Reply::text("b", 500));
    std::string refused = "http://127.0.0.1:" + std::to_string(refusedPort()) + "/c";
    // Sized once, before callbacks are taken, so no element moves while requests are in flight.
    std::vector<Heard<HttpEvent>> calls(30);
    for (size_t i = 0; i < calls.size(); ++i) {
        // The remainder by 3 picks the target and the remainder by 2 the method, so six calls in a
        // row cover each pairing. Call 4, for example, is a GET to /b.
        std::string url = i % 3 == 0 ? svc.base() + "/a" : i % 3 == 1 ? svc.base() + "/b" : refused;
        http::request(url, i % 2 ? "POST" : "GET", {}, i % 2 ? "x" : "", calls[i].callback());
        EXPECT_EQ(calls[i].count(), 0u);
    }
    // Even the refused calls still count as pending, since no result is handed over inside the
    // call.
    EXPECT_EQ(http::pending(), calls.size());
    ASSERT_TRUE(runUntil([&] { return http::pending() == 0; }));
    // One more second on the clock would bring out a callback that runs twice.
    t.advance(1000);
    for (auto& c : calls) EXPECT_EQ(c.count(), 1u);
    EXPECT_EQ(calls[0].only().response, "a");
    EXPECT_EQ(calls[1].only().status, 500);
    EXPECT_EQ(calls[2].only().status, -1);
}

TEST_F(HttpTest, ThrowingCallbackReachesTheErrorHookAndOthersStillRun) {
    svc.on("/a", Reply::text("a"));
    std::vector<std::string> errors;
    t.rt().setUnhandledErrorHook(
        [&](const std::string& m, const std::string&) { errors.push_back(m); });
    Heard<HttpEvent> second;
    // Issued before the normal request, so a throw that stopped the delivery loop could keep the
    // second callback from running.
    http::request(svc.base() + "/a", "GET", {}, "",
                  [](const HttpEvent&) { throw std::runtime_error("callback fault"); });
    http::request(svc.base() + "/a", "GET", {}, "", second.callback());
    ASSERT_TRUE(heard(second));
    // Waited for separately, as the two requests may finish in either order.
    ASSERT_TRUE(runUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors, std::vector<std::string>{"callback fault"});
}

TEST_F(HttpTest, SendsOnlyTheGivenHeadersAndTheExactBody) {
    svc.on("/AppService.svc/GetUser", Reply::json({{"d", {{"Id", 1}}}}));
    // The number n is 2^64 - 1, the largest uint64_t. Passing the body through a double would
    // round it, so the text must travel untouched.
    const std::string body = R"({"userId":"12345678901234567890","n":18446744073709551615})";
    Heard<HttpEvent> h;
    http::request(svc.base() + "/AppService.svc/GetUser?v=2", "POST",
                  {{"Content-Type", "application/json"}, {"X-Trace", "t1"}}, body, h.callback());
    ASSERT_TRUE(heard(h));
    EXPECT_EQ(h.only().response, R"({"d":{"Id":1}})");
    // Looked up by path alone; the query string is recorded apart from it.
    auto recs = svc.requestsTo("/AppService.svc/GetUser");
    ASSERT_EQ(recs.size(), 1u);
    const auto& r = recs[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.query, "v=2");
    EXPECT_EQ(r.body, body);
    ASSERT_TRUE(r.json);
    EXPECT_EQ((*r.json)["n"].get<uint64_t>(), 18446744073709551615ull);
    std::set<std::string> names;
    for (auto& [k, v] : r.headers) names.insert(k);
    // Comparing the whole set of names catches any header added on the way, such as libcurl's
    // default Accept.
    EXPECT_EQ(names, (std::set<std::string>{"Content-Length", "Content-Type", "Host", "X-Trace"}));
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Content-Length"), std::to_string(body.size()));
}

TEST_F(HttpTest, GetAndBodilessPostCarryNoContentType) {
    svc.on("/g", Reply::text("g"));
    Heard<HttpEvent> get, post;
    http::request(svc.base() + "/g", "GET", {}, "", get.callback());
    // libcurl labels a POST as form data by default, even an empty one, so that header has to be
    // suppressed.
    http::request(svc.base() + "/g", "POST", {}, "", post.callback());
    ASSERT_TRUE(heard(get));
    ASSERT_TRUE(heard(post));
    auto recs = svc.requestsTo("/g");
    ASSERT_EQ(recs.size(), 2u);
    for (auto& r : recs) {
        SCOPED_TRACE(r.method);
        EXPECT_FALSE(r.hasHeader("Content-Type"));
        EXPECT_FALSE(r.hasHeader("Accept"));
        EXPECT_FALSE(r.hasHeader("Expect"));
        EXPECT_TRUE(r.body.empty());
    }
}

// A server that closes an idle keep-alive connection just as the next request arrives: libcurl
// would re-send a POST on a fresh connection by itself, so one call would reach it twice.
TEST_F(HttpTest, PostOnAConnectionTheServerDropsIsSentOnce) {
    RawListener server(1);
    Heard<HttpEvent> get, post;
    http::request(server.base() + "/first", "GET", {}, "", get.callback());
    // The GET must be finished first: only then is its connection idle and open to reuse by the
    // POST.
    ASSERT_TRUE(heard(get));
    ASSERT_EQ(get.only().status, 200);
    http::request(server.base() + "/post", "POST", {{"Content-Type", "application/json"}}, "{}",
                  post.callback());
    ASSERT_TRUE(heard(post));
    auto lines = server.requestLines();
    // Counts what reached the server, since a resend inside libcurl would not show in the event.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "POST /post HTTP/1.1"), 1);
    // The POST must also succeed, so avoiding the resend by giving up is not enough.
    EXPECT_EQ(post.only().status, 200);
    EXPECT_FALSE(post.only().isError);
}

TEST_F(HttpTest, FiftyRequestsInFlightAllComplete) {
    svc.on("/n", Reply::text("n"));
    std::vector<Heard<HttpEvent>> calls(50);
    for (auto& c : calls) http::request(svc.base() + "/n", "POST", {}, "{}", c.callback());
    ASSERT_TRUE(runUntil([&] { return http::pending() == 0; }, 30000));
    for (auto& c : calls) {
        // Asserted before only() is read, which needs exactly one event.
        ASSERT_EQ(c.count(), 1u);
        EXPECT_EQ(c.only().status, 200);
    }
    // Identical requests are neither merged nor repeated: 50 calls make 50 arrivals.
    EXPECT_EQ(svc.count("/n"), 50u);
}

TEST_F(HttpTest, OtherSchemesAreRefused) {
    Heard<HttpEvent> h;
    // Had the scheme been followed, the contents of a local file could appear as the response.
    http::request("file:///etc/hostname", "GET", {}, "", h.callback());
    EXPECT_EQ(h.count(), 0u);
    ASSERT_TRUE(heard(h));
    EXPECT_EQ(h.only().status, -1);
    EXPECT_TRUE(h.only().isError);
    EXPECT_TRUE(h.only().response.empty());
}

// A body past the bound is not held: the exchange fails and keeps no text of it.
TEST_F(HttpTest, AReplyPastTheSizeBoundEndsInErrorWithNothingKept) {
    http::settings().maxResponseBytes = 1000;
    struct Case {
        const char* name;
        size_t size;
        bool isError;
    };
    // The bound is inclusive: 1000 bytes pass and 1001 fail.
    const Case cases[] = {{"at the bound", 1000, false}, {"one byte past it", 1001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body(c.size, 'x');
        svc.on("/big", Reply::text(body));
        Heard<HttpEvent> h;
        http::request(svc.base() + "/big", "POST", {}, "{}", h.callback());
        ASSERT_TRUE(heard(h));
        // The status is known before the body grows too long, so it stays 200 in both rows.
        EXPECT_EQ(h.only().status, 200);
        EXPECT_EQ(h.only().isError, c.isError);
        EXPECT_EQ(h.only().response, c.isError ? "" : body);
    }
}

}  // namespace
