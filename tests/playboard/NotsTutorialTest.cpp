// The tutorial: its pages, the skip and last-page areas, the back key and the board's sweep.
#include "platform/draw/Picture.h"
#include "shell/base/Slots.h"
#include "shell/start/SystemEvents.h"
#include "tests/playboard/NotsFixture.h"
#include "tests/playboard/WizardPages.h"
#include "tests/support/SeenTexts.h"

using namespace platform;
using playboard::Wizard;

namespace {

// Each way out of the tutorial has its own count: the callback given to GetScreen raises `done`,
// the Close hook raises `closes`, and the UpdateUserEventList set by a test raises `buckets`.
// Skipping ends with closes 1 and done 0, the last page's action with both at 1.
class NotsTutorialTest : public NotsTest {
  protected:
    // Opened as the board does: inserted, with a `Close` that records and removes it.
    std::shared_ptr<Wizard> openTutorial() {
        auto w = Wizard::GetScreen(std::nullopt, [this] {
            ++done;
            doneAt = runtime.rt().now();
        });
        board->insert(w);
        // The hook is stored in the wizard itself, so a shared pointer captured here would make
        // the wizard own itself and it would not be freed.
        std::weak_ptr<Wizard> weak = w;
        w->Close = [this, weak] {
            ++closes;
            if (auto s = weak.lock()) s->removeSelf();
        };
        runtime.frame();
        return w;
    }
    ObjPtr named(const std::shared_ptr<Wizard>& w, const std::string& name) const {
        return wizardtest::onCurrentPage(*w, name);
    }
    void tapOn(const ObjPtr& o) {
        // A failed ASSERT in a helper leaves only the helper, and the test goes on. In the page
        // loop the check of current() then stops it, since the page has not turned.
        ASSERT_TRUE(o);
        ASSERT_TRUE(runtime.tap(o));
        settle(500);
    }
    int done = 0, closes = 0, buckets = 0;
    double doneAt = 0;
};

}  // namespace

TEST_F(NotsTutorialTest, PagesAndAreas) {
    auto w = openTutorial();
    const double W = runtime.rt().contentWidth(), H = runtime.rt().contentHeight();
    // Found by its place among the children, as is the black sheet of each page below, so another
    // order of insertion makes these checks fail.
    auto veil = std::dynamic_pointer_cast<RectObject>(w->child(1));
    ASSERT_TRUE(veil);
    EXPECT_EQ(veil->fill, Color::rgba(255, 255, 255));
    EXPECT_TRUE(veil->blocksInput);
    EXPECT_DOUBLE_EQ(veil->height(), H);
    EXPECT_DOUBLE_EQ(w->slides()->y, 0);
    EXPECT_DOUBLE_EQ(w->slides()->viewHeight(), H);
    for (int n = 1; n <= Wizard::pageCount; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(w->slides()->current(), n);
        auto pic = std::dynamic_pointer_cast<ImageObject>(named(w, "tutorial" + std::to_string(n)));
        ASSERT_TRUE(pic);
        ASSERT_TRUE(pic->picture());
        EXPECT_NE(pic->picture()->path.find("Images/Wizzard/tutorial" + std::to_string(n) + ".jpg"),
                  std::string::npos);
        EXPECT_FALSE(pic->picture()->placeholder);
        EXPECT_DOUBLE_EQ(pic->width(), 320);
        EXPECT_DOUBLE_EQ(pic->height(), 480);
        auto page = pic->parent();
        auto black = std::dynamic_pointer_cast<RectObject>(page->child(1));
        EXPECT_EQ(black->fill, Color::rgba(0, 0, 0));
        EXPECT_DOUBLE_EQ(black->width(), W);
        EXPECT_DOUBLE_EQ(black->height(), H + 5);
        auto skip = named(w, "tutorialSkip");
        ASSERT_TRUE(skip);
        // Seen from the picture's corner, the skip area starts at 320 - 13 - 50 = 257 across and
        // 480 - 40 = 440 down.
        EXPECT_DOUBLE_EQ(skip->x + 50, pic->x + 320 - 13);
        EXPECT_DOUBLE_EQ(skip->y + 40, pic->y + 480);
        EXPECT_EQ(bool(named(w, "tutorialAction")), n == Wizard::pageCount);
        if (n < Wizard::pageCount) tapOn(pic);
    }
    auto action = named(w, "tutorialAction");
    // The name carries its number, so it is found only while the twelfth page is the last; another
    // pageCount needs another name here.
    auto pic = named(w, "tutorial12");
    EXPECT_DOUBLE_EQ(action->width(), 300);
    EXPECT_DOUBLE_EQ(action->height(), 70);
    EXPECT_DOUBLE_EQ(action->x + 150, W / 2);
    // The picture's middle is 240 down, so the action's centre lies at 325 and its height of 70
    // covers 290 to 360. The tap at (160, 60) below is therefore above both areas.
    EXPECT_DOUBLE_EQ(action->y + 35, pic->y + 240 + 85);
    EXPECT_EQ(clicks(), 0u) << "pages turn without a sound";
    // Outside both areas on the last page: nothing.
    auto p = pic->localToContent(160, 60);
    runtime.tapAt(p.x, p.y);
    settle(500);
    EXPECT_EQ(w->slides()->current(), Wizard::pageCount);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(done, 0);
}

TEST_F(NotsTutorialTest, SkipOnTheFirstPageOnlyCloses) {
    installStandIns();
    slots::board().UpdateUserEventList = [this] { ++buckets; };
    auto w = openTutorial();
    tapOn(named(w, "tutorialSkip"));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicks(), 1u);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(buckets, 0);
    EXPECT_EQ(calls.headerTips, 0);
    ASSERT_TRUE(G().closeCB) << "the do-nothing action";
    G().closeCB();
    EXPECT_EQ(closes, 1);
}

TEST_F(NotsTutorialTest, TheLastPageActionThenTheHeaderTips) {
    installStandIns();
    slots::board().UpdateUserEventList = [this] { ++buckets; };
    auto w = openTutorial();
    for (int n = 1; n < Wizard::pageCount; ++n) w->slides()->nextItem();
    settle(500);
    // Tapped directly and not through tapOn, whose 500 ms wait would run past the 200 ms delay and
    // spoil the check that no tips have come yet.
    ASSERT_TRUE(runtime.tap(named(w, "tutorialAction")));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(done, 1) << "at once";
    EXPECT_EQ(buckets, 1);
    EXPECT_EQ(calls.headerTips, 0);
    ASSERT_TRUE(runtime.runUntil([this] { return calls.headerTips == 1; }, 1000));
    // Counted from the moment the done callback ran. The upper bound leaves room for one frame and
    // 1 ms: with frames of 20 ms, say, the tips may come from 200 to just under 221.
    const double after = runtime.rt().now() - doneAt;
    EXPECT_GE(after, 200);
    EXPECT_LT(after, 200 + runtime.rt().frameInterval() + 1) << "200 ms later";
}

TEST_F(NotsTutorialTest, WithoutTheEventModuleTheLastPageStillEnds) {
    auto w = openTutorial();
    for (int n = 1; n < Wizard::pageCount; ++n) w->slides()->nextItem();
    settle(500);
    ASSERT_TRUE(runtime.tap(named(w, "tutorialAction")));
    // Longer than the 200 ms before the header tips, so that the second log line has had time to
    // appear.
    settle(300);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(loggedPart("no event buckets to rebuild"));
    EXPECT_TRUE(loggedPart("no header tips to show"));
}

TEST_F(NotsTutorialTest, TheBackKeyClosesTheTutorialAndNothingUnderIt) {
    int under = 0;
    auto below = newGroup(board.get());
    newRect(below.get(), 0, 0, 10, 10);
    below->onAndroidBack = [&under] {
        ++under;
        return true;
    };
    // Registered before the tutorial opens, with a handler that would take the key by returning
    // true; `under` staying at 0 shows that the tutorial got the key first.
    addAndroidBackListener(below);
    auto w = openTutorial();
    shell::installKeyListener();
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(done, 0);
}

TEST_F(NotsTutorialTest, TheSweepClosesItThroughCloseCB) {
    auto w = openTutorial();
    ASSERT_TRUE(G().closeCB);
    // What the board's removeAllCons does first.
    G().closeCB();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(done, 0);
    // Swept away without its close: the hook it left does nothing.
    auto w2 = openTutorial();
    // Copied so that the same hook can be called after the removal. The test still holds w2, so
    // the weak pointer inside Close would lock and the count would rise if the hook called it;
    // `closes` staying at 1 shows that it does not.
    auto kept = G().closeCB;
    w2->removeSelf();
    runtime.frame();
    kept();
    EXPECT_EQ(closes, 1);
}

TEST_F(NotsTutorialTest, APageShowsWholeWithItsDotsOnTheScreen) {
    auto w = openTutorial();
    w->slides()->nextItem();
    settle(600);
    auto pager = w->slides()->pager();
    ASSERT_TRUE(pager);
    const platform::Rect2 stage{0, 0, runtime.rt().contentWidth(), runtime.rt().contentHeight()};
    for (size_t i = 0; i < pager->Pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& e = pager->Pages[i];
        // Indexes start at 0 and pages at 1, so after one nextItem the marked dot is at index 1:
        // it shows `on` and hides `reg`, and the other dots do the reverse.
        const auto& shown = i == 1 ? e.on : e.reg;
        EXPECT_TRUE(shown->isVisible && !(i == 1 ? e.reg : e.on)->isVisible) << "page 2 marked";
        platform::Rect2 b = shown->contentBounds();
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.y + b.h, stage.h - 3) << "3 above the bottom edge";
    }
    auto pic = runtime.findByName("tutorial2");
    ASSERT_TRUE(pic);
    EXPECT_NEAR(pic->contentBounds().x, (stage.w - pic->contentBounds().w) / 2, 0.5);
    EXPECT_TRUE(testing_support::textFaults(runtime.rt()).empty());
    EXPECT_TRUE(
        runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/tutorial.png"));
}
