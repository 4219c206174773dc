// The automatic log-in by stored account kind, its failures, and the meeting of the splash and
// the log-in data before the playboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/store/Files.h"
#include "shell/base/SceneNames.h"
#include "shell/kit/UIUtils.h"
#include "tests/login/SceneFixture.h"

namespace logintest {
namespace {

// One row of the table below: what is stored before the start, what the reply says, and what must
// have been asked, counted and stored once the playboard stands.
struct KindCase {
    const char* name;
    std::optional<int> kind;
    bool fbData;          // a stored social user record
    bool newUserCreated;  // right after a sign-up
    bool newInReply;      // the reply says the player is new
    // The splash's step counts at the end: the steps it planned for and those that were reported.
    // The plan is the larger number in all rows.
    int expectedMoves, totalMoves;
    bool emailBody;  // the first Login body is the e-mail one
    int logins;      // Login requests
    int finalKind;
    const char* finalUserName;
    bool socialAsked;  // the SDK's log-in ran
    bool friendsAndPost;
};

// Joins the fixture with the table, so each row runs as a test of its own with its own SetUp.
class AutoLogin : public SceneTest, public ::testing::WithParamInterface<KindCase> {};

// Starts the scene with the row's stored account, waits for the playboard, and then compares the
// step counts, the requests sent, the stored settings and the user record with the row.
TEST_P(AutoLogin, FollowsTheStoredKindToThePlayBoard) {
    const KindCase& c = GetParam();
    storeAccount(c.kind);
    if (c.fbData)
        G().settings->set(Utils::fbDataPref, Json{{"id", "5550009"}, {"first_name", "Old"}});
    G().newUserCreated = c.newUserCreated;
    // Must come before startScene, since it replaces the good reply SetUp scripted with one that
    // has the row's new-player flag.
    service.on(kLogin, Reply::json(handlerReply(playerValue(c.newInReply))));
    startScene();
    ASSERT_TRUE(until([&] { return atPlayBoard(); }, 10000)) << c.name;
    // The playboard can come while other requests are still open; the counts below are read after
    // those have been answered.
    settle();

    EXPECT_EQ(login::splashCounts().expectedAnimMoves, c.expectedMoves) << c.name;
    EXPECT_EQ(login::splashCounts().totalAnimMoves, c.totalMoves) << c.name;
    auto logins = service.requestsTo(kLogin);
    // Stops the test on a wrong count, because front() and back() below need at least one request.
    ASSERT_EQ(static_cast<int>(logins.size()), c.logins) << c.name;
    const Json& first = *logins.front().json;
    if (c.emailBody) {
        EXPECT_EQ(first.value("Account", -1), 0);
        EXPECT_EQ(first.value("Email", ""), "ann@example.com");
        EXPECT_EQ(first.value("Password", ""), "pw-1234");
        EXPECT_FALSE(first.contains("id"));
    }
    // With one request this is the same body as the first. With two, as in linking, the first is
    // the e-mail log-in and this one the social log-in after it.
    const Json& social = *logins.back().json;
    // True for the purely social rows and for linking; a plain e-mail row sent no social body to
    // look at.
    if (!c.emailBody || c.logins == 2) {
        EXPECT_EQ(social.value("Account", -1), 1) << c.name;
        EXPECT_FALSE(social.contains("Password")) << c.name;
        // Tells where the profile came from. Kinds 1 and 2 use the stored record, "5550009". Kind
        // 3 asks the SDK even when a record is stored, so it sends "5550001".
        const std::string id = c.fbData && c.kind != 3 ? "5550009" : "5550001";
        EXPECT_EQ(social.value("id", ""), id) << c.name;
        if (!c.fbData || c.kind == 3) {
            // One byte per character: "é" is kept as Latin-1, which the wire shows as U+FFFD.
            EXPECT_EQ(social.value("location", ""), "Haifa") << social;
            EXPECT_EQ(social.value("first_name", ""), "Dana") << social;
        }
    }
    EXPECT_EQ(setting(Utils::LoginType), Json(c.finalKind)) << c.name;
    EXPECT_EQ(setting(Utils::UserName), Json(c.finalUserName)) << c.name;
    EXPECT_EQ(setting(Utils::isLoginPref), Json(1)) << c.name;
    EXPECT_EQ(!sdk().logins.empty(), c.socialAsked) << c.name;
    EXPECT_EQ(api.count("/fql") > 0, c.friendsAndPost) << c.name;
    size_t posts = 0;
    // The comparison adds 1 for a post to the feed and 0 for other SDK requests, so the sum counts
    // the posts.
    for (auto& r : sdk().requests) posts += r.path == "me/feed";
    EXPECT_EQ(posts, c.friendsAndPost ? 1u : 0u) << c.name;
    // Kinds 1 and 2 with a stored record must leave that record as it was. Kind 3 fetches a new
    // profile and kind 0 doesn't use the record, so neither is checked.
    if (c.fbData && c.kind != 3 && c.kind != 0) {
        EXPECT_EQ(setting(Utils::fbDataPref)->value("id", ""), "5550009") << "kept as stored";
    }

    // What the reply brought, as the playboard takes it over.
    EXPECT_EQ(G().CurUser.User().Ids(), "1001");
    // The reply's one category, "Animals", has moved into the user record, and the outer
    // "Categories" field is gone.
    EXPECT_EQ(G().CurUser.User().Cats().size(), 1u);
    EXPECT_FALSE(G().CurUser.field("Categories"));
    EXPECT_EQ(G().CurUser.doNotUpdateData(), true);
    // One call is recorded per Login request, so linking has two and the other rows one.
    EXPECT_EQ(static_cast<int>(testing_support::testServices().mat->calls.size()), c.logins);
    EXPECT_EQ(CountingPlayBoard::made(), 1);
}

// The rows vary one thing at a time. A sign-up raises the planned steps from 14 to 15, a new
// social player raises the reported ones from 5 to 7, and linking has 18 and 9. The linking rows
// begin with kind 3 and end with kind 2 and the social id as user name. The row's name becomes
// part of the test's name, so it must hold letters and digits alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AutoLogin,
    ::testing::Values(
        KindCase{"email", 0, false, false, false, 14, 5, true, 1, 0, "ann@example.com", false,
                 false},
        KindCase{"emailAfterSignUp", 0, false, true, true, 15, 5, true, 1, 0, "ann@example.com",
                 false, false},
        KindCase{"emailStoredFbDataIgnored", 0, true, false, false, 14, 5, true, 1, 0,
                 "ann@example.com", false, false},
        KindCase{"socialFromStoredRecord", 1, true, false, false, 14, 5, false, 1, 1, "5550009",
                 false, false},
        KindCase{"socialAsked", 1, false, false, false, 14, 5, false, 1, 1, "5550001", true, false},
        KindCase{"socialNewPlayer", 1, false, false, true, 14, 7, false, 1, 1, "5550001", true,
                 true},
        KindCase{"linkedAccount", 2, false, false, false, 14, 5, false, 1, 2, "5550001", true,
                 false},
        KindCase{"linkedFromStoredRecord", 2, true, false, false, 14, 5, false, 1, 2, "5550009",
                 false, false},
        KindCase{"linking", 3, false, false, false, 18, 9, true, 2, 2, "5550001", true, false},
        KindCase{"linkingIgnoresStoredRecord", 3, true, false, false, 18, 9, true, 2, 2, "5550001",
                 true, false}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// Follows the linking itself: one FacebookConnect request joins the player's id from the e-mail
// log-in with the social id, and the stored kind turns from 3 to 2.
TEST_F(SceneTest, ALinkStoresTheLinkedKindAndTheNextStartLogsInSocially) {
    storeAccount(3);
    startScene();
    ASSERT_TRUE(until([&] { return atPlayBoard(); }));
    settle();
    auto connect = service.requestsTo(kSecond + "FacebookConnect");
    ASSERT_EQ(connect.size(), 1u);
    EXPECT_EQ((*connect[0].json)["userId"], "1001");
    EXPECT_EQ((*connect[0].json)["facebookId"], "5550001");
    EXPECT_EQ(setting(Utils::LoginType), Json(2));
}

TEST_F(SceneTest, WithoutAStoredLogInTheStartButtonsShowOnceRoutingHasFinished) {
    // The second pass answers routing with a 500: the start buttons must show also when routing
    // fails.
    for (bool routingFails : {false, true}) {
        SCOPED_TRACE(routingFails);
        if (routingFails) service.on(kRouting, Reply::text("down", 500));
        // The double's count runs on over both passes, so the wait compares with the count before
        // this start and not with zero.
        const size_t asked = service.count(kRouting);
        startScene();
        ASSERT_TRUE(until([&] { return service.count(kRouting) > asked; }));
        settle();
        runtime.advance(100);
        EXPECT_EQ(startButtonsAlpha(), 1);
        EXPECT_EQ(service.count(kLogin), 0u);
        // Leaves for the playboard, so the next pass enters the log-in scene afresh.
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        runtime.frame();
    }
}

TEST_F(SceneTest, AStoredLogInWithoutAKnownKindShowsTheStartButtons) {
    // One pass has no kind stored at all and one has 7, a number outside the 0 to 3 of the table
    // above. Both have the log-in flag set, yet no Login request may go out.
    for (std::optional<int> kind : {std::optional<int>(), std::optional<int>(7)}) {
        storeAccount(kind);
        const size_t asked = service.count(kRouting);
        startScene();
        ASSERT_TRUE(until([&] { return service.count(kRouting) > asked; }));
        settle();
        runtime.advance(100);
        EXPECT_EQ(startButtonsAlpha(), 1) << "the splash would stay without a button";
        EXPECT_EQ(service.count(kLogin), 0u);
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        runtime.frame();
    }
}

// A stored password the service refuses, or none stored at all, is the player's to type again:
// the e-mail form opens with the stored address, the refusal is told, nothing speaks of servers.
struct PasswordCase {
    const char* name;
    std::optional<std::string> password;
    Json reply;
    // Looked for as a part of the text shown, so "password was not" is enough to find a longer
    // sentence.
    const char* told;  // the dialog's text; null: none
    size_t logins;
};

// gtest calls this when it prints a parameter, so a failure names the case and doesn't dump the
// struct.
void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

class StoredPassword : public SceneTest, public ::testing::WithParamInterface<PasswordCase> {};

// Checks both halves: the player sees the form, the address and the start buttons, while the
// alerts, the error log, the splash's loader and the stored settings show no trace of a server
// failure.
TEST_P(StoredPassword, RefusedOrMissingOpensTheFormWithTheAddress) {
    const PasswordCase& c = GetParam();
    storeAccount(0, "ann@example.com", c.password);
    G().settings->set(Utils::fbDataPref, Json{{"id", "1"}});
    service.on(kLogin, Reply::json(c.reply));
    // Keeps the stored keys with their values before the start; the same keys are read again at
    // the end and must give the same values.
    const auto before = G().settings->keys();
    std::vector<Json> values;
    for (auto& k : before) values.push_back(*G().settings->get(k));
    startScene();
    // The form and its text boxes are awaited together, since the lines below read the boxes
    // through the form.
    ASSERT_TRUE(until([&] { return loginForm() && loginForm()->TextBoxesInst; }));
    settle();
    // Longer than the 2310 ms the splash needs, so a playboard that waited only for the splash
    // would have come by now.
    runtime.advance(3000);
    EXPECT_EQ(loginForm()->TextBoxesInst->getValues().at(0), "ann@example.com");
    EXPECT_EQ(loginForm()->TextBoxesInst->getValues().at(1), "");
    if (c.told) {
        // The dialog wraps the text over its lines.
        std::string shown;
        for (const auto& t : runtime.allTexts()) shown += t->text() + " ";
        EXPECT_NE(shown.find(c.told), std::string::npos) << shown;
    } else
        EXPECT_FALSE(runtime.findByName("dismissButton"));
    EXPECT_TRUE(nativeUI().alerts().empty());
    EXPECT_EQ(service.count(kLogin), c.logins);
    EXPECT_EQ(startButtonsAlpha(), 1);
    EXPECT_FALSE(splash()->dashboardLoaderAnim);
    EXPECT_FALSE(splash()->tip);
    EXPECT_TRUE(clientLogs("Error").empty());
    EXPECT_FALSE(G().loginType);
    EXPECT_EQ(CountingPlayBoard::made(), 0);
    std::vector<Json> after;
    for (auto& k : before) after.push_back(*G().settings->get(k));
    EXPECT_EQ(after, values) << "nothing stored changes";
    // The password must not reach the console, although the debug mode is at its fullest.
    for (const auto& line : console) EXPECT_EQ(line.find("pw-1234"), std::string::npos) << line;
}

// "NoneStored" scripts a reply that would succeed. Its request count of 0 therefore shows that the
// form opened because the password was missing, before the service was asked.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPassword,
    ::testing::Values(
        PasswordCase{"RefusedWithWords", "pw-1234",
                     Json{{"IsSuccess", false}, {"Message", "Wrong password"}, {"Value", nullptr}},
                     "Wrong password", 1},
        PasswordCase{"Refused", "pw-1234", handlerReply(nullptr, false), "password was not", 1},
        PasswordCase{"NoneStored", std::nullopt, handlerReply(playerValue()), nullptr, 0}),
    [](const ::testing::TestParamInfo<PasswordCase>& p) { return std::string(p.param.name); });

// The reply says success, but its value has no "User". It must end in the servers alert with no
// current user set and no playboard, even after the splash's time has passed.
TEST_F(SceneTest, ASuccessReplyWithoutAPlayerTakesTheFailurePath) {
    storeAccount(0);
    service.on(kLogin, Reply::json(handlerReply(Json{{"Games", Json::array()}})));
    startScene();
    ASSERT_TRUE(until([&] { return !nativeUI().alerts().empty(); }));
    EXPECT_EQ(nativeUI().alerts().back().message,
              "Oh boy, something's wrong with our servers. Please try again.");
    EXPECT_FALSE(G().CurUser);
    runtime.advance(3000);
    EXPECT_EQ(CountingPlayBoard::made(), 0);
}

// The scripted answer makes the SDK's log-in end as cancelled. With kind 1 there is no e-mail
// account to fall back on, so the player gets an alert, one error is logged and the start buttons
// return.
TEST_F(SceneTest, ACancelledSocialLogInAlertsAndNextStartShowsTheButtons) {
    storeAccount(1, "5550001");
    sdk().loginAnswers.push_back({"session", "loginCancelled", "", "", false});
    startScene();
    ASSERT_TRUE(until([&] { return !nativeUI().alerts().empty(); }));
    settle();
    EXPECT_EQ(nativeUI().alerts().back().message,
              "Error while trying to connect with Facebook, please try again.");
    EXPECT_FALSE(setting(Utils::isLoginPref)) << "the social object clears it";
    EXPECT_EQ(clientLogs("Error").size(), 1u);
    runtime.advance(3000);
    EXPECT_EQ(startButtonsAlpha(), 1);
    EXPECT_FALSE(G().loginType);
}

// The same cancel with kind 3. The e-mail log-in stands on its own, so the player reaches the
// playboard with kind 0 stored and the address still as user name.
TEST_F(SceneTest, ACancelledSocialLogInWhileLinkingGoesOnAsAnEmailAccount) {
    storeAccount(3);
    // Both are set to true beforehand, so the checks below show that the cancelled link cleared
    // them.
    G().AfterFBConnectShowFindFriend = G().AfterFBConnectShowAskKey = true;
    sdk().loginAnswers.push_back({"session", "loginCancelled", "", "", false});
    startScene();
    ASSERT_TRUE(until([&] { return atPlayBoard(); }));
    settle();
    EXPECT_TRUE(nativeUI().alerts().empty()) << "no Login alert while linking";
    EXPECT_EQ(setting(Utils::LoginType), Json(0));
    EXPECT_EQ(setting(Utils::isLoginPref), Json(1));
    EXPECT_EQ(setting(Utils::UserName), Json("ann@example.com"));
    EXPECT_FALSE(G().AfterFBConnectShowFindFriend);
    EXPECT_FALSE(G().AfterFBConnectShowAskKey);
    EXPECT_EQ(service.count(kSecond + "FacebookConnect"), 0u);
}

// Here the social log-in works but the service refuses the link. The kind falls back to 0 while
// the dialog is open, and dismissing it starts a second log-in.
TEST_F(SceneTest, AFailedLinkShowsTheServersMessageThenLogsInAsAnEmailAccount) {
    storeAccount(3);
    G().AfterFBConnectShowFindFriend = G().AfterFBConnectShowAskKey = true;
    service.on(kSecond + "FacebookConnect",
               Reply::json(secondEnvelope(nullptr, false, "Account taken")));
    startScene();
    ASSERT_TRUE(until([&] { return runtime.findText("Account taken") != nullptr; }));
    EXPECT_EQ(setting(Utils::LoginType), Json(0));
    EXPECT_FALSE(G().AfterFBConnectShowFindFriend);
    EXPECT_FALSE(G().AfterFBConnectShowAskKey);
    // One request so far: the social log-in that normally follows the link was not sent, and the
    // new e-mail one waits for the dialog.
    EXPECT_EQ(service.count(kLogin), 1u);
    EXPECT_TRUE(nativeUI().alerts().empty());

    ASSERT_TRUE(runtime.tapName("dismissButton"));
    // The plan falls from linking's 18 steps to the 14 of a plain e-mail log-in as soon as the
    // dialog is dismissed.
    EXPECT_EQ(login::splashCounts().expectedAnimMoves, 14);
    ASSERT_TRUE(until([&] { return atPlayBoard(); }));
    settle();
    EXPECT_EQ(login::splashCounts().totalAnimMoves, 5) << "the steps start again";
    auto logins = service.requestsTo(kLogin);
    // The first request comes from the linking attempt and the second from after the dialog; the
    // second must again be of account kind 0.
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ((*logins[1].json)["Account"], 0);
    EXPECT_EQ(setting(Utils::LoginType), Json(0));
}

TEST_F(SceneTest, ALockedPlayerKeepsItsKeyRequestsAndAnOpenOneEmptiesThem) {
    // The locked player comes first, so the second pass also shows that an open player empties a
    // table that is really there.
    for (int status : {2, 1}) {
        SCOPED_TRACE(status);
        storeAccount(0);
        Utils::saveTable(Json{{"2002", 1}}, Utils::keysTableFile);
        // Cleared in each pass, or the value left by the locked player would be seen in the open
        // one's check.
        G().needsLockAlert = false;
        service.on(kLogin, Reply::json(handlerReply(playerValue(false, status))));
        // Without this the second pass would see the first pass's arrival and end its wait at
        // once.
        CountingPlayBoard::made() = 0;
        startScene();
        ASSERT_TRUE(until([&] { return atPlayBoard(); }));
        EXPECT_EQ(G().needsLockAlert, status == 2);
        const Json kept{{"2002", 1}};
        EXPECT_EQ(*Utils::loadTable(Utils::keysTableFile), status == 2 ? kept : Json::object());
    }
}

// The log-in succeeds as a new social player, which is what starts the friends request. That
// request fails with a 500, which gives the alert and exactly one error in the log.
TEST_F(SceneTest, ANewSocialPlayersFriendsFailureAlerts) {
    storeAccount(1, "5550001");
    service.on(kLogin, Reply::json(handlerReply(playerValue(true))));
    api.on("/fql", Reply::text("no", 500));
    startScene();
    ASSERT_TRUE(until([&] { return !nativeUI().alerts().empty(); }));
    EXPECT_EQ(nativeUI().alerts().back().message,
              "Help! We encountered an error and can't find your Facebook friends.");
    settle();
    auto errors = clientLogs("Error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE((*errors[0].json)["message"].get<std::string>().find("GetUserFriendsUsing error."),
              std::string::npos);
}

TEST_F(SceneTest, TheFirstNetworkStatusAfterAFailedLogInIsLoggedOnce) {
    // SetUp turned watching off. It is turned on before the scene starts, so that the failed
    // log-in can watch the network.
    platform::reachability::settings().canWatch = true;
    storeAccount(0);
    service.on(kLogin, Reply::text("down", 500));
    startScene();
    ASSERT_TRUE(until([&] { return !clientLogs("Info").empty(); }, 20000));
    // Gives a second status time to be logged; the count below must still be 1, and the watch must
    // have ended.
    runtime.advance(500);
    settle();
    auto info = clientLogs("Info");
    ASSERT_EQ(info.size(), 1u);
    const std::string m = (*info[0].json)["message"];
    EXPECT_NE(m.find("NetworkStatus | {\"isReachable\":true"), std::string::npos) << m;
    EXPECT_EQ(login::state().networkWatch, 0);
}

// ---------------------------------------------------------------- the splash and the data

TEST_F(SceneTest, ThePlayBoardComesOnceAtTheLaterOfSplashAndData) {
    struct Case {
        const char* name;
        double replyAt;  // virtual ms after the start; 0: at once
    };
    for (const Case c : {Case{"dataFirst", 0}, Case{"splashFirst", 4000}}) {
        SCOPED_TRACE(c.name);
        CountingPlayBoard::made() = 0;
        CountingPlayBoard::times().clear();
        storeAccount(0);
        Reply r = Reply::json(handlerReply(playerValue()));
        // A held reply stays with the double until release, which lets the splash finish first.
        // With replyAt 0 the answer comes at once.
        r.hold = c.replyAt > 0;
        service.on(kLogin, r);
        const double start = runtime.rt().now();
        startScene();
        if (c.replyAt > 0) {
            // The request travels in real time, so it must have reached the double before virtual
            // time is moved on.
            ASSERT_TRUE(until([&] { return service.waitForHeld(1, 1); }));
            // 4000 ms is past the splash's end at about 2310, so the splash is done and the board
            // is kept back by the data alone.
            runtime.advance(c.replyAt);
            EXPECT_TRUE(login::state().splashDone);
            EXPECT_EQ(CountingPlayBoard::made(), 0);
            service.release(kLogin);
        }
        // When each side was first seen done, frame by frame: a loaded machine may bring the
        // reply later in virtual time than asked, and the board must still wait for the later.
        std::optional<double> splashAt, dataAt;
        ASSERT_TRUE(until(
            [&] {
                double now = runtime.rt().now() - start;
                if (!splashAt && login::state().splashDone) splashAt = now;
                if (!dataAt && login::state().dataDone) dataAt = now;
                return atPlayBoard();
            },
            10000));
        // Time enough for a second playboard to appear, if both sides could each bring one.
        runtime.advance(3000);
        ASSERT_EQ(CountingPlayBoard::made(), 1);
        const double at = CountingPlayBoard::times()[0] - start;
        // The splash starts 10 ms after the entry and ends 2300 ms later.
        EXPECT_GE(at, 2310);
        // A side whose flag was never seen set counts as done when the board came: the flags are
        // cleared on arrival, perhaps before the next look at them.
        const double later = std::max(splashAt.value_or(at), dataAt.value_or(at));
        if (c.replyAt > 0) {
            EXPECT_GE(at, c.replyAt) << "not before the data came";
        }
        // The flags are looked at frame by frame, so a side may be seen done a little after it
        // was; 34 ms allows for that. If the later side is seen at 2312, the board must come from
        // 2310 on, by the check above, and before 2312 + 238 = 2550.
        EXPECT_GE(at, later - 34);
        // Each of the chain's timers waits for a frame.
        EXPECT_LT(at, later + 7 * 34);
        // Both flags are down again after the meeting, so the next start can't take an old one for
        // its own.
        EXPECT_FALSE(login::state().splashDone);
        EXPECT_FALSE(login::state().dataDone);
        service.on(kLogin, Reply::json(handlerReply(playerValue())));
    }
}

TEST_F(SceneTest, TheSceneResetsSessionClearsTheStageAndMeasuresTheKeyboardOnce) {
    // Filled with other values than the start values, and with two fields missing, so the
    // comparison below shows a reset and not a record left alone.
    G().Session = rec::Record(Json{{"DashBoardShows", 4}, {"showCampaign", false}});
    // White, so that a red part of 0 afterwards proves the scene set the background.
    runtime.rt().setBackgroundColor(platform::Color::rgba(255, 255, 255));
    testing_support::testServices().image = nullptr;
    platform::setImageHandler(nullptr);
    startScene();
    runtime.frame();
    EXPECT_EQ(G().Session.value(), (Json{{"DashBoardShows", 0},
                                         {"showCampaign", true},
                                         {"gamesPlayed", 0},
                                         {"contributes", 0}}));
    EXPECT_EQ(runtime.rt().backgroundColor().r, 0);
    EXPECT_EQ(G().keyboardHeight, 210);
    runtime.advance(100);
    ASSERT_TRUE(splash());
    // The splash hangs from the top level and not from the scene's own view, so code that looks
    // for it among the scene's children won't find it.
    EXPECT_EQ(splash()->parent(), &runtime.rt().topLevel());
}

}  // namespace
}  // namespace logintest
