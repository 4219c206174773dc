// The first scene: routing, the splash, the automatic log-in by the stored account kind, the
// start buttons, and the way on to the playboard once both the splash and the data are done.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/Reachability.h"
#include "service/ServiceRecords.h"
#include "social/FB.h"

namespace login {

class Login;

// Registers the log-in scene, fills `showFBConnectScreen`, and starts the scene's state
// afresh: its social object, the two meeting flags and the step counts.
void install();

// What the scene keeps for the run, whatever becomes of its display.
struct SceneState {
    bool splashDone = false;
    bool dataDone = false;
    FB::ObjectPtr fb;      // made once, with every permission the log-in asks for
    int networkWatch = 0;  // the reachability watch after a failed log-in; 0 when none
};
SceneState& state();

// The log-in for the stored kind; the two forms call it once they have stored the account.
void DoLogin();
void DoPictowitsLogin();
void facebookLogin();
void onSocialUserReady(const FB::SocialUser& user);
void onSocialUserError();
void facebookSDKLoginSuccess(const FB::SocialUser& user);
void serverLogin(const service::LoginParams& params,
                 std::function<void(const service::ServiceError*)> onFailure);
void loadAfterLoginData();
void loginErrorHandler(const std::string& logText, const std::string& alertText);
void updateNetworkStatus(const platform::ReachabilityEvent& event);
// Sets `keyboardHeight`: at once without the picture bridge, else 2000 ms later.
void measureKeyboard();
// `Session` as each log-in starts it.
void resetSession();

// The splash's side: its animation has ended, and its three start controls.
void splashAnimationDone();
void socialButtonTapped();
void openSignUpForm();
// The e-mail log-in form over the splash; null when the splash is gone or a form shows.
std::shared_ptr<Login> openLoginForm();
// The e-mail form, with the stored address filled in and the service's refusal shown, for an
// automatic log-in that has no password to send or whose password was refused.
void askForPassword(const std::optional<std::string>& refusal);

}  // namespace login
