// The log-in screens by every way they go: nothing of theirs is left running once they have gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "login/ConnectToFB.h"
#include "login/CreateAccount.h"
#include "login/Login.h"
#include "platform/core/Scene.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::leftovers;
using testing_support::running;
using testing_support::TestRuntime;

namespace {

// One log-in screen to open. The callback builds it under the given parent, fills it through
// GetScreen and returns it as a Screen, so the test can drive three unrelated types alike.
struct Kind {
    const char* name;
    std::function<std::shared_ptr<Screen>(Group* parent)> open;
};
const Kind kKinds[] = {
    {"the e-mail log-in form",
     [](Group* p) {
         auto s = login::Login::New(p);
         s->GetScreen();
         return s;
     }},
    {"the sign-up form",
     [](Group* p) {
         auto s = login::CreateAccount::New(p);
         s->GetScreen();
         return s;
     }},
    {"the connect screen",
     [](Group* p) {
         auto s = login::ConnectToFB::New(p);
         s->GetScreen(std::string("Connect to find your friends"));
         return s;
     }},
};

// One way for a screen to go. It gets the runtime for taps and keys, the screen itself, and the
// group that holds it, since removing that group is one of the ways.
struct Way {
    const char* name;
    std::function<void(TestRuntime&, const std::shared_ptr<Screen>&, const GroupPtr& holder)> go;
};
const Way kWays[] = {
    {"its back arrow", [](TestRuntime& t, auto&, auto&) { EXPECT_TRUE(t.tapName("backButton")); }},
    {"the back key", [](TestRuntime& t, auto&, auto&) { EXPECT_TRUE(t.pressKey("back")); }},
    {"removeObject", [](TestRuntime&, auto& s, auto&) { Utils::removeObject(s); }},
    {"a removed ancestor", [](TestRuntime&, auto&, auto& holder) { holder->removeSelf(); }},
};

}  // namespace

// Runs 3 screens by 4 ways, 12 passes in all. Globals and runtime are made anew for each pass, so
// a timer left by one pass can't be counted in the next.
TEST(LoginLeftovers, EveryLogInScreenGoesEveryWayLeavingNothingRunning) {
    for (const auto& kind : kKinds)
        for (const auto& way : kWays) {
            SCOPED_TRACE(std::string(kind.name) + " by " + way.name);
            resetGlobals();
            TestRuntime t;
            // The error texts are known: no catalogue request and no loader for it.
            G().ProfileErrorMessages =
                rec::Record(rec::Json::object({{"Errors", rec::Json::array()}}));
            auto& scenes = t.rt().scenes();
            scenes.registerScene("board", [] { return std::make_shared<Scene>(); });
            scenes.gotoScene("board");
            t.frame();
            // The back key walks the back-key stack, as the system events do.
            t.rt()
                .addKeyListener([](const KeyEvent& e) {
                    return e.keyName == "back" && e.phase == "up" && runAndroidBack();
                })
                .release();
            // The count to compare with is taken after the board scene and the key listener stand;
            // taken earlier, they would be counted as the screen's leftovers.
            auto base = leftovers();
            auto holder = newGroup(scenes.currentScene()->view.get());
            std::weak_ptr<Screen> weak;
            {
                // The strong reference ends with this block, so from here on the test holds the
                // screen weakly.
                auto screen = kind.open(holder.get());
                weak = screen;
            }
            t.advance(500);
            // If nothing but the test had held the screen it would be gone already, and the checks
            // after the way out would prove nothing.
            ASSERT_FALSE(weak.expired());
            way.go(t, weak.lock(), holder);
            // Lets go of the test's own hold on the group; otherwise the group could keep the
            // screen alive in the last check.
            holder.reset();
            t.advance(2500);
            EXPECT_EQ(running(leftovers()), running(base));
            EXPECT_TRUE(weak.expired()) << "the tree held it, and nothing else";
        }
    resetGlobals();
}
