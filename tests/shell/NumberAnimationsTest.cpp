// Count-ups, progress bars and the brain-cell animations, on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "shell/kit/NumberAnimations.h"
#include "shell/kit/Sounds.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestServices.h"

using namespace platform;

namespace {

const std::string kUp = "Sound/new/Brain_Cells_PitchUp.mp3";
const std::string kDown = "Sound/new/Brain_Cells_PitchDown.mp3";

class NumberAnimationsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Volume is set to true before the sounds load, so each test starts from the same sound
        // state; the checks on plays() rely on it.
        G().settings->set(SettingKeys::Volume, BoxValue(true));
        Sounds::load();
    }
    void TearDown() override {
        ShellTest::TearDown();
        Sounds::load();
    }
    const std::vector<std::string>& plays() { return testing_support::testServices().audio->plays; }

    std::shared_ptr<TextObject> label(const std::string& text) {
        return newText(nullptr, text, 10, 10, TextFont, 20);
    }

    // Every text the label shows, with the time it first showed it, until the count ends.
    struct Run {
        // Texts and times run in parallel: times[i] is when texts[i] was first seen, in ms after
        // start.
        std::vector<std::string> texts;
        std::vector<double> times;
        std::optional<double> doneAt;
        double start = 0;
    };
    // Starts a count and samples the label on each frame until the callback comes or limitMs has
    // passed. A text is stored only when it differs from the last one, so one that stays for
    // several frames appears once, and one replaced between two frames would not be seen.
    Run count(const std::shared_ptr<TextObject>& l, double target, double duration = 1500,
              double limitMs = 10000) {
        Run r;
        r.start = runtime.rt().now();
        auto watch = [&] {
            if (r.texts.empty() || r.texts.back() != l->text()) {
                r.texts.push_back(l->text());
                r.times.push_back(runtime.rt().now() - r.start);
            }
        };
        Utils::raiseNumberAnim(l, target, duration,
                               [&] { r.doneAt = runtime.rt().now() - r.start; });
        // The count takes its first step inside raiseNumberAnim, before any frame runs. Sampling
        // here gives that text the time 0; leaving it to the frame listener would date it too
        // late.
        watch();
        auto conn = runtime.rt().addEnterFrame(watch);
        runtime.runUntil([&] { return r.doneAt.has_value(); }, limitMs);
        return r;
    }
    // Both ends belong to the range if the steps land on them, and the sign of step gives the
    // direction: range(1936, 16, -64) runs 1936, 1872 and so on down to 16. A step of 0 must not
    // be passed, as the value would not move.
    static std::vector<std::string> range(int from, int to, int step) {
        std::vector<std::string> out;
        for (int v = from; step > 0 ? v <= to : v >= to; v += step)
            out.push_back(std::to_string(v));
        return out;
    }
};

}  // namespace

// 1500 ms over 40 units is 37.5 ms a step. With the first step at time 0, text i + 1 is due at
// 37.5 * i, so 40 appears at 39 * 37.5 = 1462.5 and the callback follows at 1500.
TEST_F(NumberAnimationsTest, ZeroToFortyStepsBy1Every37AndAHalfMs) {
    auto l = label("0");
    auto r = count(l, 40);
    EXPECT_EQ(r.texts, range(1, 40, 1)) << "the first step within the call";
    EXPECT_EQ(r.times.front(), 0);
    const double frame = runtime.rt().frameInterval();
    for (size_t i = 1; i < r.times.size(); ++i) {
        SCOPED_TRACE(i);
        // The label is sampled by frame, so a text may be seen up to one frame after it is due but
        // not before; the 1e-6 absorbs rounding.
        EXPECT_GE(r.times[i], 37.5 * i - 1e-6);
        EXPECT_LT(r.times[i], 37.5 * i + frame);
    }
    ASSERT_TRUE(r.doneAt);
    EXPECT_GE(*r.doneAt, 1500 - 1e-6) << "one interval after the label shows 40";
    EXPECT_LT(*r.doneAt, 1500 + frame);
    EXPECT_EQ(plays(), std::vector<std::string>{kUp});
}

// One unit at a time would need a step every 1500 / 400 = 3.75 ms. The count moves by 8 instead
// and takes 50 steps, one on each frame.
TEST_F(NumberAnimationsTest, ShortIntervalsGoOneStepAFrame) {
    auto l = label("0");
    auto r = count(l, 400);
    EXPECT_EQ(r.texts, range(8, 400, 8));
    const double frame = runtime.rt().frameInterval();
    for (size_t i = 1; i < r.times.size(); ++i)
        EXPECT_NEAR(r.times[i] - r.times[i - 1], frame, 1e-6);
}

// The step grows with the distance: 3, 5 and 10 go by 1, 60 by 8, 700 by 16, 1200 by 32 and 2000
// by 64. The first text expected is one step away from the start, as the start itself is replaced
// before the first sample.
TEST_F(NumberAnimationsTest, CountsAndTheirSteps) {
    struct Case {
        const char* name;
        std::string start;
        double target;
        std::vector<std::string> shown;
        std::string sound;
    };
    const Case cases[] = {
        {"1000 down to 990", "1000", 990, range(999, 990, -1), kDown},
        {"0 to 60 ends on the target", "0", 60,
         [] {
             // 56 + 8 would be 64, past the target, so the last step is cut short to land on 60.
             auto v = range(8, 56, 8);
             v.push_back("60");
             return v;
         }(),
         kUp},
        {"10 to 15 never overshoots", "10", 15, range(11, 15, 1), kUp},
        {"0 to 700 by 16", "0", 700,
         [] {
             auto v = range(16, 688, 16);
             v.push_back("700");
             return v;
         }(),
         kUp},
        {"0 to 1200 by 32", "0", 1200,
         [] {
             auto v = range(32, 1184, 32);
             v.push_back("1200");
             return v;
         }(),
         kUp},
        {"2000 down to 0 by 64", "2000", 0,
         [] {
             // The same cut applies on the way down: 16 - 64 would be -48, so the last text is 0.
             auto v = range(1936, 16, -64);
             v.push_back("0");
             return v;
         }(),
         kDown},
        {"a text that is no number counts from 0", "abc", 3, range(1, 3, 1), kUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list outlives a case; if it were not cleared, the comparison with a single sound
        // would fail from the second case on.
        testing_support::testServices().audio->plays.clear();
        auto l = label(c.start);
        auto r = count(l, c.target, 1500, 60000);
        EXPECT_EQ(r.texts, c.shown);
        EXPECT_TRUE(r.doneAt);
        EXPECT_EQ(plays(), std::vector<std::string>{c.sound});
    }
}

// With no distance to cover, the callback runs before raiseNumberAnim returns; the clock is not
// advanced here. The sound still plays, and plays first, which is why the plays are counted inside
// the lambda.
TEST_F(NumberAnimationsTest, AnEqualStartEndsWithinTheCallAfterTheSound) {
    auto l = label("5");
    int done = 0;
    size_t playsAtDone = 0;
    Utils::raiseNumberAnim(l, 5, 1500, [&] {
        ++done;
        playsAtDone = plays().size();
    });
    EXPECT_EQ(done, 1);
    EXPECT_EQ(playsAtDone, 1u);
    EXPECT_EQ(l->text(), "5");
    EXPECT_EQ(runtime.rt().timers().activeCount(), 0u);
}

TEST_F(NumberAnimationsTest, OnlyAnExplicitFalseSilencesTheCount) {
    const std::pair<std::optional<bool>, bool> cases[] = {
        {std::nullopt, true}, {true, true}, {false, false}};
    for (const auto& [flag, sounds] : cases) {
        testing_support::testServices().audio->plays.clear();
        auto l = label("0");
        bool done = false;
        Utils::raiseNumberAnim(
            l, 2, 100, [&] { done = true; }, flag);
        runtime.runUntil([&] { return done; }, 1000);
        EXPECT_EQ(plays().size(), sounds ? 1u : 0u);
    }
}

// "x 40" does not parse, so the start comes from data["number"], or is 0 without one, and the
// first step adds 1. 40.4 gives 41 and 7.6 gives 9: cutting 7.6 down to 7 would give 8. The format
// "%d cells" leaves the shown text a plain number.
TEST_F(NumberAnimationsTest, ALabelThatIsNoNumberCountsFromItsOwnNumber) {
    struct Case {
        const char* name;
        std::optional<double> number;
        std::optional<std::string> txtF;
        std::string first;
    };
    const Case cases[] = {
        {"number and format", 40.4, "%d", "41"},
        {"a format with decimals", 7.6, "%.0f", "9"},
        {"a format that shows no number", 40, "%d cells", "41"},
        {"number alone", 12, std::nullopt, "13"},
        {"neither", std::nullopt, std::nullopt, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = label("x 40");
        if (c.number) l->data["number"] = *c.number;
        if (c.txtF) l->data["txtF"] = *c.txtF;
        Utils::raiseNumberAnim(l, 45, 1500, {}, false);
        EXPECT_EQ(l->text(), c.first);
        // Removing the label ends its count, which would otherwise go on into the next case.
        l->removeSelf();
    }
}

TEST_F(NumberAnimationsTest, ARemovedLabelStopsTheCountWithoutTheCallback) {
    // Taken before the label exists, so whatever the label and its count add has to be gone at the
    // end.
    auto base = testing_support::leftovers();
    auto l = label("0");
    bool done = false;
    Utils::raiseNumberAnim(l, 40, 1500, [&] { done = true; });
    runtime.advance(300);
    const std::string shown = l->text();
    l->removeSelf();
    // Twice the length of the whole count, so a timer still alive would have changed the text and
    // run the callback by now.
    runtime.advance(3000);
    EXPECT_FALSE(done);
    EXPECT_EQ(l->text(), shown);
    EXPECT_EQ(testing_support::leftovers(), base);
}

// ---------------------------------------------------------------- progress bars

TEST_F(NumberAnimationsTest, ProgressBars) {
    struct Case {
        const char* name;
        bool large;
        double total, current;
        // Empty when the bar has no fill child, as with a total of 0. Otherwise it is current /
        // total of a full width of 90 for the small bar and 180 for the large one: 3/10 gives 27
        // and 54, and 15/10 gives 135 and 270, wider than the frame, because nothing caps it.
        std::optional<double> fillWidth;
        const char* text;
        const char* log;
    };
    const Case cases[] = {
        {"small 3/10", false, 10, 3, 27, "3/10", "barLength=3/10"},
        {"small 0/0", false, 0, 0, std::nullopt, "0/0", "barLength=0/0"},
        {"small 15/10 passes the frame", false, 10, 15, 135, "15/10", "barLength=15/10"},
        {"large 3/10", true, 10, 3, 54, "10", "barLength=3/10"},
        {"large 0/0", true, 0, 0, std::nullopt, "0", "barLength=0/0"},
        {"large 15/10", true, 10, 15, 270, "10", "barLength=15/10"},
    };
    initLayoutGlobals();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        G().DEBUG_MODE = DebugMode::Full;
        console.clear();
        auto bar = c.large ? Utils::CreateProgressBar(c.total, c.current)
                           : Utils::CreateSmallProgressBar(c.total, c.current);
        EXPECT_FALSE(bar->parent());
        EXPECT_EQ(console, std::vector<std::string>{c.log});
        std::shared_ptr<RectObject> fill;
        // Found by name, because a bar with a total of 0 has no such child and the positions after
        // it move up by one.
        for (auto& ch : bar->children())
            if (ch->name == "fill") fill = std::static_pointer_cast<RectObject>(ch);
        EXPECT_EQ(bool(fill), c.fillWidth.has_value());
        if (fill) {
            EXPECT_EQ(fill->width(), *c.fillWidth);
            EXPECT_EQ(fill->x, c.large ? 8 : 4);
            EXPECT_EQ(fill->y, c.large ? 20 : 3);
            EXPECT_EQ(fill->height(), c.large ? 25 : 15);
            EXPECT_EQ(fill->fill,
                      c.large ? Color::rgba(240, 40, 90, 255) : Color::rgba(231, 140, 3, 255));
            EXPECT_EQ(bar->child(1), fill) << "under the frame";
        }
        // Child numbers start at 1: with a fill, the fill is 1 and the frame 2; without one, the
        // frame is 1. The text is the last child either way.
        auto frame = bar->child(fill ? 2 : 1);
        EXPECT_EQ(frame->width(), c.large ? 245 : 98);
        EXPECT_EQ(frame->height(), c.large ? 65 : 20);
        auto text = std::static_pointer_cast<TextObject>(bar->child(bar->numChildren()));
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->fill, Color::rgba(255, 255, 255, 255));
        if (c.large) {
            EXPECT_EQ(text->font(), TextFontBold);
            EXPECT_EQ(text->fontSize(), 24);
            EXPECT_EQ(text->x, 212);
            EXPECT_EQ(text->anchorX, 0.5);
            EXPECT_EQ(text->y, 18 + 3);
        } else {
            EXPECT_EQ(text->fontSize(), 10);
            EXPECT_EQ(text->x, 41);
            EXPECT_EQ(text->y, 2 + 3);
        }
    }
}

// ---------------------------------------------------------------- brain-cell animations

TEST_F(NumberAnimationsTest, AGainPopsItsLabelAndTurnsItsBrains) {
    auto parent = newGroup(nullptr);
    auto a = Utils::CreateCoinsAnimation(parent.get(), 100, 200, 16);
    EXPECT_EQ(a->parent(), parent.get());
    EXPECT_EQ(a->label->text(), "+16");
    Rect2 b = a->contentBounds();
    EXPECT_NEAR(b.x + b.w / 2, 100, 1e-9);
    EXPECT_NEAR(b.y + b.h / 2, 200, 1e-9);
    EXPECT_EQ(a->first->xScale, 1);
    EXPECT_EQ(a->second->xScale, -1) << "mirrored";
    EXPECT_EQ(a->second->x - a->first->x, 5);

    a->play();
    // play() puts the label in its starting state at once, hidden and at y -25, though the
    // movement begins only after the delay.
    EXPECT_EQ(a->label->alpha, 0);
    EXPECT_EQ(a->label->y, -25);
    runtime.advance(990);
    EXPECT_EQ(a->first->rotation, 0) << "waits the default 1000 ms";
    // The clock now stands at 1334 ms: the wait of 1000 plus 334, by which time the pop and the
    // turn must have reached their peak.
    runtime.advance(310 + 34);
    EXPECT_EQ(a->first->rotation, 25);
    EXPECT_EQ(a->second->rotation, -25);
    EXPECT_EQ(a->label->xScale, 1);
    EXPECT_EQ(a->label->alpha, 1);
    EXPECT_EQ(a->label->y, -10);
    runtime.advance(400 + 300 + 34);
    EXPECT_EQ(a->label->alpha, 0);
    EXPECT_EQ(a->label->y, 0);
    EXPECT_EQ(a->first->rotation, 0);
    EXPECT_EQ(a->second->rotation, 0);
}

// Each play() puts a minus in front of whatever text the label has at that moment and does not
// rebuild it from the amount, so "3" becomes "-3" and then "--3". The delay of 0 replaces the
// default wait, so the peak is checked at 334 ms.
TEST_F(NumberAnimationsTest, ASpendPlayedTwiceShowsTwoMinusSigns) {
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact" : "wide");
        auto parent = newGroup(nullptr);
        auto a = Utils::CreateBoostCoinsAnimation(parent.get(), 3, compact);
        EXPECT_EQ(a->label->text(), "3");
        EXPECT_EQ(a->label->fill,
                  compact ? Color::rgba(0, 0, 0, 255) : Color::rgba(255, 255, 255, 255));
        a->play(0);
        EXPECT_EQ(a->label->text(), "-3");
        EXPECT_EQ(a->label->x, 20);
        runtime.advance(334);
        EXPECT_EQ(a->first->rotation, 25);
        EXPECT_EQ(a->label->y, -10);
        runtime.advance(800);
        EXPECT_EQ(a->label->alpha, 0);
        EXPECT_EQ(a->second->rotation, 0);
        a->play(0);
        EXPECT_EQ(a->label->text(), "--3");
        parent->removeSelf();
        runtime.advance(1000);
    }
}

TEST_F(NumberAnimationsTest, ARemovedAnimationStopsItsTransitions) {
    auto base = testing_support::leftovers();
    auto parent = newGroup(nullptr);
    auto a = Utils::CreateCoinsAnimation(parent.get(), 0, 0, 5);
    a->play(0);
    runtime.advance(100);
    a->removeSelf();
    runtime.advance(2000);
    EXPECT_EQ(testing_support::leftovers(), base);
    // The shared pointer keeps the removed animation readable. Its turn stopped short of 25,
    // though the 2000 ms were more than enough to finish it.
    EXPECT_LT(a->first->rotation, 25);
}
