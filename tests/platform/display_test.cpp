#include <gtest/gtest.h>

#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/draw/Picture.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

TEST(Display, ParentlessObjectsGoOnTheTopLevelInCreationOrder) {
    TestRuntime t;
    auto a = newRect(nullptr, 0, 0, 1, 1);
    auto b = newRect(nullptr, 0, 0, 1, 1);
    EXPECT_EQ(a->parent(), &t.rt().topLevel());
    EXPECT_EQ(t.rt().topLevel().indexOf(a.get()), 1);
    EXPECT_EQ(t.rt().topLevel().indexOf(b.get()), 2);
    EXPECT_EQ(t.rt().stage().indexOf(&t.rt().topLevel()), 2) << "above the scene layer";
    a->toFront();
    EXPECT_EQ(t.rt().topLevel().indexOf(a.get()), 2);
    a->toBack();
    EXPECT_EQ(t.rt().topLevel().indexOf(a.get()), 1);
}

TEST(Display, GroupInsertAtIndexCountsFromOneAtTheBottom) {
    TestRuntime t;
    auto g = newGroup();
    auto a = newRect(g.get(), 0, 0, 1, 1);
    auto b = newRect(g.get(), 0, 0, 1, 1);
    auto c = newRect(nullptr, 0, 0, 1, 1);
    g->insert(1, c);
    EXPECT_EQ(g->numChildren(), 3);
    EXPECT_EQ(g->child(1), c);
    EXPECT_EQ(g->child(3), b);
    EXPECT_EQ(g->child(4), nullptr);
    EXPECT_EQ(c->parent(), g.get()) << "inserting moves it from the top level";
}

TEST(Display, BoundsAndContentCoordinatesFollowTransforms) {
    TestRuntime t;
    auto g = newGroup();
    g->x = 10, g->y = 20;
    auto r = newRect(g.get(), 5, 5, 40, 20);
    Rect2 b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.x, 15);
    EXPECT_DOUBLE_EQ(b.y, 25);
    EXPECT_DOUBLE_EQ(b.w, 40);
    r->anchorX = r->anchorY = 0.5;
    r->rotation = 90;
    b = r->contentBounds();
    EXPECT_NEAR(b.x, 15 - 10, 1e-9);
    EXPECT_NEAR(b.w, 20, 1e-9);
    EXPECT_NEAR(b.h, 40, 1e-9);
    r->rotation = 0;
    r->xScale = -1;  // mirrored about the centre: same place
    b = r->contentBounds();
    EXPECT_NEAR(b.x, 15 - 20, 1e-9);
    EXPECT_NEAR(g->width(), 40, 1e-9);
    Point p = r->localToContent(0, 0);
    EXPECT_NEAR(p.x, 15 + 20, 1e-9) << "local left edge now on the right";
}

TEST(Display, RemovedObjectsAreInertAndFreedAtTheFrameBoundary) {
    TestRuntime t;
    auto g = newGroup();
    auto child = newRect(g.get(), 0, 0, 5, 5);
    std::weak_ptr<DisplayObject> weakChild = child;
    child.reset();
    g->removeSelf();
    EXPECT_TRUE(g->isRemoved());
    EXPECT_TRUE(weakChild.lock()->isRemoved()) << "children are marked too";
    EXPECT_EQ(g->parent(), nullptr);
    EXPECT_FALSE(g->isOnStage());
    // Every operation is a harmless no-op.
    g->insert(newRect(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(g->numChildren(), 1);
    g->toFront();
    g->removeSelf();
    g->setMask("x.png");
    EXPECT_TRUE(g->maskFile().empty());
    g.reset();
    EXPECT_FALSE(weakChild.expired()) << "kept until the frame ends";
    t.frame();
    EXPECT_TRUE(weakChild.expired());
}

TEST(Display, TimerHoldingARemovedObjectFindsItInert) {
    TestRuntime t;
    auto r = newRect(nullptr, 0, 0, 5, 5);
    bool sawRemoved = false;
    timer::performWithDelay(100, [r, &sawRemoved] {
        sawRemoved = r->isRemoved();
        r->x = 5;  // harmless
        r->removeSelf();
    });
    r->removeSelf();
    t.advance(200);
    EXPECT_TRUE(sawRemoved);
}

TEST(Display, MissingCacheFileGivesNoObjectAndMissingResourceAPlaceholder) {
    TestRuntime t;
    EXPECT_EQ(newImage(nullptr, "nope.png", Folder::Caches), nullptr);
    EXPECT_EQ(newImageRect(nullptr, "nope.jpg", 30, 30, Folder::Documents), nullptr);
    auto ph = newImageRect(nullptr, "Images/does-not-exist.png", 40, 30);
    ASSERT_NE(ph, nullptr);
    EXPECT_TRUE(ph->picture()->placeholder);
    EXPECT_EQ(ph->width(), 40);
    EXPECT_EQ(ph->height(), 30);
}

TEST(Paths, NamesAreConfinedToTheirFolder) {
    TestRuntime t;
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"nots.db", true},
                          {"Images/Dashboard/contribute.png", true},
                          {"user@mail.com_nots.db", true},
                          {"../escape", false},
                          {"a/../../b", false},
                          {"/etc/passwd", false},
                          {"a\\b", false},
                          {"a//b", false},
                          {"", false},
                          {"dir/", false},
                          {".", false},
                          {"bad\nname", false}};
    for (const auto& c : cases) {
        auto p = pathFor(c.name, Folder::Documents);
        EXPECT_EQ(p.has_value(), c.ok) << c.name;
        if (p) {
            EXPECT_EQ(p->rfind(t.dataRoot(), 0), 0u) << c.name;
        }
    }
    EXPECT_FALSE(isPlainFileName("a/b"));
    EXPECT_TRUE(isPlainFileName("photo 1.jpg"));
}

TEST(Device, ContentHeightByDeviceClass) {
    struct Case {
        const char* model;
        int w, h;
        double height;
    };
    const Case cases[] = {
        {"iPad", 768, 1024, 480},    {"iPad", 1536, 2048, 480}, {"iPhone", 640, 960, 480},
        {"iPhone", 640, 1136, 568},  {"iPhone", 320, 480, 480}, {"iPod touch", 640, 1136, 568},
        {"Nexus", 1000, 1780, 570},  {"Nexus", 600, 1002, 512}, {"Nexus", 1000, 1720, 512},
        {"Galaxy", 1080, 1920, 570},
    };
    for (const auto& c : cases) {
        DeviceProfile d;
        d.model = c.model;
        d.pixelWidth = c.w;
        d.pixelHeight = c.h;
        EXPECT_EQ(contentHeightFor(d), c.height) << c.model << " " << c.w << "x" << c.h;
    }
    testing_support::TestRuntimeOptions o;
    o.device.model = "Nexus";
    o.device.pixelWidth = 1080;
    o.device.pixelHeight = 1920;
    TestRuntime t(o);
    EXPECT_EQ(t.rt().contentWidth(), 320);
    EXPECT_EQ(t.rt().contentHeight(), 570);
    EXPECT_DOUBLE_EQ(t.rt().pixelScaleX(), 1080.0 / 320);
}

TEST(Device, OptionsFromTheCommandLine) {
    DeviceProfile d;
    EXPECT_TRUE(applyDeviceOption(d, "pixels", "768x1024"));
    EXPECT_EQ(d.pixelWidth, 768);
    EXPECT_FALSE(applyDeviceOption(d, "pixels", "768by1024"));
    EXPECT_FALSE(applyDeviceOption(d, "env", "emulator"));
    EXPECT_TRUE(applyDeviceOption(d, "env", "simulator"));
    EXPECT_TRUE(d.isSimulator());
    EXPECT_FALSE(applyDeviceOption(d, "colour", "red"));
}

namespace {
struct LoggingScene : Scene {
    LoggingScene(std::string n, std::vector<std::string>& log) : n_(std::move(n)), log_(log) {}
    void create() override {
        log_.push_back(n_ + ".create");
        newRect(view.get(), 0, 0, 10, 10)->name = n_ + ".box";
    }
    void enter() override { log_.push_back(n_ + ".enter"); }
    void exit() override { log_.push_back(n_ + ".exit"); }
    void destroy() override { log_.push_back(n_ + ".destroy"); }
    std::string n_;
    std::vector<std::string>& log_;
};
}  // namespace

TEST(Scenes, SwitchOrderAndFrameBoundary) {
    TestRuntime t;
    std::vector<std::string> log;
    auto& sc = t.rt().scenes();
    sc.registerScene("A", [&] { return std::make_shared<LoggingScene>("A", log); });
    sc.registerScene("B", [&] { return std::make_shared<LoggingScene>("B", log); });
    sc.gotoScene("A");
    EXPECT_TRUE(log.empty()) << "never inside the call";
    t.frame();
    EXPECT_EQ(sc.currentName(), "A");
    auto overlay = newRect(nullptr, 0, 0, 5, 5);
    sc.gotoScene("B");
    t.frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"A.create", "A.enter", "B.create", "A.exit", "B.enter"}));
    EXPECT_EQ(sc.previousName(), "A");
    EXPECT_TRUE(overlay->isOnStage()) << "the top level outlives scene changes";
    EXPECT_EQ(t.findByName("A.box"), nullptr) << "the old view leaves the stage";
    // A scene kept alive shows again without being created again.
    sc.gotoScene("A");
    t.frame();
    EXPECT_EQ(log.back(), "A.enter");
    EXPECT_NE(t.findByName("A.box"), nullptr);
    sc.removeAll();
    EXPECT_EQ(log.back(), "B.destroy");
    EXPECT_NE(sc.find("A"), nullptr);
}

TEST(Scenes, PurgeOnChangeAndFade) {
    TestRuntime t;
    std::vector<std::string> log;
    auto& sc = t.rt().scenes();
    sc.setPurgeOnSceneChange(true);
    sc.registerScene("A", [&] { return std::make_shared<LoggingScene>("A", log); });
    sc.registerScene("B", [&] { return std::make_shared<LoggingScene>("B", log); });
    sc.gotoScene("A");
    t.frame();
    sc.gotoScene("B", {SceneEffect::Fade, 400});
    t.frame();
    EXPECT_EQ(sc.currentName(), "B");
    EXPECT_NE(std::find(log.begin(), log.end(), "A.exit"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "B.enter"), log.end())
        << "enter waits for the fade";
    t.advance(500);
    EXPECT_EQ(log.back(), "B.enter");
    EXPECT_NE(std::find(log.begin(), log.end(), "A.destroy"), log.end());
    EXPECT_EQ(sc.find("A"), nullptr);
    EXPECT_TRUE(sc.isRegistered("A")) << "a purged scene can be made again";
    EXPECT_FALSE(sc.isRegistered("C"));
    EXPECT_EQ(sc.currentScene()->view->alpha, 1);
}

TEST(Scenes, UnknownSceneReachesTheErrorHook) {
    TestRuntime t;
    std::string msg;
    t.rt().setUnhandledErrorHook([&](const std::string& m, const std::string&) { msg = m; });
    t.rt().scenes().gotoScene("StoryBoard.nowhere");
    t.frame();
    EXPECT_NE(msg.find("StoryBoard.nowhere"), std::string::npos);
}

TEST(Display, ChildOutlivingItsGroupHasNoParent) {
    ObjPtr kept;
    {
        TestRuntime t;
        auto g = newGroup();
        kept = newRect(g.get(), 0, 0, 5, 5);
    }
    EXPECT_EQ(kept->parent(), nullptr);
    kept->removeSelf();  // no runtime, no parent: harmless
    EXPECT_TRUE(kept->isRemoved());
}

namespace {
// A scene that clears every other scene while it is built, as the log-in scene does.
struct SweepingScene : LoggingScene {
    using LoggingScene::LoggingScene;
    std::function<void()> sweep;
    void create() override {
        LoggingScene::create();
        sweep();
    }
};
}  // namespace

TEST(Scenes, SceneThatSweepsTheOthersWhileBuiltStillShows) {
    struct Case {
        const char* name;
        bool fromAnother;  // another scene shows when the sweeping one is asked for
        bool removeAll;    // removeAll, else removeScene of every name
    };
    const Case cases[] = {
        {"first scene, removeAll", false, true},
        {"after another, removeAll", true, true},
        {"after another, removeScene", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        std::vector<std::string> log;
        auto& sc = t.rt().scenes();
        sc.registerScene("A", [&] { return std::make_shared<LoggingScene>("A", log); });
        sc.registerScene("Login", [&] {
            auto s = std::make_shared<SweepingScene>("Login", log);
            s->sweep = [&sc, &c] {
                if (c.removeAll) {
                    sc.removeAll();
                } else {
                    sc.removeScene("A");
                    sc.removeScene("Login");
                }
            };
            return s;
        });
        if (c.fromAnother) {
            sc.gotoScene("A");
            t.frame();
        }
        sc.gotoScene("Login");
        t.frame();
        EXPECT_EQ(sc.currentName(), "Login");
        ASSERT_NE(sc.find("Login"), nullptr);
        EXPECT_TRUE(sc.find("Login")->view->isOnStage());
        EXPECT_NE(t.findByName("Login.box"), nullptr);
        EXPECT_EQ(std::find(log.begin(), log.end(), "Login.destroy"), log.end());
        EXPECT_EQ(log.back(), "Login.enter");
    }
}

TEST(Display, FreeingARemovedObjectMayRemoveAnother) {
    // A screen owned by one object's hook removes its own group when it goes: freeing the first
    // object at the frame boundary then removes (and buries) the second one.
    struct Screen {
        ObjPtr group;
        ~Screen() { group->removeSelf(); }
    };
    TestRuntime t;
    auto holder = newRect(nullptr, 0, 0, 10, 10);
    auto group = newGroup();
    std::weak_ptr<DisplayObject> groupGone = group;
    std::weak_ptr<DisplayObject> holderGone = holder;
    auto screen = std::make_shared<Screen>();
    screen->group = group;
    holder->Close = [screen] {};
    screen.reset();
    group.reset();
    holder->removeSelf();
    holder.reset();
    t.frame();
    EXPECT_TRUE(holderGone.expired());
    ASSERT_FALSE(groupGone.expired()) << "removed while the frame ended: freed at the next one";
    EXPECT_TRUE(groupGone.lock()->isRemoved());
    t.frame();
    EXPECT_TRUE(groupGone.expired());
}

TEST(Display, DescendantsOfARemovedGroupReportNoParent) {
    TestRuntime t;
    auto outer = newGroup();
    auto inner = newGroup(outer.get());
    auto leaf = newRect(inner.get(), 0, 0, 5, 5);
    ASSERT_EQ(leaf->parent(), inner.get());
    outer->removeSelf();
    for (const ObjPtr& o : {ObjPtr(inner), ObjPtr(leaf)}) {
        EXPECT_EQ(o->parent(), nullptr);
        EXPECT_EQ(o->parentPtr(), nullptr);
        EXPECT_FALSE(o->isOnStage());
    }
    std::weak_ptr<DisplayObject> gone = leaf;
    outer.reset(), inner.reset(), leaf.reset();
    t.frame();
    EXPECT_TRUE(gone.expired()) << "freed with its group all the same";
}

namespace {
// Notes the scene names as each scene sees them while it is built and when it shows.
struct NamingScene : Scene {
    NamingScene(std::string n, std::vector<std::string>& log) : n_(std::move(n)), log_(log) {}
    void create() override { note("create"); }
    void enter() override { note("enter"); }
    void note(const char* when) {
        auto& sc = rt().scenes();
        log_.push_back(n_ + "." + when + ": " + sc.currentName() + " after " + sc.previousName());
    }
    std::string n_;
    std::vector<std::string>& log_;
};
}  // namespace

TEST(Scenes, TheArrivingSceneIsCurrentAndTheGoingOnePreviousWhileItIsBuilt) {
    TestRuntime t;
    std::vector<std::string> log;
    auto& sc = t.rt().scenes();
    for (const char* name : {"StoryBoard.login", "StoryBoard.Game", "StoryBoard.PlayBoard"})
        sc.registerScene(name, [&log, name] { return std::make_shared<NamingScene>(name, log); });
    sc.gotoScene("StoryBoard.login");
    t.frame();
    sc.gotoScene("StoryBoard.Game");
    t.frame();
    sc.gotoScene("StoryBoard.PlayBoard", {SceneEffect::Fade, 400});
    t.advance(500);
    const std::vector<std::string> expect = {
        "StoryBoard.login.create: StoryBoard.login after ",
        "StoryBoard.login.enter: StoryBoard.login after ",
        "StoryBoard.Game.create: StoryBoard.Game after StoryBoard.login",
        "StoryBoard.Game.enter: StoryBoard.Game after StoryBoard.login",
        "StoryBoard.PlayBoard.create: StoryBoard.PlayBoard after StoryBoard.Game",
        "StoryBoard.PlayBoard.enter: StoryBoard.PlayBoard after StoryBoard.Game",
    };
    EXPECT_EQ(log, expect);
}

namespace {
// A scene whose view is one square at the top left that is pressed like a button: it holds the
// touch it began and logs every phase and tap.
struct PressableScene : Scene {
    PressableScene(std::string n, std::vector<std::string>& log) : n_(std::move(n)), log_(log) {}
    void create() override {
        auto square = newRect(view.get(), 0, 0, 100, 100);
        std::weak_ptr<DisplayObject> weak = square;
        square->touch = [this, weak](TouchEvent& e) {
            log_.push_back(n_ + ":" + phaseName(e.phase));
            if (e.phase == Phase::Began) rt().input().setFocus(weak.lock(), e.id);
            return true;
        };
        square->tap = [this](TapEvent&) {
            log_.push_back(n_ + ":tap");
            return true;
        };
    }
    std::string n_;
    std::vector<std::string>& log_;
};
}  // namespace

TEST(Scenes, NoTouchReachesTheScenesWhileTheySwitch) {
    struct Case {
        const char* what;
        SceneOptions options;
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"a fade",
         {SceneEffect::Fade, 600},
         {"A:began", "A:cancelled", "loader:tap", "loader:tap", "--", "B:began", "B:ended",
          "B:tap"}},
        {"no effect",
         {},
         {"A:began", "A:cancelled", "loader:tap", "--", "B:began", "B:ended", "B:tap"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestRuntime t;
        std::vector<std::string> log;
        auto& sc = t.rt().scenes();
        auto& in = t.rt().input();
        for (const char* name : {"A", "B"})
            sc.registerScene(name,
                             [&log, name] { return std::make_shared<PressableScene>(name, log); });
        sc.gotoScene("A");
        t.frame();
        // The top level stays live: the loader and alerts lie there.
        auto loader = newRect(nullptr, 200, 200, 50, 50);
        loader->tap = [&log](TapEvent&) { return log.push_back("loader:tap"), true; };
        auto tapNow = [&in](double x, double y) {
            in.touch(Phase::Began, x, y);
            in.touch(Phase::Ended, x, y);
        };
        t.touchDown(50, 50);  // pressed before the switch
        sc.gotoScene("B", c.options);
        // Asked for, not yet made: the going scene lets go and takes nothing more.
        in.touch(Phase::Moved, 52, 50);
        tapNow(50, 50);
        tapNow(210, 210);
        t.frame();
        if (c.options.effect == SceneEffect::Fade) {
            tapNow(50, 50);  // while it fades
            t.advance(400);
            tapNow(210, 210);
        }
        t.advance(700);
        log.push_back("--");
        t.tapAt(50, 50);
        EXPECT_EQ(log, c.expect);
    }
}
