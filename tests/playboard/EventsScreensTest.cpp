// The board's prompts, the message screens and the campaign, against the service double.
#include "platform/core/Input.h"
#include "playboard/Campaign.h"
#include "playboard/MessageScreens.h"
#include "playboard/PlayboardAlerts.h"
#include "shell/base/Slots.h"
#include "tests/playboard/EventsFixture.h"
#include "tests/shell/CacheFixture.h"
#include "tests/support/SeenTexts.h"

using namespace platform;
using rec::Json;
using E = EventType;
using P = EventPlaceType;

namespace {

class EventsScreensTest : public EventsTest {
  protected:
    // A reference to the live list, which grows over a whole test. Tests therefore store its size
    // beforehand and compare, rather than expect a fixed count.
    const std::vector<std::string>& links() { return runtime.nativeUI().openedURLs(); }
};

}  // namespace

// Taps each button of the rate-us and like-us prompts and checks its whole effect: the
// continuation, the link, the stored setting, the restored close action and the answer sent to the
// service.
TEST_F(EventsScreensTest, EachPromptButtonAnswersInItsOrder) {
    struct Case {
        const char* button;
        bool like;  // the like-us prompt, else the rate-us one
        // The answer sent to the service; without a value nothing may be sent.
        std::optional<int> status;
        const char* setting;
        bool link;
    };
    // Yes sends 3 and opens a link, no sends 1, and both store the prompt's setting. Later sends 2
    // and stores nothing, so the prompt is not marked as answered. The X neither stores nor sends.
    const Case cases[] = {
        {"rateNow", false, 3, "ratedUs", true},
        {"NoThanks2", false, 1, "ratedUs", false},
        {"remindMeLater", false, 2, nullptr, false},
        {"alertClose", false, std::nullopt, nullptr, false},
        {"like-us-too", true, 3, "likedUs", true},
        {"like-us-maybe-later", true, 2, nullptr, false},
        {"like-us-no-thanks", true, 1, "likedUs", false},
        {"alertClose", true, std::nullopt, nullptr, false},
    };
    // Rises with each case, so an answer can be matched to its prompt, and it doubles as the
    // number of taps so far.
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Lets the last case's traffic finish before the records are cleared; a late request would
        // otherwise count for this case.
        settle(0);
        service.clearRecords();
        G().settings->set(SettingKeys::RatedUs, std::nullopt);
        G().settings->set(SettingKeys::LikedUs, std::nullopt);
        int kept = 0, continued = 0;
        // A count the list does not reach here, so a continuation that did not run cannot look
        // like a match.
        size_t linksAtContinuation = 99;
        G().closeCB = [&] { ++kept; };
        UserEvent ev(event(++id, P::OnPopupOnWin, c.like ? E::FBLikeUs : E::RateApp));
        auto onClose = [&] {
            ++continued;
            linksAtContinuation = links().size();
            EXPECT_FALSE(G().IsAlertShowing);
        };
        size_t linksBefore = links().size();
        auto alert = c.like ? playboard::showLikeUsAlert(onClose, ev)
                            : playboard::showRateUsAlert(onClose, ev);
        // These two prompts leave the flag down even while they are open, unlike the new-version
        // alert.
        EXPECT_FALSE(G().IsAlertShowing);
        ASSERT_TRUE(runtime.tapName(c.button));
        EXPECT_TRUE(alert->isRemoved());
        EXPECT_EQ(continued, 1);
        EXPECT_EQ(linksAtContinuation, linksBefore);  // the continuation runs first
        EXPECT_EQ(links().size(), linksBefore + (c.link ? 1 : 0));
        if (c.link && c.like) {
            EXPECT_EQ(links().back(), Utils::FacebookPageURL);
        }
        G().closeCB();
        EXPECT_EQ(kept, 1);  // the kept close action is back
        // Exactly the named setting may be present, the other one must stay empty. The null check
        // comes first because a string cannot be built from a null pointer.
        for (const char* key : {"ratedUs", "likedUs"})
            EXPECT_EQ(G().settings->get(key).has_value(),
                      c.setting && std::string(c.setting) == key);
        // Clicks add up over the cases, one for each tap: after the sixth case there must be six.
        EXPECT_EQ(playsOf(kClick), size_t(id));
        settle();
        auto sent = acks();
        if (!c.status) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        // The whole record is compared, so an extra field fails too. For "like-us-maybe-later",
        // the sixth case, it is event 6 with status 2.
        EXPECT_EQ(sent[0], Json({{"eventId", id}, {"interactionStatus", *c.status}}));
    }
}

TEST_F(EventsScreensTest, TheNewVersionAlertHoldsRefreshesAndASweepClosesEachPrompt) {
    // Stored beforehand so the test can see the alert erase it as it opens.
    G().settings->set(SettingKeys::NewVersionTime, BoxValue(12));
    int continued = 0;
    auto alert = playboard::showNewVersionAlert([&] { ++continued; });
    EXPECT_TRUE(G().IsAlertShowing);
    EXPECT_FALSE(G().settings->get(SettingKeys::NewVersionTime).has_value());
    EXPECT_NE(runtime.findText("More challenges!"), nullptr);
    ASSERT_TRUE(runtime.tapName("new-version-btn"));
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(G().IsAlertShowing);
    ASSERT_EQ(links().size(), 1u);

    // The board's sweep runs the close action: each prompt closes and its walk goes on.
    UserEvent ev(event(1, P::OnPopupOnWin, E::RateApp));
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        continued = 0;
        auto a = kind == 0   ? playboard::showNewVersionAlert([&] { ++continued; })
                 : kind == 1 ? playboard::showRateUsAlert([&] { ++continued; }, ev)
                             : playboard::showLikeUsAlert([&] { ++continued; }, ev);
        // Checked before the call, since calling an empty function would throw.
        ASSERT_TRUE(G().closeCB);
        G().closeCB();
        EXPECT_TRUE(a->isRemoved());
        EXPECT_EQ(continued, 1);
        EXPECT_FALSE(G().closeCB);
        EXPECT_FALSE(G().IsAlertShowing);
    }
    settle();
    // A sweep is no answer by the player: although two of the prompts belong to an event, nothing
    // is sent for it.
    EXPECT_TRUE(acks().empty());
}

// Opens each screen twice. The X runs the close callback; the screen's own button removes the
// screen too but leaves the callback alone, so the count stays at 1 after both.
TEST_F(EventsScreensTest, EachMessageScreensCloseAgainstItsButton) {
    int findFriends = 0;
    slots::board().ShowFindFriendsCon = [&] { ++findFriends; };
    struct Case {
        const char* name;
        std::function<StandaloneScreens::MessageScreenPtr(std::function<void()>)> open;
        const char* button;
        const char* title;
    };
    const Case cases[] = {
        {"connect", StandaloneScreens::getConnectToFBHIntScreen, "connectButton", "It's more fun"},
        {"invite", StandaloneScreens::getCanYouBetterThenFriends, "inviteButton", "Let's find out"},
        {"urge",
         [](std::function<void()> onClose) {
             return StandaloneScreens::getUrgeUpdateScreen([] {}, "Noa", std::move(onClose));
         },
         "chatButton", "Not so fast!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int closed = 0;
        auto s = c.open([&] { ++closed; });
        bool hasTitle = false;
        // The title must stand at the start of some text; what follows it is left open.
        for (auto& t : runtime.allTexts()) hasTitle |= t->text().find(c.title) == 0;
        EXPECT_TRUE(hasTitle);
        ASSERT_TRUE(runtime.tapName("closeControl"));
        EXPECT_TRUE(s->isRemoved());
        EXPECT_EQ(closed, 1);
        // A tap right where the closed screen's X was would count as its double tap's second.
        runtime.advance(platform::input::kAfterGoneMs);
        s = c.open([&] { ++closed; });
        ASSERT_TRUE(runtime.tapName(c.button));
        EXPECT_TRUE(s->isRemoved());
        EXPECT_EQ(closed, 1);
    }
    // Checks what the buttons did over the whole loop: the find-friends slot was called once,
    // login type 3 was stored and the login scene was asked for, which becomes current with the
    // next frame.
    EXPECT_EQ(findFriends, 1);
    EXPECT_EQ(G().settings->get(Utils::LoginType), BoxValue(3));
    runtime.frame();
    EXPECT_EQ(runtime.rt().scenes().currentName(), "StoryBoard.login");

    // The urge screen's name is in its text and its label; its button chats.
    runtime.advance(platform::input::kAfterGoneMs);
    int chats = 0;
    // Opened with an empty close callback, which the button must not need.
    auto urge = StandaloneScreens::getUrgeUpdateScreen([&] { ++chats; }, "Noa", {});
    EXPECT_NE(runtime.findText("Chat with Noa"), nullptr);
    bool urged = false;
    for (auto& t : runtime.allTexts()) urged |= t->text().find("Urge Noa to") == 0;
    EXPECT_TRUE(urged);
    ASSERT_TRUE(runtime.tapName("chatButton"));
    EXPECT_EQ(chats, 1);
}

TEST_F(EventsScreensTest, TheBoostGoesOnOnlyOnceTheBrainCellScreenHasSlidOut) {
    GroupPtr cells;
    // Made without a parent and kept by the test, so the check on its parent shows that the boost
    // screen itself puts it on the board.
    slots::progression().BrainCells = [&] { return cells = newGroup(nullptr); };
    int tabBar = 0, closed = 0;
    G().showTabaBar = [&] { ++tabBar; };
    // Set to something first, so that its clearing by the close further down can be seen.
    G().closeCB = [] {};
    auto s = StandaloneScreens::getBoostHIntScreen([&] { ++closed; });
    ASSERT_TRUE(runtime.tapName("boostButton"));
    EXPECT_TRUE(s->isRemoved());
    ASSERT_TRUE(cells);
    EXPECT_EQ(cells->parent(), board.get());
    EXPECT_EQ(tabBar, 1);
    // Long enough for the slide in to end; the screen then rests just at the top cut.
    runtime.advance(400);
    EXPECT_DOUBLE_EQ(cells->y, G().topCut);
    ASSERT_TRUE(cells->Close);
    // The close action is dropped at once, but the continuation waits for the slide out: closed is
    // still 0 here and becomes 1 after the advance.
    cells->Close();
    EXPECT_FALSE(G().closeCB);
    EXPECT_EQ(closed, 0);
    runtime.advance(400);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(cells->isRemoved());

    // Without the brain-cell screen the button goes on at once.
    slots::progression().BrainCells = nullptr;
    StandaloneScreens::getBoostHIntScreen([&] { ++closed; });
    ASSERT_TRUE(runtime.tapName("boostButton"));
    // Checked without any advance, so a continuation put off to a later frame would fail.
    EXPECT_EQ(closed, 2);
}

// ---------------------------------------------------------------- the campaign

namespace {

class EventsCampaignTest : public EventsScreensTest {
  protected:
    // The base set-up runs first because the picture server used here belongs to the base fixture.
    void SetUp() override {
        EventsScreensTest::SetUp();
        statics.on("/campaign/c1.png", pictureReply(64, 96));
    }
    // Stores the campaign in the current user's record and reads it back from there, so the tests
    // get it the way the user record delivers it. Type and action are Json because an action may
    // be a number, a digit in a string or an address.
    Campaign campaign(Json type, Json action, const std::string& picture = "/campaign/c1.png") {
        G().CurUser.set("Campaign", Json{{"Id", 77},
                                         {"Type", type},
                                         {"Action", action},
                                         {"Picture", statics.base() + picture}});
        return G().CurUser.Campaign();
    }
    // The picture comes from the server, so a test must wait for it before tapping; gives false
    // when it does not appear in time.
    bool pictureUp() {
        return runtime.runUntil([&] { return runtime.findByName("campaignPicture") != nullptr; },
                                3000);
    }
    // A request without a readable body is kept as a null record, so the count still matches the
    // requests sent.
    std::vector<Json> receipts() {
        std::vector<Json> out;
        for (auto& r : service.requestsTo(kCampaignPath)) out.push_back(r.json.value_or(Json()));
        return out;
    }
};

}  // namespace

TEST_F(EventsCampaignTest, ShownOncePerLogIn) {
    campaign(3, 1);
    G().Session.set("showCampaign", true);
    EXPECT_TRUE(playboard::showCampaignIfDue());
    EXPECT_TRUE(G().IsAlertShowing);
    ASSERT_TRUE(G().closeCB);
    G().closeCB();
    // The first showing used up the session's flag, although the campaign is still in the user's
    // record.
    EXPECT_FALSE(playboard::showCampaignIfDue());
    G().Session.set("showCampaign", true);
    G().CurUser.erase("Campaign");
    // The flag alone is not enough: with the campaign erased there is nothing to show.
    EXPECT_FALSE(playboard::showCampaignIfDue());
}

TEST_F(EventsCampaignTest, ThePictureTapRunsTheActionLater) {
    int hof = 0;
    slots::board().ShowHOF = [&] { ++hof; };
    int kept = 0;
    G().closeCB = [&] { ++kept; };
    auto alert = playboard::showCampaign(campaign(3, "3"));
    ASSERT_TRUE(pictureUp());
    auto pic = runtime.findByName("campaignPicture");
    // The 64 x 96 picture is scaled up five times to 320 x 480, keeping its proportions.
    EXPECT_DOUBLE_EQ(pic->width(), 320);
    EXPECT_DOUBLE_EQ(pic->height(), 480);
    ASSERT_TRUE(runtime.tap(pic));
    EXPECT_TRUE(alert->isRemoved());
    EXPECT_FALSE(G().IsAlertShowing);
    // The alert goes at the tap but its action comes later, so the hall of fame opens after the
    // alert has left.
    EXPECT_EQ(hof, 0);
    runtime.advance(250);
    EXPECT_EQ(hof, 1);
    G().closeCB();
    EXPECT_EQ(kept, 1);
    settle();
    auto sent = receipts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["uid"], "1001");
    EXPECT_EQ(sent[0]["campaign"], 77);
    EXPECT_EQ(sent[0]["isClicked"], true);
    EXPECT_GE(playsOf(kClick), 1u);
}

TEST_F(EventsCampaignTest, TheCloseAreaWalksTheHeaderTips) {
    setEvents({});
    // Written straight into the user's record after the events were emptied, so the tip can get
    // into its bucket only if closing the campaign sorts the record again.
    G().CurUser.set("UserEvents", Json::array({event(1, P::OnHeaderTip, E::NewMission, "LOCK")}));
    auto alert = playboard::showCampaign(campaign(3, 2));
    ASSERT_TRUE(pictureUp());
    ASSERT_TRUE(runtime.tapName("campaignClose"));
    EXPECT_TRUE(alert->isRemoved());
    EXPECT_EQ(bucketSize(P::OnHeaderTip), 1u);  // rebuilt from the record
    EXPECT_TRUE(standIns.calls.empty());
    runtime.advance(250);
    EXPECT_EQ(standIns.calls, std::vector<std::string>{"MissionLockPUP"});
    settle();
    auto sent = receipts();
    ASSERT_EQ(sent.size(), 1u);
    // Closing is reported too, as a campaign seen but not tapped.
    EXPECT_EQ(sent[0]["isClicked"], false);
}

TEST_F(EventsCampaignTest, AFailedPictureClosesWithoutAWord) {
    int taps = 0;
    // Lies under the alert and counts the taps that reach it.
    auto under = newRect(board.get(), 0, 0, 320, 568);
    under->tap = [&](TapEvent&) { return ++taps, true; };
    auto alert = playboard::showCampaign(campaign(3, 2, "/campaign/missing.png"));
    EXPECT_TRUE(G().IsAlertShowing);
    ASSERT_TRUE(runtime.runUntil([&] { return alert->isRemoved(); }, 3000));
    EXPECT_FALSE(G().IsAlertShowing);
    EXPECT_FALSE(G().closeCB);
    settle();
    // A campaign whose picture did not load was not seen, so no receipt is sent.
    EXPECT_TRUE(receipts().empty());
    runtime.tapAt(160, 300);
    // The tap at 160, 300 lies inside the rectangle and gets through, so the alert has left
    // nothing behind that covers the board.
    EXPECT_EQ(taps, 1);
}

TEST_F(EventsCampaignTest, OnlyAWebAddressLeavesTheApp) {
    struct Case {
        const char* action;
        bool opens;
    };
    // The two web schemes open a link; a mail or store address opens nothing.
    const Case cases[] = {
        {"https://www.pictowits.invalid/promo", true},
        {"http://www.pictowits.invalid/promo", true},
        {"mailto:someone@pictowits.invalid", false},
        {"market://details?id=x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        size_t before = links().size();
        auto alert = playboard::showCampaign(campaign(2, c.action));
        ASSERT_TRUE(pictureUp());
        ASSERT_TRUE(runtime.tapName("campaignPicture"));
        // The action runs a moment after the tap, so links are counted after this wait.
        runtime.advance(250);
        EXPECT_TRUE(alert->isRemoved());
        EXPECT_EQ(links().size(), before + (c.opens ? 1 : 0));
        settle();
        auto sent = receipts();
        ASSERT_FALSE(sent.empty());
        // Receipts pile up over the cases, so the last one is read. The tap is reported as a click
        // even when the address is refused.
        EXPECT_EQ(sent.back()["isClicked"], true);
    }
}

TEST_F(EventsCampaignTest, ACampaignShowsItsPictureOnTheScreen) {
    playboard::showCampaign(campaign(3, 2));
    ASSERT_TRUE(pictureUp());
    const platform::Rect2 at = runtime.findByName("campaignPicture")->contentBounds();
    // An empty box would pass the edge checks below, so its area is checked first.
    EXPECT_GT(at.w * at.h, 0);
    EXPECT_GE(at.x, 0);
    EXPECT_GE(at.y, 0);
    EXPECT_LE(at.x + at.w, runtime.rt().contentWidth());
    EXPECT_LE(at.y + at.h, runtime.rt().contentHeight());
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        ADD_FAILURE() << ::testing::PrintToString(f);
    EXPECT_TRUE(
        runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/events-campaign.png"));
}
