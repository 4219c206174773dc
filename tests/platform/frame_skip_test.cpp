// A frame that would draw the same picture is not drawn: an idle screen costs nothing, and any
// change a player could see is drawn at the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/draw/Renderer.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace platform;
using testing_support::TestRuntime;

struct Still {
    TestRuntime rt;
    std::unique_ptr<Renderer> renderer = Renderer::headless(640, 1136);
    GroupPtr screen = newGroup(&rt.rt().sceneLayer());
    std::shared_ptr<RectObject> box = newRect(screen.get(), 10, 10, 100, 50);
    std::shared_ptr<TextObject> label = newText(screen.get(), "Play", 20, 80, "Helvetica", 18);
    std::shared_ptr<RectObject> hidden = newRect(screen.get(), 0, 300, 50, 50);

    Still() {
        hidden->isVisible = false;
        rt.rt().setRenderer(renderer.get());
        rt.rt().setSkipUnchangedFrames(true);
    }
    ~Still() { rt.rt().setRenderer(nullptr); }
    // Frames drawn over the next n frames.
    uint64_t drawnOver(int n) {
        uint64_t before = rt.rt().framesDrawn();
        for (int i = 0; i < n; ++i) rt.frame();
        return rt.rt().framesDrawn() - before;
    }
};

TEST(FrameSkip, AStillScreenIsDrawnOnceThenNoMore) {
    Still s;
    if (!s.renderer) GTEST_SKIP() << "no headless renderer in this build";
    EXPECT_EQ(s.drawnOver(1), 1u);
    EXPECT_EQ(s.drawnOver(60), 0u);
    EXPECT_FALSE(s.rt.rt().lastFrameDrawn());
}

TEST(FrameSkip, EachChangeThatShowsIsDrawnOnceAtTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(Still&)> change;
    };
    const std::vector<Case> cases = {
        {"a move", [](Still& s) { s.box->x += 1; }},
        {"a fade", [](Still& s) { s.box->alpha = 0.5; }},
        {"a colour", [](Still& s) { s.box->setFillColor(200, 0, 0); }},
        {"new words", [](Still& s) { s.label->setText("Wait"); }},
        {"a hidden object shown", [](Still& s) { s.hidden->isVisible = true; }},
        {"an object removed", [](Still& s) { s.box->removeSelf(); }},
        {"an object added", [](Still& s) { newRect(s.screen.get(), 5, 5, 5, 5); }},
        {"the drawing order", [](Still& s) { s.box->toFront(); }},
        {"a scale", [](Still& s) { s.screen->xScale = 0.5; }},
        {"the background", [](Still& s) { s.rt.rt().setBackgroundColor(Color::grey(40)); }},
    };
    for (auto& c : cases) {
        Still s;
        if (!s.renderer) GTEST_SKIP() << "no headless renderer in this build";
        s.drawnOver(2);
        c.change(s);
        EXPECT_EQ(s.drawnOver(1), 1u) << c.what;
        EXPECT_EQ(s.drawnOver(10), 0u) << c.what;
    }
}

TEST(FrameSkip, AHiddenObjectChangesNothingThatShows) {
    Still s;
    if (!s.renderer) GTEST_SKIP() << "no headless renderer in this build";
    s.drawnOver(2);
    s.hidden->x += 30, s.hidden->alpha = 0.2;
    EXPECT_EQ(s.drawnOver(5), 0u);
}

TEST(FrameSkip, ATimerOrATransitionDrawsWhileItChangesThePicture) {
    Still s;
    if (!s.renderer) GTEST_SKIP() << "no headless renderer in this build";
    s.drawnOver(2);
    auto box = s.box;
    timer::performWithDelay(1000, [box] { box->y = 200; });
    EXPECT_EQ(s.drawnOver(15), 0u);  // half a second: the timer has not fired
    EXPECT_EQ(s.drawnOver(20), 1u);  // it fires once and moves the box once
    TransitionParams p;
    p.time = 300, p.x = 300.0;
    transition::to(s.box, p);
    EXPECT_GE(s.drawnOver(10), 8u);  // 300 ms of movement at 30 frames a second
    EXPECT_EQ(s.drawnOver(10), 0u);  // then still again
}

TEST(FrameSkip, RedrawAskedForOrTurnedOffDrawsEveryFrame) {
    Still s;
    if (!s.renderer) GTEST_SKIP() << "no headless renderer in this build";
    s.drawnOver(2);
    s.rt.rt().redrawNextFrame();
    EXPECT_EQ(s.drawnOver(3), 1u);
    s.rt.rt().setSkipUnchangedFrames(false);
    EXPECT_EQ(s.drawnOver(5), 5u);
}

}  // namespace
