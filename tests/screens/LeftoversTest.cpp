// Every screen a demo opens, gone by every way its row lists: nothing it started or set is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Demos.h"
#include "platform/core/Scene.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Screen.h"
#include "shell/start/Main.h"
#include "shell/start/SystemEvents.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using demos::Way;
using testing_support::leftovers;
using testing_support::running;
using testing_support::TestRuntime;

namespace {

// The game as it runs: every subsystem installed, the back key handled as at start, and a
// scene for the screen to stand in.
struct Host {
    TestRuntime t;
    Host() {
        resetGlobals();
        auto& scenes = t.rt().scenes();
        scenes.registerScene("host", [] { return std::make_shared<Scene>(); });
        scenes.registerScene("other", [] { return std::make_shared<Scene>(); });
        scenes.gotoScene("host");
        t.frame();
        t.rt().addKeyListener(shell::handleKey).release();
    }
    ~Host() { resetGlobals(); }
};

void go(Way way, TestRuntime& t, const demos::ScreenDemo& row, const std::shared_ptr<Screen>& s,
        const GroupPtr& holder) {
    switch (way) {
        case Way::CloseButton:
            EXPECT_TRUE(t.tapName(row.closeButton)) << "no " << row.closeButton << " to tap";
            break;
        case Way::BackKey:
            EXPECT_TRUE(t.pressKey("back"));
            break;
        case Way::RemoveObject:
            Utils::removeObject(s);
            break;
        case Way::Sweep:
        case Way::SweptPlainly:
            ASSERT_TRUE(G().removeAllCons);
            G().removeAllCons(true);
            break;
        case Way::SceneChange:
            t.rt().scenes().setPurgeOnSceneChange(true);
            t.rt().scenes().gotoScene("other");
            break;
        case Way::RemovedAncestor:
            holder->removeSelf();
            break;
    }
}

}  // namespace

TEST(ScreenLeftovers, EveryScreenGoesEveryWayItCanLeavingNothing) {
    for (const auto& [name, row] : demos::screens())
        for (Way way : row.ways) {
            SCOPED_TRACE("the " + name + " demo's screen by " + demos::nameOf(way));
            Host host;
            auto& t = host.t;
            row.setUp(t.rt());
            shell::installSubsystems();
            // What the backdrop starts for a while has ended: the base is what stays.
            t.advance(6000);
            auto under = demos::topScreen(t.rt());
            // What closeCB held before: a screen that takes it puts it back when it closes.
            int kept = 0;
            auto keptCloseCB = [&kept] { ++kept; };
            G().closeCB = keptCloseCB;
            auto base = leftovers();

            row.open(t.rt());
            std::weak_ptr<Screen> weak = demos::topScreen(t.rt());
            ASSERT_FALSE(weak.expired()) << "the demo opens no screen";
            ASSERT_NE(weak.lock(), under) << "the demo opens no screen over what it stands on";
            // As the openers do: each close is counted, and the screen goes with it.
            int closes = 0;
            GroupPtr holder;
            {
                auto screen = weak.lock();
                screen->Close = [&closes, weak, own = screen->Close] {
                    ++closes;
                    if (own) own();
                    if (auto s = weak.lock()) s->removeSelf();
                };
                if (way == Way::SceneChange || way == Way::RemovedAncestor) {
                    holder = newGroup(t.rt().scenes().currentScene()->view.get());
                    holder->insert(screen);
                }
            }
            t.advance(500);
            ASSERT_FALSE(weak.expired()) << "it went by itself";

            go(way, t, row, weak.lock(), holder);
            holder.reset();
            under.reset();
            t.frame();
            t.advance(6000);
            EXPECT_TRUE(weak.expired()) << "the tree held it, and nothing else";
            auto now = leftovers();
            if (demos::closes(way)) {
                EXPECT_EQ(closes, 1);
                bool cleared = false;
                for (const auto& left : row.leftSet) {
                    if (std::find(left.by.begin(), left.by.end(), way) == left.by.end()) continue;
                    EXPECT_TRUE(left.isSet()) << left.name << " is left set: " << left.why;
                    left.clear();
                    cleared = true;
                }
                if (cleared && !G().closeCB) G().closeCB = keptCloseCB;
                EXPECT_EQ(leftovers(), base) << "nothing is left";
                int before = kept;
                if (G().closeCB) G().closeCB();
                EXPECT_EQ(kept, before + 1) << "closeCB is back to what it was";
            } else {
                EXPECT_EQ(closes, 0);
                EXPECT_EQ(running(now), running(base)) << "nothing runs on";
            }
        }
}

// A new screen joins the table with its demo: every demo that leaves a screen on the stage is
// a row of it.
TEST(ScreenLeftovers, EveryDemoThatOpensAScreenIsARow) {
    for (const auto& [name, build] : demos::all()) {
        SCOPED_TRACE(name);
        Host host;
        build(host.t.rt());
        host.t.advance(1000);
        bool row = demos::screens().count(name) > 0;
        EXPECT_EQ(bool(demos::topScreen(host.t.rt())), row)
            << (row ? "the row's demo opens no screen" : "a screen with no row");
    }
}
