// What every widget shares: placing it in a parent, a per-frame ticker that dies with its widget,
// guarded callbacks and the look (theme) the defaults are drawn with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Guard.h"
#include "platform/core/Signal.h"

namespace platform::widget {

// Puts a new widget into its parent, or on the top level when there is none (as the other
// factories do).
void place(Group* parent, const ObjPtr& obj);

// Runs an owner's step once a frame while it moves. The step returns false to stop; the ticker
// also stops once its owner is gone or removed, so a removed widget is never touched again.
class FrameTicker {
  public:
    FrameTicker() = default;
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;
    ~FrameTicker() { stop(); }
    void start(const std::weak_ptr<DisplayObject>& owner, std::function<bool()> step);
    void stop() { frame_.disconnect(); }
    bool running() const { return frame_.connected(); }

  private:
    Connection frame_;     // owned by the widget: it ends with it
    uint64_t starts_ = 0;  // a step that restarts its ticker leaves the old callback inert
};

// The look of the defaults: pictures and colours only, never behaviour.
enum class Look { Plain, IOS };

struct Theme {
    Look look = Look::Plain;
    std::string buttonDefault, buttonOver;
    std::string switchOn, switchOff, switchKnob;
    std::string checkBoxOn, checkBoxOff;
    std::string pickerBackground;
    std::string tabBarBackground, tabSelected;
    Color background;    // scroll views, table rows
    Color accent;        // outlines, the picker band
    Color selectedFill;  // a selected segment
    Color label;         // default label colour
    Color labelOver;     // label of a pressed control
    Color rowLine;       // table row separators
    std::string font = fonts::systemFont;
};

void setTheme(Look look);
const Theme& theme();

// The mouse wheel over a content point (notches up are positive): the innermost scroll view,
// table or picker wheel under it moves, a row per notch. False when none did.
bool scrollWheelAt(double x, double y, double notches);

}  // namespace platform::widget
