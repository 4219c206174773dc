/*
 * Builds a button from two stacked pictures and an optional label, and turns touches into handler
 * calls. newButton constructs the object and then runs init, which creates the children, hooks up
 * touch and tap and places the button in its parent. onTouch drives the rest: pressed_ and
 * touchId_ tie a press to one finger, show switches the look, and call runs the handlers.
 */
#include "platform/widget/Button.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

Button::Button(Key, ButtonOptions options) : options_(std::move(options)) {
    x = options_.left;
    y = options_.top;
    name = options_.id;
}

void Button::init(Group* parent) {
    const Theme& t = theme();
    std::string defFile = options_.defaultFile.empty() ? t.buttonDefault : options_.defaultFile;
    std::string overFile = options_.overFile;
    // The theme's pressed picture goes only with the theme's default picture. A custom default
    // without its own pressed picture gets a darkened copy below.
    if (options_.defaultFile.empty() && overFile.empty()) overFile = t.buttonOver;
    double w = options_.width, h = options_.height;
    // A picture that cannot be read still leaves a button of its size to press.
    default_ = newImageRect(this, defFile, w, h, options_.folder);
    if (!default_) default_ = newImageRect(this, t.buttonDefault, w, h);
    if (!overFile.empty()) over_ = newImageRect(this, overFile, w, h, options_.folder);
    if (!over_) {
        over_ = newImageRect(this, defFile, w, h, options_.folder);
        if (!over_) over_ = newImageRect(this, t.buttonDefault, w, h);
        if (over_) over_->setFillColor(180);
    }
    if (over_) over_->isVisible = false;
    if (!options_.label.empty()) {
        // The size is read from the picture because the width and height options may be 0. A 100
        // by 40 picture without offsets puts the label's centre at 50, 20.
        double bw = default_ ? default_->width() : w, bh = default_ ? default_->height() : h;
        std::string font = options_.font.empty() ? t.font : options_.font;
        label_ = newText(this, options_.label, 0, 0, font, options_.fontSize);
        label_->anchorX = label_->anchorY = 0.5;
        label_->x = bw / 2 + options_.labelXOffset;
        label_->y = bh / 2 + options_.labelYOffset;
    }
    show(false);
    // The touch and tap functions belong to the button itself, so a strong pointer in them would
    // form a cycle and keep it alive for good.
    std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
    touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    };
    // Taps stop here too, so nothing under an enabled button reacts.
    tap = [weak](TapEvent&) {
        auto self = weak.lock();
        return self && self->isEnabled();
    };
    place(parent, shared_from_this());
}

void Button::show(bool pressedLook) {
    // Without a pressed picture the default one stays visible, so a press does not blank the
    // button.
    if (default_) default_->isVisible = !pressedLook || !over_;
    if (over_) over_->isVisible = pressedLook;
    if (label_) {
        const Theme& t = theme();
        Color c = pressedLook ? options_.labelColorOver.value_or(t.labelOver)
                              : options_.labelColorDefault.value_or(t.label);
        label_->setTextColor(c.r, c.g, c.b, c.a);
    }
}

bool Button::inside(double cx, double cy) const {
    // The default picture is measured even while hidden, so the area that counts as inside does
    // not change with the look.
    const auto& pic = default_ ? default_ : over_;
    if (!pic) return false;
    Point p = pic->contentToLocal(cx, cy);
    return pic->localBounds().contains(p.x, p.y);
}

void Button::call(const ButtonHandler& fn, const TouchEvent& e) {
    if (!fn) return;
    auto copy = fn;  // the handler may replace itself
    guarded("button handler", [&] { copy(e); });
}

bool Button::onTouch(TouchEvent& e) {
    if (isRemoved() || !options_.isEnabled) return false;
    auto& input = rt().input();
    switch (e.phase) {
        case Phase::Began:
            pressed_ = true;
            touchId_ = e.id;
            // Focus ties this finger to the button, so that moves and the lift outside the picture
            // still arrive.
            input.setFocus(shared_from_this(), e.id);
            show(true);
            call(options_.onEvent, e);
            // The onEvent handler may have disabled the button, which clears pressed_; onPress is
            // then skipped.
            if (pressed_) call(options_.onPress, e);
            return true;
        case Phase::Moved:
            if (!pressed_ || e.id != touchId_) return true;
            // The pressed look follows the finger in and out.
            show(inside(e.x, e.y));
            call(options_.onEvent, e);
            return true;
        case Phase::Ended: {
            if (!pressed_ || e.id != touchId_) return true;
            pressed_ = false;
            // Focus is given up only if this button still holds it, and before the handlers run,
            // so a focus they set is not undone here.
            if (input.focus(e.id).get() == this) input.setFocus(nullptr, e.id);
            show(false);
            call(options_.onEvent, e);
            // A finger that slid off before lifting releases nothing.
            if (inside(e.x, e.y)) call(options_.onRelease, e);
            return true;
        }
        // A cancelled touch reaches onEvent but not onRelease, even with the finger still inside.
        case Phase::Cancelled:
            if (!pressed_ || e.id != touchId_) return true;
            pressed_ = false;
            if (input.focus(e.id).get() == this) input.setFocus(nullptr, e.id);
            show(false);
            call(options_.onEvent, e);
            return true;
    }
    return false;
}

void Button::setEnabled(bool on) {
    options_.isEnabled = on;
    // Ends a press under way. The later lift finds pressed_ false, so onRelease stays silent even
    // if the button has been enabled again by then.
    if (!on && pressed_) {
        pressed_ = false;
        show(false);
    }
}

void Button::setLabel(const std::string& text) {
    // A button built with an empty label has no text object; this call then changes nothing.
    if (label_) label_->setText(text);
}

std::string Button::getLabel() const {
    return label_ ? label_->text() : std::string();
}

ButtonPtr newButton(Group* parent, ButtonOptions options) {
    auto b = std::make_shared<Button>(Button::Key{}, std::move(options));
    // init uses shared_from_this, which needs an owning shared_ptr, so it cannot run in the
    // constructor.
    b->init(parent);
    return b;
}

}  // namespace platform::widget
