/*
 * Turns events that belong to no single screen, such as pushes, keys, shakes, suspend and resume,
 * and unhandled errors, into changes of the shared G() state and actions on the current scene. The
 * install functions connect each handler to the runtime or the push service. The handlers
 * cooperate through G(): a push sets gotRemoteNotification, which a later resume reads to decide
 * on a refresh, and IsSuspended, set on suspend, keeps a push from refreshing the board meanwhile.
 * The scene is looked up when an action is due, so delayed work follows wherever the player is by
 * then.
 */
#include "shell/start/SystemEvents.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "platform/widget/Button.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/DashboardRefresh.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/TextBoxesComponent.h"
#include "shell/kit/UtilsDisplay.h"

namespace shell {

namespace {

// Without a runtime the name is empty, so the comparisons with scene names fail and callers need
// no test of their own.
std::string currentScene() {
    return platform::Runtime::exists() ? platform::rt().scenes().currentName() : std::string();
}

void clearBadge() {
    platform::native().setBadge(0);
}

// The keyboard goes, so a refresh that rebuilds the board leaves no field behind.
void dropKeyboardAndRefresh() {
    platform::native().setKeyboardFocus(nullptr);
    // Cleared along with the focus, since handleSystemEvent() skips its refresh after a short
    // absence while this is set.
    TextBoxesComponent::isEditing = false;
    if (G().refreshGame) G().refreshGame();
}

// The board shows its games list and nothing holds its refresh; without the board's own check
// it never counts as idle.
bool playboardIdle() {
    const GlobalState& g = G();
    return currentScene() == scenes::PlayBoard && g.NotificationCB &&
           g.currentTabBarTab == TabBarButtonIds::TabBarButtonPlayBoard &&
           g.checkDoNotRefreshFlags && !g.checkDoNotRefreshFlags();
}

// Runs when the service has answered. The mission is switched off in the settings and in G()
// before anything is shown: handleShake() tests the G() flag, and start() reloads it from the
// settings at the next launch.
void giveShakeReward() {
    GlobalState& g = G();
    if (g.settings) g.settings->set(SettingKeys::CatMeowMissionActive, false);
    g.catMeowMissionActive = false;
    // The scene may have changed since the shake, so the reward is shown by what is on screen now:
    // the stats scene updates its events, an idle playboard reloads the user data, and elsewhere a
    // pop-up sends the player back to the board.
    if (currentScene() == scenes::Stats2) {
        if (g.updateStat2Evenets) g.updateStat2Evenets({});
    } else if (playboardIdle()) {
        UpdateUserData();
    } else if (auto& popUp = slots::board().PopUPNew) {
        popUp(foundMeEvent(), false, {}, std::nullopt);
    } else {
        Utils::Print("shake reward: no element pop-up to tell the player");
    }
}

}  // namespace

void handlePush(const platform::PushEvent& e) {
    GlobalState& g = G();
    if (e.type == platform::PushEvent::Type::Registration) {
        // The token is only kept here; the badge and the shown notifications are still cleared
        // below, as for the other kinds.
        g.DeviceToken = e.token;
    } else {
        // Set in any scene, even while suspended, so the next resume on the playboard can refresh
        // however short the absence was, unless a text is being edited.
        if (e.type == platform::PushEvent::Type::Remote) g.gotRemoteNotification = true;
        // The scene is tested first: without a runtime that test fails and rt() is never reached.
        bool onBoard =
            currentScene() == scenes::PlayBoard && !platform::rt().suspended() && !g.IsSuspended;
        if (onBoard) {
            // With a chat listening, only the listeners are told; the full user data is fetched
            // just when nobody listens.
            if (g.chatNotifyListeners.empty())
                UpdateUserData();
            else
                g.chatNotifyListeners.notify();
        }
    }
    clearBadge();
    platform::push().cancelShownNotifications();
}

bool handleKey(const platform::KeyEvent& e) {
    Utils::Print("key ", e.keyName, " ", e.phase);
    if (e.phase != "up") return false;
    if (e.keyName != "back") return false;
    // showCloseGameAlert() adds such a listener, so a second back press while its alert is up ends
    // here and closes the alert.
    if (runAndroidBack()) return true;
    std::string scene = currentScene();
    if (scene == scenes::PlayBoard || scene == scenes::Login) showCloseGameAlert();
    return true;
}

// The alert's box is built by the callback below, and No, the back key and closeCB all share
// closeAlert, so each way out plays the click and removes the same object.
Utils::AlertGroupPtr showCloseGameAlert() {
    using platform::TouchEvent;
    auto closeAlert = [](const std::weak_ptr<Utils::AlertBox>& box) {
        Sounds::onClick();
        // Removes the box's parent, which is the whole alert and not just its frame. If the box
        // has already gone, nothing is removed.
        if (auto b = box.lock()) Utils::removeObject(b->parentPtr());
    };
    auto alert = Utils::Alert(
        {.builder =
             [closeAlert](const Utils::AlertBoxPtr& box, double y, double cx) {
                 // Centred in the alert's own text colour, as the alert draws its lines.
                 auto line = platform::newText(box.get(), "Close game?", cx, y, GameFont, 18);
                 line->anchorX = 0.5;
                 line->setTextColor(255, 255, 255);
                 // The buttons live inside the box, so a strong pointer in their handlers would
                 // make a cycle that keeps the box alive.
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
                 // The buttons are 95 wide and stand 5 to each side of the centre: with cx at 160,
                 // Yes spans 60 to 155 and No starts at 165.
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
    alert->installHook(G().closeCB, [weakBox, closeAlert] { closeAlert(weakBox); });
    // While it is up the back key answers it with No, instead of asking again over it.
    alert->onAndroidBack = [weakBox, closeAlert] {
        closeAlert(weakBox);
        return true;
    };
    addAndroidBackListener(alert);
    return alert;
}

void handleSystemEvent(const platform::SystemEvent& e) {
    GlobalState& g = G();
    auto& rt = platform::rt();
    switch (e.type) {
        case platform::SystemEventType::ApplicationSuspend:
            // The start of the absence; the resume branch subtracts it from ResumeTime.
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
    // From here the order of the tests decides. Without a login type, during the account
    // transition, without a user or away from the playboard, a resume refreshes nothing.
    if (!g.loginType || *g.loginType == Account::FacebookPictowitsTransition) return;
    if (!g.CurUser.present() || !g.CurUser.User().present()) return;
    if (currentScene() != scenes::PlayBoard) return;
    // The half-typed text survives a short absence.
    if (TextBoxesComponent::isEditing && away < TextEditTimeOut) return;
    // Tested before the time limits, so a remote notification refreshes the board even after an
    // absence shorter than SuspendTimeOut.
    if (g.gotRemoteNotification) return dropKeyboardAndRefresh();
    if (away < SuspendTimeOut) return;
    if (away >= TextEditTimeOut) return dropKeyboardAndRefresh();
    // No text is being edited here: the absence is below TextEditTimeOut, and with a field in use
    // that case has returned above. So the data can be updated without dropping the keyboard.
    clearRefreshFlagsOnResume();
    UpdateUserData();
}

rec::Record foundMeEvent() {
    struct Element {
        int type;
        const char* text;
        const char* fontType;
        int fontSize;
        const char* colour;
        int r, g, b;
    };
    // The colour stands twice in each row, as hex text and as numbers, and the two must be changed
    // together: #FDAD1A is 253, 173, 26.
    const Element elements[] = {
        {1, "You found me!", "2", 28, "#FDAD1A", 253, 173, 26},
        {4, "1", "1", 24, "#FFFFFF", 255, 255, 255},
        {2, "Go back to the playboard to get your reward", "1", 24, "#FFFFFF", 255, 255, 255},
        {3, "Close", "2", 21, "#FFFFFF", 255, 255, 255},
    };
    Json list = Json::array();
    // Order follows the row position, 0 to 3, so moving a row in the table renumbers the elements.
    int order = 0;
    for (const Element& e : elements)
        list.push_back({{"Order", order++},
                        {"Type", e.type},
                        {"Text", e.text},
                        {"FontType", e.fontType},
                        {"FontSize", e.fontSize},
                        {"RgbColor", {{"R", e.r}, {"G", e.g}, {"B", e.b}}},
                        {"FontColor", e.colour},
                        {"Progress", nullptr},
                        {"IsFooter", false}});
    // The element list travels as JSON text inside Message, not as a nested array.
    return rec::Record(Json{{"EventActionType", 0},
                            {"EventType", 0},
                            {"Code", "CAT_AFTER_MEOW"},
                            {"Message", platform::toJsonText(list)}});
}

void handleShake(const platform::AccelerometerEvent& e) {
    GlobalState& g = G();
    if (!e.isShake || !g.accelerometerOn) return;
    // Shakes one to three only count. The fourth passes and resets the count, so the next reaction
    // takes four more.
    if (++g.shakeCount < 4) return;
    g.shakeCount = 0;
    Sounds::play("new/Cat_Option2.mp3");
    auto& rt = platform::rt();
    // Placed in the top-level group and not in a scene's view, so a scene change does not take it
    // away before the timer does.
    auto socks = platform::newImageRect(&rt.topLevel(), "Images/socks.jpg", 360, 570);
    socks->name = "shakeSocks";
    socks->anchorX = socks->anchorY = 0.5;
    socks->x = rt.contentWidth() / 2;
    socks->y = rt.contentHeight() / 2;
    // Unowned: a scene change in between decides which reward branch runs.
    platform::timer::performWithDelay(
        3000, [picture = std::weak_ptr<platform::ImageObject>(socks)] {
            // The timer holds the picture weakly, so one removed earlier is simply skipped.
            if (auto p = picture.lock()) p->removeSelf();
            // Checked after the delay, not at the shake: sound and picture come in any case, but
            // the service is asked only if the mission is still active.
            if (!G().catMeowMissionActive) return;
            ServerCalls_v2::CatMeow([](service::Value) { giveShakeReward(); });
        });
}

void handleUnhandledError(const std::string& message, const std::string& stack) {
    GlobalState& g = G();
    // Logging comes before the flag test, so errors that arrive while the alert is up still reach
    // the log.
    Utils::Print("Handling the unhandled error");
    Utils::Print(message);
    Utils::Print(stack);
    // A timer that throws every frame would otherwise stack alerts and flood the service log.
    if (g.crashAlertShowing) return;
    // Set before the service call and the alert, so a further error handled meanwhile stops at the
    // test above.
    g.crashAlertShowing = true;
    if (!Utils::isSimulator())
        ServerCalls::ClientLog(message + " | " + stack, ServerCalls::ClientLogLevel::Error);
    Utils::Alert({.title = "OMG we're crashing!", .text = "Give us a sec...", .onClose = [] {
                      // In the simulator the app stays, and a later error may be shown again.
                      if (Utils::isSimulator()) G().crashAlertShowing = false;
                      // Outside the simulator crashAlertShowing stays set, so errors during these
                      // 400 ms are logged without a second alert.
                      platform::timer::performWithDelay(400, [] { platform::native().exitApp(); });
                  }});
}

// The connection is released instead of stored, because the handler serves the whole run; the
// other listeners below do the same.
void installKeyListener() {
    platform::rt()
        .addKeyListener([](const platform::KeyEvent& e) { return handleKey(e); })
        .release();
}

void installShakeListener() {
    platform::rt()
        .addAccelerometerListener([](const platform::AccelerometerEvent& e) { handleShake(e); })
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
