// The board's scene events and its refresh cycle.
#include <chrono>

#include "login/Splash.h"
#include "platform/widget/TabBar.h"
#include "playboard/Registry.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "tests/playboard/BoardFixture.h"

using namespace platform;
using namespace boardtest;

namespace {

// Takes the board through arrivals, refreshes and departures, and checks what each one rebuilds,
// which requests follow and when the loader or splash ends. A test reaches the board with arrive()
// or show(), feeds it a record through refreshWith() or a scripted service reply, and then reads
// counters such as buckets, chains and logged lines. Those counters run on within a test, so loops
// either reset them or compare with a value read just before. The tutorial slot is replaced by a
// recorder that keeps the close callback, so the test decides when the tutorial ends.
class RefreshTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        countEvents();
        slots::board().ShowTutorial = [this](std::function<void()> onClose) {
            // The clock value is stored, not a mere count, so a test can check the delay before
            // the tutorial as well as how often it opened.
            tutorials.push_back(runtime.rt().now());
            tutorialClose = std::move(onClose);
        };
    }
    // Rebuilds of the games list are counted by their log line, so the total grows through a test
    // and only a difference between two readings has meaning.
    size_t lists() const { return logged("createGamesList"); }
    // A stopped loader may still be the current one, so a null check alone would not tell whether
    // it shows.
    bool loaderShows() const { return Loader::current() && !Loader::current()->IsStop; }

    std::vector<double> tutorials;
    std::function<void()> tutorialClose;
};

// Each row sets up one state before the same refresh and tells how far that refresh gets: nothing
// at all, event buckets only, buckets and a tab bar, tab bar and games list, or a request to the
// service instead.
TEST_F(RefreshTest, TheLadder) {
    struct Case {
        const char* name;
        std::function<void(RefreshTest&)> before;
        int buckets;      // rebuilt event buckets
        bool tabBar;      // a new tab bar
        bool board;       // the games list rebuilt
        size_t requests;  // dashboard requests that follow
    };
    // With doNotRefreshHOFScr alone, the buckets and the tab bar are renewed but the old games
    // list stays; doNotRefreshChat holds the tab bar as well. A waiting push outranks the two
    // flags set beside it, so that row expects the same full rebuild as the last one.
    const Case cases[] = {
        {"alert showing", [](RefreshTest&) { G().IsAlertShowing = true; }, 0, false, false, 0},
        {"a push under an open flag",
         [](RefreshTest&) {
             G().gotRemoteNotification = true;
             G().doNotRefreshChat = G().doNotRefreshCatsPage = true;
         },
         0, true, true, 0},
        {"only doNotRefreshHOFScr", [](RefreshTest&) { G().doNotRefreshHOFScr = true; }, 1, true,
         false, 0},
        {"doNotRefreshChat", [](RefreshTest&) { G().doNotRefreshChat = true; }, 1, false, false, 0},
        {"another tab",
         [](RefreshTest&) { G().currentTabBarTab = TabBarButtonIds::TabBarButtonChat; }, 0, false,
         false, 1},
        {"nothing holds it", [](RefreshTest&) {}, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrive();
        auto open = StandIn::open("open");
        board()->insert(open);
        service.clearRecords();
        buckets = 0;
        auto bar = tabBarGroup();
        size_t before = lists();
        // A running loader is needed in every row: the check after the refresh then shows that it
        // stops even when an alert blocks everything else.
        G().playBoardLoader = Utils::StartLoader(300);
        c.before(*this);
        refreshWith(record());
        EXPECT_FALSE(loaderShows()) << "every refresh stops the loader";
        EXPECT_EQ(buckets, c.buckets);
        EXPECT_EQ(tabBarGroup() != bar, c.tabBar);
        EXPECT_EQ(lists(), before + (c.board ? 1 : 0));
        // The wait covers requests that are still on their way; the equality after it also rejects
        // one too many.
        requestsReach(c.requests);
        EXPECT_EQ(requests(), c.requests);
        EXPECT_FALSE(open->isRemoved()) << "screens over the board stay";
        // A full rebuild also clears the flags and restacks the board: the open screen lies below
        // the new tab bar, and the balance group comes last, on top of both.
        if (c.board) {
            EXPECT_FALSE(G().checkDoNotRefreshFlags());
            EXPECT_GT(board()->indexOf(tabBarGroup().get()), board()->indexOf(open.get()));
            EXPECT_EQ(board()->children().back(), board()->myBalanceGroup);
        }
        // The refresh that finds another tab marked puts the mark back on the playboard tab and
        // asks for a new record, rather than drawing the one it was given.
        if (std::string(c.name) == "another tab") {
            EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonPlayBoard);
        }
        // The rows share one global state, so the alert mark, the loader and the flags are undone
        // here; a leftover alert would block the refresh of the next row.
        G().IsAlertShowing = false;
        G().playBoardLoader = nullptr;
        playboard::resetDoNotRefreshFlags();
        show("StoryBoard.Game");
        // Requests still running are given time to finish, so that a late reply does not land in
        // the next row's counts.
        runtime.runUntil([] { return platform::http::pending() == 0; }, 3000);
    }
}

// The refresh uses up newUserCreated and marks the user as new. That mark lasts until the tutorial
// opens about 300 ms later, and the chain then waits for the tutorial's close callback.
TEST_F(RefreshTest, ANewPlayerGetsTheNewUserViewAndTheTutorial) {
    for (bool friendsPlay : {false, true}) {
        SCOPED_TRACE(friendsPlay);
        arrive();
        // arrive() brings a refresh of its own that runs the chain, so the counts start again
        // here, before the refresh under test.
        chains = 0;
        tutorials.clear();
        G().newUserCreated = true;
        auto r = record();
        // The three friends differ in what they lack: one has a player id and a last name, one
        // only a picture address, one nothing but a first name. The first is listed with the last
        // name cut to its initial.
        if (friendsPlay)
            r["FriendsUsing"] = Json::parse(R"([
                {"uid": "fb1", "Ids": "3003", "first_name": "Yael", "last_name": "Cohen"},
                {"uid": "fb2", "first_name": "Omer", "Picture": "http://127.0.0.1:1/p/omer.jpg"},
                {"uid": "fb3", "first_name": "Tamar"}])");
        // In this log line, false marks the opening of the new game menu. With friends to show,
        // the menu stays closed and the count must not move; without them it grows by one.
        size_t opens = logged("openCloseNewGameGroup\tfalse");
        refreshWith(r);
        EXPECT_FALSE(G().newUserCreated);
        EXPECT_TRUE(G().CurUser.User().IsNewUser().value_or(false));
        auto group = board()->newUserGroup;
        ASSERT_TRUE(group);
        EXPECT_EQ(board()->child(2), group);
        EXPECT_EQ(group->y, 100);
        EXPECT_EQ(runtime.findText("Your friends are here to play!") != nullptr, friendsPlay);
        EXPECT_EQ(playboard::state().menuHeldOpen, !friendsPlay);
        EXPECT_EQ(logged("openCloseNewGameGroup\tfalse"), opens + (friendsPlay ? 0 : 1));
        // The delay is measured from the end of refreshWith(), hence the margin: 300 ms give or
        // take 40, which still lies inside the 350 ms that are run.
        double at = runtime.rt().now();
        runtime.advance(350);
        ASSERT_EQ(tutorials.size(), 1u);
        EXPECT_NEAR(tutorials[0] - at, 300, 40);
        EXPECT_FALSE(G().CurUser.User().IsNewUser());
        EXPECT_EQ(chains, 0) << "the chain waits for the tutorial";
        if (friendsPlay) {
            // Every friend gets a row, with or without a picture address or a player id.
            for (const char* name : {"Yael C.", "Omer", "Tamar"})
                EXPECT_TRUE(runtime.findText(name)) << name;
            EXPECT_TRUE(runtime.saveScreenshot(testing_support::TestRuntime::outputDir() +
                                               "/playboard-new-user.png"));
        }
        ASSERT_TRUE(tutorialClose);
        // Only this call releases the chain, which goes from 0 to 1.
        tutorialClose();
        EXPECT_EQ(chains, 1);
        show("StoryBoard.Game");
    }
}

// An empty array is a valid list and opens the menu. A missing key, a string or an object is no
// list, and the refresh then ends the splash.
TEST_F(RefreshTest, GamesMissingOrEmpty) {
    arrive();
    auto r = record();
    r["Games"] = Json::array();
    size_t opens = logged("openCloseNewGameGroup\tfalse");
    refreshWith(r);
    EXPECT_EQ(logged("openCloseNewGameGroup\tfalse"), opens + 1) << "no games: the menu opens";
    for (Json games : {Json(nullptr), Json("none"), Json::object()}) {
        SCOPED_TRACE(games.dump());
        // Each pass removes the splash, so the next one needs a new one to prove anything.
        G().splashScreen = std::make_shared<login::SplashGroup>();
        r = record();
        // The null value stands for a record without the key, so the key is erased instead of
        // being stored as null.
        if (games.is_null())
            r.erase("Games");
        else
            r["Games"] = games;
        refreshWith(r);
        runtime.advance(250);
        EXPECT_FALSE(G().splashScreen) << "a record without a games list ends the splash";
    }
}

// A board entered straight from the log-in draws the record it already has: no request goes out,
// yet the tab bar, the list, the callbacks and the chain are all there.
TEST_F(RefreshTest, RightAfterLogInNoRequestAndTheBoardShows) {
    G().debugModeLabel = newText(nullptr, "DEBUG MODE", 160, 0, GameFont, 18);
    // This second handle keeps the label readable after G().debugModeLabel has been emptied at the
    // end of the blinking.
    auto label = G().debugModeLabel;
    int shows = 0;
    // Starting from 2 instead of nothing shows that the arrival adds one to the stored number: 2
    // becomes 3.
    G().Session.set("DashBoardShows", 2);
    arrive();
    shows = static_cast<int>(rec::asInt(G().Session.field("DashBoardShows")).value_or(0));
    EXPECT_EQ(shows, 3);
    EXPECT_EQ(requests(), 0u);
    EXPECT_TRUE(tabBarGroup());
    EXPECT_TRUE(board()->ActiveGamesCon);
    EXPECT_EQ(chains, 1);
    EXPECT_EQ(runtime.rt().backgroundColor(), Color::rgba(255, 255, 255, 255));
    EXPECT_TRUE(G().accelerometerOn);
    EXPECT_TRUE(G().LastGame.node() && G().LastGame.node()->is_object());
    EXPECT_TRUE(G().refreshGame);
    EXPECT_TRUE(G().NotificationCB);
    // The debug caption blinks 1, 0.5, ... every 100 ms and goes at the 30th tick.
    runtime.advance(100);
    double last = label->alpha;
    // Each reading must be 1 or 0.5 and differ from the one before, which together prove a strict
    // alternation.
    for (int i = 0; i < 5; ++i) {
        runtime.advance(100);
        EXPECT_TRUE(label->alpha == 1 || label->alpha == 0.5);
        EXPECT_NE(label->alpha, last);
        last = label->alpha;
    }
    // 100 + 5 x 100 + 2200 makes 28 ticks, two short of the 30th at 3000 ms. The label must still
    // be there now and go within the next 400 ms.
    runtime.advance(2200);  // 2800 ms since the board showed
    EXPECT_FALSE(label->isRemoved());
    EXPECT_TRUE(runtime.runUntil([&] { return label->isRemoved(); }, 400));
    EXPECT_FALSE(G().debugModeLabel);
}

// Without the Nots key the arrival stops before anything is built: no tab bar, no games list, no
// chain.
TEST_F(RefreshTest, ARecordWithoutNotsIsFollowedByNoRefresh) {
    auto r = record();
    r.erase("Nots");
    arrive(r);
    EXPECT_FALSE(tabBarGroup());
    EXPECT_FALSE(board()->ActiveGamesCon);
    EXPECT_EQ(chains, 0);
}

// The category choice opens in both passes. With Status 1 the opponent record is used up and no
// request follows; with Status 2 it stays in AfterPlayShowCat and the board asks for its record.
TEST_F(RefreshTest, BackFromAResultWithTheNextOpponent) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        std::vector<std::string> asked;
        slots::board().ShowCategoriesCon = [&](const rec::Record& opponent,
                                               std::function<void()> onShown) {
            asked.push_back(rec::asUserId(opponent.field("uid")).value_or(""));
            EXPECT_FALSE(onShown);
        };
        // The result scene comes first, because the behaviour under test belongs to a board
        // entered from there.
        show(scenes::Stats2);
        auto r = record();
        r["User"]["Status"] = locked ? 2 : 1;
        G().CurUser = UserDashboardData(r);
        G().AfterPlayShowCat = rec::Record(Json::parse(R"({"uid": "2002", "scoreMe": 1})"));
        service.clearRecords();
        show(scenes::PlayBoard);
        EXPECT_EQ(asked, std::vector<std::string>{"2002"}) << "the category choice at once";
        EXPECT_FALSE(loaderShows());
        requestsReach(locked ? 1 : 0);
        EXPECT_EQ(requests(), locked ? 1u : 0u);
        EXPECT_EQ(bool(G().AfterPlayShowCat), locked);
        // The locked pass leaves the opponent in place, so it is emptied by hand and cannot open a
        // choice later on.
        G().AfterPlayShowCat = rec::Record();
    }
}

// Here the choice is fetched from a scripted endpoint. A failure must leave a complete board under
// the alert, while a success shows the choice and asks for nothing more.
TEST_F(RefreshTest, BackFromAResultAChoiceThatCannotBeFetchedLeavesTheBoardShowing) {
    int choices = 0;
    slots::round().Categories = [&](const rec::Record&) {
        ++choices;
        return platform::newGroup(nullptr);
    };
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        service.on("/AppPictowService.svc/GetUserCategories",
                   fails ? testing_support::Reply::text("down", 500)
                         : testing_support::Reply::json(
                               {{"d", {{"IsSuccess", true}, {"Value", Json::array()}}}}));
        show(scenes::Stats2);
        G().CurUser = UserDashboardData(record());
        G().AfterPlayShowCat = rec::Record(Json::parse(R"({"uid": "2002", "scoreMe": 1})"));
        service.clearRecords();
        int before = choices;
        show(scenes::PlayBoard);
        // The choice's reply is a real one: waited for on the wall clock, not for frames.
        ASSERT_TRUE(service.waitForRequests(1));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (platform::http::pending() > 0 && std::chrono::steady_clock::now() < deadline)
            runtime.frame();
        requestsReach(fails ? 1 : 0);
        if (fails) {
            auto* alert = runtime.nativeUI().openAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->title, "Connection Problems");
            EXPECT_EQ(requests(), 1u) << "the board asks for its record";
            EXPECT_TRUE(board()->ActiveGamesCon);
            EXPECT_TRUE(tabBarGroup());
            EXPECT_TRUE(board()->myBalanceGroup);
            // The alert has to go before the second pass, which expects no open alert at all.
            runtime.nativeUI().pressAlertButton("OK");
        } else {
            EXPECT_EQ(choices, before + 1);
            EXPECT_EQ(requests(), 0u) << "the choice shows, no refresh under it";
            EXPECT_EQ(runtime.nativeUI().openAlertCount(), 0u);
        }
    }
}

TEST_F(RefreshTest, FromARoundTheLoaderShowsUntilTheFirstRefresh) {
    auto held = testing_support::Reply::json({{"d", {{"IsSuccess", true}, {"Value", record()}}}});
    // The reply is kept back until releaseAll(), which leaves time to look at the board while it
    // is still loading.
    held.hold = true;
    service.on(kDashboardPath, held);
    show("StoryBoard.Game");
    G().CurUser = UserDashboardData(record());
    show(scenes::PlayBoard);
    ASSERT_TRUE(service.waitForHeld(1));
    runtime.advance(500);
    EXPECT_TRUE(loaderShows());
    EXPECT_TRUE(G().playBoardLoader);
    EXPECT_FALSE(tabBarGroup());
    EXPECT_TRUE(G().tabBar.expired()) << "no bar of the board left behind";
    service.releaseAll();
    ASSERT_TRUE(requestsReach(1));
    EXPECT_FALSE(loaderShows());
    ASSERT_TRUE(tabBarGroup());
    // The handle does not own the bar, so it is locked before use. The bar sits in the tab bar
    // group, and that group sits directly on the board.
    auto bar = G().tabBar.lock();
    ASSERT_TRUE(bar) << "the handle holds the bar the refresh built";
    EXPECT_EQ(bar->parent(), tabBarGroup().get());
    EXPECT_EQ(tabBarGroup()->parent(), board().get());
}

// refreshGame is emptied with the board, but NotificationCB outlives it and must cope with being
// called from another scene.
TEST_F(RefreshTest, LeavingTheBoardEmptiesRefreshGameAndSweepsItAll) {
    arrive();
    auto open = StandIn::open("open");
    board()->insert(open);
    auto games = board()->ActiveGamesCon;
    show("StoryBoard.Game");
    EXPECT_FALSE(G().refreshGame);
    EXPECT_TRUE(G().NotificationCB) << "it stays for the run";
    EXPECT_TRUE(open->isRemoved());
    EXPECT_TRUE(games->isRemoved());
    // Called away from the board, it only writes one log line.
    G().NotificationCB();
    EXPECT_EQ(logged("refreshGames: the playboard is not there"), 1u);
}

// Two stages are checked: what refreshGame() clears at once, before any reply, and what the reply
// then rebuilds. In between, the games list is gone and the loader shows.
TEST_F(RefreshTest, TheFullRefresh) {
    arrive();
    auto open = StandIn::open("open");
    board()->insert(open);
    G().doNotRefreshShareScr = G().doNotRefreshMission = true;
    G().currentTabBarTab = TabBarButtonIds::TabBarButtonNots;
    insertContainerToChatNotifyListeners(std::make_shared<ChatNotifyListener>());
    G().refreshGame();
    EXPECT_FALSE(G().checkDoNotRefreshFlags());
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonPlayBoard);
    EXPECT_TRUE(G().chatNotifyListeners.empty());
    EXPECT_TRUE(open->isRemoved());
    EXPECT_FALSE(board()->ActiveGamesCon);
    auto splash = std::dynamic_pointer_cast<login::SplashGroup>(G().splashScreen);
    ASSERT_TRUE(splash && splash->dashboardLoaderAnim);
    EXPECT_TRUE(loaderShows());
    ASSERT_TRUE(requestsReach(1));
    EXPECT_TRUE(board()->ActiveGamesCon) << "the reply rebuilt the board";
    // The reply alone is not relied on to end the splash; the test removes it and allows 250 ms
    // for it to go, and the loader with it.
    playboard::removeSplash();
    runtime.advance(250);
    EXPECT_FALSE(loaderShows());
    EXPECT_FALSE(G().splashScreen);
}

// A refresh that shows the campaign does not run the chain, and it turns the session's
// showCampaign off. The same record therefore runs the chain on the next refresh.
TEST_F(RefreshTest, TheCampaignOnceAndTheUrgeUpdateScreenBeforeTheChain) {
    int campaigns = 0;
    slots::board().showCampaign = [&] { ++campaigns; };
    std::vector<std::string> urged;
    std::function<void()> urgeClose;
    slots::board().showUrgeUpdateScreen =
        [&](const std::optional<std::string>& id, const std::optional<std::string>& first,
            const std::optional<std::string>& last, std::function<void()> onClose) {
            urged = {id.value_or(""), first.value_or(""), last.value_or("")};
            urgeClose = std::move(onClose);
        };
    auto r = record();
    r["Campaign"] = {{"Id", 5}, {"Type", 3}, {"Action", "2"}};
    G().Session.set("showCampaign", true);
    arrive(r);
    EXPECT_EQ(campaigns, 1);
    EXPECT_EQ(chains, 0);
    EXPECT_EQ(rec::asBool(G().Session.field("showCampaign")), false);
    refreshWith(r);
    EXPECT_EQ(chains, 1) << "once per log-in";

    // The nested Name is taken apart: the slot receives the id, first name and last name as three
    // separate values.
    G().UrgeUpdateGame = rec::Record(
        Json::parse(R"({"userId": "2002", "Name": {"FName": "Noam", "LName": "Bar"}})"));
    refreshWith(record());
    EXPECT_EQ(urged, (std::vector<std::string>{"2002", "Noam", "Bar"}));
    EXPECT_FALSE(G().UrgeUpdateGame);
    EXPECT_EQ(chains, 1);
    ASSERT_TRUE(urgeClose);
    urgeClose();
    EXPECT_EQ(chains, 2) << "the chain runs when that screen closes";

    // Without that screen the chain runs at once.
    slots::board().showUrgeUpdateScreen = nullptr;
    // With no slot there is no close callback to wait for, so the count goes straight from 2 to 3
    // and a log line tells that the screen was skipped.
    G().UrgeUpdateGame = rec::Record(Json::parse(R"({"userId": "2002"})"));
    refreshWith(record());
    EXPECT_EQ(logged("afterBoardShown: showUrgeUpdateScreen not built yet"), 1u);
    EXPECT_EQ(chains, 3);
}

}  // namespace

// The log-in scene's splash ends with the board's first refresh when nothing else would end it:
// a reply with no shares to show, or a refresh that failed. A full refresh's loader is not the
// splash: a failure leaves it to its own time-out.
TEST_F(RefreshTest, TheLogInSplashEndsWhenTheFirstRefreshFailsOrHasNoShares) {
    struct Case {
        const char* name;
        testing_support::Reply reply;
        bool logInSplash;
        bool ends;
    };
    const Case cases[] = {
        {"answered",
         testing_support::Reply::json({{"d", {{"IsSuccess", true}, {"Value", record()}}}}), true,
         true},
        {"failed", testing_support::Reply::text("down", 500), true, true},
        {"failed under a full refresh's loader", testing_support::Reply::text("down", 500), false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecords();
        service.on(kDashboardPath, c.reply);
        // An empty array means there are no shares to show, so nothing else would take the splash
        // away.
        G().LatestContributions = rec::Record(Json::array());
        auto splash = std::make_shared<login::SplashGroup>();
        // The start buttons are what marks this as the log-in scene's splash; without them it
        // counts as the loader of a full refresh.
        if (c.logInSplash) splash->startButtons = platform::newGroup(splash.get());
        G().splashScreen = splash;
        G().CurUser = UserDashboardData(record());
        show(scenes::PlayBoard);
        ASSERT_TRUE(requestsReach(1));
        runtime.advance(250);
        EXPECT_EQ(!G().splashScreen, c.ends);
        // The last row leaves its splash standing, so it is dropped here before the scene changes.
        G().splashScreen = nullptr;
        show("StoryBoard.login");
    }
}
