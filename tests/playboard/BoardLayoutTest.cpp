// The board's fixed pieces, its games container and its balance header.
#include "platform/draw/Renderer.h"
#include "platform/widget/ScrollView.h"
#include "playboard/Layout.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "tests/playboard/BoardFixture.h"

using namespace platform;
using namespace boardtest;

namespace {

// Both screens are 640 pixels wide and their content height is half the pixel height. The scroller
// takes the content height less 146: 480 gives 334, and 568 gives 422. The test needs its own
// device size per row, so it does the fixture's set-up by hand.
TEST(BoardHeights, TheGamesScrollerFollowsTheContentHeight) {
    struct Case {
        int pixelHeight;
        double content, scroller;
    };
    for (const Case& c : {Case{960, 480, 334}, Case{1136, 568, 422}}) {
        SCOPED_TRACE(c.content);
        // Globals and module state survive from the previous row, so both are reset before the new
        // runtime and its layout values exist.
        resetGlobals();
        playboard::resetModule();
        testing_support::TestRuntimeOptions o;
        o.device.pixelWidth = 640, o.device.pixelHeight = c.pixelHeight;
        testing_support::TestRuntime t(o);
        ASSERT_EQ(t.rt().contentHeight(), c.content);
        initLayoutGlobals();
        playboard::install();
        // With doNotUpdateData set the board shows this record as it is, which matters here
        // because no service double is running.
        G().CurUser = UserDashboardData(Json::parse(
            R"({"User": {"Ids": "1", "FirstName": "A"}, "Nots": [], "doNotUpdateData": true})"));
        t.rt().scenes().gotoScene(scenes::PlayBoard);
        t.advance(100);
        auto b = playboard::board();
        ASSERT_TRUE(b && b->gs);
        EXPECT_EQ(b->gs->viewHeight(), c.scroller);
        EXPECT_EQ(b->ActiveGamesCon->y, 100);
        EXPECT_EQ(b->ActiveGamesCon->x, 0);
        EXPECT_EQ(b->child(2), b->ActiveGamesCon) << "the second layer";
        auto bar = playboard::state().tabBarGroup.lock();
        ASSERT_TRUE(bar);
        // The bar stands 52 above the bottom edge: 428 on the short screen, 516 on the tall one.
        EXPECT_EQ(bar->y, c.content - 52);
    }
    // The last row's runtime is gone by now, so its board state must not stay behind for the next
    // test.
    playboard::resetModule();
    resetGlobals();
}

TEST_F(BoardTest, ThePiecesStandWhereTheHeaderPutsThem) {
    arrive();
    struct Piece {
        const char* name;
        Rect2 at;
    };
    // The balance header stands fontfixH (3 on iOS) low; its height follows its lock picture.
    const Piece pieces[] = {
        {"boardBackground", {0, 0, 360, 570}}, {"contributeButton", {109, 45, 105, 52}},
        {"newGameButton", {5, 45, 105, 52}},   {"hofButton", {211, 45, 105, 52}},
        {"logoRect", {0, 0, 136, 42}},         {"BalanceGroup", {199, 3, 119, 0}},
        {"tabBarGroup", {0, 516, 320, 52}},
    };
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.name);
        // A missing piece ends the whole test, since the bounds below would be read through a null
        // pointer.
        auto o = runtime.findByName(p.name);
        ASSERT_TRUE(o);
        Rect2 r = o->contentBounds();
        EXPECT_EQ(r.x, p.at.x);
        EXPECT_EQ(r.y, p.at.y);
        EXPECT_EQ(r.w, p.at.w);
        // A height of 0 in the table means that the height is not pinned, as for BalanceGroup.
        if (p.at.h > 0) {
            EXPECT_EQ(r.h, p.at.h);
        }
    }
    auto b = board();
    EXPECT_FALSE(b->BackB->isVisible);
    EXPECT_EQ(b->newGameHolder->y, 45);
    EXPECT_EQ(b->logoRect->fill.a, 1);
    EXPECT_EQ(b->gs->getContentPosition().y, 0);
    EXPECT_EQ(b->Gscroller, b->gs->contentPtr());
    ASSERT_TRUE(
        runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/playboard.png"));
}

TEST_F(BoardTest, TheHeaderButtonsReachTheirOpeners) {
    arrive();
    std::vector<std::string> opened;
    // These replace the openers after the board has been built, so the test passes just if the
    // buttons look up their slot at the moment of the tap.
    slots::board().ShowAddQ = [&] { opened.push_back("AddQ"); };
    slots::board().ShowHOF = [&] { opened.push_back("HOF"); };
    slots::board().ShowMyProfile = [&] { opened.push_back("MyProfile"); };
    G().backCB = [&] { opened.push_back("back"); };
    struct Case {
        const char* tap;
        const char* opens;  // empty: the new-game menu's toggle
        size_t clicks;
    };
    const Case cases[] = {
        {"contributeButton", "AddQ", 1},
        {"hofButton", "HOF", 1},
        {"logoRect", "MyProfile", 0},
        {"newGameButton", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tap);
        opened.clear();
        plays().clear();
        // The console keeps growing, so the toggle is measured as a difference from the count
        // before the tap.
        size_t toggles = logged("openCloseNewGameGroup\tfalse");
        ASSERT_TRUE(runtime.tapName(c.tap));
        if (*c.opens) {
            EXPECT_EQ(opened, std::vector<std::string>{c.opens});
        } else {
            EXPECT_EQ(logged("openCloseNewGameGroup\tfalse"), toggles + 1) << "opens the menu";
        }
        EXPECT_EQ(playsOf("new/Play_Standard_Click.mp3"), c.clicks);
    }
    opened.clear();
    // This point lies within logoRect, which covers 0 to 136 across and 0 to 42 down. Had the
    // hidden back button taken the tap, "back" would be recorded instead.
    runtime.tapAt(20, 20);
    EXPECT_EQ(opened, std::vector<std::string>{"MyProfile"})
        << "the hidden back button leaves the tap to the logo's area";
}

TEST_F(BoardTest, OneBalanceHeaderAtATime) {
    arrive();
    auto b = board();
    auto first = G().getBalanceGroup();
    b->insert(first);
    // Making the second header must remove the first and take over myBalanceGroup; otherwise two
    // balances would be drawn over each other.
    auto second = G().getBalanceGroup();
    b->insert(second);
    EXPECT_TRUE(first->isRemoved());
    EXPECT_EQ(b->myBalanceGroup, second);
    EXPECT_EQ(runtime.findAllByName("BalanceGroup").size(), 1u);
}

TEST_F(BoardTest, AReleaseOnTheGamesScrollerClosesTheMenu) {
    arrive();
    size_t closes = logged("openCloseNewGameGroup\ttrue");
    // The scroller covers 100 to 522 on this 568-high screen, so the tap lands on it and clear of
    // the header buttons and the tab bar.
    runtime.tapAt(160, 300);
    EXPECT_EQ(logged("openCloseNewGameGroup\ttrue"), closes + 1);
}

}  // namespace

namespace {
// An idle board costs nothing: once its refresh has come in and its pieces have settled, the
// window draws no frame until something changes, and a tap that changes it is drawn.
TEST_F(BoardTest, AStillBoardIsDrawnOnceThenNoMoreUntilATapChangesIt) {
    auto renderer = platform::Renderer::headless(640, 1136);
    if (!renderer) GTEST_SKIP() << "no headless renderer in this build";
    // The runtime gets a bare pointer while this test keeps ownership.
    runtime.rt().setRenderer(renderer.get());
    runtime.rt().setSkipUnchangedFrames(true);
    arrive();
    // Three seconds let the first drawing and any opening animation finish before the baseline is
    // read.
    runtime.advance(3000);
    uint64_t settled = runtime.rt().framesDrawn();
    runtime.advance(2000);
    EXPECT_EQ(runtime.rt().framesDrawn(), settled) << "an idle board kept drawing";
    ASSERT_TRUE(runtime.tapText("Notifications"));
    runtime.advance(100);
    EXPECT_GT(runtime.rt().framesDrawn(), settled);
    // The renderer dies with this function but the runtime belongs to the fixture, so the pointer
    // is withdrawn first.
    runtime.rt().setRenderer(nullptr);
}
}  // namespace
