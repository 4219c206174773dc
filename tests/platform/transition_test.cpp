/*
 * Runs timed property changes on a test clock and checks where they start, where they end and when
 * they report completion. The tests fill a TransitionParams with the properties to change, pass it
 * to the transition functions, advance the clock and read the object back. Properties left unset
 * are not touched, so several transitions can work on one object at once.
 */
#include "platform/core/Transition.h"

#include <gtest/gtest.h>

#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

TEST(Transition, ReachesEndValuesExactlyForEveryEasing) {
    for (Easing e : {Easing::Linear, Easing::InQuad, Easing::OutQuad, Easing::InOutQuad,
                     Easing::OutExpo, Easing::InOutExpo, Easing::InOutSine, Easing::OutBounce}) {
        TestRuntime t;
        auto r = newRect(nullptr, 0, 0, 10, 10);
        TransitionParams p;
        p.time = 250;
        p.x = 100;
        p.alpha = 0.25;
        p.transition = e;
        transition::to(r, p);
        // Past the 250 ms of the transition, so the object must hold the exact targets.
        t.advance(300);
        EXPECT_DOUBLE_EQ(r->x, 100) << static_cast<int>(e);
        EXPECT_DOUBLE_EQ(r->alpha, 0.25);
        // The arguments are the easing, elapsed time, start value, change and duration: 0 of 10
        // gives the start 3, and 10 of 10 gives 3 + 7 = 10. The end may be off by rounding here,
        // but not on the object above.
        EXPECT_DOUBLE_EQ(ease(e, 0, 3, 7, 10), 3);
        EXPECT_NEAR(ease(e, 10, 3, 7, 10), 10, 1e-9);
    }
}

TEST(Transition, StartValuesAreTakenWhenTheDelayEnds) {
    TestRuntime t;
    auto r = newRect(nullptr, 0, 0, 10, 10);
    TransitionParams p;
    p.delay = 100;
    p.time = 100;
    p.x = 100;
    transition::to(r, p);
    t.advance(50);
    r->x = 50;  // moved by someone else before the delay ended
    // Now 150 ms in, about halfway through the 100 ms run that followed the delay.
    t.advance(100);
    EXPECT_GT(r->x, 50) << "goes on from where the object stood when the delay ended";
    EXPECT_LT(r->x, 100);
    t.advance(100);
    EXPECT_EQ(r->x, 100);
}

TEST(Transition, CancelLeavesValuesAndSkipsOnComplete) {
    TestRuntime t;
    auto r = newRect(nullptr, 0, 0, 10, 10);
    int completed = 0;
    TransitionParams p;
    p.time = 1000;
    p.y = 100;
    p.onComplete = [&](const ObjPtr&) { ++completed; };
    TransitionHandle h = transition::to(r, p);
    t.advance(500);
    double at = r->y;
    EXPECT_TRUE(transition::cancel(h));
    t.advance(1000);
    EXPECT_EQ(r->y, at);
    EXPECT_EQ(completed, 0);
    // A handle works once; cancelling again, or with a number that was not handed out, reports
    // false.
    EXPECT_FALSE(transition::cancel(h));
    EXPECT_FALSE(transition::cancel(424242));
}

TEST(Transition, RemovedObjectChangesNoMoreButOnCompleteRunsOnceAtTheEnd) {
    TestRuntime t;
    auto g = newGroup();
    auto r = newRect(g.get(), 0, 0, 10, 10);
    std::vector<double> completedAt;
    TransitionParams p;
    p.time = 400;
    p.x = 100;
    p.onComplete = [&](const ObjPtr& o) {
        completedAt.push_back(t.rt().now());
        EXPECT_TRUE(o->isRemoved());
    };
    transition::to(r, p);
    t.advance(100);
    double at = r->x;
    // Removing the group removes the rectangle with it. The value freezes, but the clock of the
    // transition runs on: nothing has completed at 300 ms, and the callback has come by 500 ms.
    g->removeSelf();  // an ancestor goes
    t.advance(200);
    EXPECT_EQ(r->x, at);
    EXPECT_TRUE(completedAt.empty());
    t.advance(200);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_GE(completedAt[0], 400);
    t.advance(1000);
    EXPECT_EQ(completedAt.size(), 1u);
}

TEST(Transition, OnCompleteMayStartMore) {
    TestRuntime t;
    auto r = newRect(nullptr, 0, 0, 10, 10);
    TransitionParams back;
    back.time = 100;
    back.x = 0;
    TransitionParams out;
    out.time = 100;
    out.x = 50;
    // Captures the second set of parameters by reference, so it must live until the first
    // transition ends.
    out.onComplete = [&](const ObjPtr& o) { transition::to(o, back); };
    transition::to(r, out);
    // The way out ends at 100 ms, so the way back has barely begun and x is still close to 50.
    t.advance(120);
    EXPECT_GT(r->x, 0);
    t.advance(300);
    EXPECT_EQ(r->x, 0);
}

TEST(Transition, SeveralRunOnOneObject) {
    TestRuntime t;
    auto r = newRect(nullptr, 0, 0, 10, 10);
    TransitionParams a, b;
    a.time = b.time = 200;
    a.x = 20;
    b.alpha = 0;
    transition::to(r, a);
    transition::to(r, b);
    t.advance(250);
    EXPECT_EQ(r->x, 20);
    EXPECT_EQ(r->alpha, 0);
}

TEST(Transition, FromStartsAtTheGivenValues) {
    TestRuntime t;
    auto r = newRect(nullptr, 30, 0, 10, 10);
    TransitionParams p;
    p.time = 100;
    p.x = 0;
    // Moves the object to the given value at once and takes its present position, 30, as the
    // target.
    transition::from(r, p);
    EXPECT_EQ(r->x, 0);
    t.advance(150);
    EXPECT_EQ(r->x, 30);
}

TEST(Transition, EndingOnAFrameCompletesOnThatFrame) {
    struct Case {
        int startFrame;
        double delay, time;
        uint64_t endFrame;
    };
    // A frame lasts a thirtieth of a second, so 400 ms are 12 frames. From frame 1, a delay of 100
    // ms and 400 ms of running end on 1 + 3 + 12 = 16. The start at frame 3000 would show rounding
    // errors that build up in the clock.
    const Case cases[] = {
        {0, 0, 400, 12},  {1, 0, 400, 13},        {1, 100, 400, 16},
        {7, 0, 1300, 46}, {3000, 600, 400, 3030},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from frame " << c.startFrame << ", " << c.delay << " + "
                                        << c.time << " ms");
        TestRuntime t;
        for (int i = 0; i < c.startFrame; ++i) t.frame();
        auto r = newRect(nullptr, 0, 0, 10, 10);
        // Stays 0 if the callback does not come, which matches no expected frame.
        uint64_t doneOn = 0;
        TransitionParams p;
        p.delay = c.delay;
        p.time = c.time;
        p.x = 100;
        p.onComplete = [&](const ObjPtr&) { doneOn = t.rt().frameCount(); };
        transition::to(r, p);
        t.advance(c.delay + c.time);
        EXPECT_EQ(doneOn, c.endFrame);
        EXPECT_EQ(r->x, 100);
    }
}
