// The game's start sequence against the local stand-in: a stored e-mail player is logged in by
// the log-in scene on its own and reaches the playboard.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Options.h"
#include "localservice/Service.h"
#include "login/CreateAccount.h"
#include "login/Login.h"
#include "login/LoginScene.h"
#include "login/Splash.h"
#include "platform/core/Scene.h"
#include "platform/device/Bridges.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "platform/store/Credentials.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Utils.h"
#include "shell/kit/TextBoxesComponent.h"
#include "shell/start/Main.h"
#include "tests/support/StandInFixture.h"

namespace {

class LoginScene : public testing_support::StandInFixture {
  protected:
    void SetUp() override {
        resetGlobals();
        keepConsole();
        // A failed ASSERT inside a helper returns from that helper alone. The wrapper makes SetUp
        // stop too, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(startStandIn(standInConfig()));
    }

    // A player signed up earlier, whose account the device keeps.
    void signUpAndStore(const std::string& email, const std::string& password) {
        ASSERT_NO_FATAL_FAILURE(signUpOnTheWire(email, password));

        // This reference reaches into the box that the globals hold, so resetGlobals has to stay
        // at the end of the method.
        auto& s = *G().settings;
        s.set(SettingKeys::FirstTimeRun, platform::BoxValue(1));
        s.set(Utils::isLoginPref, platform::BoxValue(1));
        s.set(Utils::LoginType, platform::BoxValue(0));
        s.set(Utils::UserName, platform::BoxValue(email));
        // The password goes to the credentials and not into the settings box; expectNowhere checks
        // that the settings keys it reads stay free of it.
        platform::credentials().set(platform::kPasswordCredential, password);
        runtime.frame();
        // Dropping the globals makes the launch find the player through what was stored, not
        // through state left in memory by the sign-up.
        resetGlobals();
    }

    // The game started with no account stored, at its start buttons.
    void startAtTheButtons() {
        // The keyboard facts as the window has them: a keyboard shows while a field has the focus.
        platform::useDesktopBridges();
        // The globals were reset before this, so the box is opened by its name before it is
        // written.
        G().settings = platform::Box::open("settings");
        G().settings->set(SettingKeys::FirstTimeRun, platform::BoxValue(1));
        runtime.frame();
        resetGlobals();
        shell::start(hosts);
        // Three things have to hold together: the splash has its buttons, they are fully faded in
        // (alpha 1), and the splash sequence is done. While there is no splash yet the condition
        // is simply false, so waiting may begin right after the launch.
        ASSERT_TRUE(runtime.runUntil(
            [] {
                auto s = login::currentSplash();
                return s && s->startButtons && s->startButtons->alpha == 1 &&
                       login::state().splashDone;
            },
            30000));
    }
    // Finds an open form by its type among the direct children of the current splash, skipping one
    // that is already removed. No splash and no such form both give null, so callers assert the
    // result before using it.
    template <class Form>
    std::shared_ptr<Form> formShown() const {
        if (auto s = login::currentSplash())
            for (auto& c : s->children())
                if (auto f = std::dynamic_pointer_cast<Form>(c); f && !f->isRemoved()) return f;
        return nullptr;
    }
    // Boxes are counted from 1: n = 1 takes labelGroups.at(0). An n of 0 would turn into a huge
    // index, which at() refuses.
    void typeInto(TextBoxesComponent& boxes, int n, const std::string& text) {
        ASSERT_TRUE(runtime.tap(boxes.labelGroups.at(static_cast<size_t>(n - 1))->child(1)));
        // Pasting needs the keyboard focus that the tap above gave, so the two steps can't be
        // swapped.
        ASSERT_TRUE(runtime.nativeUI().pasteText(text)) << "box " << n;
        runtime.advance(500);
    }
    // Returns the outcome instead of asserting it, so that the calling test stops itself and can
    // print the scene it got stuck at.
    bool reachesPlayBoard() {
        return runtime.runUntil(
            [&] { return runtime.rt().scenes().currentName() == scenes::PlayBoard; }, 30000);
    }
    void expectNowhere(const std::string& secret) {
        for (const auto& line : console) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        for (auto& t : runtime.allTexts()) EXPECT_EQ(t->text().find(secret), std::string::npos);
        for (const char* key : {"IsLogin2", "LoginType", "userName", "fbData"})
            if (auto v = G().settings->get(key)) {
                // The value is searched as JSON text, which also reaches strings nested in a
                // table. The passwords used here are letters and hyphens, so JSON escaping can't
                // alter them and hide a match.
                EXPECT_EQ(platform::toJsonText(*v).find(secret), std::string::npos) << key;
            }
        std::lock_guard<std::mutex> lock(logMutex);
        for (const auto& l : standInLog) EXPECT_EQ(l.find(secret), std::string::npos) << l;
    }
};

TEST_F(LoginScene, AStoredEmailPlayerIsLoggedInAndReachesThePlayBoard) {
    signUpAndStore("noa@example.com", "tiles-and-cells");
    shell::start(hosts);
    // This variable doesn't hide the namespace in scenes::PlayBoard, because a name before :: is
    // looked up among namespaces and types, not variables.
    auto& scenes = runtime.rt().scenes();
    ASSERT_TRUE(runtime.runUntil([&] { return scenes.currentName() == scenes::PlayBoard; }, 30000))
        << "at " << scenes.currentName();
    runtime.advance(1000);

    // The device kept the e-mail and password but no first name, so the name has to arrive with
    // the log-in.
    EXPECT_EQ(G().CurUser.User().FirstName(), "Noa");
    EXPECT_TRUE(G().CurUser.User().Ids());
    EXPECT_FALSE(G().CurUser.User().Cats().empty());
    EXPECT_EQ(G().loginType, Account::Pictowits);
    EXPECT_EQ(G().Domain, standIn->address()) << "the hosts the launch gave stay";
    EXPECT_TRUE(G().Countries) << "the tables came after routing";
    EXPECT_FALSE(G().splashScreen) << "the playboard took the splash away";
    for (const auto& line : console)
        EXPECT_EQ(line.find("tiles-and-cells"), std::string::npos) << line;
    const std::string all = standInLogText();
    // Finding a known call first proves that the log was filled; otherwise the password's absence
    // below would also pass on an empty log.
    EXPECT_NE(all.find("GetRouting"), std::string::npos);
    EXPECT_EQ(all.find("tiles-and-cells"), std::string::npos);
}

TEST_F(LoginScene, ANewPlayerSignsUpThroughTheFormAndReachesThePlayBoard) {
    const std::string password = "cells-and-tiles";
    startAtTheButtons();
    ASSERT_TRUE(runtime.tapName("startSignUp"));
    ASSERT_TRUE(runtime.runUntil([] { return G().ProfileErrorMessages.present(); }, 10000));
    runtime.advance(400);
    auto form = formShown<login::CreateAccount>();
    ASSERT_TRUE(form);
    // The order is that of the form's boxes: texts[0] goes into box 1 and texts[3], the password,
    // into box 4.
    const std::string texts[] = {"Lior", "Ben-Ami", "lior@example.com", password};
    for (int i = 0; i < 4; ++i) typeInto(*form->TextBoxesInst, i + 1, texts[i]);
    ASSERT_TRUE(G().Countries) << "routing brought the countries";
    form->locationId = 1;
    ASSERT_TRUE(runtime.tapName("locationBox"));
    // This tap goes by position, so it depends on the layout of the open list. The CountryId check
    // below catches a miss.
    runtime.tapAt(160, 100);
    runtime.advance(600);
    ASSERT_TRUE(form->CountryId);
    ASSERT_TRUE(runtime.tapName("signUpButton"));
    ASSERT_TRUE(runtime.tapName("yesButton"));
    // The answer to the sign-up arrives later, so the button is awaited here, while yesButton is
    // expected at once.
    ASSERT_TRUE(runtime.runUntil([&] { return runtime.findByName("okButton") != nullptr; }, 30000));
    ASSERT_TRUE(runtime.tapName("okButton"));
    ASSERT_TRUE(reachesPlayBoard()) << "at " << runtime.rt().scenes().currentName();
    runtime.advance(1000);

    EXPECT_EQ(G().CurUser.User().FirstName(), "Lior");
    EXPECT_EQ(G().loginType, Account::Pictowits);
    EXPECT_EQ(G().settings->get(Utils::UserName), platform::BoxValue("lior@example.com"));
    expectNowhere(password);
}

TEST_F(LoginScene, AnExistingPlayerLogsInThroughTheFormAndReachesThePlayBoard) {
    signUpAndStore("noa@example.com", "tiles-and-cells");
    // Logged out since: the account is the stand-in's only.
    G().settings = platform::Box::open("settings");
    // Clearing these keys and the password leaves the launch nothing to log in with, so it stops
    // at the start buttons.
    for (const char* key : {"IsLogin2", "LoginType", "userName"})
        G().settings->set(key, std::nullopt);
    platform::credentials().set(platform::kPasswordCredential, "");
    resetGlobals();
    startAtTheButtons();
    ASSERT_TRUE(runtime.tapName("startLoginLink"));
    // The form's loader blocks its boxes until the error texts have come.
    ASSERT_TRUE(runtime.runUntil([] { return G().ProfileErrorMessages.present(); }, 10000));
    runtime.advance(400);
    auto form = formShown<login::Login>();
    ASSERT_TRUE(form);
    typeInto(*form->TextBoxesInst, 1, "noa@example.com");
    typeInto(*form->TextBoxesInst, 2, "tiles-and-cells");
    ASSERT_TRUE(runtime.tapName("loginButton"));
    ASSERT_TRUE(reachesPlayBoard()) << "at " << runtime.rt().scenes().currentName();
    runtime.advance(1000);

    EXPECT_EQ(G().CurUser.User().FirstName(), "Noa");
    // The key was cleared above, so a 0 here was written by this log-in.
    EXPECT_EQ(G().settings->get(Utils::LoginType), platform::BoxValue(0));
    expectNowhere("tiles-and-cells");
}

TEST_F(LoginScene, TheBackKeyClosesAnOpenFormAndOtherwiseAsksToCloseTheGame) {
    startAtTheButtons();
    ASSERT_TRUE(runtime.tapName("startLoginLink"));
    // The form's loader blocks its boxes until the error texts have come.
    ASSERT_TRUE(runtime.runUntil([] { return G().ProfileErrorMessages.present(); }, 10000));
    runtime.advance(400);
    auto form = formShown<login::Login>();
    ASSERT_TRUE(form);
    // An unfinished address is enough: the box needs the focus so that the back key has editing to
    // end.
    typeInto(*form->TextBoxesInst, 1, "noa@exa");
    ASSERT_TRUE(runtime.pressKey("back"));
    EXPECT_FALSE(runtime.nativeUI().keyboardFocus()) << "editing ends first";
    runtime.advance(200);
    // One key press both ends the editing and closes the form; the removal is checked after a
    // short advance, the focus at once.
    EXPECT_TRUE(form->isRemoved());
    EXPECT_FALSE(runtime.findText("Close game?"));

    // With no form left to close, the same key now reaches the question about the game.
    ASSERT_TRUE(runtime.pressKey("back"));
    runtime.advance(100);
    EXPECT_TRUE(runtime.findText("Close game?"));
}

}  // namespace
