/*
 * Reacts to push messages, keys, suspend and resume, and unhandled errors, and connects those
 * handlers to the platform. The handlers meet in GlobalState: suspend stores the time and a flag,
 * a remote push stores a flag, and the next resume reads the time and the push flag to decide
 * whether the playboard is refreshed. The back key goes first to runAndroidBack() and may end in
 * the close-game alert.
 */
#include "shell/SystemEvents.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "platform/widget/Button.h"
#include "service/ServerCalls.h"
#include "shell/Globals.h"
#include "shell/NavigationView.h"
#include "shell/Sounds.h"
#include "shell/Utils.h"

namespace shell {

namespace {

const std::string PlayBoardScene = "StoryBoard.PlayBoard";
const std::string LoginSceneName = "StoryBoard.login";

// Empty without a runtime, so a comparison with a scene name fails and handlePush reaches rt()
// only when it exists.
std::string currentScene() {
    return platform::Runtime::exists() ? platform::rt().scenes().currentName() : std::string();
}

void clearBadge() {
    platform::native().setBadge(0);
}

// The keyboard goes, so a refresh that rebuilds the board leaves no field behind.
void dropKeyboardAndRefresh() {
    platform::native().setKeyboardFocus(nullptr);
    if (G().refreshGame) G().refreshGame();
}

}  // namespace

void handlePush(const platform::PushEvent& e) {
    GlobalState& g = G();
    if (e.type == platform::PushEvent::Type::Registration) {
        g.DeviceToken = e.token;
    } else {
        // Set in any scene, also while suspended: handleSystemEvent looks at it on the next
        // resume.
        if (e.type == platform::PushEvent::Type::Remote) g.gotRemoteNotification = true;
        bool onBoard =
            currentScene() == PlayBoardScene && !platform::rt().suspended() && !g.IsSuspended;
        if (onBoard && !g.chatNotifyListeners.empty()) g.chatNotifyListeners.notify();
    }
    clearBadge();
    platform::push().cancelShownNotifications();
}

bool handleKey(const platform::KeyEvent& e) {
    Utils::Print("key ", e.keyName, " ", e.phase);
    // Acts on the release only, so one press of back is not handled twice, on down and on up.
    if (e.phase != "up") return false;
    if (e.keyName != "back") return false;
    if (runAndroidBack()) return true;
    std::string scene = currentScene();
    if (scene == PlayBoardScene || scene == LoginSceneName) showCloseGameAlert();
    // Back gives true in other scenes too, even though no alert is shown there.
    return true;
}

Utils::AlertGroupPtr showCloseGameAlert() {
    using platform::TouchEvent;
    auto closeAlert = [](const std::weak_ptr<Utils::AlertBox>& box) {
        Sounds::onClick();
        if (auto b = box.lock()) Utils::removeObject(b->parentPtr());
    };
    auto alert = Utils::Alert(
        {.builder =
             [closeAlert](const Utils::AlertBoxPtr& box, double y, double cx) {
                 auto line = platform::newText(box.get(), "Close game?", cx, y, GameFont, 18);
                 line->anchorY = 0;
                 // The No handler is stored inside the box it closes; a shared pointer there would
                 // make the box keep itself alive, hence the weak one.
                 std::weak_ptr<Utils::AlertBox> weakBox = box;
                 auto button = [&](const char* file, const char* name, double left,
                                   platform::widget::ButtonHandler onRelease) {
                     platform::widget::ButtonOptions o;
                     o.left = left;
                     o.top = y + 40;
                     o.width = 95;
                     o.height = 29;
                     o.defaultFile = file;
                     o.onRelease = std::move(onRelease);
                     platform::widget::newButton(box.get(), o)->name = name;
                 };
                 // With cx = 160, Yes spans 60 to 155 and No spans 165 to 260, a gap of 10 around
                 // the centre.
                 button("Images/Alerts/Yes.png", "closeGameYes", cx - 95 - 5,
                        [](const TouchEvent&) {
                            Sounds::onClick();
                            platform::native().exitApp();
                        });
                 button("Images/Alerts/No.png", "closeGameNo", cx + 5,
                        [weakBox, closeAlert](const TouchEvent&) { closeAlert(weakBox); });
             },
         .stayOpen = true,
         .sizeExtra = {40, 20}});
    std::weak_ptr<Utils::AlertBox> weakBox = alert->box();
    // While the alert exists G().closeCB acts like the No button; closing the alert puts the
    // earlier callback back.
    alert->installHook(G().closeCB, [weakBox, closeAlert] { closeAlert(weakBox); });
    return alert;
}

void handleSystemEvent(const platform::SystemEvent& e) {
    GlobalState& g = G();
    auto& rt = platform::rt();
    switch (e.type) {
        case platform::SystemEventType::ApplicationSuspend:
            g.SuspendTime = rt.wallTime();
            g.IsSuspended = true;
            clearBadge();
            return;
        case platform::SystemEventType::ApplicationOpen:
            Utils::Print("opened by URL ", e.url);
            return;
        case platform::SystemEventType::ApplicationResume:
            break;
        default:
            return;
    }
    g.ResumeTime = rt.wallTime();
    g.IsSuspended = false;
    clearBadge();
    int64_t away = g.ResumeTime - g.SuspendTime;
    // The rest needs a login type, a present user and the playboard as current scene; otherwise
    // only the times, the suspended flag and the badge have changed.
    if (!g.loginType || *g.loginType == Account::FacebookPictowitsTransition) return;
    if (!g.CurUser.present() || !g.CurUser.User().present()) return;
    if (currentScene() != PlayBoardScene) return;
    // Comes before the time checks, so after a remote push even a short absence refreshes the
    // board.
    if (g.gotRemoteNotification) return dropKeyboardAndRefresh();
    if (away < SuspendTimeOut) return;
    if (away >= TextEditTimeOut) return dropKeyboardAndRefresh();
    // Reached when away is at least SuspendTimeOut but below TextEditTimeOut: the flags are
    // cleared, with no refresh here.
    clearRefreshFlagsOnResume();
}

void handleUnhandledError(const std::string& message, const std::string& stack) {
    GlobalState& g = G();
    Utils::Print("Handling the unhandled error");
    Utils::Print(message);
    Utils::Print(stack);
    // A timer that throws every frame would otherwise stack alerts and flood the service log.
    if (g.crashAlertShowing) return;
    // Set before the log call and the alert, so an error reported while either of them runs
    // returns at the test above.
    g.crashAlertShowing = true;
    if (!Utils::isSimulator())
        ServerCalls::ClientLog(message + " | " + stack, ServerCalls::ClientLogLevel::Error);
    Utils::Alert({.title = "OMG we're crashing!", .text = "Give us a sec...", .onClose = [] {
                      // In the simulator the app stays, and a later error may be shown again.
                      if (Utils::isSimulator()) G().crashAlertShowing = false;
                      platform::timer::performWithDelay(400, [] { platform::native().exitApp(); });
                  }});
}

// release() lets go of the returned handle, so the listener stays connected after this function
// ends.
void installKeyListener() {
    platform::rt()
        .addKeyListener([](const platform::KeyEvent& e) { return handleKey(e); })
        .release();
}

void installPushListener() {
    platform::push().addListener([](const platform::PushEvent& e) { handlePush(e); }).release();
}

void installSystemListener() {
    platform::rt()
        .addSystemListener([](const platform::SystemEvent& e) { handleSystemEvent(e); })
        .release();
}

void installErrorHook() {
    platform::rt().setUnhandledErrorHook([](const std::string& message, const std::string& stack) {
        handleUnhandledError(message, stack);
    });
}

}  // namespace shell
