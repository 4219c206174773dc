// The community-shares strip, the lock strip, the lock animation and the see-your-mission tip.
#include "login/Splash.h"
#include "playboard/EventHandler.h"
#include "playboard/LockStrip.h"
#include "playboard/NewGameMenu.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/SharesStrip.h"
#include "shell/base/Slots.h"
#include "tests/playboard/GamesFixture.h"
#include "tests/support/SeenTexts.h"

using namespace platform;
using namespace gamestest;

namespace {

// Fixture for the shares strip. Call contributions() before arriveWith(), because the board builds
// its strip from G().LatestContributions on arrival; strip() and thumbsOf() then read what was
// built.
class StripsTest : public GamesTest {
  protected:
    void contributions(int n) {
        Json list = Json::array();
        for (int i = 1; i <= n; ++i) {
            std::string path = "/shares/" + std::to_string(i) + ".png";
            service.on(path, pictureReply(88, 74));
            // Ids start at 101 for the first picture, and each picture has a path of its own with
            // a reply served for it.
            list.push_back({{"ImageURL", service.base() + path}, {"Q", {{"Id", 100 + i}}}});
        }
        G().LatestContributions = rec::Record(std::move(list));
    }
    // LatestCont is held under a more general type. The cast gives null when there is no strip, so
    // callers check the result before using it.
    std::shared_ptr<playboard::SharesStrip> strip() const {
        return std::dynamic_pointer_cast<playboard::SharesStrip>(G().LatestCont);
    }
    // Walks the page depth first in child order, so thumbnails are found inside nested groups too
    // and index 0 is the first in that order.
    static std::vector<ObjPtr> thumbsOf(const GroupPtr& page) {
        std::vector<ObjPtr> out;
        for (auto& c : page->children()) {
            if (c->name == "sharesThumb") out.push_back(c);
            if (auto g = std::dynamic_pointer_cast<Group>(c)) {
                auto more = thumbsOf(g);
                out.insert(out.end(), more.begin(), more.end());
            }
        }
        return out;
    }
};

TEST_F(StripsTest, SevenContributionsMakeThreePagesAndOnePagedView) {
    contributions(7);
    arriveWith(Json::array({game("2002", true, 1)}));
    auto s = strip();
    ASSERT_TRUE(s && s->slider);
    EXPECT_EQ(board()->LatestCont, s);
    EXPECT_EQ(s->child(1), s->slider) << "the strip's lowest layer";
    // Three thumbnails fit on a page, so 7 contributions split into 3 + 3 + 1.
    EXPECT_EQ(s->slider->pager()->Pages.size(), 3u);
    std::vector<size_t> perPage;
    for (int p = 1; p <= 3; ++p) {
        perPage.push_back(thumbsOf(s->slider->pages().at(p)).size());
        s->slider->nextItem();
        runtime.advance(500);
    }
    EXPECT_EQ(perPage, (std::vector<size_t>{3, 3, 1}));
    EXPECT_EQ(thumbsOf(s->slider->pages().at(3))[0]->x, 100 - 44) << "the first place";

    auto first = s->slider;
    // Updating replaces the slider instead of adding one: the old one is removed, exactly one is
    // left under that name, and the pending flag is cleared.
    playboard::UpdateLatestShares();
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(runtime.findAllByName("sharesSlider").size(), 1u);
    EXPECT_FALSE(G().needsShowContributions);
}

TEST_F(StripsTest, AShortLastPageShowsItsThumbnailsInTheFirstPlaces) {
    // 4 and 5 contributions leave 1 and 2 thumbnails for the second page, which is n - 3.
    for (int n : {4, 5}) {
        SCOPED_TRACE(n);
        contributions(n);
        arriveWith(Json::array({game("2002", true, 1)}));
        auto s = strip();
        ASSERT_TRUE(s && s->slider);
        // Positions of the full first page are taken while it is on show. After the slide the
        // second page stands in the same spot, so its x values can be compared place by place.
        std::vector<double> full;
        for (auto& t : thumbsOf(s->slider->pages().at(1))) full.push_back(t->contentBounds().x);
        s->slider->nextItem();
        runtime.advance(500);
        auto last = thumbsOf(s->slider->pages().at(2));
        ASSERT_EQ(last.size(), size_t(n - 3));
        for (size_t i = 0; i < last.size(); ++i)
            EXPECT_NEAR(last[i]->contentBounds().x, full[i], 0.5) << "place " << i + 1;
        show("StoryBoard.login");
    }
}

TEST_F(StripsTest, TheFirstThumbnailEndsTheSplashAndATapOpensItsChallenge) {
    contributions(2);
    arriveWith(Json::array({game("2002", true, 1)}));
    // The splash is set only after arrival, so the container built next is the one whose first
    // thumbnail has to end it.
    G().splashScreen = std::make_shared<login::SplashGroup>();
    auto made = playboard::GetLatestSharesContainer();
    runtime.rt().topLevel().insert(made);
    settle(500);
    EXPECT_FALSE(G().splashScreen);

    std::vector<std::string> pages;
    // The lambda refers to the local pages list, so this slot may be called only while the test is
    // running.
    slots::shares().ItemPage = [&](const rec::WireId& id) {
        pages.push_back(id.text());
        auto g = newGroup(nullptr);
        g->name = "itemPage";
        return g;
    };
    auto s = strip();
    auto thumb = thumbsOf(s->slider->pages().at(1))[0];
    ASSERT_TRUE(runtime.tap(thumb));
    runtime.advance(50);
    EXPECT_EQ(pages, std::vector<std::string>{"101"});
    auto page = runtime.findByName("itemPage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->parent(), board().get());
    // The slot gives the page nothing but a name, so a Close handler can only come from the code
    // that opened it.
    EXPECT_TRUE(bool(page->Close));
}

TEST_F(StripsTest, WithoutContributionsTheStripKeepsItsFrameAndLink) {
    arriveWith(Json::array({game("2002", true, 1)}));
    auto s = strip();
    ASSERT_TRUE(s);
    // No contributions means no slider at all, while the title and the link to all shares are
    // still built.
    EXPECT_FALSE(s->slider);
    EXPECT_TRUE(runtime.findText("Community shares"));
    ASSERT_TRUE(runtime.tapName("allSharesLink"));
    runtime.advance(100);
    EXPECT_EQ(G().currentTabBarTab, TabBarButtonIds::TabBarButtonAllShares);
}

// Fixture for the locked player: every test starts on a board that arrived with status 2.
// G().lockStripGroup is a weak reference, so lockStrip() gives null once the strip is gone.
class LockTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        arriveWith(Json::array({game("2002", true, 1)}), 2);
    }
    std::shared_ptr<playboard::LockStripGroup> lockStrip() const {
        return std::dynamic_pointer_cast<playboard::LockStripGroup>(G().lockStripGroup.lock());
    }
};

TEST_F(LockTest, TheStripLoopsItsFramesAndBuildingItAgainLeavesOne) {
    playboard::createLockStrip();
    auto first = lockStrip();
    ASSERT_TRUE(first);
    playboard::createLockStrip();
    auto s = lockStrip();
    EXPECT_TRUE(first->isRemoved());
    // Building again has to stop the old strip's timer as well, or it would go on animating a
    // group that is no longer shown.
    EXPECT_FALSE(runtime.rt().timers().isActive(first->locAnimTimer));
    EXPECT_TRUE(runtime.rt().timers().isActive(s->locAnimTimer));
    EXPECT_EQ(runtime.findAllByName("lockStripGroup").size(), 1u);
    EXPECT_TRUE(runtime.findText("Brain level 7 is locked"));
    auto bar = playboard::state().tabBarGroup.lock();
    // The strip sits 42 above the tab bar's y; the 5 in this sum is the overlap onto the bar.
    EXPECT_EQ(s->y, bar->y - 47 + 5);

    std::vector<int> frames;
    for (int i = 0; i < 16; ++i) {
        runtime.advance(100);
        // Reads the frame number from the last character of its name, with 0 standing for no frame
        // on show.
        frames.push_back(s->frame ? s->frame->name.back() - '0' : 0);
    }
    // One loop takes eight samples, or 800 ms: two without a frame, then 1, 2, 3, 3, 2, 1. Sixteen
    // samples show it twice. No time is advanced between building the strip and the first sample,
    // so the phase is fixed.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1}));

    std::vector<EventPlaceType> walks;
    // Replaces the event walk with a recorder, so the tap shows which place it asks for without
    // playing any events.
    G().handleEvents = [&](EventPlaceType p, int index, const GroupPtr& parent,
                           std::function<void()>) {
        EXPECT_EQ(index, 1);
        EXPECT_EQ(parent, board());
        walks.push_back(p);
    };
    ASSERT_TRUE(runtime.tap(s));
    EXPECT_EQ(walks, std::vector<EventPlaceType>{EventPlaceType::OnHeaderTip});

    playboard::removeLockStrip();
    EXPECT_TRUE(s->isRemoved());
    EXPECT_FALSE(runtime.rt().timers().isActive(s->locAnimTimer));
    // The local s still owns the group, so the weak reference would not expire by itself. An empty
    // result shows that removing the strip also clears the reference.
    EXPECT_FALSE(G().lockStripGroup.lock());
}

// The board's own chain, as installed: an unlock about to show hides the strip just built and
// fades the header's lock.
TEST_F(StripsTest, ALockedPlayersChainHidesTheNewStripWhileAnUnlockWaits) {
    struct Case {
        const char* name;
        Json events;
        bool stripShown;
        double lockAlpha;
    };
    // An unlock that belongs to the end of a mission. It is the only difference between the two
    // cases, so it alone accounts for the hidden strip and the faded lock.
    const Json unlock = {{"Id", 9},
                         {"EventType", wire(EventPlaceType::EndMission)},
                         {"EventActionType", wire(EventType::BrainLevelUp)},
                         {"Code", "UNLOCK"}};
    const Case cases[] = {
        {"no end-mission event", Json::array(), true, 1},
        {"an unlock waiting", Json::array({unlock}), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json games = Json::array({game("2002", true, 1)});
        servePictures(games);
        // The reply is put together by hand because the events have to be in it before the board
        // arrives.
        Json r = withGames(games, 2);
        r["UserEvents"] = c.events;
        arrive(r);
        runtime.runUntil([] { return platform::http::pending() == 0; }, 3000);
        runtime.advance(250);
        auto strip = G().lockStripGroup.lock();
        // The strip must exist in both cases: with an unlock waiting it is built and then hidden,
        // not left out.
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->isVisible, c.stripShown);
        ASSERT_TRUE(board()->myBalanceGroup && board()->myBalanceGroup->lockImg);
        EXPECT_EQ(board()->myBalanceGroup->lockImg->alpha, c.lockAlpha);
        show("StoryBoard.login");
    }
}

TEST_F(LockTest, TheAnimationReachesTheLockPopUpInUnderTwoSecondsThroughAVeil) {
    playboard::installEvents();
    playboard::installGames();
    playboard::createLockStrip();
    // Hidden beforehand, so that finding it visible at the end proves the animation brought it
    // back.
    lockStrip()->isVisible = false;
    // Minus one means not called yet, which is what the check at 1.85 s relies on.
    double opened = -1, done = -1;
    double start = runtime.rt().now();
    slots::progression().MissionLockPUP = [&](const UserEvent&, std::function<void()> next) {
        opened = runtime.rt().now() - start;
        next();
    };
    int played = 0;
    slots::round().Categories = [&](const rec::Record&) {
        ++played;
        return newGroup(nullptr);
    };
    UserEvent event(Json{{"Id", 5}, {"Code", "LOCK"}});
    slots::board().showLockAnimation(event, nullptr, [&] { done = runtime.rt().now() - start; });
    runtime.advance(300);
    // Tapped 300 ms into the animation at a game's button. The tap has to land on the veil, so no
    // category screen opens and no request is sent.
    ASSERT_TRUE(runtime.tap(buttonOf(1)));
    EXPECT_EQ(playsOf("new/Open_Locker.mp3"), 1u);
    runtime.advance(1550);
    EXPECT_LT(opened, 0) << "not yet at 1.85 s";
    runtime.advance(200);
    // The clock now stands at 300 + 1550 + 200 = 2050 ms. The pop-up must have opened between 1910
    // and 1990 ms.
    EXPECT_NEAR(opened, 1950, 40);
    // The recorder calls next at once, so equal times show that the caller's completion is passed
    // through the pop-up and not run separately.
    EXPECT_EQ(done, opened);
    EXPECT_FALSE(runtime.findByName("lockBlur"));
    EXPECT_FALSE(runtime.findByName("lockAnim"));
    EXPECT_TRUE(lockStrip()->isVisible);
    EXPECT_EQ(played, 0) << "no tap reached the board";
    EXPECT_EQ(service.count(kCategories), 0u);

    // Without the pop-up the walk goes on at once after the animation.
    slots::progression().MissionLockPUP = nullptr;
    done = -1;
    playboard::showLockAnimation(event, nullptr, [&] { done = 1; });
    // 2100 ms is past the 1950 ms at which the pop-up would have opened, so the completion must
    // have run by then.
    runtime.advance(2100);
    EXPECT_EQ(done, 1);
}

TEST_F(LockTest, NoTapReachesTheBoardWhileTheLockAnimationPlays) {
    UserEvent event(Json{{"Id", 5}, {"Code", "LOCK"}});
    // The turn without a blur has to come first, because the slot is filled in the second turn and
    // is not emptied again here.
    for (bool withBlur : {false, true}) {
        // The blur of the progression subsystem: a picture inserted into the group.
        if (withBlur)
            slots::progression().GetBlurScreen = [](const GroupPtr& g) {
                return newImageRect(g.get(), "Images/Dashboard/Animations/Lock.png", 320, 480);
            };
        // At the start the veil is still clear, and after its fade out it stays 50 ms before
        // going. The header's new-game button reacts whether the player is locked or not.
        for (double tapAt : {0.0, 1000.0, 1920.0}) {
            SCOPED_TRACE(std::to_string(withBlur) + " at " + std::to_string(tapAt));
            bool done = false;
            playboard::showLockAnimation(event, nullptr, [&] { done = true; });
            runtime.advance(tapAt);
            ASSERT_TRUE(runtime.findByName("lockBlur"));
            ASSERT_TRUE(runtime.tapName("newGameButton"));
            // Long enough for the animation to finish from any of the three tap times, and for a
            // menu opened by a stray tap to show itself.
            runtime.advance(2100);
            EXPECT_TRUE(done);
            EXPECT_FALSE(playboard::newGameMenuIsOpen()) << "a tap reached the board";
            // Closes the menu in case a tap did open it, so a failure in one round does not carry
            // over into the next.
            playboard::openCloseNewGameGroup(true);
            runtime.advance(700);
        }
    }
}

TEST_F(LockTest, ATipAskedForDuringTheSplashPlaysOnceTheSplashIsGone) {
    std::vector<bool> plays;
    slots::progression().showSeeYourMissionAnim =
        [&](const GroupPtr& screen, const GroupPtr& parent, std::function<void()> onDone) {
            EXPECT_EQ(screen, board());
            EXPECT_EQ(parent.get(), &runtime.rt().topLevel());
            // Notes only whether a completion came along and never calls it, which is why done
            // stays 0 throughout.
            plays.push_back(bool(onDone));
        };
    G().splashScreen = std::make_shared<login::SplashGroup>();
    int done = 0;
    playboard::ShowSeeYourMissionAnim([&] { ++done; });
    // During the splash the request is merely remembered in a flag. The completion is not kept, so
    // the later showing runs without it.
    EXPECT_TRUE(G().SeeYourMissionAnimDelayed);
    EXPECT_TRUE(plays.empty());
    playboard::removeSplash();
    runtime.advance(300);
    EXPECT_EQ(plays, std::vector<bool>{false}) << "played without the completion";
    EXPECT_FALSE(G().SeeYourMissionAnimDelayed);
    EXPECT_EQ(done, 0);

    // With the splash gone the tip plays at once and gets its completion.
    playboard::ShowSeeYourMissionAnim([&] { ++done; });
    EXPECT_EQ(plays, (std::vector<bool>{false, true}));
    // A failure inside the tip ends the call quietly.
    slots::progression().showSeeYourMissionAnim = [](const GroupPtr&, const GroupPtr&,
                                                     std::function<void()>) {
        throw std::runtime_error("tip");
    };
    playboard::ShowSeeYourMissionAnim([&] { ++done; });
    // The exception does not leave the call, and the completion is not run in its place.
    EXPECT_EQ(done, 0);
}

TEST_F(LockTest, ALockedPlayersBoardShowsItsStripWholeOverTheGames) {
    playboard::createLockStrip();
    runtime.advance(300);
    auto strip = runtime.findByName("lockStripGroup");
    ASSERT_TRUE(strip && strip->isVisible);
    const platform::Rect2 at = strip->contentBounds();
    EXPECT_GE(at.x, 0);
    EXPECT_LE(at.x + at.w, runtime.rt().contentWidth());
    // Top edge of the tab bar. The strip may reach 5 below it, but its words must end above it.
    const double tabsTop = runtime.rt().contentHeight() - tabBarHeight;
    EXPECT_NEAR(at.y + at.h, tabsTop + 5, 0.5) << "over the tab bar by 5";
    std::shared_ptr<platform::TextObject> words;
    // Finds the text by its ending, so the level number in front does not matter; if several
    // match, the last one is used.
    for (const auto& t : runtime.allTexts())
        if (t->text().ends_with(" is locked")) words = t;
    ASSERT_TRUE(words);
    EXPECT_LE(words->contentBounds().y + words->contentBounds().h, tabsTop) << "its words above";
    // The header's lock stands over the balance figure where it is placed; nothing else is cut.
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        if (f.why != "cut by a picture named lockImg") ADD_FAILURE() << ::testing::PrintToString(f);
    // Saves a picture of the locked board in the output folder; the test fails if it cannot be
    // saved.
    ASSERT_TRUE(
        runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/games-locked.png"));
}

}  // namespace
