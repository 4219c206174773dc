/*
 * Plays the results scene that sends a player's answers to the service, and checks it from
 * outside. A test takes a round record from played(), changes a few fields, enters with it and
 * moves the clock with at() or settle() to chosen points of the presentation. What it then reads
 * are the scene's own objects, the requests the service recorded and the native alerts. s1() is
 * empty once the scene has gone, so tests that leave look at state outside it: boardVisits,
 * stats1State() and the alerts.
 */
#include "platform/device/NativeUI.h"
#include "shell/base/SceneNames.h"
#include "shell/kit/DashboardRefresh.h"
#include "tests/round/Stats1Fixture.h"
#include "tests/support/SeenTexts.h"

using namespace gameround;
using roundtest::Second;

// The player is 1001 in both passes and only the side of the record that holds the answers
// changes. The request must look the same either way: the player's id first, the friend's second,
// and plain Answer1 to Answer3 without a side in their names.
TEST_F(Stats1Test, TheAnswersGoOutForEitherSideWithTheirTypesKept) {
    for (const char* first : {"1001", "2002"}) {
        SCOPED_TRACE(first);
        // Drops the requests of the pass before, so that the count of 1 below belongs to this
        // pass.
        service.clearRecords();
        rec::Json r = played(first);
        std::string me = std::string(first) == "1001" ? "User" : "User2";
        // A caption that came as a text goes back as a text.
        r["Game"][me + "Answer2"] = "5";
        // Above the signed 64-bit limit of 9223372036854775807 but within the unsigned one. An id
        // read as a signed number or a double on its way would come out changed.
        r["Game"]["Id"] = 12345678901234567890ull;
        enterWith(r);
        ASSERT_TRUE(waitFor([&] { return service.count(Second + "UpdateActiveGame") == 1; }));
        auto req = service.requestsTo(Second + "UpdateActiveGame")[0];
        ASSERT_TRUE(req.json);
        const auto& b = *req.json;
        EXPECT_EQ(b["id"], "1001");
        EXPECT_EQ(b["activeGameId"], 12345678901234567890ull);
        EXPECT_EQ(b["FBUserId"], "1001");
        EXPECT_EQ(b["FBUserId2"], "2002");
        // JSON equality holds a number and a text apart, so these lines check types too: the 1
        // stays a number while the "5" set above stays a text.
        EXPECT_EQ(b["Answer1"], 1);
        EXPECT_EQ(b["Answer2"], "5");
        EXPECT_EQ(b["Answer3"], 4);
        // The sum of the three challenges below: 12 + 0 + 7.
        EXPECT_EQ(b["totalCoins"], 19);
        EXPECT_EQ(b["Answer1Coins"], 12);
        EXPECT_EQ(b["Answer2Coins"], 0);
        EXPECT_EQ(b["Answer3Coins"], 7);
        // The fields checked above number eleven, so any further key in the body fails here.
        EXPECT_EQ(b.size(), 11u);
        // Gives a late alert time to open before the count is read.
        settle(100);
        EXPECT_EQ(runtime.nativeUI().openAlertCount(), 0u);
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
    }
}

// The noun is singular for exactly one right answer; 0 and 3 both take the plural.
TEST_F(Stats1Test, TheTitleCountsTheRightAnswers) {
    struct Case {
        std::optional<int> correct;
        const char* title;
    };
    for (const Case& c :
         {Case{std::nullopt, "You revealed 0 challenges:"}, Case{1, "You revealed 1 challenge:"},
          Case{3, "You revealed 3 challenges:"}}) {
        SCOPED_TRACE(c.title);
        rec::Json r = played();
        // Without a count the field is left out altogether, which is a different input from a 0.
        if (c.correct) r["CorrectCount"] = *c.correct;
        enterWith(r);
        EXPECT_EQ(s1()->titleT->text(), c.title);
        // Runs past the whole presentation, since the line about the sent challenges comes in only
        // near its end and its text has to be looked at too.
        settle(4000);
        for (const auto& f : testing_support::textFaults(runtime.rt()))
            ADD_FAILURE() << ::testing::PrintToString(f);
        // An absent count is set to 0 on the record itself.
        EXPECT_EQ(curGame().GameData().CorrectCount(), c.correct.value_or(0));
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
    }
    // From the static host once, then from the cache.
    EXPECT_EQ(statics.count("/cats/stat1/5.png"), 1u);
}

TEST_F(Stats1Test, RowsMarksCaptionsAndTheSum) {
    rec::Json r = played();
    // Challenge 2 was a time-out whose right caption is the fourth.
    r["Q2"]["Q"]["Correct"] = 4;
    // With Correct 4 the caption depends on AllORNone: 1 gives "All" here, while row 3 shows the
    // other wording.
    r["Q2"]["Q"]["AllORNone"] = 1;
    enterWith(r);
    EXPECT_EQ(rowText(1, "markCells")->text(), "+12");
    EXPECT_EQ(rowText(2, "markCells")->text(), "0");
    EXPECT_EQ(rowPart(2, "mark")->fill, platform::Color::rgba(255, 0, 0, 255));
    EXPECT_EQ(rowText(3, "markCells")->text(), "+7");
    EXPECT_EQ(rowText(1, "rightCaption")->text(), "Apple");
    EXPECT_EQ(rowText(2, "rightCaption")->text(), "All");
    // Correct 4 with AllORNone 2.
    EXPECT_EQ(rowText(3, "rightCaption")->text(), "None");
    // Separators stand between rows, so the last row has none.
    EXPECT_TRUE(s1()->list->row(1)->sep);
    EXPECT_FALSE(s1()->list->row(3)->sep);
    // The sum and the rows are filled in on entry but hidden; the presentation only reveals them.
    // That is why their texts can be read here without moving the clock.
    EXPECT_EQ(s1()->sumT->text(), "19");
    EXPECT_FALSE(s1()->sumT->isVisible);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(s1()->list->row(n)->isVisible);
}

TEST_F(Stats1Test, ThePresentationAndWhenPanesOpen) {
    // Turned off first, so that the true below can only come from entering the scene.
    G().accelerometerOn = false;
    enterWith(played());
    EXPECT_TRUE(G().accelerometerOn);
    EXPECT_TRUE(G().backCB);
    EXPECT_DOUBLE_EQ(s1()->scrollArea->viewHeight(), 470);
    // Scrolling stays locked while no pane is open.
    EXPECT_TRUE(s1()->scrollArea->content().verticalScrollDisabled);
    EXPECT_TRUE(s1()->scrollArea->content().horizontalScrollDisabled);
    EXPECT_FALSE(stats1State().detailsEnabled);
    // Caught midway: row 1 is in but still larger than its final size, and row 2 has not started.
    at(720);
    EXPECT_TRUE(s1()->list->row(1)->isVisible);
    EXPECT_FALSE(s1()->list->row(2)->isVisible);
    EXPECT_GT(s1()->list->row(1)->xScale, 1);
    at(2130);
    EXPECT_TRUE(s1()->list->row(3)->isVisible);
    EXPECT_DOUBLE_EQ(s1()->list->row(1)->alpha, 1);
    EXPECT_DOUBLE_EQ(s1()->backB->alpha, 0);
    // A row's tap before the end opens nothing.
    pane(1)->onRowTap();
    // The handler was called directly, with no hit test in between, so it is the handler itself
    // that has to turn the tap down.
    EXPECT_FALSE(pane(1)->pane);
    // This point and the next bracket the end of the presentation: details become available
    // somewhere after 2780 and by 2830, together with the sum and the buttons.
    at(2780);
    EXPECT_FALSE(stats1State().detailsEnabled);
    at(2830);
    EXPECT_TRUE(stats1State().detailsEnabled);
    EXPECT_TRUE(s1()->sumT->isVisible);
    EXPECT_TRUE(s1()->goToPlayboard->isVisible);
    EXPECT_DOUBLE_EQ(s1()->backB->alpha, 1);
    at(3500);
    EXPECT_DOUBLE_EQ(s1()->sentT->alpha, 1);
    EXPECT_EQ(s1()->sentT->text(), "Challenges sent to Dana L.!");
    EXPECT_GE(playsOf("new/Play_Standard_Click.mp3"), 3u);
}

TEST_F(Stats1Test, TheLogoLeavesAtOnceAndNothingRunsAfter) {
    enterWith(played());
    // Early enough that most of the presentation is still to come when the logo is tapped.
    at(1000);
    ASSERT_TRUE(runtime.tap(s1()->logoRect));
    ASSERT_TRUE(waitFor([this] { return boardVisits == 1; }));
    EXPECT_FALSE(s1());
    // Carries the clock from about 1000 well past 2830, where a visit left alone enables details.
    // A timer that outlived the scene would set the flag by then.
    settle(3000);
    EXPECT_FALSE(stats1State().detailsEnabled);
}

TEST_F(Stats1Test, TheBackButtonAndTheGoToPlayboardButtonOnceShown) {
    enterWith(played());
    at(1000);
    // Transparent, it takes no tap; the tap goes through to nothing.
    runtime.tap(s1()->backBRect);
    settle(500);
    EXPECT_EQ(boardVisits, 0);
    // Past 2830, where the arrow has reached full alpha and so takes taps.
    at(3000);
    ASSERT_TRUE(runtime.tap(s1()->backBRect));
    ASSERT_TRUE(waitFor([this] { return boardVisits == 1; }));

    enterWith(played());
    at(3200);
    ASSERT_TRUE(runtime.tap(s1()->goToPlayboard));
    // boardVisits runs on over both visits of this test, so the second arrival makes it 2.
    ASSERT_TRUE(waitFor([this] { return boardVisits == 2; }));
}

// A refusal in a proper answer and a plain HTTP 500 have to end in the same alert.
TEST_F(Stats1Test, AFailedSaveAlertsEvenAfterTheSceneHasGone) {
    for (auto reply : {Reply::json({{"d", {{"IsSuccess", false}, {"Message", "no"}}}}),
                       Reply::text("down", 500)}) {
        // Holds the answer back long enough for the logo tap to take the scene away first, so the
        // alert has to come from code that doesn't need the scene.
        reply.delayMs = 300;
        service.on(Second + "UpdateActiveGame", reply);
        enterWith(played());
        ASSERT_TRUE(runtime.tap(s1()->logoRect));
        ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlertCount() == 1; }));
        auto* alert = runtime.nativeUI().openAlert();
        EXPECT_EQ(alert->title, "Error");
        EXPECT_EQ(alert->message,
                  "Your last game wasn't saved, please check your internet connection.");
        EXPECT_EQ(alert->buttons, std::vector<std::string>{"OK"});
        EXPECT_FALSE(s1());
        // Closes the alert, as the next pass waits for exactly one open.
        runtime.nativeUI().pressAlertButton("OK");
        settle(100);
    }
}

TEST_F(Stats1Test, AnswersThatWereNotSavedAreNeverCalledSent) {
    struct Case {
        const char* what;
        // Without an id the service is set to accept, so the alert in that case has to come from
        // the client's own check of the record.
        bool withId;
        Reply reply;
    };
    const Case cases[] = {
        {"no round id", false, Reply::json({{"d", {{"IsSuccess", true}}}})},
        {"refused", true, Reply::json({{"d", {{"IsSuccess", false}, {"Message", "no"}}}})},
        {"down", true, Reply::text("down", 500)},
    };
    // Taken by value because the pass changes the reply's hold, and the table is const.
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        // A failure from the service comes after the line has shown.
        c.reply.hold = c.withId;
        service.on(Second + "UpdateActiveGame", c.reply);
        rec::Json r = played();
        if (!c.withId) r["Game"].erase("Id");
        enterWith(r);
        at(3500);
        ASSERT_TRUE(s1());
        EXPECT_TRUE(stats1State().detailsEnabled) << "the rest of the results shows";
        // With an id the line shows before the service has answered, so a failure has to take it
        // back. For the round without an id only the end state is checked.
        if (c.withId) {
            EXPECT_TRUE(s1()->sentT->isVisible);
            // The request must have reached the service before the release, or there would be
            // nothing to let go.
            ASSERT_TRUE(service.waitForHeld(1));
            service.releaseAll();
        }
        ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlertCount() == 1; }));
        auto* alert = runtime.nativeUI().openAlert();
        EXPECT_EQ(alert->title, "Error");
        EXPECT_EQ(alert->message,
                  "Your last game wasn't saved, please check your internet connection.");
        EXPECT_FALSE(s1()->sentT->isVisible);
        // A missing picture and a hidden one both pass.
        EXPECT_FALSE(s1()->friendPic && s1()->friendPic->isVisible);
        runtime.nativeUI().pressAlertButton("OK");
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
    }
}

// One tap opens the pane and the next closes it. Everything below shifts down by 45 and comes back
// to the same place, and the scroll lock lifts only while the pane is open.
TEST_F(Stats1Test, ThePaneMovesTheLowerPartAndScrolls) {
    presented();
    auto s = s1();
    double rest = s->bottomG->y;
    pane(1)->onRowTap();
    settle(400);
    EXPECT_DOUBLE_EQ(s->bottomG->y, rest + 45);
    // orgY holds the sum's resting place, so the shift is measured from there and not from
    // wherever it last stood.
    EXPECT_DOUBLE_EQ(s->sumT->y, std::any_cast<double>(s->sumT->data["orgY"]) + 45);
    EXPECT_FALSE(s->scrollArea->content().verticalScrollDisabled);
    settle(600);
    pane(1)->onRowTap();
    settle(900);
    EXPECT_DOUBLE_EQ(s->bottomG->y, rest);
    EXPECT_TRUE(s->scrollArea->content().verticalScrollDisabled);
    EXPECT_DOUBLE_EQ(s->scrollArea->getContentPosition().y, 0);
}

// The answers of a round finished while the service was away stay with the player and go out
// again, once and as they were, at the refresh after the service is back, before the dashboard
// is asked for; once the service has taken or refused them, no refresh sends them again.
TEST_F(Stats1Test, AnswersTheServiceMissedArriveOnceAtTheNextRefresh) {
    const std::string dashboard = Second + "GetUserDashboardData";
    const std::string update = Second + "UpdateActiveGame";
    service.on(
        dashboard,
        Reply::json({{"d", {{"IsSuccess", true}, {"Value", {{"User", {{"Ids", "1001"}}}}}}}}));
    struct Case {
        const char* name;
        Reply answer;
    };
    for (const Case& c : {Case{"taken", Reply::json({{"d", {{"IsSuccess", true}}}})},
                          Case{"refused", Reply::json({{"d", {{"IsSuccess", false}}}})}}) {
        SCOPED_TRACE(c.name);
        // With the service stopped the save gets no answer at all, neither taken nor refused, and
        // that is the case in which the round has to be kept.
        service.stop();
        enterWith(played());
        ASSERT_TRUE(waitFor([this] { return runtime.nativeUI().openAlertCount() == 1; }));
        runtime.nativeUI().pressAlertButton("OK");
        at(3200);
        ASSERT_TRUE(runtime.tap(s1()->goToPlayboard));
        ASSERT_TRUE(waitFor([this] { return !runtime.rt().scenes().switching(); }));

        // A refresh while the service is still away keeps them for the next one.
        UpdateUserData();
        // The refresh goes on after the call returns. It has to end, and so fail, before the
        // service comes back, or it might deliver the round itself.
        ASSERT_TRUE(waitFor([] { return !G().updatingUserData; }));

        ASSERT_TRUE(service.restart());
        // Counting starts here, so the 1s and 2s below cover only the refreshes after the restart.
        service.clearRecords();
        service.on(update, c.answer);
        UpdateUserData();
        ASSERT_TRUE(waitFor([&] { return service.count(dashboard) == 1; }));
        auto sent = service.requests();
        ASSERT_EQ(service.count(update), 1u);
        EXPECT_EQ(sent.front().path, update) << "the round goes before the dashboard";
        ASSERT_TRUE(sent.front().json);
        // Compares the whole body, so a field lost, added or changed while the round was kept
        // fails the test.
        EXPECT_EQ(*sent.front().json, rec::Json::parse(R"({"id":"1001","activeGameId":4242,
            "FBUserId":"1001","FBUserId2":"2002","Answer1":1,"Answer2":5,"Answer3":4,
            "totalCoins":19,"Answer1Coins":12,"Answer2Coins":0,"Answer3Coins":7})"));

        ASSERT_TRUE(waitFor([] { return !G().updatingUserData; }));
        UpdateUserData();
        ASSERT_TRUE(waitFor([&] { return service.count(dashboard) == 2; }));
        // A kept round goes out ahead of the dashboard request, so once the second dashboard
        // request is in, a repeat would already have been counted.
        EXPECT_EQ(service.count(update), 1u) << "settled, never sent again";
        settle(100);
    }
}
