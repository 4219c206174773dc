// The social-network wrapper against the scripted SDK, the API host's double and the service
// double: log-in and commands, the player's record, and the friends queries on the wire.
#include "service/FB.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "shell/Globals.h"
#include "shell/Loader.h"
#include "shell/Utils.h"
#include "tests/service/ServiceWire.h"
#include "tests/support/TestServices.h"

namespace servicetest {
namespace {

using platform::SocialEvent;
using testing_support::Reply;
using testing_support::Role;

const std::string First = "/AppService.svc/";

Json envelope(const Json& value) {
    return Json{{"d", {{"IsSuccess", true}, {"Message", ""}, {"Value", value}}}};
}

// Just the login phase carries a token; other phases, such as logout or cancelled, come with an
// empty one.
SocialEvent session(const std::string& phase) {
    return SocialEvent{"session", phase, phase == "login" ? "tok123" : "", "", false};
}

// The body travels as text, as a reply from the network would, so the wrapper has to parse it.
SocialEvent requestReply(const Json& body) {
    return SocialEvent{"request", "", "", body.dump(), false};
}

// What one command's callbacks received.
struct Heard {
    // Counts rather than flags, so a callback that runs twice shows up as 2.
    int ok = 0, err = 0;
    Json value;
    FB::Failure failure;
};

struct FBTest : ::testing::Test {
    // The options are a parameter so that a derived fixture can choose another device before env
    // is built.
    explicit FBTest(testing_support::TestRuntimeOptions opts = {}) : env(opts) {}
    Env env;
    testing_support::ServiceDouble api{testing_support::optionsFor(Role::SocialApi, 16)};
    // The callbacks hold this object through copies of the pointer, so one that runs late still
    // writes to live memory. Tests that loop clear it in place, because a new object would part it
    // from callbacks handed out earlier.
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::vector<std::string> platformLog;

    void SetUp() override {
        // Set before a test creates its wrapper, so that friends queries go to the double.
        platform::socialSettings().apiHost = api.base();
        // The sink captures this fixture, which is why TearDown has to take it out before the
        // fixture is destroyed.
        platform::setLogSink([this](const std::string& l) { platformLog.push_back(l); });
    }
    void TearDown() override {
        api.stop();
        // Work still pending is run out while the log sink and social settings are in place; they
        // are reset after it.
        env.settle();
        platform::setLogSink(nullptr);
        // These settings outlive the fixture, so they go back to their defaults for the next test.
        platform::socialSettings() = {};
    }
    platform::RecordingSocialSdk& sdk() { return *testing_support::testServices().social; }
    FB::Ok ok() {
        return [h = heard](const Json& v) {
            ++h->ok;
            h->value = v;
        };
    }
    FB::Err err() {
        return [h = heard](const FB::Failure& f) {
            ++h->err;
            h->failure = f;
        };
    }
    // Keeps the user's JSON value, so that tests can compare it with plain JSON as they do for
    // other replies.
    std::function<void(const FB::SocialUser&)> userOk() {
        return [h = heard](const FB::SocialUser& u) {
            ++h->ok;
            h->value = u.value();
        };
    }
    // Either outcome ends the wait, so a true result doesn't mean success; the test still has to
    // check ok and err.
    bool settleUntilHeard() {
        return env.pumpUntil([h = heard] { return h->ok + h->err > 0; });
    }
};

TEST(FBPermissions, EachTypeAsksForItsList) {
    using P = FB::PermissionsTypes;
    using L = std::vector<std::string>;
    EXPECT_EQ(FB::permissionsFor(P::Publish), (L{"publish_stream", "publish_actions"}));
    EXPECT_EQ(FB::permissionsFor(P::AllInfo),
              (L{"publish_stream", "publish_actions", "user_likes", "email"}));
    EXPECT_EQ(FB::permissionsFor(P::None), L{});
    EXPECT_EQ(FB::permissionsFor(std::nullopt), L{});
    // A wrapper created without a type asks for nothing, the same as None.
    EXPECT_EQ(FB::Create()->permissions(), L{});
}

TEST_F(FBTest, GetUserLogsInWithThePermissionsAndHandsOnTheSocialUser) {
    struct Case {
        std::string label;
        Json reply;
        Json user;
    };
    // The location object is reduced to its name, so {"id": "9", "name": "Haifa"} becomes "Haifa",
    // and the link is dropped. In the second case the missing fields stay absent instead of
    // turning into nulls.
    std::vector<Case> cases = {
        {"full",
         {{"id", "5551"},
          {"first_name", "Dana"},
          {"last_name", "Levi"},
          {"gender", "female"},
          {"location", {{"id", "9"}, {"name", "Haifa"}}},
          {"email", "d@x.invalid"},
          {"link", "https://x.invalid"}},
         {{"id", "5551"},
          {"first_name", "Dana"},
          {"last_name", "Levi"},
          {"gender", "female"},
          {"location", "Haifa"},
          {"email", "d@x.invalid"}}},
        {"without location and e-mail",
         {{"id", "5552"}, {"first_name", "A"}, {"last_name", "B"}, {"gender", "male"}},
         {{"id", "5552"}, {"first_name", "A"}, {"last_name", "B"}, {"gender", "male"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        *heard = {};
        // The recorded calls are cleared so that the counts of 1 below hold for this case alone.
        sdk().logins.clear();
        sdk().requests.clear();
        sdk().requestAnswers["me"] = requestReply(c.reply);
        auto fb = FB::Create(FB::PermissionsTypes::AllInfo);
        EXPECT_TRUE(fb->GetUser(userOk(), err()));
        ASSERT_TRUE(settleUntilHeard());
        EXPECT_EQ(heard->ok, 1);
        EXPECT_TRUE(sameJson(c.user, heard->value));
        ASSERT_EQ(sdk().logins.size(), 1u);
        EXPECT_EQ(sdk().logins[0].appId, Utils::FacebookAppId);
        EXPECT_EQ(sdk().logins[0].permissions, FB::permissionsFor(FB::PermissionsTypes::AllInfo));
        ASSERT_EQ(sdk().requests.size(), 1u);
        EXPECT_EQ(sdk().requests[0].path, "me");
        // The command slot is empty again once the reply has been handed on.
        EXPECT_FALSE(fb->fbCommand());
    }
}

TEST_F(FBTest, OnlyTheLastCommandBeforeTheLogInRuns) {
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    auto first = std::make_shared<Heard>();
    auto fb = FB::Create();
    // This command gets its own record, so a call to its callbacks can't be mistaken for one to
    // the second command's.
    fb->GetUserFriendsNotUsing([first](const Json&) { ++first->ok; },
                               [first](const FB::Failure&) { ++first->err; });
    fb->GetUser(userOk(), err());
    ASSERT_TRUE(settleUntilHeard());
    // Runs on after the first answer, so that a late callback of the replaced command would still
    // be counted.
    env.settle();
    EXPECT_EQ(heard->ok, 1);
    EXPECT_EQ(first->ok + first->err, 0);
    EXPECT_EQ(sdk().requests.size(), 1u);
    // The friends query would have reached the API double; no request there shows it was dropped,
    // not merely left unanswered.
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(FBTest, ALogoutPhaseLeavesTheCommandPending) {
    sdk().loginAnswers.push_back(session("logout"));
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    auto fb = FB::Create();
    fb->GetUser(userOk(), err());
    env.settle();
    // The command is kept and nothing has been requested, so a later login event can still run it.
    EXPECT_EQ(fb->fbCommand(), FB::fbCommands::GET_USER_INFO);
    EXPECT_TRUE(sdk().requests.empty());
    EXPECT_EQ(sdk().logouts, 0);
    // The login event is handed in directly, and the pending GetUser then runs without being
    // called again.
    fb->fbListener(session("login"));
    ASSERT_TRUE(settleUntilHeard());
    EXPECT_EQ(heard->ok, 1);
}

TEST_F(FBTest, ACancelledLogInClearsTheAutoLogInUnlessLinking) {
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        *heard = {};
        sdk().logouts = 0;
        G().settings->set(Utils::LoginType, platform::BoxValue(kind));
        G().settings->set(Utils::isLoginPref, platform::BoxValue(true));
        // Emptied first, so the value checked below must have come from the stored LoginType.
        G().loginType.reset();
        sdk().loginAnswers.push_back(session("cancelled"));
        auto fb = FB::Create();
        fb->GetUser(userOk(), err());
        ASSERT_TRUE(settleUntilHeard());
        EXPECT_EQ(heard->err, 1);
        // A cancelled log-in hands on no event, unlike the bad replies in the next test.
        EXPECT_TRUE(std::holds_alternative<std::monostate>(heard->failure));
        EXPECT_EQ(sdk().logouts, 1);
        EXPECT_EQ(G().loginType, static_cast<Account>(kind));
        // Kind 1 loses the stored auto log-in, so both sides are false; kind 3, the linking case,
        // keeps it, so both are true.
        EXPECT_EQ(G().settings->get(Utils::isLoginPref).has_value(), kind == 3);
        // A cancel leaves the command in its slot, whereas a reply, good or bad, empties it.
        EXPECT_EQ(fb->fbCommand(), FB::fbCommands::GET_USER_INFO);
    }
}

TEST_F(FBTest, AReplyWithAnErrorLogsOutAndHandsOnTheEvent) {
    struct Case {
        std::string label;
        SocialEvent reply;
        int logouts;
    };
    // All three replies end in the error callback, but only the one with an error field also logs
    // out. The last is valid JSON, yet an array can't be a user record.
    std::vector<Case> cases = {
        {"error field", requestReply(Json{{"error", {{"code", 190}}}}), 1},
        {"isError", SocialEvent{"request", "", "", "", true}, 0},
        {"not an object", SocialEvent{"request", "", "", "[1,2]", false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        *heard = {};
        sdk().logouts = 0;
        sdk().requestAnswers["me"] = c.reply;
        auto fb = FB::Create();
        fb->GetUser(userOk(), err());
        ASSERT_TRUE(settleUntilHeard());
        EXPECT_EQ(heard->err, 1);
        // get_if gives null when the failure holds something else, so the assert has to come
        // before the event is read.
        auto* e = std::get_if<SocialEvent>(&heard->failure);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->response, c.reply.response);
        EXPECT_EQ(sdk().logouts, c.logouts);
        EXPECT_FALSE(fb->fbCommand());
    }
}

TEST_F(FBTest, TheLogInFailureCallbackIsForgottenOnceItsGetUserHasFinished) {
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    auto scene = FB::Create(FB::PermissionsTypes::AllInfo);
    scene->GetUser(userOk(), err());
    ASSERT_TRUE(settleUntilHeard());
    // A later post whose log-in the player cancels no longer reaches the log-in scene.
    sdk().loginAnswers.push_back(session("cancelled"));
    auto post = FB::Create(FB::PermissionsTypes::Publish);
    post->GetUserFriendsNotUsing(ok(), err());
    env.settle();
    EXPECT_EQ(heard->ok, 1);
    // Both wrappers' callbacks write to the same record, so a 0 shows that neither the finished
    // scene's callback nor the post's was called.
    EXPECT_EQ(heard->err, 0);
    // The logout proves that the cancel was really handled, so the 0 above isn't due to an event
    // that never came.
    EXPECT_EQ(sdk().logouts, 1);
}

TEST_F(FBTest, ADialogEventAfterTheCommandEndedStopsTheDialogLoader) {
    auto fb = FB::Create();
    // No command is started here; the loader is set by hand to stand for a dialog still open.
    G().dialogLoader = Utils::StartLoader(0);
    fb->fbListener(SocialEvent{"dialog", "", "", "fbconnect://success", false});
    EXPECT_FALSE(G().dialogLoader);
    EXPECT_FALSE(Loader::current());
}

struct FBSimulatorTest : FBTest {
    // Static because it is called to build the base's argument, before there is an object to call
    // it on.
    static testing_support::TestRuntimeOptions simulator() {
        testing_support::TestRuntimeOptions o;
        o.device.environment = "simulator";
        return o;
    }
    FBSimulatorTest() : FBTest(simulator()) {}
};

TEST_F(FBSimulatorTest, GetUserAnswersAfterATenthOfASecondWithoutTheSdk) {
    auto fb = FB::Create(FB::PermissionsTypes::AllInfo);
    fb->GetUser(userOk(), err());
    // The answer is due after 100: at 90 nothing has been heard, and at 110 it has come exactly
    // once.
    env.runtime.advance(90);
    EXPECT_EQ(heard->ok, 0);
    env.runtime.advance(20);
    ASSERT_EQ(heard->ok, 1);
    // The user is made up on the spot, so neither a log-in nor a request reaches the SDK.
    EXPECT_TRUE(sdk().logins.empty());
    EXPECT_TRUE(sdk().requests.empty());
    for (const char* key : {"id", "first_name", "last_name", "gender"})
        EXPECT_TRUE(heard->value.contains(key)) << key;
    EXPECT_EQ(heard->value["gender"], "male");
    EXPECT_FALSE(heard->value.contains("location"));
    EXPECT_FALSE(heard->value.contains("picture"));
}

}  // namespace
}  // namespace servicetest
