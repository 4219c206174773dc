// The top tool tip: its layers, its veil, its close action and closeCB.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/TopToolTip.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestServices.h"

using namespace platform;

namespace {

// Puts a screen-sized rectangle under the tool tip and counts what happens around it: taps that
// get through to the rectangle, calls of the close callback installed beforehand, content builds
// and hides. The tests compare these counters before and after an action to see who received it.
class TopToolTipTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        G().settings->set(SettingKeys::Volume, BoxValue(true));
        Sounds::load();
        G().DEBUG_MODE = DebugMode::Full;
        under = newRect(nullptr, 0, 0, 320, 568);
        under->tap = [this](TapEvent&) { return ++reachedUnder, true; };
        // Must be set before build(), because the tool tip keeps the closeCB it finds then and
        // later puts it back.
        G().closeCB = [this] { ++keptCloseCB; };
    }
    void TearDown() override {
        ShellTest::TearDown();
        // What Sounds loaded in SetUp is not owned by the fixture, so it is loaded once more after
        // the base class has torn down.
        Sounds::load();
    }
    // The anchor is 30 wide at x 280, so the pointer position of 295 passed below is its middle.
    // The content callback adds a named rectangle by which a test can find what was built.
    std::shared_ptr<Utils::TopToolTip> build(const std::string& title = "Guidelines",
                                             double height = 250) {
        auto anchor = newRect(holder.get(), 280, 90, 30, 30);
        return Utils::CreateTopToolTip(
            title, 60, 295, height, anchor,
            [this](const GroupPtr& content) {
                ++builds;
                newRect(content.get(), 10, 10, 100, 50)->name = "built";
            },
            [this] { ++hides; });
    }
    size_t clicks() {
        size_t n = 0;
        // Adds 1 for a matching sound and 0 otherwise. The list is not cleared here, so a test
        // with several presses compares with an earlier count.
        for (auto& p : testing_support::testServices().audio->plays)
            n += p == "Sound/new/Play_Standard_Click.mp3";
        return n;
    }
    // Set hidesBefore to the current count first if the tool tip has been hidden before. The check
    // between press and release shows that the release is what closes it.
    void pressClose() {
        auto pic = runtime.findByName("closePicture");
        ASSERT_TRUE(pic);
        Rect2 b = pic->contentBounds();
        runtime.touchDown(b.x + 15, b.y + 15);
        EXPECT_EQ(hides, hidesBefore) << "not on the press";
        runtime.touchUp(b.x + 15, b.y + 15);
    }
    // Made while the fixture is constructed, after the ShellTest base but before the SetUp body
    // runs.
    GroupPtr holder = newGroup(nullptr);
    std::shared_ptr<RectObject> under;
    int reachedUnder = 0, keptCloseCB = 0, builds = 0, hides = 0, hidesBefore = 0;
};

}  // namespace

TEST_F(TopToolTipTest, ItsLayersStandWhereTheTopSays) {
    auto t = build();
    EXPECT_EQ(builds, 1);
    // The tool tip lives on the top level, not in the anchor's group; tparent, tx and ty below
    // record where the anchor was.
    EXPECT_EQ(t->parent(), &runtime.rt().topLevel());
    auto& top = runtime.rt().topLevel();
    EXPECT_EQ(top.indexOf(t->bgscreen.get()) + 1, top.indexOf(t.get())) << "the veil right under";
    EXPECT_EQ(t->bgscreen->fill, Color::rgba(255, 255, 255, 150));
    EXPECT_EQ(t->bgscreen->width(), 360);
    EXPECT_EQ(t->bgscreen->height(), 570);
    EXPECT_EQ(t->bgscreen->alpha, 1) << "fully shown from the start";
    EXPECT_EQ(t->tparent.lock(), holder);
    EXPECT_EQ(t->tx, 280);
    EXPECT_EQ(t->ty, 90);

    // Stops the test here if a layer is missing, as child(1) to child(6) are read without further
    // checks.
    ASSERT_EQ(t->numChildren(), 6);
    auto pointer = t->child(1);
    EXPECT_EQ(pointer->x, 295);
    EXPECT_EQ(pointer->y, 60);
    auto box = std::static_pointer_cast<RoundedRectObject>(t->child(2));
    EXPECT_EQ(box->radius, 6);
    // A width of 303 centred on 160 puts the left edge at 8.5. The box runs from 78 to 328, which
    // is the 250 asked for.
    EXPECT_EQ(box->x + 303.0 / 2, 160);
    EXPECT_EQ(box->y, 60 + 18);
    EXPECT_EQ(box->y + box->height(), 60 + 268);
    EXPECT_EQ(box->strokeWidth, 1);
    EXPECT_EQ(t->child(3), t->content);
    EXPECT_EQ(t->content->x, 15);
    EXPECT_EQ(t->content->y, 60 + 53);
    EXPECT_TRUE(runtime.findByName("built"));
    auto header = t->child(4);
    EXPECT_EQ(header->x + 305.0 / 2, 160);
    EXPECT_EQ(header->y, 66);
    auto title = std::static_pointer_cast<TextObject>(t->child(5));
    EXPECT_EQ(title->x, 15);
    EXPECT_EQ(title->y, 78);
    EXPECT_EQ(title->font(), TextFontBold);
    auto close = t->child(6);
    // The header's right edge is 160 + 152.5 = 312.5, and the picture's x plus 30 ends 3 short of
    // it, so x is 279.5.
    EXPECT_EQ(close->x + 30, 160 + 152.5 - 3);
    EXPECT_EQ(close->y, 68);
}

// The limit is 15 bytes: one more lowers the font size from 14 to 13.
TEST_F(TopToolTipTest, LongTitlesAreSmaller) {
    const std::pair<std::string, double> cases[] = {
        {"fifteen bytes!!", 14}, {"sixteen bytes!!!", 13}, {"", 14}};
    for (const auto& [title, size] : cases) {
        SCOPED_TRACE(title);
        auto t = build(title);
        EXPECT_EQ(std::static_pointer_cast<TextObject>(t->child(5))->fontSize(), size);
        t->bgscreen->removeSelf();
        t->removeSelf();
    }
}

TEST_F(TopToolTipTest, TheVeilBlocksOnlyWhileShown) {
    auto t = build();
    console.clear();
    runtime.tapAt(100, 400);
    EXPECT_EQ(reachedUnder, 0);
    // One touch line for the press, one for the release, then the tap.
    EXPECT_EQ(console, (std::vector<std::string>{"tooltip bgscreen touch", "tooltip bgscreen touch",
                                                 "tooltip bgscreen tap"}));
    t->hide();
    EXPECT_EQ(hides, 1) << "at once, not after the fade";
    // The fade takes up to 700 in all: after 300 the veil still blocks, and after 400 more its
    // alpha is 0 and taps pass through.
    runtime.advance(300);
    runtime.tapAt(100, 400);
    EXPECT_EQ(reachedUnder, 0) << "still fading";
    runtime.advance(400);
    EXPECT_EQ(t->bgscreen->alpha, 0);
    runtime.tapAt(100, 400);
    EXPECT_EQ(reachedUnder, 1) << "faded out, it takes nothing";
    t->show();
    // A single frame after show() is enough for the veil to block again, long before it is fully
    // visible.
    runtime.frame();
    runtime.tapAt(100, 400);
    EXPECT_EQ(reachedUnder, 1);
    runtime.advance(700);
    EXPECT_EQ(t->bgscreen->alpha, 1);
}

TEST_F(TopToolTipTest, TheClosePictureHidesOnceAndPutsCloseCBBack) {
    auto t = build();
    ASSERT_TRUE(G().closeCB);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // pressClose() compares with this, and the first round has already raised hides to 1.
        hidesBefore = hides;
        const size_t clicksBefore = clicks();
        pressClose();
        EXPECT_EQ(hides, hidesBefore + 1) << "one press, one hide";
        EXPECT_EQ(clicks(), clicksBefore + 1);
        EXPECT_EQ(reachedUnder, 0);
        // Runs the fixture's callback, so the count follows the round. Had the tool tip's action
        // still been installed, keptCloseCB would not have moved.
        G().closeCB();
        EXPECT_EQ(keptCloseCB, round) << "the close action found at build is back";
        // Lets the fade out finish before show(), and the fade in below finish before the next
        // press.
        runtime.advance(700);
        t->show();
        runtime.advance(700);
    }
}

TEST_F(TopToolTipTest, HideAloneLeavesTheCloseActionInstalled) {
    auto t = build();
    t->hide();
    EXPECT_EQ(hides, 1);
    // The first call runs the tool tip's close action, which hides again although it is already
    // hidden, plays the click and restores the earlier callback. The second call therefore reaches
    // keptCloseCB.
    G().closeCB();
    EXPECT_EQ(keptCloseCB, 0) << "closeCB still runs the tool tip's close action";
    EXPECT_EQ(hides, 2);
    EXPECT_EQ(clicks(), 1u);
    G().closeCB();
    EXPECT_EQ(keptCloseCB, 1);
}

TEST_F(TopToolTipTest, RemovedByItsOwnerNothingIsLeft) {
    auto base = testing_support::leftovers();
    {
        auto t = build();
        t->hide();
        // One frame starts the fade, so both objects are removed while it is still running.
        // Leaving the scope then drops the test's own reference before leftovers are compared.
        runtime.frame();
        Utils::removeObject(t->bgscreen);
        Utils::removeObject(t);
    }
    runtime.advance(700);
    auto now = testing_support::leftovers();
    EXPECT_EQ(now, base);
    // Removal puts the earlier closeCB back, which hide() alone does not do.
    G().closeCB();
    EXPECT_EQ(keptCloseCB, 1);
}

TEST_F(TopToolTipTest, TheVeilGoesWithTheToolTipWhicheverWayItIsRemoved) {
    const std::pair<const char*, void (*)(const std::shared_ptr<Utils::TopToolTip>&)> ways[] = {
        {"removeObject",
         [](const std::shared_ptr<Utils::TopToolTip>& t) { Utils::removeObject(t); }},
        {"close", [](const std::shared_ptr<Utils::TopToolTip>& t) { t->close(); }},
        {"plain removal", [](const std::shared_ptr<Utils::TopToolTip>& t) { t->removeSelf(); }},
    };
    for (const auto& [name, remove] : ways) {
        SCOPED_TRACE(name);
        reachedUnder = 0;
        // A weak pointer, so that the test itself does not keep the veil alive. The veil may be
        // destroyed or still held somewhere, as long as it is off the stage.
        std::weak_ptr<RectObject> veil;
        {
            auto t = build();
            veil = t->bgscreen;
            remove(t);
        }
        runtime.frame();
        auto v = veil.lock();
        EXPECT_TRUE(!v || v->isRemoved()) << "left on the top level";
        runtime.tapAt(100, 400);
        EXPECT_EQ(reachedUnder, 1) << "what lay under the veil takes taps again";
    }
}

// The press lands on the rectangle before the veil exists and the release comes after, so the
// rectangle must not count a tap.
TEST_F(TopToolTipTest, AVeilThatComesUpDuringAPressTakesItsTap) {
    runtime.touchDown(100, 400);
    auto t = build();
    runtime.touchUp(100, 400);
    EXPECT_EQ(reachedUnder, 0);
}

namespace {
// An empty screen, there to lend its installHook to the test below.
struct Later : Screen {};
}  // namespace

// Its close action already put closeCB back; removing it later leaves what others put there since.
TEST_F(TopToolTipTest, RemovedAfterItsCloseActionItLeavesCloseCBAlone) {
    const std::pair<const char*, bool> ways[] = {{"a screen's hook", true},
                                                 {"a plain value", false}};
    for (const auto& [name, asHook] : ways) {
        SCOPED_TRACE(name);
        // Set anew in each round, because the round before left its own callback in closeCB.
        G().closeCB = [this] { ++keptCloseCB; };
        keptCloseCB = 0;
        auto t = build();
        // Runs the close action, which restores the fixture's callback. The tool tip has nothing
        // left to put back, so the removal below must not touch what is installed in between.
        G().closeCB();
        int later = 0;
        auto other = Screen::make<Later>(nullptr);
        if (asHook)
            other->installHook(G().closeCB, [&later] { ++later; });
        else
            G().closeCB = [&later] { ++later; };
        Utils::removeObject(t);
        G().closeCB();
        EXPECT_EQ(later, 1) << "closeCB went back to what the tool tip found at build";
        other->removeSelf();
    }
}
