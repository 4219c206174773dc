// The start forms: the e-mail log-in form, its recovery pane and pop-up, the sign-up form, its
// checks, its e-mail question and its photo-source pop-up.
#include <string>

#include "app/Demos.h"
#include "login/CreateAccount.h"
#include "login/Login.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"

using namespace platform;

namespace demos {

namespace {

// What the forms would otherwise fetch while they open.
void formGlobals() {
    resetGlobals();
    initLayoutGlobals();
    G().ProfileErrorMessages =
        rec::Record(Json{{"EmptyFirstName", "Please enter your first name"},
                         {"EmptyLastName", "Please enter your last name"},
                         {"EmptyEmail", "Please enter your email address"},
                         {"InvalidCharacters", "This email address is not valid"},
                         {"EmptyPassword", "Please choose a password"},
                         {"LessThan6Characters", "The password needs at least 6 characters"},
                         {"EmptyLocation", "Please choose your country"}});
}

std::shared_ptr<login::Login> loginForm() {
    formGlobals();
    auto form = login::Login::New();
    form->GetScreen();
    return form;
}

std::shared_ptr<login::CreateAccount> signUpForm() {
    formGlobals();
    auto form = login::CreateAccount::New();
    form->GetScreen();
    return form;
}

Json row(const std::string& text, const char* type, double size, int r, int g, int b) {
    return {{"Text", text},
            {"FontType", type},
            {"FontSize", size},
            {"RgbColor", {{"R", r}, {"G", g}, {"B", b}}}};
}

}  // namespace

void buildLoginForm(Runtime&) {
    loginForm();
}

void buildRecoveryPane(Runtime&) {
    auto form = loginForm();
    form->toggleForgotPassPane();
}

void buildRecoveryReply(Runtime&) {
    auto form = loginForm();
    form->toggleForgotPassPane();
    Json rows =
        Json::array({row("Check your inbox!", "2", 22, 59, 192, 7),
                     row("We sent your password to dana@example.com", "1", 15, 255, 255, 255),
                     row("It may take a few minutes to arrive.", "1", 13, 200, 200, 200),
                     row("Look in the spam folder too.", "1", 13, 200, 200, 200),
                     row("Still nothing?", "3", 15, 255, 255, 255),
                     row("Write to us and we will help:", "1", 13, 200, 200, 200),
                     row("support@pictowits.invalid", "1", 15, 240, 160, 40)});
    form->showRecoveryReply(
        std::make_shared<Json>(Json{{"d", {{"IsSuccess", true}, {"Value", rows}}}}));
}

void buildSignUpForm(Runtime&) {
    signUpForm();
}

void buildSignUpChecks(Runtime&) {
    auto form = signUpForm();
    form->toggleFemale();
    form->submitSignUp();
}

void buildPhotoSource(Runtime&) {
    signUpForm()->showPhotoSourcePopUp();
}

void buildEmailQuestion(Runtime&) {
    auto form = signUpForm();
    service::SignUpParams params;
    params.email = "dana.levi.the.longest.address@example.com";
    form->showEmailQuestion(params);
}

}  // namespace demos
