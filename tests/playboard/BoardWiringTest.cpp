// The board with the modules its install connects: the real tutorial, notifications tab and
// tab bar, no stand-ins for them.
#include "platform/widget/TabBar.h"
#include "playboard/Notifications.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/Tutorial.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NavigationView.h"
#include "shell/start/SystemEvents.h"
#include "tests/playboard/BoardFixture.h"
#include "tests/playboard/WizardPages.h"

using namespace platform;
using namespace boardtest;

namespace {

// Runs the board with its real tutorial, notifications screen and tab bar on a test clock, and
// checks what they hand to one another. A test lets the board arrive, opens a screen through the
// board's slot or the tab bar, then taps, presses a key or moves the clock. The outcome is read
// from the flags in G(), the requests the service received and whether the screen was removed.
// Request records are cleared just before the step under test, so the counts belong to that step.
class WiringTest : public BoardTest {
  protected:
    // Takes the board's last child as the tutorial just shown, before the clock moves, so a child
    // added during the 350 ms can't be mistaken for it. The result is null when the last child is
    // something else.
    std::shared_ptr<playboard::Wizard> openTutorial(std::function<void()> onClose) {
        slots::board().ShowTutorial(std::move(onClose));
        auto w = std::dynamic_pointer_cast<playboard::Wizard>(board()->children().back());
        runtime.advance(350);
        return w;
    }
    // Needs a tutorial that is not null, since w is dereferenced here.
    ObjPtr onPage(const std::shared_ptr<playboard::Wizard>& w, const std::string& name) const {
        return wizardtest::onCurrentPage(*w, name);
    }
    // fresh goes into "New", a count kept apart from the list, so the two may differ.
    static void storeNots(const Json& nots, int64_t fresh) {
        Utils::saveTable(
            Json{{"Nots", nots}, {"Likes", Json::array()}, {"Cont", Json::array()}, {"New", fresh}},
            Utils::notificationsFile);
    }
};

TEST_F(WiringTest, ARefreshFindingAnotherTabAsksAgainAndTheSecondReplyBuildsTheBoard) {
    // The refresh runs inside the dashboard refresh that took the record in.
    arrive();
    countEvents();
    service.clearRecords();
    // The wrong tab has to be set before the refresh: it is what makes the first reply ask again
    // instead of building the board.
    G().currentTabBarTab = TabBarButtonIds::TabBarButtonChat;
    // The arrival may have logged this line already, so the check compares with the count before
    // the refresh.
    size_t lists = logged("createGamesList");
    playboard::refreshDashboard();
    ASSERT_TRUE(requestsReach(2));
    EXPECT_EQ(requests(), 2u) << "one asked here, one by the refresh that found the tab";
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonPlayBoard);
    EXPECT_EQ(logged("createGamesList"), lists + 1) << "built on the second reply";
    // The second request starts from within the handling of the first; this line in the log would
    // mean it was turned away as a duplicate.
    EXPECT_EQ(logged("UpdateUserData in progress RETURN."), 0u);
}

TEST_F(WiringTest, TheTutorialFromShowTutorialClosesEachWayOnce) {
    arrive();
    countEvents();
    shell::installKeyListener();
    enum class Way { Skip, LastPage, BackKey };
    for (Way way : {Way::Skip, Way::LastPage, Way::BackKey}) {
        SCOPED_TRACE(static_cast<int>(way));
        int closed = 0;
        auto w = openTutorial([&] { ++closed; });
        ASSERT_TRUE(w) << "the board's slot holds the tutorial";
        EXPECT_TRUE(G().doNotRefreshTutorial);
        if (way == Way::LastPage) {
            // Starting at 1 gives pageCount - 1 steps, which lead from the first page to the last.
            for (int n = 1; n < playboard::Wizard::pageCount; ++n) w->slides()->nextItem();
            runtime.advance(500);
        }
        if (way == Way::BackKey)
            ASSERT_TRUE(runtime.pressKey("back"));
        else
            ASSERT_TRUE(
                runtime.tap(onPage(w, way == Way::Skip ? "tutorialSkip" : "tutorialAction")));
        // The clock has not moved since the tap or key, so the callback belongs to the start of
        // the closing and not to the end of the slide.
        EXPECT_EQ(closed, 1) << "the board's steps after the tutorial, at once";
        runtime.advance(100);
        EXPECT_FALSE(w->isRemoved()) << "still sliding down";
        EXPECT_TRUE(G().doNotRefreshTutorial);
        // With the 100 ms above this makes 400 ms, enough for the slide to end. The flag has to
        // hold until the tutorial is removed and fall with it.
        runtime.advance(300);
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(w->isRemoved());
        EXPECT_FALSE(G().doNotRefreshTutorial);
        G().removeAllCons(true);
        EXPECT_EQ(closed, 1) << "the sweep finds the do-nothing action";
    }
}

TEST_F(WiringTest, TheBackKeyDuringTheClosingSlideClosesNothingMore) {
    arrive();
    countEvents();
    shell::installKeyListener();
    int under = 0;
    // This group listens for the back key before the tutorial opens, so it would get the key if
    // the tutorial gave up its own listener at the start of the slide.
    auto below = newGroup(board().get());
    newRect(below.get(), 0, 0, 10, 10);
    below->onAndroidBack = [&under] {
        ++under;
        return true;
    };
    addAndroidBackListener(below);
    int closed = 0;
    auto w = openTutorial([&] { ++closed; });
    ASSERT_TRUE(runtime.tap(onPage(w, "tutorialSkip")));
    runtime.advance(100);
    ASSERT_FALSE(w->isRemoved()) << "still sliding down";
    runtime.pressKey("back");
    runtime.advance(400);
    EXPECT_EQ(closed, 1) << "the board's steps after the tutorial run once";
    EXPECT_EQ(under, 0) << "the key went to the closing tutorial";
    EXPECT_TRUE(w->isRemoved());
    EXPECT_FALSE(G().doNotRefreshTutorial);
}

TEST_F(WiringTest, TheNotificationsTabOpensItsScreenAndItsPanelSwitchesBack) {
    arrive();
    G().CurUser.User().set("IsNewUser", true);
    storeNots(Json::array(), 0);
    // The bar is held weakly, so it is locked here and once more after the switch back, to read
    // the bar that is then in place.
    auto bar = G().tabBar.lock();
    ASSERT_TRUE(bar);
    bar->setSelected(static_cast<int>(TabBarButtonIds::TabBarButtonNots), true);
    runtime.advance(100);
    auto screen = std::dynamic_pointer_cast<playboard::Notifications>(
        playboard::state().currentTabScreen.lock());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->parent(), board().get());
    ASSERT_TRUE(screen->emptyPanel());
    service.clearRecords();
    ASSERT_TRUE(runtime.tapName("no-notifications"));
    ASSERT_TRUE(requestsReach(1));
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonPlayBoard);
    EXPECT_EQ(G().tabBar.lock()->selectedIndex(), 1);
    EXPECT_TRUE(screen->isRemoved());
}

TEST_F(WiringTest, TheNotificationsTabOverTheBoard) {
    auto n = [](int id, const char* text) {
        // "Data" is JSON text inside the record, hence the inner dump().
        return Json{{"Id", id}, {"NType", 2}, {"Data", Json{{"text", text}}.dump()}};
    };
    // Three records with a new count of 2: a newCount() of 2 below can't have come from the length
    // of the list. Storing them before the arrival lets the badge be there from the start.
    storeNots(Json::array({n(1, "first"), n(2, "second"), n(3, "third")}), 2);
    arrive();
    EXPECT_TRUE(runtime.findByName("badge4"));
    G().tabBar.lock()->setSelected(static_cast<int>(TabBarButtonIds::TabBarButtonNots), true);
    runtime.advance(500);
    auto screen = std::dynamic_pointer_cast<playboard::Notifications>(
        playboard::state().currentTabScreen.lock());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->newCount(), 2) << "the stored count handed over";
    EXPECT_EQ(Utils::GetNotifications().New(), 0) << "and cleared";
    EXPECT_FALSE(runtime.findByName("badge4"));
    EXPECT_TRUE(G().doNotRefreshTab);
    EXPECT_EQ(board()->children().back(), board()->myBalanceGroup) << "the header over the tab";
    // Passes with no loader at all as well as with one that has been stopped.
    EXPECT_FALSE(Loader::current() && !Loader::current()->IsStop);
    EXPECT_TRUE(runtime.saveScreenshot(testing_support::TestRuntime::outputDir() +
                                       "/playboard-notifications-tab.png"));
}

}  // namespace
