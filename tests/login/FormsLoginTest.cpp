// The e-mail log-in form and its password recovery, against the service double.
#include <functional>
#include <string>
#include <vector>

#include "login/CreateAccount.h"
#include "login/Login.h"
#include "platform/core/Display.h"
#include "platform/device/NativeUI.h"
#include "platform/store/Box.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/UIUtils.h"
#include "tests/login/FormsFixture.h"

using namespace platform;
using namespace formstest;

namespace {

class LoginFormTest : public FormsTest {
  protected:
    void open() {
        form = login::Login::New();
        ASSERT_EQ(form->GetScreen(), form);
        form->loginSucceed = [this](bool ok) {
            calls.push_back(ok);
            shownAtCall = !form->isRemoved() && form->isOnStage();
        };
    }
    void fill(const std::string& email, const std::string& password) {
        if (!email.empty()) typeInto(*form->TextBoxesInst, 1, email);
        if (!password.empty()) typeInto(*form->TextBoxesInst, 2, password);
    }
    void uncoverPane() {
        form->toggleForgotPassPane();
        runtime.advance(600);
    }
    // Sends the pane's value with the given recovery rows as the reply.
    void recover(const std::string& value, const Json& rows) {
        service.on(kRecoveryPath,
                   Reply::json({{"d", {{"IsSuccess", true}, {"Message", ""}, {"Value", rows}}}}));
        uncoverPane();
        typeInto(*form->TextBoxInst, 1, value);
        ASSERT_TRUE(tapName("sendButton"));
        ASSERT_TRUE(requestsReach(kRecoveryPath, 1));
        settle();
    }
    static Json rowsOf(int n) {
        Json rows = Json::array();
        for (int i = 1; i <= n; ++i)
            rows.push_back({{"Text", "row " + std::to_string(i)},
                            {"FontType", "1"},
                            {"FontSize", 14},
                            {"RgbColor", {{"R", 255}, {"G", 255}, {"B", 255}}}});
        return rows;
    }
    std::shared_ptr<login::Login> form;
    std::vector<bool> calls;
    bool shownAtCall = false;
};

}  // namespace

// ---------------------------------------------------------------- logging in

TEST_F(LoginFormTest, ASuccessStoresTheAccountAndHandsOverBeforeClosing) {
    G().settings = Box::open("settings");
    G().settings->set(service::SchemeSetting, BoxValue("http://"));
    const std::string password = "Pa55-w0rd-xyz";
    service.on(kLoginPath, Reply::json(handlerReply(true)));
    open();
    fill(" Dana.Levi@Example.com", password);
    ASSERT_TRUE(tapName("loginButton"));
    ASSERT_TRUE(requestsReach(kLoginPath, 1));
    settle();

    auto sent = service.requestsTo(kLoginPath).front();
    ASSERT_TRUE(sent.json);
    EXPECT_EQ(sent.json->at("Account"), 0);
    EXPECT_EQ(sent.json->at("Email"), " Dana.Levi@Example.com");
    EXPECT_EQ(sent.json->at("Password"), password);
    for (const char* absent : {"id", "first_name", "last_name", "gender", "location"})
        EXPECT_FALSE(sent.json->contains(absent)) << absent;

    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_TRUE(shownAtCall) << "loginSucceed runs before the form starts to close";
    EXPECT_TRUE(form->exited);
    runtime.advance(150);
    EXPECT_TRUE(form->isRemoved());

    EXPECT_EQ(setting("IsLogin2"), BoxValue(1));
    EXPECT_EQ(setting("LoginType"), BoxValue(0));
    EXPECT_EQ(setting("userName"), BoxValue(" Dana.Levi@Example.com"));
    EXPECT_EQ(storedPassword(), password);
    EXPECT_EQ(whereFound(password), std::vector<std::string>{})
        << "the password stands only in the credential store";
}

TEST_F(LoginFormTest, ARefusalShowsItsTextAndStoresNothing) {
    struct Case {
        const char* what;
        Reply reply;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"Message at the top",
         Reply::json(handlerReply(false, "Wrong password")),
         {"Wrong password"}},
        {"Message of d",
         Reply::json({{"d", {{"IsSuccess", false}, {"Message", "No such player"}}}}),
         {"No such player"}},
        {"lost on the network", Reply::text("", 500), {"unknown error"}},
        {"no text", Reply::json(handlerReply(false, "")), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service.on(kLoginPath, c.reply);
        service.clearRecords();
        open();
        fill("dana@example.com", "secret1");
        ASSERT_TRUE(tapName("loginButton"));
        ASSERT_TRUE(requestsReach(kLoginPath, 1));
        settle();
        EXPECT_EQ(dialogTexts(), c.texts);
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(form->isRemoved());
        EXPECT_EQ(form->TextBoxesInst->getValues(),
                  (std::vector<std::string>{"dana@example.com", "secret1"}));
        for (const char* key : {"IsLogin2", "LoginType", "userName"}) EXPECT_FALSE(setting(key));
        EXPECT_EQ(storedPassword(), std::nullopt);
        clearStage();
    }
}

TEST_F(LoginFormTest, TheBackKeyClosesTheErrorsDialogBeforeTheForm) {
    service.on(kLoginPath, Reply::json(handlerReply(false, "Wrong password")));
    open();
    fill("dana@example.com", "secret1");
    ASSERT_TRUE(tapName("loginButton"));
    ASSERT_TRUE(requestsReach(kLoginPath, 1));
    settle();
    ASSERT_EQ(dialogTexts(), std::vector<std::string>{"Wrong password"});
    ASSERT_TRUE(runAndroidBack());
    runtime.advance(300);
    EXPECT_TRUE(dialogTexts().empty());
    EXPECT_FALSE(form->exited);
    EXPECT_TRUE(form->isOnStage());
    ASSERT_TRUE(runAndroidBack());
    runtime.advance(300);
    EXPECT_TRUE(form->isRemoved());
    EXPECT_FALSE(runAndroidBack());
}

TEST_F(LoginFormTest, BothBoxesEmptyGoAsTheyAre) {
    service.on(kLoginPath, Reply::json(handlerReply(false, "Enter your details")));
    open();
    ASSERT_TRUE(tapName("loginButton"));
    ASSERT_TRUE(requestsReach(kLoginPath, 1));
    settle();
    auto sent = service.requestsTo(kLoginPath).front();
    EXPECT_EQ(sent.json->at("Email"), "");
    EXPECT_EQ(sent.json->at("Password"), "");
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"Enter your details"});
}

TEST_F(LoginFormTest, ADoubleTapSendsOnceAndTheButtonComesBack) {
    service.on(kLoginPath, Reply::json(handlerReply(false, "")));
    open();
    fill("dana@example.com", "secret1");
    ASSERT_TRUE(tapName("loginButton"));
    ASSERT_TRUE(tapName("loginButton"));
    ASSERT_TRUE(requestsReach(kLoginPath, 1));
    settle(300);
    EXPECT_EQ(service.count(kLoginPath), 1u);
    runtime.advance(2000);
    ASSERT_TRUE(tapName("loginButton"));
    ASSERT_TRUE(requestsReach(kLoginPath, 2));
}

TEST_F(LoginFormTest, EveryWayBackEndsEditingFirst) {
    struct Case {
        const char* what;
        std::function<void(LoginFormTest&)> goBack;
    };
    const Case cases[] = {
        {"the arrow", [](LoginFormTest& t) { ASSERT_TRUE(t.tapName("backButton")); }},
        {"the logo", [](LoginFormTest& t) { ASSERT_TRUE(t.tapName("logoRect")); }},
        {"the back key", [](LoginFormTest&) { ASSERT_TRUE(runAndroidBack()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        typeInto(*form->TextBoxesInst, 1, "dana@exa");
        ASSERT_TRUE(editing());
        c.goBack(*this);
        EXPECT_FALSE(editing());
        EXPECT_EQ(form->TextBoxesInst->getValues().front(), "dana@exa")
            << "the open box's text is committed";
        EXPECT_FALSE(form->isRemoved()) << "the close comes 100 ms later";
        runtime.advance(150);
        EXPECT_TRUE(form->isRemoved());
        EXPECT_TRUE(calls.empty());
        runtime.advance(1000);
    }
}

TEST_F(LoginFormTest, TouchesOnTheScrollerAndTheCoverEndEditing) {
    open();
    typeInto(*form->TextBoxesInst, 2, "abc");
    ASSERT_TRUE(editing());
    runtime.tapAt(160, 500);  // the empty page under the panel
    EXPECT_FALSE(editing());
    EXPECT_EQ(form->TextBoxesInst->getValues().back(), "abc");

    // Over the covered pane's box: the cover takes the tap, no box opens.
    typeInto(*form->TextBoxesInst, 1, "x");
    auto paneBox = form->TextBoxInst->labelGroups.front();
    ASSERT_TRUE(runtime.tap(paneBox));
    EXPECT_FALSE(editing());
    EXPECT_FALSE(form->TextBoxInst->currentTextBoxNum);
}

TEST_F(LoginFormTest, TheLinkTogglesThePaneByTheCoversPlace) {
    open();
    auto cover = form->forgotPassPane->controlsGroupForeground;
    const double origY = cover->origY;
    EXPECT_EQ(cover->y, origY);
    ASSERT_TRUE(tapName("forgotLink"));
    runtime.advance(250);
    EXPECT_GT(cover->y, origY);
    EXPECT_LT(cover->y, runtime.rt().contentHeight());
    ASSERT_TRUE(tapName("forgotLink")) << "mid-slide: it goes back";
    runtime.advance(550);
    EXPECT_EQ(cover->y, origY);
    ASSERT_TRUE(tapName("forgotLink"));
    runtime.advance(550);
    EXPECT_EQ(cover->y, runtime.rt().contentHeight());
    typeInto(*form->TextBoxInst, 1, "open");
    EXPECT_TRUE(editing()) << "uncovered, the pane's box opens";
}

// ---------------------------------------------------------------- password recovery

TEST_F(LoginFormTest, TheRecoveryValueIsCheckedOrSentAsTyped) {
    struct Case {
        const char* value;
        const char* debugCode;
        std::vector<std::string> texts;  // of the errors dialog
        bool sent, picker;
    };
    const Case cases[] = {
        {"", "*#42#", {"[EmptyEmail]"}, false, false},
        {"a@b.c", "*#42#", {"[InvalidCharacters]"}, false, false},
        {"it is dana@example.com thanks", "*#42#", {}, true, false},
        {"*#42#", "*#42#", {}, false, true},
        {"", "", {"[EmptyEmail]"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        G().DebugModeCode = c.debugCode;
        service.clearRecords();
        service.on(kRecoveryPath,
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", rowsOf(7)}}}}));
        open();
        uncoverPane();
        if (*c.value) typeInto(*form->TextBoxInst, 1, c.value);
        ASSERT_TRUE(tapName("sendButton"));
        settle(100);
        EXPECT_EQ(dialogTexts(), c.texts);
        if (!c.texts.empty()) {
            auto dialog = form->messageGroup.lock();
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->parent(), form.get()) << "placed inside the screen";
        }
        EXPECT_EQ(service.count(kRecoveryPath), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(service.requestsTo(kRecoveryPath).front().json->at("toMail"), c.value);
        }
        EXPECT_EQ(runtime.findByName("picker") != nullptr, c.picker);
        EXPECT_FALSE(editing());
        clearStage();
    }
}

TEST_F(LoginFormTest, TheRecoveryReplyDrawsSevenRowsAndMailsRowSeven) {
    Json rows = rowsOf(9);
    rows[1]["FontType"] = "2";
    rows[2]["FontType"] = "9";
    rows[3]["FontSize"] = "big";
    rows[6]["Text"] = "help@pictowits.invalid";
    open();
    recover("dana@example.com", rows);
    ASSERT_TRUE(runtime.findByName("recoveryPopUp"));
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(runtime.findByName("recoveryRow" + std::to_string(i)));
    EXPECT_FALSE(runtime.findByName("recoveryRow8"));
    EXPECT_FALSE(runtime.findText("row 8"));
    EXPECT_EQ(runtime.findText("row 2")->font(), GameFont);
    EXPECT_EQ(runtime.findText("row 3")->font(), fonts::systemFont);
    EXPECT_EQ(runtime.findText("row 4")->fontSize(), 12);
    EXPECT_EQ(runtime.findText("row 1")->fontSize(), 14);

    auto popUp = std::dynamic_pointer_cast<UIUtils::WhiteBGMessageScreen>(
        runtime.findByName("recoveryPopUp"));
    auto bounds = [&](int n) {
        return runtime.findByName("recoveryRow" + std::to_string(n))->contentBounds();
    };
    const Rect2 img = popUp->msgImg->contentBounds();
    EXPECT_DOUBLE_EQ(bounds(1).y, img.y + 30);
    EXPECT_NEAR(bounds(3).y, bounds(2).y + bounds(2).h - 2, 1.5);
    EXPECT_GT(bounds(5).y, bounds(4).y + bounds(4).h + 10) << "under the separator";

    ASSERT_TRUE(tapName("mailLink"));
    ASSERT_EQ(runtime.nativeUI().mails().size(), 1u);
    EXPECT_EQ(runtime.nativeUI().mails().front().to, "help@pictowits.invalid");
}

TEST_F(LoginFormTest, AShortReplyDrawsTheRowsItHas) {
    open();
    recover("dana@example.com", rowsOf(5));
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(runtime.findByName("recoveryRow" + std::to_string(i)));
    EXPECT_FALSE(runtime.findByName("recoveryRow6"));
    EXPECT_FALSE(runtime.findByName("mailLink")) << "no row 7, no mail link";
    ASSERT_TRUE(tapName("closeControl"));
    EXPECT_FALSE(runtime.findByName("recoveryPopUp"));
    EXPECT_FALSE(form->isRemoved());
}

TEST_F(LoginFormTest, AFailedRecoveryShowsItsText) {
    service.on(kRecoveryPath,
               Reply::json({{"d", {{"IsSuccess", false}, {"Message", "No such address"}}}}));
    open();
    uncoverPane();
    typeInto(*form->TextBoxInst, 1, "dana@example.com");
    ASSERT_TRUE(tapName("sendButton"));
    ASSERT_TRUE(requestsReach(kRecoveryPath, 1));
    settle();
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{"No such address"});
    EXPECT_EQ(form->TextBoxInst->getValues().front(), "dana@example.com");
}

// ---------------------------------------------------------------- the error catalogue

TEST_F(LoginFormTest, BothFormsFetchTheCatalogueUnderTheLoader) {
    struct Case {
        const char* what;
        bool signUp;
        Reply reply;
        bool filled;
        std::vector<std::string> texts;
    };
    const Json rows = {
        {"d",
         {{"IsSuccess", true},
          {"Value", {{{"Group", "Profile"}, {"Type", "EmptyEmail"}, {"Message", "Empty!"}}}}}}};
    const Json refused = {{"d", {{"IsSuccess", false}, {"Message", "Catalogue down"}}}};
    const Case cases[] = {
        {"log-in, filled", false, Reply::json(rows), true, {}},
        {"log-in, refused: nothing shows", false, Reply::json(refused), false, {}},
        {"sign-up, filled", true, Reply::json(rows), true, {}},
        {"sign-up, refused: its text", true, Reply::json(refused), false, {"Catalogue down"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        G().ProfileErrorMessages = rec::Record();
        service.clearRecords();
        service.on(kErrorsPath, c.reply);
        GroupPtr screen;
        if (c.signUp)
            screen = login::CreateAccount::New()->GetScreen();
        else
            screen = login::Login::New()->GetScreen();
        EXPECT_TRUE(Loader::current()) << "the modal loader while the texts come";
        ASSERT_TRUE(requestsReach(kErrorsPath, 1));
        settle();
        EXPECT_EQ(service.requestsTo(kErrorsPath).front().json->at("errorGroup"), 2);
        EXPECT_FALSE(Loader::current());
        EXPECT_EQ(G().ProfileErrorMessages.present(), c.filled);
        EXPECT_EQ(dialogTexts(), c.texts);
        clearStage();
    }
    // With the texts there, nothing is asked.
    G().ProfileErrorMessages = rec::Record(catalogue());
    service.clearRecords();
    login::Login::New()->GetScreen();
    settle(100);
    EXPECT_EQ(service.count(kErrorsPath), 0u);
    EXPECT_FALSE(Loader::current());
}
