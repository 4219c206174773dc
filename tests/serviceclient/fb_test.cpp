// The social-network wrapper against the scripted SDK, the API host's double and the service
// double: log-in and commands, the player's record, and the friends queries on the wire.
#include "social/FB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Files.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"
#include "tests/serviceclient/ServiceWire.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestServices.h"

namespace servicetest {
namespace {

using platform::SocialEvent;
using testing_support::Reply;
using testing_support::Role;

const std::string First = "/AppService.svc/";

// The reply shape of UpdateUserFriends: the value sits under d beside a success flag.
// ValidateUsers is answered without this wrapping, with its list straight under d.
Json envelope(const Json& value) {
    return Json{{"d", {{"IsSuccess", true}, {"Message", ""}, {"Value", value}}}};
}

SocialEvent session(const std::string& phase) {
    return SocialEvent{"session", phase, phase == "login" ? "tok123" : "", "", false};
}

SocialEvent requestReply(const Json& body) {
    return SocialEvent{"request", "", "", body.dump(), false};
}

// What one command's callbacks received.
struct Heard {
    int ok = 0, err = 0;
    Json value;
    FB::Failure failure;
};

// The set-up around the FB objects: the SDK is a recording double that answers from its scripts,
// api stands for the social network's host, and env.service for the game's own service. A test
// fills in the answers, starts a command, pumps frames until heard has a callback, and then looks
// at what the doubles recorded.
struct FBTest : ::testing::Test {
    explicit FBTest(testing_support::TestRuntimeOptions opts = {}) : env(opts) {}
    Env env;
    testing_support::ServiceDouble api{testing_support::optionsFor(Role::SocialApi, 16)};
    // Callbacks copy this pointer, so one that runs late still has a place to write. Tests clear
    // it with *heard = {}, which keeps the same Heard: a straggler from one case would be counted
    // in the next.
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::vector<std::string> platformLog;

    void SetUp() override {
        platform::socialSettings().apiHost = api.base();
        platform::setLogSink([this](const std::string& l) { platformLog.push_back(l); });
    }
    void TearDown() override {
        // The double stops first, so no new reply can start; settle() then runs the frames in
        // which open transfers end. The log sink captures this and is taken away after that, and
        // the settings go back to their defaults last.
        api.stop();
        env.settle();
        platform::setLogSink(nullptr);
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
    std::function<void(const FB::SocialUser&)> userOk() {
        return [h = heard](const FB::SocialUser& u) {
            ++h->ok;
            h->value = u.value();
        };
    }
    // Ends on either callback, so a test still has to check which of ok and err was counted, and
    // that the count is 1.
    bool settleUntilHeard() {
        return env.pumpUntil([h = heard] { return h->ok + h->err > 0; });
    }
    // Neither the game's console nor the platform's log holds the text.
    void expectNeverLogged(const std::string& text) {
        for (const auto& line : env.console) EXPECT_EQ(line.find(text), std::string::npos) << line;
        for (const auto& line : platformLog) EXPECT_EQ(line.find(text), std::string::npos) << line;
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
    EXPECT_EQ(FB::Create()->permissions(), L{});
}

// The user handed on has chosen fields of the reply. location shrinks from an object to its name,
// here Haifa, and link is left out. Where the reply has no location or email, the user lacks these
// keys altogether; a null in their place would make sameJson fail.
TEST_F(FBTest, GetUserLogsInWithThePermissionsAndHandsOnTheSocialUser) {
    struct Case {
        std::string label;
        Json reply;
        Json user;
    };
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
        EXPECT_FALSE(fb->fbCommand());
    }
}

// An object holds one command at a time. The friends query is given first and is still waiting for
// the log-in when GetUser takes its place, so its callbacks stay silent and api sees no query;
// after the log-in a single request goes out, for the user.
TEST_F(FBTest, OnlyTheLastCommandBeforeTheLogInRuns) {
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    auto first = std::make_shared<Heard>();
    auto fb = FB::Create();
    fb->GetUserFriendsNotUsing([first](const Json&) { ++first->ok; },
                               [first](const FB::Failure&) { ++first->err; });
    fb->GetUser(userOk(), err());
    ASSERT_TRUE(settleUntilHeard());
    env.settle();
    EXPECT_EQ(heard->ok, 1);
    EXPECT_EQ(first->ok + first->err, 0);
    EXPECT_EQ(sdk().requests.size(), 1u);
    EXPECT_TRUE(api.requests().empty());
}

// Both objects hear the same SDK. The two scripted ids differ, 1 for the user and post1 for the
// post, so a reply delivered to the wrong object shows in the value as well as in the counts.
TEST_F(FBTest, TwoObjectsInFlightEachHearTheirOwnReply) {
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    sdk().requestAnswers["me/feed"] = requestReply(Json{{"id", "post1"}});
    auto posted = std::make_shared<Heard>();
    auto user = FB::Create(FB::PermissionsTypes::AllInfo);
    auto post = FB::Create(FB::PermissionsTypes::Publish);
    user->GetUser(userOk(), err());
    post->shareGameResult(
        GameResult::Win, "Avi",
        [posted](const Json& v) {
            ++posted->ok;
            posted->value = v;
        },
        [posted](const FB::Failure&) { ++posted->err; });
    if (G().closeCB) G().closeCB();
    // Waits for two successes in all. If one command ended in err instead, the sum would stay at 1
    // and the wait would run into its limit.
    ASSERT_TRUE(env.pumpUntil([&] { return heard->ok + posted->ok > 1; }));
    env.settle();
    EXPECT_EQ(heard->ok, 1);
    EXPECT_EQ(heard->err, 0);
    EXPECT_EQ(heard->value["id"], "1");
    EXPECT_EQ(posted->ok, 1);
    EXPECT_EQ(posted->err, 0);
    EXPECT_EQ(posted->value["id"], "post1");
}

// The first log-in is answered with a logout phase. The object takes it as neither success nor
// failure: GetUser stays its command, no request goes out, and the SDK is not told to log out.
TEST_F(FBTest, ALogoutPhaseLeavesTheCommandPending) {
    sdk().loginAnswers.push_back(session("logout"));
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    auto fb = FB::Create();
    fb->GetUser(userOk(), err());
    env.settle();
    EXPECT_EQ(fb->fbCommand(), FB::fbCommands::GET_USER_INFO);
    EXPECT_TRUE(sdk().requests.empty());
    EXPECT_EQ(sdk().logouts, 0);
    // The login event is delivered by hand on the same object; the command kept from before must
    // now run without being given again.
    fb->fbListener(session("login"));
    ASSERT_TRUE(settleUntilHeard());
    EXPECT_EQ(heard->ok, 1);
}

// For both account kinds a cancel calls err with an empty failure, logs out of the SDK once and
// leaves the command in place. The kinds differ in the automatic log-in: kind 1 loses isLoginPref,
// kind 3 keeps it.
TEST_F(FBTest, ACancelledLogInClearsTheAutoLogInUnlessLinking) {
    for (int kind : {1, 3}) {
        SCOPED_TRACE(kind);
        *heard = {};
        sdk().logouts = 0;
        G().settings->set(Utils::LoginType, platform::BoxValue(kind));
        G().settings->set(Utils::isLoginPref, platform::BoxValue(true));
        // Emptied, so FB has to take the kind from the LoginType setting; the check below expects
        // it filled in from there.
        G().loginType.reset();
        sdk().loginAnswers.push_back(session("cancelled"));
        auto fb = FB::Create();
        fb->GetUser(userOk(), err());
        ASSERT_TRUE(settleUntilHeard());
        EXPECT_EQ(heard->err, 1);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(heard->failure));
        EXPECT_EQ(sdk().logouts, 1);
        EXPECT_EQ(G().loginType, static_cast<Account>(kind));
        EXPECT_EQ(G().settings->get(Utils::isLoginPref).has_value(), kind == 3);
        EXPECT_EQ(fb->fbCommand(), FB::fbCommands::GET_USER_INFO);
    }
}

// All three replies fail the command and hand the SDK's own event to err, but just one logs out: a
// body with an error field. The isError flag and a body that is a list rather than an object leave
// the session alone. In each case the command is cleared, unlike after a cancelled log-in.
TEST_F(FBTest, AReplyWithAnErrorLogsOutAndHandsOnTheEvent) {
    struct Case {
        std::string label;
        SocialEvent reply;
        int logouts;
    };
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
        auto* e = std::get_if<SocialEvent>(&heard->failure);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->response, c.reply.response);
        EXPECT_EQ(sdk().logouts, c.logouts);
        EXPECT_FALSE(fb->fbCommand());
    }
}

// A GetUser's err is remembered beyond its own object, so that a cancelled log-in can reach it.
// Once that GetUser has ended, well or badly, it must be forgotten: the counts stay at 1 and 0, or
// 0 and 1, although a second object's log-in is cancelled afterwards. The one log-out comes from
// that cancel.
TEST_F(FBTest, TheLogInFailureCallbackIsForgottenOnceItsGetUserHasFinished) {
    for (bool succeeded : {true, false}) {
        SCOPED_TRACE(succeeded);
        *heard = {};
        sdk().logouts = 0;
        sdk().requestAnswers["me"] =
            succeeded ? requestReply(Json{{"id", "1"}}) : SocialEvent{"request", "", "", "", true};
        auto scene = FB::Create(FB::PermissionsTypes::AllInfo);
        scene->GetUser(userOk(), err());
        ASSERT_TRUE(settleUntilHeard());
        // A later post whose log-in the player cancels no longer reaches the log-in scene.
        sdk().loginAnswers.push_back(session("cancelled"));
        auto post = FB::Create(FB::PermissionsTypes::Publish);
        post->BragHOF(2, "Friends", {}, {});
        if (G().closeCB) G().closeCB();
        env.settle();
        EXPECT_EQ(heard->ok, succeeded ? 1 : 0);
        EXPECT_EQ(heard->err, succeeded ? 0 : 1);
        EXPECT_EQ(sdk().logouts, 1);
    }
}

// The SDK answers log-ins in list order. The older object gets logout and keeps waiting, the
// second gets cancelled, and so does the third. The first cancel calls the err of the latest
// GetUser and uses it up, which leaves the older err at 0 and nothing for the third object's
// cancel.
TEST_F(FBTest, ACancelledLogInReachesTheLatestGetUsersCallbackOnce) {
    auto older = std::make_shared<Heard>();
    sdk().loginAnswers = {session("logout"), session("cancelled"), session("cancelled")};
    FB::Create()->GetUser({}, [older](const FB::Failure&) { ++older->err; });
    auto fb = FB::Create();
    fb->GetUser(userOk(), err());
    env.settle();
    // A third object's cancelled log-in finds nothing left to call.
    FB::Create()->GetUserFriendsNotUsing({}, {});
    env.settle();
    EXPECT_EQ(older->err, 0);
    EXPECT_EQ(heard->err, 1);
}

// Set while a callback of the test runs; a probe that dies meanwhile was freed under its feet.
bool callbackRunning = false;
int probesFreedWhileRunning = 0;
// Lives as long as a closure that holds it. If FB destroyed or overwrote a callback while running
// it, the closure would take the probe down with callbackRunning still true, and the counter would
// rise.
struct Probe {
    ~Probe() {
        if (callbackRunning) ++probesFreedWhileRunning;
    }
};

TEST_F(FBTest, ACallbackMayStartTheNextCommandOnItsOwnObject) {
    struct Case {
        std::string label;
        // Starts a command whose callback, holding the probe, starts another on the object.
        std::function<void(const FB::ObjectPtr&, std::shared_ptr<Probe>)> start;
    };
    // Takes the object by value: nothing of the calling closure is read after the first call.
    auto again = [](FB::Object* fb) {
        callbackRunning = true;
        // Two commands of different kinds, one with a user callback and one with a dialog
        // callback, so that more than one stored callback is replaced while the present one is
        // still running.
        fb->GetUser({}, {});
        fb->InviteFriend("5002", "Dana", {}, {}, nullptr);
        callbackRunning = false;
    };
    std::vector<Case> cases = {
        {"request ok",
         [again](const FB::ObjectPtr& fb, std::shared_ptr<Probe> p) {
             // The closure holds the object as well as the probe, so the two keep each other alive
             // until the object lets the callback go. A callback kept for good would leave watch
             // unexpired and fail the wait.
             fb->GetUser([fb, p, again](const FB::SocialUser&) { again(fb.get()); }, {});
         }},
        {"request err",
         [again](const FB::ObjectPtr& fb, std::shared_ptr<Probe> p) {
             fb->BragHOF(2, "Friends", {}, [fb, p, again](const FB::Failure&) { again(fb.get()); });
         }},
        {"query ok",
         [again](const FB::ObjectPtr& fb, std::shared_ptr<Probe> p) {
             fb->GetUserFriendsNotUsing([fb, p, again](const Json&) { again(fb.get()); }, {});
         }},
        {"dialog",
         [again](const FB::ObjectPtr& fb, std::shared_ptr<Probe> p) {
             fb->InviteFriend(
                 "5001", "Dana", [fb, p, again](const std::string&) { again(fb.get()); }, {},
                 nullptr);
         }},
    };
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    sdk().requestAnswers["me/feed"] = SocialEvent{"request", "", "", "", true};
    api.on("/fql", Reply::json(Json{{"data", Json::array()}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        probesFreedWhileRunning = 0;
        auto fb = FB::Create();
        auto probe = std::make_shared<Probe>();
        std::weak_ptr<Probe> watch = probe;
        // The test gives its own reference away with the move. From here on the closure and its
        // copies alone keep the probe, so watch expires when the last of them is gone.
        c.start(fb, std::move(probe));
        if (G().closeCB) G().closeCB();
        ASSERT_TRUE(env.pumpUntil([&] { return watch.expired(); }));
        EXPECT_EQ(probesFreedWhileRunning, 0);
        env.settle();
    }
}

// The query is started from inside GetUser's success callback and reports to heard. It must run to
// its end even though the object is just finishing another command: clearing the command after the
// callback instead of before would wipe the new one.
TEST_F(FBTest, ACommandStartedFromACallbackRuns) {
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    api.on("/fql", Reply::json(Json{{"data", Json::array({{{"uid", "5009"}}})}}));
    auto fb = FB::Create(FB::PermissionsTypes::AllInfo);
    // A raw pointer for the closure: fb outlives the wait, and a shared one would make the object
    // own itself.
    FB::Object* o = fb.get();
    fb->GetUser([this, o](const FB::SocialUser&) { o->GetUserFriendsNotUsing(ok(), err()); }, {});
    ASSERT_TRUE(settleUntilHeard());
    EXPECT_EQ(heard->ok, 1);
    EXPECT_EQ(heard->value.size(), 1u);
    EXPECT_EQ(sdk().logins.size(), 2u);
    EXPECT_FALSE(fb->fbCommand());
}

TEST_F(FBTest, ADialogEventAfterTheCommandEndedStopsTheDialogLoader) {
    auto fb = FB::Create();
    G().dialogLoader = Utils::StartLoader(0);
    fb->fbListener(SocialEvent{"dialog", "", "", "fbconnect://success", false});
    EXPECT_FALSE(G().dialogLoader);
    EXPECT_FALSE(Loader::current());
}

// ---- Friends ----

Json row(const std::string& uid, const std::string& first = "F") {
    return Json{{"uid", uid},
                {"first_name", first},
                {"last_name", "L"},
                {"pic_square", "https://p.invalid/" + uid + ".jpg"}};
}

// The service's record of a friend who plays.
Json played(const std::string& uid, const std::string& ids) {
    // The picture name follows from ids: 73 gives pic73. first_name is F here, so a test that
    // gives the query row another name can see which side won a merge.
    return Json{{"uid", uid}, {"first_name", "F"},      {"last_name", "L"},
                {"Ids", ids}, {"Picture", "pic" + ids}, {"IsOnline", true},
                {"Coins", 7}};
}

// A fetch of friends who play goes through three replies, one helper for each: the rows of the
// query, the ids the service confirms, and the records it returns on registration. Tests set these
// before they start a query. The boxes are new for each test, so no list from an earlier one takes
// part in the comparison for new friends.
struct FriendsTest : FBTest {
    void SetUp() override {
        FBTest::SetUp();
        G().FriendsPlaying = std::make_shared<MemoryBox>();
        G().NewFriendsPlaying = std::make_shared<MemoryBox>();
    }
    void answerQuery(const Json& rows) { api.on("/fql", Reply::json(Json{{"data", rows}})); }
    // The first service hands its payload under `d`: here the list of ids itself.
    void validate(const Json& ids) {
        env.service.on(First + "ValidateUsers", Reply::json(Json{{"d", ids}}));
    }
    void registered(const Json& records) {
        env.service.on(First + "UpdateUserFriends", Reply::json(envelope(records)));
    }
    // One GetUserFriendsUsing on a fresh object, to its end.
    void fetch() {
        auto fb = query(true);
        // A failed ASSERT leaves this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(settleUntilHeard());
        env.settle();
    }
    // One fetch in which the service confirms every friend and knows them as `records`.
    void fetchPlaying(const Json& records) {
        Json rows = Json::array(), ids = Json::array();
        for (const Json& r : records) {
            rows.push_back(row(r["uid"]));
            ids.push_back(r["uid"]);
        }
        answerQuery(rows);
        validate(ids);
        registered(records);
        fetch();
    }
    // One of the two queries on a fresh object.
    FB::ObjectPtr query(bool playing) {
        *heard = {};
        auto fb = FB::Create();
        if (playing)
            EXPECT_TRUE(fb->GetUserFriendsUsing(ok(), err()));
        else
            EXPECT_TRUE(fb->GetUserFriendsNotUsing(ok(), err()));
        return fb;
    }
    Json boxUsers(const platform::BoxPtr& box) { return box->get(BoxKeys::Users).value_or(Json()); }
    Json friendsUsing() { return G().CurUser.value()["FriendsUsing"]; }
};

// The player's id 1001 goes into the query text as it stands, and is_app_user is 1 for friends who
// play and 0 for the rest. The text is then URL-encoded into q, followed by the format and the
// token of the SDK's log-in.
TEST_F(FriendsTest, TheQueryGoesToTheApiHostWithTheEncodedTextAndTheToken) {
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        api.clearRecords();
        answerQuery(Json::array());
        validate(Json::array());
        registered(Json::array());
        auto fb = query(playing);
        ASSERT_TRUE(settleUntilHeard());
        auto reqs = api.requestsTo("/fql");
        ASSERT_EQ(reqs.size(), 1u);
        std::string fql =
            "SELECT uid, first_name, last_name, pic_square FROM user WHERE uid IN (SELECT uid2 "
            "FROM friend WHERE uid1 = 1001) AND is_app_user = " +
            std::string(playing ? "1" : "0") + " order by first_name asc";
        EXPECT_EQ(reqs[0].method, "GET");
        EXPECT_EQ(reqs[0].query,
                  "q=" + *Utils::urlencode(fql) + "&format=json&access_token=" + sdk().token);
        EXPECT_EQ(reqs[0].body, "");
        EXPECT_FALSE(reqs[0].hasHeader("Content-Type"));
        EXPECT_EQ(heard->ok, 1);
    }
}

// The reply is raw text because the spelling of the ids matters. 1234567890123456789 has more
// digits than a double can hold, yet must come out as text unchanged. The rows with a space before
// 42 and with 12a are dropped, so two of the four remain, in their order.
TEST_F(FriendsTest, BareIdsBecomeTextsWithEveryDigitAndOthersAreDropped) {
    api.on("/fql", Reply::text(R"({"data":[{"uid":123456789012345,"first_name":"A"},)"
                               R"({"uid":1234567890123456789,"first_name":"B"},)"
                               R"({"uid": 42,"first_name":"C"},{"uid":"12a","first_name":"D"}]})"));
    auto fb = query(false);
    ASSERT_TRUE(settleUntilHeard());
    ASSERT_EQ(heard->ok, 1);
    EXPECT_TRUE(sameJson(Json::array({{{"uid", "123456789012345"}, {"first_name", "A"}},
                                      {{"uid", "1234567890123456789"}, {"first_name", "B"}}}),
                         heard->value));
}

// A missing data key counts as no friends, not as a failure. The query for those who do not play
// ends there, while the playing one still asks the service to validate the empty list and then
// empties the player's FriendsUsing, which playerRecord had given two entries.
TEST_F(FriendsTest, AReplyWithoutDataIsAnEmptyList) {
    api.on("/fql", Reply::json(Json{{"paging", Json::object()}}));
    validate(Json::array());
    registered(Json::array());
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        env.service.clearRecords();
        auto fb = query(playing);
        ASSERT_TRUE(settleUntilHeard());
        env.settle();
        ASSERT_EQ(heard->ok, 1);
        if (!playing) {
            EXPECT_TRUE(sameJson(Json::array(), heard->value));
            continue;
        }
        auto v = env.service.requestsTo(First + "ValidateUsers");
        ASSERT_EQ(v.size(), 1u);
        // The ids are sent as one text that looks like a list, so an empty list is the two
        // characters [] and not a JSON array.
        EXPECT_EQ((*v[0].json)["ids"], "[]");
        EXPECT_TRUE(sameJson(Json::array(), friendsUsing()));
    }
}

// Each case fails before the service is asked. What was there must stay: the player's friends, the
// missing FriendsPlaying list, and the one entry in NewFriendsPlaying. The failure is an HttpEvent
// even where the transfer itself went well and just the body was of no use.
TEST_F(FriendsTest, AFailedQueryChangesNothingAndHandsOnTheHttpEvent) {
    struct Case {
        std::string label;
        Reply reply;
        bool refused = false;  // no connection: status -1
    };
    std::vector<Case> cases = {
        {"status 500", Reply::json(Json{{"data", Json::array()}}, 500)},
        {"not JSON", Reply::text("<html>")},
        {"data not a list", Reply::json(Json{{"data", {{"uid", "1"}}}})},
        {"refused", Reply::text(""), true},
    };
    Json before = friendsUsing();
    G().NewFriendsPlaying->set(BoxKeys::Users, Json::array({played("309", "79")}));
    for (bool playing : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.label + (playing ? " (playing)" : " (not playing)"));
            env.service.clearRecords();
            api.on("/fql", c.reply);
            // Port 1 on this machine is taken to have no listener, so the connection is refused
            // and the event has status -1.
            platform::socialSettings().apiHost = c.refused ? "http://127.0.0.1:1" : api.base();
            auto fb = query(playing);
            ASSERT_TRUE(settleUntilHeard());
            env.settle();
            EXPECT_EQ(heard->err, 1);
            auto* e = std::get_if<platform::HttpEvent>(&heard->failure);
            ASSERT_TRUE(e);
            EXPECT_EQ(e->status, c.refused ? -1 : c.reply.status);
            EXPECT_TRUE(env.service.requests().empty());
            EXPECT_TRUE(sameJson(before, friendsUsing()));
            EXPECT_FALSE(G().FriendsPlaying->get(BoxKeys::Users));
            EXPECT_EQ(boxUsers(G().NewFriendsPlaying).size(), 1u);
            EXPECT_FALSE(G().settings->get("HaveNewFriendsPlaying"));
        }
    }
}

// Four rows come in. x9 is not all digits and goes before validation, so the service is asked
// about 301, 302 and 303; it confirms 301 and 303, and these two are registered. The player's
// record keeps them merged, with the service's Ids and Picture added to the query's row.
TEST_F(FriendsTest, ValidatedRowsAreKeptWithTheServiceFieldsAndRegistered) {
    answerQuery(Json::array({row("301", "A"), row("302", "B"), row("303", "C"), row("x9")}));
    validate(Json::array({"301", "303"}));
    registered(Json::array({played("301", "71"), played("303", "73")}));
    fetch();
    ASSERT_EQ(heard->ok, 1);
    EXPECT_TRUE(
        sameJson(Json::array({played("301", "71"), played("303", "73")}), heard->value["Value"]));
    auto v = env.service.requestsTo(First + "ValidateUsers");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ((*v[0].json)["ids"], "[301,302,303]");
    auto u = env.service.requestsTo(First + "UpdateUserFriends");
    ASSERT_EQ(u.size(), 1u);
    // Each id has a comma before it, the first one too.
    EXPECT_EQ((*u[0].json)["fids"], ",301,303");
    Json kept = friendsUsing();
    ASSERT_EQ(kept.size(), 2u);
    // A comes from the query and the service said F, so the query's name wins. The service's Ids
    // of 71 is found under PtwIds as well.
    EXPECT_EQ(kept[0]["first_name"], "A");
    EXPECT_EQ(kept[0]["PtwIds"], "71");
    EXPECT_EQ(kept[0]["Ids"], "71");
    EXPECT_EQ(kept[1]["Picture"], "pic73");
    EXPECT_EQ(kept[1]["pic_square"], "https://p.invalid/303.jpg");
    // The box takes the records as the service sent them, without the fields of the query.
    EXPECT_TRUE(sameJson(heard->value["Value"], boxUsers(G().FriendsPlaying)));
}

TEST_F(FriendsTest, ValidationKeepingNoneRegistersAnEmptyList) {
    answerQuery(Json::array({row("301")}));
    validate(Json::array());
    registered(Json::array());
    fetch();
    EXPECT_EQ(heard->ok, 1);
    EXPECT_TRUE(sameJson(Json::array(), friendsUsing()));
    auto u = env.service.requestsTo(First + "UpdateUserFriends");
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ((*u[0].json)["fids"], "");
}

// Without an answer from the validation all rows are registered, so the fetch still succeeds. The
// player's record then holds just what the service returned: sameJson would fail on a pic_square
// or PtwIds merged in, as happens after a good validation.
TEST_F(FriendsTest, AFailedValidationRegistersEveryRowAndKeepsTheServiceRecords) {
    answerQuery(Json::array({row("301"), row("302")}));
    env.service.on(First + "ValidateUsers", Reply::text("down", 500));
    registered(Json::array({played("301", "71"), played("302", "72")}));
    fetch();
    EXPECT_EQ(heard->ok, 1);
    auto u = env.service.requestsTo(First + "UpdateUserFriends");
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ((*u[0].json)["fids"], ",301,302");
    EXPECT_TRUE(sameJson(Json::array({played("301", "71"), played("302", "72")}), friendsUsing()));
}

TEST_F(FriendsTest, AFailedRegistrationReachesErrAndLeavesTheBoxes) {
    answerQuery(Json::array({row("301")}));
    validate(Json::array({"301"}));
    env.service.on(First + "UpdateUserFriends", Reply::text("down", 500));
    fetch();
    EXPECT_EQ(heard->err, 1);
    EXPECT_TRUE(std::holds_alternative<service::ServiceError>(heard->failure));
    EXPECT_FALSE(G().FriendsPlaying->get(BoxKeys::Users));
    // playerRecord starts with two friends. One here shows that the validated row had been put on
    // the player by the time the registration failed.
    EXPECT_EQ(friendsUsing().size(), 1u);
}

// New means on this fetch's list but not on the one FriendsPlaying holds from the fetch before.
// The first fetch has nothing to compare with. The second compares 301 with 301, 302, 303 and adds
// 303, then 302. The third gets the same replies again, so nobody is added and the earlier finds
// stay.
TEST_F(FriendsTest, NewFriendsArePickedUpOverThreeFetches) {
    // The first fetch on a device flags nobody.
    fetchPlaying(Json::array({played("301", "71")}));
    EXPECT_FALSE(G().NewFriendsPlaying->get(BoxKeys::Users));
    EXPECT_FALSE(G().settings->get("HaveNewFriendsPlaying"));

    // Two more: appended last-first.
    fetchPlaying(Json::array({played("301", "71"), played("302", "72"), played("303", "73")}));
    Json expected = Json::array({played("303", "73"), played("302", "72")});
    EXPECT_TRUE(sameJson(expected, boxUsers(G().NewFriendsPlaying)));
    EXPECT_EQ(G().settings->get("HaveNewFriendsPlaying"), Json(true));

    // Nobody new: the list stays, the setting stays true.
    fetch();
    EXPECT_TRUE(sameJson(expected, boxUsers(G().NewFriendsPlaying)));
    EXPECT_EQ(G().settings->get("HaveNewFriendsPlaying"), Json(true));
}

// 302 is new in the second fetch, gone in the third and back in the fourth, where it is again
// missing from the previous list. NewFriendsPlaying already has it, so it must not be added twice.
// The match has to be by friend: IsOnline and Coins have changed, and whole records would no
// longer be equal.
TEST_F(FriendsTest, AFriendWhoComesBackIsListedAsNewOnceWhateverChangedOnTheRecord) {
    Json a = played("301", "71"), b = played("302", "72");
    fetchPlaying(Json::array({a}));
    fetchPlaying(Json::array({a, b}));
    fetchPlaying(Json::array({a}));
    // Back again, now offline and with more brain cells: still the one friend.
    b["IsOnline"] = false;
    b["Coins"] = 90;
    fetchPlaying(Json::array({a, b}));
    Json added = boxUsers(G().NewFriendsPlaying);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]["uid"], "302");
}

// The id becomes part of the query text, so one that is not all digits ends in err before a
// request is made. The failure is still an HttpEvent, though no transfer took place.
TEST_F(FriendsTest, APlayerIdThatIsNotAllDigitsSendsNoQuery) {
    env.logIn(Json{{"User", {{"Ids", "1 OR 1=1"}}}});
    for (bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        auto fb = query(playing);
        ASSERT_TRUE(settleUntilHeard());
        EXPECT_EQ(heard->err, 1);
        EXPECT_TRUE(std::holds_alternative<platform::HttpEvent>(heard->failure));
    }
    EXPECT_TRUE(api.requests().empty());
    EXPECT_TRUE(env.service.requests().empty());
}

TEST_F(FriendsTest, TheTokenIsNeverLogged) {
    fetchPlaying(Json::array({played("301", "71")}));
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    *heard = {};
    FB::Create()->GetUser(userOk(), err());
    ASSERT_TRUE(settleUntilHeard());
    // Shows that the token really was sent with a query; without this and the check for a filled
    // console, the search would pass on an idle run.
    ASSERT_EQ(api.requestsTo("/fql").size(), 1u);
    // The run logs in the Full mode, yet never the token.
    EXPECT_EQ(G().DEBUG_MODE, DebugMode::Full);
    ASSERT_FALSE(env.console.empty());
    expectNeverLogged(sdk().token);
}

// ---- Posts and invitations ----

struct PostsTest : FBTest {
    platform::RecordingMATHandler& mat() { return *testing_support::testServices().mat; }
    // Collects the pairs of the last request by key. A key sent twice would be kept once, with its
    // later value, so the size is the number of different keys. Empty when nothing was sent.
    std::map<std::string, std::string> lastPost() {
        std::map<std::string, std::string> m;
        if (sdk().requests.empty()) return m;
        for (const auto& [k, v] : sdk().requests.back().params) m[k] = v;
        return m;
    }
    void SetUp() override {
        FBTest::SetUp();
        sdk().requestAnswers["me/feed"] = requestReply(Json{{"id", "post1"}});
        G().loginType = Account::Facebook;
    }
};

// A picture address as literal pieces, each followed by r(max) when max is not 0.
struct Piece {
    std::string text;
    int max = 0;
};
using Pieces = std::vector<Piece>;

// Matches the pieces from left to right. For the win picture: the text up to Wons/, a number from
// 1 to 5, the text .jpg?fbimagecache=, a number from 1 to 10000, then the end. All digits at a
// number's place are taken, so a piece after a number must not begin with one.
void expectPicture(const std::string& actual, const Pieces& pieces) {
    size_t pos = 0;
    for (const auto& piece : pieces) {
        ASSERT_EQ(actual.substr(pos, piece.text.size()), piece.text) << actual;
        pos += piece.text.size();
        if (!piece.max) continue;
        size_t end = pos;
        while (end < actual.size() && std::isdigit(static_cast<unsigned char>(actual[end]))) ++end;
        // stoi would throw on an empty text, so at least one digit is asked for first.
        ASSERT_GT(end, pos) << actual;
        int n = std::stoi(actual.substr(pos, end - pos));
        EXPECT_GE(n, 1);
        EXPECT_LE(n, piece.max);
        pos = end;
    }
    EXPECT_EQ(pos, actual.size()) << actual;
}

std::string actions(const std::string& name) {
    return Json::array({{{"name", name}, {"link", Utils::FacebookPageURL}}}).dump();
}

TEST(FBRanks, PlacesTakeTheirEnding) {
    std::vector<std::pair<int64_t, std::string>> cases = {{1, "I'm ranked 1st place"},
                                                          {2, "I'm ranked 2nd place"},
                                                          {3, "I'm ranked 3rd place"},
                                                          {11, "I'm ranked 11th place"},
                                                          {21, "I'm ranked 21th place"}};
    for (const auto& [rank, text] : cases) EXPECT_EQ(FB::rankText(rank), text);
}

TEST_F(PostsTest, EachPostSendsItsFeedParameters) {
    // confirmation says whether the call puts up its box at once, seen by closeCB being set when
    // it returns. picture allows for numbers that vary through its pieces. Cases without a link of
    // their own take the default, the product page.
    struct Case {
        std::string label;
        std::function<void(FB::Object&, FB::Ok, FB::Err)> call;
        std::string name, description, action;
        Pieces picture;
        bool confirmation;
        std::string link = Utils::FacebookProductPage;
        bool reported = true;  // fbShared just before the request
    };
    auto fixed = [](const std::string& path) { return service::staticURL(path); };
    std::vector<Case> cases = {
        {"ShareChallenge",
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             o.ShareChallenge("Cat", "Dog", "Cow", "None", "http://s.invalid/q/1.jpg",
                              "Check out this photo on Pictowits.", "Play it on Pictowits!", true,
                              ok, err);
         },
         "Check out this photo on Pictowits.",
         "Cat, Dog, Cow or None?",
         "Play it on Pictowits!",
         {{"http://s.invalid/q/1.jpg?watermark=cl&width=300&height=300&mode=crop&fbimagecache=",
           10000}},
         true},
        {"ShareChallenge, address with a query",
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             // This address already has a question mark, so the picture settings must be added
             // with & where the case before starts them with a question mark.
             o.ShareChallenge("A", "B", "C", "All", "http://s.invalid/q?id=4", "H", "Act", true, ok,
                              err);
         },
         "H",
         "A, B, C or All?",
         "Act",
         {{"http://s.invalid/q?id=4&watermark=cl&width=300&height=300&mode=crop&fbimagecache=",
           10000}},
         true},
        {"FirstTimeHOF",
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.FirstTimeHOF("Dana", "Israel", ok, err); },
         "Dana is officially one of the best Pictowits players in Israel!",
         "Working hard on conquering the rest of the world.", "Pictowits.",
         Pieces{{fixed("/fb/FirstTimeHOF.jpg?fbimagecache="), 10000}}, false},
        {"shareGameResult",
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             o.shareGameResult(GameResult::Win, "Avi Cohen", ok, err);
         },
         "I just beat Avi Cohen on Pictowits.",
         "Do you have what it takes to beat me?",
         "Challenge me on Pictowits.",
         {{fixed("/fb/Wons/"), 5}, {".jpg?fbimagecache=", 10000}},
         true},
        {"BragHOF WorldWide",
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.BragHOF(1, "WorldWide", ok, err); },
         "I'm ranked 1st place in the world!", "Who can beat me now?", "Challenge me on Pictowits",
         Pieces{{fixed("/fb/WW_HOF.jpg?fbimagecache="), 10000}}, true},
        {"BragHOF Friends",
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.BragHOF(2, "Friends", ok, err); },
         "I'm way better than my friends.", "I'm ranked 2nd place among all my friends!",
         "Challenge me on Pictowits.", Pieces{{fixed("/fb/F_HOF.jpg?fbimagecache="), 10000}}, true},
        {"BragHOF Contributions",
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.BragHOF(3, "Contributions", ok, err); },
         "I've been incredibly creative on Pictowits!",
         "Do you have enough brain cells to beat me?", "Challenge me on Pictowits.",
         Pieces{{fixed("/fb/CONT_HOF.jpg?fbimagecache="), 10000}}, true},
        {"BragHOF country",
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.BragHOF(11, "Israel", ok, err); },
         "I'm ranked 11th place in Israel!", "Getting ready to take over the world.",
         "Challenge me on Pictowits.", Pieces{{fixed("/fb/C_HOF.jpg?fbimagecache="), 10000}}, true},
        {"AutoPost with a link",
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             o.AutoPost(FB::FeedPost(Json{{"Header", "Hd"},
                                          {"Description", "Ds"},
                                          {"Picture", "http://p.invalid/x.jpg?n="},
                                          {"Action", "Go"},
                                          {"Link", "http://l.invalid"}}),
                        ok, err);
         },
         "Hd",
         "Ds",
         "Go",
         {{"http://p.invalid/x.jpg?n="}},
         false,
         "http://l.invalid"},
        {"AutoPost, empty link",
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             // An empty link counts as none, and the default in the table then applies.
             o.AutoPost(FB::FeedPost(Json{{"Header", "Hd"},
                                          {"Description", "Ds"},
                                          {"Picture", "p"},
                                          {"Action", "Go"},
                                          {"Link", ""}}),
                        ok, err);
         },
         "Hd",
         "Ds",
         "Go",
         {{"p"}},
         false},
        {"NewBrainLevelUp",
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             // The level in the header is read from the current user, so 12 has to be set before
             // the call.
             G().CurUser.User().set("TotalLevel", 12);
             o.NewBrainLevelUp(ok, err, true);
         },
         "I hit brain level 12 on Pictowits!",
         "Will you get a higher brain level than me?",
         "Beat me on Pictowits.",
         {{fixed("/fb/pictowtis.jpg")}},
         false},
        {"StartPlay",
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.StartPlay("Dana Levi", ok, err); },
         "Dana Levi started playing a game on Pictowits.",
         "Come find your inner genius!",
         "Pictowits",
         {{fixed("/fb/started/"), 21},
          {".jpg?watermark=cl&w=300&h=300&mode=crop&fbimagecache=", 10000}},
         false,
         Utils::FacebookProductPage,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        *heard = {};
        sdk().requests.clear();
        mat().calls.clear();
        auto fb = FB::Create(FB::PermissionsTypes::Publish);
        c.call(*fb, ok(), err());
        EXPECT_EQ(static_cast<bool>(G().closeCB), c.confirmation);
        if (G().closeCB) G().closeCB();
        // No hook was set before the call, so closing the box must leave none behind.
        EXPECT_FALSE(G().closeCB);
        ASSERT_TRUE(settleUntilHeard());
        EXPECT_EQ(heard->ok, 1);
        ASSERT_EQ(sdk().requests.size(), 1u);
        EXPECT_EQ(sdk().requests[0].path, "me/feed");
        EXPECT_EQ(sdk().requests[0].method, "POST");
        auto p = lastPost();
        EXPECT_EQ(p.size(), 6u);
        EXPECT_EQ(p["name"], c.name);
        EXPECT_EQ(p["description"], c.description);
        EXPECT_EQ(p["caption"], "Pictowits");
        EXPECT_EQ(p["link"], c.link);
        EXPECT_EQ(p["actions"], actions(c.action));
        expectPicture(p["picture"], c.picture);
        if (!c.reported) {
            EXPECT_TRUE(mat().calls.empty());
            continue;
        }
        ASSERT_EQ(mat().calls.size(), 1u);
        EXPECT_EQ(mat().calls[0].function, "fbShared");
    }
}

// Four calls, one post. While automatic posts are off, a refused first-time post must leave
// HOFPost false, or the player would lose it. Once they are on it is made and HOFPost turns true,
// so the second try is refused.
TEST_F(PostsTest, TheFirstTimePostIsMadeOncePerDeviceAndNotWhileAutoPostsAreOff) {
    G().settings->set("HOFPost", platform::BoxValue(false));
    G().settings->set("FBautoposts", platform::BoxValue(false));
    EXPECT_FALSE(FB::Create()->FirstTimeHOF("D", "C", ok(), err()));
    EXPECT_FALSE(FB::Create()->AutoPost(FB::FeedPost(Json{{"Header", "H"}}), ok(), err()));
    EXPECT_EQ(G().settings->get("HOFPost"), Json(false));

    // No value removes the key, and a missing setting counts as on.
    G().settings->set("FBautoposts", std::nullopt);
    EXPECT_TRUE(FB::Create()->FirstTimeHOF("D", "C", ok(), err()));
    EXPECT_EQ(G().settings->get("HOFPost"), Json(true));
    EXPECT_FALSE(FB::Create()->FirstTimeHOF("D", "C", ok(), err()));
    env.settle();
    EXPECT_EQ(sdk().requests.size(), 1u);
}

// For a player who logged in by e-mail the methods fall into three groups. GetUser, the friends
// query, the challenge, the game result, BragHOF and NewBrainLevelUp log in and go ahead.
// FirstTimeHOF and AutoPost are refused quietly. Invitations and StartPlay are refused too, but
// show the connect screen. NewBrainLevelUp alone also logs out of the SDK.
TEST_F(PostsTest, WhatEachMethodDoesForAnEmailAccount) {
    struct Case {
        std::string label;
        std::function<bool(FB::Object&, FB::Ok, FB::Err)> call;
        bool taken;
        int connects, logins, logouts, posts;
    };
    using O = FB::Object;
    std::vector<Case> cases = {
        {"GetUser", [this](O& o, FB::Ok, FB::Err err) { return o.GetUser(userOk(), err); }, true, 0,
         1, 0, 0},
        {"GetUserFriendsNotUsing",
         [](O& o, FB::Ok ok, FB::Err err) { return o.GetUserFriendsNotUsing(ok, err); }, true, 0, 1,
         0, 0},
        {"ShareChallenge",
         [](O& o, FB::Ok ok, FB::Err err) {
             return o.ShareChallenge("A", "B", "C", "D", "http://p.invalid/1.jpg", "H", "Act", true,
                                     ok, err);
         },
         true, 0, 1, 0, 1},
        {"shareGameResult",
         [](O& o, FB::Ok ok, FB::Err err) {
             return o.shareGameResult(GameResult::Win, "Avi", ok, err);
         },
         true, 0, 1, 0, 1},
        {"BragHOF", [](O& o, FB::Ok ok, FB::Err err) { return o.BragHOF(2, "Friends", ok, err); },
         true, 0, 1, 0, 1},
        {"FirstTimeHOF",
         [](O& o, FB::Ok ok, FB::Err err) { return o.FirstTimeHOF("D", "C", ok, err); }, false, 0,
         0, 0, 0},
        {"AutoPost",
         [](O& o, FB::Ok ok, FB::Err err) {
             return o.AutoPost(FB::FeedPost(Json{{"Header", "H"}}), ok, err);
         },
         false, 0, 0, 0, 0},
        {"NewBrainLevelUp",
         [](O& o, FB::Ok ok, FB::Err err) { return o.NewBrainLevelUp(ok, err, true); }, true, 0, 1,
         1, 1},
        {"InviteFriend",
         [](O& o, FB::Ok, FB::Err) { return o.InviteFriend("5001", "Dana", {}, {}, nullptr); },
         false, 1, 0, 0, 0},
        {"InviteFriendThroughKey",
         [](O& o, FB::Ok, FB::Err) {
             return o.InviteFriendThroughKey("5001", "Dana", {}, {}, nullptr);
         },
         false, 1, 0, 0, 0},
        {"StartPlay", [](O& o, FB::Ok ok, FB::Err err) { return o.StartPlay("Dana", ok, err); },
         false, 1, 0, 0, 0},
    };
    sdk().requestAnswers["me"] = requestReply(Json{{"id", "1"}});
    int connects = 0;
    slots::login().showFBConnectScreen = [&connects](const std::optional<std::string>& t) {
        EXPECT_FALSE(t);
        ++connects;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        G().loginType = Account::Pictowits;
        connects = 0;
        sdk().logins.clear();
        sdk().requests.clear();
        sdk().dialogs.clear();
        sdk().logouts = 0;
        *heard = {};
        EXPECT_EQ(c.call(*FB::Create(), ok(), err()), c.taken);
        if (G().closeCB) G().closeCB();
        // Without a log-in there is no reply to wait for; settling gives a stray request time to
        // appear instead.
        if (c.logins)
            ASSERT_TRUE(settleUntilHeard());
        else
            env.settle();
        EXPECT_EQ(connects, c.connects);
        EXPECT_EQ(static_cast<int>(sdk().logins.size()), c.logins);
        EXPECT_EQ(sdk().logouts, c.logouts);
        auto posts = std::count_if(sdk().requests.begin(), sdk().requests.end(),
                                   [](const auto& r) { return r.path == "me/feed"; });
        EXPECT_EQ(posts, c.posts);
        EXPECT_TRUE(sdk().dialogs.empty());
    }
}

TEST_F(PostsTest, AnInvitationOpensTheDialogReportsAndHandsOnItsResult) {
    struct Case {
        bool throughKey;
        std::string message;
    };
    std::vector<Case> cases = {
        {false,
         "Come play with me on Pictowits - the social gaming zone for people with brain cells. "
         "Can you beat me?"},
        {true,
         "Please send me a rescue key in Pictowits! Lets see if I can steal your brain cells in "
         "this picture guessing game."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throughKey);
        sdk().dialogs.clear();
        mat().calls.clear();
        std::vector<std::string> results;
        auto fb = FB::Create();
        auto dialogOk = [&results](const std::string& r) { results.push_back(r); };
        if (c.throughKey)
            fb->InviteFriendThroughKey("5001", "Dana", dialogOk, err(), nullptr);
        else
            fb->InviteFriend("5001", "Dana", dialogOk, err(), nullptr);
        ASSERT_TRUE(env.pumpUntil([&] { return !results.empty(); }));
        ASSERT_EQ(sdk().dialogs.size(), 1u);
        EXPECT_EQ(sdk().dialogs[0].path, "apprequests");
        EXPECT_EQ(sdk().dialogs[0].params,
                  (platform::SocialParams{
                      {"to", "5001"}, {"title", "Pictowits"}, {"message", c.message}}));
        ASSERT_EQ(mat().calls.size(), 1u);
        EXPECT_EQ(mat().calls[0].function, "invited");
        EXPECT_EQ(results, std::vector<std::string>{sdk().dialogAnswer.response});
        // The command has ended, but the dialog callback must be kept: the event sent by hand next
        // still has to reach it.
        EXPECT_FALSE(fb->fbCommand());
        // A late dialog event still reaches dialogOk.
        fb->fbListener(SocialEvent{"dialog", "", "", "Dialog cancelled", false});
        EXPECT_EQ(results.back(), "Dialog cancelled");
    }
}

// A missing caption or picture stops the challenge before its confirmation and log-in. The call
// still returns true and neither callback runs, so a caller learns nothing from it about whether a
// post was made.
TEST_F(PostsTest, AChallengeWithoutACaptionOrPicturePostsNothing) {
    using T = FB::Object::Text;
    struct Case {
        std::string label;
        T answer2, picture;
    };
    std::vector<Case> cases = {
        {"no caption", std::nullopt, "http://p.invalid/1.jpg"},
        {"no picture", "B", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto fb = FB::Create();
        EXPECT_TRUE(
            fb->ShareChallenge("A", c.answer2, "C", "D", c.picture, "H", "Act", true, ok(), err()));
        env.settle();
        EXPECT_FALSE(G().closeCB);
        EXPECT_TRUE(sdk().logins.empty());
        EXPECT_FALSE(fb->fbCommand());
        EXPECT_EQ(heard->ok + heard->err, 0);
    }
}

// ---- Pictures ----

struct PicturesTest : FBTest {
    std::vector<FB::UserPic> got;
    FB::UserPicCB collect() {
        return [this](const FB::UserPic& p) { got.push_back(p); };
    }
    // A real picture of more than 100 bytes: the tests below show that a file of 100 bytes does
    // not serve and that a tiny body is fetched again.
    std::string picture() {
        auto bytes =
            platform::files::readText("Images/PopUp/player.png", platform::Folder::Resource);
        EXPECT_TRUE(bytes && bytes->size() > 100);
        return bytes.value_or("");
    }
    void servePicture(const std::string& id) {
        Reply r = Reply::text(picture());
        r.contentType = "image/png";
        api.on("/" + id + "/picture", r);
    }
    // fbData maps a user id to the name of that user's picture in the caches folder. No table and
    // no entry both give nullopt.
    std::optional<std::string> mapped(const std::string& id) {
        auto map = Utils::loadTable("fbData");
        if (!map || !map->contains(id)) return std::nullopt;
        return (*map)[id].get<std::string>();
    }
    bool waitForPicture() {
        return env.pumpUntil([this] { return !got.empty(); });
    }
};

// For these ids the callback runs inside GetUserPic, as got is checked without a frame being run.
// No entry goes into fbData and, even after settling, no request is made.
TEST_F(PicturesTest, TheTwoFixedIdsShowTheirResourcePictureAtOnce) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {SytemUserId, "Images/AddQ/sysicon.png"}, {UnknownUserId, "Images/PopUp/player.png"}};
    for (const auto& [id, file] : cases) {
        SCOPED_TRACE(id);
        got.clear();
        FB::Create()->GetUserPic(id, 0, 0, collect(), 38, 38);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].fileName, file);
        ASSERT_TRUE(got[0].target);
        EXPECT_EQ(got[0].target->pic, got[0].target->FBuserPic);
        EXPECT_FALSE(mapped(id));
    }
    env.settle();
    EXPECT_TRUE(api.requests().empty());
}

// The first round gives no size and gets 50, the second asks for 38. Both use one file, whose name
// ends in _150.jpg whatever the size asked for, and show it at their own size.
TEST_F(PicturesTest, APictureIsDownloadedOnceAndThenShownFromTheCache) {
    servePicture("5001");
    for (auto size : {std::optional<double>(), std::optional<double>(38)}) {
        SCOPED_TRACE(size ? "38" : "default");
        got.clear();
        api.clearRecords();
        auto fb = FB::Create();
        fb->GetUserPic("5001", 0, 0, collect(), size, size);
        // Once the file is at hand the callback runs before the call returns.
        EXPECT_EQ(got.size(), size ? 1u : 0u);
        ASSERT_TRUE(waitForPicture());
        ASSERT_EQ(got.size(), 1u);
        ASSERT_TRUE(got[0].target);
        EXPECT_EQ(got[0].target->pic->width(), size.value_or(50));
        EXPECT_EQ(got[0].target->pic->height(), size.value_or(50));
        EXPECT_EQ(mapped("5001"), got[0].fileName);
        // Ten characters are friend and the four digits of the id; eight at the end are _150.jpg.
        // What stands between them may vary.
        EXPECT_EQ(got[0].fileName.substr(0, 10), "friend5001");
        EXPECT_EQ(got[0].fileName.substr(got[0].fileName.size() - 8), "_150.jpg");
    }
    // The first call fetched it; the second found it in the cache.
    EXPECT_TRUE(api.requests().empty());
}

TEST_F(PicturesTest, AMappedFileThatCannotServeIsFetchedAgainUnderAFreshName) {
    struct Case {
        std::string label, id, mappedName;
        platform::Folder folder;
        std::string fileName, content;
    };
    // The first file is too small to be a picture. The second holds a good picture, so its size
    // cannot be why it is refused: the name leads out of the caches folder. In both cases the
    // entry in fbData must be replaced by a new name, and a download must follow.
    std::vector<Case> cases = {
        {"100 bytes", "5002", "friend5002old_150.jpg", platform::Folder::Caches,
         "friend5002old_150.jpg", std::string(100, 'x')},
        {"a name that leaves the caches folder", "5006", "../Documents/outside_150.jpg",
         platform::Folder::Documents, "outside_150.jpg", picture()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        got.clear();
        platform::files::writeText(c.fileName, c.folder, c.content);
        Utils::saveTable(Json{{c.id, c.mappedName}}, "fbData");
        servePicture(c.id);
        FB::Create()->GetUserPic(c.id, 0, 0, collect());
        EXPECT_TRUE(got.empty());
        ASSERT_TRUE(waitForPicture());
        ASSERT_TRUE(got[0].target);
        EXPECT_EQ(got[0].fileName.substr(0, 10), "friend" + c.id);
        EXPECT_NE(got[0].fileName, c.mappedName);
        EXPECT_EQ(mapped(c.id), got[0].fileName);
        auto reqs = api.requestsTo("/" + c.id + "/picture");
        ASSERT_EQ(reqs.size(), 1u);
        EXPECT_EQ(reqs[0].query, "width=150&height=150");
        // The earlier file stays where it is.
        EXPECT_TRUE(platform::files::exists(c.fileName, c.folder));
    }
}

// The name is entered in fbData even though no file follows, and the one callback carries isError
// and no target.
TEST_F(PicturesTest, AFailedDownloadLeavesTheNameAndReportsTheError) {
    api.on("/5003/picture", Reply::text("gone", 404));
    FB::Create()->GetUserPic("5003", 0, 0, collect());
    ASSERT_TRUE(waitForPicture());
    env.settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isError);
    EXPECT_FALSE(got[0].target);
    auto name = mapped("5003");
    ASSERT_TRUE(name);
    EXPECT_FALSE(platform::files::exists(*name, platform::Folder::Caches));
}

// A body of four bytes is too small to be a picture, so it is asked for again until
// cacheDownloadTries, here 3, is reached. The callback hears of it once, and no file is kept.
TEST_F(PicturesTest, ATinyBodyIsFetchedUpToTheBound) {
    G().cacheDownloadTries = 3;
    api.on("/5004/picture", Reply::text("tiny"));
    FB::Create()->GetUserPic("5004", 0, 0, collect());
    ASSERT_TRUE(waitForPicture());
    env.settle();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isError);
    EXPECT_EQ(api.requestsTo("/5004/picture").size(), 3u);
    EXPECT_FALSE(platform::files::exists(*mapped("5004"), platform::Folder::Caches));
}

// The id is used in the request path and the file name. One with other characters than digits gets
// its error before GetUserPic returns, with no request and no table written.
TEST_F(PicturesTest, AnIdThatIsNotAllDigitsDownloadsNothing) {
    FB::Create()->GetUserPic("../5005", 0, 0, collect());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isError);
    env.settle();
    EXPECT_TRUE(api.requests().empty());
    EXPECT_FALSE(Utils::loadTable("fbData"));
}

// The recording SDK is replaced by the desktop one, so the record and the post go over http to
// api, and the requests can be checked as sent. The token travels in the Authorization header; the
// query of the /me request is empty.
TEST_F(PostsTest, TheDesktopSdkCarriesTheRecordAndAPostOverTheWire) {
    platform::setSocialSdk(platform::makeDesktopSocialSdk());
    platform::socialSettings().accessToken = "desktop-token-77";
    api.on("/me", Reply::json(Json{{"id", "5551"},
                                   {"first_name", "Dana"},
                                   {"last_name", "Levi"},
                                   {"gender", "female"},
                                   {"locale", "en_US"}}));
    api.on("/me/feed", Reply::json(Json{{"id", "5551_9"}}));
    auto fb = FB::Create(FB::PermissionsTypes::AllInfo);
    fb->GetUser(userOk(), err());
    ASSERT_TRUE(settleUntilHeard());
    EXPECT_EQ(heard->ok, 1);
    EXPECT_TRUE(sameJson(
        Json{{"id", "5551"}, {"first_name", "Dana"}, {"last_name", "Levi"}, {"gender", "female"}},
        heard->value));

    *heard = {};
    fb->BragHOF(2, "Friends", ok(), err());
    if (G().closeCB) G().closeCB();
    ASSERT_TRUE(settleUntilHeard());
    EXPECT_EQ(heard->ok, 1);
    EXPECT_EQ(heard->value["id"], "5551_9");
    auto me = api.requestsTo("/me");
    ASSERT_EQ(me.size(), 1u);
    EXPECT_EQ(me[0].method, "GET");
    EXPECT_EQ(me[0].query, "");
    EXPECT_EQ(me[0].header("Authorization"), "Bearer desktop-token-77");
    auto posts = api.requestsTo("/me/feed");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].header("Authorization"), "Bearer desktop-token-77");
    EXPECT_EQ(posts[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // Form encoding with %27 for the apostrophe and %20, not a plus sign, for a space.
    EXPECT_NE(posts[0].body.find("name=I%27m%20way%20better%20than%20my%20friends."),
              std::string::npos)
        << posts[0].body;
    EXPECT_NE(posts[0].body.find("caption=Pictowits"), std::string::npos);
    expectNeverLogged("desktop-token-77");
    // The SDK is shared by the whole test program, so the recording one is put back for the tests
    // that follow.
    platform::setSocialSdk(testing_support::testServices().social);
}

// Looks at the box's children to check the three lines and the button, then at the hook. Closing
// must restore the hook that was there before without calling it, and leave nothing of the box
// behind.
TEST_F(PostsTest, TheConfirmationLaysOutItsLinesAndPutsTheCloseHookBack) {
    auto before = testing_support::leftovers();
    int earlier = 0;
    G().closeCB = [&earlier] { ++earlier; };
    auto alert =
        std::dynamic_pointer_cast<Utils::AlertGroup>(FB::showConfirmation(FB::postedMessage));
    ASSERT_TRUE(alert);
    const auto& box = alert->box();
    std::vector<std::shared_ptr<platform::TextObject>> lines;
    std::shared_ptr<platform::DisplayObject> close;
    for (int i = 1; i <= box->numChildren(); ++i) {
        auto c = box->child(i);
        if (!c) continue;
        if (auto t = std::dynamic_pointer_cast<platform::TextObject>(c); t && !t->text().empty())
            lines.push_back(t);
        if (c->name == "postedClose") close = c;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->text(), "You got it!");
    EXPECT_EQ(lines[1]->text(), "We posted this activity");
    EXPECT_EQ(lines[2]->text(), "on your wall.");
    EXPECT_EQ(lines[1]->y - lines[0]->y, 40);
    EXPECT_EQ(lines[2]->y - lines[1]->y, 30);
    EXPECT_EQ(lines[0]->fill, platform::Color::rgba(63, 192, 4));
    EXPECT_EQ(lines[1]->fill, platform::Color::rgba(255, 255, 255));
    EXPECT_EQ(lines[2]->fill, platform::Color::rgba(255, 255, 255));
    auto b = box->contentBounds();
    for (const auto& l : lines) {
        auto lb = l->contentBounds();
        EXPECT_NEAR(lb.x + lb.w / 2, b.x + b.w / 2, 0.5) << l->text();
    }
    ASSERT_TRUE(close);
    auto cb = close->contentBounds();
    EXPECT_EQ(cb.w, 22);
    EXPECT_EQ(cb.h, 22);
    EXPECT_EQ(cb.y - b.y, 22);
    EXPECT_EQ(b.x + b.w - (cb.x + cb.w), 5);
    // The first call closes the box and puts the earlier hook back; that one has not run yet. The
    // second call then runs it, and earlier goes from 0 to 1.
    G().closeCB();
    EXPECT_EQ(earlier, 0);
    EXPECT_FALSE(alert->parent());
    ASSERT_TRUE(G().closeCB);
    G().closeCB();
    EXPECT_EQ(earlier, 1);
    // The hook refers to a local of this test, so it must be gone before the test ends.
    G().closeCB = nullptr;
    env.settle();
    EXPECT_EQ(testing_support::leftovers(), before);
}

TEST_F(PostsTest, TheCloseButtonPlaysTheTapSoundAndPutsTheHookBack) {
    G().settings->set(SettingKeys::Volume, platform::BoxValue(true));
    Sounds::load();
    auto& plays = testing_support::testServices().audio->plays;
    plays.clear();
    int earlier = 0;
    G().closeCB = [&earlier] { ++earlier; };
    auto alert = FB::showConfirmation(FB::postedMessage);
    ASSERT_TRUE(env.runtime.tapName("postedClose"));
    EXPECT_FALSE(alert->parent());
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NE(plays[0].find("Play_Standard_Click.mp3"), std::string::npos);
    ASSERT_TRUE(G().closeCB);
    G().closeCB();
    EXPECT_EQ(earlier, 1);
    G().closeCB = nullptr;
    Sounds::load();
}

struct FBSimulatorTest : FBTest {
    // Static, because the constructor calls it to build the argument for FBTest, before the base
    // part of the object exists.
    static testing_support::TestRuntimeOptions simulator() {
        testing_support::TestRuntimeOptions o;
        o.device.environment = "simulator";
        return o;
    }
    FBSimulatorTest() : FBTest(simulator()) {}
};

// Two steps on the virtual clock, to 90 and 110 ms, have the 100 ms in between them. The SDK sees
// neither a log-in nor a request, so the answer is made up inside the client.
TEST_F(FBSimulatorTest, GetUserAnswersAfterATenthOfASecondWithoutTheSdk) {
    auto fb = FB::Create(FB::PermissionsTypes::AllInfo);
    fb->GetUser(userOk(), err());
    env.runtime.advance(90);
    EXPECT_EQ(heard->ok, 0);
    env.runtime.advance(20);
    ASSERT_EQ(heard->ok, 1);
    EXPECT_TRUE(sdk().logins.empty());
    EXPECT_TRUE(sdk().requests.empty());
    for (const char* key : {"id", "first_name", "last_name", "gender"})
        EXPECT_TRUE(heard->value.contains(key)) << key;
    EXPECT_EQ(heard->value["gender"], "male");
    EXPECT_FALSE(heard->value.contains("location"));
    EXPECT_FALSE(heard->value.contains("picture"));
}

// The canned answer comes between 990 and 1010 ms, and reaches ok as a list of one row. Its uid is
// text, as in the rows of a real query.
TEST_F(FBSimulatorTest, TheFriendsWhoDoNotPlayAreOneRowASecondLater) {
    auto fb = FB::Create();
    fb->GetUserFriendsNotUsing(ok(), err());
    env.runtime.advance(990);
    EXPECT_EQ(heard->ok, 0);
    env.runtime.advance(20);
    ASSERT_EQ(heard->ok, 1);
    ASSERT_TRUE(heard->value.is_array());
    ASSERT_EQ(heard->value.size(), 1u);
    EXPECT_TRUE(heard->value[0]["uid"].is_string());
    EXPECT_TRUE(sdk().logins.empty());
    EXPECT_TRUE(api.requests().empty());
}

// In the simulator the calls show what belongs to the screen and stop there. Neither callback runs
// and the SDK sees no log-in, request, dialog or log-out, not even for NewBrainLevelUp with an
// e-mail account, which logs out when it is not in the simulator.
TEST_F(FBSimulatorTest, PostsAndInvitationsShowTheirDialogAndReachNoSocialNetwork) {
    struct Case {
        std::string label;
        std::optional<Account> kind;
        std::function<void(FB::Object&, FB::Ok, FB::Err)> call;
        bool confirmation;
    };
    FB::Object::DialogOk dialogOk = [h = heard](const std::string&) { ++h->ok; };
    std::vector<Case> cases = {
        {"ShareChallenge", Account::Facebook,
         [](FB::Object& o, FB::Ok ok, FB::Err err) {
             o.ShareChallenge("A", "B", "C", "D", "http://p.invalid/1.jpg", "H", "Act", true, ok,
                              err);
         },
         true},
        {"BragHOF", Account::Facebook,
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.BragHOF(2, "Friends", ok, err); }, true},
        {"FirstTimeHOF", Account::Facebook,
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.FirstTimeHOF("D", "C", ok, err); }, false},
        {"NewBrainLevelUp, e-mail player", Account::Pictowits,
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.NewBrainLevelUp(ok, err, true); }, false},
        {"InviteFriend", Account::Facebook,
         [dialogOk](FB::Object& o, FB::Ok, FB::Err err) {
             o.InviteFriend("5001", "Dana", dialogOk, err, nullptr);
         },
         false},
        {"StartPlay", Account::Facebook,
         [](FB::Object& o, FB::Ok ok, FB::Err err) { o.StartPlay("Dana", ok, err); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sdk().logouts = 0;
        G().loginType = c.kind;
        c.call(*FB::Create(FB::PermissionsTypes::Publish), ok(), err());
        EXPECT_EQ(static_cast<bool>(G().closeCB), c.confirmation);
        if (G().closeCB) G().closeCB();
        // Two seconds, longer than the tenth of a second and the one second after which the other
        // simulator answers come, so a delayed one would be caught.
        env.runtime.advance(2000);
        EXPECT_EQ(heard->ok + heard->err, 0);
        EXPECT_TRUE(sdk().logins.empty());
        EXPECT_TRUE(sdk().requests.empty());
        EXPECT_TRUE(sdk().dialogs.empty());
        EXPECT_EQ(sdk().logouts, 0);
    }
}

// The rows the simulator delivers are read from the ids sent to ValidateUsers, which is why each
// call must send just one such request. Two ids have one comma and four have three, so the second
// call delivers two rows and the third four.
TEST_F(FBSimulatorTest, TheThirdFriendsCallDeliversFourRowsStartingWithTheSecondCallsRows) {
    G().FriendsPlaying = std::make_shared<MemoryBox>();
    G().NewFriendsPlaying = std::make_shared<MemoryBox>();
    env.service.on(First + "ValidateUsers", Reply::text("down", 500));
    env.service.on(First + "UpdateUserFriends", Reply::json(envelope(Json::array())));
    auto fb = FB::Create();
    std::vector<std::string> ids;
    for (int call = 0; call < 3; ++call) {
        *heard = {};
        env.service.clearRecords();
        fb->GetUserFriendsUsing(ok(), err());
        ASSERT_TRUE(settleUntilHeard());
        auto v = env.service.requestsTo(First + "ValidateUsers");
        ASSERT_EQ(v.size(), 1u);
        ids.push_back((*v[0].json)["ids"].get<std::string>());
    }
    EXPECT_TRUE(sdk().logins.empty());
    EXPECT_TRUE(api.requests().empty());
    ASSERT_EQ(std::count(ids[1].begin(), ids[1].end(), ','), 1);
    ASSERT_EQ(std::count(ids[2].begin(), ids[2].end(), ','), 3);
    // Without its closing bracket the second text must be the beginning of the third: [a,b is the
    // start of [a,b,c,d].
    EXPECT_EQ(ids[2].substr(0, ids[1].size() - 1), ids[1].substr(0, ids[1].size() - 1));
}

}  // namespace
}  // namespace servicetest
