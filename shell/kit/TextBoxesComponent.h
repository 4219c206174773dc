// The form kit: text boxes that look like plain labels and are edited through one native field
// at a time, opened over the box that was tapped and removed when editing ends.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/device/NativeUI.h"
#include "shell/base/Globals.h"

namespace platform::widget {
class ScrollView;
}

// The keyboard kinds of a box.
enum class TextFieldInputType { Default, Number, Decmal, Phone, Url, Email };
// "default", "number", "decimal", "phone", "url", "email".
const char* textFieldInputTypeName(TextFieldInputType t);
platform::KeyboardType keyboardTypeOf(TextFieldInputType t);

// One box of a form, as the caller describes it. The component writes the two screen positions
// and, through ChangeIsSecure, IsPassword back into the caller's record.
struct TextBoxRecord {
    std::optional<double> x, y, width, height;  // required
    std::optional<std::string> hint;            // required
    // What the field starts with when the box is opened while it shows its hint.
    std::optional<std::string> editableText;
    bool IsPassword = false;
    TextFieldInputType InputType = TextFieldInputType::Default;
    // Above 0: a counter of the bytes still free and a cut at the limit.
    std::optional<int> charsLimit;
    // Told of every event of the box's field, after the component has handled it.
    std::function<void(const platform::TextInputEvent&)> onTextChange;
    // The box's position on the screen, measured with the scroll view at its top.
    double localToContentX = 0, localToContentY = 0;
};
using TextBoxRecords = std::vector<TextBoxRecord>;

struct TextBoxesParams {
    double Top = 0;   // the group's x in the container (callers rely on the swap)
    double Left = 0;  // the group's y in the container
    std::array<int, 4> HintColor{240, 240, 240, 255};
    std::array<int, 4> TextColor{0, 0, 0, 255};
    std::string HintFont = TextFont;
    // The end of editing scrolls the scroll view back to its top.
    bool scrollOnEditEnd = false;
};

// A box's label and the value it stands for.
class TextBoxLabel : public platform::TextObject {
  public:
    TextBoxLabel(const std::string& text, const std::string& font, double size)
        : platform::TextObject(text, font, size, 0, platform::TextAlign::Left),
          font(font),
          fontSize(size) {}
    // The committed text, or the hint while the box is empty; "" while the box is open.
    std::string effectiveText;
    // The unmasked text of a password box whose label shows a mask.
    std::optional<std::string> passText;
    // Every text shown is fitted to this: the widest box of the group.
    double effectiveWidth = 0;
    std::string font;
    double fontSize;
};

class TextBoxesComponent : public std::enable_shared_from_this<TextBoxesComponent> {
  public:
    // Null (and a log line) for an absent or empty list. The list is kept, not copied.
    static std::shared_ptr<TextBoxesComponent> New(std::shared_ptr<TextBoxRecords> boxes,
                                                   TextBoxesParams params = {});
    ~TextBoxesComponent();
    TextBoxesComponent(const TextBoxesComponent&) = delete;
    TextBoxesComponent& operator=(const TextBoxesComponent&) = delete;

    // True from the opening of a box of any group until editing ends without a switch to
    // another box; the resume handler and the dashboard refresh read and clear it.
    static inline bool isEditing = false;

    // Builds the boxes in a display group or scroll view; null does nothing. A record missing a
    // required field throws, leaving the boxes built before it.
    void addTo(const platform::GroupPtr& container);
    // The scroll view of the form; null takes the container. Throws when neither is a scroll
    // view.
    void SetScroller(const platform::ObjPtr& scrollView = nullptr);
    // Throws without `enabled` or before SetScroller.
    void SetScrollingEnabled(std::optional<bool> enabled,
                             const platform::ObjPtr& reference = nullptr);
    void updateGroupLocation();
    void stopCommenting(bool keepFocus = false);
    // One text per box, in box order; an empty list before addTo.
    std::vector<std::string> getValues() const;
    // Box numbers count from 1.
    void ChangeIsSecure(int box, bool secure);
    void ClearText();
    void UpdateValues();
    // Gives box boxNum (counted from 1) a value, as if it had been typed and committed.
    void setValue(int boxNum, const std::string& text);
    // Opens box labelNum (counted from 1), as a tap on it does.
    void show(int labelNum);

    std::shared_ptr<TextBoxRecords> defaultLabels;
    TextBoxesParams params;
    bool scrollingEnabled = false;
    platform::GroupPtr parentContainer;
    // Per box, in box order.
    std::vector<std::shared_ptr<TextBoxLabel>> labels;
    std::vector<platform::GroupPtr> labelGroups;
    // Under the box's number, for boxes with a limit.
    std::map<int, std::shared_ptr<platform::TextObject>> limitLabels;
    platform::GroupPtr textBoxesGroup;
    std::shared_ptr<platform::widget::ScrollView> scroller;
    platform::ObjPtr relativeComponent;
    platform::TextFieldPtr currentTextBox;
    // The box opened last; it stays set after editing ends.
    std::optional<int> currentTextBoxNum;

  private:
    struct Key {
        explicit Key() = default;
    };

  public:
    explicit TextBoxesComponent(Key) {}

  private:
    void onFieldEvent(const platform::TextInputEvent& e);
    void scrollIntoView(int index);
    void storePositions();
    void placeLabel(int index);
    void showText(int index, const std::string& text, const std::array<int, 4>& colour);
    std::shared_ptr<platform::widget::ScrollView> scrollViewForLocation() const;
};
