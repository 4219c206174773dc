// One picture of each widget kind, written for people to look at (no golden images).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/draw/Renderer.h"
#include "platform/widget/Button.h"
#include "platform/widget/PickerWheel.h"
#include "platform/widget/ScrollView.h"
#include "platform/widget/SegmentedControl.h"
#include "platform/widget/Switch.h"
#include "platform/widget/TabBar.h"
#include "platform/widget/TableView.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

void buildButton(TestRuntime& rt) {
    ButtonOptions o;
    o.left = 60, o.top = 100, o.width = 200, o.height = 46;
    o.label = "Send validation";
    newButton(nullptr, o);
    o.top = 170;
    o.label = "Pressed";
    newButton(nullptr, o);
    // The finger stays down on the second button, which spans 170 to 216, so the picture shows it
    // pressed.
    rt.touchDown(160, 190);
}

void buildScrollView(TestRuntime&) {
    ScrollViewOptions o;
    o.left = 10, o.top = 40, o.width = 300, o.height = 400;
    o.maskFile = "Images/mask.png";
    auto v = newScrollView(nullptr, o);
    for (int i = 0; i < 30; ++i) {
        auto r = newRect(nullptr, 0, i * 50, 300, 48);
        // The red part stays within 60 to 219 and steps so that neighbouring rows differ: 60, 97,
        // 134 for the first three.
        r->setFillColor(60 + (i * 37) % 160, 90, 160);
        v->insert(r);
        v->insert(newText(nullptr, "Row " + std::to_string(i + 1), 10, i * 50 + 14,
                          fonts::systemFont, 16));
    }
    // One and a half rows of 50, so that a row cut by the top edge is in the picture; time 0 moves
    // it at once.
    v->scrollToPosition(-75, 0);
}

void buildPicker(TestRuntime&) {
    PickerWheelOptions o;
    o.top = 200;
    // Start index 3, counted from one, puts Food on the band.
    o.columns = {
        {{"Animals", "Art", "Food", "Movies", "Music", "People"}, TextAlign::Center, 0, 3}};
    newPickerWheel(nullptr, o);
}

void buildSegmented(TestRuntime&) {
    SegmentedControlOptions o;
    o.left = 38, o.top = 100, o.segmentWidth = 122;
    o.segments = {"Overview", "Comments"};
    newSegmentedControl(nullptr, o);
}

void buildSwitches(TestRuntime&) {
    for (int i = 0; i < 4; ++i) {
        SwitchOptions o;
        // i / 2 gives the line and i % 2 the column: on-off switches above, check boxes below, on
        // at the left and off at the right. The last, i = 3, is a check box at (160, 160), off.
        o.style = i < 2 ? SwitchStyle::OnOff : SwitchStyle::CheckBox;
        o.left = 40 + (i % 2) * 120, o.top = 100 + (i / 2) * 60;
        o.initialSwitchState = i % 2 == 0;
        newSwitch(nullptr, o);
    }
}

void buildTabBar(TestRuntime&) {
    TabBarOptions o;
    o.top = 568 - 52;
    for (const char* label : {"Playboard", "All Shares", "Chats", "Notifications", "More"}) {
        TabButtonOptions b;
        b.label = label;
        b.defaultFile = "Images/playboard-icon.png";
        b.width = 29, b.height = 24.5;
        // The label is a const char*, so it is made a string to compare text and not addresses.
        b.selected = std::string(label) == "Chats";
        o.buttons.push_back(b);
    }
    newTabBar(nullptr, o);
}

void buildTable(TestRuntime&) {
    TableViewOptions o;
    o.view.top = 20, o.view.width = 320, o.view.height = 500;
    o.onRowRender = [](const TableRowEvent& e) {
        newText(e.row.get(), "Entry " + std::to_string(e.index), 12, 12, fonts::systemFont, 16);
    };
    auto t = newTableView(nullptr, o);
    for (int i = 0; i < 15; ++i) {
        TableRowOptions r;
        // Five rows of 60 and ten of 45 make 750, more than the view's 500, so the list runs on
        // past the bottom edge.
        r.rowHeight = i % 3 == 0 ? 60 : 45;
        t->insertRow(r);
    }
}

TEST(WidgetScreenshots, OneOfEachKind) {
    const struct {
        const char* kind;
        std::function<void(TestRuntime&)> build;
    } kinds[] = {
        {"button", buildButton},      {"scrollview", buildScrollView},
        {"pickerwheel", buildPicker}, {"segmentedcontrol", buildSegmented},
        {"switch", buildSwitches},    {"tabbar", buildTabBar},
        {"tableview", buildTable},
    };
    // Asks for a small renderer just to learn whether one can be had; without it the test is
    // skipped, not failed.
    if (!Renderer::headless(64, 64)) GTEST_SKIP() << "no headless renderer in this build";
    for (Look look : {Look::Plain, Look::IOS}) {
        setTheme(look);
        for (const auto& k : kinds) {
            SCOPED_TRACE(k.kind);
            // A new runtime for each picture starts with an empty stage and without the finger
            // that the button picture leaves down.
            TestRuntime rt;
            // Added first so that it lies behind the widget.
            newRect(nullptr, 0, 0, 320, 568)->setFillColor(40);
            k.build(rt);
            rt.frame();
            std::string file = TestRuntime::outputDir() + "/widget-" + k.kind +
                               (look == Look::IOS ? "-ios" : "") + ".png";
            // An old picture of the same name would let the size check pass without a new one
            // being written.
            std::filesystem::remove(file);
            ASSERT_TRUE(rt.saveScreenshot(file));
            EXPECT_GT(std::filesystem::file_size(file), 0u);
        }
    }
    // Later tests in the same process start from the plain look.
    setTheme(Look::Plain);
}

}  // namespace
