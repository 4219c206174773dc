// The games list: the player's side of each game, the fold, the swipe, the deletion, the hints.
#include "platform/widget/Button.h"
#include "playboard/NewGameMenu.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "tests/playboard/GamesFixture.h"
#include "tests/support/SeenTexts.h"

using namespace platform;
using namespace gamestest;
using playboard::PlayButtonType;

namespace {

// The score text whose centre stands at x in the row.
std::string scoreAt(const Group& row, double centreX) {
    // Looks for bold text whose centre lies within half a pixel of centreX, since scores of
    // different widths share a centre and not a left edge. With no match the result is empty,
    // which fails the caller's comparison.
    for (auto& t : textsOf(row))
        if (t->font() == TextFontBold && std::abs(t->x + t->width() / 2 - centreX) < 0.5)
            return t->text();
    return "";
}

TEST_F(GamesTest, EachRowSeesItsGameFromThePlayersSide) {
    struct Case {
        const char* name;
        bool first;
        int turn;
        bool nudge;
        PlayButtonType type;
    };
    // It is the player's move when Turn is 1 for the first side or 2 for the second. A nudge that
    // is due turns Wait into Nudge.
    const Case cases[] = {
        {"first player, Turn 1: my move", true, 1, false, PlayButtonType::Play},
        {"first player, Turn 2: theirs", true, 2, false, PlayButtonType::Wait},
        {"first player, Turn 2, nudge due", true, 2, true, PlayButtonType::Nudge},
        {"second player, Turn 2: my move", false, 2, false, PlayButtonType::Play},
        {"second player, Turn 1: theirs", false, 1, false, PlayButtonType::Wait},
        {"second player, Turn 1, nudge due", false, 1, true, PlayButtonType::Nudge},
    };
    Json games = Json::array();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The player has 3 and the opponent 5 in each game. For the second side game() stores them
        // swapped, Score 5 and Score2 3, so a row that ignored the side would show them under the
        // wrong heads.
        Json g = game(std::to_string(2000 + i), cases[i].first, cases[i].turn, 3, 5);
        g["IsNudge"] = cases[i].nudge;
        games.push_back(g);
    }
    arriveWith(games);
    // Taken after the first build, which has already written canHide and rowHeight into the games.
    // The comparison further down thus covers just what a second build changes.
    Json before = *G().CurUser.field("Games");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Row positions count from one, while the cases and the stored games count from zero.
        auto r = row(int(i) + 1);
        ASSERT_TRUE(r);
        auto b = buttonOf(int(i) + 1);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->type, cases[i].type);
        // Buttons line up by their right edge, whatever their type.
        EXPECT_EQ(b->x + b->width(), 298.5);
        EXPECT_EQ(scoreAt(*r, 217), "3") << "the player's score under Me";
        EXPECT_EQ(scoreAt(*r, 85), "5") << "the opponent's under the name";
        EXPECT_EQ(texts(*r)[0], "Opp20...") << "cut to its width";
        // The fold may hide a game that waits for the opponent, but not one where the player can
        // move.
        EXPECT_EQ((*G().CurUser.field("Games"))[i]["canHide"],
                  cases[i].type != PlayButtonType::Play);
    }
    // A second build writes nothing else into the stored games.
    G().NotificationCB();
    settle();
    EXPECT_EQ(*G().CurUser.field("Games"), before);
    for (const Json& g : before) EXPECT_EQ(g["rowHeight"], 58);
}

TEST_F(GamesTest, TwentyRowsThenTheFoldButAGameAtMyMoveKeepsItsRow) {
    for (bool withMine : {false, true}) {
        SCOPED_TRACE(withMine);
        Json games = Json::array();
        // First side with Turn 2: 25 games that all wait for the opponent and so may be folded
        // away.
        for (int i = 1; i <= 25; ++i) games.push_back(game(std::to_string(3000 + i), true, 2));
        // Index 22 is row 23, well behind the fold at twenty.
        if (withMine) games[22] = game("3023", true, 1);
        arriveWith(games);
        auto l = list();
        ASSERT_TRUE(l);
        EXPECT_EQ(l->shownRows, withMine ? 21 : 20);
        EXPECT_TRUE(l->showMoreB) << "the rest behind more";
        // Rows keep their place in the full list: row 23 is drawn under its own number although 21
        // is not, giving 21 rows shown.
        EXPECT_EQ(bool(row(23)), withMine);
        EXPECT_FALSE(row(21));
        if (withMine) {
            EXPECT_EQ(buttonOf(23)->type, PlayButtonType::Play);
        }
        // No Play among the first twenty opens no menu either.
        EXPECT_FALSE(playboard::newGameMenuIsOpen());
        // Leaves the board, so the next pass arrives on it afresh.
        show("StoryBoard.login");
    }
}

// Coming back to a board with games, from a round or a start, leaves the new-game menu closed,
// whether or not a row has a Play button and whether or not an earlier refresh found no games:
// only a refresh without games opens it.
TEST_F(GamesTest, ABoardWithGamesLeavesTheMenuClosed) {
    struct Case {
        const char* name;
        bool noGamesBefore;
        int turn;  // 2: the player's move, a Play button
    };
    for (const Case& c :
         {Case{"waiting", false, 1}, Case{"my move", false, 2},
          Case{"after no games, waiting", true, 1}, Case{"after no games, my move", true, 2}}) {
        SCOPED_TRACE(c.name);
        // An arrival without games opens the menu first. The later arrival with games then has to
        // end with it closed, whatever the earlier one left behind.
        if (c.noGamesBefore) {
            arriveWith(Json::array());
            EXPECT_TRUE(playboard::newGameMenuIsOpen()) << "a player without games";
            show("StoryBoard.login");
        }
        arriveWith(Json::array({game("2002", true, 2), game("2003", true, c.turn)}));
        settle();
        EXPECT_FALSE(playboard::newGameMenuIsOpen());
        show("StoryBoard.login");
    }
}

TEST_F(GamesTest, NoGamesBuildsNoListAndTheOldOneGoes) {
    arriveWith(Json::array({game("2002", true, 2)}));
    // Keeps the old list alive after the board lets go of it, so it can still be asked whether it
    // was removed.
    auto old = list();
    ASSERT_TRUE(old);
    refreshWith(withGames(Json::array()));
    settle();
    EXPECT_TRUE(old->isRemoved()) << "a list of games that are gone does not stay";
    EXPECT_FALSE(board()->usersScroller);
    EXPECT_TRUE(playboard::state().showGameGroup);
}

TEST_F(GamesTest, TheSwipeShowsOneDeleteButtonAtATime) {
    arriveWith(Json::array({game("2002", true, 1), game("2003", true, 2), game("2004", true, 2)}));
    // A dimmed button comes back to its own alpha on both ways back.
    buttonOf(1)->origAlpha = buttonOf(1)->alpha = 0.5;
    struct Step {
        const char* name;
        int row;
        double dx;
        bool del1, del2;
    };
    // The steps build on one another. A drag has to pass 20 px to count, so -20 leaves row 1 alone
    // and -21 shows its delete button. The same drag on row 2 then hides row 1's and shows row
    // 2's, without row 1 being swiped back.
    const Step steps[] = {
        {"-20 does nothing", 1, -20, false, false},
        {"-21 shows it", 1, -21, true, false},
        {"another row's -21 moves it", 2, -21, false, true},
        {"+21 hides it", 2, 21, false, false},
        {"row 1 again", 1, -30, true, false},
        {"+21 on row 1", 1, 30, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        swipe(s.row, s.dx);
        EXPECT_EQ(delOf(1)->isVisible, s.del1);
        EXPECT_EQ(delOf(2)->isVisible, s.del2);
        // The delete button and the action button trade places: at alpha 1 for one, the other is
        // at 0. When the delete button goes, row 1's action button returns to its 0.5 and not to
        // 1.
        EXPECT_EQ(delOf(1)->alpha, s.del1 ? 1 : 0);
        EXPECT_EQ(buttonOf(1)->alpha, s.del1 ? 0 : 0.5);
        EXPECT_EQ(buttonOf(2)->alpha, s.del2 ? 0 : 1);
    }
}

TEST_F(GamesTest, QuickSwipesOnTwoRowsStillShowOneDeleteButton) {
    arriveWith(Json::array({game("2002", true, 1), game("2003", true, 2), game("2004", true, 2)}));
    swipe(1, -30);
    // Row 2 takes the delete button and, within the 300 ms hand-over, row 3 takes it from row 2.
    for (int position : {2, 3}) {
        platform::Rect2 b = row(position)->bg->contentBounds();
        double x = b.x + b.w / 2 - 40, y = b.y + 29;
        // Drags directly, because swipe() waits 400 ms afterwards. That would let the 300 ms
        // hand-over end before the next row is touched.
        runtime.drag(x, y, x - 30, y, 100, 5);
    }
    runtime.advance(400);
    std::vector<bool> shown;
    // The three states are gathered first, so a failure prints the whole pattern and not just one
    // row.
    for (int position : {1, 2, 3}) shown.push_back(delOf(position)->isVisible);
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(buttonOf(2)->alpha, 1) << "row 2's button back";
    // And row 1 can take it again from row 3.
    swipe(1, -30);
    // A hand-over cut short must leave row 1 able to show its button again.
    EXPECT_TRUE(delOf(1)->isVisible);
    EXPECT_FALSE(delOf(3)->isVisible);
}

TEST_F(GamesTest, AnAskedFriendsButtonStaysDimmedAfterASwipe) {
    service.on(kRequestKey, testing_support::Reply::json(okD(1)));
    Json games = Json::array({game("2002", true, 1), game("2003", true, 1)});
    servePictures(games);
    // Status 2 locks the player. With 2002 among the friends who play, the Play button of row 1
    // comes out as Ask; row 2 is there to take the delete button over.
    Json r = withGames(games, 2);
    r["FriendsUsing"] = Json::array({{{"uid", "2002"}}});
    arrive(r);
    settle();
    auto b = buttonOf(1);
    ASSERT_EQ(b->type, PlayButtonType::Ask) << "a locked player's friend who plays";
    ASSERT_TRUE(runtime.tap(b));
    settle(300);
    ASSERT_EQ(service.count(kRequestKey), 1u);
    EXPECT_EQ(b->alpha, 0.5);
    // Asked already, it must not come back looking as if it could ask, on either way back.
    swipe(1, -30);
    // The first way back is the opposite swipe on the same row; the second, below, is a swipe on
    // another row. Both have to restore the dimmed value, so asking must update origAlpha along
    // with alpha.
    swipe(1, 30);
    EXPECT_EQ(b->alpha, 0.5);
    swipe(1, -30);
    swipe(2, -30);
    EXPECT_EQ(b->alpha, 0.5);
}

// Three games at the player's move. In the middle one the player is the second side, so a deletion
// has to work out the opponent from either field.
class DeleteTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        arriveWith(
            Json::array({game("2002", true, 1), game("2003", false, 2), game("2004", true, 1)}));
    }
    // Swipes the row aside and taps its delete button, then the answer.
    void deleteRow(int position, const std::string& answer) {
        swipe(position, -30);
        ASSERT_TRUE(runtime.tap(delOf(position)));
        runtime.advance(50);
        ASSERT_TRUE(runtime.findByName("deleteGameAlert"));
        ASSERT_TRUE(runtime.tapName(answer));
        settle(1500);
    }
};

TEST_F(DeleteTest, YesRemovesTheGameAndTheRowsBelowKeepTheirOwnGames) {
    service.on(kDelete, testing_support::Reply::json(okD(nullptr)));
    // The row object is kept, not its position: after the first deletion the same row is number 2,
    // and after the second number 1.
    auto third = row(3);
    double thirdY = third->y;
    deleteRow(1, "deleteYes");
    ASSERT_EQ(service.count(kDelete), 1u);
    EXPECT_EQ(Json::parse(service.requestsTo(kDelete)[0].body),
              (Json{{"UserId", "1001"}, {"UserId2", "2002"}}));
    EXPECT_EQ(playsOf("new/Scream_Delet Friend Option 1.mp3"), 1u);
    EXPECT_EQ(G().CurUser.listSize("Games"), 2u);
    EXPECT_FALSE(runtime.findByName("deleteGameAlert"));
    EXPECT_EQ(third->idx, 2);
    // 58 is the row height, so the rows close up exactly by the one that went.
    EXPECT_EQ(third->y, thirdY - 58) << "moved up";
    EXPECT_FALSE(Loader::current());

    // The row now second deletes its own game, and the last row's Play acts on its own.
    deleteRow(1, "deleteYes");
    // The opponent 2003 is stored in UserIds here, as the player is the second side, yet it has to
    // be sent as UserId2.
    EXPECT_EQ(Json::parse(service.requestsTo(kDelete)[1].body)["UserId2"], "2003");
    ASSERT_EQ(G().CurUser.listSize("Games"), 1u);
    EXPECT_EQ(G().CurUser.Games()[0].UserId2s(), "2004");
    service.on(kCategories, testing_support::Reply::json(okD({{"Value", Json::array()}})));
    // The group is named after the opponent it was opened for, so the search by name below shows
    // which game the button acted on.
    slots::round().Categories = [](const rec::Record& o) {
        auto g = newGroup(nullptr);
        g->name = "cats:" + rec::asUserId(o.field("uid")).value_or("");
        return g;
    };
    // State 3 sends Play to the category choice instead of a running round.
    G().CurUser.Games()[0].set("State", 3);
    ASSERT_TRUE(runtime.tap(playboard::gamesRowParts(*third).currB.lock()));
    settle(100);
    EXPECT_TRUE(runtime.findByName("cats:2004"));
}

TEST_F(DeleteTest, AFailureLeavesTheRowAndNoChangesNothing) {
    // The game leaves the stored list after the service has agreed, so an error leaves both data
    // and row as they were, and the loader has to stop all the same.
    service.on(kDelete, testing_support::Reply::text("", 500));
    deleteRow(2, "deleteYes");
    EXPECT_EQ(service.count(kDelete), 1u);
    EXPECT_EQ(G().CurUser.listSize("Games"), 3u);
    EXPECT_TRUE(delOf(2)->isVisible) << "the delete button still shows";
    EXPECT_EQ(row(2)->alpha, 1);
    EXPECT_FALSE(Loader::current());

    deleteRow(3, "deleteNo");
    // Still the one request from the failed deletion: answering no sends nothing.
    EXPECT_EQ(service.count(kDelete), 1u);
    EXPECT_EQ(G().CurUser.listSize("Games"), 3u);
    EXPECT_FALSE(runtime.findByName("deleteGameAlert"));
}

TEST_F(DeleteTest, TheSweepClosesTheConfirmationAndPutsBackTheCloseAction) {
    int earlier = 0;
    // An action that was in place before the confirmation opened. While it is up, the
    // confirmation's own action stands in closeCB.
    G().closeCB = [&] { ++earlier; };
    swipe(1, -30);
    runtime.tap(delOf(1));
    runtime.advance(50);
    G().closeCB();
    runtime.advance(50);
    EXPECT_FALSE(runtime.findByName("deleteGameAlert"));
    // The first call closed the confirmation and put the earlier action back, without running it.
    // This second call reaches it, hence the count of 1.
    G().closeCB();
    EXPECT_EQ(earlier, 1);
}

TEST_F(GamesTest, HintsDrawWhatTheyAskFor) {
    struct Case {
        const char* name;
        Json hint;
        bool draws;
        const char* picture;
    };
    // A hint draws when its own condition holds: a crown needs IsHOF and a win needs Won. Progress
    // draws even without its counts. Type 0 and an unknown type draw nothing and do no harm.
    const Case cases[] = {
        {"category 0", {{"Type", 1}, {"CategoryId", 0}}, false, nullptr},
        {"HOF without IsHOF", {{"Type", 2}, {"IsHOF", false}}, false, nullptr},
        {"HOF", {{"Type", 2}, {"IsHOF", true}}, true, "Images/Dashboard/Dashboard_crown.png"},
        {"win without Won", {{"Type", 4}}, false, nullptr},
        {"win", {{"Type", 4}, {"Won", true}}, true, "Images/Dashboard/Dashboard_V.png"},
        {"progress without counts", {{"Type", 3}}, true, nullptr},
        {"none", {{"Type", 0}}, false, nullptr},
        {"unknown", {{"Type", 9}}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = newGroup(nullptr);
        Hint hint(c.hint);
        // The result and the group have to agree: true goes with exactly one child, false with
        // none.
        EXPECT_EQ(playboard::HandleHint(hint, g), c.draws);
        EXPECT_EQ(g->numChildren(), c.draws ? 1 : 0);
        if (c.picture) {
            auto img = std::dynamic_pointer_cast<ImageObject>(g->child(1));
            ASSERT_TRUE(img);
            // The picture is placed by its centre, 7 left of the middle of the content.
            EXPECT_EQ(img->x + img->width() / 2, runtime.rt().contentWidth() / 2 - 7);
        }
        g->removeSelf();
    }
}

TEST_F(GamesTest, ADozenGamesEachShowTheirRowReadably) {
    Json games = Json::array();
    // The null entry stands for a game without a Hint field, so every fourth row shows none.
    Json hints[] = {{{"Type", 2}, {"IsHOF", true}},
                    {{"Type", 4}, {"Won", true}},
                    {{"Type", 3}, {"Total", 5}, {"Progress", 2}},
                    nullptr};
    for (int i = 0; i < 12; ++i) {
        // The remainders mix the rows: sides alternate, Turn runs through 1, 2 and 3, and the
        // scores vary. For i = 4 that is first side, Turn 2, 0 to 2.
        Json g = game(std::to_string(4000 + i), i % 2 == 0, 1 + i % 3, i % 4, (i + 1) % 3);
        g["IsNudge"] = i % 5 == 0;
        if (!hints[i % 4].is_null()) g["Hint"] = hints[i % 4];
        games.push_back(g);
    }
    G().LatestContributions = rec::Record(Json::array({{{"ImageURL", ""}, {"Q", {{"Id", 1}}}}}));
    arriveWith(games);
    // Every game has its row with the opponent's name, cut to its room, and what the rows show
    // reads whole.
    size_t names = 0;
    // Counts by prefix because the names are cut: opponents 4000 to 4011 all begin with Opp40,
    // even where the rest gives way to dots. Twelve rows stay below the fold at twenty.
    for (const auto& t : runtime.allTexts()) names += t->text().starts_with("Opp40");
    EXPECT_EQ(names, 12u);
    // Each fault is added without stopping the test, so one run lists them all and still saves the
    // picture.
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        ADD_FAILURE() << ::testing::PrintToString(f);
    ASSERT_TRUE(runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/games.png"));
}

}  // namespace
