/*
 * Runs a form whose labels stand in for text inputs, with at most one native field open at a time.
 * addTo builds a label and a hit area for each record; a tap calls show, which closes the open
 * field and lays a new one on the tapped box. onFieldEvent follows the typing, and stopCommenting
 * writes the text back to the label and removes the field. Records, labels and groups share one
 * order, counted from 1 in calls and from 0 in the vectors. The isEditing flag is shared by all
 * forms.
 */
#include "shell/kit/TextBoxesComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/Bridges.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Utils.h"
#include "shell/kit/UserList.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace {

// Errors only a caller's mistake raises; they go on to the unhandled-error hook.
[[noreturn]] void raise(const std::string& message) {
    std::string banner = "\n";
    for (int i = 0; i < 23; ++i) banner += "_-";
    banner += "\n";
    throw std::logic_error(banner + "Custom Assertion ERROR: " + message);
}

std::string counterText(long freeBytes) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%ld)", freeBytes);
    return buf;
}

// Counts bytes, not letters: four ASCII letters give four dots, while a letter of two bytes in
// UTF-8 gives two.
std::string maskOf(size_t bytes) {
    std::string m;
    for (size_t i = 0; i < bytes; ++i) m += "\u25CF";
    return m;
}

// Takes the keyboard away and ends the editing flag; the open field stays where it is.
void dropKeyboard() {
    native().setKeyboardFocus(nullptr);
    TextBoxesComponent::isEditing = false;
}

bool keyboardShown() {
    if (auto bridge = imageHandler()) return bridge->getKeyboardShown() != 0;
    return native().isKeyboardShown();
}

}  // namespace

const char* textFieldInputTypeName(TextFieldInputType t) {
    return keyboardTypeName(keyboardTypeOf(t));
}

KeyboardType keyboardTypeOf(TextFieldInputType t) {
    switch (t) {
        case TextFieldInputType::Default:
            return KeyboardType::Default;
        case TextFieldInputType::Number:
            return KeyboardType::Number;
        case TextFieldInputType::Decmal:
            return KeyboardType::Decimal;
        case TextFieldInputType::Phone:
            return KeyboardType::Phone;
        case TextFieldInputType::Url:
            return KeyboardType::Url;
        case TextFieldInputType::Email:
            return KeyboardType::Email;
    }
    // A value that no case handles, such as one cast from a number, gets the default keyboard.
    return KeyboardType::Default;
}

// Gives null after a log line when the list is null or empty, so the result needs a check before
// use. addTo depends on this refusal, since it reads the first and last record without testing for
// them.
std::shared_ptr<TextBoxesComponent> TextBoxesComponent::New(std::shared_ptr<TextBoxRecords> boxes,
                                                            TextBoxesParams params) {
    if (!boxes) {
        Utils::Print("TextBoxesComponent:new() Error: got invalid defaultLabels collection: nil");
        return nullptr;
    }
    if (boxes->empty()) {
        Utils::Print(
            "TextBoxesComponent:new() Error: got invalid defaultLabels collection number: " +
            std::to_string(boxes->size()));
        return nullptr;
    }
    auto c = std::make_shared<TextBoxesComponent>(Key{});
    // The list is shared, not copied: positions and the password switch written to it later are
    // seen by whoever else holds it.
    c->defaultLabels = std::move(boxes);
    c->params = std::move(params);
    return c;
}

TextBoxesComponent::~TextBoxesComponent() {
    // The field floats outside the form; nothing else would ever take it away. Its keyboard
    // goes with it silently, and the editing with the keyboard.
    if (!currentTextBox) return;
    // Only a focused field clears the flag, because another form may be the one being edited.
    if (currentTextBox->isFocused()) isEditing = false;
    currentTextBox->removeSelf();
}

// ---------------------------------------------------------------- building

void TextBoxesComponent::addTo(const GroupPtr& container) {
    if (!container) return;
    parentContainer = container;
    labels.clear();
    labelGroups.clear();
    limitLabels.clear();

    const TextBoxRecords& boxes = *defaultLabels;
    double widest = 0;
    for (auto& b : boxes) widest = std::max(widest, b.width.value_or(0));
    // Runs from the top of the first box to the bottom of the last, which expects the records in
    // order down the form: boxes at 0, 50 and 100, each 40 high, give 140.
    double height =
        boxes.back().y.value_or(0) + boxes.back().height.value_or(0) - boxes.front().y.value_or(0);

    textBoxesGroup = newGroup(container.get());
    auto back = Utils::hitArea(textBoxesGroup.get(), 0, 0, widest, height);
    textBoxesGroup->x = params.Top;
    textBoxesGroup->y = params.Left;
    auto scrollView = widget::asScrollView(container);
    textBoxesGroup->tap = [](TapEvent&) { return true; };
    // Held weakly: the scroll view holds the group.
    std::weak_ptr<widget::ScrollView> weakView = scrollView;
    // Lets a drag that starts between the boxes scroll the form. A move from (100, 200) to (103,
    // 206) is 6 down, more than 5, so the scroll view takes the touch; smaller trembling stays
    // here.
    textBoxesGroup->touch = [weakView](TouchEvent& e) {
        auto view = weakView.lock();
        if (e.phase == Phase::Moved && view &&
            (std::abs(e.x - e.xStart) > 5 || std::abs(e.y - e.yStart) > 5))
            view->takeFocus(e);
        return true;
    };

    for (size_t i = 0; i < boxes.size(); ++i) {
        const TextBoxRecord& box = boxes[i];
        // Names the first missing value only. All five must be there, because the code below reads
        // them without another test; raise throws, so the loop ends at a bad record.
        const char* missing = !box.x        ? "x"
                              : !box.y      ? "y"
                              : !box.width  ? "width"
                              : !box.height ? "height"
                              : !box.hint   ? "hint"
                                            : nullptr;
        if (missing) {
            Utils::Print(std::string("TextBoxesComponent:isDefaultBoxValid() Error: got invalid "
                                     "defaultBox.") +
                         missing + ": nil");
            raise("TextBoxesComponent:isDefaultBoxValid()");
        }
        int index = static_cast<int>(i) + 1;

        auto group = newGroup(textBoxesGroup.get());
        auto hit = Utils::hitArea(group.get(), 0, 0, *box.width, *box.height);

        auto label = std::make_shared<TextBoxLabel>("", params.HintFont, 18);
        group->insert(label);
        label->anchorY = 0.5;
        label->effectiveWidth = widest;
        // Pushed before showText is called, which finds the label by its index.
        labels.push_back(label);
        labelGroups.push_back(group);
        showText(index, *box.hint, params.HintColor);
        // Holds the whole text, while the label shows it fitted to the width. A value equal to the
        // hint is how the other methods recognise a box with nothing entered.
        label->effectiveText = *box.hint;

        // A limit of zero or less counts as none: no counter is made and typing is not cut.
        if (box.charsLimit && *box.charsLimit > 0) {
            auto counter = newText(group.get(), counterText(*box.charsLimit), 0, 0, TextFont, 18);
            counter->anchorX = 1;
            counter->anchorY = 0.5;
            counter->x = *box.width - 5;
            counter->y = *box.height / 2;
            auto& c = params.HintColor;
            counter->setTextColor(c[0], c[1], c[2], c[3]);
            limitLabels[index] = counter;
        }

        group->x = *box.x;
        group->y = *box.y;
        // Scrolls to the top before the position is read, so positions are stored as they are with
        // the view unscrolled. The reading below gives the record a value at once; the delayed one
        // replaces it when the layout has settled.
        updateGroupLocation();
        Point at = group->localToContent(0, 0);
        (*defaultLabels)[i].localToContentX = at.x;
        (*defaultLabels)[i].localToContentY = at.y;

        // The container holds the hit areas, so a strong pointer in their handlers would keep the
        // form alive as long as the container.
        std::weak_ptr<TextBoxesComponent> weak = weak_from_this();
        hit->tap = [weak, index](TapEvent&) {
            if (auto self = weak.lock()) self->show(index);
            return true;
        };
        // The touch's end and a sideways move take the keyboard away; a vertical move scrolls.
        hit->touch =
            Utils::CheckClick(scrollView, dropKeyboard, nullptr, [](double, const TouchEvent&) {
                dropKeyboard();
                return false;
            });
    }
}

// The label's anchorY is 0.5, so half the height centres it: in a box 40 high it stands at 20.
void TextBoxesComponent::placeLabel(int index) {
    auto& label = labels[static_cast<size_t>(index - 1)];
    label->x = 5;
    label->y = (*defaultLabels)[static_cast<size_t>(index - 1)].height.value_or(0) / 2;
}

// Changes only what is seen. The caller sets effectiveText itself, because the text shown may be a
// hint or a mask rather than the value.
void TextBoxesComponent::showText(int index, const std::string& text,
                                  const std::array<int, 4>& colour) {
    auto& label = labels[static_cast<size_t>(index - 1)];
    label->setText(
        Utils::getTextForWidth(text, label->effectiveWidth, label->font, label->fontSize));
    label->setTextColor(colour[0], colour[1], colour[2], colour[3]);
    placeLabel(index);
}

// ---------------------------------------------------------------- scrolling

std::shared_ptr<widget::ScrollView> TextBoxesComponent::scrollViewForLocation() const {
    // A view given to SetScroller comes first; otherwise the container serves if it is itself a
    // scroll view, and if not the result is null.
    if (scroller) return scroller;
    return widget::asScrollView(parentContainer);
}

void TextBoxesComponent::updateGroupLocation() {
    auto view = scrollViewForLocation();
    // With no scroll view the positions stored by addTo stand.
    if (!view) return;
    view->scrollToTop(0);
    // Never cancelled: it measures whatever stands there when it fires.
    std::weak_ptr<TextBoxesComponent> weak = weak_from_this();
    timer::performWithDelay(100, [weak] {
        if (auto self = weak.lock()) self->storePositions();
    });
}

void TextBoxesComponent::storePositions() {
    // Both lengths are tested because the shared list may have changed since the labels were
    // built.
    for (size_t i = 0; i < labelGroups.size() && i < defaultLabels->size(); ++i) {
        Point at = labelGroups[i]->localToContent(0, 0);
        (*defaultLabels)[i].localToContentX = at.x;
        (*defaultLabels)[i].localToContentY = at.y;
    }
}

// A null argument means the form's own container, so in that case addTo must have run first.
// Anything that is not a scroll view raises an error and leaves the earlier scroller in place.
void TextBoxesComponent::SetScroller(const ObjPtr& scrollView) {
    ObjPtr target = scrollView ? scrollView : ObjPtr(parentContainer);
    if (!target) raise("TextBoxesComponent:SetScroler() - parentScroller is nil");
    auto view = widget::asScrollView(target);
    if (!view) raise("TextBoxesComponent:SetScroler() - component is not a scroller");
    scroller = view;
}

// The optional tells a missing value from false. SetScroller must have run before, even to switch
// scrolling off, and the setting takes effect at the next show.
void TextBoxesComponent::SetScrollingEnabled(std::optional<bool> enabled, const ObjPtr& reference) {
    if (!enabled) raise("TextBoxesComponent:SetScrollingEnabled() - enabled is nil");
    if (!scroller) raise("TextBoxesComponent:SetScrollingEnabled() - scroller not set");
    scrollingEnabled = *enabled;
    relativeComponent = reference;
}

void TextBoxesComponent::scrollIntoView(int index) {
    if (!scroller || !currentTextBox) return;
    ObjPtr ref = relativeComponent ? relativeComponent : ObjPtr(parentContainer);
    if (!ref) return;
    double r = ref->localToContent(0, 0).y;
    // The target puts the box 10 below the reference's top. With the reference at 100 and the box
    // stored at 400 it is 10 + 100 - 400 = -290, which lifts the box from 400 to 110. This works
    // from any scroll position because the stored value was taken with the view at its top.
    const TextBoxRecord& box = (*defaultLabels)[static_cast<size_t>(index - 1)];
    // The field stands on its box, so it goes where the scroll takes the box, and stays put
    // where the form has no room to scroll.
    scroller->scrollToPosition(10 + r - box.localToContentY, 400);
}

// ---------------------------------------------------------------- editing

void TextBoxesComponent::show(int labelNum) {
    if (labelNum < 1 || labelNum > static_cast<int>(labels.size())) {
        Utils::Print("TextBoxesComponent:show() Error: got invalid labelNum: nil");
        return;
    }
    // Stores the text of the box open until now and removes its field, but keeps the focus, so
    // that moving from box to box neither drops the keyboard nor starts the scroll back to the
    // top.
    stopCommenting(true);
    isEditing = true;

    const TextBoxRecord& box = (*defaultLabels)[static_cast<size_t>(labelNum - 1)];
    const GroupPtr& group = labelGroups[static_cast<size_t>(labelNum - 1)];
    double left = textBoxesGroup->x + *box.x + parentContainer->localToContent(0, 0).x;
    // Measured now rather than taken from the record, since the form may have been scrolled since
    // that was stored.
    double top = group->localToContent(0, 0).y;
    TextFieldPtr field = native().newTextField(left, top, *box.width, *box.height);
    field->standOn(group);
    auto& c = params.TextColor;
    field->setTextColor(c[0], c[1], c[2], c[3]);
    field->setHasBackground(false);
    field->setInputType(keyboardTypeOf(box.InputType));
    field->setSecure(box.IsPassword);
    std::weak_ptr<TextBoxesComponent> weak = weak_from_this();
    field->userInput = [weak](const TextInputEvent& e) {
        if (auto self = weak.lock()) self->onFieldEvent(e);
    };
    // Both are set before the focus is given: onFieldEvent ignores a field that is not the current
    // one, and Began has to get through to fill the field.
    currentTextBox = field;
    currentTextBoxNum = labelNum;
    field->setText("");
    native().setKeyboardFocus(field);
    if (scrollingEnabled) scrollIntoView(labelNum);
}

void TextBoxesComponent::onFieldEvent(const TextInputEvent& e) {
    TextFieldPtr field = e.target.lock();
    // Drops late events from a field already closed or replaced; otherwise the end of the old box
    // would be taken for that of the new one.
    if (!field || field != currentTextBox || !currentTextBoxNum) return;
    int n = *currentTextBoxNum;
    size_t i = static_cast<size_t>(n - 1);
    if (i >= labels.size() || i >= defaultLabels->size()) return;
    auto label = labels[i];
    // Copied: the box's listener may change the list.
    auto onTextChange = (*defaultLabels)[i].onTextChange;
    {
        const TextBoxRecord& box = (*defaultLabels)[i];
        switch (e.phase) {
            case TextInputPhase::Began: {
                // A box still on its hint starts with editableText, or blank. Other text is put
                // back for further editing, except a password, which has to be typed anew: opening
                // such a box and leaving it without typing brings back the hint.
                if (label->effectiveText == box.hint)
                    field->setText(box.editableText.value_or(""));
                else if (!box.IsPassword)
                    field->setText(label->effectiveText);
                if (!field->text().value_or("").empty()) label->setText("");
                label->effectiveText = "";
                label->passText.reset();
                break;
            }
            case TextInputPhase::Editing: {
                std::string text = e.text;
                // The limit is in bytes. With a limit of 10, a text of 7 bytes shows (3); one of
                // 12 is cut first, so the counter does not fall below (0).
                if (box.charsLimit && *box.charsLimit > 0) {
                    size_t limit = static_cast<size_t>(*box.charsLimit);
                    if (text.size() > limit) {
                        text = Utils::cutToBytes(text, limit);
                        field->setText(text);
                    }
                    if (auto it = limitLabels.find(n); it != limitLabels.end())
                        it->second->setText(
                            counterText(static_cast<long>(limit) - static_cast<long>(text.size())));
                }
                // The field has no background, so the label behind it shows through. It carries
                // the hint while nothing is typed and must be blank as soon as there is text, or
                // the two would overlap.
                if (text.empty()) {
                    showText(n, *box.hint, params.HintColor);
                    label->effectiveText = *box.hint;
                } else {
                    label->setText("");
                }
                placeLabel(n);
                break;
            }
            case TextInputPhase::Ended: {
                // Never cancelled: a keyboard that has gone by then ends the editing, whatever
                // became of the form.
                std::weak_ptr<TextBoxesComponent> weak = weak_from_this();
                timer::performWithDelay(600, [weak] {
                    // A keyboard still up after the 600 ms, as when another box has taken the
                    // focus, means that editing goes on, and the field is left open.
                    if (keyboardShown()) return;
                    if (auto self = weak.lock())
                        self->stopCommenting(false);
                    else
                        dropKeyboard();
                });
                break;
            }
            case TextInputPhase::Submitted:
                stopCommenting(false);
                break;
        }
    }
    // Called last, after the labels have been dealt with. On Submitted the field has already been
    // removed by then, and getValues holds its text.
    if (onTextChange) onTextChange(e);
}

void TextBoxesComponent::stopCommenting(bool keepFocus) {
    // Stands before the test for an open field, so the keyboard and the editing flag go even when
    // there is no field to close.
    if (!keepFocus) dropKeyboard();
    if (!currentTextBox) return;
    TextFieldPtr field = currentTextBox;
    // Without a box number the index becomes labels.size(), which fails the next test; the field
    // is then removed and nothing is written back.
    size_t i = currentTextBoxNum ? static_cast<size_t>(*currentTextBoxNum - 1) : labels.size();
    if (i < labels.size() && i < defaultLabels->size() && (*defaultLabels)[i].hint) {
        int n = static_cast<int>(i) + 1;
        const TextBoxRecord& box = (*defaultLabels)[i];
        auto& label = labels[i];
        std::string text = field->text().value_or("");
        if (text.empty()) {
            showText(n, *box.hint, params.HintColor);
            label->effectiveText = *box.hint;
        } else if (box.IsPassword) {
            // Only the label gets the dots; the typed text itself is kept in effectiveText and
            // passText. "abc1" shows four dots and is still read back as "abc1".
            showText(n, maskOf(text.size()), params.TextColor);
            label->effectiveText = text;
            label->passText = text;
        } else {
            showText(n, text, params.TextColor);
            label->effectiveText = text;
        }
    }
    field->removeSelf();
    // currentTextBoxNum is kept on purpose of use by ClearText, which can then still find the box
    // edited last.
    currentTextBox = nullptr;
    // Scrolls back only when editing is over, not on the way to another box.
    if (!keepFocus && params.scrollOnEditEnd && scroller) {
        // Never cancelled; a scroll view gone by then is left alone.
        std::weak_ptr<widget::ScrollView> view = scroller;
        timer::performWithDelay(50, [view] {
            if (auto v = view.lock()) v->scrollToTop(500);
        });
    }
}

// ---------------------------------------------------------------- reading and switching

std::vector<std::string> TextBoxesComponent::getValues() const {
    std::vector<std::string> values;
    for (size_t i = 0; i < labels.size() && i < defaultLabels->size(); ++i) {
        const TextBoxRecord& box = (*defaultLabels)[i];
        const auto& label = labels[i];
        // passText comes first as the text behind a mask. A value equal to the hint is given as
        // empty unless the record has editableText: an untouched box with the hint "Name" yields
        // "", but "Name" when editableText is set.
        std::string v = label->passText ? *label->passText : label->effectiveText;
        if (v == box.hint && !box.editableText) v = "";
        values.push_back(v);
    }
    return values;
}

void TextBoxesComponent::ChangeIsSecure(int boxNum, bool secure) {
    if (boxNum < 1 || boxNum > static_cast<int>(labels.size())) return;
    // Closes the open field first, so that what was typed is in the label before the switch works
    // on it.
    stopCommenting();
    size_t i = static_cast<size_t>(boxNum - 1);
    auto& label = labels[i];
    // The position is saved here and put back at the end, so that the new text leaves the label
    // where it stood.
    double lx = label->x, ly = label->y;
    (*defaultLabels)[i].IsPassword = secure;
    auto fit = [&](const std::string& t) {
        return Utils::getTextForWidth(t, label->effectiveWidth, label->font, label->fontSize);
    };
    if (secure) {
        label->passText = label->effectiveText;
        // Twelve dots whatever the length of the text, unlike the mask drawn when editing ends,
        // which follows it.
        label->setText(fit(maskOf(12)));
    } else if (label->passText) {
        label->setText(fit(*label->passText));
        label->passText.reset();
    }
    label->x = lx;
    label->y = ly;
}

void TextBoxesComponent::ClearText() {
    if (!currentTextBoxNum) return;
    // The field is emptied before stopCommenting reads it; otherwise the old text would be written
    // back. Finding it empty, stopCommenting brings the hint back.
    if (currentTextBox) currentTextBox->setText("");
    size_t i = static_cast<size_t>(*currentTextBoxNum - 1);
    if (i < labels.size()) {
        labels[i]->setText("");
        labels[i]->effectiveText = "";
        labels[i]->passText.reset();
    }
    stopCommenting();
}

// Writes to the label and not to an open field. If that same box is being edited, closing the
// field replaces the value set here with the field's text. Before addTo there are no labels, so
// every number is ignored.
void TextBoxesComponent::setValue(int boxNum, const std::string& text) {
    if (boxNum < 1 || boxNum > static_cast<int>(labels.size())) return;
    auto& label = labels[static_cast<size_t>(boxNum - 1)];
    label->effectiveText = text;
    showText(boxNum, text, params.TextColor);
}

// effectiveText does not follow the typing: Began blanks it and it is filled again when editing
// ends. Calling this first lets getValues include the text of the box still open, which stays
// open.
void TextBoxesComponent::UpdateValues() {
    if (!currentTextBox || !currentTextBoxNum) return;
    size_t i = static_cast<size_t>(*currentTextBoxNum - 1);
    if (i < labels.size()) labels[i]->effectiveText = currentTextBox->text().value_or("");
}
