// The base screen: its layers, its one close by the arrow, the logo and the back key, and the
// back-key stack.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"

using namespace platform;
using testing_support::leftovers;

namespace {

// A derived screen as the game writes one: content as the second child, a wrapped backFunc.
class TestScreen : public NavigationView {
  public:
    // Hides the base class's New so that the pointer has the derived type. The constructor is
    // protected, so a screen starts out owned by a shared_ptr.
    static std::shared_ptr<TestScreen> New(Group* parent) {
        return Screen::make<TestScreen>(parent);
    }
    GroupPtr GetScreen() override {
        CreateBaseScreen(options);
        auto content = newRect(nullptr, 0, navigationBarHeight, 100, 100);
        content->name = "content";
        // Indices count from 1. The background is child 1, so inserting at 2 puts the content
        // right above it and moves the scroller, bar and header up by one. CreateBaseScreen has to
        // run first, because it fills the group this inserts into.
        mainGroup->insert(2, content);
        return mainGroupPtr();
    }
    Options options;

  protected:
    TestScreen() = default;
};

class NavigationViewTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        holder = newGroup(nullptr);
    }
    // The returned pointer is a strong reference. A test that checks when the screen is freed must
    // keep only a weak_ptr and let this one go out of scope before it advances the clock.
    std::shared_ptr<TestScreen> open() {
        auto s = TestScreen::New(holder.get());
        EXPECT_EQ(s->GetScreen(), s) << "GetScreen returns mainGroup, the screen itself";
        return s;
    }
    // Parent of the screens opened here. It is what keeps them alive once a test drops its own
    // pointer, and its child count tells whether one is still shown.
    GroupPtr holder;
};

}  // namespace

// ---------------------------------------------------------------- the back-key stack

TEST_F(NavigationViewTest, StackGivesEntriesBackNewestFirst) {
    auto stack = Stack::New();
    auto a = newRect(nullptr, 0, 0, 1, 1), b = newRect(nullptr, 0, 0, 1, 1),
         c = newRect(nullptr, 0, 0, 1, 1);
    stack.Push(a), stack.Push(b), stack.Push(c);
    EXPECT_EQ(stack.elementsNum, 3);
    // The stack holds weak references, hence the lock. The oldest entry is at the front and Pull
    // takes from the other end.
    EXPECT_EQ(stack.elements.front().lock(), a);
    EXPECT_EQ(stack.Pull(), c);
    EXPECT_EQ(stack.Pull(), b);
    EXPECT_EQ(stack.Pull(), a);
    // Pulling from an empty stack gives null and leaves the count at 0, not at -1.
    EXPECT_EQ(stack.Pull(), nullptr);
    EXPECT_EQ(stack.elementsNum, 0);
}

// A listener is checked when it is registered, not when the key is pressed: both a null one and
// one without onAndroidBack throw std::invalid_argument with their own message.
TEST_F(NavigationViewTest, AddAndroidBackListenerRefusesWhatTheKeyCannotRun) {
    EXPECT_FALSE(G().androidBackListenersStack) << "absent until the first registration";
    struct Case {
        ObjPtr listener;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, "addAndroidBackListener ERROR. listener is nil"},
        {newRect(nullptr, 0, 0, 1, 1),
         "addAndroidBackListener ERROR. listener.onAndroidBack is nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            addAndroidBackListener(c.listener);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Raised inside a callback, the error reaches the unhandled-error hook.
    std::vector<std::string> reported;
    runtime.rt().setUnhandledErrorHook(
        [&](const std::string& message, const std::string&) { reported.push_back(message); });
    // The timer is due after 10 ms and the clock moves 50, so the throw happens inside the
    // runtime's own loop, where no try block of the test surrounds it.
    timer::performWithDelay(10, [] { addAndroidBackListener(nullptr); });
    runtime.advance(50);
    EXPECT_EQ(reported, std::vector<std::string>{"addAndroidBackListener ERROR. listener is nil"});

    auto ok = newRect(nullptr, 0, 0, 1, 1);
    // The handler must be set before the registration, or this object would be refused like the
    // plain rectangle above.
    ok->onAndroidBack = [] { return true; };
    addAndroidBackListener(ok);
    ASSERT_TRUE(G().androidBackListenersStack);
    // A count of 1 also shows that none of the refused calls left an entry behind.
    EXPECT_EQ(G().androidBackListenersStack->elementsNum, 1);
}

TEST_F(NavigationViewTest, TheBackKeyRunsTheNewestLiveListener) {
    // Entries pushed oldest first; the walk expects the one named to run.
    enum class Entry { Live, Removed, Parentless, HandlerLess, Freed };
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        int runs;  // index of the entry that runs, -1 for none
    };
    const Case cases[] = {
        {"an empty stack", {}, -1},
        {"one live", {Entry::Live}, 0},
        {"the newest of two live", {Entry::Live, Entry::Live}, 1},
        {"past a removed one", {Entry::Live, Entry::Removed}, 0},
        {"past a parentless one", {Entry::Live, Entry::Parentless}, 0},
        {"past one without a handler", {Entry::Live, Entry::HandlerLess}, 0},
        {"past a freed one", {Entry::Live, Entry::Freed}, 0},
        {"none live", {Entry::Removed, Entry::Parentless, Entry::HandlerLess, Entry::Freed}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts without a stack, so entries left over from the round before can't be
        // found by the walk.
        G().androidBackListenersStack.reset();
        std::vector<int> ran;
        std::vector<ObjPtr> kept;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            auto o = newRect(holder.get(), 0, 0, 10, 10);
            // The index is captured by value, so each handler reports its own position. A
            // reference would be read after the loop variable is gone.
            o->onAndroidBack = [&ran, i] {
                ran.push_back(static_cast<int>(i));
                return true;
            };
            // Registration comes before the entry is spoiled, because it refuses a listener
            // without a handler. What counts is the state at the time of the key press.
            addAndroidBackListener(o);
            switch (c.entries[i]) {
                case Entry::Live:
                    kept.push_back(o);
                    break;
                // Still referenced from kept, so the weak entry can be locked and the walk has to
                // notice the removal itself. In the Freed case nothing is kept and the weak entry
                // expires instead.
                case Entry::Removed:
                    o->removeSelf();
                    kept.push_back(o);
                    break;
                case Entry::Parentless:
                    holder->remove(o);
                    kept.push_back(std::make_shared<RectObject>(1, 1));
                    break;
                case Entry::HandlerLess:
                    o->onAndroidBack = nullptr;
                    kept.push_back(o);
                    break;
                case Entry::Freed:
                    o->removeSelf();
                    break;
            }
        }
        runtime.frame();  // the freed one goes at the frame boundary
        EXPECT_EQ(runAndroidBack(), c.runs >= 0);
        if (c.runs >= 0) {
            // Just one handler runs per key press. For a live entry 0 below a removed entry 1, the
            // walk pulls 1, passes over it, runs 0 and stops, so ran is {0}.
            EXPECT_EQ(ran, std::vector<int>{c.runs});
        } else {
            EXPECT_TRUE(ran.empty());
        }
        // The entries it pulled are gone: what ran and everything newer.
        int left = G().androidBackListenersStack ? G().androidBackListenersStack->elementsNum : 0;
        // Entries older than the one that ran stay, and their number equals its index. With two
        // live entries, 1 runs and one is left; if none runs, the walk has emptied the stack.
        EXPECT_EQ(left, c.runs >= 0 ? c.runs : 0);
        for (auto& o : kept) o->removeSelf();
    }
}

// ---------------------------------------------------------------- the screen

TEST_F(NavigationViewTest, TheBaseScreenStandsInTheOrderOfItsLayers) {
    int registered = 0;
    ObjPtr registeredWith;
    // Set before open(), because the screen announces itself while it is being built.
    G().insertScreenToCntainersArr = [&](const ObjPtr& s) {
        ++registered;
        registeredWith = s;
    };
    auto s = open();
    // A plain pointer to the screen itself; an owning one would be a cycle that keeps the screen
    // alive after its parent lets go.
    EXPECT_EQ(s->mainGroup, s.get());
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(registeredWith, s);
    EXPECT_FALSE(s->exited);

    // bottom to top: background, content, scroller, bar, header
    ASSERT_GE(s->numChildren(), 5);
    EXPECT_EQ(s->child(1), s->mainGroupBg);
    EXPECT_EQ(s->child(2)->name, "content");
    EXPECT_EQ(s->child(3), s->scroller);
    EXPECT_EQ(s->child(4), s->navigationBar);
    EXPECT_EQ(s->child(5), s->myBalanceGroup);

    // The background starts below the 44 high bar but keeps the full 568 height, so it reaches to
    // 612.
    EXPECT_EQ(s->mainGroupBg->y, 44);
    EXPECT_EQ(s->mainGroupBg->width(), 320);
    EXPECT_EQ(s->mainGroupBg->height(), 568);
    EXPECT_EQ(s->scroller->y, 44);
    EXPECT_EQ(s->scroller->viewWidth(), 320);
    // 568 less 101. The height test further down checks the same difference for other devices.
    EXPECT_EQ(s->scroller->viewHeight(), 467);

    auto& bar = *s->navigationBar;
    // The casts are unchecked and rely on the order of the bar's children: the black band first,
    // the grey one second.
    auto black = std::static_pointer_cast<RectObject>(bar.child(1));
    auto grey = std::static_pointer_cast<RectObject>(bar.child(2));
    EXPECT_EQ(black->width(), 360);
    EXPECT_EQ(black->fill, Color::rgba(0, 0, 0, 255));
    EXPECT_EQ(grey->y, 22);
    EXPECT_EQ(grey->fill, Color::rgba(67, 67, 67, 255));
    EXPECT_EQ(bar.backButton->x, 0);
    EXPECT_EQ(bar.backButton->y, 3);
    // These are content coordinates, not the button's own. The button stands at (0, 3), so an
    // arrow at (5, 8) is 5 in from its left and top. It ends at 38, which leaves 5 before the logo
    // at 43.
    Rect2 arrow = bar.backButton->child(2)->contentBounds();
    EXPECT_EQ(arrow.x, 5);
    EXPECT_EQ(arrow.y, 8);
    EXPECT_EQ(arrow.w, 33);
    Rect2 logoRect = bar.logoRect->contentBounds();
    EXPECT_EQ(logoRect.x, 43);
    EXPECT_EQ(logoRect.y, 3);
    EXPECT_EQ(logoRect.w, 128);
    EXPECT_EQ(logoRect.h, 34);

    // The background and the bands take what lands on them.
    int under = 0;
    auto beneath = newRect(nullptr, 0, 0, 320, 568);
    beneath->tap = [&](TapEvent&) { return ++under, true; };
    // The catcher was made after the screen and would lie above it. Bringing holder to the front
    // puts it underneath, so a tap reaches it only if the screen lets the tap through.
    holder->toFront();
    runtime.tapAt(300, 30);   // a band
    runtime.tapAt(300, 300);  // the page
    EXPECT_EQ(under, 0);
}

// The first tap sets exited at once, while Close and the removal wait for the 100 ms. The second
// tap finds the screen already closing and must not start another close.
TEST_F(NavigationViewTest, TheArrowClosesOnceAfter100ms) {
    struct Case {
        const char* name;
        bool throws;
    };
    for (const Case c : {Case{"a Close that counts", false}, Case{"a Close that throws", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> reported;
        runtime.rt().setUnhandledErrorHook(
            [&](const std::string& m, const std::string&) { reported.push_back(m); });
        // Taken before the screen exists, so the comparison at the end covers what building,
        // showing and closing it may leave behind.
        auto base = leftovers();
        std::weak_ptr<TestScreen> weak;
        int closes = 0;
        {
            auto s = open();
            // Captures the counter and the flag but not the screen. A strong pointer to the
            // screen, stored in its own Close, would keep it alive and the weak pointer would not
            // expire.
            s->Close = [&closes, throws = c.throws] {
                ++closes;
                if (throws) throw std::runtime_error("Close failed");
            };
            weak = s;
        }
        // Two taps in one frame, well within the 100 ms.
        auto& input = runtime.rt().input();
        for (int i = 0; i < 2; ++i) {
            // The touches go straight into the input with no advance of the clock between them.
            input.touch(Phase::Began, 20, 20);
            input.touch(Phase::Ended, 20, 20);
            EXPECT_TRUE(weak.lock()->exited);
        }
        // 90 ms is still short of the delay; the further 60 bring it to 150, past the delay with
        // room for the frame that frees the screen.
        runtime.advance(90);
        EXPECT_FALSE(weak.expired()) << "shown until the 100 ms have passed";
        EXPECT_EQ(closes, 0);
        runtime.advance(60);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(weak.expired()) << "freed at the frame boundary after its removal";
        // The error of Close goes where every callback's error goes, and the close still ends.
        ASSERT_EQ(reported.size(), c.throws ? 1u : 0u);
        if (c.throws) {
            EXPECT_NE(reported[0].find("Close failed"), std::string::npos) << reported[0];
        }
        EXPECT_EQ(holder->numChildren(), 0);
        EXPECT_EQ(leftovers(), base);
    }
}

// Pins the order of the delayed step: keyboard focus dropped, scroller removed, Close, then the
// onClose undos from newest to oldest. The order is the same if the screen was taken off its
// parent while the step was pending.
TEST_F(NavigationViewTest, TheCloseStepRunsInOrderAndOnceAPlainRemovalCameInBetween) {
    struct Case {
        const char* name;
        bool sweep;  // a plain removal within the 100 ms
    };
    for (const Case c : {Case{"alone", false}, Case{"then swept", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> steps;
        // The hook in place before the screen opens. installHook puts the screen's own over it,
        // and the close has to bring this one back.
        G().closeCB = [&] { steps.push_back("kept closeCB"); };
        // A focused field makes the first part of the step visible: the focus must last until the
        // delay is over and be gone when Close runs.
        auto field = runtime.nativeUI().newTextField(0, 0, 100, 30);
        runtime.nativeUI().setKeyboardFocus(field);
        std::weak_ptr<TestScreen> weak;
        std::weak_ptr<DisplayObject> scroller;
        {
            auto s = open();
            scroller = s->scroller;
            s->installHook(G().closeCB, [&] { steps.push_back("screen closeCB"); });
            s->onClose([&] { steps.push_back("undo 1"); });
            s->onClose([&] { steps.push_back("undo 2"); });
            s->scroller->Close = [&] { steps.push_back("scroller removed"); };
            // A raw pointer avoids the ownership cycle. It is valid here because Close runs while
            // the screen still exists.
            s->Close = [&, raw = s.get()] {
                steps.push_back("Close");
                EXPECT_FALSE(runtime.nativeUI().keyboardFocus()) << "the keyboard went first";
                EXPECT_FALSE(raw->scroller);
            };
            weak = s;
            s->backFunc();
            EXPECT_TRUE(s->exited);
        }
        EXPECT_TRUE(runtime.nativeUI().keyboardFocus()) << "nothing before the 100 ms";
        // The screen is the only child of holder. Removing it directly does not cancel the pending
        // step, so the list below is expected in both rounds.
        if (c.sweep) holder->child(1)->removeSelf();
        runtime.advance(150);
        EXPECT_EQ(steps,
                  (std::vector<std::string>{"scroller removed", "Close", "undo 2", "undo 1"}));
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(scroller.expired());
        // Calls whatever hook is installed now. It must append the earlier hook's text, which
        // shows that the screen's replacement went with the screen.
        G().closeCB();
        EXPECT_EQ(steps.back(), "kept closeCB");
        field->removeSelf();
    }
}

// The counterpart of the test above: backFunc was not called, so no step is pending and removal
// alone runs neither Close nor the release of held flags.
TEST_F(NavigationViewTest, APlainRemovalRunsNothing) {
    int closes = 0;
    std::weak_ptr<TestScreen> weak;
    {
        auto s = open();
        s->Close = [&] { ++closes; };
        s->holdFlag(G().doNotRefreshHOFScr);
        weak = s;
    }
    holder->child(1)->removeSelf();
    // Twice the close delay, so a close step started by mistake would have shown itself.
    runtime.advance(200);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(G().doNotRefreshHOFScr) << "the flag stays as the removal left it";
    EXPECT_FALSE(runAndroidBack()) << "its entry is dropped";
}

// The arrow and the logo look up backFunc at the time of the tap, so they run the wrapper. The key
// goes its own way to the base close: own stays 0, yet closes still becomes 1.
TEST_F(NavigationViewTest, AReplacedBackFuncRunsFromTheArrowAndTheLogoButNotTheKey) {
    struct Way {
        const char* name;
        std::function<void()> go;
        bool replaced;
    };
    const Way ways[] = {
        {"the arrow", [&] { runtime.tapName("backButton"); }, true},
        {"the logo", [&] { runtime.tapName("logoRect"); }, true},
        {"the back key", [] { EXPECT_TRUE(runAndroidBack()); }, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        G().androidBackListenersStack.reset();
        int own = 0, closes = 0;
        std::weak_ptr<TestScreen> weak;
        {
            auto s = open();
            s->Close = [&] { ++closes; };
            // Copied before the member is overwritten. The wrapper must call it, or the screen
            // would not close and closes would stay 0.
            auto saved = s->backFunc;
            s->backFunc = [&own, saved] {
                ++own;
                saved();
            };
            weak = s;
        }
        way.go();
        runtime.advance(150);
        EXPECT_EQ(own, way.replaced ? 1 : 0);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(weak.expired());
    }
}

// The arrow does not go through the back-key stack, so the closed screen's entry may still lie
// above the older one. The key must pass over it and run the older listener once.
TEST_F(NavigationViewTest, AScreenClosedByItsArrowLeavesTheKeyToTheOlderOne) {
    auto older = newRect(holder.get(), 0, 0, 1, 1);
    int olderRuns = 0;
    older->onAndroidBack = [&] { return ++olderRuns, true; };
    addAndroidBackListener(older);
    open();
    runtime.tapName("backButton");
    runtime.advance(150);
    EXPECT_TRUE(runAndroidBack());
    EXPECT_EQ(olderRuns, 1);
}

TEST_F(NavigationViewTest, BalanceHeaderVisibility) {
    auto s = open();
    auto first = s->myBalanceGroup;
    ASSERT_TRUE(first);
    // With indices from 1, the child count is also the index of the topmost child.
    EXPECT_EQ(s->child(s->numChildren()), first);
    // Showing the header again builds a new one and records it, without removing the one before.
    // Only the recorded header is taken away by a later false.
    s->SetBalanceGroupVisible(true);
    auto second = s->myBalanceGroup;
    EXPECT_NE(second, first);
    EXPECT_EQ(s->child(s->numChildren()), second) << "the newer on top";
    EXPECT_EQ(first->parent(), s.get()) << "the older one stays";
    s->SetBalanceGroupVisible(false);
    EXPECT_FALSE(s->myBalanceGroup);
    EXPECT_TRUE(second->isRemoved());
    EXPECT_FALSE(first->isRemoved());
    s->SetBalanceGroupVisible(false);  // none recorded: nothing
    EXPECT_FALSE(first->isRemoved());
}

// A plain TEST without the fixture, since each round needs a runtime for a different device.
TEST(NavigationViewHeights, ScrollerHeightFollowsTheContentHeight) {
    struct Case {
        const char* model;
        int w, h;
        double content, scroller;
    };
    const Case cases[] = {
        {"iPhone", 640, 960, 480, 379},
        {"Android", 480, 800, 512, 411},
        {"iPhone", 640, 1136, 568, 467},
        {"Android", 1080, 1920, 570, 469},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // The globals outlive a round's runtime, so they are cleared before the next one is built
        // and again after the last.
        resetGlobals();
        testing_support::TestRuntimeOptions o;
        o.device.model = c.model;
        o.device.platformName = std::string(c.model) == "Android" ? "Android" : "iOS";
        o.device.pixelWidth = c.w, o.device.pixelHeight = c.h;
        testing_support::TestRuntime t(o);
        ASSERT_EQ(t.rt().contentHeight(), c.content);
        // The content height less 101: 480 gives 379 and 570 gives 469.
        EXPECT_EQ(NavigationView::scrollerHeight(), c.scroller);
        auto s = NavigationView::New();
        s->GetScreen();
        EXPECT_EQ(s->scroller->viewHeight(), c.scroller);
        auto other = NavigationView::New();
        // A height passed in the options is used as it stands. Here it is larger by the tab bar,
        // so 379 becomes 431.
        other->CreateBaseScreen({.scrollerHeight = c.scroller + tabBarHeight});
        EXPECT_EQ(other->scroller->viewHeight(), c.scroller + 52);
    }
    resetGlobals();
}

// No listener, timer or global may own a screen. It lives through 500 ms with only weak pointers
// outside its parent, and goes after each way of removal.
TEST_F(NavigationViewTest, TheScreenIsHeldByItsParentAlone) {
    struct Way {
        const char* name;
        std::function<void(TestScreen&)> go;
    };
    const Way ways[] = {
        {"backFunc", [](TestScreen& s) { s.backFunc(); }},
        {"a direct removal of its group", [](TestScreen& s) { s.removeSelf(); }},
        {"removeObject", [](TestScreen& s) { Utils::removeObject(s.shared_from_this()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        std::weak_ptr<TestScreen> weak;
        {
            auto s = open();
            weak = s;
        }
        runtime.advance(500);
        ASSERT_FALSE(weak.expired());
        // The temporary from lock() lives to the end of this statement, so the screen can't be
        // destroyed in the middle of the call, yet nothing holds it afterwards.
        way.go(*weak.lock());
        // Only backFunc waits 100 ms; 150 covers that and the frame in which the object is freed.
        runtime.advance(150);
        EXPECT_TRUE(weak.expired());
    }
}
