/*
 * Drives a paged view by taps, drags and direct calls, and checks which page is current, where the
 * pages stand and which tab looks active. The fixture's page callback records each page it builds
 * together with the view that asked, so the tests can tell a page that was kept from one built
 * again. A turn changes the current number and builds missing pages at once, while positions and
 * tab looks settle over time. That is why most checks of resting places follow an advance of 450
 * ms.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Input.h"
#include "shell/kit/NewSlideView.h"
#include "tests/shell/ShellFixture.h"

using namespace platform;

namespace {

// Width of the screen and of a page. A page one turn to the left rests at -W.
constexpr double W = 320;

// The ids start at 11 while tabs are numbered from 1, so a mix-up of id and number shows. The two
// empty values leave the gap and the move unset, which selects the defaults.
SlideTabs profileTabs() {
    return {{{11, "Chat"}, {12, "Categories"}, {13, "Badges"}, {14, "Photos"}}, {}, {}};
}

class NewSlideViewTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        G().DEBUG_MODE = DebugMode::Log;
    }
    std::shared_ptr<NewSlideView> make(SlideTabs tabs = profileTabs(), double top = 0,
                                       double h = 400) {
        NewSlideViewOptions o;
        o.data = std::move(tabs);
        o.top = top;
        o.h = h;
        // Called when a page is first needed. Captures the fixture, which must outlive the view,
        // and returns a group without a parent for the view to place.
        o.callback = [this](const SlideTab& t, NewSlideView& v) -> ObjPtr {
            built.push_back({t.Id, &v});
            auto g = newGroup(nullptr);
            newRect(g.get(), 0, 22, 300, 200)->name = "page" + std::to_string(t.Id);
            return g;
        };
        return NewSlideView::New(o);
    }
    // The tab of a view by its number.
    std::shared_ptr<SlideTabButton> tab(NewSlideView& v, int i) {
        // Tabs count from 1 but Pages is indexed from 0, so tab 4 is Pages[3]. There is no check
        // of i.
        return v.Pager->Pages[static_cast<size_t>(i - 1)].on;
    }
    // Whether each tab stands active (full height, opaque face).
    std::vector<bool> active(NewSlideView& v) {
        // The exact comparisons are meant to be strict: a tab in mid-animation, say at yScale 0.9,
        // is neither on nor off and fails the test. After a turn the animation has to be run to
        // its end before this is called.
        std::vector<bool> out;
        for (auto& e : v.Pager->Pages) {
            bool on = e.on->yScale == 1 && e.on->pageLabel->alpha == 1;
            bool off = e.on->yScale == 0.8 && e.on->pageLabel->alpha == 0.5;
            EXPECT_TRUE(on || off) << e.on->name << " is half way";
            out.push_back(on);
        }
        return out;
    }
    // Page i must have been built already; i is the tab number, not the id.
    double pageX(NewSlideView& v, int i) { return v.pages().at(i)->x; }
    // Without an argument it gives the ids of all views in the order they were built, otherwise
    // those of one view.
    std::vector<int64_t> builtIds(const NewSlideView* v = nullptr) {
        std::vector<int64_t> ids;
        for (auto& [id, view] : built)
            if (!v || view == v) ids.push_back(id);
        return ids;
    }

    // The view pointers are only compared, not followed, so an entry may outlast its view.
    std::vector<std::pair<int64_t, NewSlideView*>> built;
};

TEST_F(NewSlideViewTest, TheTabRowFollowsGapAndMove) {
    struct Case {
        const char* what;
        std::optional<double> gap, move;
        double width;
        // Left edges are one tab width plus 2 apart: 9 + 74 + 2 = 85, and 5 + 76 + 2 = 83. The row
        // is centred: the defaults end at 237 + 74 = 311, which leaves 9 on the right as on the
        // left.
        std::vector<double> lefts;
    } cases[] = {
        {"the defaults", std::nullopt, std::nullopt, 74, {9, 85, 161, 237}},
        {"the shares tab's 4 and 2", 4, 2, 76, {5, 83, 161, 239}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        SlideTabs tabs = profileTabs();
        tabs.pagerGap = c.gap;
        tabs.pagerMove = c.move;
        auto v = make(tabs);
        for (int i = 1; i <= 4; ++i) {
            auto t = tab(*v, i);
            EXPECT_EQ(t->orgX, c.lefts[static_cast<size_t>(i - 1)]);
            // Measured on inactive tabs too, which are squeezed to 0.8 in height. The squeeze is
            // about the middle, so the centre stays at 22.5 and the width is not touched.
            Rect2 back = t->child(1)->contentBounds();
            EXPECT_NEAR(back.x, c.lefts[static_cast<size_t>(i - 1)], 1e-9);
            EXPECT_NEAR(back.w, c.width, 1e-9);
            EXPECT_NEAR(back.y + back.h / 2, 22.5, 1e-9);  // centred on the row's middle
            auto face = t->pageLabel;
            Rect2 pic = face->child(1)->contentBounds();
            EXPECT_NEAR(pic.w, c.width, 1e-9);
            auto label = std::static_pointer_cast<TextObject>(face->child(2));
            EXPECT_EQ(label->text(), profileTabs().tabs[static_cast<size_t>(i - 1)].Label);
            EXPECT_EQ(label->font(), TextFont);
            EXPECT_EQ(label->fontSize(), 14);
            EXPECT_EQ(label->fill, Color::rgba(255, 255, 255));
            Rect2 lb = label->contentBounds();
            EXPECT_NEAR(lb.x + lb.w / 2, back.x + back.w / 2, 1e-9);
        }
        v->removeSelf();
    }
}

TEST_F(NewSlideViewTest, ItOpensOnPageOneWithTabOneActive) {
    auto v = make(profileTabs(), 30, 400);
    EXPECT_EQ(v->y, 30);
    // Only the first page is built on opening; the others wait until they are turned to.
    EXPECT_EQ(builtIds(), std::vector<int64_t>{11});
    EXPECT_EQ(built[0].second, v.get());
    EXPECT_EQ(v->current(), 1);
    EXPECT_EQ(pageX(*v, 1), 0);
    EXPECT_EQ(v->pages().at(1)->y, 22.5);
    // The row is placed by its centre, so 22.5 is half of its 45 height. In a view that starts at
    // 30 its top edge is therefore at 30.
    EXPECT_EQ(v->Pager->y, 22.5);
    EXPECT_EQ(v->Pager->height(), 45);
    Rect2 bar = v->Pager->child(1)->contentBounds();
    EXPECT_EQ(bar.y, 30);
    EXPECT_EQ(bar.w, W);
    EXPECT_EQ(v->slideBackground->width(), W);
    EXPECT_EQ(v->slideBackground->height(), 400);
    EXPECT_EQ(active(*v), (std::vector<bool>{true, false, false, false}));
    // The tab row stands in front of the pages.
    EXPECT_EQ(v->child(v->numChildren()), v->Pager);
}

TEST_F(NewSlideViewTest, TappingTabFourFromTabOneTurnsThreeTimes) {
    auto v = make();
    auto field = runtime.nativeUI().newTextField(0, 500, 100, 30);
    runtime.nativeUI().setKeyboardFocus(field);
    console.clear();
    ASSERT_TRUE(runtime.tap(tab(*v, 4)));
    EXPECT_EQ(console,
              (std::vector<std::string>{"on pager 4 tap", "gotoSlide 4\tcurrent slide 1"}));
    EXPECT_FALSE(runtime.nativeUI().keyboardFocus());
    // Checked before the clock moves: the three turns happen within the tap. Pages 2 and 3 are
    // passed through and so built as well.
    EXPECT_EQ(v->current(), 4);
    EXPECT_EQ(builtIds(), (std::vector<int64_t>{11, 12, 13, 14}));
    runtime.advance(450);
    EXPECT_EQ(active(*v), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(pageX(*v, 4), 0);
    // The current tab is brought in front of the others.
    EXPECT_EQ(v->Pager->child(v->Pager->numChildren()), tab(*v, 4));
    // Back to tab 2: the pages are kept, nothing is built again.
    ASSERT_TRUE(runtime.tap(tab(*v, 2)));
    runtime.advance(450);
    EXPECT_EQ(v->current(), 2);
    EXPECT_EQ(builtIds().size(), 4u);
    EXPECT_EQ(active(*v), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(pageX(*v, 2), 0);
}

TEST_F(NewSlideViewTest, GotoSlideOutsideTheTabsDoesNothing) {
    auto v = make();
    console.clear();
    v->gotoSlide(0);
    v->gotoSlide(5);
    EXPECT_EQ(v->current(), 1);
    // 0 and 5 lie just outside the four tabs. The empty console shows that the call returns before
    // it logs anything.
    EXPECT_TRUE(console.empty());
}

TEST_F(NewSlideViewTest, OnTheLastPageNextItemWrapsAndADragDoesNot) {
    auto v = make();
    v->gotoSlide(4);
    runtime.advance(450);
    runtime.drag(200, 300, 159, 300);  // 41 to the left
    runtime.advance(450);
    EXPECT_EQ(v->current(), 4);
    EXPECT_NEAR(pageX(*v, 4), 0, 1e-9);
    v->nextItem();
    EXPECT_EQ(v->current(), 1);
    // Page 1 rested on the left after the earlier turns, but a wrap forwards must enter from the
    // right, so it is moved to W before it slides.
    EXPECT_EQ(pageX(*v, 1), W);  // in from just right of the screen
    runtime.advance(450);
    EXPECT_NEAR(pageX(*v, 1), 0, 1e-9);
    EXPECT_NEAR(pageX(*v, 4), -W, 1e-9);
    EXPECT_EQ(active(*v), (std::vector<bool>{true, false, false, false}));
}

// Going back from page 1 wraps to page 4. Where page 4 starts depends on whether it exists: a new
// one appears at 0 straight away, a kept one is put at -W and slides in.
TEST_F(NewSlideViewTest, PrevItemOnTheFirstPageBringsTheLast) {
    struct Case {
        const char* what;
        bool visitedLast;
        double startX;
    } cases[] = {
        {"never shown: built in place", false, 0},
        {"shown before: in from the left", true, -W},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        built.clear();
        auto v = make();
        if (c.visitedLast) {
            // Going to 4 and back to 1 leaves page 4 built but not shown, which is the state this
            // case needs.
            v->gotoSlide(4);
            v->gotoSlide(1);
            runtime.advance(450);
        }
        v->prevItem();
        EXPECT_EQ(v->current(), 4);
        EXPECT_EQ(pageX(*v, 4), c.startX);
        EXPECT_EQ(builtIds().back(), 14);
        runtime.advance(450);
        EXPECT_NEAR(pageX(*v, 4), 0, 1e-9);
        EXPECT_EQ(active(*v), (std::vector<bool>{false, false, false, true}));
        v->removeSelf();
    }
}

// While the tabs animate, a touch stops the pages and its moves are ignored, but the release still
// compares start and end. Here 200 to 150 is 50 to the left, so page 2 turns on to 3.
TEST_F(NewSlideViewTest, MovesWaitForTheTabsButTheReleaseTurns) {
    auto v = make();
    v->gotoSlide(2);
    v->gotoSlide(1);
    runtime.advance(450);
    EXPECT_NEAR(pageX(*v, 2), 2 * W, 1e-9);  // the right neighbour rests a width of gap away
    v->nextItem();
    runtime.advance(60);
    runtime.touchDown(200, 300);
    double incoming = pageX(*v, 2);
    // Makes sure the page is still on its way; if it had arrived, the check that it stopped would
    // prove nothing.
    ASSERT_GT(incoming, 1);
    runtime.touchMove(190, 300);
    runtime.touchMove(150, 300);
    EXPECT_EQ(pageX(*v, 2), incoming);  // stopped where it was, and not following
    runtime.touchUp(150, 300);
    EXPECT_EQ(v->current(), 3);
    runtime.advance(450);
    EXPECT_NEAR(pageX(*v, 3), 0, 1e-9);
    // Once the tabs rest, moves move the pages again.
    runtime.touchDown(200, 300);
    runtime.touchMove(190, 300);
    EXPECT_NEAR(pageX(*v, 3), -10, 1e-9);
    // The neighbour on the left moves along with the current page and keeps its distance of W:
    // -320 - 10 = -330.
    EXPECT_NEAR(pageX(*v, 2), -W - 10, 1e-9);
    // 10 is too short to turn, so both pages slide back to where they rested.
    runtime.touchUp(190, 300);
    runtime.advance(450);
    EXPECT_NEAR(pageX(*v, 3), 0, 1e-9);
    EXPECT_NEAR(pageX(*v, 2), -W, 1e-9);
}

TEST_F(NewSlideViewTest, ADragSentToTheBackgroundTurnsThePage) {
    auto v = make();
    // A list inside the page hands its sideways drag to the view.
    auto pane = newRect(v->pages().at(1).get(), 0, 50, 320, 200);
    // Weak, because the handler is stored on an object inside the view; a strong pointer to the
    // background would keep it alive from within.
    std::weak_ptr<RectObject> bg = v->slideBackground;
    pane->touch = [bg](TouchEvent& e) {
        // Only the start of the touch is passed on. The background has to take over the rest of
        // the drag by itself, and 60 to the left then turns the page.
        if (e.phase == Phase::Began) Input::dispatchTouch(bg.lock(), e);
        return true;
    };
    runtime.drag(200, 150, 140, 150);
    EXPECT_EQ(v->current(), 2);
    runtime.advance(450);
    EXPECT_NEAR(pageX(*v, 2), 0, 1e-9);
}

// The current page, the built pages and the tab animation belong to each view. The shares view
// covers y 0 to 250 and the profile view starts at 300, so a touch at 150 concerns the first
// alone.
TEST_F(NewSlideViewTest, TwoViewsTurnAlone) {
    auto shares = make(profileTabs(), 0, 250);
    auto profile = make(profileTabs(), 300, 250);
    ASSERT_TRUE(runtime.tap(tab(*profile, 3)));
    EXPECT_EQ(profile->current(), 3);
    EXPECT_EQ(shares->current(), 1);
    ASSERT_TRUE(runtime.tap(tab(*shares, 2)));
    runtime.advance(450);
    EXPECT_EQ(shares->current(), 2);
    EXPECT_EQ(profile->current(), 3);
    EXPECT_EQ(builtIds(shares.get()), (std::vector<int64_t>{11, 12}));
    EXPECT_EQ(builtIds(profile.get()), (std::vector<int64_t>{11, 12, 13}));
    EXPECT_EQ(active(*shares), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(active(*profile), (std::vector<bool>{false, false, true, false}));
    // A drag on one while the other's tabs animate.
    profile->nextItem();
    // The profile view is in the middle of its turn from 3 to 4. The drag must still take the
    // shares view from 2 to 3 and leave the other turn to finish.
    runtime.drag(200, 150, 100, 150);
    EXPECT_EQ(shares->current(), 3);
    runtime.advance(450);
    EXPECT_EQ(profile->current(), 4);
    EXPECT_NEAR(pageX(*profile, 4), 0, 1e-9);
}

}  // namespace
