// The check of what a player sees of each text, shown to catch each way a text is lost and to
// pass what a player reads well.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/widget/ScrollView.h"
#include "tests/support/SeenTexts.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;
using testing_support::TextFault;

namespace {

struct Case {
    const char* name;
    // Many of the builders join their steps with the comma operator, which runs them left to
    // right; the order matters because what is added later is drawn on top.
    std::function<void(Group&)> build;  // builds around a text "Probe"
    const char* why;                    // the fault named, or empty for none
};

// The parent may be null, which leaves the text loose until a scroll view takes it in. The text is
// returned so that a case can go on to alter it, as the faded one does with its alpha.
std::shared_ptr<TextObject> probe(Group* parent, double x, double y) {
    auto t = newText(parent, "Probe", x, y, fonts::systemFont, 16);
    t->setTextColor(0, 0, 0);
    return t;
}

// Covers the whole 320 by 568 stage and is added first, so it is the ground the probe's black is
// judged against.
std::shared_ptr<RectObject> page(Group& top, int grey) {
    auto r = newRect(&top, 0, 0, 320, 568);
    r->setFillColor(grey);
    return r;
}

// A case passes only when its one expected fault is reported and nothing more, so a check that is
// too eager fails just as one that misses a fault does.
TEST(SeenTexts, NamesEachWayATextIsLostAndNothingElse) {
    const std::vector<Case> cases = {
        {"black on white", [](Group& top) { page(top, 255), probe(&top, 100, 100); }, ""},
        {"black on dark grey", [](Group& top) { page(top, 60), probe(&top, 100, 100); },
         "contrast"},
        {"faded to nearly nothing",
         [](Group& top) { page(top, 255), probe(&top, 100, 100)->alpha = 0.2; }, "contrast"},
        {"past the right edge", [](Group& top) { page(top, 255), probe(&top, 300, 100); },
         "outside the stage"},
        {"wholly off the stage is not shown",
         [](Group& top) { page(top, 255), probe(&top, 400, 100); }, ""},
        {"cut by a clip",
         [](Group& top) {
             page(top, 255);
             // The probe lies well inside the stage, so the container's 60 by 60 window is the
             // only thing that can cut it.
             auto box = newContainer(&top, 60, 60);
             box->x = 100, box->y = 100;
             probe(box.get(), 30, 10);
         },
         "cut by its clip"},
        {"half under a shape",
         [](Group& top) {
             page(top, 255), probe(&top, 100, 100);
             newRect(&top, 120, 90, 100, 50)->setFillColor(255);
         },
         "cut by a shape"},
        {"wholly under a pane is not shown",
         [](Group& top) {
             page(top, 255), probe(&top, 100, 100);
             newRect(&top, 0, 0, 320, 568)->setFillColor(0);
         },
         ""},
        {"running into another text",
         [](Group& top) {
             page(top, 255), probe(&top, 100, 100);
             // Both texts overlap, but the later one is drawn on top and stays whole, so one fault
             // is expected and not two.
             probe(&top, 130, 104);
         },
         "cut by the text"},
        {"half scrolled out of a scroll view, under its bar",
         [](Group& top) {
             page(top, 255);
             widget::ScrollViewOptions o;
             o.left = 0, o.top = 100, o.width = 320, o.height = 200;
             o.backgroundColor = Color::grey(255);
             auto v = widget::newScrollView(&top, o);
             // One probe straddles the view's upper edge and the other, at 95 in a view whose top
             // is 100, lies around 195, beneath the bar that starts at 190. Neither counts as a
             // fault, because scrolling can bring both into full sight.
             v->insert(probe(nullptr, 10, -8));
             v->insert(probe(nullptr, 10, 95));
             newRect(&top, 0, 190, 320, 30)->setFillColor(230);
         },
         ""},
        {"past the side of a list that scrolls only up and down",
         [](Group& top) {
             page(top, 255);
             widget::ScrollViewOptions o;
             o.left = 0, o.top = 100, o.width = 120, o.height = 200;
             o.backgroundColor = Color::grey(255);
             // With sideways scrolling off, the player has no way to bring the cut end of the text
             // into sight, so here the same kind of view does yield a fault.
             o.horizontalScrollDisabled = true;
             widget::newScrollView(&top, o)->insert(probe(nullptr, 90, 20));
         },
         "cut by its clip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime runtime;
        c.build(runtime.rt().topLevel());
        auto faults = testing_support::textFaults(runtime.rt());
        // An empty reason means no fault is allowed; the continue keeps the code below from
        // indexing an empty list.
        if (!*c.why) {
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
            continue;
        }
        // Must be an ASSERT, since the next line reads the first element. It leaves the whole
        // test, so the cases after a failing one are not run.
        ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
        EXPECT_NE(faults[0].why.find(c.why), std::string::npos) << faults[0].why;
    }
}

TEST(SeenTexts, ContrastIsTheRatioOfRelativeLuminances) {
    // The ratio is (lighter + 0.05) / (darker + 0.05). White on black gives 1.05 / 0.05 = 21, and
    // equal greys give 1. Grey 118 has a luminance of about 0.181, so white over it gives 1.05 /
    // 0.231, about 4.54. Pure red has 0.2126, which gives 0.2626 / 0.05, about 5.25, over black.
    EXPECT_DOUBLE_EQ(testing_support::contrastRatio(Color::grey(0), Color::grey(255)), 21);
    EXPECT_DOUBLE_EQ(testing_support::contrastRatio(Color::grey(90), Color::grey(90)), 1);
    EXPECT_NEAR(testing_support::contrastRatio(Color::grey(118), Color::grey(255)), 4.54, 0.01);
    EXPECT_NEAR(testing_support::contrastRatio(Color::rgba(255, 0, 0), Color::grey(0)), 5.25, 0.01);
}

}  // namespace
