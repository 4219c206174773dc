/*
 * Holds what the widgets share: placement in a parent, the per-frame ticker, the current theme and
 * the routing of the mouse wheel. The theme is a single object for the whole process, replaced in
 * place by setTheme and read through theme().
 */
#include "platform/widget/Widget.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/widget/PickerWheel.h"
#include "platform/widget/ScrollView.h"

namespace platform::widget {

void place(Group* parent, const ObjPtr& obj) {
    if (parent) {
        parent->insert(obj);
    } else if (Runtime::exists()) {
        rt().topLevel().insert(obj);
    }
}

void FrameTicker::start(const std::weak_ptr<DisplayObject>& owner, std::function<bool()> step) {
    // A start while running is ignored, so a step that wants to restart its ticker has to stop it
    // first.
    if (running() || !Runtime::exists()) return;
    // The connection is this ticker's, so the raw pointer lives as long as the callback can run.
    uint64_t start = ++starts_;
    frame_ = rt().addEnterFrame(
        [this, start, step = std::move(step)] {
            // Stays false if the step throws, which ends the ticker instead of repeating the
            // failure each frame.
            bool more = false;
            rt().guard("widget frame", [&] { more = step(); });
            // If start 1 stops and restarts the ticker from within its step, starts_ is 2 and
            // frame_ holds the new connection; returning false from the old step must not cut that
            // one.
            if (!more && start == starts_) frame_.disconnect();
        },
        owner);
}

namespace {
Theme makeTheme(Look look) {
    Theme t;
    t.look = look;
    std::string dir = look == Look::IOS ? "Widgets/ios/" : "Widgets/plain/";
    t.buttonDefault = dir + "button.png";
    t.buttonOver = dir + "buttonOver.png";
    t.switchOn = dir + "switchOn.png";
    t.switchOff = dir + "switchOff.png";
    t.switchKnob = dir + "switchKnob.png";
    t.checkBoxOn = dir + "checkBoxOn.png";
    t.checkBoxOff = dir + "checkBoxOff.png";
    t.pickerBackground = dir + "pickerBackground.png";
    t.tabBarBackground = dir + "tabBar.png";
    t.tabSelected = dir + "tabSelected.png";
    t.background = Color::rgba(255, 255, 255);
    if (look == Look::IOS) {
        t.accent = Color::rgba(0, 122, 255);
        t.selectedFill = Color::rgba(200, 222, 255);
        t.label = Color::rgba(0, 122, 255);
        t.labelOver = Color::rgba(0, 64, 160);
        t.rowLine = Color::rgba(200, 199, 204);
    } else {
        t.accent = Color::rgba(80, 80, 80);
        t.selectedFill = Color::rgba(210, 210, 210);
        t.label = Color::rgba(0, 0, 0);
        t.labelOver = Color::rgba(90, 90, 90);
        t.rowLine = Color::rgba(220, 220, 220);
    }
    return t;
}

Theme& current() {
    // Plain applies until setTheme is called.
    static Theme t = makeTheme(Look::Plain);
    return t;
}
}  // namespace

void setTheme(Look look) {
    // Assigns into the same object, so references from theme() stay valid but show the new values.
    current() = makeTheme(look);
}

const Theme& theme() {
    return current();
}

bool scrollWheelAt(double x, double y, double notches) {
    constexpr double kNotch = 40;
    // Picker wheels turn by whole rows, so 0.4 notches round to 0; a scroll view uses the fraction
    // and moves 0.4 * 40 = 16.
    int rows = static_cast<int>(std::lround(notches));
    for (auto& hit : Input::hitStack(x, y)) {
        if (auto* wheel = dynamic_cast<PickerWheel*>(hit.get())) {
            // A wheel that does not turn passes the notches on to the next object hit.
            if (wheel->turnAt(x, y, rows)) return true;
        } else if (auto* view = dynamic_cast<ScrollView*>(hit.get())) {
            if (view->isVerticalScrollDisabled()) continue;
            view->scrollToPosition(view->getContentPosition().y + notches * kNotch, 0);
            return true;
        }
    }
    return false;
}

}  // namespace platform::widget
