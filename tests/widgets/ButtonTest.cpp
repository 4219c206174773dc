/*
 * Drives push buttons with scripted finger input and checks which callbacks run, what colour the
 * label takes and what size the button has. The table test passes lists of touch steps to a
 * helper, which lays a button over a larger rectangle, replays the steps and returns how often
 * both were called. The other tests make a button of their own and look at its label, its size or
 * a release callback that removes it. The runtime has to exist before the widgets, since touches
 * are sent through it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/widget/Button.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using namespace platform::widget;
using testing_support::TestRuntime;

namespace {

struct Counts {
    // beneath adds up touches and taps of the rectangle, so one tap that falls through the button
    // counts 3: began, ended and the tap.
    int press = 0, release = 0, events = 0, beneath = 0;
};

struct Step {
    Phase phase;
    double x, y;
};

// The button covers (50, 100) to (250, 150).
Counts run(TestRuntime& rt, const std::vector<Step>& steps, bool enabled) {
    Counts n;
    auto under = newRect(nullptr, 0, 0, 320, 400);
    under->tap = [&](TapEvent&) { return ++n.beneath, true; };
    under->touch = [&](TouchEvent&) { return ++n.beneath, true; };
    ButtonOptions o;
    o.left = 50;
    o.top = 100;
    o.width = 200;
    o.height = 50;
    o.label = "Report";
    o.onPress = [&](const TouchEvent&) { ++n.press; };
    o.onRelease = [&](const TouchEvent&) { ++n.release; };
    o.onEvent = [&](const TouchEvent&) { ++n.events; };
    auto b = newButton(nullptr, o);
    b->setEnabled(enabled);
    for (const auto& s : steps) {
        if (s.phase == Phase::Began) rt.touchDown(s.x, s.y);
        if (s.phase == Phase::Moved) rt.touchMove(s.x, s.y);
        if (s.phase == Phase::Ended) rt.touchUp(s.x, s.y);
    }
    EXPECT_FALSE(b->isPressed());
    b->removeSelf();
    under->removeSelf();
    rt.frame();
    return n;
}

TEST(Button, PressAndReleaseTable) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool enabled;
        Counts expect;
    };
    // Expected values stand in the order press, release, events, beneath. Sliding from y = 120 to
    // 200 leaves the button's range of 100 to 150, so a lift at 220 gives three events and no
    // release, while a lift at (120, 130) is inside again and does release.
    const Case cases[] = {
        {"tap inside", {{Phase::Began, 100, 120}, {Phase::Ended, 100, 120}}, true, {1, 1, 2, 0}},
        {"slide off and lift outside",
         {{Phase::Began, 100, 120}, {Phase::Moved, 100, 200}, {Phase::Ended, 100, 220}},
         true,
         {1, 0, 3, 0}},
        {"slide off and back in",
         {{Phase::Began, 100, 120}, {Phase::Moved, 100, 200}, {Phase::Ended, 120, 130}},
         true,
         {1, 1, 3, 0}},
        {"disabled gives nothing and lets the touch through",
         {{Phase::Began, 100, 120}, {Phase::Ended, 100, 120}},
         false,
         {0, 0, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime rt;
        Counts n = run(rt, c.steps, c.enabled);
        EXPECT_EQ(n.press, c.expect.press);
        EXPECT_EQ(n.release, c.expect.release);
        EXPECT_EQ(n.events, c.expect.events);
        EXPECT_EQ(n.beneath, c.expect.beneath);
    }
}

TEST(Button, PressedLookFollowsTheFinger) {
    TestRuntime rt;
    ButtonOptions o;
    o.width = 100;
    o.height = 40;
    o.label = "OK";
    o.labelColorDefault = Color::rgba(0, 0, 0);
    o.labelColorOver = Color::rgba(255, 0, 0);
    auto b = newButton(nullptr, o);
    auto label = b->labelObject();
    ASSERT_TRUE(label);
    rt.touchDown(50, 20);
    EXPECT_EQ(label->fill, Color::rgba(255, 0, 0));
    // y = 80 is below the 40-high button, so the label goes back to its default colour with the
    // finger still down.
    rt.touchMove(50, 80);
    EXPECT_EQ(label->fill, Color::rgba(0, 0, 0));
    rt.touchMove(50, 30);
    EXPECT_EQ(label->fill, Color::rgba(255, 0, 0));
    rt.touchUp(50, 30);
    EXPECT_EQ(label->fill, Color::rgba(0, 0, 0));
}

TEST(Button, MissingPicturesStillMakeAButtonOfItsSize) {
    TestRuntime rt;
    ButtonOptions o;
    o.defaultFile = "Images/no-such-button.png";
    o.overFile = "Images/no-such-button-over.png";
    o.width = 92;
    o.height = 28;
    int releases = 0;
    o.onRelease = [&](const TouchEvent&) { ++releases; };
    auto b = newButton(nullptr, o);
    EXPECT_DOUBLE_EQ(b->contentWidth(), 92);
    EXPECT_DOUBLE_EQ(b->contentHeight(), 28);
    rt.tap(b);
    EXPECT_EQ(releases, 1);
}

TEST(Button, ReleaseThatRemovesTheButtonIsSafe) {
    TestRuntime rt;
    ButtonOptions o;
    o.width = 100;
    o.height = 40;
    ButtonPtr b;
    int releases = 0;
    o.onRelease = [&](const TouchEvent&) {
        // b is captured by reference because it is filled only after the callback has been stored.
        // The callback drops the test's pointer while the button is still handling its release,
        // and the second tap finds no button, so the count stays 1.
        ++releases;
        b->removeSelf();
        b.reset();
    };
    b = newButton(nullptr, o);
    rt.tapAt(50, 20);
    rt.tapAt(50, 20);
    EXPECT_EQ(releases, 1);
}

}  // namespace
