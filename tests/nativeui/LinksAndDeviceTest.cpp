/*
 * Checks which links may go to the desktop's opener and how mail links are encoded, then the
 * device calls, ending the app and the system events a game can receive. Most tests act through
 * native() and read the outcome from the RecordingNativeUI that TestRuntime owns, which notes a
 * launch instead of starting a process. The native UI and the log sink are set through free
 * functions and outlast a single call, so a test that changes them has to mind who still points at
 * what.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;
using Strings = std::vector<std::string>;

namespace {

// ---------------------------------------------------------------- the link opener

struct LinkCase {
    std::string url;
    // True when linkOpenerArgv must give an argument list, false when it must give an empty
    // optional.
    bool opens;
};

class LinkOpenerTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkOpenerTest, OnlyTheAllowedSchemesOpenAndTheLinkIsOneArgument) {
    const auto& c = GetParam();
    auto argv = linkOpenerArgv(c.url);
    // Fatal on purpose: the comparison below dereferences argv, which must not happen on an empty
    // optional.
    ASSERT_EQ(argv.has_value(), c.opens);
    if (c.opens) {
        EXPECT_EQ(*argv, (Strings{"xdg-open", c.url}));
    }
}

// Schemes match without regard to case, in both directions: HTTPS opens and JavaScript is still
// refused. The refused rows also hold links with no scheme, one that would read as an option
// because it starts with a dash, one with a line break, and httpx, which shows that beginning with
// "http" is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkOpenerTest,
    ::testing::Values(LinkCase{"http://example.com/", true},
                      LinkCase{"https://example.com/a?b=c", true},
                      LinkCase{"HTTPS://EXAMPLE.COM/", true},
                      LinkCase{"mailto:a@example.com", true},
                      LinkCase{"itms-apps://itunes.apple.com/app/id1", true},
                      LinkCase{"market://details?id=com.example", true},
                      // Shell metacharacters stay inside the one argument: nothing interprets them.
                      LinkCase{"https://example.com/a;rm -rf ~ && $(reboot) | `id` > /tmp/x", true},
                      LinkCase{"file:///etc/passwd", false}, LinkCase{"javascript:alert(1)", false},
                      LinkCase{"JavaScript:alert(1)", false}, LinkCase{"ftp://example.com/", false},
                      LinkCase{"/etc/passwd", false}, LinkCase{"-e https://example.com/", false},
                      LinkCase{"", false}, LinkCase{"example.com", false},
                      LinkCase{"https://example.com/\nsecond line", false},
                      LinkCase{"httpx://example.com/", false}));

TEST(MailtoLink, EncodesEveryPart) {
    // Characters that structure a link are escaped inside the values: "&" becomes %26, "?" %3F, a
    // line break %0A and "%" itself %25. Unescaped, the "&" in "Hi & bye?" would end the subject
    // there and begin another parameter.
    EXPECT_EQ(mailtoLink("help@example.com", "Hi & bye?", "Line 1\nLine 2 = 100%"),
              "mailto:help@example.com?subject=Hi%20%26%20bye%3F&body=Line%201%0ALine%202%20%3D%"
              "20100%25");
    // An empty subject is left out altogether, so the body becomes the first parameter and follows
    // "?" instead of "&".
    EXPECT_EQ(mailtoLink("a@example.com", "", "b"), "mailto:a@example.com?body=b");
    // With both texts empty no query is added. The "?" and "=" in the address are escaped, so
    // "cc=x" stays part of the address and does not turn into a header.
    EXPECT_EQ(mailtoLink("a@example.com?cc=x", "", ""), "mailto:a@example.com%3Fcc%3Dx");
}

class OpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogSink([this](const std::string& l) { logged.push_back(l); });
    }
    // The sink set in SetUp captures this fixture, so it has to be cleared before the fixture and
    // its logged list are destroyed.
    void TearDown() override { setLogSink(nullptr); }
    TestRuntime t;
    // Refers into t, so t must stay declared above it: members are initialised in the order of
    // their declaration.
    RecordingNativeUI& ui = t.nativeUI();
    Strings logged;
};

TEST_F(OpenerTest, ARefusedLinkIsLoggedAndNeverLaunched) {
    EXPECT_FALSE(native().openURL("file:///etc/passwd"));
    EXPECT_FALSE(native().showWebView("javascript:alert(document.cookie)"));
    EXPECT_TRUE(ui.launches().empty());
    EXPECT_TRUE(ui.openedURLs().empty());
    // One line for each refusal. The check is fatal because logged[0] is read next.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("refused"), std::string::npos);
    // The scheme is named; the rest of the link is not written out.
    EXPECT_EQ(logged[0].find("/etc/passwd"), std::string::npos);
}

TEST_F(OpenerTest, LinksWebViewsAndMailGoThroughTheOpener) {
    EXPECT_TRUE(native().openURL("https://example.com/profile"));
    EXPECT_TRUE(native().showWebView("http://example.com/help"));
    EXPECT_TRUE(native().showMailComposer("a@example.com", "Hello there", "Body"));
    // Only showWebView is listed here, though all three calls end in a launch, in the order they
    // were made.
    EXPECT_EQ(ui.webViews(), Strings{"http://example.com/help"});
    ASSERT_EQ(ui.mails().size(), 1u);
    EXPECT_EQ(ui.mails()[0].subject, "Hello there");
    EXPECT_EQ(ui.launches(),
              (std::vector<Strings>{
                  {"xdg-open", "https://example.com/profile"},
                  {"xdg-open", "http://example.com/help"},
                  {"xdg-open", "mailto:a@example.com?subject=Hello%20there&body=Body"}}));
}

// ---------------------------------------------------------------- device facilities

TEST(DeviceFacilities, StatusBarBadgeIdleTimerAndVibrationAreRecorded) {
    TestRuntime t;
    auto& ui = t.nativeUI();
    EXPECT_TRUE(ui.statusBarVisible());
    native().setStatusBarVisible(false);
    native().setBadge(7);
    native().setIdleTimer(false);
    native().vibrate();
    native().vibrate();
    EXPECT_FALSE(ui.statusBarVisible());
    EXPECT_EQ(ui.badge(), 7);
    EXPECT_FALSE(ui.idleTimer());
    EXPECT_EQ(ui.vibrationCount(), 2);
}

TEST(DeviceFacilities, WithoutANativeUIInstalledAskingForOneIsAnError) {
    TestRuntime t;
    setNative(nullptr);
    std::vector<std::string> errors;
    t.rt().setUnhandledErrorHook(
        [&](const std::string& m, const std::string&) { errors.push_back(m); });
    int answered = 0;
    // Asking from inside a timer callback means the error raised for the missing UI goes to the
    // hook while t.frame() runs the timer. Called directly, it would leave the test body as an
    // exception, as nativePtr() shows below.
    timer::performWithDelay(
        0, [&] { native().showAlert("Quit?", "", {"Yes"}, [&](int) { ++answered; }); });
    t.frame();
    EXPECT_EQ(errors, Strings{"no native UI installed"});
    EXPECT_THROW(nativePtr(), std::logic_error);
    EXPECT_EQ(t.nativeUI().openAlertCount(), 0u) << "no recorder stands in for the missing one";
}

struct ExitCase {
    std::string environment;
    bool quits;
};

class ExitAppTest : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitAppTest, EndingTheAppStopsTheLoopExceptInTheSimulator) {
    TestRuntimeOptions o;
    o.device.environment = GetParam().environment;
    TestRuntime t(o);
    native().exitApp();
    // The request is recorded in both environments; what differs is whether the loop is told to
    // quit.
    EXPECT_EQ(t.nativeUI().exitRequests(), 1);
    EXPECT_EQ(t.rt().quitting(), GetParam().quits);
    // Taken after exitApp, so only frames run by advance() count. For "device" the difference may
    // be 0 or 1, for "simulator" it must be at least 2.
    uint64_t before = t.rt().frameCount();
    t.advance(1000);
    // A quitting loop runs at most the frame in progress.
    EXPECT_EQ(t.rt().frameCount() - before > 1, !GetParam().quits);
}

INSTANTIATE_TEST_SUITE_P(Table, ExitAppTest,
                         ::testing::Values(ExitCase{"device", true}, ExitCase{"simulator", false}));

// ---------------------------------------------------------------- injected system events

TEST(InjectedEvents, KeysShakeSuspendResumeAndOpenUrlReachTheirListeners) {
    TestRuntime t;
    Strings seen;
    auto keys = t.rt().addKeyListener([&](const KeyEvent& e) {
        seen.push_back("key:" + e.keyName + ":" + e.phase);
        // The result tells whether the key was handled. "back" is claimed only on its "up" phase,
        // and that is enough for pressKey to return true; "menu" is claimed in neither phase, yet
        // both of its events are still seen.
        return e.keyName == "back" && e.phase == "up";
    });
    auto shakes = t.rt().addAccelerometerListener(
        [&](const AccelerometerEvent& e) { seen.push_back(e.isShake ? "shake" : "still"); });
    auto system = t.rt().addSystemListener([&](const SystemEvent& e) {
        switch (e.type) {
            case SystemEventType::ApplicationSuspend:
                seen.push_back("suspend");
                break;
            case SystemEventType::ApplicationResume:
                seen.push_back("resume");
                break;
            case SystemEventType::ApplicationOpen:
                seen.push_back("open:" + e.url);
                break;
            default:
                seen.push_back("other");
                break;
        }
    });
    EXPECT_TRUE(t.pressKey("back"));
    EXPECT_FALSE(t.pressKey("menu"));
    t.shake();
    double before = t.rt().now();
    // Sends the suspend and resume events around an absence of 60000 ms, of which the clock may
    // show less than 100.
    t.stayAway(60000);
    // The game's clock stood still while it was away.
    EXPECT_LT(t.rt().now() - before, 100);
    t.openURL("pictowits://invite?id=3");
    EXPECT_EQ(seen, (Strings{"key:back:down", "key:back:up", "key:menu:down", "key:menu:up",
                             "shake", "suspend", "resume", "open:pictowits://invite?id=3"}));
}

}  // namespace
