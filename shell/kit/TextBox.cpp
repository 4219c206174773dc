/*
 * Turns a label into an editable native field and back again. newTextBox inserts the box and
 * builds its label; a touch or tap on the label goes to the caller's callback, and Show lays a
 * field over the hidden label. The field's events come to onFieldEvent, which at the end of
 * editing copies the text to the label and has the field removed. The handlers hold the box
 * weakly, so an event that comes late does nothing once the box has gone.
 */
#include "shell/kit/TextBox.h"

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"

using namespace platform;

namespace Utils {

TextBox::TextBox(TextBoxOptions options) : options_(std::move(options)) {}

TextBox::~TextBox() {
    // The field floats outside the box; with the box gone nothing would ever end it.
    for (auto& f : open_)
        if (!f->isRemoved()) f->removeSelf();
}

std::shared_ptr<TextBox> newTextBox(TextBoxOptions options, Group* parent) {
    auto box = std::make_shared<TextBox>(std::move(options));
    Group* into = parent ? parent : &rt().topLevel();
    into->insert(box);
    box->build();
    return box;
}

// Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
// box.
void TextBox::build() {
    const TextBoxOptions& o = options_;
    x = o.x;
    y = o.y;
    auto area = newContainer(this, o.width, o.height);
    label = newText(area.get(), o.placeholder, 0, 0, fonts::systemFontBold, o.size, o.width);
    label->setTextColor(o.grey, o.grey, o.grey);
    txtBoxWidth = o.width;
    std::weak_ptr<TextBox> weak = std::static_pointer_cast<TextBox>(shared_from_this());
    label->touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onLabelTouch(e);
    };
    label->tap = [weak](TapEvent& e) {
        auto self = weak.lock();
        return self && self->onLabelTap(e);
    };
}

bool TextBox::onLabelTouch(TouchEvent& e) {
    // Without a label callback the label does nothing, not even the click.
    if (!enabled_ || e.phase != Phase::Ended || !options_.onLabelTap) return false;
    Sounds::onClick();
    options_.onLabelTap(*this, e);
    return false;  // what lies under the label hears of it too
}

bool TextBox::onLabelTap(TapEvent& e) {
    if (!enabled_ || !options_.onLabelTap) return false;
    Sounds::onClick();
    options_.onLabelTap(*this, e);
    return false;
}

void TextBox::setText(const std::string& text) {
    label->setText(text);
    if (txtBox) txtBox->setText(text);
}

void TextBox::Show(std::optional<double> at) {
    double pos = 0;
    if (at) {
        pos = *at;
    } else {
        // Adds up the y of the label and of every group above it, leaving scale aside: a label at
        // 0 in a box at 300 within a group at 40 gives 340.
        for (const DisplayObject* o = label.get(); o; o = o->parent()) pos += o->y;
    }
    const TextBoxOptions& o = options_;
    bool android = IsAndroid();
    // For a height of 30 and a pos of 340, Android gets a field 60 high centred on 350, so its top
    // is at 320; elsewhere it is 30 high, centred on 345, with its top at 330.
    double h = android ? o.height * 2 : o.height;
    double left = android ? o.x - 8 : o.x;
    double centre = android ? pos + 10 : pos + 5;
    TextFieldPtr field = native().newTextField(left, centre - h / 2, txtBoxWidth, h);
    field->setHasBackground(false);
    field->setFont(field->font(), o.size);
    field->setText(label->text());
    std::weak_ptr<TextBox> weak = std::static_pointer_cast<TextBox>(shared_from_this());
    // A strong pointer here would let the field's own handler keep the field alive.
    std::weak_ptr<TextField> weakField = field;
    field->userInput = [weak, weakField](const TextInputEvent& e) {
        auto f = weakField.lock();
        auto self = weak.lock();
        if (f && self) self->onFieldEvent(f, e);
    };
    label->isVisible = false;
    std::erase_if(open_, [](const TextFieldPtr& f) { return f->isRemoved(); });
    open_.push_back(field);
    txtBox = field;
    native().setKeyboardFocus(field);
}

void TextBox::onFieldEvent(const TextFieldPtr& field, const TextInputEvent& e) {
    // Kept for this event: the callbacks may replace the options' functions.
    auto onInput = options_.onInput;
    auto onDone = options_.onDone;
    // Read before the switch, since Began may blank the field; onInput then still gets the
    // placeholder as the text before.
    std::string before = field->text().value_or("");
    switch (e.phase) {
        case TextInputPhase::Began:
            field->setTextColor(options_.grey, options_.grey, options_.grey);
            if (field->text() == options_.placeholder) field->setText("");
            break;
        case TextInputPhase::Ended: {
            // A field that gives no text changes nothing: the label stays as it is and neither
            // callback runs.
            if (!field->text()) return;
            std::string text = *field->text();
            bool empty = text.empty();
            // Never cancelled: the field goes even when the box has gone meanwhile.
            std::weak_ptr<TextField> weakField = field;
            timer::performWithDelay(100, [weakField] {
                if (auto f = weakField.lock(); f && !f->isRemoved()) f->removeSelf();
            });
            label->isVisible = true;
            // The label is filled before onDone runs, so the callback can read the final text from
            // it.
            label->setText(empty ? options_.placeholder : text);
            label->setTextColor(options_.grey, options_.grey, options_.grey);
            if (onDone) onDone(*this);
            native().setKeyboardFocus(nullptr);
            break;
        }
        case TextInputPhase::Submitted:
            // The loss of focus brings "ended", which tells the done callback once more.
            if (onDone) onDone(*this);
            native().setKeyboardFocus(nullptr);
            break;
        case TextInputPhase::Editing:
            break;
    }
    if (onInput) onInput(e, before);
}

}  // namespace Utils
