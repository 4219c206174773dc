// The report dialog as the service receives it, and the debug-mode picker.
#include "platform/widget/Switch.h"
#include "service/ServiceURL.h"
#include "shell/kit/ReportDialog.h"
#include "tests/shell/KitFixture.h"
#include "tests/support/ServiceDouble.h"

using namespace platform;
using testing_support::leftovers;
using testing_support::Reply;

namespace {

// The canned reply, the arrival count and the lookup of what was sent all use this one path, so
// they can't drift apart.
const std::string kReportPath = "/AppService.svc/UserReport";

class ReportDialogTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        G().settings->set(service::SchemeSetting, BoxValue("http://"));
        service::install();
        // A fatal failure here makes gtest skip the test body, so no test goes on without the
        // double's address; TearDown still runs.
        ASSERT_TRUE(service::setServiceHosts(service.hostPort()));
        // The Ids value 1001 comes back as the "Id" of the reports checked below.
        logIn(R"({"User": {"Ids": "1001", "FirstName": "Dana"}})");
        service.on(kReportPath, Reply::json({{"d", nullptr}}));
    }
    void TearDown() override {
        // The double stops first, then the loop runs until no request is pending, so replies still
        // on their way land before the base fixture is torn down.
        service.stop();
        runtime.runUntil([] { return platform::http::pending() == 0; }, 60000);
        KitTest::TearDown();
        service::install();
    }
    // Frames until the service has had n reports, or a while passed.
    bool reportsReach(size_t n) {
        // This returns as soon as n is reached, so a true result means at least n, not exactly n.
        // A test that expects false waits out the whole 3000.
        return runtime.runUntil([&] { return service.count(kReportPath) >= n; }, 3000);
    }
    // Names come back in the order of this list, not the order of presses. A box that is absent or
    // no Switch is skipped, so comparing with a one-name list checks both that the named box is
    // there and that no other listed box is on.
    std::vector<std::string> boxesOn() {
        std::vector<std::string> on;
        for (const char* name : {"Offensive", "Copyrights", "Wrong Answer", "Other"}) {
            auto sw = std::dynamic_pointer_cast<widget::Switch>(runtime.findByName(name));
            if (sw && sw->isOn()) on.push_back(name);
        }
        return on;
    }
    testing_support::ServiceDouble service;
};

}  // namespace

TEST_F(ReportDialogTest, TheReasonSentFollowsThePresses) {
    struct Case {
        const char* name;
        std::vector<const char*> presses;
        Json reason;
        const char* on;
    };
    const Case cases[] = {
        {"none", {}, Json(1), "Offensive"},
        {"the preselected box", {"Offensive"}, Json(1), "Offensive"},
        {"Wrong Answer", {"Wrong Answer"}, Json("4"), "Wrong Answer"},
        {"Wrong Answer twice", {"Wrong Answer", "Wrong Answer"}, Json("4"), "Wrong Answer"},
        {"Copyrights then Offensive", {"Copyrights", "Offensive"}, Json("1"), "Offensive"},
        {"Other", {"Other"}, Json("3"), "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the reports of the previous row would satisfy reportsReach(1) at once and
        // break the count of one.
        service.clearRecords();
        plays().clear();
        // Starting from an empty closeCB lets the row see the dialog install its own and leave it
        // empty again after sending.
        G().closeCB = nullptr;
        auto dialog = Utils::ShowFlag(rec::WireId::ofNumber(9));
        EXPECT_NE(runtime.findText("Report Challenge"), nullptr);
        EXPECT_NE(runtime.findText("Reason:"), nullptr);
        EXPECT_TRUE(bool(G().closeCB));
        for (const char* press : c.presses) EXPECT_TRUE(runtime.tapName(press));
        EXPECT_EQ(boxesOn(), std::vector<std::string>{c.on});
        // A press that changes nothing, such as the second one on Wrong Answer, clicks too. The
        // count is taken before Report is tapped.
        EXPECT_EQ(playsOf(kClick), c.presses.size());
        ASSERT_TRUE(runtime.tapName("Report"));
        // The dialog is gone right after the tap, without waiting for the service to answer.
        EXPECT_TRUE(dialog->isRemoved());
        EXPECT_FALSE(bool(G().closeCB));
        ASSERT_TRUE(reportsReach(1));
        auto sent = service.requestsTo(kReportPath);
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_TRUE(sent[0].json);
        EXPECT_EQ(*sent[0].json, (Json{{"Id", "1001"}, {"qid", 9}, {"reason", c.reason}}));
        // The number 1 and the text "1" are different outcomes in the table, so the type is also
        // checked by itself.
        EXPECT_EQ((*sent[0].json)["reason"].is_string(), c.reason.is_string());
        EXPECT_NE(runtime.findText("Report sent"), nullptr);
        EXPECT_NE(runtime.findText("Thanks for your input!"), nullptr);
        EXPECT_NE(runtime.findText("We'll look into it right away."), nullptr);
        // The thanks go away without a tap. Waiting for that also keeps the next row from finding
        // this row's text.
        runtime.advance(5100);
        EXPECT_EQ(runtime.findText("Report sent"), nullptr);
    }
}

TEST_F(ReportDialogTest, ClosingSendsNothingAndPutsCloseCBBack) {
    struct Way {
        const char* name;
        std::function<void(testing_support::TestRuntime&)> close;
    };
    const Way ways[] = {
        {"Close", [](testing_support::TestRuntime& t) { EXPECT_TRUE(t.tapName("Close")); }},
        {"closeCB",
         [](testing_support::TestRuntime&) {
             // Closing puts the older callback back into G().closeCB, so a copy is called;
             // otherwise the function would be replaced while it runs.
             auto cb = G().closeCB;
             cb();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        int older = 0;
        G().closeCB = [&older] { ++older; };
        plays().clear();
        // Taken with the older callback in place and before the dialog opens, so the comparison at
        // the end covers just what the dialog brought.
        auto before = leftovers();
        auto dialog = Utils::ShowFlag(rec::WireId::ofText("q7"));
        EXPECT_TRUE(runtime.tapName("Copyrights"));
        way.close(runtime);
        EXPECT_TRUE(dialog->isRemoved());
        EXPECT_EQ(playsOf(kClick), 2u);
        EXPECT_FALSE(reportsReach(1));
        EXPECT_EQ(runtime.findText("Report sent"), nullptr);
        // The count must be 1 after this call: 0 would mean the older callback wasn't put back, 2
        // that closing had called it as well.
        G().closeCB();
        EXPECT_EQ(older, 1);
        EXPECT_EQ(leftovers(), before);
    }
}

TEST_F(ReportDialogTest, TheDebugModePickerStartsAtTheCurrentMode) {
    // With no mode set the wheel shows "Production no log", yet closing must leave the mode unset:
    // the row shown is not written back unless it is picked.
    const std::pair<std::optional<DebugMode>, const char*> cases[] = {
        {std::nullopt, "Production no log"},
        {DebugMode::Log, "Production with log"},
        {DebugMode::PreProd, "Pre - Production no log"},
    };
    for (auto [mode, label] : cases) {
        SCOPED_TRACE(label);
        G().DEBUG_MODE = mode;
        auto picker = Utils::showDebugModeScreen();
        EXPECT_EQ(picker.wheel->getValues().front().value, label);
        auto cb = G().closeCB;
        cb();
        runtime.advance(400);
        EXPECT_EQ(G().DEBUG_MODE, mode);
        EXPECT_EQ(runtime.findText("Please restart application"), nullptr);
    }
}

TEST_F(ReportDialogTest, PickingAModeMakesItCurrentStoresItAndAsksForARestart) {
    G().DEBUG_MODE = DebugMode::None;
    auto picker = Utils::showDebugModeScreen();
    runtime.advance(400);
    // Three rows down the wheel, slowly, so that it rests there.
    Rect2 b = picker.wheel->contentBounds();
    double cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // The drag goes up by 120 for three rows, which makes 40 a row. A change of row height moves
    // the resting place and fails the label check below.
    runtime.drag(cx, cy, cx, cy - 120, 3000, 60);
    runtime.advance(2000);
    // Fatal, because the mode and the stored number checked below belong to this row alone.
    ASSERT_EQ(picker.wheel->getValues().front().value, "99 with log");
    picker.pick();
    EXPECT_EQ(G().DEBUG_MODE, DebugMode::Full);
    // The setting holds a number, 4 for Full, and not the label seen on the wheel.
    EXPECT_EQ(G().settings->get(SettingKeys::DebugMode), BoxValue(4));
    auto first = runtime.findText("Please restart application");
    auto second = runtime.findText("for changes to take effect");
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(second->y, first->y + 20);
    EXPECT_EQ(first->fill, Color::rgba(33, 171, 16));
    // The debug alert clears the flag it never set.
    G().IsAlertShowing = true;
    runtime.advance(400);
    ASSERT_TRUE(runtime.tapName("debugAlertClose"));
    EXPECT_EQ(runtime.findText("Please restart application"), nullptr);
    EXPECT_FALSE(G().IsAlertShowing);
    // The picker and the alert each use closeCB while they show; with both gone, nothing may be
    // left in it.
    EXPECT_FALSE(bool(G().closeCB));
}

TEST_F(ReportDialogTest, TheDebugAlertClosesThroughCloseCBToo) {
    auto before = leftovers();
    auto alert = Utils::showDebugAlert("only one line");
    EXPECT_NE(runtime.findText("only one line"), nullptr);
    EXPECT_NE(runtime.findByName("debugAlertClose"), nullptr);
    G().IsAlertShowing = true;
    // This is longer than the 5100 after which the report's thanks are gone: the debug alert stays
    // until it is closed.
    runtime.advance(6000);
    EXPECT_FALSE(alert->isRemoved());
    auto cb = G().closeCB;
    cb();
    EXPECT_TRUE(alert->isRemoved());
    EXPECT_FALSE(G().IsAlertShowing);
    EXPECT_EQ(leftovers(), before);
}

TEST_F(ReportDialogTest, TheDebugModeCodeNeverMatchesWhileItIsEmpty) {
    // An empty code refuses even empty input, so a plain string comparison would fail the first
    // row. The code must match whole: "424" does not pass for "4242".
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"", "", false},        {"", "anything", false}, {"4242", "4242", true},
        {"4242", "424", false}, {"4242", "", false},
    };
    for (auto [code, typed, match] : cases) {
        SCOPED_TRACE(std::string(code) + " / " + typed);
        G().DebugModeCode = code;
        EXPECT_EQ(Utils::isDebugModeCode(typed), match);
    }
}
