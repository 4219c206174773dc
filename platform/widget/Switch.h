// On/off switches and check boxes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/widget/LiftPress.h"
#include "platform/widget/Widget.h"

namespace platform::widget {

enum class SwitchStyle { OnOff, CheckBox };

struct SwitchOptions {
    double left = 0, top = 0;
    SwitchStyle style = SwitchStyle::OnOff;
    std::string id{};
    bool initialSwitchState = false;
    // 0: 20 x 20 for a check box, 52 x 32 for an on/off switch.
    double width = 0, height = 0;
    // Called with the new state after a press turns it.
    std::function<void(const std::string& id, bool isOn)> onPress{};
};

class Switch : public Group {
    struct Key {};

  public:
    Switch(Key, SwitchOptions options);

    const std::string& id() const { return options_.id; }
    SwitchStyle style() const { return options_.style; }
    bool isOn() const { return isOn_; }
    // Changes the state without calling onPress.
    void setState(bool isOn);

  private:
    friend std::shared_ptr<Switch> newSwitch(Group* parent, SwitchOptions options);
    void init(Group* parent);
    bool onTouch(TouchEvent& e);
    void show();

    SwitchOptions options_;
    bool isOn_ = false;
    LiftPress press_;
    std::shared_ptr<ImageObject> on_, off_, knob_;
};

using SwitchPtr = std::shared_ptr<Switch>;
SwitchPtr newSwitch(Group* parent, SwitchOptions options);

}  // namespace platform::widget
