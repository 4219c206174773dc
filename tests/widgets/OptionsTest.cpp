// Every option struct takes designated initializers that name only what they set, with no
// warning: the warning is an error in this file.
#pragma GCC diagnostic error "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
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

TEST(Options, DesignatedInitializersNameOnlyWhatTheySet) {
    TestRuntime rt;
    int released = 0;
    auto button = newButton(
        nullptr,
        {.left = 20, .top = 30, .width = 100, .height = 40, .onRelease = [&](const TouchEvent&) {
             ++released;
         }});
    rt.tapAt(70, 50);
    EXPECT_EQ(released, 1);
    button->removeSelf();

    auto view =
        newScrollView(nullptr, {.width = 320, .height = 200, .verticalScrollDisabled = true});
    EXPECT_DOUBLE_EQ(view->viewHeight(), 200);
    view->removeSelf();

    std::vector<std::string> drawn;
    auto table = newTableView(nullptr, {.view = {.width = 320, .height = 300},
                                        .onRowRender = [&](const TableRowEvent& e) {
                                            drawn.push_back(std::to_string(e.index));
                                        }});
    table->insertRow({.rowHeight = 50, .noLine = true, .onRender = [&](const TableRowEvent&) {
                          drawn.push_back("own");
                      }});
    EXPECT_EQ(drawn, (std::vector<std::string>{"1", "own"}));
    table->removeSelf();

    auto wheel = newPickerWheel(
        nullptr, {.top = 100, .columns = {{.labels = {"a", "b", "c"}, .startIndex = 2}}});
    EXPECT_EQ(wheel->getValues()[0].value, "b");
    wheel->removeSelf();

    auto segments = newSegmentedControl(
        nullptr, {.segments = {"A", "B"}, .defaultSegment = 2, .frames = {.left = 1}});
    EXPECT_EQ(segments->segmentLabel(), "B");
    segments->removeSelf();

    auto box = newSwitch(nullptr, {.style = SwitchStyle::CheckBox, .initialSwitchState = true});
    EXPECT_TRUE(box->isOn());
    box->removeSelf();

    auto tabs =
        newTabBar(nullptr, {.buttons = {{.label = "One"}, {.label = "Two", .selected = true}}});
    EXPECT_EQ(tabs->selectedIndex(), 2);
    tabs->removeSelf();

    SceneOptions fade{.effect = SceneEffect::Fade, .time = 400};
    EXPECT_EQ(fade.time, 400);
}

}  // namespace
