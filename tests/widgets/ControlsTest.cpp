// Taps on segmented controls, switches, check boxes and tab bars, and what they must produce.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/widget/SegmentedControl.h"
#include "platform/widget/Switch.h"
#include "platform/widget/TabBar.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

// One step of a case: a tap at a point, or a call from code.
struct Action {
    // The point is read only when call is empty; steps that run code give -1, -1.
    double x = -1, y = -1;
    std::function<void()> call;
};

// build is given the run's log by reference and returns the function that reads the final state.
// That reader also empties the global handle, so it can be called once per build.
struct Case {
    const char* name;
    // Builds the widget at the top-left of the screen; returns what to read the state from.
    std::function<std::function<std::string()>(std::string& log)> build;
    std::vector<Action> actions;
    std::string expectLog;
    std::string expectState;
};

// Every case runs under both looks: a theme changes pictures and colours, never behaviour.
void runCases(const std::vector<Case>& cases) {
    // The lambda pairs each case with both looks, so four cases make eight runs. It returns the
    // list by value, and the range-based for keeps that list alive until the loop ends.
    for (const auto& [c, look] : [&] {
             std::vector<std::pair<Case, Look>> all;
             for (Look l : {Look::Plain, Look::IOS})
                 for (const auto& c : cases) all.push_back({c, l});
             return all;
         }()) {
        SCOPED_TRACE(std::string(c.name) + (look == Look::IOS ? " (iOS look)" : ""));
        setTheme(look);
        TestRuntime rt;
        std::string log;
        auto state = c.build(log);
        for (const auto& a : c.actions) {
            if (a.call) {
                a.call();
            } else {
                rt.tapAt(a.x, a.y);
            }
            rt.advance(400);  // never a double tap
        }
        EXPECT_EQ(log, c.expectLog);
        // Read while rt still lives: the reader takes the widget out of its global, so no handle
        // is left there when the runtime ends.
        EXPECT_EQ(state(), c.expectState);
    }
    // The theme outlasts a test runtime, so later tests would otherwise inherit the iOS look.
    setTheme(Look::Plain);
}

Action tapAt(double x, double y) {
    return {x, y, {}};
}

// The steps are written in the case tables before any widget exists, so they cannot capture one.
// They reach the widget through these globals, which the builders fill and the readers empty.
SegmentedControlPtr g_segmented;
SwitchPtr g_switch;
TabBarPtr g_tabs;

// Returns a builder for a control of two segments 122 wide: the first spans 0 to 122, the second
// 122 to 244. Thus a tap at x = 60 hits the first, 180 the second and 300 neither.
auto segmented(int selected) {
    return [selected](std::string& log) {
        SegmentedControlOptions o;
        o.segmentWidth = 122;
        o.segments = {"Overview", "Comments"};
        o.defaultSegment = selected;
        o.onPress = [&log](const std::string& label, int n) {
            log += label + "/" + std::to_string(n) + " ";
        };
        g_segmented = newSegmentedControl(nullptr, o);
        return std::function<std::string()>([] {
            auto s = g_segmented;
            g_segmented.reset();
            return std::to_string(s->segmentNumber()) + " " + s->segmentLabel();
        });
    };
}

// Returns a builder for a switch or check box with the id 2, so a tap that turns it on logs "2=on
// " and one that turns it off "2=off ".
auto toggle(SwitchStyle style, bool initial) {
    return [style, initial](std::string& log) {
        SwitchOptions o;
        o.style = style;
        o.id = "2";
        o.initialSwitchState = initial;
        o.onPress = [&log](const std::string& id, bool on) { log += id + (on ? "=on " : "=off "); };
        g_switch = newSwitch(nullptr, o);
        return std::function<std::string()>([] {
            auto s = g_switch;
            g_switch.reset();
            return std::string(s->isOn() ? "on" : "off");
        });
    };
}

auto tabBar(int selected) {
    return [selected](std::string& log) {
        TabBarOptions o;
        o.width = 320;
        const char* labels[] = {"Playboard", "All Shares", "Chats", "Notifications", "More"};
        // Counts from one so that the logged number equals the tab's selectedIndex; the array
        // lookup goes back to zero.
        for (int i = 1; i <= 5; ++i) {
            TabButtonOptions b;
            b.label = labels[i - 1];
            b.defaultFile = b.overFile = "Images/tab-icon.png";
            b.width = 29;
            b.height = 24.5;
            b.selected = i == selected;
            b.onPress = [&log, i] { log += std::to_string(i) + " "; };
            o.buttons.push_back(b);
        }
        g_tabs = newTabBar(nullptr, o);
        return std::function<std::string()>([] {
            auto t = g_tabs;
            g_tabs.reset();
            return std::to_string(t->selectedIndex());
        });
    };
}

TEST(Controls, SegmentedControlTaps) {
    runCases({
        {"tap the other segment", segmented(1), {tapAt(180, 16)}, "Comments/2 ", "2 Comments"},
        {"tap the selected one again", segmented(1), {tapAt(60, 16)}, "Overview/1 ", "1 Overview"},
        {"set from code calls nothing",
         segmented(1),
         {{-1, -1, [] { g_segmented->setActiveSegment(2); }}},
         "",
         "2 Comments"},
        {"out of range is ignored",
         segmented(2),
         {{-1, -1, [] { g_segmented->setActiveSegment(3); }}, tapAt(300, 16)},
         "",
         "2 Comments"},
    });
}

// The steps of a case are 400 ms apart, so two taps on a check box that starts on are two changes,
// off and then on again.
TEST(Controls, SwitchAndCheckBoxTaps) {
    runCases({
        {"check box on", toggle(SwitchStyle::CheckBox, false), {tapAt(10, 10)}, "2=on ", "on"},
        {"check box twice",
         toggle(SwitchStyle::CheckBox, true),
         {tapAt(10, 10), tapAt(10, 10)},
         "2=off 2=on ",
         "on"},
        {"switch off", toggle(SwitchStyle::OnOff, true), {tapAt(26, 16)}, "2=off ", "off"},
        {"setState calls no onPress",
         toggle(SwitchStyle::OnOff, false),
         {{-1, -1, [] { g_switch->setState(true); }}},
         "",
         "on"},
        {"tap beside it does nothing",
         toggle(SwitchStyle::CheckBox, false),
         {tapAt(40, 10)},
         "",
         "off"},
    });
}

// x = 160 lies between 128 and 192, which is tab 3, and x = 30 is in tab 1. The second argument of
// setSelected decides whether the tab's onPress runs.
TEST(Controls, TabBarTaps) {
    // Tabs are 64 wide: tab i spans 64 (i - 1) to 64 i.
    runCases({
        {"press another tab", tabBar(1), {tapAt(160, 26)}, "3 ", "3"},
        {"press the selected tab runs it again",
         tabBar(1),
         {tapAt(30, 26), tapAt(30, 26)},
         "1 1 ",
         "1"},
        {"select from code with its action",
         tabBar(1),
         {{-1, -1, [] { g_tabs->setSelected(5, true); }}},
         "5 ",
         "5"},
        {"select from code without its action",
         tabBar(2),
         {{-1, -1, [] { g_tabs->setSelected(4, false); }}},
         "",
         "4"},
    });
}

TEST(Controls, SegmentLabelsCanBeRecoloured) {
    TestRuntime rt;
    SegmentedControlOptions o;
    o.segments = {"A", "B"};
    auto c = newSegmentedControl(nullptr, o);
    ASSERT_EQ(c->segmentLabels().size(), 2u);
    for (auto& l : c->segmentLabels()) l->setTextColor(255, 255, 255);
    // Changes the selection after the colours are set: neither it nor the next frame may put the
    // control's own label colours back.
    c->setActiveSegment(2);
    rt.frame();
    for (auto& l : c->segmentLabels()) EXPECT_EQ(l->fill, Color::rgba(255, 255, 255));
}

TEST(Controls, SegmentedControlDrawsFromTheSheetFrames) {
    TestRuntime rt;
    std::vector<Rect2> frames = {{0, 0, 122, 32},   {0, 33, 1, 32},   {0, 64, 122, 32},
                                 {123, 0, 122, 32}, {123, 33, 1, 32}, {123, 64, 122, 32},
                                 {248, 0, 1, 32}};
    SegmentedControlOptions o;
    o.segmentWidth = 122;
    o.segments = {"Overview", "Comments"};
    o.sheet = newImageSheet("Images/inside-tabs-sheet.png", frames);
    ASSERT_TRUE(o.sheet);
    // Frame numbers count from one: 7 names the last of the seven rectangles. The control must
    // come out 32 high like the frames and 2 * 122 = 244 wide.
    o.frames = {4, 5, 6, 1, 2, 3, 7};
    auto c = newSegmentedControl(nullptr, o);
    EXPECT_DOUBLE_EQ(c->contentHeight(), 32);
    EXPECT_DOUBLE_EQ(c->contentWidth(), 244);
}

}  // namespace
