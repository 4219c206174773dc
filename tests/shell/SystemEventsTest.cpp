/*
 * Sends back keys, shakes, pushes, suspends, resumes and thrown errors through the installed
 * listeners and checks how the shell answers. The answers hang on shared state such as the login
 * kind, the current scene and flags in the globals, so the tests set these up before the event. A
 * service double counts the requests, while the test runtime records the badge and the exit
 * requests. Refreshes end in the background, so a test waits for them before it reads a count.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/TextBoxesComponent.h"
#include "shell/start/SystemEvents.h"
#include "tests/shell/CacheFixture.h"
#include "tests/support/Leftovers.h"
#include "tests/support/SeenTexts.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestServices.h"

namespace {

using testing_support::Reply;
using testing_support::testServices;

const std::string kDashboard = "/AppPictowService.svc/GetUserDashboardData";
const std::string kCatMeow = "/AppPictowService.svc/CatMeow";

class SystemEventsTest : public CacheTest {
  protected:
    void SetUp() override {
        CacheTest::SetUp();
        G().DEBUG_MODE.reset();
        // This is a static of the component rather than one of the globals, so it is put back by
        // hand.
        TextBoxesComponent::isEditing = false;
        // Refreshes fail at once: what counts is that they were asked for.
        service.on(kDashboard, Reply::text("", 500));
        shell::installKeyListener();
        shell::installShakeListener();
        shell::installPushListener();
        shell::installSystemListener();
        shell::installErrorHook();
        // Empty scenes will do, because the tests need only the name of the current scene, not its
        // contents.
        for (const char* name :
             {"StoryBoard.PlayBoard", "StoryBoard.login", "StoryBoard.Round", "StoryBoard.Stats2"})
            runtime.rt().scenes().registerScene(name,
                                                [] { return std::make_shared<platform::Scene>(); });
    }
    void show(const std::string& scene) {
        runtime.rt().scenes().gotoScene(scene);
        runtime.frame();
    }
    // Answers a back key by noting its name and returning true. The list is captured by reference,
    // so it has to outlive the group.
    platform::ObjPtr backListener(std::vector<std::string>& ran, const std::string& name) {
        auto g = platform::newGroup(nullptr);
        g->name = name;
        g->onAndroidBack = [&ran, name] {
            ran.push_back(name);
            return true;
        };
        addAndroidBackListener(g);
        return g;
    }
    // Each close-game alert has one No button, so counting those counts the alerts.
    size_t closeGameAlerts() { return runtime.findAllByName("closeGameNo").size(); }
    // Lets a refresh that was asked for end; the number of dashboard requests so far.
    size_t refreshesAsked() {
        // Waits until no update is running and then a little longer, so that a request just on its
        // way is counted too. Reading the count at once could miss it.
        EXPECT_TRUE(waitFor([] { return !G().updatingUserData; }));
        settle(50);
        return service.count(kDashboard);
    }
    void shakes(int n) {
        for (int i = 0; i < n; ++i) runtime.shake();
    }
    // The account is in place before the board is shown, so the board never appears without a
    // user.
    void loggedInOnBoard() {
        G().loginType = Account::Pictowits;
        logIn(R"({"User":{"Id":"5","FirstName":"A"}})");
        show("StoryBoard.PlayBoard");
    }
};

TEST_F(SystemEventsTest, BackClosesTheNewestLiveListenerThenAsksToCloseTheGame) {
    show("StoryBoard.PlayBoard");
    std::vector<std::string> ran;
    auto screen = backListener(ran, "screen");
    auto closed = backListener(ran, "closed");
    auto popup = backListener(ran, "popup");
    closed->removeSelf();  // closed by its own button: a dead entry
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_TRUE(runtime.pressKey("back"));
    // One press is used up per live listener, newest first. The removed one costs no press and
    // never runs.
    EXPECT_EQ(ran, (std::vector<std::string>{"popup", "screen"}));
    EXPECT_EQ(closeGameAlerts(), 0u);
    // No live listener is left, so this press brings up the alert.
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(closeGameAlerts(), 1u);
    EXPECT_NE(runtime.findText("Close game?"), nullptr);
    EXPECT_TRUE(runtime.pressKey("back"));  // answered with No, not asked again over it
    runtime.frame();
    EXPECT_EQ(closeGameAlerts(), 0u);
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 0);
    // Asking again after a No has to work, so the fourth press must not have left the alert marked
    // as open.
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(closeGameAlerts(), 1u);
    // Only a completed press of back is consumed: its down phase and the menu key are reported as
    // not handled.
    EXPECT_FALSE(runtime.keyEvent("back", "down"));
    EXPECT_FALSE(runtime.pressKey("menu"));
}

TEST_F(SystemEventsTest, BackOnAnotherSceneIsConsumedAndDoesNothing) {
    show("StoryBoard.Round");
    // The key counts as handled although nothing happens, so a round isn't left by accident.
    EXPECT_TRUE(runtime.pressKey("back"));
    EXPECT_EQ(closeGameAlerts(), 0u);
}

TEST_F(SystemEventsTest, CloseGameAlertNoPutsTheKeptCloseActionBackAndYesEndsTheApp) {
    show("StoryBoard.login");
    int before = 0;
    // Stands for the close action of whatever was open before the alert, which the alert has to
    // keep and give back.
    G().closeCB = [&] { ++before; };
    auto alert = shell::showCloseGameAlert();
    runtime.frame();
    ASSERT_TRUE(G().closeCB);
    // While the alert is up, closeCB is its own: the call closes the alert and leaves the count at
    // 0. Only the next call reaches the kept action.
    G().closeCB();  // the alert's No
    runtime.frame();
    EXPECT_EQ(closeGameAlerts(), 0u);
    EXPECT_EQ(before, 0);
    G().closeCB();
    EXPECT_EQ(before, 1);

    shell::showCloseGameAlert();
    runtime.frame();
    // The button has to give the kept action back just as closeCB did.
    EXPECT_TRUE(runtime.tapName("closeGameNo"));
    EXPECT_EQ(closeGameAlerts(), 0u);
    G().closeCB();
    EXPECT_EQ(before, 2);

    shell::showCloseGameAlert();
    runtime.frame();
    EXPECT_TRUE(runtime.tapName("closeGameYes"));
    // Exactly one request in the whole test, so neither of the two answers of No asked for an
    // exit.
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 1);
}

TEST_F(SystemEventsTest, TheCloseGameLineStandsCentredOverItsButtonsInTheAlertsTextColour) {
    show("StoryBoard.login");
    auto alert = shell::showCloseGameAlert();
    runtime.advance(500);
    auto line = runtime.findText("Close game?");
    ASSERT_TRUE(line);
    platform::Rect2 box = alert->box()->contentBounds(), at = line->contentBounds();
    platform::Rect2 yes = runtime.findByName("closeGameYes")->contentBounds();
    platform::Rect2 no = runtime.findByName("closeGameNo")->contentBounds();
    EXPECT_NEAR(at.x + at.w / 2, box.x + box.w / 2, 0.5);
    // Yes stands left of No, so the pair runs from the left edge of Yes to the right edge of No.
    EXPECT_NEAR(at.x + at.w / 2, (yes.x + no.x + no.w) / 2, 0.5) << "over the pair of buttons";
    EXPECT_EQ(line->fill, platform::Color::rgba(255, 255, 255)) << "as the alert's own lines";
    // The check covers all texts on the screen; only faults found on this line matter here.
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        EXPECT_NE(f.words, "Close game?") << ::testing::PrintToString(f);
}

TEST_F(SystemEventsTest, ResumeLadder) {
    struct Case {
        const char* name;
        double awayMs;
        bool push;
        std::optional<Account> kind;
        const char* scene;
        int refreshGame;
        bool flagsCleared;
        // Whether a text was being edited when the app was left. Rows that don't mention it mean
        // false.
        bool typing = false;
        size_t dashboardRequests = 0;
    };
    // On the board, 5 s away do nothing, 10 s clear the chat flag and ask for the dashboard, and
    // 300 s run refreshGame. A push makes 5 s count like 300 s. Typing holds back the refresh at
    // 100 s, with or without a push, but not at 300 s. Without an account, with kind 3 or on
    // another scene nothing is refreshed, however long the absence.
    const Case cases[] = {
        {"5 s", 5000, false, Account::Pictowits, "StoryBoard.PlayBoard", 0, false},
        {"10 s", 10000, false, Account::Pictowits, "StoryBoard.PlayBoard", 0, true, false, 1},
        {"300 s", 300000, false, Account::Pictowits, "StoryBoard.PlayBoard", 1, false},
        {"5 s after a push", 5000, true, Account::Pictowits, "StoryBoard.PlayBoard", 1, false},
        {"100 s typing", 100000, false, Account::Pictowits, "StoryBoard.PlayBoard", 0, false, true},
        // The typing rule comes first, so the text survives the push too.
        {"100 s typing after a push", 100000, true, Account::Pictowits, "StoryBoard.PlayBoard", 0,
         false, true},
        {"300 s typing", 300000, false, Account::Pictowits, "StoryBoard.PlayBoard", 1, false, true},
        {"kind 3", 300000, true, Account::FacebookPictowitsTransition, "StoryBoard.PlayBoard", 0,
         false},
        {"no account", 300000, true, std::nullopt, "StoryBoard.PlayBoard", 0, false},
        {"off the playboard", 300000, true, Account::Pictowits, "StoryBoard.Round", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecords();
        TextBoxesComponent::isEditing = c.typing;
        loggedInOnBoard();
        // Replaces the kind that loggedInOnBoard has just set, so the rows differ only in what
        // they name.
        G().loginType = c.kind;
        show(c.scene);
        int refreshes = 0;
        G().refreshGame = [&] { ++refreshes; };
        // Both flags start set. Only the chat flag is ever cleared by a resume; the share flag has
        // to survive in all rows.
        G().doNotRefreshChat = G().doNotRefreshShareScr = true;
        G().gotRemoteNotification = c.push;
        runtime.nativeUI().setBadge(4);
        int64_t leftAt = runtime.rt().wallTime();
        runtime.stayAway(c.awayMs);
        EXPECT_FALSE(G().IsSuspended);
        EXPECT_EQ(G().SuspendTime, leftAt);
        // The globals hold whole seconds: 300000 ms away give a difference of 300.
        EXPECT_EQ(G().ResumeTime - G().SuspendTime, static_cast<int64_t>(c.awayMs / 1000));
        // The badge goes in all rows, also in those that refresh nothing.
        EXPECT_EQ(runtime.nativeUI().badge(), 0);
        EXPECT_EQ(refreshes, c.refreshGame);
        EXPECT_EQ(G().doNotRefreshChat, !c.flagsCleared);
        EXPECT_TRUE(G().doNotRefreshShareScr);
        // The resume reads the push flag but leaves it as it was.
        EXPECT_EQ(G().gotRemoteNotification, c.push);
        // Editing ends only when the game was refreshed. At 100 s it goes on; at 300 s the refresh
        // ends it.
        EXPECT_EQ(TextBoxesComponent::isEditing, c.typing && c.refreshGame == 0);
        EXPECT_EQ(refreshesAsked(), c.dashboardRequests);
        // The lambda refers to a counter local to this pass, so it must not stay behind in the
        // globals.
        G().refreshGame = nullptr;
    }
}

TEST_F(SystemEventsTest, PushesReachChatListenersOnlyOnTheBoardWhileAwake) {
    std::vector<int> told;
    auto first = std::make_shared<ChatNotifyListener>();
    first->cbFunc = [&](const std::any& p) { told.push_back(std::any_cast<int>(p)); };
    first->param = 1;
    // A copy with the same function and another parameter, so the list shows both who was told and
    // in what order.
    auto second = std::make_shared<ChatNotifyListener>(*first);
    second->param = 2;
    insertContainerToChatNotifyListeners(first);
    insertContainerToChatNotifyListeners(second);
    platform::PushEvent remote;
    remote.alert = "Your move";

    show("StoryBoard.Round");
    platform::push().inject(remote);
    runtime.frame();
    EXPECT_TRUE(told.empty());
    // In a round the push is still noted, although no listener hears of it.
    EXPECT_TRUE(G().gotRemoteNotification);

    show("StoryBoard.PlayBoard");
    runtime.nativeUI().setBadge(2);
    platform::push().inject(remote);
    runtime.frame();
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_EQ(runtime.nativeUI().badge(), 0);
    // One cancel for each of the two injected pushes, the one during the round included.
    EXPECT_EQ(testServices().push->cancels, 2);

    runtime.rt().suspend();
    shell::handlePush(remote);
    // Still the two calls from before: a suspended app tells no listener, even on the board.
    EXPECT_EQ(told.size(), 2u);
    runtime.rt().resume();

    platform::PushEvent reg;
    reg.type = platform::PushEvent::Type::Registration;
    reg.token = "abc";
    // A registration only stores the device token; it isn't passed on as a message.
    shell::handlePush(reg);
    EXPECT_EQ(G().DeviceToken, "abc");
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(SystemEventsTest, AnErrorInATimerIsReportedAndEndsTheAppAfterTheCrashAlert) {
    // A service double of its own receives the error report, so the launch hosts are pointed at it
    // before the service is installed. They are put back at the end of the test.
    testing_support::ServiceDouble host;
    service::LaunchHosts hosts;
    hosts.serviceHost = host.hostPort();
    hosts.scheme = "http://";
    service::setLaunchHosts(hosts);
    service::install();
    platform::timer::performWithDelay(100, [] { throw std::runtime_error("boom"); });
    // A second timer failing every frame while the alert is up.
    platform::timer::performWithDelay(
        200, [] { throw std::runtime_error("again"); }, 10);
    runtime.advance(400);
    ASSERT_NE(runtime.findText("OMG we're crashing!"), nullptr);
    EXPECT_NE(runtime.findText("Give us a sec..."), nullptr);
    // The report travels over a real connection, so moving the test clock alone would not be
    // enough to see it arrive.
    ASSERT_TRUE(host.waitForRequests(1));
    runtime.advance(1000);
    auto logs = host.requestsTo("/AppService.svc/ClientLog");
    // The second timer has failed as well by now, but only the first error is reported.
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_TRUE(logs[0].json);
    EXPECT_NE(logs[0].body.find("boom | "), std::string::npos);
    EXPECT_EQ(logs[0].body.find("again"), std::string::npos);
    // The clock has been moved by 1400 so far. This takes it to 5350, where the app must still
    // run; the next 200 pass 5400 and reach 5550, by when it must have asked to exit once.
    runtime.advance(5400 - 1400 - 50);
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 0);
    runtime.advance(200);
    EXPECT_EQ(runtime.nativeUI().exitRequests(), 1);
    EXPECT_EQ(runtime.findText("OMG we're crashing!"), nullptr);
    service::setLaunchHosts({});
}

TEST_F(SystemEventsTest, APushRefreshesTheAwakeBoardWhenNoChatListens) {
    platform::PushEvent remote;
    remote.alert = "Your move";
    struct Case {
        const char* name;
        const char* scene;
        bool suspended;
        size_t requests;
    };
    const Case cases[] = {
        {"on the board", "StoryBoard.PlayBoard", false, 1},
        {"suspended", "StoryBoard.PlayBoard", true, 0},
        {"in a round", "StoryBoard.Round", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecords();
        loggedInOnBoard();
        show(c.scene);
        // Cleared for each row, or the value left by the row before would satisfy the check below.
        G().gotRemoteNotification = false;
        runtime.nativeUI().setBadge(5);
        // The app is back right after the push, so the absence is too short to ask for the
        // dashboard itself.
        if (c.suspended) runtime.suspend();
        shell::handlePush(remote);
        if (c.suspended) runtime.resume();
        EXPECT_TRUE(G().gotRemoteNotification);
        EXPECT_EQ(runtime.nativeUI().badge(), 0);
        EXPECT_EQ(refreshesAsked(), c.requests);
    }
}

TEST_F(SystemEventsTest, TheFourthCountedShakeShowsTheCatAndShakesInARoundDoNotCount) {
    Sounds::isOn = true;
    show("StoryBoard.PlayBoard");
    shakes(3);
    runtime.rt().dispatchAccelerometer({false});  // a reading, not a shake
    // Five shakes would be more than enough, so the missing picture proves that none counts while
    // the accelerometer is off. The three before them stay counted.
    G().accelerometerOn = false;                  // a round
    shakes(5);
    EXPECT_EQ(runtime.findByName("shakeSocks"), nullptr);
    G().accelerometerOn = true;
    shakes(1);
    auto socks = runtime.findByName("shakeSocks");
    ASSERT_NE(socks, nullptr);
    // The picture hangs in the top layer and not in the scene, which is why the scene change below
    // doesn't take it away.
    EXPECT_EQ(socks->parent(), &runtime.rt().topLevel());
    auto b = socks->contentBounds();
    EXPECT_NEAR(b.w, 360, 0.5);
    EXPECT_NEAR(b.h, 570, 0.5);
    EXPECT_NEAR(b.x + b.w / 2, runtime.rt().contentWidth() / 2, 0.5);
    EXPECT_NEAR(b.y + b.h / 2, runtime.rt().contentHeight() / 2, 0.5);
    ASSERT_FALSE(testServices().audio->plays.empty());
    EXPECT_NE(testServices().audio->plays.back().find("new/Cat_Option2.mp3"), std::string::npos);
    show("StoryBoard.Round");  // the picture stays over a scene change
    // 2900 ms and then 200 more: the picture goes between 2.9 and 3.1 seconds.
    runtime.advance(2900);
    EXPECT_NE(runtime.findByName("shakeSocks"), nullptr);
    runtime.advance(200);
    EXPECT_EQ(runtime.findByName("shakeSocks"), nullptr);
    settle(100);
    EXPECT_EQ(service.count(kCatMeow), 0u);  // no mission running
    // The count began again after the cat, so three shakes are one too few.
    shakes(3);
    EXPECT_EQ(runtime.findByName("shakeSocks"), nullptr);
}

TEST_F(SystemEventsTest, TheShakeRewardGoesWhereThePlayerIs) {
    // Each row gives a place and the single effect expected there; the effects left at their
    // defaults must not happen.
    struct Case {
        const char* name;
        const char* scene;
        bool succeeds = true;
        // Does nothing unless a row replaces it, so the loop can call it without asking.
        std::function<void()> setup = [] {};
        // What the reward did.
        int stat2 = 0;
        size_t refreshes = 0;
        int popUps = 0;
        bool logged = false;
    };
    // The board as it installs itself: its refresh check reads the do-not-refresh flags.
    auto board = [] {
        G().NotificationCB = [] {};
        G().checkDoNotRefreshFlags = [] { return !noRefreshBlocked(); };
    };
    // The second results screen updates itself, and an idle board asks for the dashboard. Where
    // neither is possible a pop-up tells the player: a held board, another tab, a board not built,
    // a round. Without a pop-up installed only a log line remains, and a refused reward does
    // nothing.
    const Case cases[] = {
        {.name = "on the second results", .scene = "StoryBoard.Stats2", .stat2 = 1},
        {.name = "idle board", .scene = "StoryBoard.PlayBoard", .setup = board, .refreshes = 1},
        {.name = "board held by a screen",
         .scene = "StoryBoard.PlayBoard",
         .setup =
             [board] {
                 board();
                 G().doNotRefreshHOFScr = true;
             },
         .popUps = 1},
        {.name = "board without its refresh check",
         .scene = "StoryBoard.PlayBoard",
         .setup = [] { G().NotificationCB = [] {}; },
         .popUps = 1},
        {.name = "board on another tab",
         .scene = "StoryBoard.PlayBoard",
         .setup =
             [board] {
                 board();
                 G().currentTabBarTab = TabBarButtonIds::TabBarButtonAllShares;
             },
         .popUps = 1},
        {.name = "board not built", .scene = "StoryBoard.PlayBoard", .popUps = 1},
        {.name = "in a round", .scene = "StoryBoard.Round", .popUps = 1},
        {.name = "no pop-up installed",
         .scene = "StoryBoard.Round",
         .setup = [] { slots::board().PopUPNew = nullptr; },
         .logged = true},
        {.name = "refused", .scene = "StoryBoard.PlayBoard", .succeeds = false, .setup = board},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecords();
        console.clear();
        // The last check but one row expects a log line, and SetUp had reset the mode.
        G().DEBUG_MODE = DebugMode::Log;
        loggedInOnBoard();
        // The running mission is held both in the globals and in the settings, and both have to
        // change together after the reward.
        G().catMeowMissionActive = true;
        G().settings->set(SettingKeys::CatMeowMissionActive, true);
        // Takes away what the setup of an earlier row left on the board. It has to come before
        // this row's own setup.
        G().NotificationCB = nullptr;
        G().checkDoNotRefreshFlags = nullptr;
        G().doNotRefreshHOFScr = false;
        G().currentTabBarTab = TabBarButtonIds::TabBarButtonPlayBoard;
        int stat2 = 0, popUps = 0;
        G().updateStat2Evenets = [&](std::function<void()> onDone) {
            ++stat2;
            // The update is asked for with an empty function, so nothing waits for its end.
            EXPECT_FALSE(onDone);
        };
        // Replaces the installed pop-up by a counter. The row without a pop-up empties this slot
        // in its setup, so setup has to run after this.
        slots::board().PopUPNew = [&](const rec::Record& event, bool closeButton,
                                      std::function<void()> action,
                                      std::optional<std::string> customImg) {
            ++popUps;
            EXPECT_EQ(rec::asText(event.field("Code")), "CAT_AFTER_MEOW");
            EXPECT_FALSE(closeButton);
            EXPECT_FALSE(action);
            EXPECT_FALSE(customImg);
        };
        c.setup();
        // Only IsSuccess differs between the rows; the reply itself arrives in both cases, so a
        // refusal is not a failed request.
        service.on(kCatMeow, Reply::json({{"d", {{"IsSuccess", c.succeeds}, {"Message", ""}}}}));
        show(c.scene);
        shakes(4);
        runtime.advance(3000);
        ASSERT_TRUE(waitFor([&] { return service.count(kCatMeow) == 1; }));
        settle(100);
        // A refused reward leaves the mission running, in the globals as well as in the settings.
        EXPECT_EQ(G().catMeowMissionActive, !c.succeeds);
        EXPECT_EQ(G().settings->get(SettingKeys::CatMeowMissionActive),
                  platform::BoxValue(!c.succeeds));
        EXPECT_EQ(stat2, c.stat2);
        EXPECT_EQ(refreshesAsked(), c.refreshes);
        EXPECT_EQ(popUps, c.popUps);
        EXPECT_EQ(logged("shake reward: no element pop-up to tell the player"), c.logged);
    }
}

TEST(FoundMeEvent, CarriesTheFourElementsAsJsonText) {
    rec::Record e = shell::foundMeEvent();
    EXPECT_EQ(*e.field("EventActionType"), 0);
    EXPECT_EQ(*e.field("EventType"), 0);
    EXPECT_EQ(*e.field("Code"), "CAT_AFTER_MEOW");
    // Message is a text that holds JSON, not a nested array, so it has to be parsed once more
    // before it can be compared.
    ASSERT_TRUE(e.field("Message") && e.field("Message")->is_string());
    auto list = rec::Json::parse(e.field("Message")->get<std::string>());
    auto white = rec::Json{{"R", 255}, {"G", 255}, {"B", 255}};
    // Builds one expected element. Progress and IsFooter are the same in all four, so they aren't
    // parameters.
    auto element = [](int order, int type, const char* text, const char* font, int size,
                      const char* colour, rec::Json rgb) {
        return rec::Json{{"Order", order},      {"Type", type},        {"Text", text},
                         {"FontType", font},    {"FontSize", size},    {"RgbColor", rgb},
                         {"FontColor", colour}, {"Progress", nullptr}, {"IsFooter", false}};
    };
    // The array is compared in order. The first element's colour is given twice and both forms
    // must agree: FD, AD and 1A are 253, 173 and 26.
    rec::Json expected = rec::Json::array(
        {element(0, 1, "You found me!", "2", 28, "#FDAD1A", {{"R", 253}, {"G", 173}, {"B", 26}}),
         element(1, 4, "1", "1", 24, "#FFFFFF", white),
         element(2, 2, "Go back to the playboard to get your reward", "1", 24, "#FFFFFF", white),
         element(3, 3, "Close", "2", 21, "#FFFFFF", white)});
    EXPECT_EQ(list, expected);
}

}  // namespace
