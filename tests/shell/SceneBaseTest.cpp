// A scene's visit: what it owns ends when the scene is left, and a scene shown again builds anew
// or keeps what it built, as it says.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/kit/SceneBase.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// Counts its builds and entries; a timer owned by each visit ticks while it lasts.
class Counting : public SceneBase {
  public:
    explicit Counting(bool rebuilds) : SceneBase(rebuilds) {}
    int builds = 0, entries = 0, leaves = 0, ticks = 0;

  private:
    void build() override {
        ++builds;
        newRect(view.get(), 0, 0, 10, 10)->name = "built";
    }
    void entered() override {
        // The timer repeats without end and belongs to the visit, not to the scene. A kept scene
        // outlives its visits, so a timer owned by the scene would go on ticking while another
        // scene shows.
        ++entries;
        timer::performWithDelay(
            100, [this] { ++ticks; }, 0, Owner(visit));
    }
    void left() override { ++leaves; }
};

}  // namespace

TEST(SceneBase, AVisitsWorkEndsWhenTheSceneIsLeft) {
    struct Case {
        const char* name;
        bool rebuilds;
        int builds;  // after two visits
    };
    for (const Case& c : {Case{"made afresh", true, 2}, Case{"kept", false, 1}}) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        TestRuntime t;
        std::shared_ptr<Counting> made;
        t.rt().scenes().registerScene("counting", [&] {
            // The counters live in this object. If the factory ran again for the second visit,
            // made would point to a new one and the totals below would start from zero.
            made = std::make_shared<Counting>(c.rebuilds);
            return made;
        });
        t.rt().scenes().registerScene("other", [] { return std::make_shared<Scene>(); });
        ASSERT_TRUE(scenes::goTo("counting", {SceneEffect::None, 0}));
        t.advance(350);
        ASSERT_TRUE(made);
        EXPECT_EQ(SceneBase::shown<Counting>("counting"), made);
        EXPECT_EQ(made->ticks, 3);
        // Weak, so that the test itself doesn't keep the first visit's group alive.
        std::weak_ptr<Group> firstVisit = made->visit;

        ASSERT_TRUE(scenes::goTo("other", {SceneEffect::Fade, 400}));
        t.advance(1000);
        // At 350 three ticks are done and the fourth is due 50 later, well inside the fade of 400,
        // so the timer must stop as the leaving starts.
        EXPECT_EQ(made->ticks, 3) << "the visit's timer ended with it";
        EXPECT_EQ(made->leaves, 1);
        EXPECT_FALSE(SceneBase::shown<Counting>("counting"));

        ASSERT_TRUE(scenes::goTo("counting", {SceneEffect::None, 0}));
        t.advance(250);
        EXPECT_TRUE(firstVisit.expired()) << "each visit has its own group";
        // The second visit adds two ticks in 250 to the three from before.
        EXPECT_EQ(made->ticks, 5);
        EXPECT_EQ(made->entries, 2);
        EXPECT_EQ(made->builds, c.builds);
        // A rebuilding scene must drop its old rectangle before it builds again; a kept one still
        // has its first.
        EXPECT_EQ(t.findAllByName("built").size(), 1u);
    }
}

TEST(SceneBase, GoingToASceneNotRegisteredGoesNowhere) {
    TestRuntime t;
    EXPECT_FALSE(scenes::goTo("nowhere"));
    EXPECT_FALSE(t.rt().scenes().pending());
    t.rt().scenes().registerScene(scenes::Login, [] { return std::make_shared<Scene>(); });
    EXPECT_TRUE(scenes::goTo(scenes::Login));
    // No frame has run yet: goTo queues the change and returns true, and the switch itself comes
    // later.
    EXPECT_TRUE(t.rt().scenes().pending());
}
