// A push button: a default and a pressed picture, an optional label, press and release events.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/Widget.h"

namespace platform::widget {

// Button callbacks get the touch, its target being the button.
using ButtonHandler = std::function<void(const TouchEvent&)>;

struct ButtonOptions {
    double left = 0, top = 0;
    std::string id{};
    // The theme's pictures when absent; no pressed picture: the default one, darkened.
    std::string defaultFile{}, overFile{};
    Folder folder = Folder::Resource;
    // 0: the picture's natural size.
    double width = 0, height = 0;
    std::string label{};
    std::string font{};  // the theme's when empty
    double fontSize = 14;
    std::optional<Color> labelColorDefault{}, labelColorOver{};
    double labelXOffset = 0, labelYOffset = 0;
    ButtonHandler onPress{}, onRelease{}, onEvent{};
    bool isEnabled = true;
};

class Button : public Group {
    struct Key {};

  public:
    Button(Key, ButtonOptions options);

    const std::string& id() const { return options_.id; }
    // Switched off, the button lets touches and taps through and calls nothing.
    void setEnabled(bool on);
    bool isEnabled() const { return options_.isEnabled; }
    bool isPressed() const { return pressed_; }
    void setLabel(const std::string& text);
    std::string getLabel() const;
    const std::shared_ptr<TextObject>& labelObject() const { return label_; }
    void setOnPress(ButtonHandler fn) { options_.onPress = std::move(fn); }
    void setOnRelease(ButtonHandler fn) { options_.onRelease = std::move(fn); }
    void setOnEvent(ButtonHandler fn) { options_.onEvent = std::move(fn); }

  private:
    friend std::shared_ptr<Button> newButton(Group* parent, ButtonOptions options);
    void init(Group* parent);
    bool onTouch(TouchEvent& e);
    bool inside(double cx, double cy) const;
    void show(bool pressedLook);
    void call(const ButtonHandler& fn, const TouchEvent& e);

    ButtonOptions options_;
    std::shared_ptr<ImageObject> default_, over_;
    std::shared_ptr<TextObject> label_;
    bool pressed_ = false;  // a touch that began here is in progress
    int64_t touchId_ = 0;
};

using ButtonPtr = std::shared_ptr<Button>;
ButtonPtr newButton(Group* parent, ButtonOptions options);

}  // namespace platform::widget
