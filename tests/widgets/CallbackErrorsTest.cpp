// What a widget's callback throws never unwinds the widget: it reaches the unhandled-error hook,
// or the log when no runtime runs.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/widget/Button.h"
#include "platform/widget/TableView.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

// Throws for each row drawn; inserting a row is enough to trigger it, with no frame run in
// between.
TableViewOptions throwingTable() {
    TableViewOptions o;
    o.view.width = 200;
    o.view.height = 200;
    o.onRowRender = [](const TableRowEvent&) { throw std::runtime_error("row boom"); };
    return o;
}

}  // namespace

TEST(WidgetCallbackErrors, ReachTheHookWithTheirPlace) {
    TestRuntime t;
    std::vector<std::string> reported;
    t.rt().setUnhandledErrorHook([&](const std::string& message, const std::string& stack) {
        // Message and stack are joined by one space, so "button boom" and "in button handler" give
        // the first expected entry.
        reported.push_back(message + " " + stack);
    });
    ButtonOptions b;
    b.id = "thrower";
    b.width = 100, b.height = 50;
    b.label = "Go";
    b.onRelease = [](const TouchEvent&) { throw std::runtime_error("button boom"); };
    newButton(nullptr, b)->name = "thrower";
    ASSERT_TRUE(t.tapName("thrower"));
    auto table = newTableView(nullptr, throwingTable());
    table->insertRow({});
    EXPECT_EQ(reported, (std::vector<std::string>{"button boom in button handler",
                                                  "row boom in table row render"}));
}

// Without a runtime there is no hook: what escapes is logged, and nothing reaches the caller.
TEST(WidgetCallbackErrors, AreLoggedWithoutARuntime) {
    struct Case {
        const char* name;
        std::function<void()> fn;
        std::vector<std::string> lines;
    };
    // The thrown 7 is no std::exception and carries no text, so its line ends after the callback's
    // name. An empty function is skipped rather than called, which would throw
    // std::bad_function_call, and so logs nothing.
    const Case cases[] = {
        {"an error", [] { throw std::runtime_error("boom"); }, {"error in the callback: boom"}},
        {"something else", [] { throw 7; }, {"error in the callback"}},
        {"no callback", {}, {}},
    };
    // With a runtime alive the error would go to its hook and no line would reach the sink.
    ASSERT_FALSE(Runtime::exists());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        EXPECT_NO_THROW(guarded("the callback", c.fn));
        // The sink holds a reference to this pass's lines, so it is taken out before they go out
        // of scope.
        setLogSink(nullptr);
        EXPECT_EQ(lines, c.lines);
    }
}
