// The board's openers, over stand-ins that keep the promises of the screens they open.
#include "playboard/Registry.h"
#include "shell/base/Slots.h"
#include "tests/playboard/BoardFixture.h"

using namespace platform;
using namespace boardtest;

namespace {

class OpenersTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        slots::players().HOF = [this] {
            ++built["HOF"];
            auto hof = StandIn::open("hof");
            // Raised by the screen itself when it is built; the opener's Close is what has to
            // lower it again.
            G().doNotRefreshHOFScr = true;
            return hof;
        };
        auto& s = slots::shares();
        s.AddQ = [this] {
            ++built["AddQ"];
            auto addQ = StandIn::open("addQ");
            G().doNotRefreshShareScr = true;
            return addQ;
        };
        slots::board().Wizard = [this](bool alternate, std::function<void()> onDone) {
            ++built["Wizard"];
            // The board asks for the plain wizard and passes no callback. It attaches its own
            // Close to the returned group, and the caller's onClose runs from there.
            EXPECT_FALSE(alternate);
            EXPECT_FALSE(onDone);
            return newGroup(nullptr);
        };
        for (auto* list : {&s.LikedByMe, &s.LikedMe}) {
            // Copied into the lambda by value, because the loop's variables are gone by the time
            // an opener calls it.
            std::string name = list == &s.LikedByMe ? "LikedByMe" : "LikedMe";
            *list = [this, name] {
                ++built[name];
                auto g = newGroup(nullptr);
                G().closeCB = [] {};
                return g;
            };
        }
        slots::board().getUrgeUpdateScreen = [this](std::function<void()> onChat,
                                                    const std::string& firstName,
                                                    std::function<void()> onClose) {
            ++built["urge"];
            // Both callbacks are kept so that a test can press "chat" or close the screen itself.
            chat = std::move(onChat);
            urgeName = firstName;
            urgeClose = std::move(onClose);
            return newGroup(nullptr);
        };
        slots::players().MyProfileGetScreen = [this](const std::string&, std::optional<int>) {
            ++built["MyProfile"];
            return newGroup(nullptr);
        };
        slots::players().ProfileGetScreen =
            [this](const std::string& id, const std::string&,
                   const std::optional<std::string>& first, const std::optional<std::string>&,
                   std::function<void()>, std::function<void()>, bool) -> GroupPtr {
            // The key joins id and first name, so "Profile 2002 Noam" proves that both were passed
            // on.
            ++built["Profile " + id + " " + first.value_or("")];
            return newGroup(nullptr);
        };
    }
    bool balanceShown() const { return board()->myBalanceGroup->isVisible; }
    bool tabBarShown() const { return tabBarGroup()->isVisible; }
    // The module holds its screens weakly, so this is null once the slot is cleared or the screen
    // has died.
    GroupPtr hofCon() const { return playboard::state().HOFCon.lock(); }

    // Reading a key with [] inserts it with 0, so a test that checks built.empty() must not look
    // up counts that way first.
    std::map<std::string, int> built;
    std::function<void()> chat, urgeClose;
    std::string urgeName;
};

TEST_F(OpenersTest, TheHallOfFameClosedByItsBackControlEndsAsItsSlideWould) {
    arrive();
    slots::board().ShowHOF();
    auto hof = std::static_pointer_cast<StandIn>(hofCon());
    ASSERT_TRUE(hof);
    EXPECT_EQ(hof->y, runtime.rt().contentHeight()) << "just below the screen";
    runtime.advance(350);
    EXPECT_EQ(hof->y, 0);
    EXPECT_EQ(hof->parent(), board().get());
    EXPECT_FALSE(balanceShown());
    EXPECT_TRUE(tabBarShown());
    EXPECT_TRUE(G().backCB);
    // any_cast throws if the stored type differs, so the entry must hold exactly a
    // std::function<void()>.
    EXPECT_TRUE(std::any_cast<std::function<void()>>(hof->data["showTabaBar"]));
    EXPECT_EQ(std::any_cast<std::weak_ptr<Group>>(hof->data["parentContainer"]).lock(), board());

    // Its back control: the Close directly, then again as the base screen removes it. The
    // reply waits, so the second slide's end finds the first request running.
    auto held = testing_support::Reply::json({{"d", {{"IsSuccess", true}, {"Value", record()}}}});
    // Holding the reply keeps the first refresh running while the second slide ends.
    held.hold = true;
    service.on(kDashboardPath, held);
    // Called through a copy, because closing may replace the member or release the screen while
    // the function is still running.
    auto close = hof->Close;
    close();
    ASSERT_TRUE(runtime.tap(hof->navigationBar->backButton));
    runtime.advance(150);
    EXPECT_TRUE(hof->isRemoved()) << "gone before its slide ends";
    // The screen is already removed, but the flag stays up until the slide's time is over: still
    // set at 150 ms, cleared by 450 ms.
    EXPECT_TRUE(G().doNotRefreshHOFScr);
    runtime.advance(300);
    EXPECT_FALSE(G().doNotRefreshHOFScr);
    EXPECT_TRUE(balanceShown());
    EXPECT_FALSE(hofCon());
    // Waits until the request has arrived at the service, since a release before that would have
    // nothing to let go.
    ASSERT_TRUE(service.waitForHeld(1));
    service.releaseAll();
    // This also lets pending replies finish and runs 50 ms more, so a second request would show in
    // the count below.
    EXPECT_TRUE(requestsReach(1));
    EXPECT_EQ(requests(), 1u) << "the second ask is refused while the first runs";
}

TEST_F(OpenersTest, OneContributeScreenTwoHallsOfFameAndTheSweepTakesThemAll) {
    arrive();
    slots::board().ShowAddQ();
    // The second call must find the open screen and raise it, not build another. The hall of fame
    // below differs: each call builds a new one.
    slots::board().ShowAddQ();
    EXPECT_EQ(built["AddQ"], 1);
    auto addQ = playboard::state().AddQCon.lock();
    ASSERT_TRUE(addQ);
    EXPECT_EQ(board()->children().back(), addQ) << "brought to the front";
    EXPECT_FALSE(tabBarShown()) << "it covers the tab bar's area";
    EXPECT_FALSE(balanceShown());
    EXPECT_TRUE(std::any_cast<std::function<void()>>(addQ->data["ShowAddQ"]));
    slots::board().ShowHOF();
    auto first = hofCon();
    slots::board().ShowHOF();
    auto second = hofCon();
    EXPECT_EQ(built["HOF"], 2);
    EXPECT_NE(first, second) << "the slot holds the newer";
    // The slot has forgotten the first hall of fame, so a sweep that went by the slots alone would
    // leave it on the board.
    G().removeAllCons(true);
    EXPECT_TRUE(addQ->isRemoved() && first->isRemoved() && second->isRemoved());
    EXPECT_FALSE(playboard::state().AddQCon.lock());
    EXPECT_FALSE(hofCon());
    EXPECT_TRUE(board()->ActiveGamesCon) << "the board's content stays";
}

TEST_F(OpenersTest, TheContributeScreensCloseClearsItsFlagAndRefreshes) {
    arrive();
    slots::board().ShowAddQ();
    auto addQ = std::static_pointer_cast<StandIn>(playboard::state().AddQCon.lock());
    // The back button goes through the Close that the opener attached, which lowers the flag,
    // empties the slot, brings the bars back and asks for new data.
    ASSERT_TRUE(runtime.tap(addQ->navigationBar->backButton));
    ASSERT_TRUE(requestsReach(1));
    EXPECT_FALSE(G().doNotRefreshShareScr);
    EXPECT_FALSE(playboard::state().AddQCon.lock());
    EXPECT_TRUE(balanceShown() && tabBarShown());
}

TEST_F(OpenersTest, TheTutorialsCloseRunsOnCloseAtOnceAndHoldsTheRefreshForItsSlide) {
    arrive();
    // Installed after arrive(), so runs caused by the arrival are not in the counts.
    countEvents();
    int closed = 0;
    slots::board().ShowTutorial([&] { ++closed; });
    EXPECT_TRUE(G().doNotRefreshTutorial);
    auto wizard = board()->children().back();
    runtime.advance(350);
    EXPECT_EQ(wizard->y, 0);
    // Close must overwrite this hook before the test calls it below; if the old one were still
    // there, the test would fail.
    G().closeCB = [] { FAIL() << "replaced by the do-nothing action"; };
    auto close = wizard->Close;
    close();
    EXPECT_EQ(closed, 1) << "at the start of the slide";
    ASSERT_TRUE(G().closeCB);
    G().closeCB();
    // At 250 ms the slide is still under way and the flag holds back a rebuild of the games list.
    // The further 100 ms below take it past the end.
    runtime.advance(250);
    EXPECT_TRUE(G().doNotRefreshTutorial);
    size_t lists = logged("createGamesList");
    G().NotificationCB();
    EXPECT_EQ(logged("createGamesList"), lists) << "a refresh in the slide only takes the buckets";
    EXPECT_EQ(buckets, 1);
    runtime.advance(100);
    EXPECT_FALSE(G().doNotRefreshTutorial);
    EXPECT_TRUE(wizard->isRemoved());
}

TEST_F(OpenersTest, AnOpenLikedListIsReusedWhicheverKindIsAsked) {
    arrive();
    slots::board().ShowLikedMeCon(true);
    auto list = playboard::state().LikedMeCon.lock();
    ASSERT_TRUE(list);
    // With true the LikedByMe list was built. Asking for the other kind while it is open returns
    // the same group, so LikedMe is never built.
    slots::board().ShowLikedMeCon(false);
    EXPECT_EQ(playboard::state().LikedMeCon.lock(), list);
    EXPECT_EQ(built["LikedByMe"], 1);
    EXPECT_EQ(built["LikedMe"], 0);
    EXPECT_NE(list->parent(), board().get()) << "above the board, not in it";
    runtime.advance(350);
    EXPECT_EQ(list->y, 0);
    auto close = list->Close;
    close();
    G().closeCB();  // the do-nothing action
    runtime.advance(350);
    EXPECT_TRUE(list->isRemoved());
    EXPECT_FALSE(playboard::state().LikedMeCon.lock());
}

TEST_F(OpenersTest, TheOwnProfileAndTheUrgeUpdateScreen) {
    arrive();
    slots::board().ShowMyProfile();
    EXPECT_EQ(built["MyProfile"], 1);
    auto profile = board()->children().back();
    // The tab bar is moved back to the end of the children after the profile is inserted, which is
    // why the profile itself is found one place before the last.
    EXPECT_EQ(profile, tabBarGroup()) << "the tab bar stays on top of it";
    EXPECT_FALSE(balanceShown());
    auto shown = board()->children()[board()->children().size() - 2];
    auto close = shown->Close;
    ASSERT_TRUE(close);
    close();
    EXPECT_TRUE(requestsReach(1));

    int closes = 0;
    slots::board().showUrgeUpdateScreen(std::string("2002"), std::string("Noam"),
                                        std::string("Bar"), [&] { ++closes; });
    EXPECT_EQ(built["urge"], 1);
    EXPECT_EQ(urgeName, "Noam");
    ASSERT_TRUE(chat && urgeClose);
    urgeClose();
    EXPECT_EQ(closes, 1);
    size_t children = board()->children().size();
    // Chat opens the profile of the player the screen was opened for, so the id 2002 must have
    // been kept from the opening call. The new group goes in just under the tab bar.
    chat();
    EXPECT_EQ(built["Profile 2002 Noam"], 1);
    EXPECT_EQ(board()->children().size(), children + 1);
    EXPECT_EQ(board()->children().back(), tabBarGroup());
}

TEST_F(OpenersTest, AnOpenerWithoutItsScreenOrBoardLogsOneLineAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::function<void()> empty;
    };
    // Each row pairs an opener with the step that empties the slot it needs. The liked list has
    // two rows because each kind has its own slot. The FAIL() callbacks check that a refused
    // opener does not report a close for a screen that was not shown.
    const Case cases[] = {
        {"ShowMyProfile", [] { slots::board().ShowMyProfile(); },
         [] { slots::players().MyProfileGetScreen = nullptr; }},
        {"ShowHOF", [] { slots::board().ShowHOF(); }, [] { slots::players().HOF = nullptr; }},
        {"ShowAddQ", [] { slots::board().ShowAddQ(); }, [] { slots::shares().AddQ = nullptr; }},
        {"ShowTutorial", [] { slots::board().ShowTutorial([] { FAIL(); }); },
         [] { slots::board().Wizard = nullptr; }},
        {"ShowLikedMeCon", [] { slots::board().ShowLikedMeCon(true); },
         [] { slots::shares().LikedByMe = nullptr; }},
        {"ShowLikedMeCon", [] { slots::board().ShowLikedMeCon(false); },
         [] { slots::shares().LikedMe = nullptr; }},
        {"showUrgeUpdateScreen",
         [] {
             slots::board().showUrgeUpdateScreen(std::string("2"), std::string("N"), {},
                                                 [] { FAIL(); });
         },
         [] { slots::board().getUrgeUpdateScreen = nullptr; }},
    };
    // Takes a snapshot of the console, the registered containers, the board's children and the
    // leftovers, runs the opener and compares. A failing ASSERT leaves this lambda and not the
    // test, so the later rows still run.
    auto check = [&](const Case& c) {
        size_t lines = console.size();
        size_t registered = playboard::state().containersArr.size();
        auto b = board();
        size_t children = b ? b->children().size() : 0;
        auto leftBefore = testing_support::leftovers();
        c.open();
        ASSERT_EQ(console.size(), lines + 1);
        EXPECT_EQ(console.back().rfind(c.name, 0), 0u) << console.back();
        EXPECT_EQ(testing_support::leftovers(), leftBefore) << "no flag, hook or timer";
        EXPECT_EQ(playboard::state().containersArr.size(), registered);
        if (b) {
            EXPECT_EQ(b->children().size(), children);
            EXPECT_TRUE(balanceShown() && tabBarShown());
        }
        EXPECT_TRUE(built.empty());
    };
    G().backCB = [] {};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("no board: ") + c.name);
        check(c);
    }
    arrive();
    G().backCB = [] {};
    // The emptied slots stay empty for the rows that follow, which does no harm because no row
    // needs a slot that another has emptied.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("no screen: ") + c.name);
        c.empty();
        check(c);
    }
}

}  // namespace
