/*
 * Drives a SlideView with simulated touches and a hand-moved clock, then checks which pages are
 * live, where their centres lie and which dot is lit. The base fixture builds views from numbered
 * records and counts the builds of each page; the second one puts the view into a scroll view to
 * see which of the two holds the touch. The current page changes at once while positions are
 * animated, so resting places are read only after the clock has passed the animation. The closing
 * test exercises the pager without a view.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/widget/ScrollView.h"
#include "shell/kit/SlideView.h"
#include "tests/shell/ShellFixture.h"

using namespace platform;

namespace {

// With a width of 320 the current page rests at 160, the one before it at -160 and the one after
// it at 480.
constexpr double W = 320;

class SlideViewTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The clean-up test compares the captured console with a logged line, so logging is on
        // here.
        G().DEBUG_MODE = DebugMode::Log;
    }
    // Pages of a 300 x 100 rectangle named after the record.
    std::shared_ptr<SlideView> make(int n, SlideViewOptions o = {}) {
        for (int i = 1; i <= n; ++i) o.data.push_back(rec::Json{{"n", i}});
        o.callback = [this](const rec::Json& r) -> ObjPtr {
            int n = r["n"].get<int>();
            // A missing entry starts at 0. A page that is dropped and made again therefore counts
            // 2, which is how the tests tell a rebuild from a page that was kept.
            ++builds[n];
            // Never four live: the page two steps away has gone before a new one is made.
            if (view) {
                EXPECT_LE(view->pages().size(), 2u);
            }
            auto g = newGroup(nullptr);
            auto rect = newRect(g.get(), 0, 0, 300, 100);
            rect->name = "page" + std::to_string(n);
            return g;
        };
        // A height not given becomes 143 and a top of 0 becomes 33, so a test can't ask for a view
        // at the very top through make().
        if (!o.h) o.h = 143;
        if (o.top == 0) o.top = 33;
        // Cleared before New runs, because the callback is called during construction and would
        // otherwise check the page count of the previous view.
        view = nullptr;
        view = SlideView::New(o);
        return view;
    }
    // at() throws when the page isn't live, so a wrong page number fails the test instead of
    // reading a made-up position.
    double centre(int page) { return view->pages().at(page)->x; }
    std::vector<int> live() {
        std::vector<int> out;
        for (auto& [i, p] : view->pages()) out.push_back(i);
        return out;
    }
    // A sideways drag across the view's middle, released, and the pages settled.
    void swipe(double dx, double fromX = 160) {
        runtime.drag(fromX, 100, fromX + dx, 100, 200, 8);
        runtime.advance(450);
    }
    // Reads only the marked image of each dot; the unmarked one, reg, has to be checked
    // separately.
    std::vector<bool> dotsOn() {
        std::vector<bool> out;
        for (auto& e : view->pager()->Pages) out.push_back(e.on->isVisible);
        return out;
    }

    std::shared_ptr<SlideView> view;
    std::map<int, int> builds;
};

TEST_F(SlideViewTest, ItIsBuiltWithTwoPagesAndThePagerOnTheFirst) {
    make(5);
    EXPECT_EQ(view->y, 33);
    EXPECT_EQ(live(), (std::vector<int>{1, 2}));
    EXPECT_EQ(centre(1), W / 2);
    EXPECT_EQ(centre(2), 3 * W / 2);
    // Page positions are relative to the view: 71.5 here, which is 33 + 71.5 = 104.5 on the
    // screen.
    EXPECT_EQ(view->pages().at(1)->y, 143.0 / 2);
    // Placed by their centres.
    Rect2 b = runtime.findByName("page1")->contentBounds();
    EXPECT_EQ(b.x + b.w / 2, W / 2);
    EXPECT_EQ(b.y + b.h / 2, 33 + 143.0 / 2);
    // Drawn in order: backdrop, the first pages, the pager.
    EXPECT_EQ(view->child(1), view->backdrop());
    // Children are counted from 1, so the two first pages take 2 and 3 and the pager comes on top
    // of them.
    EXPECT_EQ(view->child(4), view->pager());
    EXPECT_EQ(view->backdrop()->fill, Color::rgba(255, 255, 255));
    EXPECT_EQ(view->backdrop()->width(), W);
    EXPECT_EQ(view->backdrop()->height(), 143);
    // Five dots 15 apart, centred, 3 units above the bottom; the first marked.
    auto& pager = *view->pager();
    ASSERT_EQ(pager.Pages.size(), 5u);
    EXPECT_EQ(pager.Pages[1].reg->x, 15);
    EXPECT_EQ(pager.Pages[1].on->y, -1);
    EXPECT_EQ(pager.Pages[1].reg->width(), 8);
    EXPECT_EQ(pager.Pages[1].on->width(), 10);
    EXPECT_NEAR(pager.x + pager.width() / 2, W / 2, 1e-9);
    EXPECT_EQ(pager.y, 140);
    EXPECT_EQ(dotsOn(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(pager.Pages[0].reg->isVisible);
    EXPECT_EQ(builds, (std::map<int, int>{{1, 1}, {2, 1}}));
}

TEST_F(SlideViewTest, DragsTurnPastFortyUnits) {
    // The limit is exclusive in both directions: 40 units settle back, 41 turn. At either end a
    // drag of 80 settles too, since there is no page to turn to.
    struct Case {
        const char* what;
        int from;  // reached with nextItem
        double dx;
        int to;
    } cases[] = {
        {"40 to the left settles", 1, -40, 1},    {"41 to the left turns", 1, -41, 2},
        {"41 to the right turns back", 2, 41, 1}, {"to the right on the first", 1, 80, 1},
        {"to the left on the last", 5, -80, 5},   {"40 to the right settles", 3, 40, 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier view lies at the same place, so it has to go before the next case sends its
        // touches.
        if (view) view->removeSelf();
        make(5);
        for (int i = 1; i < c.from; ++i) view->nextItem();
        // Lets the turns made by nextItem finish, so that the swipe starts from pages at rest.
        runtime.advance(450);
        swipe(c.dx);
        EXPECT_EQ(view->current(), c.to);
        EXPECT_NEAR(centre(c.to), W / 2, 1e-6);
        // On the first page there is no left neighbour and on the last no right one, so neighbours
        // are checked only when they are live.
        if (view->pages().count(c.to - 1)) {
            EXPECT_NEAR(centre(c.to - 1), -W / 2, 1e-6);
        }
        if (view->pages().count(c.to + 1)) {
            EXPECT_NEAR(centre(c.to + 1), 3 * W / 2, 1e-6);
        }
        EXPECT_EQ(view->pager()->Cur, c.to);
        EXPECT_TRUE(dotsOn()[static_cast<size_t>(c.to - 1)]);
        // At rest the view holds the current page and at most one on each side.
        EXPECT_LE(view->pages().size(), 3u);
    }
}

TEST_F(SlideViewTest, PagesFollowTheFingerAndAnimate400MsOutExpo) {
    make(3);
    runtime.touchDown(160, 100);
    runtime.touchMove(150, 100);
    runtime.touchMove(130, 100);
    // The finger has gone from 160 to 130, so both pages stand 30 further left, at 130 and 450.
    EXPECT_EQ(centre(1), W / 2 - 30);
    EXPECT_EQ(centre(2), 3 * W / 2 - 30);
    runtime.touchMove(100, 100);
    // Released 60 to the left, past the limit of 40, so the view turns. The second page starts at
    // 480 - 60 = 420 and has 260 to go.
    runtime.rt().input().touch(Phase::Ended, 100, 100, 0);
    runtime.advance(100);
    // Out-expo: most of the way (from 420 to 160) after a quarter of the time.
    EXPECT_LT(centre(2), 420 - 0.7 * 260);
    EXPECT_GT(centre(2), W / 2);
    // Together with the first 100 this makes exactly 400 ms, so the pages must be in their final
    // places now.
    runtime.advance(300);
    EXPECT_NEAR(centre(2), W / 2, 1e-9);
    EXPECT_NEAR(centre(1), -W / 2, 1e-9);
    EXPECT_EQ(live(), (std::vector<int>{1, 2, 3}));
}

TEST_F(SlideViewTest, FromFourBackToThreeRebuildsTwoAndDropsFive) {
    make(6);
    // Three turns with no time between them: each new turn has to cope with the one before it
    // still running.
    for (int i = 0; i < 3; ++i) view->nextItem();
    runtime.advance(450);
    EXPECT_EQ(view->current(), 4);
    EXPECT_EQ(live(), (std::vector<int>{3, 4, 5}));
    // Page 2 was made at the start and has been dropped on the way to 4, so coming back to 3 needs
    // a second build.
    EXPECT_EQ(builds[2], 1);
    swipe(60);
    EXPECT_EQ(view->current(), 3);
    EXPECT_EQ(live(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(builds[2], 2);
    // The page must be gone from the display tree as well, not only from pages().
    EXPECT_FALSE(runtime.findByName("page5"));
    EXPECT_NEAR(centre(2), -W / 2, 1e-9);
}

TEST_F(SlideViewTest, NextItemTurnsAndMarksEachDotUntilTheLast) {
    make(3);
    view->nextItem();
    // Read without advancing the clock: the dot moves when the turn begins, not when the animation
    // ends.
    EXPECT_EQ(dotsOn(), (std::vector<bool>{false, true, false}));
    view->nextItem();
    EXPECT_EQ(dotsOn(), (std::vector<bool>{false, false, true}));
    // A dot that loses the mark gets its plain image back.
    EXPECT_TRUE(view->pager()->Pages[0].reg->isVisible);
    view->nextItem();  // the last page: nothing
    EXPECT_EQ(view->current(), 3);
    runtime.advance(450);
    EXPECT_NEAR(centre(3), W / 2, 1e-9);
}

TEST_F(SlideViewTest, OneRecordShowsNoDotAndSettles) {
    make(1);
    EXPECT_EQ(live(), (std::vector<int>{1}));
    // With a single page both images of its dot are hidden, so the pager shows nothing.
    EXPECT_FALSE(view->pager()->Pages[0].reg->isVisible);
    EXPECT_FALSE(view->pager()->Pages[0].on->isVisible);
    swipe(-100);
    EXPECT_EQ(view->current(), 1);
    EXPECT_NEAR(centre(1), W / 2, 1e-9);
}

TEST_F(SlideViewTest, AnEmptyListGivesTheBackdropAlone) {
    make(0);
    EXPECT_TRUE(view->pages().empty());
    EXPECT_EQ(view->pager()->numChildren(), 0);
    // Both drags are long enough to turn a page, but there is none. The current number stays at 1
    // even though no page 1 exists.
    swipe(-100);
    swipe(100);
    view->nextItem();
    EXPECT_EQ(view->current(), 1);
}

TEST_F(SlideViewTest, CleanUpDetachesTheSwipe) {
    make(3);
    view->cleanUp();
    // The whole console is compared, so this also proves that nothing else was logged since SetUp.
    EXPECT_EQ(console, std::vector<std::string>{"slides cleanUp"});
    // A drag of 100 to the left would turn the page if the view still listened.
    runtime.drag(160, 100, 60, 100);
    EXPECT_EQ(centre(1), W / 2);
    EXPECT_EQ(view->current(), 1);
}

TEST_F(SlideViewTest, ADragDuringATurnStopsTheIncomingPageWhereItIs) {
    make(3);
    view->nextItem();
    runtime.advance(60);
    double incoming = centre(2);
    // Makes sure the page is still on its way; if it had already arrived, the rest would prove
    // nothing about stopping it.
    ASSERT_GT(incoming, W / 2 + 1);
    runtime.touchDown(160, 100);
    // Read again after the touch, so the 3 units are measured from where the page was actually
    // caught.
    double atTouch = centre(2);
    runtime.touchMove(163, 100);
    EXPECT_NEAR(centre(2), atTouch + 3, 1e-9);
    runtime.advance(200);
    EXPECT_NEAR(centre(2), atTouch + 3, 1e-9);  // it follows the finger, not the animation
    runtime.touchUp(163, 100);
    runtime.advance(450);
    // Three units are below the limit, so the page settles. It settles on 2, because the turn had
    // already counted before the touch.
    EXPECT_EQ(view->current(), 2);
    EXPECT_NEAR(centre(2), W / 2, 1e-9);
}

TEST_F(SlideViewTest, EachViewStopsOnlyItsOwnAnimation) {
    auto first = make(3);
    SlideViewOptions o;
    // This view spans 300 to 443, clear of the first one, so touches at 350 reach only the second.
    o.top = 300;
    auto second = make(3, o);
    first->nextItem();
    runtime.advance(60);
    runtime.touchDown(160, 350);
    runtime.touchMove(165, 350);
    runtime.touchUp(165, 350);
    runtime.advance(450);
    // The touch on the second view came 60 ms into the first view's turn, which still has to run
    // to its end.
    EXPECT_NEAR(first->pages().at(2)->x, W / 2, 1e-9);
}

// ---------------------------------------------------------------- handing drags on

class SlideViewSliderTest : public SlideViewTest {
  protected:
    void SetUp() override {
        SlideViewTest::SetUp();
        widget::ScrollViewOptions o;
        o.width = 320, o.height = 400;
        slider = widget::newScrollView(&runtime.rt().topLevel(), o);
        // Gives the scroll view content taller than its 400, so there is something to scroll.
        newRect(slider.get(), 0, 0, 320, 1500)->isVisible = false;
    }
    // True builds the dashboard variant, 86 high at 23, which decides sooner who gets a drag.
    void makeIn(bool strip) {
        SlideViewOptions o;
        o.slider = slider;
        o.dashboard = strip;
        if (strip) o.h = 86, o.top = 23;
        make(3, o);
        slider->insert(view);
    }
    Input& input() { return runtime.rt().input(); }
    widget::ScrollViewPtr slider;
};

TEST_F(SlideViewSliderTest, ElevenUnitsDownGoToTheScrollView) {
    makeIn(false);
    runtime.touchDown(160, 100);
    runtime.touchMove(162, 104);
    runtime.touchMove(164, 108);
    // Eight units down are not past 10, so the backdrop still holds the touch. The next move makes
    // it 11 and hands it over.
    EXPECT_EQ(input().focus(0), view->backdrop());
    runtime.touchMove(166, 111);
    EXPECT_EQ(input().focus(0), slider);
    runtime.touchMove(100, 80);  // sideways now: the scroll view's, not the view's
    runtime.touchUp(100, 80);
    runtime.advance(800);
    EXPECT_EQ(view->current(), 1);
    EXPECT_EQ(centre(1), W / 2 + 4);  // it followed the first two small steps only
}

TEST_F(SlideViewSliderTest, ASidewaysStepOfSixDecidesForThePages) {
    makeIn(false);
    runtime.touchDown(160, 100);
    // Six units sideways against one down settle the drag for the pages, so the 15 units down that
    // follow no longer hand it over.
    runtime.touchMove(154, 101);  // sideways
    runtime.touchMove(150, 115);  // then down, past 10
    EXPECT_EQ(input().focus(0), view->backdrop());
    runtime.touchMove(100, 115);
    runtime.touchUp(100, 115);
    // The finger ended 60 to the left of where it began, enough to turn.
    EXPECT_EQ(view->current(), 2);
}

TEST_F(SlideViewSliderTest, TheStripDecidesOnTheFirstMovement) {
    struct Case {
        const char* what;
        std::vector<Point> moves;
        bool handedOver;
    } cases[] = {
        {"any sideways part follows the finger", {{161, 43}, {161, 60}, {161, 80}}, false},
        {"purely vertical by 2 goes to the scroll view", {{160, 42}}, true},
        {"purely vertical by 1 waits", {{160, 41}}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (view) view->removeSelf();
        makeIn(true);
        double before = centre(1);
        runtime.touchDown(160, 40);
        double lastX = 160;
        for (auto& m : c.moves) runtime.touchMove(m.x, m.y), lastX = m.x;
        // The scroll view must hold the touch exactly in the rows that expect it, so a hand-over
        // too early fails as well as one too late.
        EXPECT_EQ(input().focus(0) == slider, c.handedOver);
        // In the waiting row the finger never leaves 160, so the page must not have moved at all.
        if (!c.handedOver) {
            EXPECT_EQ(centre(1), before + (lastX - 160));
        }
        runtime.touchUp(lastX, c.moves.back().y);
        runtime.advance(800);
        // A handed-over drag may have scrolled the content; without this the next strip would not
        // lie under the touch at 40.
        slider->scrollToTop(0);
    }
}

// ---------------------------------------------------------------- the pager alone

TEST(SlidePager, SetPageMarksOneDot) {
    testing_support::TestRuntime runtime;
    // The calls run in order on one pager and the images are compared after the last, so {1, 3}
    // also shows that dot 1 is unmarked again.
    struct Case {
        int pages;
        std::vector<int> calls;
        std::vector<bool> on, reg;
    } cases[] = {
        {3, {1}, {true, false, false}, {false, true, true}},
        {3, {1, 3}, {false, false, true}, {true, true, false}},
        {1, {1}, {false}, {false}},
        {0, {1}, {}, {}},
    };
    for (auto& c : cases) {
        auto pager = SlideView::CreatePager(c.pages);
        for (int i : c.calls) pager->SetPage(i);
        std::vector<bool> on, reg;
        for (auto& e : pager->Pages) on.push_back(e.on->isVisible), reg.push_back(e.reg->isVisible);
        EXPECT_EQ(on, c.on);
        EXPECT_EQ(reg, c.reg);
        if (c.pages) {
            EXPECT_EQ(pager->Pages[0].reg->kind(), Kind::Image);
            // Cur stays empty when there are no pages, even though SetPage was called with 1.
            EXPECT_EQ(pager->Cur, c.calls.back());
        } else {
            EXPECT_FALSE(pager->Cur);
        }
    }
}

}  // namespace
