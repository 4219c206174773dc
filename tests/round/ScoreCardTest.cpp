/*
 * Checks the pair of player cards that ScoreView builds around a round: the slide in, the count of
 * the pot, the crown and the flip to a balance box. A test fills an Options through results(),
 * hands it to build(), moves the runtime's clock with at() and reads the cards back through
 * ScoreView::held(). That state and the two transition flags are shared by successive pairs, so
 * several tests build a second pair and check what carries over. The parent group must be in place
 * before results() puts it into the options.
 */
#include "round/ScoreCard.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/round/RoundFixture.h"

using namespace gameround;
using platform::Color;

namespace {

// The checks compare fills exactly, so a change of the gold in the cards has to be made here too.
// The other colour is white, the fill of a picture without a tint.
const Color goldTint = Color::rgba(250, 200, 20, 255);
const Color plain = Color::rgba(255, 255, 255, 255);

}  // namespace

class ScoreCardTest : public RoundTest {
  protected:
    void SetUp() override {
        // The base fixture comes first, as the routes below are added to the servers it provides.
        RoundTest::SetUp();
        statics.on("/pics/player.png", pictureReply(38, 38));
        service.on(roundtest::Second + "GetUser",
                   Reply::json({{"d",
                                 {{"IsSuccess", true},
                                  {"Value", {{"Picture", onStatic("/pics/player.png")}}}}}}));
        parent = platform::newGroup(nullptr);
    }

    // The expected texts follow from these figures: a pot of 12 + 30 = 42, balances of 100 and
    // 300, scores of 2 and 4. The parent is read at the call, so a test that swaps it must do so
    // before calling.
    ScoreView::Options results(GameResult result, double mine = 12, double theirs = 30) {
        ScoreView::Options o;
        o.myId = "1001";
        o.friendId = "2002";
        o.friendName = "Dana L.";
        o.parent = parent;
        o.myCoins = mine, o.friendCoins = theirs;
        o.myBalance = 100, o.friendBalance = 300;
        o.myScore = 2, o.friendScore = 4;
        o.showCoins = true;
        o.result = result;
        o.inset = 8;
        return o;
    }
    // These four lock weak references to the pair built last and give an empty pointer once
    // nothing holds the object. A value of an older pair must be read before the next one is
    // built.
    ScoreView::CardPtr me() { return ScoreView::held().me.lock(); }
    ScoreView::CardPtr them() { return ScoreView::held().friendCard.lock(); }
    ScoreView::BalanceBoxPtr myBox() { return ScoreView::held().myBox.lock(); }
    ScoreView::BalanceBoxPtr theirBox() { return ScoreView::held().friendBox.lock(); }
    // Taps the middle of a card's picture.
    void tapCard(const ScoreView::CardPtr& card) {
        // The bounds are those at the moment of the tap, so the card must have slid in; the tests
        // wait until 1000 ms for that.
        auto b = card->cardPic->contentBounds();
        runtime.tapAt(b.x + b.w / 2, b.y + b.h / 2);
    }
    void build(const ScoreView::Options& o) {
        ScoreView::GetScreen(o);
        // Taken right after the build, so that the times given to at() count from the moment the
        // cards start their own timers.
        start = runtime.rt().now();
    }
    // Takes a time since build(), not a step: after at(399), at(740) moves the clock on by 341 ms.
    // Times for one pair must therefore rise.
    void at(double ms) { runtime.advance(start + ms - runtime.rt().now()); }

    platform::GroupPtr parent;
    double start = 0;
};

TEST_F(ScoreCardTest, ResultsCrownTintCountsAndScores) {
    // The cells and scores are the texts after the count has ended. An empty result stands for a
    // pair shown before a round is decided.
    struct Case {
        std::optional<GameResult> result;
        bool myCrown, theirCrown;
        const char *myCells, *theirCells, *myScore, *theirScore;
    };
    // The winner takes the pot of 42 and one point: a win turns 12 and 30 into 42 and 0, and the
    // score 2 into 3. A tie or no result leaves cells and scores as given.
    const Case cases[] = {
        {GameResult::Win, true, false, "42", "0", "3", "4"},
        {GameResult::Lose, false, true, "0", "42", "2", "5"},
        {GameResult::Tie, false, false, "12", "30", "2", "4"},
        {std::nullopt, false, false, "12", "30", "2", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result ? static_cast<int>(*c.result) : 0);
        parent = platform::newGroup(nullptr);
        auto o = results(GameResult::Win);
        // Set apart from results(), which takes a plain GameResult and so can't express the case
        // without one.
        o.result = c.result;
        build(o);
        EXPECT_EQ(bool(me()->crown), c.myCrown);
        EXPECT_EQ(bool(them()->crown), c.theirCrown);
        // The gold card marks the winner, the gold coin the loser.
        EXPECT_EQ(me()->cardPic->fill, c.myCrown ? goldTint : plain);
        EXPECT_EQ(them()->cardPic->fill, c.theirCrown ? goldTint : plain);
        EXPECT_EQ(me()->coins->fill, c.theirCrown ? goldTint : plain);
        EXPECT_EQ(them()->coins->fill, c.myCrown ? goldTint : plain);
        EXPECT_EQ(me()->nameT->text(), "Me");
        // Off screen until the slide.
        at(399);
        // x is the middle of a card. The player's waits beyond the left edge, the opponent's
        // wholly beyond the right edge at 320.
        EXPECT_LT(me()->x, 0);
        EXPECT_GT(them()->x - ScoreView::cardWidth / 2, 320);
        at(700 + 40);
        // At rest the outer edges stand 5 plus the inset of 8 from the sides: 13 on the left and
        // 320 - 13 = 307 on the right.
        EXPECT_DOUBLE_EQ(me()->x - ScoreView::cardWidth / 2, 5 + 8);
        EXPECT_DOUBLE_EQ(them()->x + ScoreView::cardWidth / 2, 320 - 5 - 8);
        EXPECT_TRUE(runtime.findText("VS"));
        // The cards have arrived but the cells still show the amount given; the count to the
        // result comes later and is over by 2500 ms.
        EXPECT_EQ(me()->coinsT->text(), "12");
        at(2500);
        EXPECT_EQ(me()->coinsT->text(), c.myCells);
        EXPECT_EQ(them()->coinsT->text(), c.theirCells);
        EXPECT_EQ(me()->score->text(), c.myScore);
        EXPECT_EQ(them()->score->text(), c.theirScore);
        // Takes this pair away, so that the search for "VS" in the next case can't find the old
        // one.
        parent->removeSelf();
    }
    EXPECT_GE(playsOf("new/Enter4.mp3"), 4u);
}

TEST_F(ScoreCardTest, AWinWithAPotOfZeroStillScores) {
    build(results(GameResult::Win, 0, 0));
    at(2500);
    EXPECT_EQ(me()->coinsT->text(), "0");
    EXPECT_EQ(them()->coinsT->text(), "0");
    // The point depends on the result, not on cells changing hands: 2 becomes 3 though the pot is
    // 0 + 0.
    EXPECT_EQ(me()->score->text(), "3");
}

TEST_F(ScoreCardTest, TapsShowTheBalanceAfterTheRound) {
    struct Case {
        std::optional<GameResult> result;
        bool showCoins;
        const char *mine, *theirs;
    };
    // A box shows the balance plus what the round brought: 100 + 42 = 142 for a win, 100 + 12 and
    // 300 + 30 for a tie. The loser's balance stays as given.
    const Case cases[] = {
        {GameResult::Win, true, "142", "300"},
        {GameResult::Lose, true, "100", "342"},
        {GameResult::Tie, true, "112", "330"},
        // Before a round: the brain cells are 0, so each balance shows as it is.
        {std::nullopt, false, "100", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mine);
        parent = platform::newGroup(nullptr);
        auto o = results(GameResult::Win);
        o.result = c.result;
        o.showCoins = c.showCoins;
        if (!c.showCoins) o.myCoins = o.friendCoins = 0;
        build(o);
        at(1000);
        tapCard(me());
        tapCard(them());
        EXPECT_TRUE(ScoreView::meInTransition);
        EXPECT_TRUE(ScoreView::friendInTransition);
        EXPECT_EQ(myBox()->text->text(), c.mine);
        EXPECT_EQ(theirBox()->text->text(), c.theirs);
        // Longer than a whole flip of about 1400 ms, so both flags must be down again.
        runtime.advance(1600);
        EXPECT_FALSE(ScoreView::meInTransition);
        EXPECT_FALSE(ScoreView::friendInTransition);
        parent->removeSelf();
    }
}

TEST_F(ScoreCardTest, WithoutTheBrainCellRowNamesStandLower) {
    auto o = results(GameResult::Win);
    o.showCoins = false;
    o.result.reset();
    build(o);
    EXPECT_FALSE(me()->coins);
    EXPECT_FALSE(me()->coinsT);
    EXPECT_FALSE(me()->crown);
    auto shown = results(GameResult::Win);
    shown.parent = platform::newGroup(nullptr);
    // Read before the second pair is built, since me() then names the new card. The first pair
    // keeps its parent and stays alive meanwhile.
    double lowered = me()->nameT->y;
    ScoreView::GetScreen(shown);
    EXPECT_DOUBLE_EQ(lowered - me()->nameT->y, 10);
}

TEST_F(ScoreCardTest, AFlipRunsItsCourseAndIgnoresASecondTap) {
    build(results(GameResult::Win));
    at(1000);
    tapCard(me());
    double flipStart = runtime.rt().now();
    ASSERT_TRUE(ScoreView::meInTransition);
    runtime.advance(150);
    // The card has turned to the box.
    EXPECT_FALSE(me()->isVisible);
    EXPECT_TRUE(myBox()->isVisible);
    EXPECT_EQ(myBox()->text->text(), "142");
    // A second tap on the box's place changes nothing; the other card flips at once.
    myBox()->text->setText("tapped");
    tapCard(me());
    EXPECT_EQ(myBox()->text->text(), "tapped");
    EXPECT_FALSE(ScoreView::friendInTransition);
    tapCard(them());
    EXPECT_TRUE(ScoreView::friendInTransition);
    // 100 ms each way of each turn, the box standing for a second between.
    runtime.advance(flipStart + 1310 - runtime.rt().now());
    EXPECT_TRUE(me()->isVisible);
    EXPECT_FALSE(myBox()->isVisible);
    EXPECT_TRUE(ScoreView::meInTransition);
    // 1310 + 150 = 1460 ms, past the end of the flip at 1400.
    runtime.advance(150);
    EXPECT_FALSE(ScoreView::meInTransition);
    EXPECT_DOUBLE_EQ(me()->xScale, 1);
    // Each tap counts afresh from the balance given.
    tapCard(me());
    // Still 100 + 42; adding the pot to the last text shown would give 184.
    EXPECT_EQ(myBox()->text->text(), "142");
}

TEST_F(ScoreCardTest, AParentGoneWithinTheFirst400msStopsEverything) {
    build(results(GameResult::Win));
    at(300);
    // At 300 ms the slide hasn't begun. The card is still read after the removal, which needs the
    // group kept in parent.
    parent->removeSelf();
    at(2500);
    EXPECT_LT(me()->x, 0);
    EXPECT_FALSE(ScoreView::held().vs.lock());
    EXPECT_EQ(me()->coinsT->text(), "12");
    EXPECT_EQ(me()->score->text(), "2");
    EXPECT_EQ(playsOf("new/Enter4.mp3"), 0u);
}

// A pair removed while a card is flipped: the flip still ends and clears its flag, so the next
// pair's card takes taps; building a pair clears both flags anyway.
TEST_F(ScoreCardTest, AFlipClearsItsFlagAfterThePairHasGone) {
    build(results(GameResult::Win));
    at(1000);
    tapCard(me());
    ASSERT_TRUE(ScoreView::meInTransition);
    // At 500 ms the box is standing, so the removal falls in the middle of the flip; 1500 ms more
    // go well past its end.
    runtime.advance(500);
    parent->removeSelf();
    runtime.advance(1500);
    EXPECT_FALSE(ScoreView::meInTransition);

    // Raised by hand with no flip running, so only the build can clear them.
    ScoreView::meInTransition = ScoreView::friendInTransition = true;
    parent = platform::newGroup(nullptr);
    build(results(GameResult::Lose));
    EXPECT_FALSE(ScoreView::meInTransition);
    EXPECT_FALSE(ScoreView::friendInTransition);
    at(1000);
    tapCard(me());
    EXPECT_TRUE(ScoreView::meInTransition);
    EXPECT_EQ(myBox()->text->text(), "100");
}

TEST_F(ScoreCardTest, ALongOpponentNameIsCutAt64) {
    double widthOf = Utils::getWidthForText("Bartholomew Longname", TextFont, 13);
    // A precondition: a narrower name in this font wouldn't be cut, and the checks below would
    // mean nothing.
    ASSERT_GE(widthOf, 64);
    for (const char* name : {"Bartholomew Longname", "Dana L."}) {
        SCOPED_TRACE(name);
        parent = platform::newGroup(nullptr);
        auto o = results(GameResult::Tie);
        o.friendName = name;
        build(o);
        const std::string& shown = them()->nameT->text();
        if (std::string(name) == "Dana L.") {
            EXPECT_EQ(shown, "Dana L.");
        } else {
            ASSERT_TRUE(shown.ends_with("..."));
            std::string kept = shown.substr(0, shown.size() - 3);
            // rfind from position 0 tests for a prefix: the kept part must be the start of the
            // name.
            EXPECT_EQ(std::string(name).rfind(kept, 0), 0u);
            EXPECT_LT(Utils::getWidthForText(kept, TextFont, 13), 64);
            std::string longer = std::string(name).substr(0, kept.size() + 1);
            // With the check above, this pins the longest start narrower than 64. The dots aren't
            // counted in that width.
            EXPECT_GE(Utils::getWidthForText(longer, TextFont, 13), 64);
        }
        parent->removeSelf();
    }
}

TEST_F(ScoreCardTest, TheOpponentsPictureFromItsAddressWhenGiven) {
    auto o = results(GameResult::Tie);
    o.friendPicPath = onStatic("/pics/dana.png");
    statics.on("/pics/dana.png", pictureReply(38, 38));
    build(o);
    settle(500);
    EXPECT_EQ(statics.count("/pics/dana.png"), 1u);
}

// A flip of a pair that was replaced meanwhile ends without touching the new pair's flag: the new
// card's own flip still ignores a second tap.
TEST_F(ScoreCardTest, AnOldFlipLeavesTheNewPairsFlagAlone) {
    build(results(GameResult::Win));
    at(1000);
    tapCard(me());
    ASSERT_TRUE(ScoreView::meInTransition);
    runtime.advance(50);
    parent->removeSelf();
    parent = platform::newGroup(nullptr);
    build(results(GameResult::Lose));
    // 50 + 950 = 1000 ms after the first tap, so the old flip still has 400 ms to run when the new
    // one starts.
    at(950);
    tapCard(me());
    ASSERT_TRUE(ScoreView::meInTransition);
    const double flipStart = runtime.rt().now();
    // The old flip has ended by now.
    runtime.advance(400);
    EXPECT_TRUE(ScoreView::meInTransition);
    // The card is back and widening: a tap now is one during the flip.
    runtime.advance(flipStart + 1310 - runtime.rt().now());
    ASSERT_TRUE(me()->isVisible);
    // A flip that started would add a play of this sound, so an unchanged count shows the tap was
    // ignored.
    const size_t flips = playsOf("new/Enter4.mp3");
    tapCard(me());
    runtime.advance(20);
    EXPECT_EQ(playsOf("new/Enter4.mp3"), flips);
    // 1310 + 20 + 100 = 1430 ms: the flip has ended, and a second one would still hold the flag.
    runtime.advance(100);
    EXPECT_FALSE(ScoreView::meInTransition);
    EXPECT_DOUBLE_EQ(me()->xScale, 1);
}

// The winner's crown stands 15 above the card: the player's 15 out to the left, the opponent's
// mirrored one 10 beyond the card's left edge.
TEST_F(ScoreCardTest, TheCrownStandsOverTheWinnersCard) {
    for (GameResult r : {GameResult::Win, GameResult::Lose}) {
        SCOPED_TRACE(static_cast<int>(r));
        parent = platform::newGroup(nullptr);
        build(results(r));
        at(1000);
        auto card = r == GameResult::Win ? me() : them();
        auto crown = card->crown->contentBounds();
        auto pic = card->cardPic->contentBounds();
        // Measured between left edges, so the mirrored crown has its own distance while its width
        // stays the same.
        EXPECT_DOUBLE_EQ(crown.x, pic.x - (r == GameResult::Win ? 15 : 10));
        EXPECT_DOUBLE_EQ(crown.y, pic.y - 15);
        EXPECT_DOUBLE_EQ(crown.w, 161);
        parent->removeSelf();
    }
}
