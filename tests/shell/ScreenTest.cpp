// Every way a screen goes: by its one close, or by a plain removal.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/Screen.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/support/Leftovers.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::leftovers;
using testing_support::TestRuntime;

namespace {

// A small pop-up: a ticking timer and a fade it owns, `closeCB` and a do-not-refresh flag it
// holds, a close button and the back key, both reaching close().
class Popup : public Screen {
  public:
    int ticks = 0;

  protected:
    Popup() {
        name = "popup";
        auto bg = newRect(this, 0, 0, 200, 200);
        bg->alpha = 0;
        TransitionParams fade;
        // At 5000 the fade is still running when the tests make the screen go, so a fade that
        // outlives its owner shows up in the leftovers.
        fade.time = 5000;
        fade.alpha = 1;
        transition::to(bg, fade, this);
        timer::performWithDelay(
            100, [this] { ++ticks; }, 0, this);
        auto button = newRect(this, 150, 0, 50, 50);
        button->name = "popupClose";
        button->tap = [this](TapEvent&) {
            close();
            return true;
        };
        // The returned handle is let go, not stored; the last argument makes the screen the owner,
        // and the listener must end with it.
        rt().addKeyListener(
                [this](const KeyEvent& e) {
                    // The press going down is passed on as not handled; the key closes the pop-up
                    // when it comes up.
                    if (e.keyName != "back" || e.phase != "up") return false;
                    close();
                    return true;
                },
                this)
            .release();
        // The hook and the flag below are undone by close() alone. The timer, the fade and the key
        // listener end with the screen however it goes.
        installHook(G().closeCB, [this] { close(); });
        holdFlag(G().doNotRefreshMission);
    }
};

// A base screen with the same work: its arrow is its close button; the back key walks the
// back-key stack, as the system events do.
class BaseScreen : public NavigationView {
  public:
    int ticks = 0;
    // The work starts here and not in the constructor, so whoever makes this screen must call
    // GetScreen() before there is anything to tick or close.
    GroupPtr GetScreen() override {
        CreateBaseScreen();
        timer::performWithDelay(
            100, [this] { ++ticks; }, 0, this);
        rt().addKeyListener(
                [](const KeyEvent& e) {
                    // The result of runAndroidBack() is passed on, so the key counts as handled
                    // just when the stack had something to do.
                    return e.keyName == "back" && e.phase == "up" && runAndroidBack();
                },
                this)
            .release();
        installHook(G().closeCB, [this] { backFunc(); });
        holdFlag(G().doNotRefreshMission);
        return mainGroupPtr();
    }
};

// Two kinds made for this table; the game's own screens are rows of tests/screens.
struct ScreenKind {
    const char* name;
    std::function<std::shared_ptr<Screen>(Group* parent)> make;
    // The cast inside is unchecked, so a row's function may be given only a screen that its own
    // make returned.
    std::function<int(const Screen&)> work;  // what its owned work has done so far
    const char* closeButton;
};
const ScreenKind kScreens[] = {
    {"pop-up", [](Group* parent) { return Screen::make<Popup>(parent); },
     [](const Screen& s) { return static_cast<const Popup&>(s).ticks; }, "popupClose"},
    {"base screen",
     [](Group* parent) {
         auto s = Screen::make<BaseScreen>(parent);
         s->GetScreen();
         return s;
     },
     [](const Screen& s) { return static_cast<const BaseScreen&>(s).ticks; }, "backButton"},
};

// Where a screen stands: in a scene's view, inside a holder group.
struct Stage {
    // The screen is held weakly so that its expiry can be tested. The scene and the holder are
    // strong and must be reset before that check.
    TestRuntime& t;
    ScenePtr scene;
    GroupPtr holder;
    std::weak_ptr<Screen> screen;
    const ScreenKind* kind = nullptr;
};

struct Way {
    const char* name;
    // This picks the set of expectations: a close runs Close and gives back the hook and the flag,
    // while a plain removal does neither.
    bool closes;  // else a plain removal
    std::function<void(Stage&)> go;
};

const Way kWays[] = {
    {"its close button", true, [](Stage& s) { EXPECT_TRUE(s.t.tapName(s.kind->closeButton)); }},
    {"the back key", true, [](Stage& s) { EXPECT_TRUE(s.t.pressKey("back")); }},
    {"removeObject", true, [](Stage& s) { Utils::removeObject(s.screen.lock()); }},
    {"the sweep's closeCB", true,
     [](Stage&) {
         // A copy is called because closing the screen changes G().closeCB during the call.
         auto cb = G().closeCB;
         cb();
     }},
    {"a scene change", false,
     [](Stage& s) {
         // With purging on, the scene that is left is thrown away with its view, and the screen
         // inside goes without a close().
         s.t.rt().scenes().setPurgeOnSceneChange(true);
         s.t.rt().scenes().gotoScene("other");
     }},
    {"a sweep of its parent's children", false,
     [](Stage& s) {
         // The loop walks its own list of children, newest first, since removeSelf() takes them
         // out of the holder as it goes.
         auto children = s.holder->children();
         for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->removeSelf();
     }},
    {"a removed ancestor", false, [](Stage& s) { s.holder->removeSelf(); }},
};

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobals(); }
    // Hooks left in the globals may capture locals of a test that has ended, so they are cleared
    // here as well as before the next test.
    void TearDown() override { resetGlobals(); }
};

}  // namespace

TEST_F(ScreenTest, EveryWayAScreenGoes) {
    // Two kinds by seven ways make fourteen passes, each with fresh globals and a new runtime so
    // that nothing carries over.
    for (const auto& kind : kScreens)
        for (const auto& way : kWays) {
            SCOPED_TRACE(std::string(kind.name) + " by " + way.name);
            resetGlobals();
            TestRuntime t;
            auto& scenes = t.rt().scenes();
            scenes.registerScene("board", [] { return std::make_shared<Scene>(); });
            scenes.registerScene("other", [] { return std::make_shared<Scene>(); });
            scenes.gotoScene("board");
            t.frame();
            int kept = 0;
            G().closeCB = [&] { ++kept; };
            // Measured after the scene is up and closeCB is set, but before the screen exists, so
            // any difference later comes from the screen.
            auto base = leftovers();

            Stage stage{t, scenes.currentScene(), nullptr, {}, &kind};
            stage.holder = newGroup(stage.scene->view.get());
            int closes = 0;
            {
                // The inner block drops this strong pointer at its end. From then on the tree must
                // keep the screen alive.
                auto screen = kind.make(stage.holder.get());
                screen->Close = [&] { ++closes; };
                stage.screen = screen;
            }
            // Enough for the ticks at 100 and 200, which shows that the owned work really runs
            // before its end is tested.
            t.advance(250);
            auto screen = stage.screen.lock();
            ASSERT_TRUE(screen);
            int workBefore = kind.work(*screen);
            EXPECT_GT(workBefore, 0);
            EXPECT_TRUE(G().doNotRefreshMission);
            // Kept any longer, this pointer would hold the screen and the expiry check would fail
            // for the test's own sake.
            screen.reset();

            way.go(stage);
            stage.holder.reset();
            stage.scene.reset();
            t.frame();
            t.advance(1000);
            auto now = leftovers();
            // These counts must match whichever way the screen went. The whole record is compared
            // just for a close, since a plain removal leaves the hook and the flag behind.
            EXPECT_EQ(now.timers, base.timers);
            EXPECT_EQ(now.transitions, base.transitions);
            EXPECT_EQ(now.enterFrame, base.enterFrame);
            EXPECT_EQ(now.connections, base.connections);
            EXPECT_EQ(now.alerts, base.alerts);
            EXPECT_TRUE(stage.screen.expired()) << "the tree held it, and nothing else";
            if (way.closes) {
                EXPECT_EQ(now, base) << "nothing is left";
                EXPECT_EQ(closes, 1);
                EXPECT_FALSE(G().doNotRefreshMission);
                G().closeCB();
                EXPECT_EQ(kept, 1) << "closeCB is back to what it was";
            } else {
                EXPECT_EQ(closes, 0);
                EXPECT_TRUE(G().doNotRefreshMission) << "the flag stays as it was";
                // Fatal, because calling an empty callback on the next line would throw instead of
                // reporting a failure.
                ASSERT_TRUE(G().closeCB) << "the hook stays as it was";
                G().closeCB();
                EXPECT_EQ(kept, 0) << "and does nothing now that its screen is gone";
            }
        }
}

TEST_F(ScreenTest, CloseRunsOnceAndUndoesNewestFirst) {
    TestRuntime t;
    std::vector<std::string> steps;
    G().closeCB = [&] { steps.push_back("original closeCB"); };
    struct Plain : Screen {};
    auto a = Screen::make<Plain>(nullptr);
    // The screen takes the same hook twice. The second covers the first, so "a" is never heard,
    // and closing must unwind both to reach the original.
    a->installHook(G().closeCB, [&] { steps.push_back("a"); });
    a->onClose([&] { steps.push_back("undo 1"); });
    a->installHook(G().closeCB, [&] { steps.push_back("a again"); });
    a->onClose([&] { steps.push_back("undo 2"); });
    // A raw pointer is captured because a shared one, stored in the screen's own Close, would make
    // the screen keep itself alive.
    a->Close = [&, raw = a.get()] {
        steps.push_back("Close");
        raw->close();  // closing again from its own Close does nothing
        Utils::removeObject(raw->shared_from_this());
    };
    auto b = Screen::make<Plain>(nullptr);
    b->installHook(G().closeCB, [&] { steps.push_back("b"); });

    // Closing b uncovers the newest hook of a, so the next call adds "a again". Then a runs its
    // undo steps from 2 to 1 and its Close last; the second close adds nothing.
    b->close();
    G().closeCB();
    a->close();
    a->close();
    G().closeCB();
    EXPECT_EQ(steps, (std::vector<std::string>{"a again", "undo 2", "undo 1", "Close",
                                               "original closeCB"}));
    EXPECT_TRUE(a->isRemoved());
    EXPECT_TRUE(b->isRemoved());
}

TEST_F(ScreenTest, ARemovedScreenClosesNoMore) {
    TestRuntime t;
    struct Plain : Screen {};
    auto s = Screen::make<Plain>(nullptr);
    int closes = 0;
    s->holdFlag(G().doNotRefreshTab);
    s->Close = [&] { ++closes; };
    // Removal uses up the right to close: neither call after it runs Close or gives back the flag,
    // which stays true.
    s->removeSelf();
    s->close();
    Utils::removeObject(s);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(G().doNotRefreshTab);
}

TEST_F(ScreenTest, AScreenOpenedIntoARemovedGroupGoesAtOnce) {
    TestRuntime t;
    auto parent = newGroup(nullptr);
    parent->removeSelf();
    int ticks = 0;
    struct Plain : Screen {};
    // make still returns a valid pointer when the parent is already removed, but the screen is
    // removed too, so callers can't take a returned screen as one that shows.
    auto s = Screen::make<Plain>(parent.get());
    EXPECT_TRUE(s->isRemoved());
    // A timer for an owner that is gone is refused with id 0, and its callback never runs.
    EXPECT_EQ(timer::performWithDelay(
                  10, [&] { ++ticks; }, 0, s),
              0u);
    t.advance(100);
    EXPECT_EQ(ticks, 0);
}

TEST_F(ScreenTest, ScreensClosedOutOfOrderLeaveTheHookToTheOneStillShown) {
    struct Case {
        const char* name;
        int screens;    // a, b and maybe c, opened in that order, each holding closeCB
        bool bInsideA;  // else each stands on the top level
        // "a" closes a; "-b" removes b plainly. After each step, who answers closeCB ("" for
        // nobody).
        std::vector<std::string> steps, heard;
    };
    // A hook closed from under a newer one must be skipped later. For b, c, a: closing b leaves c
    // answering, and closing c then reaches a, not the closed b. A swept screen's hook stays but
    // answers nothing, hence "", until closing a brings back the original.
    const Case cases[] = {
        {"the newest first", 2, false, {"b", "a"}, {"a", "original"}},
        {"the oldest first", 2, false, {"a", "b"}, {"b", "original"}},
        {"the middle one first", 3, false, {"b", "c", "a"}, {"c", "a", "original"}},
        {"the oldest first, then the newest first",
         3,
         false,
         {"a", "c", "b"},
         {"c", "b", "original"}},
        {"one holding another inside it", 2, true, {"a"}, {"original"}},
        {"the newest swept, then the oldest closed", 2, false, {"-b", "a"}, {"", "original"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetGlobals();
        TestRuntime t;
        std::string answered;
        G().closeCB = [&] { answered = "original"; };
        struct Plain : Screen {};
        // The map keeps closed screens alive as objects to the end of the case, so a hook has to
        // fall silent because its screen is gone, not because its memory is.
        std::map<std::string, std::shared_ptr<Screen>> screens;
        for (int i = 0; i < c.screens; ++i) {
            std::string name(1, char('a' + i));
            // Screens are made in the order a, b, c, so a is already in the map when b needs it as
            // a parent.
            Group* parent = name == "b" && c.bInsideA ? screens["a"].get() : nullptr;
            auto s = Screen::make<Plain>(parent);
            // The name is copied because it ends with this turn of the loop, while the hook is
            // called later.
            s->installHook(G().closeCB, [&answered, name] { answered = name; });
            screens[name] = s;
        }
        std::vector<std::string> heard;
        for (const auto& step : c.steps) {
            if (step[0] == '-')
                screens[step.substr(1)]->removeSelf();
            else
                screens[step]->close();
            t.frame();
            // Cleared before each call, so that a silent or empty closeCB is recorded as "" and
            // not as the previous answer.
            answered.clear();
            if (G().closeCB) G().closeCB();
            heard.push_back(answered);
        }
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(ScreenTest, OnGoneRunsOnceByEveryWay) {
    for (const auto& kind : kScreens)
        for (const auto& way : kWays) {
            SCOPED_TRACE(std::string(kind.name) + " by " + way.name);
            resetGlobals();
            TestRuntime t;
            auto& scenes = t.rt().scenes();
            scenes.registerScene("board", [] { return std::make_shared<Scene>(); });
            scenes.registerScene("other", [] { return std::make_shared<Scene>(); });
            scenes.gotoScene("board");
            t.frame();
            G().closeCB = [] {};
            Stage stage{t, scenes.currentScene(), nullptr, {}, &kind};
            stage.holder = newGroup(stage.scene->view.get());
            int gone = 0;
            {
                auto screen = kind.make(stage.holder.get());
                // Unlike Close, which plain removals skip, this callback must run once in all
                // fourteen passes.
                screen->onGone([&] { ++gone; });
                stage.screen = screen;
            }
            t.advance(250);
            EXPECT_EQ(gone, 0) << "it shows yet";
            way.go(stage);
            stage.holder.reset();
            stage.scene.reset();
            t.frame();
            t.advance(1000);
            EXPECT_TRUE(stage.screen.expired());
            EXPECT_EQ(gone, 1);
        }
}

TEST_F(ScreenTest, OnGoneOfAScreenAlreadyGoneRunsOnTheLoop) {
    TestRuntime t;
    struct Plain : Screen {};
    auto s = Screen::make<Plain>(nullptr);
    s->close();
    int gone = 0;
    // The screen is already gone, so the callback is put off to the next frame and not run inside
    // this call. A caller can finish its own work first.
    s->onGone([&] { ++gone; });
    EXPECT_EQ(gone, 0) << "never under the caller's feet";
    // The last pointer held here is dropped before the frame, so the waiting callback may not
    // depend on the caller keeping the screen.
    s.reset();
    t.frame();
    EXPECT_EQ(gone, 1);
}
