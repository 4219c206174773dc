// The player's road through the log-in scene with the real playboard behind it: the start
// buttons, the forms that slide in over the splash, a log-in or a sign-up, and the board.
#include <gtest/gtest.h>

#include "login/ConnectToFB.h"
#include "login/CreateAccount.h"
#include "login/Login.h"
#include "playboard/BoardState.h"
#include "playboard/PlayBoardScene.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/TextBoxesComponent.h"
#include "tests/login/SceneFixture.h"
#include "tests/shell/CacheFixture.h"

namespace logintest {
namespace {

// The same string registers the reply and counts the requests, so both sides of a test follow one
// path.
const std::string kSignUp = "/Handlers/SignUp.ashx";

// Each text is its own key in brackets, so EmptyEmail reads "[EmptyEmail]" and a message on the
// stage names the check that raised it.
Json catalogue() {
    Json j = Json::object();
    for (const char* type : {"EmptyFirstName", "EmptyLastName", "EmptyEmail", "InvalidCharacters",
                             "EmptyPassword", "LessThan6Characters", "EmptyLocation"})
        j[type] = std::string("[") + type + "]";
    return j;
}

// A test goes through toStartButtons, then openForm or a link tap, then typeInto, and ends by
// waiting for onBoard. A fatal check inside one of these helpers leaves only the helper, not the
// test that called it.
class Road : public SceneTest {
  public:
    // Looks only at the splash's direct children and picks them by their real type, so the two
    // kinds of form are counted apart. A form already removed is left out, and without a splash
    // the list is empty. It is public because the lambdas in the double tap test call it through a
    // plain Road reference.
    template <class Form>
    std::vector<std::shared_ptr<Form>> formsShown() const {
        std::vector<std::shared_ptr<Form>> out;
        if (auto s = splash())
            for (auto& c : s->children())
                if (auto f = std::dynamic_pointer_cast<Form>(c); f && !f->isRemoved())
                    out.push_back(f);
        return out;
    }

  protected:
    void SetUp() override {
        // Set before the base SetUp so that it already holds while that runs; the board comes from
        // the install below.
        countPlayBoard = false;
        SceneTest::SetUp();
        // The module's state outlives a test, so it is reset before the install here and once more
        // in TearDown.
        playboard::resetModule();
        playboard::install();
        // The flag is static, so a test that ends while a box is being typed into could pass it on
        // to the next one.
        TextBoxesComponent::isEditing = false;
        service.on(kSecond + "GetErrorMessages", Reply::json(secondEnvelope(catalogue())));
        service.on(kSignUp, Reply::json(handlerReply(Json::object())));
    }
    // The base fixture goes first, so the scenes are dealt with before the board's state is reset
    // under them.
    void TearDown() override {
        SceneTest::TearDown();
        playboard::resetModule();
    }

    // No account stored: the start buttons once routing is done and the splash has ended.
    void toStartButtons() {
        // The wait for the buttons covers the routing reply, which takes real time. The 2500 ms
        // after it outlast the splash's chain of 2300 ms and its waits for frames.
        startScene();
        ASSERT_TRUE(until([&] { return startButtonsAlpha() == 1; }));
        runtime.advance(2500);
        ASSERT_TRUE(login::state().splashDone);
    }
    // A link's form, slid in and past the loader that blocks it until its texts have come: on a
    // busy machine their reply takes longer than the slide.
    void openForm(const std::string& link) {
        // After 310 ms the slide is over. The loader counts as passed when there is none or when
        // it has been stopped, even if the stopped one is still the current one.
        ASSERT_TRUE(runtime.tapName(link));
        runtime.advance(310);
        ASSERT_TRUE(until([] {
            auto loader = Loader::current();
            return !loader || loader->IsStop;
        }));
    }
    // Boxes are numbered from 1 and labelGroups from 0, so box 2 is labelGroups.at(1); a number
    // out of range throws instead of reading past the end. The tap has to come first, because it
    // opens the field the paste goes into.
    void typeInto(TextBoxesComponent& boxes, int n, const std::string& text) {
        ASSERT_TRUE(runtime.tap(boxes.labelGroups.at(static_cast<size_t>(n - 1))->child(1)));
        ASSERT_TRUE(nativeUI().pasteText(text));
        runtime.advance(500);
    }
    // The current name changes before the scene's fade is over, so tests that look further settle
    // after this turns true.
    bool onBoard() { return runtime.rt().scenes().currentName() == scenes::PlayBoard; }
    // Every stored setting, log line and text on the stage that holds the text.
    std::vector<std::string> whereFound(const std::string& secret) {
        // Returns the places by name instead of a yes or no, so a failed comparison with an empty
        // list prints where the text turned up. An empty secret would match every line.
        std::vector<std::string> found;
        for (const char* key :
             {"IsLogin2", "LoginType", "userName", "fbData", "lastTip", "Password", "password"}) {
            // The value is turned into JSON text first, so the secret is also found inside a
            // structured value. A key that isn't set is skipped.
            auto v = G().settings->get(key);
            if (v && platform::toJsonText(*v).find(secret) != std::string::npos)
                found.push_back(std::string("setting ") + key);
        }
        for (auto& line : console)
            if (line.find(secret) != std::string::npos) found.push_back("log: " + line);
        for (auto& t : runtime.allTexts())
            if (t->text().find(secret) != std::string::npos) found.push_back("shown: " + t->text());
        return found;
    }
    // The store answers through a callback, which need not have run when get returns, so the
    // helper waits for it up to 1000 ms. With no password stored the result is nullopt.
    std::optional<std::string> storedPassword() {
        std::optional<std::string> got;
        bool answered = false;
        testing_support::testServices().credentials->get(platform::kPasswordCredential,
                                                         [&](const std::optional<std::string>& s) {
                                                             got = s;
                                                             answered = true;
                                                         });
        until([&] { return answered; }, 1000);
        return got;
    }
};

// A start that logs a player with a match in by itself ends on the board with the splash gone,
// whether the shares strip has pictures to show (kept from the last run; the first that stands
// ends it) or none.
class RoadWithShares : public Road, public ::testing::WithParamInterface<int> {};

// The parameter is the number of pictures in the strip. The board becoming current and the splash
// going away are awaited apart, since the second may come later and has its own message when it
// fails.
TEST_P(RoadWithShares, AStoredLogInWithAMatchEndsTheSplash) {
    const int shares = GetParam();
    Json list = Json::array();
    // For 2 shares this serves /shares/1.png and /shares/2.png and lists them with the Ids 101 and
    // 102. For 0 the list stays an empty array.
    for (int i = 1; i <= shares; ++i) {
        const std::string path = "/shares/" + std::to_string(i) + ".png";
        service.on(path, pictureReply(88, 74));
        list.push_back({{"ImageURL", service.base() + path}, {"Q", {{"Id", 100 + i}}}});
    }
    service.on(kFirst + "GetLatestContributions", Reply::json(firstEnvelope(list)));
    // The same list stands in both places, as the one kept from the last run and as the server's
    // answer, so a refresh doesn't change what the strip shows.
    G().LatestContributions = rec::Record(list);
    Json player = playerValue();
    // One match between the players 1001 and 2002 is enough for the board to build the row that
    // usersScroller stands for below.
    player["Games"] = Json::array({{{"UserIds", "1001"},
                                    {"UserId2s", "2002"},
                                    {"State", 1},
                                    {"Turn", 1},
                                    {"Name", {{"FName", "Opp"}, {"LName", "X"}}}}});
    player["Nots"] = Json::array();
    service.on(kLogin, Reply::json(handlerReply(player)));
    storeAccount(0);
    startScene();
    ASSERT_TRUE(until([&] { return onBoard(); }, 30000));
    ASSERT_TRUE(until([] { return !G().splashScreen; }, 30000)) << "the splash stays";
    auto b = playboard::board();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->usersScroller) << "the match's row";
    // Both sides are yes or no: with 2 shares the first picture must have been asked for, with 0
    // it must not.
    EXPECT_EQ(service.count("/shares/1.png") > 0, shares > 0) << "ended by the thumbnail";
    // G() outlives the test, so the list is emptied before the other parameter runs.
    G().LatestContributions = rec::Record();
}

// 2 takes the path where a picture ends the splash, 0 the one where there is nothing to wait for.
INSTANTIATE_TEST_SUITE_P(Shares, RoadWithShares, ::testing::Values(2, 0));

// The password is searched for twice: once while it is only typed, once after the log-in has
// stored it.
TEST_F(Road, TheLoginLinkLogsInThroughTheFormAndReachesTheBoard) {
    const std::string password = "Road-pw-7781";
    toStartButtons();
    openForm("startLoginLink");
    auto forms = formsShown<login::Login>();
    ASSERT_EQ(forms.size(), 1u);
    auto form = forms.front();
    EXPECT_EQ(form->y, G().topCut);

    typeInto(*form->TextBoxesInst, 1, "ann@example.com");
    typeInto(*form->TextBoxesInst, 2, password);
    // Editing is ended before the search, so the boxes are in their resting state and a label
    // showing the password as typed would be found.
    form->TextBoxesInst->stopCommenting();
    EXPECT_EQ(whereFound(password), std::vector<std::string>{});
    ASSERT_TRUE(runtime.tapName("loginButton"));
    ASSERT_TRUE(until([&] { return onBoard(); }, 10000))
        << "at " << runtime.rt().scenes().currentName();
    settle();
    runtime.advance(1000);

    // Both requests must carry the same typed account, so the scene's log-in has to get the e-mail
    // and password on from the form unchanged.
    auto sent = service.requestsTo(kLogin);
    ASSERT_EQ(sent.size(), 2u) << "the form's check, then the scene's log-in";
    for (auto& r : sent) {
        ASSERT_TRUE(r.json);
        EXPECT_EQ(r.json->at("Account"), 0);
        EXPECT_EQ(r.json->at("Email"), "ann@example.com");
        EXPECT_EQ(r.json->at("Password"), password);
    }
    // This name is typed nowhere in the test, so it shows that the player was taken from a reply.
    EXPECT_EQ(G().CurUser.User().FirstName(), "Dana");
    // The steps the progress bar expects for a known player; a sign-up expects one more.
    EXPECT_EQ(login::splashCounts().expectedAnimMoves, 14);
    EXPECT_TRUE(form->isRemoved());
    EXPECT_EQ(setting("IsLogin2"), Json(1));
    EXPECT_EQ(setting("LoginType"), Json(0));
    EXPECT_EQ(setting("userName"), Json("ann@example.com"));
    // The credential store holds the password, and it is not among the places whereFound searches,
    // so the list below must still be empty.
    EXPECT_EQ(storedPassword(), password);
    EXPECT_EQ(whereFound(password), std::vector<std::string>{});
}

// The order matters here: the sign-up request follows the answer about the e-mail, and the log-in
// request follows the OK on the confirmation.
TEST_F(Road, ASignUpConfirmedWithOKLogsTheNewPlayerInAndReachesTheBoard) {
    const std::string password = "Sign-pw-5512";
    toStartButtons();
    ASSERT_TRUE(runtime.tapName("startSignUp"));
    runtime.advance(310);
    settle();
    auto forms = formsShown<login::CreateAccount>();
    ASSERT_EQ(forms.size(), 1u);
    auto form = forms.front();
    // The catalogue from SetUp must have arrived by now, since the form's texts for empty or short
    // entries come from it.
    ASSERT_TRUE(G().ProfileErrorMessages.present());

    // The order is that of the form's boxes: i = 0 fills box 1 with the first name, i = 3 fills
    // box 4 with the password.
    const std::string texts[] = {"Noa", "Peretz", "noa@example.com", password};
    for (int i = 0; i < 4; ++i) typeInto(*form->TextBoxesInst, i + 1, texts[i]);
    // The location is set by hand before the picker opens. After the tap on the middle of the 320
    // wide content and 600 ms, the form must hold a country.
    form->locationId = 1;
    ASSERT_TRUE(runtime.tapName("locationBox"));
    ASSERT_TRUE(runtime.findByName("picker"));
    runtime.tapAt(160, 100);
    runtime.advance(600);
    ASSERT_TRUE(form->CountryId);

    ASSERT_TRUE(runtime.tapName("signUpButton"));
    ASSERT_TRUE(runtime.findByName("emailQuestion"));
    ASSERT_TRUE(runtime.tapName("yesButton"));
    // The count is waited for before settling, so that settle has the sign-up's reply to work on.
    ASSERT_TRUE(until([&] { return service.count(kSignUp) == 1; }));
    settle();
    runtime.advance(200);
    ASSERT_TRUE(runtime.findByName("confirmEmail"));
    // The mark is already set while the confirmation is open, before the new player has logged in.
    EXPECT_TRUE(G().newUserCreated);
    EXPECT_EQ(service.count(kLogin), 0u) << "nothing before the confirmation is closed";

    ASSERT_TRUE(runtime.tapName("okButton"));
    ASSERT_TRUE(until([&] { return onBoard(); }, 10000))
        << "at " << runtime.rt().scenes().currentName();
    settle();
    auto sent = service.requestsTo(kLogin);
    // One request, not two as from the log-in form: a sign-up needs no check of the password
    // first, so only the scene logs in.
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].json);
    EXPECT_EQ(sent[0].json->at("Email"), "noa@example.com");
    EXPECT_EQ(sent[0].json->at("Password"), password);
    EXPECT_EQ(login::splashCounts().expectedAnimMoves, 15) << "a new player's path";
    EXPECT_EQ(whereFound(password), std::vector<std::string>{});
}

// The refusal is a well formed reply with the success flag off and a message, not a failed
// request. The form must show that message and stay open for another try.
TEST_F(Road, AWrongPasswordOnTheFormKeepsTheFormAndTheScene) {
    Json refused = handlerReply(nullptr, false);
    refused["Message"] = "Wrong password";
    service.on(kLogin, Reply::json(refused));
    toStartButtons();
    openForm("startLoginLink");
    auto form = formsShown<login::Login>().at(0);
    typeInto(*form->TextBoxesInst, 1, "ann@example.com");
    typeInto(*form->TextBoxesInst, 2, "not-it");
    ASSERT_TRUE(runtime.tapName("loginButton"));
    ASSERT_TRUE(until([&] { return service.count(kLogin) == 1; }));
    settle();
    // Long enough for a log-in started by the scene to show up; the count of 1 below means
    // something only after this wait.
    runtime.advance(2500);

    ASSERT_TRUE(runtime.findText("Wrong password"));
    EXPECT_FALSE(form->isRemoved());
    EXPECT_EQ(runtime.rt().scenes().currentName(), scenes::Login);
    EXPECT_EQ(service.count(kLogin), 1u) << "no automatic log-in follows a refusal";
    // These settings are written for an accepted log-in, as the test through to the board shows,
    // so after a refusal none of them may exist.
    for (const char* key : {"IsLogin2", "LoginType", "userName"}) EXPECT_FALSE(setting(key)) << key;
    EXPECT_EQ(storedPassword(), std::nullopt);
    EXPECT_TRUE(nativeUI().alerts().empty()) << "the scene's alert is not the form's";
}

// One press does both things: the keyboard focus is gone at once, and the form is removed within
// 200 ms. The address is left half typed so that the press meets an edit in progress.
TEST_F(Road, TheBackKeyOnAFormEndsEditingAndLeavesTheStartButtons) {
    toStartButtons();
    openForm("startLoginLink");
    auto form = formsShown<login::Login>().at(0);
    typeInto(*form->TextBoxesInst, 1, "ann@exa");
    ASSERT_TRUE(nativeUI().keyboardFocus());
    ASSERT_TRUE(runAndroidBack());
    EXPECT_FALSE(nativeUI().keyboardFocus());
    runtime.advance(200);
    EXPECT_TRUE(form->isRemoved());
    EXPECT_EQ(startButtonsAlpha(), 1);
    EXPECT_EQ(service.count(kLogin), 0u);
    // The links open a form again.
    ASSERT_TRUE(runtime.tapName("startSignUp"));
    runtime.advance(310);
    EXPECT_EQ(formsShown<login::CreateAccount>().size(), 1u);
}

TEST_F(Road, ADoubleTapOnALinkOpensOneForm) {
    // The kind of form is a template argument, which a table can't hold, so each case carries a
    // function that counts its own kind.
    struct Case {
        const char* link;
        std::function<size_t(Road&)> shown;
    };
    const Case cases[] = {
        {"startLoginLink", [](Road& t) { return t.formsShown<login::Login>().size(); }},
        {"startSignUp", [](Road& t) { return t.formsShown<login::CreateAccount>().size(); }},
    };
    toStartButtons();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        // No time passes between the two taps, so the second comes while the first form has not
        // yet begun to slide.
        ASSERT_TRUE(runtime.tapName(c.link));
        ASSERT_TRUE(runtime.tapName(c.link));
        runtime.advance(400);
        EXPECT_EQ(c.shown(*this), 1u);
        // Closing the form brings the next case back to the start buttons, and the count of 0
        // shows that no second form was hidden behind the first.
        ASSERT_TRUE(runAndroidBack());
        runtime.advance(200);
        EXPECT_EQ(c.shown(*this), 0u);
    }
}

// LoginType goes from 0 for the stored account to 3 when the button is tapped, and ends as 2 once
// the account is linked.
TEST_F(Road, TheConnectScreenOnTheBoardLinksTheAccountAndComesBackToTheBoard) {
    storeAccount(0);
    startScene();
    ASSERT_TRUE(until([&] { return onBoard(); }, 10000));
    settle();
    // The log-in that led to the board is dropped from the records, so the two counted at the end
    // both belong to the linking.
    service.clearRecords();

    G().AfterFBConnectShowFindFriend = true;
    ASSERT_TRUE(slots::login().showFBConnectScreen);
    slots::login().showFBConnectScreen(
        std::string("Connect to Facebook to find them easily and steal their brain cells."));
    ASSERT_TRUE(runtime.findByName("connectButton"));
    ASSERT_TRUE(runtime.tapName("connectButton"));
    EXPECT_EQ(setting("LoginType"), Json(3));
    // The log-in scene is awaited first because the board is still current when the button is
    // tapped; waiting for the board alone could end before the link has begun.
    ASSERT_TRUE(until([&] { return runtime.rt().scenes().currentName() == scenes::Login; }, 3000));
    ASSERT_TRUE(until([&] { return onBoard(); }, 15000))
        << "at " << runtime.rt().scenes().currentName();
    settle();

    EXPECT_EQ(service.count(kSecond + "FacebookConnect"), 1u);
    EXPECT_EQ(setting("LoginType"), Json(2));
    EXPECT_EQ(setting("userName"), Json("5550001"));
    EXPECT_EQ(service.count(kLogin), 2u) << "by e-mail, then socially";
    EXPECT_TRUE(G().AfterFBConnectShowFindFriend) << "the player's wish goes through the link";
    EXPECT_TRUE(nativeUI().alerts().empty());
}

// Two replies are held in turn to fix the order: the form's check is answered, then the routing
// request, and the scene's own log-in last.
TEST_F(Road, ALateRoutingReplyLeavesALogInFromTheFormAtWork) {
    // The routing host is slow: the player logs in through the form before it answers.
    Reply late = routingReply(secondEnvelope(routingValue()));
    late.hold = true;
    service.on(kRouting, late);
    startScene();
    runtime.advance(2500);
    ASSERT_EQ(startButtonsAlpha(), 1) << "no stored log-in: the buttons show from the start";
    openForm("startLoginLink");
    auto form = formsShown<login::Login>().at(0);
    Reply held = Reply::json(handlerReply(playerValue()));
    held.hold = true;
    service.on(kLogin, held);
    typeInto(*form->TextBoxesInst, 1, "ann@example.com");
    typeInto(*form->TextBoxesInst, 2, "pw-1234");
    ASSERT_TRUE(runtime.tapName("loginButton"));
    // The two held replies are the one for routing and the one for the form's check.
    ASSERT_TRUE(until([&] { return service.waitForHeld(2, 1); }));
    service.release(kLogin);
    // The form's check is answered; the scene's own log-in waits.
    ASSERT_TRUE(until([&] { return service.count(kLogin) == 2 && service.waitForHeld(2, 1); }));
    ASSERT_TRUE(splash()->dashboardLoaderAnim);
    ASSERT_EQ(startButtonsAlpha(), 0);

    service.release(kRouting);
    // The level table is asked for after a good routing reply, so this request shows that the
    // reply has been dealt with. Without it the checks below could pass just because nothing had
    // happened yet.
    ASSERT_TRUE(until([&] { return service.count(kFirst + "GetLevelTable") == 1; }));
    runtime.advance(100);
    EXPECT_EQ(startButtonsAlpha(), 0) << "the log-in at work keeps them hidden";
    EXPECT_TRUE(splash()->dashboardLoaderAnim) << "and its bar";
    EXPECT_TRUE(splash()->tip);

    service.release(kLogin);
    ASSERT_TRUE(until([&] { return onBoard(); }, 10000));
    // Still two: the late routing reply started no log-in of its own.
    EXPECT_EQ(service.count(kLogin), 2u);
}

}  // namespace
}  // namespace logintest
