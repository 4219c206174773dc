// The start forms: the e-mail log-in form, its recovery pane and pop-up, the sign-up form, its
// checks, its e-mail question, its photo-source pop-up and its country picker.
#include <memory>
#include <string>
#include <vector>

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
    // The reset comes first, so that the layout values and messages set after it survive. Calling
    // this again throws away other globals a demo has set, which decides the order of steps in
    // "picker".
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

// Prepares the globals before the form is made and returns the form, so that a set-up can go on to
// drive it.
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

// Makes one line of the recovery reply: its text, font type, size and a colour with channels from
// 0 to 255.
Json row(const std::string& text, const char* type, double size, int r, int g, int b) {
    return {{"Text", text},
            {"FontType", type},
            {"FontSize", size},
            {"RgbColor", {{"R", r}, {"G", g}, {"B", b}}}};
}

// The form is not passed on; the opening steps get it back through topScreen().
void overSignUp(Runtime&) {
    signUpForm();
}

}  // namespace

ScreenDemos formScreens() {
    using enum Way;
    const std::vector<Way> form = {CloseButton, BackKey, RemoveObject, SceneChange,
                                   RemovedAncestor};
    // The pop-ups over a form take no back key: it closes the form under them.
    const std::vector<Way> popUp = {CloseButton, RemoveObject};
    // Opens the log-in form with its recovery pane already showing, as the reply pop-up belongs to
    // that state.
    auto overLogin = [](Runtime&) { loginForm()->toggleForgotPassPane(); };
    // The look-up runs when an opening step calls it, not while this table is built, since the
    // form exists only after the set-up. The lambdas below capture it by value, because the local
    // is gone once formScreens() returns. It gives null when the topmost screen is not a sign-up
    // form.
    auto signUp = [] {
        return std::dynamic_pointer_cast<login::CreateAccount>(topScreen(platform::rt()));
    };
    ScreenDemos d;
    // The form is itself the screen under test here, so the set-up prepares just the globals and
    // the form is made in the opening step.
    d["loginform"] = {[](Runtime&) { formGlobals(); },
                      [](Runtime&) { login::Login::New()->GetScreen(); }, "backButton", form};
    d["recoverypane"] = {[](Runtime&) { formGlobals(); },
                         [](Runtime&) {
                             auto form = login::Login::New();
                             form->GetScreen();
                             form->toggleForgotPassPane();
                         },
                         "backButton", form};
    d["recoveryreply"] = {
        overLogin,
        [](Runtime&) {
            auto form = std::dynamic_pointer_cast<login::Login>(topScreen(platform::rt()));
            // Without a log-in form on top there is nothing to show the reply on, and the demo
            // ends with what the set-up left.
            if (!form) return;
            Json rows = Json::array(
                {row("Check your inbox!", "2", 22, 59, 192, 7),
                 row("We sent your password to dana@example.com", "1", 15, 255, 255, 255),
                 row("It may take a few minutes to arrive.", "1", 13, 200, 200, 200),
                 row("Look in the spam folder too.", "1", 13, 200, 200, 200),
                 row("Still nothing?", "3", 15, 255, 255, 255),
                 row("Write to us and we will help:", "1", 13, 200, 200, 200),
                 row("support@pictowits.invalid", "1", 15, 240, 160, 40)});
            // The rows are wrapped as a successful reply, with the flag and the value under "d",
            // and handed over directly, so no request is needed.
            form->showRecoveryReply(
                std::make_shared<Json>(Json{{"d", {{"IsSuccess", true}, {"Value", rows}}}}));
        },
        "closeControl", popUp};
    d["signup"] = {[](Runtime&) { formGlobals(); },
                   [](Runtime&) { login::CreateAccount::New()->GetScreen(); }, "backButton", form};
    d["signupchecks"] = {overSignUp,
                         [signUp](Runtime&) {
                             // The form is submitted with nothing typed in, so that its checks
                             // have something to complain about.
                             if (auto form = signUp()) {
                                 form->toggleFemale();
                                 form->submitSignUp();
                             }
                         },
                         "dismissButton", popUp};
    d["photosource"] = {overSignUp,
                        [signUp](Runtime&) {
                            if (auto form = signUp()) form->showPhotoSourcePopUp();
                        },
                        "closeControl", popUp};
    d["emailquestion"] = {overSignUp,
                          [signUp](Runtime&) {
                              // The e-mail address is the one field filled in; it is long to try
                              // the width of the pop-up.
                              service::SignUpParams params;
                              params.email = "dana.levi.the.longest.address@example.com";
                              if (auto form = signUp()) form->showEmailQuestion(params);
                          },
                          "closeControl", popUp};
    d["picker"] = {[](Runtime& rt) {
                       // This has to come before the countries are set, because it resets the
                       // globals on its way to opening the form. The countries are in place by the
                       // time the opening step shows the picker.
                       overSignUp(rt);
                       G().Countries =
                           rec::Record(Json::array({{{"Id", 1}, {"Name", "Canada"}},
                                                    {{"Id", 2}, {"Name", "Denmark"}},
                                                    {{"Id", 3}, {"Name", "Ireland"}},
                                                    {{"Id", 4}, {"Name", "Portugal"}}}));
                   },
                   [signUp](Runtime&) {
                       if (auto form = signUp()) form->showCountryPicker();
                   },
                   // Tapping the wheel picks, and the picker closes.
                   "pickerWheel",
                   {CloseButton, RemoveObject, Sweep}};
    return d;
}

}  // namespace demos
