// The sweep of the screens over the board, the close-action chain and the ten flags.
#include "platform/core/Runtime.h"
#include "playboard/Registry.h"
#include "shell/kit/Loader.h"
#include "tests/playboard/BoardFixture.h"

using namespace platform;
using namespace boardtest;

namespace {

// Checks what G().removeAllCons() removes, in which order and what it leaves alone, and how the
// doNotRefresh flags hold back parts of a refresh. Screens are opened through opened(), which
// records removal and Close separately, so a plain removal can be told from a close. The sweep
// tests compare those records with the expected order, while the closeCB test uses screens that
// hook themselves into the global close action. The flag test opens no screens and so builds on
// BoardTest directly.
class SweepTest : public BoardTest {
  protected:
    // A registered stand-in whose removal is written into `removed` and whose Close is counted.
    std::shared_ptr<StandIn> opened(const std::string& name) {
        auto s = StandIn::open(name);
        board()->insert(s);
        s->Close = [this, name] { closes.push_back(name); };
        auto log = std::make_shared<RemovalLog>(removed, name);
        Owner(s).adopt(log);
        // The shared reference keeps the log object alive for as long as the fixture, even after
        // its screen is gone.
        logs.push_back(log);
        return s;
    }
    std::vector<std::string> removed, closes;
    std::vector<std::shared_ptr<RemovalLog>> logs;
};

TEST_F(SweepTest, TheSweepRemovesTheScreensNewestFirstAndRunsNoClose) {
    // With keepBoard true only the screens over the board go. With false the games list goes too,
    // and the lock strip is removed once.
    for (bool keepBoard : {true, false}) {
        SCOPED_TRACE(keepBoard);
        arrive();
        removed.clear(), closes.clear();
        auto a = opened("a");
        auto gone = opened("gone");
        auto b = opened("b");
        // Registering a again after b makes it the newest entry, so the expected order is a, then
        // b. It also proves that a double entry is removed only once.
        G().insertScreenToCntainersArr(a);  // twice
        gone->removeSelf();                 // closed earlier
        runtime.frame();
        // The removal of gone has been recorded by now; clearing it leaves just what the sweep
        // itself removes, and a second removal of gone would show up.
        removed.clear();
        G().playBoardLoader = Utils::StartLoader(400);
        G().backCB = [] {};
        board()->BackB->isVisible = true;
        size_t closeMenu = logged("openCloseNewGameGroup\ttrue");
        size_t strips = logged("removeLockStrip");

        G().removeAllCons(keepBoard);
        runtime.frame();
        EXPECT_EQ(removed, (std::vector<std::string>{"a", "b"})) << "newest first, once each";
        EXPECT_TRUE(closes.empty()) << "a plain removal";
        EXPECT_TRUE(a->isRemoved() && b->isRemoved());
        EXPECT_EQ(logged("openCloseNewGameGroup\ttrue"), closeMenu + 1);
        EXPECT_FALSE(board()->BackB->isVisible);
        EXPECT_TRUE(Loader::current() == nullptr || Loader::current()->IsStop);
        EXPECT_EQ(board()->ActiveGamesCon != nullptr, keepBoard);
        EXPECT_EQ(logged("removeLockStrip"), strips + (keepBoard ? 0 : 1));
        EXPECT_TRUE(G().backCB) << "the sweep leaves backCB";
        if (!keepBoard) {
            EXPECT_TRUE(G().needsShowContributions || !board()->newUserGroup);
        }
        G().playBoardLoader = nullptr;
        show("StoryBoard.Game");
    }
}

// The back button, the loader and the menu are tidied whether or not a screen is registered; a
// sweep that returned early on an empty list would fail here.
TEST_F(SweepTest, ASweepOverNothingStillTidiesTheBoard) {
    arrive();
    G().playBoardLoader = Utils::StartLoader(400);
    board()->BackB->isVisible = true;
    size_t closeMenu = logged("openCloseNewGameGroup\ttrue");
    G().removeAllCons(true);
    EXPECT_FALSE(board()->BackB->isVisible);
    EXPECT_TRUE(Loader::current() == nullptr || Loader::current()->IsStop);
    EXPECT_EQ(logged("openCloseNewGameGroup\ttrue"), closeMenu + 1);
}

// The cleans run in a fixed order, FreshMeat, AddQ, HOF, which is neither the order of opening
// here nor its reverse. LikedMeCon has no clean in this test, yet its handle is emptied like the
// others.
TEST_F(SweepTest, TheSlotsGoWithTheirCleans) {
    arrive();
    std::vector<std::string> cleans;
    slots::shares().AddQClean = [&] { cleans.push_back("AddQ"); };
    slots::players().HOFClean = [&] { cleans.push_back("HOF"); };
    slots::players().FreshMeatClean = [&] { cleans.push_back("FreshMeat"); };
    auto addQ = opened("addQ"), hof = opened("hof"), fresh = opened("fresh"),
         liked = opened("liked");
    playboard::state().AddQCon = addQ;
    playboard::state().HOFCon = hof;
    playboard::state().FreshMeatCon = fresh;
    playboard::state().LikedMeCon = liked;
    G().removeAllCons(true);
    EXPECT_EQ(cleans, (std::vector<std::string>{"FreshMeat", "AddQ", "HOF"}));
    EXPECT_TRUE(closes.empty());
    // The local pointers still own the four screens, so the handles cannot have expired through
    // the screens being freed; the sweep must have brought it about.
    for (auto* slot : {&playboard::state().AddQCon, &playboard::state().HOFCon,
                       &playboard::state().FreshMeatCon, &playboard::state().LikedMeCon})
        EXPECT_TRUE(slot->expired());
}

// A picker over an alert over a screen, each taking closeCB and putting back what it found.
class Taker : public Screen {
  public:
    // The log is held by reference, so the caller's vector must outlive the screen.
    Taker(std::vector<std::string>& log, std::string name) {
        this->name = name;
        // installHook() remembers the closeCB it finds and puts it back when this screen goes. The
        // action therefore has to call close(), or the older one would never come back.
        installHook(G().closeCB, [this, &log, name] {
            log.push_back(name);
            close();
        });
    }
};

TEST_F(SweepTest, OnlyTheNewestCloseActionRunsAndEachPutsBackWhatItFound) {
    arrive();
    std::vector<std::string> ran;
    G().closeCB = [&] { ran.push_back("before"); };
    auto screen = Screen::make<Taker>(board().get(), ran, "screen");
    auto alert = Screen::make<Taker>(board().get(), ran, "alert");
    auto picker = Screen::make<Taker>(board().get(), ran, "picker");
    // One sweep runs only the closeCB installed at that moment. Closing the picker restores the
    // alert's action, and so on down, so the fourth sweep reaches the action set before any screen
    // opened.
    for (const char* expected : {"picker", "alert", "screen", "before"}) {
        SCOPED_TRACE(expected);
        ran.clear();
        G().removeAllCons(true);
        EXPECT_EQ(ran, std::vector<std::string>{expected});
    }
    EXPECT_TRUE(picker->isRemoved() && alert->isRemoved() && screen->isRemoved());
}

TEST_F(BoardTest, TheTenFlags) {
    struct Flag {
        const char* name;
        // A pointer to member lets the loop set, test and check each flag by the same code.
        bool GlobalState::*flag;
        bool holdsTabBar;
    };
    const Flag flags[] = {
        {"doNotRefreshShareScr", &GlobalState::doNotRefreshShareScr, true},
        {"doNotRefreshFBScr", &GlobalState::doNotRefreshFBScr, true},
        {"doNotRefreshHOFScr", &GlobalState::doNotRefreshHOFScr, false},
        {"doNotRefreshQlikes", &GlobalState::doNotRefreshQlikes, false},
        {"doNotRefreshChat", &GlobalState::doNotRefreshChat, true},
        {"doNotRefreshMission", &GlobalState::doNotRefreshMission, false},
        {"doNotRefreshTab", &GlobalState::doNotRefreshTab, false},
        {"doNotRefreshTutorial", &GlobalState::doNotRefreshTutorial, true},
        {"doNotRefreshItemPage", &GlobalState::doNotRefreshItemPage, true},
        {"doNotRefreshCatsPage", &GlobalState::doNotRefreshCatsPage, true},
    };
    arrive();
    countEvents();
    // One flag is set at a time, so a result can be put down to that flag alone. Each of them
    // holds the games list, but only those marked holdsTabBar keep the old bar.
    for (const Flag& f : flags) {
        SCOPED_TRACE(f.name);
        G().*f.flag = true;
        EXPECT_TRUE(G().checkDoNotRefreshFlags());
        EXPECT_EQ(playboard::checkDoNotRefreshTabBar(), f.holdsTabBar);
        auto bar = tabBarGroup();
        int before = buckets;
        size_t lists = logged("createGamesList");
        G().NotificationCB();
        EXPECT_EQ(buckets, before + 1) << "the buckets only";
        EXPECT_EQ(logged("createGamesList"), lists) << "the board held";
        EXPECT_EQ(tabBarGroup() != bar, !f.holdsTabBar) << "a new tab bar unless held";
        // Without this reset the flags would pile up, and a holding flag from an earlier row would
        // hide what the next one does.
        playboard::resetDoNotRefreshFlags();
        EXPECT_FALSE(G().*f.flag);
    }
    G().doNotRefreshChat = true;
    console.clear();
    EXPECT_TRUE(G().checkDoNotRefreshFlags());
    EXPECT_TRUE(playboard::checkDoNotRefreshTabBar());
    // The logged columns follow the order of the table: doNotRefreshChat is the fifth of all ten
    // flags, and the third of the six that hold the tab bar.
    EXPECT_EQ(console, (std::vector<std::string>{
                           "checkDoNotRefreshFlags\tfalse\tfalse\tfalse\tfalse\ttrue\tfalse\tfalse"
                           "\tfalse\tfalse\tfalse",
                           "checkDoNotRefreshTabBar\tfalse\tfalse\ttrue\tfalse\tfalse\tfalse"}));
}

}  // namespace
