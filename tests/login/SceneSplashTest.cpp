// The splash, its timing and layout, the tips, the progress bar's arithmetic, the start buttons,
// the keyboard measurement and the connect screen.
#include <gtest/gtest.h>

#include "login/ConnectToFB.h"
#include "platform/core/Timer.h"
#include "platform/testing/RecordingAudio.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "tests/login/SceneFixture.h"

namespace logintest {
namespace {

// Most tests here bring up the splash alone through show and move the clock by hand, so the times
// they check are exact and no routing is involved.
class Splash : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        // The volume is switched on before the sounds are loaded, so that the plays are recorded.
        G().settings->set(SettingKeys::Volume, platform::BoxValue(true));
        Sounds::load();
    }
    void TearDown() override {
        SceneTest::TearDown();
        // Loaded again once the base fixture has cleaned up, so the sounds don't keep what this
        // fixture set.
        Sounds::load();
    }
    // Counts whole names under "Sound/", so a test can compare before and after instead of relying
    // on which sound came last.
    size_t playsOf(const std::string& sound) const {
        const auto& plays = testing_support::testServices().audio->plays;
        return static_cast<size_t>(std::count(plays.begin(), plays.end(), "Sound/" + sound));
    }
    std::shared_ptr<login::SplashGroup> show() {
        login::showSplash();
        return splash();
    }
    // A missing object fails the test by name and gives an empty rectangle, so the caller can go
    // on without a null pointer.
    platform::Rect2 bounds(const std::string& name) {
        auto o = runtime.findByName(name);
        EXPECT_TRUE(o) << name;
        return o ? o->contentBounds() : platform::Rect2{};
    }
};

// The clock is moved by hand: at 149 ms nothing has grown or sounded, at 189 the one sound has
// played, at 2260 the squares are full size but the splash isn't done, and at 2464 it is.
TEST_F(Splash, TheAnimationRunsOnItsChainAndEndsAt2300) {
    auto s = show();
    ASSERT_TRUE(s);
    EXPECT_EQ(G().splashScreen, s);
    EXPECT_EQ(s->parent(), &runtime.rt().topLevel());
    runtime.advance(149);
    EXPECT_EQ(runtime.findByName("splashSquareB")->xScale, 0);
    EXPECT_TRUE(testing_support::testServices().audio->plays.empty());
    runtime.advance(40);
    EXPECT_EQ(testing_support::testServices().audio->plays,
              std::vector<std::string>{"Sound/new/opening_1300ms.mp3"});
    runtime.advance(2300 - 189 - 40);
    EXPECT_FALSE(login::state().splashDone);
    for (const char* name :
         {"splashSquareA", "splashSquareB", "splashSquareC", "splashSquareD", "splashLetter"})
        EXPECT_DOUBLE_EQ(runtime.findByName(name)->xScale, 1) << name;
    // Each of the chain's five timers waits for a frame.
    runtime.advance(6 * 34);
    EXPECT_TRUE(login::state().splashDone);
    auto corner = runtime.findByName("splashLogoCorner");
    EXPECT_DOUBLE_EQ(corner->x, 21);
    EXPECT_DOUBLE_EQ(corner->y, -10);
    EXPECT_DOUBLE_EQ(corner->xScale, 0.9);
    // Left, top, width and height. The squares leave gaps of 10: A ends at 45 + 122 = 167 and B
    // starts at 177. The letter is written as its centre, 167 and 137, less half its size.
    const std::pair<const char*, platform::Rect2> placed[] = {
        {"splashSquareA", {45, 10, 122, 122}},
        {"splashSquareB", {177, 32, 100, 100}},
        {"splashSquareC", {45, 142, 122, 122}},
        {"splashSquareD", {177, 142, 100, 100}},
        {"splashLetter", {167 - 105.5, 137 - 91, 211, 182}},
    };
    for (auto& [name, r] : placed) {
        auto b = bounds(name);
        EXPECT_NEAR(b.x, r.x, 1e-6) << name;
        EXPECT_NEAR(b.y, r.y, 1e-6) << name;
        EXPECT_NEAR(b.w, r.w, 1e-6) << name;
        EXPECT_NEAR(b.h, r.h, 1e-6) << name;
    }
}

// The second splash starts at 1000 ms. At 2400 the first chain would be over, while the second is
// only 1400 ms in, so splashDone must still be false; at 3400 the second has ended.
TEST_F(Splash, ANewSplashReplacesTheOldOneWhoseTimersEnd) {
    auto first = show();
    runtime.advance(1000);
    auto second = show();
    EXPECT_TRUE(first->isRemoved());
    runtime.advance(1400);
    EXPECT_FALSE(login::state().splashDone) << "the old chain ended with its splash";
    runtime.advance(1000);
    EXPECT_TRUE(login::state().splashDone);
}

TEST_F(Splash, TheStartButtonsLayOutAsARowUnderTheSocialButton) {
    show();
    const double ch = runtime.rt().contentHeight();
    auto social = bounds("startSocialButton");
    EXPECT_EQ(social.w, 291);
    // Centred in the 320 wide content, which puts its left edge at 14.5.
    EXPECT_DOUBLE_EQ(social.x, (320 - 291) / 2.0);
    auto signUp = runtime.findText("Sign up with email");
    auto loginText = runtime.findText("Login");
    ASSERT_TRUE(signUp && loginText);
    auto up = signUp->contentBounds(), in = loginText->contentBounds();
    EXPECT_DOUBLE_EQ(up.y, social.y + 75 + 10);
    EXPECT_DOUBLE_EQ(in.x, up.x + up.w + 10 + 1 + 10);
    EXPECT_NEAR((up.x + in.x + in.w) / 2, 160, 0.01) << "the row is centred";
    auto area = bounds("startSignUp");
    // The area that takes the tap is larger than its text: 10 more to the left, 15 above and 25
    // below.
    EXPECT_DOUBLE_EQ(area.x, up.x - 10);
    EXPECT_DOUBLE_EQ(area.y, up.y - 15);
    EXPECT_DOUBLE_EQ(area.y + area.h, up.y + up.h + 25);
    EXPECT_DOUBLE_EQ(area.y + area.h, ch - 10) << "the group's bottom, 10 above the content's";
    // The links' group reaches 10 beyond the texts on both sides, from the left of the first to
    // the right of the second.
    EXPECT_EQ(bounds("startLinks").w, in.x + in.w + 10 - (up.x - 10));
}

TEST_F(Splash, TheSocialButtonHidesTheButtonsLogsInAndIsDisarmedFor2000ms) {
    startScene();
    // The routing request must be out as well, since the buttons alone can show before it.
    ASSERT_TRUE(until([&] { return startButtonsAlpha() == 1 && service.count(kRouting) > 0; }));
    settle();
    // Counted, not taken as the last sound: the splash's own sound may come in the same frames
    // when the routing reply was slow.
    const size_t clicks = playsOf("new/Play_Standard_Click.mp3");
    ASSERT_TRUE(runtime.tapName("startSocialButton"));
    EXPECT_EQ(startButtonsAlpha(), 0);
    EXPECT_EQ(login::splashCounts().expectedAnimMoves, 14);
    EXPECT_EQ(playsOf("new/Play_Standard_Click.mp3"), clicks + 1);
    // Shown again, a second tap within 2000 ms does nothing.
    login::setStartButtonsAlpha(1);
    // The first tap hid the buttons, so they are shown again by hand. That leaves the 2000 ms
    // guard as the thing that stops this tap.
    ASSERT_TRUE(runtime.tapName("startSocialButton"));
    runtime.advance(100);
    EXPECT_EQ(sdk().logins.size(), 1u);
    ASSERT_TRUE(until([&] { return atPlayBoard(); }));
    // The whole road is followed to its end to show that the ignored tap left no second log-in or
    // board behind.
    EXPECT_EQ(service.count(kLogin), 1u);
    EXPECT_EQ(CountingPlayBoard::made(), 1);
}

// Taps fall at 0, 1900 and 2100 ms and the click sound tells which ones counted. The third counts
// only 200 ms after the ignored one, so an ignored tap doesn't start the wait anew.
TEST_F(Splash, TheSocialButtonIsArmedAgain2000msAfterATap) {
    show();
    auto taps = [&] { return playsOf("new/Play_Standard_Click.mp3"); };
    ASSERT_TRUE(runtime.tapName("startSocialButton"));
    login::setStartButtonsAlpha(1);
    runtime.advance(1900);
    ASSERT_TRUE(runtime.tapName("startSocialButton"));
    EXPECT_EQ(taps(), 1u);
    login::setStartButtonsAlpha(1);
    runtime.advance(200);
    ASSERT_TRUE(runtime.tapName("startSocialButton"));
    EXPECT_EQ(taps(), 2u);
}

TEST_F(Splash, TheLinksOpenTheFormsSlidingUpAndTheirCloseSlidesThemDown) {
    struct Case {
        const char* area;
        // How long the form takes to slide down. It must still be moving 50 ms before this and be
        // at the bottom 50 ms after it, so the sign-up form is checked at 1250 and 1350 ms.
        double closeMs;
    };
    for (const Case c : {Case{"startSignUp", 1300}, Case{"startLoginLink", 300}}) {
        SCOPED_TRACE(c.area);
        // A new splash for each case, which also takes the former case's form away with the old
        // one.
        auto s = show();
        runtime.advance(2500);
        const size_t before = static_cast<size_t>(s->numChildren());
        ASSERT_TRUE(runtime.tapName(c.area));
        ASSERT_EQ(static_cast<size_t>(s->numChildren()), before + 1) << "inside the splash";
        auto form = s->children().back();
        // The links make no click, unlike the social button. The list may be empty, so that is
        // asked before its last entry is read.
        EXPECT_TRUE(testing_support::testServices().audio->plays.empty() ||
                    testing_support::testServices().audio->plays.back() !=
                        "Sound/new/Play_Standard_Click.mp3");
        // Read before any time passes: the form starts below the visible part and slides up to 0.
        EXPECT_GT(form->y, 500);
        runtime.advance(310);
        EXPECT_EQ(form->y, 0);
        ASSERT_TRUE(form->Close);
        form->Close();
        runtime.advance(c.closeMs - 50);
        EXPECT_GT(form->y, 0);
        EXPECT_LT(form->y, runtime.rt().contentHeight());
        runtime.advance(100);
        EXPECT_EQ(form->y, runtime.rt().contentHeight());
        // Emptied so that the next case looks only at sounds of its own.
        testing_support::testServices().audio->plays.clear();
    }
}

TEST_F(Splash, TipsNeverRepeatTheOneShownLast) {
    show();
    // 0 stores nothing, so the first round begins without a last tip. The others start from a
    // known number, and six tips in a row are then compared, each with the one before.
    for (int stored : {0, 1, 2, 3}) {
        if (stored) G().settings->set(SettingKeys::LastTip, platform::BoxValue(stored));
        for (int i = 0; i < 6; ++i) {
            auto last = setting(SettingKeys::LastTip);
            login::showTip();
            auto now = setting(SettingKeys::LastTip);
            ASSERT_TRUE(now);
            if (last) {
                EXPECT_NE(*now, *last);
            }
            auto tip = splash()->tip;
            ASSERT_TRUE(tip);
            std::string shown;
            // A tip is drawn as several lines. Joined without anything in between they must give
            // the whole text, so no character may be lost where a line breaks.
            for (auto& line : tip->children())
                shown += std::dynamic_pointer_cast<platform::TextObject>(line)->text();
            // The stored number counts from 1 and the array from 0, so a stored 1 means
            // loginTips[0].
            EXPECT_EQ(shown, login::loginTips[now->get<size_t>() - 1]);
            auto b = tip->contentBounds();
            EXPECT_NEAR(b.y + b.h, runtime.rt().contentHeight() - 54, 0.01);
            // A new tip takes the old one's place, and its bar too, so there is one of each
            // however often it is shown.
            EXPECT_EQ(runtime.findAllByName("tip").size(), 1u);
            EXPECT_EQ(runtime.findAllByName("loaderBar").size(), 1u);
        }
    }
}

TEST_F(Splash, TheBarCountsStepsAndDrawsAtMostAFullBar) {
    show();
    // No steps taken, 14 expected; moveLoaderAnim raises the first number and the bar shows their
    // ratio.
    login::splashCounts() = {0, 14};
    login::showTip();
    auto bar = splash()->dashboardLoaderAnim;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->percentLabel->text(), " ") << "blank until the first step";
    const double inner = bar->loaderRect->width();
    EXPECT_EQ(inner, 320 - 72);
    auto b = bar->contentBounds();
    EXPECT_NEAR(b.y + b.h, runtime.rt().contentHeight() - 5, 0.01);
    struct Step {
        int total;
        const char* label;
        double fill;
    };
    // 5 of 14 is 35.7, shown as 36%, with a fill of about 88.6 of the 248 inside. 16 of 14 would
    // be over the full width, so label and fill stop at 100%.
    for (const Step s : {Step{5, "36%", inner * 5 / 14}, Step{7, "50%", inner / 2},
                         Step{14, "100%", inner}, Step{16, "100%", inner}}) {
        while (login::splashCounts().totalAnimMoves < s.total) login::moveLoaderAnim();
        EXPECT_EQ(bar->percentLabel->text(), s.label);
        EXPECT_EQ(bar->percentLabel->fill.r, 255) << "white on the black splash";
        EXPECT_DOUBLE_EQ(bar->progressRect->width(), s.fill);
        // The fill keeps its left edge while it grows, and the old one is replaced, not drawn
        // over.
        EXPECT_EQ(bar->progressRect->x, bar->loaderRect->x);
        EXPECT_EQ(runtime.findAllByName("progressRect").size(), 1u);
    }
    EXPECT_EQ(login::splashCounts().totalAnimMoves, 16) << "counted beyond the expected";
}

// Three moves meet three states: no splash, a splash without a bar, and a bar object whose parts
// were never built. Each must be counted, and none may draw.
TEST_F(Splash, StepsWithoutASplashOrABarOnlyCount) {
    login::splashCounts() = {0, 14};
    login::moveLoaderAnim();
    show();
    login::moveLoaderAnim();
    auto holder = std::make_shared<login::LoaderBar>();
    splash()->dashboardLoaderAnim = holder;
    login::moveLoaderAnim();
    EXPECT_EQ(login::splashCounts().totalAnimMoves, 3);
    EXPECT_FALSE(holder->progressRect);
}

// ---------------------------------------------------------------- keyboard

TEST_F(Splash, TheKeyboardIsMeasuredThroughTheBridge) {
    struct Case {
        const char* name;
        bool bridge;
        const char* platformName;
        double pixels;  // the bridge's answer
        double expected;
    };
    // Without a bridge the height is a fixed 210, and on Android 220 whatever the bridge says.
    // Otherwise the pixels are scaled to content units less 2: 432 * 568 / 1136 is 216, which
    // gives 214. An answer of 0 stays 0 and doesn't become -2.
    const Case cases[] = {
        {"noBridge", false, "iOS", 0, 210},
        {"android", true, "Android", 500, 220},
        {"phone", true, "iOS", 432, 432 * 568 / 1136.0 - 2},
        {"desktop", true, "iOS", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the height found below can't be the former case's.
        G().keyboardHeight.reset();
        auto image = std::make_shared<platform::RecordingImageHandler>();
        image->keyboardHeight = c.pixels;
        platform::setImageHandler(c.bridge ? image : nullptr);
        const_cast<platform::DeviceProfile&>(runtime.rt().device()).platformName = c.platformName;
        login::measureKeyboard();
        // With a bridge the height comes later: a native field takes the focus to bring the
        // keyboard up, and gives it back once the measurement is over. Without one the height is
        // there as soon as the call returns.
        if (c.bridge) {
            EXPECT_FALSE(G().keyboardHeight);
            ASSERT_TRUE(platform::native().keyboardFocus());
            runtime.advance(2100);
            EXPECT_FALSE(platform::native().keyboardFocus());
        }
        ASSERT_TRUE(G().keyboardHeight);
        EXPECT_DOUBLE_EQ(*G().keyboardHeight, c.expected);
    }
    // The device profile belongs to the runtime and is changed in place, so the name is put back.
    const_cast<platform::DeviceProfile&>(runtime.rt().device()).platformName = "iOS";
}

// ---------------------------------------------------------------- the connect screen

class Connect : public Splash {
  protected:
    std::shared_ptr<login::ConnectToFB> open(const std::optional<std::string>& text) {
        // Both flags are raised before the screen opens, so a test can tell a way out that clears
        // them from one that keeps them.
        G().AfterFBConnectShowFindFriend = G().AfterFBConnectShowAskKey = true;
        auto s = login::ConnectToFB::New();
        EXPECT_EQ(s->GetScreen(text), s);
        runtime.frame();
        return s;
    }
};

TEST_F(Connect, ShowsTheTitleTheTextThePictureAndTheButton) {
    // A text, an empty text and no text at all: the last two must both leave the text object out,
    // and the rest of the layout stays the same.
    for (std::optional<std::string> text :
         {std::optional<std::string>("Connect to Facebook to find them easily and steal their "
                                     "brain cells."),
          std::optional<std::string>(""), std::optional<std::string>()}) {
        auto s = open(text);
        EXPECT_TRUE(runtime.findText("Your Facebook friends"));
        EXPECT_TRUE(runtime.findText("are out there!"));
        EXPECT_EQ(runtime.findByName("connectText") != nullptr, text && !text->empty());
        auto button = runtime.findByName("connectButton")->contentBounds();
        EXPECT_EQ(button.w, 287);
        EXPECT_DOUBLE_EQ(button.x, (320 - 287) / 2.0);
        auto title = runtime.findByName("connectTitle")->contentBounds();
        EXPECT_DOUBLE_EQ(title.y, 52 + 20);
        // Removed before the next round, because the lookups go by name and would otherwise find
        // the old screen's objects.
        s->removeSelf();
        runtime.frame();
    }
}

TEST_F(Connect, TheArrowAndTheBackKeyClearBothFlagsAndClose) {
    // The first round closes by the arrow, the second by the back key. The flags are cleared at
    // once, while the screen itself goes within 150 ms.
    for (bool key : {false, true}) {
        SCOPED_TRACE(key);
        auto s = open("Connect to Facebook to find them easily and ask them for a key.");
        if (key)
            EXPECT_TRUE(runAndroidBack());
        else
            ASSERT_TRUE(runtime.tap(s->navigationBar->backButton));
        EXPECT_FALSE(G().AfterFBConnectShowFindFriend);
        EXPECT_FALSE(G().AfterFBConnectShowAskKey);
        runtime.advance(150);
        EXPECT_TRUE(s->isRemoved());
    }
}

TEST_F(Connect, TheButtonKeepsTheFlagsStoresTheLinkKindAndGoesToTheLogIn) {
    G().settings->set(Utils::LoginType, platform::BoxValue(0));
    auto s = open("Connect to Facebook to find them easily and ask them for a key.");
    ASSERT_TRUE(runtime.tapName("connectButton"));
    EXPECT_EQ(testing_support::testServices().audio->plays.back(),
              "Sound/new/Play_Standard_Click.mp3");
    // The stored 0 has become 3 before the scene changes, so the log-in scene can find the wish to
    // link when it starts.
    EXPECT_EQ(setting(Utils::LoginType), Json(3));
    EXPECT_TRUE(G().AfterFBConnectShowFindFriend);
    EXPECT_TRUE(G().AfterFBConnectShowAskKey);
    EXPECT_EQ(runtime.rt().scenes().currentName(), scenes::Login)
        << "the scene is made at once, before its fade";
    runtime.advance(150);
    // The screen is gone after 150 ms while the scenes are still changing, so its closing doesn't
    // wait for the fade, which is over 600 ms later.
    EXPECT_TRUE(s->isRemoved());
    EXPECT_TRUE(runtime.rt().scenes().transitioning());
    runtime.advance(600);
    EXPECT_FALSE(runtime.rt().scenes().transitioning());
}

// Opens the screen the way the board test does, through the slot, so the hook has to create it,
// pass the text on and put it on the stage by itself.
TEST_F(Connect, TheShowHookOpensTheScreenWithTheText) {
    ASSERT_TRUE(slots::login().showFBConnectScreen);
    slots::login().showFBConnectScreen(std::string("Reason here"));
    runtime.frame();
    EXPECT_TRUE(runtime.findText("Reason here"));
    EXPECT_TRUE(runtime.findByName("connectButton"));
}

}  // namespace
}  // namespace logintest
