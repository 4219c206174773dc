// Every option struct takes designated initializers that name only what they set, with no
// warning: the warning is an error in this file.
#pragma GCC diagnostic error "-Wmissing-field-initializers"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Transition.h"
#include "platform/device/Bridges.h"
#include "platform/device/Push.h"
#include "platform/device/SocialSdk.h"
#include "platform/net/Http.h"
#include "platform/net/Reachability.h"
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

// Makes one widget after another in a single runtime, leaving out fields, and checks through
// behaviour that the named ones took effect and the rest kept usable defaults.
TEST(Options, DesignatedInitializersNameOnlyWhatTheySet) {
    TestRuntime rt;
    int released = 0;
    auto button = newButton(
        nullptr,
        {.left = 20, .top = 30, .width = 100, .height = 40, .onRelease = [&](const TouchEvent&) {
             ++released;
         }});
    // The button spans 20 to 120 across and 30 to 70 down, so this is its middle.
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
    // The single row calls both callbacks while it is inserted: the table's first, which adds its
    // index 1, then the row's own.
    table->insertRow({.rowHeight = 50, .noLine = true, .onRender = [&](const TableRowEvent&) {
                          drawn.push_back("own");
                      }});
    EXPECT_EQ(drawn, (std::vector<std::string>{"1", "own"}));
    table->removeSelf();

    // startIndex counts from one, so 2 picks "b".
    auto wheel = newPickerWheel(
        nullptr, {.top = 100, .columns = {{.labels = {"a", "b", "c"}, .startIndex = 2}}});
    EXPECT_EQ(wheel->getValues()[0].value, "b");
    wheel->removeSelf();

    // Nested options may be named in part too: frames gets only its left.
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

TEST(Options, TheLoopsOptionsAndTheEventsGivenToItTakeThemToo) {
    TestRuntime rt({.fps = 60});
    EXPECT_EQ(rt.rt().fps(), 60);
    // These options are not used to start a loop; the check is that the nested device part, not
    // named here, has its default width.
    RuntimeOptions options{.fps = 24, .headless = true};
    EXPECT_EQ(options.device.pixelWidth, 640);

    auto box = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    // Two transitions on one box run side by side, one for x and one for alpha, and neither stops
    // the other. The second names no time, so 600 ms must cover its default as well as the first's
    // 100 ms. onComplete belongs to the first alone, hence one call.
    transition::to(box, {.time = 100, .onComplete = [&](const ObjPtr&) { ++completed; }, .x = 50});
    transition::to(box, {.alpha = 0.5});
    rt.advance(600);
    EXPECT_EQ(box->x, 50);
    EXPECT_EQ(box->alpha, 0.5);
    EXPECT_EQ(completed, 1);

    std::string heard;
    // The handle is held to the end of the test, and the injected event is looked for after a
    // frame has run.
    auto listening = push().addListener([&](const PushEvent& e) { heard = e.alert; });
    push().inject({.alert = "Your move"});
    rt.frame();
    EXPECT_EQ(heard, "Your move");

    // From here on the objects are only built, not sent anywhere. The checks below them read
    // fields that were not named, which must be empty or, for loginType, false when tested.
    KeyEvent back{.keyName = "back"};
    SystemEvent open{.type = SystemEventType::ApplicationOpen};
    SocialEvent session{.type = "session", .isError = true};
    HttpSettings http{.timeoutMs = 500};
    SocialSettings social{.apiHost = "http://127.0.0.1:1"};
    MATReport report{.userId = "7", .level = 2};
    HttpEvent reply{.status = 200, .isError = false};
    DownloadEvent fetched{.isError = false};
    ReachabilityEvent reach{.isReachable = true};
    EXPECT_TRUE(back.phase.empty() && open.url.empty() && session.token.empty());
    EXPECT_TRUE(http.extraCaFile.empty() && social.accessToken.empty() && !report.loginType);
    EXPECT_TRUE(reply.response.empty() && fetched.fileName.empty() && reach.address.empty());
}

}  // namespace
