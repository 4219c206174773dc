// The results of a completed round by every way out: nothing of the visit is left running.
#include <functional>
#include <string>

#include "shell/base/SceneNames.h"
#include "tests/round/Stats2Fixture.h"
#include "tests/support/Leftovers.h"

using namespace gameround;
using testing_support::leftovers;
using testing_support::running;

// Takes each way out in turn and compares what is running afterwards with what ran before entry.
// The next-round button appears twice because it leads to the play board after a fresh result but
// to the round scene after a replay.
TEST_F(Stats2Test, EveryWayOutLeavesNothingOfTheVisitRunning) {
    struct Way {
        const char* name;
        bool replay;
        std::function<bool()> go;
        std::string arrives;
    };
    const Way ways[] = {
        {"the back arrow", false, [this] { return runtime.tapName("BackB"); }, scenes::PlayBoard},
        {"the logo", false, [this] { return runtime.tapName("logoRect"); }, scenes::PlayBoard},
        {"the next-round button after a fresh result", false,
         [this] { return runtime.tap(s2()->letsPlayB); }, scenes::PlayBoard},
        {"the next-round button after a replay", true,
         [this] { return runtime.tap(s2()->letsPlayB); }, scenes::Game},
        {"another scene asked for", false,
         [this] {
             runtime.rt().scenes().gotoScene(scenes::PlayBoard);
             return true;
         },
         scenes::PlayBoard},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        newGame();
        settle(100);
        // Measured after the new game has settled and before the scene is entered, so what the
        // game itself keeps running isn't blamed on the visit.
        auto base = leftovers();
        if (way.replay)
            enterReplay(completed());
        else
            enterFresh(completed());
        ASSERT_TRUE(buttonShown());
        // A weak pointer, since a shared one would itself keep the group alive and the check below
        // could never pass.
        std::weak_ptr<platform::Group> visit = s2()->visit;
        ASSERT_TRUE(way.go());
        ASSERT_TRUE(waitFor([&] { return runtime.rt().scenes().currentName() == way.arrives; }));
        // Lets work that ends by itself after a switch run out first.
        settle(2500);
        EXPECT_EQ(running(leftovers()), running(base));
        EXPECT_TRUE(visit.expired()) << "the visit's group is freed with the visit";
        stats2State() = {};
    }
}
