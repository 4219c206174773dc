/*
 * Follows notifications from their sources to listeners. Injected and registration events are
 * handed over when a frame runs, the desktop service answers a registration with a log line and no
 * event, and JSON from the command line becomes an event or is refused. Tests that reach push()
 * create a TestRuntime first and move time by hand, because delivery depends on its frames.
 */
#include "platform/device/Push.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

using namespace platform;
using testing_support::TestRuntime;

TEST(Push, InjectedNotificationsReachTheListenersOnTheNextFrame) {
    TestRuntime t;
    std::vector<PushEvent> got;
    auto listening = push().addListener([&](const PushEvent& e) { got.push_back(e); });
    PushEvent e;
    e.type = PushEvent::Type::Remote;
    e.alert = "Your move";
    e.custom = {{"NType", 3}};
    push().inject(e);
    // Nothing may arrive inside inject(): a listener called there would run in the middle of its
    // caller's work.
    EXPECT_TRUE(got.empty());
    t.frame();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].alert, "Your move");
    EXPECT_EQ(got[0].custom["NType"], 3);

    // The same event goes in again after the disconnect, so a count still at 1 shows that the
    // listener is really gone.
    listening.disconnect();
    push().inject(e);
    t.frame();
    EXPECT_EQ(got.size(), 1u);
}

TEST(Push, TestRegistrationRecordsKindsAndGivesTheScriptedToken) {
    TestRuntime t;
    auto& p = *testing_support::testServices().push;
    // Scripted before registerFor(), which answers with a Registration event carrying this token
    // on the next frame.
    p.tokenToGive = "abc123";
    std::string token;
    auto listening = push().addListener([&](const PushEvent& e) {
        if (e.type == PushEvent::Type::Registration) token = e.token;
    });
    push().registerFor({PushKind::Badge, PushKind::Sound, PushKind::Alert});
    t.frame();
    EXPECT_EQ(token, "abc123");
    ASSERT_EQ(p.registrations.size(), 1u);
    EXPECT_EQ(p.registrations[0].size(), 3u);
    push().cancelShownNotifications();
    EXPECT_EQ(p.cancels, 1);
}

TEST(Push, DesktopRegistrationGivesNoToken) {
    TestRuntime t;
    DesktopPush desktop;
    int events = 0;
    auto listening = desktop.addListener([&](const PushEvent&) { ++events; });
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    desktop.registerFor({PushKind::Alert});
    // The sink holds a reference to the local vector, so it is taken off before the vector dies.
    // This also limits the count to what registerFor() logged.
    setLogSink(nullptr);
    // A second of frames gives a late event time to show up.
    t.advance(1000);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(lines.size(), 1u);
}

struct ArgumentCase {
    const char* text;
    bool valid;
    PushEvent::Type type;
};

// GoogleTest finds this by argument lookup and prints the JSON text for a failing row.
void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << c.text;
}

class PushArgument : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(PushArgument, ParsesTheCommandLineNotification) {
    auto e = pushEventFromArgument(GetParam().text);
    ASSERT_EQ(e.has_value(), GetParam().valid) << GetParam().text;
    // Rows marked invalid carry {} as a filler type, so the type is compared just for parsed
    // events.
    if (e) {
        EXPECT_EQ(e->type, GetParam().type);
    }
}

// A missing type means Remote, as the first row shows. An unknown word, a type that is not a
// string, a top-level array and text that is not JSON each give no event.
INSTANTIATE_TEST_SUITE_P(Table, PushArgument,
                         ::testing::Values(ArgumentCase{R"({"alert":"hi","custom":{"NType":1}})",
                                                        true, PushEvent::Type::Remote},
                                           ArgumentCase{R"({"type":"local","alert":"hi"})", true,
                                                        PushEvent::Type::Local},
                                           ArgumentCase{R"({"type":"carrier pigeon"})", false, {}},
                                           ArgumentCase{R"({"type":1,"alert":"hi"})", false, {}},
                                           ArgumentCase{R"([1,2])", false, {}},
                                           ArgumentCase{"not json", false, {}}));

TEST(Push, TheCommandLineNotificationBecomesTheLaunchNotification) {
    TestRuntime t;
    ASSERT_TRUE(pushFromCommandLine(R"({"alert":"Your move","badge":2,"custom":{"Id":77}})"));
    ASSERT_TRUE(push().launchNotification());
    EXPECT_EQ(push().launchNotification()->badge, 2);
    EXPECT_EQ(push().launchNotification()->custom["Id"], 77);
}
