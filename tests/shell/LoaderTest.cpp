// The single loader: replacing, stopping, its dots, and the time-out that ends the app.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/net/Reachability.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Loader.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::leftovers;
using testing_support::TestRuntime;

namespace {

// Globals, an in-memory settings box, logging on and the console captured, around a runtime of
// the test's choosing (a device or the simulator).
class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGlobals();
        G().settings = std::make_shared<MemoryBox>();
        G().DEBUG_MODE = DebugMode::Full;
        // The sink captures this fixture, so TearDown has to take it out again before the fixture
        // is destroyed.
        Utils::setConsoleSink([this](const std::string& line) { console.push_back(line); });
    }
    void TearDown() override {
        // These settings outlive a single test. Restoring them here keeps a changed canWatch from
        // reaching the next one.
        reachability::settings() = {};
        Utils::setConsoleSink(nullptr);
        resetGlobals();
    }
    // Compares whole lines, so an expected line must carry its tab, as in "isReachable\ttrue".
    bool consoleHas(const std::string& line) const {
        return std::find(console.begin(), console.end(), line) != console.end();
    }
    static std::unique_ptr<TestRuntime> make(bool simulator) {
        testing_support::TestRuntimeOptions o;
        if (simulator) o.device.environment = "simulator";
        return std::make_unique<TestRuntime>(o);
    }
    std::vector<std::string> console;
};

// In milliseconds, like the arguments of advance and runUntil.
constexpr double kTimeout = Utils::LoaderTimeout;

}  // namespace

TEST_F(LoaderTest, TheOverlayBlocksTouchesAndLightsItsDotsInTurn) {
    TestRuntime t;
    int touches = 0;
    auto under = newRect(nullptr, 0, 0, 320, 568);
    // Touch and tap share one counter, and the comma operator makes both handlers return true
    // after counting. Either kind of event getting through the overlay is therefore noticed.
    under->touch = [&](TouchEvent&) { return ++touches, true; };
    under->tap = [&](TapEvent&) { return ++touches, true; };
    auto o = Utils::StartLoader(200, true, Color::rgba(1, 2, 3), LoaderPriority::High, false,
                                "And the winner is...");
    ASSERT_TRUE(o);
    EXPECT_EQ(Loader::current(), o);
    EXPECT_FALSE(o->IsStop);
    EXPECT_EQ(o->parent(), &t.rt().topLevel());
    // The text handed to StartLoader is not drawn: no text object on the stage carries it.
    EXPECT_EQ(t.findText("And the winner is..."), nullptr);
    // One tap near a corner and one among the dots. Both lie inside the rectangle beneath, so the
    // overlay has to cover more than its own dots.
    t.tapAt(20, 20);
    t.tapAt(160, 220);
    EXPECT_EQ(touches, 0);

    const auto& dots = o->dots();
    ASSERT_EQ(dots.size(), 3u);
    // The dots are laid out by the measured width of a word, centred on x = 160. With a width of
    // 107, for example, the first dot would be at 160 - 53.5 = 106.5 and the others 40 apart, at
    // 146.5 and 186.5.
    double w = Utils::getWidthForText("LOADING", TextFont, 24);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(dots[i]->x, 160 - w / 2 + i * (w + 13) / 3, 1e-9);
        EXPECT_DOUBLE_EQ(dots[i]->y, 216.25);
        EXPECT_DOUBLE_EQ(dots[i]->width(), 21);
    }
    // One digit per dot from left to right. Only an alpha of exactly 1 counts as lit, so a
    // half-faded dot reads as 0.
    auto lit = [&] {
        std::string s;
        for (auto& d : dots) s += d->alpha == 1 ? '1' : '0';
        return s;
    };
    // Frames of 33 ms: the first round begins at the frame after 20 ms.
    t.frame();
    t.frame();
    double start = t.rt().now();
    EXPECT_EQ(lit(), "100");
    // Times are counted from the first lit dot. Every 300 ms one more lights, at 900 ms all go
    // dark, and at 1200 ms the round begins again.
    const std::pair<double, const char*> steps[] = {
        {300, "110"}, {600, "111"}, {900, "000"}, {1200, "100"}, {1500, "110"}};
    for (auto [at, want] : steps) {
        // Time moves in frames, so this stops at the first frame past the mark. That is about a
        // frame late at most, well within the 300 ms a pattern lasts.
        t.runUntil([&] { return t.rt().now() >= start + at + 1; }, 2000);
        EXPECT_EQ(lit(), std::string(want)) << at;
    }
    Utils::stopLoader(o);
}

TEST_F(LoaderTest, ATouchBegunBeforeTheOverlayCameUpEndsInNoTapBeneath) {
    TestRuntime t;
    int taps = 0;
    auto under = newRect(nullptr, 0, 0, 320, 568);
    under->tap = [&](TapEvent&) { return ++taps, true; };
    // The finger goes down while the rectangle is still uncovered and lifts only once the overlay
    // is there.
    t.touchDown(160, 300);
    auto o = Utils::StartLoader(200);
    t.touchUp(160, 300);
    EXPECT_EQ(taps, 0);
    Utils::stopLoader(o);
}

TEST_F(LoaderTest, StoppingLogsAndStopsWhicheverOverlayIsCurrent) {
    TestRuntime t;
    // Taken before any loader starts, as the baseline for the comparison at the end of the test.
    auto before = leftovers();
    EXPECT_EQ(Utils::stopLoader(nullptr), nullptr);
    EXPECT_EQ(console,
              (std::vector<std::string>{"Stopping loader", "Loader is nil. Not stopped."}));
    console.clear();

    auto first = Utils::StartLoader(100);
    auto second = Utils::StartLoader(300);
    EXPECT_TRUE(first->IsStop);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_FALSE(second->isRemoved());
    // The first holder's stop ends the overlay that is current now.
    auto held = first;
    // The argument is the overlay already replaced, yet the second one ends. The returned null
    // lets a holder clear its handle in the same statement.
    held = Utils::stopLoader(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(second->IsStop);
    EXPECT_TRUE(second->isRemoved());
    EXPECT_EQ(Loader::current(), nullptr);
    // Only the explicit stop has logged. Replacing the first overlay by the second wrote no line
    // of its own.
    EXPECT_EQ(console, std::vector<std::string>{"Stopping loader"});
    t.frame();
    EXPECT_EQ(leftovers(), before);
}

TEST_F(LoaderTest, AStopBeforeTheTimeOutEndsNothingAndANewStartRestartsIt) {
    testing_support::ServiceDouble host;
    struct Case {
        const char* name;
        std::function<void(TestRuntime&)> run;
    };
    const Case cases[] = {{"stopped after 119 s",
                           [](TestRuntime& t) {
                               auto o = Utils::StartLoader(100);
                               t.advance(119000);
                               Utils::stopLoader(o);
                           }},
                          {"replaced after 60 s, the first one's 120 s passing",
                           [](TestRuntime& t) {
                               Utils::StartLoader(100);
                               t.advance(60000);
                               auto o = Utils::StartLoader(100);
                               // The first loader's time-out would fall at 120 s and the second's
                               // at 180 s. This reaches 120.5 s, so an overlay still standing
                               // shows that the old time-out went with its loader.
                               t.advance(60500);
                               EXPECT_FALSE(o->isRemoved());
                               Utils::stopLoader(o);
                           }},
                          {"removed by someone else", [](TestRuntime& t) {
                               auto o = Utils::StartLoader(100);
                               t.advance(1000);
                               // No stopLoader here: removing the overlay from the display has to
                               // be enough to call off its time-out.
                               o->removeSelf();
                           }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        G().Domain = host.hostPort();
        c.run(t);
        // The result is ignored because the wait is expected to run out. It is longer than a whole
        // time-out, so one left over from the case would come due within it.
        t.runUntil([&] { return t.nativeUI().openAlert() != nullptr; }, kTimeout + 2000);
        EXPECT_EQ(t.nativeUI().alerts().size(), 0u);
        EXPECT_EQ(t.nativeUI().exitRequests(), 0);
    }
}

TEST_F(LoaderTest, LeftFor120sItEndsTheAppAfterTheFirstReachabilityReport) {
    testing_support::ServiceDouble host;
    for (bool simulator : {false, true}) {
        SCOPED_TRACE(simulator ? "in the simulator" : "on a device");

        {
            SCOPED_TRACE("the host reachable");
            // The console belongs to the fixture and lasts through all blocks and both passes.
            // Uncleared, consoleHas could be satisfied by a line from an earlier one.
            console.clear();
            auto t = make(simulator);
            G().Domain = host.hostPort();
            auto o = Utils::StartLoader(100);
            t->advance(kTimeout - 50);
            // Together with the advance above, this watches until about 10 ms before the time-out
            // and expects no alert yet.
            EXPECT_FALSE(t->runUntil([&] { return t->nativeUI().openAlert() != nullptr; }, 40));
            // The alert waits for the reachability report as well as the time-out, hence the wide
            // limit. A reachable host does not save the app: the alert still comes, and pressing
            // OK requests the exit.
            ASSERT_TRUE(t->runUntil([&] { return t->nativeUI().openAlert() != nullptr; }, 10000));
            auto* a = t->nativeUI().openAlert();
            EXPECT_EQ(a->title, "Error");
            EXPECT_EQ(a->message, "Please check your internet connection.");
            EXPECT_EQ(a->buttons, std::vector<std::string>{"OK"});
            EXPECT_TRUE(consoleHas("Utils.networkListener"));
            EXPECT_TRUE(consoleHas("isReachable\ttrue"));
            EXPECT_EQ(t->nativeUI().exitRequests(), 0);
            t->advance(30000);
            EXPECT_EQ(t->nativeUI().alerts().size(), 1u);  // the watch stopped at its first word
            EXPECT_TRUE(t->nativeUI().pressAlertButton("OK"));
            t->frame();
            EXPECT_EQ(t->nativeUI().exitRequests(), 1);
            // The exit is requested in both environments, but in the simulator the runtime does
            // not go on to quit.
            EXPECT_EQ(t->rt().quitting(), !simulator);
        }
        {
            SCOPED_TRACE("the host unreachable");
            console.clear();
            auto t = make(simulator);
            // A local port that refuses connections gives the unreachable report without depending
            // on an outside network.
            G().Domain = "127.0.0.1:" + std::to_string(testing_support::refusedPort());
            Utils::StartLoader(100);
            t->advance(kTimeout);
            ASSERT_TRUE(t->runUntil(
                [&] { return t->findText("Eek! internet connection lost.") != nullptr; }, 10000));
            EXPECT_NE(t->findText("We recommend a walk in"), nullptr);
            EXPECT_NE(t->findText("the park till it's back."), nullptr);
            EXPECT_TRUE(consoleHas("isReachable\tfalse"));
            // Later times count from the moment the message is found, since the report's own delay
            // after the time-out is not fixed.
            double reported = t->rt().now();
            auto until = [&](double ms) {
                t->runUntil([&] { return t->rt().now() >= reported + ms; }, ms + 1000);
            };
            // The message must be gone by 5550 ms with no exit requested yet. The log line and the
            // exit request follow by 5700 ms, so the two checks hold the end between those marks.
            until(5550);
            EXPECT_EQ(t->findText("Eek! internet connection lost."), nullptr);
            EXPECT_EQ(t->nativeUI().exitRequests(), 0);
            EXPECT_FALSE(consoleHas(Utils::connectionLostLine));
            until(5700);
            EXPECT_EQ(t->nativeUI().exitRequests(), 1);
            EXPECT_TRUE(consoleHas(Utils::connectionLostLine)) << "the app ends without a word";
            EXPECT_EQ(t->rt().quitting(), !simulator);
            EXPECT_TRUE(t->nativeUI().alerts().empty());
        }
        {
            SCOPED_TRACE("watching off");
            console.clear();
            auto t = make(simulator);
            reachability::settings().canWatch = false;
            Utils::StartLoader(100);
            // Without watching there is no report to wait for. The exit request falls within the
            // 100 ms around the time-out, 50 before and 50 after.
            t->advance(kTimeout - 50);
            EXPECT_EQ(t->nativeUI().exitRequests(), 0);
            t->advance(100);
            EXPECT_TRUE(consoleHas("network reachability not supported on this platform"));
            EXPECT_EQ(t->nativeUI().exitRequests(), 1);
            EXPECT_EQ(t->rt().quitting(), !simulator);
            // The simulator pass follows in the same test, before TearDown runs, and its first
            // blocks need watching on again.
            reachability::settings() = {};
        }
    }
}
