// The transition registry: one list for the whole app, stopped in one call.
#include <gtest/gtest.h>

#include "platform/core/Transition.h"
#include "shell/base/Globals.h"
#include "shell/kit/Screen.h"
#include "shell/kit/tran.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// Drives tran against a simulated clock and checks which handles its registry holds, which objects
// still move and which onComplete callbacks run. A test starts transitions with tran::to, moves
// time on with the runtime's advance or frame, then compares tran::recorded() with the handles it
// was given. The same registry serves a transition with an owner screen and one without, so the
// tests cover both. Globals are reset around each fixture test, and the last test builds its own
// runtimes because it is about what passes from one to the next.
class Pane : public Screen {
  protected:
    Pane() = default;
};

// A null counter leaves onComplete unset, so the helper also covers a transition that nobody
// listens to. The counter is captured as a raw pointer and must outlive the transition.
tran::Params slide(double toX, int* completed, double time = 1000) {
    tran::Params p;
    p.time = time;
    p.x = toX;
    if (completed) p.onComplete = [completed](const ObjPtr&) { ++*completed; };
    return p;
}

// The runtime is a member, so it exists before SetUp and is still alive when TearDown resets the
// globals.
class TranTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
    TestRuntime t;
};

}  // namespace

TEST_F(TranTest, AnAbsentObjectOrParameterSetStartsAndRecordsNothing) {
    auto box = newRect(nullptr, 0, 0, 10, 10);
    ASSERT_TRUE(tran::to(box, slide(100, nullptr)));
    auto before = tran::recorded();
    int completed = 0;
    EXPECT_FALSE(tran::to(nullptr, slide(100, &completed)));
    EXPECT_FALSE(tran::to(box, std::optional<tran::Params>()));
    EXPECT_EQ(tran::recorded(), before);
    EXPECT_EQ(t.rt().transitions().runningCount(), 1u);
    // 1100 runs past the slide's 1000, so a refused call that had started anyway would have raised
    // the counter by now.
    t.advance(1100);
    EXPECT_EQ(completed, 0);
}

TEST_F(TranTest, EachTransitionStandsOnceInStartOrderUntilItEnds) {
    auto a = newRect(nullptr, 0, 0, 10, 10), b = newRect(nullptr, 0, 0, 10, 10);
    auto h1 = tran::to(a, slide(100, nullptr, 500));
    auto h2 = tran::to(b, slide(100, nullptr, 1000));
    ASSERT_TRUE(h1 && h2);
    EXPECT_EQ(tran::recorded(), (std::vector<tran::Handle>{*h1, *h2}));
    // At 600 the 500 slide is over and the 1000 one still runs; a further 500 brings the clock to
    // 1100 and ends that too.
    t.advance(600);
    EXPECT_EQ(tran::recorded(), (std::vector<tran::Handle>{*h2}));
    t.advance(500);
    EXPECT_TRUE(tran::recorded().empty());
}

TEST_F(TranTest, CancelStopsOneWhereItStandsWithoutOnComplete) {
    auto a = newRect(nullptr, 0, 0, 10, 10), b = newRect(nullptr, 0, 0, 10, 10);
    int aDone = 0, bDone = 0;
    auto ha = tran::to(a, slide(100, &aDone));
    auto hb = tran::to(b, slide(100, &bDone));
    t.advance(500);
    // The position is read rather than computed, so the test does not depend on the easing curve.
    double stoodAt = a->x;
    tran::cancel(ha);
    EXPECT_EQ(tran::recorded(), (std::vector<tran::Handle>{*hb}));
    t.advance(1000);
    EXPECT_DOUBLE_EQ(a->x, stoodAt);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);
    EXPECT_DOUBLE_EQ(b->x, 100);
}

TEST_F(TranTest, CancelAllStopsEveryScreensTransitionsOwnedOrNotWithoutOnComplete) {
    auto under = Screen::make<Pane>(nullptr);
    auto over = Screen::make<Pane>(nullptr);
    auto underBox = newRect(under.get(), 0, 0, 10, 10);
    auto overBox = newRect(over.get(), 0, 0, 10, 10);
    auto loose = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    tran::to(underBox, slide(100, &completed), under);
    tran::to(overBox, slide(100, &completed), over);
    tran::to(loose, slide(100, &completed));
    tran::Params fade;
    fade.alpha = 0;
    fade.delay = 200;
    fade.onComplete = [&completed](const ObjPtr&) { ++completed; };
    // A second transition on the same object gets its own entry, which makes four entries for
    // three objects.
    tran::to(underBox, fade);
    ASSERT_EQ(tran::recorded().size(), 4u);
    t.advance(400);
    double underAt = underBox->x, overAt = overBox->x, looseAt = loose->x;
    double alphaAt = underBox->alpha;
    // At 400 the fade is past its delay of 200. Without this check an alpha that never moved would
    // also pass the comparison at the end.
    ASSERT_LT(alphaAt, 1);
    tran::cancelAll();
    EXPECT_TRUE(tran::recorded().empty());
    EXPECT_EQ(t.rt().transitions().runningCount(), 0u);
    t.advance(2000);
    EXPECT_EQ(completed, 0);
    EXPECT_DOUBLE_EQ(underBox->x, underAt);
    EXPECT_DOUBLE_EQ(overBox->x, overAt);
    EXPECT_DOUBLE_EQ(loose->x, looseAt);
    EXPECT_DOUBLE_EQ(underBox->alpha, alphaAt);
}

TEST_F(TranTest, CancelAfterCancelAllChangesNothing) {
    auto a = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    auto first = tran::to(a, slide(100, &completed));
    tran::cancelAll();
    auto second = tran::to(a, slide(-50, &completed));
    t.advance(200);
    double at = a->x;
    // The first handle went stale with cancelAll. Cancelling it must not touch the newer
    // transition on the same object, and an absent handle must be accepted too.
    tran::cancel(first);
    tran::cancel(std::nullopt);
    EXPECT_EQ(tran::recorded(), (std::vector<tran::Handle>{*second}));
    tran::cancelAll();
    tran::cancelAll();
    EXPECT_TRUE(tran::recorded().empty());
    t.advance(2000);
    EXPECT_DOUBLE_EQ(a->x, at);
    EXPECT_EQ(completed, 0);
}

TEST_F(TranTest, AnOwnedTransitionLeavesTheListWhenItsOwnerGoes) {
    auto pane = Screen::make<Pane>(nullptr);
    auto box = newRect(pane.get(), 0, 0, 10, 10);
    int completed = 0;
    ASSERT_TRUE(tran::to(box, slide(100, &completed), pane));
    pane->removeSelf();
    // The check comes after one frame, since removal of the owner is only required to clear the
    // list by then.
    t.frame();
    EXPECT_TRUE(tran::recorded().empty());
    t.advance(2000);
    EXPECT_EQ(completed, 0);
    // The local pointer keeps the pane alive, so this passes an owner that is removed but not
    // null, and the start is refused.
    EXPECT_FALSE(tran::to(newRect(nullptr, 0, 0, 1, 1), slide(1, nullptr), pane));
}

TEST_F(TranTest, AnUnownedTransitionOfARemovedObjectStillCompletesAndLeaves) {
    auto box = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    tran::to(box, slide(100, &completed));
    box->removeSelf();
    t.advance(1100);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(tran::recorded().empty());
}

TEST_F(TranTest, AnOnCompleteMayStartTheNextStep) {
    auto box = newRect(nullptr, 0, 0, 10, 10);
    std::optional<tran::Handle> next;
    tran::Params p = slide(100, nullptr, 300);
    // The callback starts a transition from within the ending of another, so the registry has to
    // cope with a new entry at that moment. At 350 the first step of 300 has left and only the new
    // one stands.
    p.onComplete = [&next](const ObjPtr& o) {
        tran::Params back;
        back.time = 300;
        back.x = 0;
        next = tran::to(o, back);
    };
    tran::to(box, p);
    t.advance(350);
    ASSERT_TRUE(next);
    EXPECT_EQ(tran::recorded(), (std::vector<tran::Handle>{*next}));
}

TEST(TranRuntimeTest, ANewRuntimeStartsWithAnEmptyList) {
    {
        TestRuntime first;
        // The length of 5000 keeps the transition running when its runtime is destroyed, so the
        // entry cannot have left by ending normally.
        tran::to(newRect(nullptr, 0, 0, 1, 1), slide(1, nullptr, 5000));
        ASSERT_EQ(tran::recorded().size(), 1u);
    }
    TestRuntime second;
    EXPECT_TRUE(tran::recorded().empty());
}
