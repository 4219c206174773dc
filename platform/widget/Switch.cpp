/*
 * Builds an on/off switch or check box from overlaid pictures and flips its state on presses. The
 * factory constructs the object, then runs init, which creates the pictures, hooks up touch and
 * places the group. A press goes from the touch handler through setState to the caller's callback,
 * while setState called from code ends at the redraw.
 */
#include "platform/widget/Switch.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

// isOn_ reads options_, not the moved-from parameter; this works because options_ is declared, and
// so initialised, first.
Switch::Switch(Key, SwitchOptions options)
    : options_(std::move(options)), isOn_(options_.initialSwitchState) {
    x = options_.left;
    y = options_.top;
    name = options_.id;
    bool box = options_.style == SwitchStyle::CheckBox;
    if (options_.width <= 0) options_.width = box ? 20 : 52;
    if (options_.height <= 0) options_.height = box ? 20 : 32;
}

void Switch::init(Group* parent) {
    const Theme& t = theme();
    double w = options_.width, h = options_.height;
    if (options_.style == SwitchStyle::CheckBox) {
        off_ = newImageRect(this, t.checkBoxOff, w, h);
        on_ = newImageRect(this, t.checkBoxOn, w, h);
    } else {
        off_ = newImageRect(this, t.switchOff, w, h);
        on_ = newImageRect(this, t.switchOn, w, h);
        knob_ = newImageRect(this, t.switchKnob, h - 4, h - 4);
        if (knob_) knob_->y = 2;
    }
    show();
    // Weak, because the handler is stored in the switch itself: a strong pointer would keep the
    // switch alive for ever.
    std::weak_ptr<Switch> weak = std::static_pointer_cast<Switch>(shared_from_this());
    touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    };
    tap = [](TapEvent&) { return true; };
    place(parent, shared_from_this());
}

void Switch::show() {
    if (on_) on_->isVisible = isOn_;
    if (off_) off_->isVisible = !isOn_;
    // At the default 52 x 32 the knob is 28 wide, so its x is 2 when off and 52 - 28 - 2 = 22 when
    // on.
    if (knob_) knob_->x = isOn_ ? options_.width - knob_->width() - 2 : 2;
}

void Switch::setState(bool on) {
    isOn_ = on;
    show();
}

bool Switch::onTouch(TouchEvent& e) {
    if (isRemoved()) return false;
    int began = press_.handle(*this, e, [this](double x, double y) {
        Point p = contentToLocal(x, y);
        return Rect2{0, 0, options_.width, options_.height}.contains(p.x, p.y) ? 1 : 0;
    });
    if (began == 0) return true;
    setState(!isOn_);
    // The state has already turned here, so isOn() agrees with the argument the callback gets.
    if (options_.onPress) {
        auto fn = options_.onPress;
        bool now = isOn_;
        guarded("switch onPress", [&] { fn(options_.id, now); });
    }
    return true;
}

SwitchPtr newSwitch(Group* parent, SwitchOptions options) {
    auto s = std::make_shared<Switch>(Switch::Key{}, std::move(options));
    s->init(parent);
    return s;
}

}  // namespace platform::widget
