// The modal kit: the alert box, the picker wheel, the reachability report of the loader's
// time-out, the network-error hook, and the two ways out of the app (a link, the store page).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/net/Reachability.h"
#include "platform/widget/Button.h"
#include "platform/widget/PickerWheel.h"
#include "shell/kit/Screen.h"

namespace Utils {

// Cuts text at each separator. An empty first piece (a text that begins with the separator) is
// dropped, empty pieces further on are kept, and an empty rest after the last separator adds
// nothing: "" and "@@" give no pieces, "a@@@@b" gives "a", "", "b".
std::vector<std::string> split(const std::string& text, const std::string& separator);

// ---- The alert box ----

// The box of an alert: what the builder adds to, in box coordinates. `bg` is the veil.
class AlertBox : public platform::Group {
  public:
    std::shared_ptr<platform::RectObject> bg;
};
using AlertBoxPtr = std::shared_ptr<AlertBox>;

// Called once with the box, the y under the last text line and the box's horizontal centre. A
// builder's controls close the alert by removing the box's parent (`removeObject`).
using AlertBuilder = std::function<void(const AlertBoxPtr& box, double y, double centreX)>;

struct AlertSizeExtra {
    double width = 0;   // added to the box's width (245)
    double height = 0;  // added to the body's height
};

struct AlertOptions {
    std::string title{};  // "" for a box the builder draws entirely
    std::string text{};   // lines separated by "@@"
    // Runs after the automatic close, also when the alert was removed before it.
    std::function<void()> onClose{};
    platform::Color colour = platform::Color::rgba(255, 0, 0);  // tint of header and body
    AlertBuilder builder{};
    bool stayOpen = false;  // no automatic close: the builder's controls close it
    AlertSizeExtra sizeExtra{};
    platform::Color titleColour = platform::Color::rgba(255, 255, 255);
    platform::Color veilColour = platform::Color::rgba(255, 255, 255);
    bool centred = false;  // else the box's centre stands 80 above the content's
    bool frame = true;     // false drops the header, corner and body pictures
};

// The alert: a veil over the screen that swallows every touch and tap, and the box on it. It
// keeps no record of other alerts and leaves `IsAlertShowing` alone.
class AlertGroup : public Screen {
  public:
    const std::shared_ptr<platform::RectObject>& veil() const { return veil_; }
    const AlertBoxPtr& box() const { return box_; }

  protected:
    AlertGroup() = default;

  private:
    friend std::shared_ptr<AlertGroup> Alert(AlertOptions options);
    void build(AlertOptions& o);
    std::shared_ptr<platform::RectObject> veil_;
    AlertBoxPtr box_;
};
using AlertGroupPtr = std::shared_ptr<AlertGroup>;

// Shows the alert on the top level. Unless it stays open, 5000 ms later it closes (when it is
// still there) and then onClose runs in either case.
AlertGroupPtr Alert(AlertOptions options);

// ---- The picker wheel ----

struct Picker {
    // Picks the row showing now: the picker closes, then onPick. Nothing once it has closed.
    std::function<void()> pick;
    platform::widget::PickerWheelPtr wheel;
};
using PickHandler = std::function<void(const std::string& value, int index)>;

class PickerScreen : public Screen {
  public:
    const platform::widget::PickerWheelPtr& wheel() const { return wheel_; }
    const platform::widget::ButtonPtr& catcher() const { return catcher_; }

  protected:
    PickerScreen() = default;

  private:
    friend Picker ShowPicker(const std::vector<std::string>& values, int startIndex,
                             PickHandler onPick);
    platform::widget::PickerWheelPtr wheel_;
    platform::widget::ButtonPtr catcher_;
};

// One column of values under a transparent catcher over the screen; the wheel slides up from
// the bottom. Releasing a touch on the catcher or tapping the wheel picks. While it shows, its
// close stands in `closeCB`: a close that way picks nothing. startIndex counts from 1, and onPick
// gets the value and its index the same way.
Picker ShowPicker(const std::vector<std::string>& values, int startIndex, PickHandler onPick);

// ---- Reachability, links ----

// The report of the service host's reachability that a loader's time-out asks for. Only the first
// counts: the watch stops. Unreachable: the "Eek!" alert, the app ending 600 ms after it closes;
// reachable: the native "Error" alert, the app ending when it is closed.
// The one line the console gets as the app ends for a lost connection.
inline constexpr const char* connectionLostLine =
    "The game's services cannot be reached: the game ends. Start it again once the connection "
    "is back.";
void networkListener(const platform::ReachabilityEvent& event);

// The hook of failed service requests: it shows nothing and calls nothing.
template <class... Ignored>
void ShowGenericReachabilityError(const Ignored&...) {}

// Opens the link in the system browser.
void OpenWebView(const std::string& url);
// The app's store page: the Android store on Android, the other one elsewhere.
void redirectToStore();

}  // namespace Utils
