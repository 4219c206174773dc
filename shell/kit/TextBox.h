// A single text box for a one-line input bar: a label that the caller turns into a native field
// with Show; when editing ends the field goes and the label keeps what was typed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/device/NativeUI.h"

namespace Utils {

class TextBox;

// What reaches the label callback: the touch that ended on the label, or its tap.
using TextBoxLabelEvent = std::variant<platform::TouchEvent, platform::TapEvent>;

struct TextBoxOptions {
    // The label's first text; it comes back when editing ends with an empty field.
    std::string placeholder;
    double size = 17;  // of the label and the field
    // The label's top-left corner in the box's parent; x is also the field's screen x.
    double x = 0, y = 0;
    // The label's area and the field's size (the field twice as high on Android).
    double width = 0, height = 0;
    // Every input event of the field, with the field's text before it.
    std::function<void(const platform::TextInputEvent&, const std::string& before)> onInput;
    // A touch ending on, or a tap on, the enabled label; it usually calls Show.
    std::function<void(TextBox&, const TextBoxLabelEvent&)> onLabelTap;
    // Editing ended.
    std::function<void(TextBox&)> onDone;
    std::string field;         // a tag nothing depends on
    std::optional<int> limit;  // nothing in this system sets one
    int grey = 255;            // of the label and the typed text
};

class TextBox : public platform::Group {
  public:
    explicit TextBox(TextBoxOptions options);
    ~TextBox() override;

    // Its text wraps within the box's area.
    std::shared_ptr<platform::TextObject> label;
    double txtBoxWidth = 0;
    // The field of the last Show; once removed it still stands here and gives no text.
    platform::TextFieldPtr txtBox;

    void enableTextBox() { enabled_ = true; }
    // Touches and taps on the label are ignored: no sound, no call.
    void disableTextBox() { enabled_ = false; }
    bool isEnabled() const { return enabled_; }
    // The label's text, and the last field's when one was opened.
    void setText(const std::string& text);
    // Opens the field over the label at y, or at the label's position summed up its groups.
    void Show(std::optional<double> y = std::nullopt);

    const TextBoxOptions& options() const { return options_; }

  private:
    friend std::shared_ptr<TextBox> newTextBox(TextBoxOptions, platform::Group*);
    void build();
    void onFieldEvent(const platform::TextFieldPtr& field, const platform::TextInputEvent& e);
    bool onLabelTouch(platform::TouchEvent& e);
    bool onLabelTap(platform::TapEvent& e);

    TextBoxOptions options_;
    bool enabled_ = true;
    // Every field opened and not yet removed (a second Show opens a second field).
    std::vector<platform::TextFieldPtr> open_;
};

// Null parent: the top level.
std::shared_ptr<TextBox> newTextBox(TextBoxOptions options, platform::Group* parent = nullptr);

}  // namespace Utils
