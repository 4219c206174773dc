/*
 * Plays rounds against a service double and checks what the boosters offer, cost, show and send. A
 * test opens its round through playingWith, then uses a booster on the scene and reads the panel,
 * the round state and the UseTool requests. The wand and the TNT take effect at once, but coins
 * are counted only when the service has answered, so tests wait before reading them. The wand
 * costs 8, the TNT 10 and the devil 15, while the cannon takes one from its own quantity and no
 * coins.
 */
#include <algorithm>
#include <map>

#include "platform/device/NativeUI.h"
#include "shell/base/SceneNames.h"
#include "tests/round/RoundFixture.h"

using namespace gameround;
using roundtest::First;
using roundtest::Second;

namespace {
// A quantity of 0 still sends the entry, and the panel then has no cannon at all, rather than a
// dimmed one.
void tools(testing_support::ServiceDouble& service, int cannons) {
    service.on(
        First + "GetUserTools",
        Reply::json({{"d", rec::Json::array({{{"name", "Cannon Booster"}, {"Qty", cannons}}})}}));
}
}  // namespace

class BoostersTest : public RoundTest {
  protected:
    // Coins, tools and the round's reply are in place before playing() starts the round. A round
    // passed as `r` is used as it is, and matchState then has no effect; it only shapes the
    // default round.
    bool playingWith(int coins, int matchState, int cannons, rec::Json r = nullptr) {
        if (r.is_null()) r = round("1001", matchState);
        G().CurUser.User().setCoins(coins);
        tools(service, cannons);
        service.on(Second + "CreateUserGame",
                   Reply::json({{"d", {{"IsSuccess", true}, {"Value", r}}}}));
        return playing();
    }
    // Lets one test play several rounds. The scene is left first and the round state is cleared
    // after it, so that coins spent in one case do not count in the next.
    void leave() {
        runtime.rt().scenes().gotoScene(scenes::PlayBoard);
        settle(100);
        resetRoundState();
    }
    // Asked for again after each answer, since the next challenge has a panel of its own with
    // newly decided offers.
    BoostersPanelPtr panel() { return scene()->boostersG; }
    int removedCaptions() {
        int n = 0;
        for (int a = 1; a <= 4; ++a) n += scene()->answerButton(a)->isRemoved;
        return n;
    }
    std::vector<testing_support::RecordedRequest> uses() {
        return service.requestsTo(First + "UseTool");
    }
};

TEST_F(BoostersTest, WhatEachPanelOffers) {
    struct Case {
        int means, state, cannons;
        bool wand, tnt, devil;
    };
    // The coins sit around the prices: 7 is one short of the wand, 9 pays for it alone, 10 just
    // reaches the TNT and 15 just reaches the devil. In state 2 the devil is not offered even with
    // 20 coins.
    const Case cases[] = {
        {7, 1, 0, false, false, false}, {9, 1, 0, true, false, false},
        {10, 1, 1, true, true, false},  {15, 1, 0, true, true, true},
        {20, 1, 1, true, true, true},   {20, 2, 0, true, true, false},
        {15, 2, 1, true, true, false},  {7, 2, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.means) + " state " + std::to_string(c.state) + " cannons " +
                     std::to_string(c.cannons));
        ASSERT_TRUE(playingWith(c.means, c.state, c.cannons));
        auto p = panel();
        EXPECT_EQ(!p->wand->isRemoved, c.wand);
        EXPECT_EQ(!p->tnt->isRemoved, c.tnt);
        EXPECT_EQ(!p->devil->isRemoved, c.devil);
        EXPECT_EQ(p->wand->insufficientCoins, !c.wand);
        // The devil is taken away without this mark, even at 7 coins where it could not be paid
        // for; only the wand's mark follows the coins here.
        EXPECT_EQ(p->devil->insufficientCoins, false);
        EXPECT_EQ(bool(p->cannon), c.cannons > 0);
        if (p->cannon) {
            EXPECT_FALSE(p->cannon->isRemoved);
        }
        EXPECT_EQ(p->wand->alpha, c.wand ? 1 : 0.6);
        // A cannon takes the first place in the row and moves the wand to 74; without one the wand
        // starts at 0.
        EXPECT_EQ(p->wand->x, c.cannons ? 74 : 0);
        leave();
    }
}

TEST_F(BoostersTest, TheNextPanelCountsWhatTheServiceTook) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        service.on(First + "UseTool", fails ? Reply::text("no", 500) : Reply::json({{"d", 1}}));
        // Nine coins pay for one wand only. When the service takes the use, 9 - 8 = 1 is left and
        // the next panel dims the wand; when it answers 500, nothing is spent and the wand is
        // offered again.
        ASSERT_TRUE(playingWith(9, 1, 1));
        at(500);
        scene()->useWand();
        ASSERT_TRUE(waitFor([this] { return service.count(First + "UseTool") > 0; }));
        // The request is recorded before its reply has been worked through, so the coins need this
        // further wait.
        settle(200);
        EXPECT_EQ(state().spentCoins, fails ? 0 : 8);
        EXPECT_EQ(removedCaptions(), 2);  // the effect stays either way
        scene()->AnswerClick(1);
        settle(4700);
        auto p = panel();
        EXPECT_EQ(p->wand->isRemoved, !fails);
        ASSERT_TRUE(p->cannon);
        EXPECT_FALSE(p->cannon->isRemoved);
        leave();
        // Without this the second pass would find the first one's request, and its wait for a
        // UseTool would end at once.
        service.clearRecords();
    }
}

TEST_F(BoostersTest, TheWandNeverTakesTheRightCaption) {
    ASSERT_TRUE(playingWith(100, 1, 0));
    int correct = static_cast<int>(scene()->currentQuestion().Q().Correct().value_or(0));
    // If the two were drawn blindly from all four captions, the right one would be among them half
    // the time, so sixty passes would hardly ever miss such a mistake.
    for (int i = 0; i < 60; ++i) {
        for (int a = 1; a <= 4; ++a) scene()->answerButton(a)->isRemoved = false;
        scene()->remove2answers();
        EXPECT_EQ(removedCaptions(), 2);
        EXPECT_FALSE(scene()->answerButton(correct)->isRemoved);
    }
    at(3000);
    scene()->AnswerClick(correct == 1 ? 2 : 1);
    // Puts back the captions so that the count starts from 0; any that are gone afterwards would
    // be the work of the call below.
    for (int a = 1; a <= 4; ++a) scene()->answerButton(a)->isRemoved = false;
    scene()->remove2answers();  // once answered it does nothing
    EXPECT_EQ(removedCaptions(), 0);
}

TEST_F(BoostersTest, TheWandBodyAndATapOnATakenCaption) {
    // With 0 as the third argument the request carries 4242 as its activeGameId; the TNT test
    // passes 555 and finds 555 in its request.
    rec::Json r = round("1001", 1, 0);
    ASSERT_TRUE(playingWith(100, 1, 0, r));
    scene()->useWand();
    ASSERT_TRUE(waitFor([this] { return uses().size() == 1; }));
    rec::Json body = *uses()[0].json;
    EXPECT_EQ(
        body,
        (rec::Json{{"id", "1001"}, {"activeGameId", 4242}, {"toolId", 3}, {"questionId", 11}}));
    // Ends as the higher-numbered of the two captions the wand took. A tap on it must not count as
    // an answer.
    int taken = 0;
    for (int a = 1; a <= 4; ++a)
        if (scene()->answerButton(a)->isRemoved) taken = a;
    scene()->AnswerClick(taken);
    EXPECT_FALSE(state().isAnswered);
    EXPECT_EQ(playsOf("Boosters/MagicSoundFX2.mp3"), 1u);
}

TEST_F(BoostersTest, TheTNTStopsTheTilesButNotTheClock) {
    ASSERT_TRUE(playingWith(100, 1, 0, round("1001", 1, 555)));
    at(3000);
    // The count runs on from earlier vibrations, so only the difference is checked.
    size_t vibrations = static_cast<size_t>(platform::native().vibrationCount());
    std::map<std::string, double> homes;
    // y grows downwards, so a tile below the place noted here has begun to fall.
    for (auto& [k, t] : scene()->gridData) homes[k] = t->y;
    scene()->useTNT();
    EXPECT_TRUE(state().tilesBlown);
    EXPECT_EQ(static_cast<size_t>(platform::native().vibrationCount()), vibrations + 1);
    // The blast was at 3000: after 300 ms the tiles still rock, and by 450 ms they must be upright
    // and falling.
    at(3300);
    for (auto& [k, t] : scene()->gridData) EXPECT_NE(t->rotation, 0) << k;  // rocking
    // Set straight once the rocking ends, and falling straight.
    for (double ms : {3450.0, 3550.0, 3650.0}) {
        at(ms);
        for (auto& [k, t] : scene()->gridData) {
            EXPECT_EQ(t->rotation, 0) << k << " at " << ms;
            EXPECT_GT(t->y, homes[k]) << k << " at " << ms;
        }
    }
    at(4200);
    EXPECT_EQ(clearTiles(), 16);
    at(10000);
    EXPECT_EQ(counter(), 8);
    // In the devil test steps come every 1100 ms from 2000 on, so by 10000 an undisturbed
    // challenge would be in its eighth. Here uncoverStep reads only 2, while the counter reads 8.
    EXPECT_EQ(state().uncoverStep, 2);
    ASSERT_TRUE(waitFor([this] { return uses().size() == 1; }));
    EXPECT_EQ(uses()[0].json->at("activeGameId"), 555);
    EXPECT_EQ(uses()[0].json->at("toolId"), 4);
    // The two checks hold the end of the time to a span of 100 ms: still open at 21400, closed
    // without a tap at 21500.
    at(21400);
    EXPECT_FALSE(state().isAnswered);
    at(21500);
    EXPECT_TRUE(state().isAnswered);
    EXPECT_EQ(state().spentCoins, 10);
}

TEST_F(BoostersTest, TheCannonFiresWhatIsDue) {
    struct Case {
        const char* label;
        int coins;
        std::function<void(GameScene&)> before;
        int captions;
        bool blown;
    };
    // The cannon needs no coins for what it fires: with 5 coins neither the wand nor the TNT could
    // be bought, yet both effects come. After one of them was used, it adds the other.
    const Case cases[] = {
        {"both unused", 100, [](GameScene&) {}, 2, true},
        {"both short of cells", 5, [](GameScene&) {}, 2, true},
        {"after the wand", 100, [](GameScene& s) { s.useWand(); }, 2, true},
        {"after the TNT", 100, [](GameScene& s) { s.useTNT(); }, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(playingWith(c.coins, 1, 2));
        at(500);
        c.before(*scene());
        size_t magic = playsOf("Boosters/MagicSoundFX2.mp3");
        // A wand that is too dear is also marked as removed, so the flag alone would take the case
        // with 5 coins for a used wand.
        bool wandUsed = panel()->wand->isRemoved && !panel()->wand->insufficientCoins;
        scene()->useCannon();
        EXPECT_TRUE(panel()->cannon->isRemoved);
        at(1250);
        EXPECT_EQ(state().cannonQty, 1);
        EXPECT_EQ(removedCaptions(), c.captions);
        EXPECT_EQ(state().tilesBlown, c.blown);
        // `magic` was read after `before` ran, so a wand used there is already in it; the cannon
        // adds a sound only when it fires the wand itself.
        EXPECT_EQ(playsOf("Boosters/MagicSoundFX2.mp3"), magic + (wandUsed ? 0 : 1));
        // Two uses may reach the service in either order.
        size_t expected = wandUsed || std::string(c.label) == "after the TNT" ? 2 : 1;
        ASSERT_TRUE(waitFor([&] { return uses().size() == expected; }));
        settle(100);
        auto sent = uses();
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                                [](const auto& u) { return u.json->at("toolId") == 5; }));
        double spent = state().spentCoins;
        // Only what was bought in `before` is paid for: 8 for the wand, 10 for the TNT, and 0 when
        // the cannon did both.
        EXPECT_EQ(spent, wandUsed ? 8 : (std::string(c.label) == "after the TNT" ? 10 : 0));
        scene()->AnswerClick(1);
        settle(4700);
        EXPECT_TRUE(panel()->cannon);  // one left
        leave();
        service.clearRecords();
    }
}

TEST_F(BoostersTest, TheDevilCursesOrFindsAnOldApp) {
    for (int reply : {1, -1}) {
        SCOPED_TRACE(reply);
        service.on(First + "UseTool", Reply::json({{"d", reply}}));
        ASSERT_TRUE(playingWith(100, 1, 0));
        scene()->useDevil();
        ASSERT_TRUE(waitFor([this] { return uses().size() == 1; }));
        EXPECT_EQ(uses()[0].json->at("opponentId"), "2002");
        EXPECT_EQ(uses()[0].json->at("toolId"), 1);
        // The service counts the devil's 15 coins whether it answers 1 or -1; only the words and
        // the red glow differ.
        ASSERT_TRUE(waitFor([] { return state().spentCoins == 15; }));
        settle(50);
        if (reply == -1) {
            EXPECT_TRUE(runtime.findText("Oh man! Dana needs an update first."));
            EXPECT_FALSE(runtime.findByName("redGlow"));
        } else {
            EXPECT_TRUE(runtime.findText("Muhahaha! You've cursed Dana"));
            EXPECT_TRUE(runtime.findByName("redGlow"));
        }
        settle(2100);
        EXPECT_FALSE(runtime.findByName("bubble"));
        leave();
        service.clearRecords();
    }
}

TEST_F(BoostersTest, DevilsOnlyInTheCursedChallenge) {
    rec::Json r = round("2002", 2);
    // Id 1 is the devil, the same number a use of it sends as toolId, and QuestionNum 2 puts the
    // curse on the second challenge alone.
    r["OpponentTools"] = rec::Json::array({{{"QuestionNum", 2}, {"Id", 1}}});
    ASSERT_TRUE(playingWith(100, 2, 0, r));
    auto devils = [this] {
        int n = 0;
        for (auto& [k, t] : scene()->gridData) n += t->devil != nullptr;
        return n;
    };
    // This is 12000, which is 100 ms after the tenth step began, so a devil in the first challenge
    // would have shown by now.
    at(2000 + 9 * 1100 + 100);
    EXPECT_EQ(devils(), 0);
    EXPECT_FALSE(state().devilActive);
    scene()->AnswerClick(1);
    settle(4700);
    // at() counts from here for the second challenge; with the old start, the times in the loop
    // below would already have passed.
    clockStart = runtime.rt().now();
    EXPECT_TRUE(state().devilActive);
    size_t sounds = playsOf("Boosters/SatanSoundFX1.mp3");
    for (int k = 1; k <= 10; ++k) {
        at(2000 + (k - 1) * 1100 + 100);
        bool isDevil = std::find(state().devilSeq.begin(), state().devilSeq.end(), k) !=
                       state().devilSeq.end();
        if (isDevil) {
            EXPECT_TRUE(scene()->tileAtStep(k)->devil) << k;
            EXPECT_FALSE(scene()->tileAtStep(k)->catPic) << k;
        }
    }
    // Steps outside devilSeq are not looked at one by one; the total of five rules out extra
    // devils among them.
    EXPECT_EQ(devils(), 5);
    EXPECT_EQ(playsOf("Boosters/SatanSoundFX1.mp3"), sounds + 1);
    scene()->AnswerClick(2);
    settle(4700);
    EXPECT_FALSE(state().devilActive);
    scene()->useTNT();
    EXPECT_EQ(devils(), 0);
}

TEST_F(BoostersTest, LaterChallengesAreLaidOutWithoutDecodingOnTheLoop) {
    ASSERT_TRUE(playingWith(100, 1, 0));
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        scene()->AnswerClick(1);
        // Stops shortly before the next challenge is laid out. Its picture must be decoded and
        // held by then, so that the 200 ms that follow cover the change alone.
        settle(4400);
        ASSERT_TRUE(state().pictureReady[n]);
        ASSERT_TRUE(state().heldPicture[n]);
        uint64_t decodes = platform::loopDecodeCount();
        settle(200);
        EXPECT_EQ(state().roundData.CurQ(), n);
        EXPECT_EQ(platform::loopDecodeCount(), decodes);
        EXPECT_FALSE(state().heldPicture[n]);
        auto pic = std::dynamic_pointer_cast<platform::ImageObject>(
            runtime.findByName("challengePicture"));
        ASSERT_TRUE(pic);
        EXPECT_FALSE(pic->picture()->placeholder);
        EXPECT_EQ(pic->picture()->width, 576);
    }
}

TEST_F(BoostersTest, NoEffectDecodesOnTheLoop) {
    rec::Json r = round("1001", 1);
    r["OpponentTools"] = rec::Json::array({{{"QuestionNum", 1}, {"Id", 1}}});
    ASSERT_TRUE(playingWith(100, 1, 1, r));
    ASSERT_TRUE(state().devilActive);
    // The effects' pictures are loaded in the background; a count taken before all of them are
    // there could not tell a late load from a decode during an effect.
    ASSERT_TRUE(waitFor(
        [this] { return scene()->boosterPictures.size() == boosterEffectPictures().size(); }));
    uint64_t decodes = platform::loopDecodeCount();
    at(500);
    scene()->useWand();
    scene()->useDevil();
    // The cannon then blows the tiles, some of them into devils.
    scene()->useCannon();
    // The wand's 8 and the devil's 15; the cannon adds nothing to the sum.
    ASSERT_TRUE(waitFor([] { return state().spentCoins == 8 + 15; }));
    settle(50);
    EXPECT_TRUE(runtime.findByName("redGlow"));
    at(2000);
    EXPECT_TRUE(state().tilesBlown);
    EXPECT_TRUE(runtime.findByName("devil"));
    EXPECT_EQ(state().cannonQty, 0);
    EXPECT_EQ(platform::loopDecodeCount(), decodes);
}

TEST_F(BoostersTest, ADevilReplyAfterItsChallengeShowsNothingAndCounts) {
    Reply slow = Reply::json({{"d", 1}});
    // The reply is kept back until releaseAll, which comes when the second challenge is already
    // on. The 15 coins still count then, but the words and the glow belonged to the first.
    slow.hold = true;
    service.on(First + "UseTool", slow);
    ASSERT_TRUE(playingWith(100, 1, 0));
    at(500);
    scene()->useDevil();
    ASSERT_TRUE(waitFor([this] { return service.count(First + "UseTool") == 1; }));
    scene()->AnswerClick(1);
    runtime.advance(4700);
    ASSERT_EQ(state().roundData.CurQ(), 2);
    service.releaseAll();
    ASSERT_TRUE(waitFor([] { return state().spentCoins == 15; }));
    settle(100);
    EXPECT_FALSE(runtime.findText("Muhahaha! You've cursed Dana"));
    EXPECT_FALSE(runtime.findByName("redGlow"));
}

TEST_F(BoostersTest, TheWandsGlowGoesOutInAndOut) {
    ASSERT_TRUE(playingWith(100, 1, 0));
    at(500);
    scene()->useWand();
    auto glow = runtime.findByName("wandGlow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->alpha, 1);
    const std::pair<double, double> alphas[] = {{1000, 0}, {1500, 1}, {2000, 0}};
    for (auto [ms, alpha] : alphas) {
        // Looks 20 ms before each turning point. A half swing takes 500 ms, so at an even pace the
        // alpha is then 20 / 500 = 0.04 off, within the 0.1 allowed.
        at(ms - 20);
        EXPECT_NEAR(glow->alpha, alpha, 0.1) << ms;
    }
    at(2100);
    EXPECT_FALSE(runtime.findByName("wandGlow"));
}

TEST_F(BoostersTest, SpendingTwentyInOneChallengeDimsEveryBoosterOfTheNext) {
    ASSERT_TRUE(playingWith(20, 1, 1));
    at(500);
    scene()->useWand();
    scene()->useTNT();
    EXPECT_TRUE(panel()->cannon->isRemoved);  // dimmed at the second tap
    scene()->useDevil();
    // 8 + 10 + 15 = 33: the open panel does not dim the devil when the first two are spent, and
    // the coins are weighed again for the next challenge.
    ASSERT_TRUE(waitFor([] { return state().spentCoins == 33; }));
    scene()->AnswerClick(1);
    settle(4700);
    auto p = panel();
    // Must stop the test when there is no cannon, because the loop below reads through all four
    // pointers.
    ASSERT_TRUE(p->cannon);
    for (const auto& b : {p->cannon, p->wand, p->tnt, p->devil}) {
        EXPECT_TRUE(b->isRemoved) << b->name;
        EXPECT_EQ(b->alpha, 0.6) << b->name;
    }
}
