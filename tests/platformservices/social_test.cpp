/*
 * Drives the desktop social SDK against a fake transport, and the recording double through the
 * global socialSdk(). Calls to the desktop SDK hand their request to the transport at once, the
 * test answers by calling the stored callback, and the resulting event reaches a listener on the
 * next frame. Host and token live in the global socialSettings(), so the fixture sets them before
 * each test and clears the token afterwards.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/device/SocialSdk.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

struct Sent {
    std::string url, method, body;
    Headers headers;
    // Kept so that the test decides when, and with what, the request is answered.
    std::function<void(const HttpEvent&)> done;
};

// Stands in for the HTTP layer: records what the SDK sends and lets the test answer.
struct FakeTransport {
    std::vector<Sent> sent;
    // The returned function captures this, so the FakeTransport must stay in place and outlive the
    // SDK that holds the function.
    HttpTransport fn() {
        return [this](const std::string& url, const std::string& method, const Headers& headers,
                      const std::string& body, std::function<void(const HttpEvent&)> done) {
            sent.push_back({url, method, body, headers, std::move(done)});
        };
    }
    // Gives the first header with that exact name, or an empty string if there is none. An index
    // past the recorded requests throws from at().
    std::string header(size_t i, const std::string& name) const {
        for (auto& [k, v] : sent.at(i).headers)
            if (k == name) return v;
        return {};
    }
};

// Members are destroyed in reverse order, so the SDK goes before the transport its function points
// into, and the runtime goes last.
struct SocialFixture : ::testing::Test {
    TestRuntime t;
    FakeTransport transport;
    std::shared_ptr<SocialSdk> sdk;
    std::vector<SocialEvent> events;
    SocialListener listener = [this](const SocialEvent& e) { events.push_back(e); };

    void SetUp() override {
        socialSettings().apiHost = "http://127.0.0.1:9";
        socialSettings().accessToken = "EAAB-token";
        sdk = makeDesktopSocialSdk(transport.fn());
    }
    // The settings outlive the fixture, so a token left here would log in a later test.
    void TearDown() override { socialSettings().accessToken.clear(); }
    // Runs the log-in through its frame and drops its event, so that tests count their own events
    // from zero.
    void loggedIn() {
        sdk->login("12345", {"email"}, listener);
        t.frame();
        events.clear();
    }
};

}  // namespace

TEST_F(SocialFixture, WithoutATokenLogInFails) {
    // SetUp() has already made the SDK with a token in place, so this expects the token to be read
    // at log-in and not at construction.
    socialSettings().accessToken.clear();
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    sdk->login("12345", {}, listener);
    setLogSink(nullptr);
    EXPECT_TRUE(events.empty()) << "never inside the call";
    t.frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "session");
    EXPECT_NE(events[0].phase, "login");
    EXPECT_NE(events[0].phase, "logout");
    EXPECT_TRUE(events[0].isError);
    EXPECT_EQ(lines.size(), 1u);
    // Not logged in: requests fail without reaching the network.
    sdk->request("me", "GET", {}, listener);
    t.frame();
    EXPECT_TRUE(events.back().isError);
    // Checked after the failed log-in and the refused request, so it covers both.
    EXPECT_TRUE(transport.sent.empty());
}

TEST_F(SocialFixture, LogInGivesTheTokenAndRequestsCarryItInAHeader) {
    sdk->login("12345", {"publish_actions"}, listener);
    t.frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].phase, "login");
    EXPECT_EQ(events[0].token, "EAAB-token");

    // No listener is passed here, yet the reply is expected in events: it falls back to the
    // listener given at log-in.
    sdk->request("me");
    // The request is already in the transport without a frame; just the answer waits for one.
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].url, "http://127.0.0.1:9/me");
    EXPECT_EQ(transport.sent[0].method, "GET");
    EXPECT_EQ(transport.header(0, "Authorization"), "Bearer EAAB-token");
    transport.sent[0].done(
        {.status = 200, .isError = false, .response = R"({"id":"1","first_name":"Ann"})"});
    t.frame();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].type, "request");
    EXPECT_FALSE(events[1].isError);
    EXPECT_EQ(events[1].response, R"({"id":"1","first_name":"Ann"})");
}

TEST_F(SocialFixture, FeedPostsAreFormEncoded) {
    loggedIn();
    sdk->request("me/feed", "POST", {{"name", "Pictowits & co"}, {"link", "https://x.y/?a=1"}},
                 listener);
    ASSERT_EQ(transport.sent.size(), 1u);
    EXPECT_EQ(transport.sent[0].url, "http://127.0.0.1:9/me/feed");
    // A space becomes %20 and not a plus sign, and the ampersand inside the name becomes %26, so
    // it cannot be read as the start of another field.
    EXPECT_EQ(transport.sent[0].body,
              "name=Pictowits%20%26%20co&link=https%3A%2F%2Fx.y%2F%3Fa%3D1");
    EXPECT_EQ(transport.sent[0].url.find("EAAB"), std::string::npos);
    // A failure below HTTP has no real status, and must still reach the listener as an error
    // event.
    transport.sent[0].done({.status = -1, .isError = true, .response = ""});
    t.frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isError);
}

TEST_F(SocialFixture, AppRequestsReportASentRequestLikeThePhoneDialog) {
    loggedIn();
    sdk->showDialog("apprequests", {{"to", "100004"}, {"title", "Pictowits"}, {"message", "Join"}},
                    listener);
    ASSERT_EQ(transport.sent.size(), 1u);
    // The "to" parameter becomes the first path segment, here 100004.
    EXPECT_EQ(transport.sent[0].url, "http://127.0.0.1:9/100004/apprequests");
    transport.sent[0].done(
        {.status = 200, .isError = false, .response = R"({"request":"777","to":["100004"]})"});
    t.frame();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, "dialog");
    EXPECT_FALSE(events[0].isError);
    // The JSON reply is rewritten in query form: "request":"777" must come out as request=777.
    EXPECT_NE(events[0].response.find("request=777"), std::string::npos);
}

TEST_F(SocialFixture, AFriendIdThatIsNotAnIdNeverSteersThePath) {
    loggedIn();
    // Put into the path unchecked, these would climb out of it, add a segment, leave a segment
    // empty, or start a query string.
    for (const char* to : {"../me/feed", "1/2", "", "1?x=2"}) {
        sdk->showDialog("apprequests", {{"to", to}, {"message", "m"}}, listener);
        t.frame();
        ASSERT_FALSE(events.empty());
        EXPECT_TRUE(events.back().isError) << to;
    }
    sdk->request("../x", "GET", {}, listener);
    t.frame();
    EXPECT_TRUE(events.back().isError);
    // Nothing is sent for the four dialogs or for the request with a climbing path.
    EXPECT_TRUE(transport.sent.empty());
}

TEST(RecordingSocialSdk, AnswersAsScriptedAndRecordsCalls) {
    TestRuntime t;
    auto& sdk = *testing_support::testServices().social;
    // A scripted answer serves one log-in: the first call gets "cancelled", and the second,
    // finding none left, succeeds with sdk.token.
    sdk.loginAnswers.push_back({"session", "cancelled", "", "", true});
    // Answers to requests are looked up by path, so "me/feed" finds nothing here and gives an
    // error.
    sdk.requestAnswers["me"] = {"request", "", "", R"({"id":"42"})", false};
    std::vector<SocialEvent> got;
    socialSdk().login("app", {"email"}, [&](const SocialEvent& e) { got.push_back(e); });
    socialSdk().login("app", {}, [&](const SocialEvent& e) { got.push_back(e); });
    socialSdk().request("me");
    socialSdk().request("me/feed", "POST", {{"message", "m"}});
    socialSdk().showDialog("apprequests", {{"to", "9"}});
    sdk.emit({"session", "logout", "", "", false});
    t.frame();
    // Two log-ins, two requests, one dialog and one emitted event make six, in the order of the
    // calls. The requests and the dialog name no listener, and still arrive through the one from
    // the log-in.
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].phase, "cancelled");
    EXPECT_EQ(got[1].phase, "login");
    EXPECT_EQ(got[1].token, sdk.token);
    EXPECT_EQ(got[2].response, R"({"id":"42"})");
    EXPECT_TRUE(got[3].isError) << "no answer scripted for the path";
    EXPECT_EQ(got[4].type, "dialog");
    EXPECT_EQ(got[5].phase, "logout");
    EXPECT_EQ(sdk.logins.size(), 2u);
    EXPECT_EQ(sdk.logins[0].permissions, std::vector<std::string>{"email"});
    EXPECT_EQ(sdk.requests.size(), 2u);
    EXPECT_EQ(sdk.dialogs[0].params[0].second, "9");
}
