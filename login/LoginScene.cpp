/*
 * Carries the player from the start scene to the playboard. The scene asks for routing and shows
 * the splash; DoLogin then picks the Facebook or the e-mail path from the stored kind, and both go
 * through serverLogin to loadAfterLoginData. The splash animation and the log-in data finish in
 * either order, and whichever comes second opens the playboard. Progress is shared through the
 * globals, state() and the splash counts. install has to run first, since it registers the scene
 * and creates the Facebook object. A failed path shows the start buttons again so that the player
 * can choose.
 */
#include "login/LoginScene.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "login/ConnectToFB.h"
#include "login/CreateAccount.h"
#include "login/Login.h"
#include "login/Routing.h"
#include "login/Splash.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/device/Bridges.h"
#include "platform/device/NativeUI.h"
#include "platform/device/SocialSdk.h"
#include "platform/store/Credentials.h"
#include "service/MATWrapper.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/tran.h"

namespace login {

namespace {

using rec::Json;

const std::string kLoginFailedLog = "/AppService.svc/Login error.";
const std::string kLoginFailedAlert =
    "Oh boy, something's wrong with our servers. Please try again.";
// For a refused stored password when the service gives no words of its own.
const std::string kPasswordRefused = "Your password was not accepted. Please type it again.";

// The start buttons show from the start while no log-in is stored, so a slow routing reply may
// find one already begun from them: a log-in path hides them while it runs and shows them again
// when it fails.
bool logInAtWork() {
    // The button group's alpha doubles as the busy flag, so a path that ends without restoring it
    // would look like a log-in still running. With no splash or no button group the answer is
    // false.
    auto splash = currentSplash();
    return splash && splash->startButtons && splash->startButtons->alpha == 0;
}

// build prepares the device and asks for routing, and entered brings up the splash. Both tie their
// delayed work to visit, so it does not run for a visit that is over.
class LoginScene : public SceneBase {
  public:
    // Made afresh for each arrival: the board destroys it.
    LoginScene() : SceneBase(false) {}

  private:
    void build() override {
        Utils::printTimeStamp("Login: createScene");
        splashCounts().totalAnimMoves = 0;
        forgetStartButtonsAlpha();
        auto& rt = platform::rt();
        // Before the measurement's field takes the focus: taking it afterwards would close the
        // keyboard being measured.
        platform::native().setKeyboardFocus(nullptr);
        if (!G().keyboardHeight) measureKeyboard();
        rt.scenes().removeAll();
        Sounds::stopAll();
        tran::cancelAll();
        rt.setBackgroundColor(platform::Color::rgba(0, 0, 0));

        // The stored mark is read once here and judged when routing answers. Without a settings
        // store, or with nothing stored, IsLogin is empty and the comparison with 1 below fails.
        auto stored = G().settings ? G().settings->get(Utils::isLoginPref) : std::nullopt;
        G().IsLogin = stored ? rec::asInt(&*stored) : std::nullopt;

        // A stored log-in waits for the routing reply before it starts. Without one, the reply
        // merely makes sure the buttons show, unless the player has already tapped Facebook and
        // the path is running.
        GetRouting(platform::whileShown(platform::Owner(visit), [] {
            if (G().IsLogin == 1) {
                DoLogin();
            } else if (!logInAtWork()) {
                setStartButtonsAlpha(1);
                removeTipAndBar();
            }
        }));
    }

    void entered() override {
        platform::rt().scenes().removeAll();
        resetSession();
        platform::timer::performWithDelay(
            10, [] { showSplash(); }, 1, platform::Owner(visit));
    }
};

std::optional<Account> storedLoginType() {
    auto v = G().settings ? G().settings->get(Utils::LoginType) : std::nullopt;
    auto n = v ? rec::asInt(&*v) : std::nullopt;
    // Guards the cast below: a number outside 0 to 3 counts as no kind, and DoLogin then lets the
    // player choose.
    if (!n || *n < 0 || *n > 3) return std::nullopt;
    return static_cast<Account>(*n);
}

// Changes the running kind and the stored one together. DoLogin reads the stored one again, so
// setting the global alone would be lost there.
void storeLoginType(Account kind) {
    G().loginType = kind;
    if (G().settings) G().settings->set(Utils::LoginType, platform::BoxValue(wire(kind)));
}

void clearAfterConnectFlags() {
    G().AfterFBConnectShowFindFriend = false;
    G().AfterFBConnectShowAskKey = false;
}

std::optional<std::string> storedText(const std::string& key) {
    auto v = G().settings ? G().settings->get(key) : std::nullopt;
    return v ? rec::asText(&*v) : std::nullopt;
}

// One of the splash and the log-in data is done: on to the playboard when the other is too,
// else this one waits for it.
void meet(bool& otherDone, bool& thisDone, const char* milestone) {
    // Both flags start false. If the splash ends first, splashDone becomes true; dataReady then
    // finds it, clears it and opens the playboard. The other order works the same way through
    // dataDone, and both flags are false again for the next log-in.
    if (otherDone) {
        otherDone = false;
        Utils::printTimeStamp(milestone);
        scenes::goTo(scenes::PlayBoard);
    } else {
        thisDone = true;
    }
}

void dataReady() {
    meet(state().splashDone, state().dataDone, "Before PlayBoard scene load (After login 3)");
}

std::optional<std::string> decoded(const std::optional<std::string>& text) {
    // An absent value stays absent, so the request can tell a missing field from an empty one.
    if (!text) return std::nullopt;
    return Utils::utf8_decode(*text);
}

// The part of the form the scene gives it: it slides up from below, and its Close slides it
// back down.
void slideIn(const platform::GroupPtr& form, double closeMs) {
    if (!form) return;
    // With a content height of 480 and a topCut of 20, the form starts at 480 - 40 = 440 and comes
    // to rest at 20.
    const double start = platform::rt().contentHeight() - 2 * G().topCut;
    form->y = start;
    // The form stores its own Close, so a strong reference here would keep it alive.
    std::weak_ptr<platform::Group> weak = form;
    form->Close = [weak, start, closeMs] {
        if (auto f = weak.lock())
            tran::to(f,
                     tran::Params{
                         .time = closeMs, .transition = platform::Easing::InOutQuad, .y = start},
                     platform::Owner(f));
    };
    tran::to(form,
             tran::Params{.time = 300, .transition = platform::Easing::InOutQuad, .y = G().topCut},
             platform::Owner(form));
}

// The form the start links opened last. A second tap while it slides in would stack another
// under it, which would stay behind once the first closed.
std::weak_ptr<NavigationView>& openedForm() {
    static std::weak_ptr<NavigationView> form;
    return form;
}

bool formShowing() {
    auto form = openedForm().lock();
    // A form may still be held somewhere after it has left the display or been exited, so being
    // alive is not enough to count as showing.
    return form && !form->isRemoved() && !form->exited;
}

}  // namespace

SceneState& state() {
    static SceneState s;
    return s;
}

void install() {
    // The watch is stopped before the state is replaced, because its handle is lost with the old
    // state. For the same reason fb is created after the replacement.
    if (state().networkWatch) platform::reachability::stop(state().networkWatch);
    state() = SceneState{};
    state().fb = FB::Create(FB::PermissionsTypes::AllInfo);
    splashCounts() = SplashCounts{};

    platform::rt().scenes().registerScene(scenes::Login,
                                          [] { return std::make_shared<LoginScene>(); });

    slots::login().showFBConnectScreen = [](const std::optional<std::string>& text) {
        ConnectToFB::New()->GetScreen(text);
    };
}

void resetSession() {
    // An existing session object keeps its other fields; just the four below are reset. Anything
    // that is not an object is replaced, so that the fields can be set.
    if (!G().Session.node() || !G().Session.node()->is_object())
        G().Session = rec::Record(Json::object());
    G().Session.set("DashBoardShows", Json(0));
    G().Session.set("gamesPlayed", Json(0));
    G().Session.set("contributes", Json(0));
    G().Session.set("showCampaign", Json(true));
}

void measureKeyboard() {
    auto bridge = platform::imageHandler();
    if (!bridge) {
        // With no bridge to ask, a fixed height is used and no field is opened.
        G().keyboardHeight = 210;
        return;
    }
    // A one-unit field outside the visible area takes the focus, which brings up the keyboard
    // without showing an input box.
    auto field = platform::native().newTextField(-100, -100, 1, 1);
    platform::native().setKeyboardFocus(field);
    // The wait gives the keyboard time to open before it is measured. No owner is passed, and the
    // callback holds the bridge and the field, so both last until the field is removed.
    platform::timer::performWithDelay(2000, [bridge, field] {
        if (Utils::IsAndroid()) {
            G().keyboardHeight = 220;
        } else {
            // The bridge answers in device pixels.
            auto& rt = platform::rt();
            const double pixels = rt.device().pixelHeight;
            // Scales device pixels to content units and takes off 2. A keyboard of 432 pixels on a
            // 960-pixel screen with a content height of 480 gives 432 * 480 / 960 - 2 = 214. An
            // unknown screen height gives 0, and a negative result is raised to 0 below.
            const double h =
                pixels > 0 ? bridge->getKeyboardHeight() * rt.contentHeight() / pixels - 2 : 0;
            G().keyboardHeight = std::max(0.0, h);
        }
        platform::native().setKeyboardFocus(nullptr);
        field->removeSelf();
    });
}

void DoLogin() {
    Utils::printTimeStamp("Running DoLogin");
    auto& counts = splashCounts();
    counts.totalAnimMoves = 0;
    setStartButtonsAlpha(0);
    // Always taken from the store, so whoever wants a different path must store its kind before
    // calling DoLogin.
    G().loginType = storedLoginType();
    // No stored kind becomes -1, which matches no case and reaches the default. Each path sets its
    // expected count before it starts moving the loader.
    switch (G().loginType ? wire(*G().loginType) : -1) {
        case wire(Account::Facebook):
        case wire(Account::FacebookPictowits):
            counts.expectedAnimMoves = 14;
            facebookLogin();
            break;
        case wire(Account::Pictowits):
            counts.expectedAnimMoves = G().newUserCreated ? 15 : 14;
            DoPictowitsLogin();
            break;
        case wire(Account::FacebookPictowitsTransition):
            counts.expectedAnimMoves = 18;
            // A transition starts as an e-mail log-in; serverLogin goes on to Facebook once the
            // service has accepted it.
            DoPictowitsLogin();
            break;
        default:
            // Without a kind there is no log-in to run: the player chooses one.
            setStartButtonsAlpha(1);
            removeTipAndBar();
            break;
    }
}

void DoPictowitsLogin() {
    if (currentSplash()) showTip();
    moveLoaderAnim();
    // The store answers later; the request waits for the password.
    platform::credentials().get(
        platform::kPasswordCredential, [](const std::optional<std::string>& password) {
            service::LoginParams p;
            // Sent for a transition too, since its first step is the e-mail account.
            p.account = wire(Account::Pictowits);
            p.email = storedText(Utils::UserName);
            p.pass = password;
            // Without a stored password there is nothing to send: the player types it.
            if (!password || password->empty()) return askForPassword(std::nullopt);
            serverLogin(p, [](const service::ServiceError* e) {
                // A refusal of the service is about the credentials, not its health.
                if (e && e->kind == service::ServiceError::Kind::Rejected)
                    return askForPassword(form::failureText(e).value_or(kPasswordRefused));
                loginErrorHandler(kLoginFailedLog, kLoginFailedAlert);
            });
        });
}

void askForPassword(const std::optional<std::string>& refusal) {
    setStartButtonsAlpha(1);
    removeTipAndBar();
    // Clears the running kind but not the stored one, which stays until another log-in writes over
    // it.
    G().loginType.reset();
    auto form = openLoginForm();
    // openLoginForm gives null when there is no splash or a form is already showing. In that case
    // neither the address nor the refusal is shown.
    if (!form) return;
    if (auto email = storedText(Utils::UserName); email && form->TextBoxesInst)
        form->TextBoxesInst->setValue(1, *email);
    if (refusal) form::showErrors(*form, {*refusal});
}

void facebookLogin() {
    if (currentSplash()) showTip();
    moveLoaderAnim();
    setStartButtonsAlpha(0);

    auto fbData = G().settings ? G().settings->get(Utils::fbDataPref) : std::nullopt;
    // A stored user saves asking the SDK again. A transition skips it, because the account must
    // first be connected using a user obtained now.
    if (fbData && fbData->is_object() && G().loginType != Account::FacebookPictowitsTransition) {
        onSocialUserReady(FB::SocialUser(*fbData));
        moveLoaderAnim();
        return;
    }
    platform::timer::performWithDelay(10, [] {
        state().fb->GetUser(
            [](const FB::SocialUser& user) {
                Utils::printTimeStamp("Got Facebook User");
                moveLoaderAnim();
                // An ordinary Facebook log-in stores the user for next time and is done here. The
                // rest of this callback is for a transition.
                if (G().loginType != Account::FacebookPictowitsTransition) {
                    if (G().settings) G().settings->set(Utils::fbDataPref, user.value());
                    onSocialUserReady(user);
                    return;
                }
                ServerCalls_v2::FacebookConnect(
                    user.id().value_or(""),
                    [user](service::Value) {
                        moveLoaderAnim();
                        // The kind changes before onSocialUserReady, which keeps FacebookPictowits
                        // as it is. It also ends the transition, so the second pass through
                        // serverLogin goes on to loadAfterLoginData instead of coming back here.
                        storeLoginType(Account::FacebookPictowits);
                        onSocialUserReady(user);
                    },
                    [](const service::ServiceError* e) {
                        clearAfterConnectFlags();
                        // Stored before DoLogin runs again: DoLogin would otherwise read the
                        // transition kind and try to connect once more. With a message to show,
                        // DoLogin is handed to the dialog as its callback; without one it runs at
                        // once.
                        storeLoginType(Account::Pictowits);
                        auto message = e ? e->messageToShow() : std::nullopt;
                        if (message && !message->empty())
                            UIUtils::getErrorsDialog({*message}, [] { DoLogin(); });
                        else
                            DoLogin();
                    });
            },
            [](const FB::Failure&) { onSocialUserError(); });
    });
}

void onSocialUserReady(const FB::SocialUser& user) {
    // Marked before the service has answered, so the next start tries this log-in by itself even
    // if the request fails.
    if (G().settings) G().settings->set(Utils::isLoginPref, platform::BoxValue(1));
    // A connected account keeps its kind; any other becomes a plain Facebook one.
    if (G().loginType != Account::FacebookPictowits) storeLoginType(Account::Facebook);
    facebookSDKLoginSuccess(user);
}

void onSocialUserError() {
    if (G().loginType == Account::FacebookPictowitsTransition) {
        // The e-mail account is logged in already: it goes on as one.
        clearAfterConnectFlags();
        storeLoginType(Account::Pictowits);
        // No further request is needed, since serverLogin filled CurUser before it started the
        // Facebook step.
        loadAfterLoginData();
        return;
    }
    loginErrorHandler("FB:GetUser error.",
                      "Error while trying to connect with Facebook, please try again.");
}

void facebookSDKLoginSuccess(const FB::SocialUser& user) {
    service::LoginParams p;
    p.id = decoded(user.id());
    p.first_name = decoded(user.first_name());
    p.last_name = decoded(user.last_name());
    p.gender = decoded(user.gender());
    p.location = decoded(user.location());
    p.email = decoded(user.email());
    // Both Facebook kinds are sent as Facebook; the difference between them is kept on this side.
    p.account = wire(Account::Facebook);
    // The key that holds the address for an e-mail account holds the Facebook id here. Without an
    // id no value is passed, so an address from an earlier log-in is not written again.
    if (G().settings)
        G().settings->set(Utils::UserName,
                          p.id ? std::optional<platform::BoxValue>(*p.id) : std::nullopt);
    // The error itself is not looked at: there is no password to ask for, so a rejection gets the
    // same alert as the rest.
    serverLogin(p, [](const service::ServiceError*) {
        loginErrorHandler(kLoginFailedLog, kLoginFailedAlert);
    });
}

// Shared by the e-mail and Facebook paths. The callers differ in what they do on failure, and
// onFailure must accept a null error, which stands for a reply that arrived without a player.
void serverLogin(const service::LoginParams& params,
                 std::function<void(const service::ServiceError*)> onFailure) {
    Utils::printTimeStamp("Before login");
    moveLoaderAnim();
    ServerCalls_v2::Login(
        params,
        [onFailure](service::Value reply) {
            Utils::printTimeStamp("After login");
            // A record without its player would leave the game with nobody signed in.
            const Json* value = reply && reply->is_object() && reply->contains("Value")
                                    ? &(*reply)["Value"]
                                    : nullptr;
            // The checks run left to right, so "User" is looked up only in an object that has it.
            if (!value || !value->is_object() || !value->contains("User") ||
                !(*value)["User"].is_object()) {
                Utils::Print("Login: the reply holds no player");
                if (onFailure) onFailure(nullptr);
                return;
            }
            moveLoaderAnim();
            G().CurUser = UserDashboardData(*value);
            G().CurUser.moveCategoriesToCats();
            G().CurUser.setdoNotUpdateData(true);
            reportLogin();
            // Contributions are announced only when the list is an array with something in it.
            if (G().LatestContributions.node() && G().LatestContributions.node()->is_array() &&
                !G().LatestContributions.node()->empty())
                G().needsShowContributions = true;
            // Set here and not cleared when the player is not new. It raises the e-mail path's
            // expected count to 15 and makes loadAfterLoginData fetch friends for Facebook
            // players.
            if (G().CurUser.User().IsNewUser() == true) G().newUserCreated = true;
            Utils::printTimeStamp("After login 2");
            // In a transition this first reply belongs to the e-mail account, so the data is not
            // ready yet: facebookLogin connects it and comes through serverLogin a second time.
            if (G().loginType == Account::FacebookPictowitsTransition) {
                splashCounts().expectedAnimMoves = 18;
                facebookLogin();
            } else {
                loadAfterLoginData();
            }
        },
        [onFailure](const service::ServiceError* e) {
            if (onFailure) onFailure(e);
        });
}

void loadAfterLoginData() {
    Utils::printTimeStamp("After login 3");
    moveLoaderAnim();
    // A locked player gets the alert flag and the keys file is left as it is. For others the file
    // is overwritten with an empty object.
    if (G().CurUser.User().Status() == UserStatus::Locked)
        G().needsLockAlert = true;
    else
        Utils::saveTable(Json::object(), Utils::keysTableFile);

    // An e-mail account has no Facebook friends to fetch, so its data is ready at once, whether
    // the player is new or not.
    if (G().loginType == Account::Pictowits) {
        moveLoaderAnim();
        dataReady();
    } else if (G().newUserCreated) {
        moveLoaderAnim();
        // A new Facebook player waits for the friends. If they cannot be fetched, dataReady is not
        // called, so the playboard does not open and the start buttons return.
        state().fb->GetUserFriendsUsing(
            [](const Json&) {
                moveLoaderAnim();
                const User me = G().CurUser.User();
                state().fb->StartPlay(
                    me.FirstName().value_or("") + " " + me.LastName().value_or(""), {}, {});
                dataReady();
            },
            [](const FB::Failure&) {
                loginErrorHandler(
                    "GetUserFriendsUsing error.",
                    "Help! We encountered an error and can't find your Facebook friends.");
            });
    } else {
        dataReady();
    }
}

void loginErrorHandler(const std::string& logText, const std::string& alertText) {
    // Undoes what the log-in paths did to the splash, so the player can choose again behind the
    // alert.
    setStartButtonsAlpha(1);
    removeTipAndBar();
    if (platform::reachability::canWatch()) {
        // Stops an earlier watch before its handle is overwritten, so repeated failures leave a
        // single one running.
        if (state().networkWatch) platform::reachability::stop(state().networkWatch);
        state().networkWatch =
            platform::reachability::watch(service::Domain(), updateNetworkStatus);
    }
    ServerCalls::ClientLog(logText, ServerCalls::ClientLogLevel::Error);
    platform::native().showAlert("Login", alertText, {"OK"}, {});
    platform::socialSdk().logout();
    // Forgets the running kind, while the stored one remains for DoLogin to read.
    G().loginType.reset();
}

void updateNetworkStatus(const platform::ReachabilityEvent& e) {
    // A handle of 0 means no watch, so an event that arrives after the stop is ignored.
    if (!state().networkWatch) return;
    // One report for each failure is enough: the watch ends itself at its first event, and the
    // status is then logged.
    platform::reachability::stop(state().networkWatch);
    state().networkWatch = 0;
    Json event{{"isReachable", e.isReachable},
               {"address", e.address},
               {"isConnectionRequired", e.isConnectionRequired},
               {"isConnectionOnDemand", e.isConnectionOnDemand},
               {"isInteractionRequired", e.isInteractionRequired},
               {"isReachableViaCellular", e.isReachableViaCellular},
               {"isReachableViaWiFi", e.isReachableViaWiFi}};
    ServerCalls::ClientLog("NetworkStatus | " + platform::toJsonText(event),
                           ServerCalls::ClientLogLevel::Info);
}

void splashAnimationDone() {
    // Mirrors dataReady with the two flags swapped: the first argument is the other side's flag,
    // the second this side's own.
    meet(state().dataDone, state().splashDone, "Before PlayBoard scene load");
}

void socialButtonTapped() {
    Sounds::onClick();
    setStartButtonsAlpha(0);
    splashCounts().expectedAnimMoves = 14;
    // Skips DoLogin, which would follow the stored kind instead of the button tapped. The kind is
    // stored later, in onSocialUserReady.
    facebookLogin();
}

void openSignUpForm() {
    auto splash = currentSplash();
    if (!splash || formShowing()) return;
    auto form = CreateAccount::New(splash.get());
    // Recorded before the screen is built, so a further tap finds this form and opens no second
    // one.
    openedForm() = form;
    auto screen = form->GetScreen();
    form->onSuccessSignup = [] { DoLogin(); };
    slideIn(screen, 1300);
}

std::shared_ptr<Login> openLoginForm() {
    auto splash = currentSplash();
    // Callers must expect null: it means there is no splash to stand on, or a form is already
    // open.
    if (!splash || formShowing()) return nullptr;
    auto form = Login::New(splash.get());
    openedForm() = form;
    auto screen = form->GetScreen();
    form->loginSucceed = [](bool) { DoLogin(); };
    slideIn(screen, 300);
    // Returned so that askForPassword can fill in the address and show the refusal on it.
    return form;
}

}  // namespace login
