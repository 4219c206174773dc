/*
 * Builds the dialog that reports a question, the picker that changes the debug mode, and the alert
 * that follows a pick. The dialogs come from Alert, whose builder lambda fills the box. In the two
 * that stay open, the close button and the G().closeCB hook run the same close code, which reaches
 * the box through a weak_ptr, so neither the button nor the global slot keeps a dismissed dialog
 * alive. The chosen reason lives in one shared Json that the check boxes write and the Report
 * button reads when pressed.
 */
#include "shell/kit/ReportDialog.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/device/NativeUI.h"
#include "platform/widget/Button.h"
#include "platform/widget/Switch.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace Utils {

namespace {

// White text centred vertically on `middle`, so a label lines up with a check box that is placed
// around the same value.
std::shared_ptr<TextObject> label(Group* parent, const std::string& text, double x, double middle,
                                  const std::string& font, double size) {
    auto t = newText(parent, text, x, middle, font, size);
    t->anchorY = 0.5;
    t->setTextColor(255, 255, 255);
    return t;
}

// The button's text also becomes its object name, so changing the wording changes the name by
// which it can be found.
widget::ButtonPtr popUpButton(Group* parent, const std::string& text, double left, double top,
                              widget::ButtonHandler onRelease) {
    widget::ButtonOptions o;
    o.left = left;
    o.top = top;
    o.width = 92;
    o.height = 28;
    o.defaultFile = "Images/Stats1/PopUpButton.png";
    o.label = text;
    o.fontSize = 14;
    o.labelColorDefault = o.labelColorOver = Color::rgba(0, 0, 0);
    o.onRelease = std::move(onRelease);
    auto b = widget::newButton(parent, o);
    b->name = text;
    return b;
}

// The dialog's own close: the click, the dialog removed (which puts the saved `closeCB` back).
void closeAlertOf(const std::weak_ptr<AlertBox>& box) {
    Sounds::onClick();
    // The box sits inside the alert group, so the parent is what has to go; removing the box alone
    // would leave the group and its installed hook behind. If the box is already gone, just the
    // click sound plays.
    if (auto b = box.lock()) removeObject(b->parentPtr());
}

// One check box: its caption, the code it reports, its left edge and the vertical centre shared by
// box and caption.
struct CheckBoxPlace {
    const char* text;
    ReportReason reason;
    double x, middle;
};

// Two columns by two rows in display order, which is not the order of the codes: "Wrong Answer"
// comes third but reports 4, and "Other" comes last but reports 3.
const std::array<CheckBoxPlace, 4> kBoxes = {{
    {"Offensive", ReportReason::Offensive, 15, 100},
    {"Copyrights", ReportReason::Copyrights, 140, 100},
    {"Wrong Answer", ReportReason::WrongAnswer, 15, 130},
    {"Other", ReportReason::Other, 140, 130},
}};

// The builder's y is a by-value copy that serves as the line cursor: given y = 50, the two lines
// land at 60 and 100 - 10 = 90.
void showThanks() {
    Alert({.title = "Report sent",
           .colour = Color::rgba(248, 44, 45),
           .builder =
               [](const AlertBoxPtr& box, double y, double cx) {
                   for (const char* line :
                        {"Thanks for your input!", "We'll look into it right away."}) {
                       auto t = newText(box.get(), line, cx, y + 10, GameFont, 16);
                       t->anchorX = 0.5;
                       t->setTextColor(255, 255, 255);
                       y += 30;
                   }
               },
           .sizeExtra = {20, 61}});
}

}  // namespace

AlertGroupPtr ShowFlag(const rec::WireId& questionId) {
    // The number 1 until a box is pressed, then that box's text.
    auto reason = std::make_shared<Json>(static_cast<int>(ReportReason::Offensive));
    auto alert =
        Alert({.title = "Report Challenge",
               .colour = Color::rgba(248, 44, 45),
               .builder =
                   [reason, questionId](const AlertBoxPtr& box, double, double) {
                       std::weak_ptr<AlertBox> weakBox = box;
                       label(box.get(), "Reason:", 15, 70, TextFontBold, 14);
                       // Each switch's handler holds this list, so the list refers to the switches
                       // weakly; strong pointers would form a cycle and none would be freed.
                       auto boxes = std::make_shared<std::vector<std::weak_ptr<widget::Switch>>>();
                       for (const auto& place : kBoxes) {
                           widget::SwitchOptions o;
                           o.style = widget::SwitchStyle::CheckBox;
                           // The id is the reason code as text, and it is what gets sent: pressing
                           // "Other" stores "3".
                           o.id = std::to_string(static_cast<int>(place.reason));
                           o.left = place.x;
                           // Half of the 20-high box goes above the row's centre: a middle of 100
                           // gives a top of 90.
                           o.top = place.middle - 10;
                           o.width = o.height = 20;
                           // Matches the starting value of `reason`, so sending without touching a
                           // box reports what the dialog shows.
                           o.initialSwitchState = place.reason == ReportReason::Offensive;
                           // Makes the four switches act as radio buttons. isOn is the state after
                           // the press: true turns the others off, while false means the selected
                           // box was pressed again and is switched back on.
                           o.onPress = [boxes, reason](const std::string& id, bool isOn) {
                               Sounds::onClick();
                               for (auto& w : *boxes) {
                                   auto sw = w.lock();
                                   if (!sw) continue;
                                   if (sw->id() == id) {
                                       // The box that was on stays on, and nothing changes.
                                       if (!isOn) sw->setState(true);
                                   } else if (isOn) {
                                       sw->setState(false);
                                   }
                               }
                               // A repeat press on the selected box skips this, so pressing
                               // "Offensive" first thing leaves the number 1 in place rather than
                               // the text "1".
                               if (isOn) *reason = id;
                           };
                           auto sw = widget::newSwitch(box.get(), o);
                           sw->name = place.text;
                           boxes->push_back(sw);
                           label(box.get(), place.text, place.x + 25, place.middle, TextFont, 13);
                       }
                       // Centres two 92-wide buttons with a gap of 10 as one block of 194: in a
                       // box 300 wide they start at 53 and 155 and end at 247, leaving 53 on both
                       // sides.
                       double left = (box->width() - (2 * 92 + 10)) / 2;
                       popUpButton(box.get(), "Report", left, 160,
                                   [weakBox, reason, questionId](const TouchEvent&) {
                                       // The report dialog goes before the thanks dialog opens, so
                                       // the two never stack. The thanks do not wait for the
                                       // server's answer.
                                       closeAlertOf(weakBox);
                                       ServerCalls::UserReport(questionId, *reason);
                                       showThanks();
                                   });
                       popUpButton(box.get(), "Close", left + 92 + 10, 160,
                                   [weakBox](const TouchEvent&) { closeAlertOf(weakBox); });
                   },
               .stayOpen = true,
               .sizeExtra = {20, 15}});
    std::weak_ptr<AlertBox> weakBox = alert->box();
    // Installed on the alert group, so closing the group is what gives the slot its earlier value
    // back.
    alert->installHook(G().closeCB, [weakBox] { closeAlertOf(weakBox); });
    return alert;
}

Picker showDebugModeScreen() {
    native().setKeyboardFocus(nullptr);
    std::vector<std::string> labels;
    // The loop relies on the modes being consecutive values from None to PreProdLog; a mode added
    // outside that range would be missing here and in the lookup below.
    for (int m = static_cast<int>(DebugMode::None); m <= static_cast<int>(DebugMode::PreProdLog);
         ++m)
        labels.push_back(DebugModeStr(static_cast<DebugMode>(m)));
    int start = G().DEBUG_MODE ? static_cast<int>(*G().DEBUG_MODE) : 1;
    return ShowPicker(labels, start, [](const std::string& value, int) {
        // The picker's answer is matched by its text, so the labels must differ: with two equal
        // ones the first mode would win. A text that matches no mode changes nothing.
        for (int m = static_cast<int>(DebugMode::None);
             m <= static_cast<int>(DebugMode::PreProdLog); ++m) {
            if (DebugModeStr(static_cast<DebugMode>(m)) != value) continue;
            G().DEBUG_MODE = static_cast<DebugMode>(m);
            // Without a settings store the mode still changes for this run, but nothing is saved.
            if (G().settings) G().settings->set(SettingKeys::DebugMode, BoxValue(m));
            showDebugAlert("Please restart application", "for changes to take effect");
            return;
        }
    });
}

AlertGroupPtr showDebugAlert(const std::string& first, const std::optional<std::string>& second) {
    // Shared by the button and the closeCB hook. The flag is cleared outside the check, so it
    // drops even when the box has already gone.
    auto closeAlert = [](const std::weak_ptr<AlertBox>& box) {
        Sounds::onClick();
        if (auto b = box.lock()) removeObject(b->parentPtr());
        G().IsAlertShowing = false;
    };
    auto alert = Alert(
        {.colour = Color::rgba(0, 0, 0),
         .builder =
             [first, second, closeAlert](const AlertBoxPtr& box, double y, double cx) {
                 std::weak_ptr<AlertBox> weakBox = box;
                 y -= 20;
                 // Captures y by reference, so each line pushes down what follows. Given y = 60,
                 // the first line sits at 40 and the second at 60, with the button at 80; with one
                 // line the button moves up to 60.
                 auto line = [&](const std::string& text) {
                     auto t = newText(box.get(), text, cx, y, GameFont, 20);
                     t->anchorX = 0.5;
                     t->setTextColor(33, 171, 16);
                     y += 20;
                 };
                 line(first);
                 if (second) line(*second);
                 widget::ButtonOptions o;
                 o.left = cx - 214.0 / 2;
                 o.top = y;
                 o.width = 214;
                 o.height = 46;
                 o.defaultFile = "Images/LvlUp/Close.png";
                 o.onRelease = [weakBox, closeAlert](const TouchEvent&) { closeAlert(weakBox); };
                 auto close = widget::newButton(box.get(), o);
                 close->name = "debugAlertClose";
             },
         .stayOpen = true,
         .sizeExtra = {30, 15},
         .centred = true});
    std::weak_ptr<AlertBox> weakBox = alert->box();
    alert->installHook(G().closeCB, [weakBox, closeAlert] { closeAlert(weakBox); });
    return alert;
}

bool isDebugModeCode(const std::string& text) {
    // The empty check comes first because an empty text would otherwise equal an unset code. The
    // match is exact, including case and spaces.
    const std::string& code = G().DebugModeCode;
    return !code.empty() && text == code;
}

}  // namespace Utils
