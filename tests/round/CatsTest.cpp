/*
 * Checks the category choice screen against a live runtime: it fills the player's list, opens the
 * screen for a made-up opponent, moves virtual time and taps. `withCats` writes the list into the
 * user record, `open` builds the screen and notes its start time, and `at` then counts
 * milliseconds from that moment, so `open` has to come before `at`, `lineOf` and `tapRow`.
 * Readiness is a matter of time: three rows ignore a tap at 900 ms and take one at 1000, one row
 * is ready by 700, and an empty list is ready at once. Leaving is observed through `closes` and
 * the `doNotRefreshCatsPage` flag.
 */
#include <algorithm>

#include "round/Categories.h"
#include "round/ScoreCard.h"
#include "shell/base/SceneNames.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/round/RoundFixture.h"

using namespace gameround;

class CatsTest : public RoundTest {
  protected:
    void SetUp() override {
        RoundTest::SetUp();
        // Ids 1 to 8 cover the rows used with positive ids, so their pictures come from the local
        // static host. The base set-up has to run first, because it brings that host up.
        for (int id = 1; id <= 8; ++id)
            statics.on("/cats/game/" + std::to_string(id) + ".png", pictureReply(128, 96));
    }
    // Transfers still running when a case ends would hold the doubles' threads.
    void TearDown() override {
        settle(0);
        RoundTest::TearDown();
    }

    // The player's categories.
    void withCats(const std::vector<rec::Json>& cats) {
        // Replaces the whole list, so a test that loops over cases can start each one from the
        // same unsorted order.
        G().CurUser.User().set("Cats", rec::Json(cats));
    }
    // An empty name becomes "Cat" plus the id, so `cat(2, 2)` is named "Cat2". The level is fixed
    // at 3, like that of the fixture's own category.
    static rec::Json cat(int id, int order, int wins = 0, const std::string& name = "") {
        return {{"Id", id},
                {"Name", name.empty() ? "Cat" + std::to_string(id) : name},
                {"Wins", wins},
                {"Order", order},
                {"Level", 3}};
    }
    // Reads the ids back from the user record and not from the rows, which shows that sorting
    // rewrites the stored list itself.
    std::vector<int> order() {
        std::vector<int> ids;
        for (const auto& c : G().CurUser.User().Cats()) ids.push_back(int(c.Id()->json()));
        return ids;
    }
    // The opponent knows categories 1 and 2 only, with 1 and 9 wins. A row for id 3 therefore has
    // no number to show and falls back to "Rookie".
    Opponent opponent(const std::string& first = "Dana") {
        return Opponent(rec::Json{{"uid", "2002"},
                                  {"scoreMe", 3},
                                  {"score", 5},
                                  {"coins", 340},
                                  {"Name", {{"FName", first}, {"LName", "Lee"}}},
                                  {"Categories", rec::Json::array({{{"Id", 1}, {"Wins", 1}},
                                                                   {{"Id", 2}, {"Wins", 9}}})}});
    }
    // Opens the screen and gives its group a Close that counts, as the board does.
    std::shared_ptr<Categories> open(const Opponent& o) {
        auto s = Categories::New();
        auto group = s->GetScreen(o, true);
        // `Close` is set after `GetScreen` has built the group, so a close counts only when it
        // goes through the group's own action.
        group->Close = [this] { ++closes; };
        opened = runtime.rt().now();
        // The fixture keeps a weak pointer so that it does not hold the screen alive itself; a
        // test can then ask whether the screen has gone.
        screen = s;
        return s;
    }
    void at(double ms) { runtime.advance(opened + ms - runtime.rt().now()); }
    std::shared_ptr<platform::TextObject> lineOf(int place) {
        // The cast relies on the name alone: whatever is called "catLine" must be a text object.
        // Places count from 1, so place 1 is `rows[0]`. Without such a child the result is null,
        // which callers do not check before using it.
        for (const auto& c : screen.lock()->rows[size_t(place - 1)]->children())
            if (c && c->name == "catLine") return std::static_pointer_cast<platform::TextObject>(c);
        return nullptr;
    }
    // True means that something took the tap, not that a round began: a row tapped too early also
    // gives true.
    bool tapRow(int place) { return runtime.tap(screen.lock()->rows[size_t(place - 1)]); }

    std::weak_ptr<Categories> screen;
    double opened = 0;
    int closes = 0;
};

// In the first case category 4 is put in front, and the others follow by Order: 5 (0), 2 (1), 3
// (2), 1 (3). Without a wanted id, 2 and 4 both have Order 1 and keep their list order, giving 5,
// 2, 4, 3, 1.
TEST_F(CatsTest, OrderPutsTheMissionCategoryFirstAndSortsTheRestStably) {
    struct Case {
        std::optional<int64_t> first;
        std::vector<int> want;
    };
    // Orders: 1:3, 2:1, 3:2, 4:1, 5:0 (2 and 4 share an Order).
    const Case cases[] = {
        {4, {4, 5, 2, 3, 1}},   // swapped first, the rest by Order, 2 before 1
        {99, {1, 5, 2, 4, 3}},  // no match: the first stays, the rest sorted
        {std::nullopt, {5, 2, 4, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first ? *c.first : 0);
        // The list is filled again for each case because the previous call left it sorted.
        withCats({cat(1, 3), cat(2, 1), cat(3, 2), cat(4, 1), cat(5, 0)});
        G().catIdToShowFirst = c.first;
        Categories::orderCategories();
        EXPECT_EQ(order(), c.want);
    }
}

// The singular is used for exactly 1, so 0 takes "victories" too. `opponentPart` takes a text
// rather than a number, which lets "Rookie" stand where the count would be.
TEST_F(CatsTest, TheRowsTexts) {
    EXPECT_EQ(Categories::myLine(1), "Me: 1 victory");
    EXPECT_EQ(Categories::myLine(0), "Me: 0 victories");
    EXPECT_EQ(Categories::myLine(2), "Me: 2 victories");
    EXPECT_EQ(Categories::opponentPart("1"), ": 1 victory");
    EXPECT_EQ(Categories::opponentPart("Rookie"), ": Rookie victories");

    // The orders 1 to 4 match the list, so each place below shows the category written at that
    // position.
    withCats({cat(1, 1, 1), cat(2, 2, 0), cat(3, 3, 2), cat(-1, 4, 3, "Random")});
    open(opponent());
    // Opponent with 1, with 9, without the category, and the id -1 row left plain.
    EXPECT_TRUE(lineOf(1)->text().starts_with("Me: 1 victory"));
    // The name as far as the room lets it.
    EXPECT_TRUE(lineOf(1)->text().ends_with("Dana: 1 victory"));
    EXPECT_TRUE(lineOf(2)->text().ends_with(": 9 victories"));
    EXPECT_TRUE(lineOf(3)->text().ends_with(": Rookie victories"));
    EXPECT_EQ(lineOf(4)->text(), "Me: 3 victories");
    // A row without an opponent's part keeps size 14, while the joined line below is set in 13 to
    // make room for both parts.
    EXPECT_EQ(lineOf(4)->fontSize(), 14);
    auto line = lineOf(1);
    EXPECT_EQ(line->fontSize(), 13);
    // The line hangs by its right end at x 210, so longer text grows to the left.
    EXPECT_DOUBLE_EQ(line->anchorX, 1);
    EXPECT_DOUBLE_EQ(line->x, 210);
}

// The joined line is the player's part, then blanks and the cut name, then the opponent's part.
// The test works out the room for the middle by itself and checks that the name fills it without
// overrunning it.
TEST_F(CatsTest, ALongFirstNameIsCutAndPaddedToTheRoom) {
    withCats({cat(1, 1, 12)});
    open(opponent("Maximiliana-Josephine"));
    std::string mine = "Me: 12 victories", part = ": 1 victory";
    // The first bound measures the player's part at size 14 although the joined line is drawn at
    // 13; the second uses 13 throughout. The smaller one wins. The 200 is the right end at 210
    // less the margin of 10.
    double room = 230 - Utils::getWidthForText(mine, TextFont, 14) -
                  Utils::getWidthForText(part, TextFont, 13) - 10;
    // No further left than the player's line stood, 10 in from the row's edge.
    room = std::min(room, 200 - Utils::getWidthForText(mine, TextFont, 13) -
                              Utils::getWidthForText(part, TextFont, 13));
    const std::string& text = lineOf(1)->text();
    ASSERT_TRUE(text.starts_with(mine) && text.ends_with(part));
    // Cutting off both known ends leaves the blanks, the shortened name and its dots.
    std::string name = text.substr(mine.size(), text.size() - mine.size() - part.size());
    EXPECT_TRUE(name.ends_with("..."));
    // Blanks, then as much of the name as the room lets in.
    std::string cut = name.substr(name.find_first_not_of(' '));
    EXPECT_TRUE(std::string("Maximiliana-Josephine").starts_with(cut.substr(0, cut.size() - 3)))
        << cut;
    // The two checks belong together: the padded name is narrower than the room, yet one more
    // blank would reach it. The padding is thus the longest that fits.
    EXPECT_LT(Utils::getWidthForText(name, TextFont, 13), room);
    EXPECT_GE(Utils::getWidthForText(" " + name, TextFont, 13), room);
    auto row = lineOf(1)->parent();
    // The half unit allows for rounding in the measured bounds.
    EXPECT_GE(lineOf(1)->contentBounds().x, row->contentBounds().x + 10 - 0.5);
}

// Three rows are still arriving at 900 ms and have arrived at 1000, so the same tap is tried on
// either side of that point.
TEST_F(CatsTest, ATapStartsTheRoundOnlyOnceTheRowsHaveArrived) {
    withCats({cat(1, 1), cat(2, 2), cat(3, 3)});
    auto s = open(opponent());
    EXPECT_TRUE(G().doNotRefreshCatsPage);
    at(900);
    EXPECT_TRUE(tapRow(2));
    // "Food" is the category the fixture's `newGame` put there, so the early tap left the game as
    // it was.
    EXPECT_EQ(curGame().Cat().Name(), "Food");
    at(1000);
    EXPECT_TRUE(s->ready);
    EXPECT_TRUE(tapRow(2));
    CurGame cg = curGame();
    ASSERT_TRUE(cg.present());
    // The category goes into the game as a whole record, so Wins, Order and Level travel with it,
    // not just the id.
    EXPECT_EQ(cg.Cat().value(), cat(2, 2));
    EXPECT_EQ(cg.With().uid(), "2002");
    EXPECT_EQ(cg.With().Categories().size(), 2u);
    EXPECT_EQ(cg.isNewGame(), true);
    // The flag set on opening is dropped as soon as a category is chosen, before the scene
    // changes.
    EXPECT_FALSE(G().doNotRefreshCatsPage);
    EXPECT_GE(playsOf("new/Play_Standard_Click.mp3"), 1u);
    ASSERT_TRUE(waitFor([this] { return sceneName() == scenes::Game; }));
    // The screen stays for the board's sweep.
    EXPECT_FALSE(screen.expired());
    EXPECT_EQ(closes, 0);
}

TEST_F(CatsTest, SevenRowsTheSixthSlidesTheSeventhJumps) {
    std::vector<rec::Json> cats;
    for (int id = 1; id <= 7; ++id) cats.push_back(cat(id, id));
    withCats(cats);
    auto s = open(opponent());
    // Places are evenly spaced: place 3 lies two gaps below the first.
    auto place = [](int p) { return Categories::firstPlace + Categories::placeGap * (p - 1); };
    at(100);
    // At 100 ms the seventh row already stands exactly on its place, while the sixth is still less
    // than 200 below its own and the first has not arrived either.
    EXPECT_DOUBLE_EQ(s->rows[6]->y, place(7));
    EXPECT_LT(s->rows[5]->y, place(6) + 200);
    EXPECT_NE(s->rows[5]->y, place(6));
    EXPECT_GT(s->rows[0]->y, place(1));
    // Ready with the last place, while the first rows still slide.
    EXPECT_TRUE(s->ready);
    EXPECT_EQ(playsOf("new/Enter6.mp3"), 1u);
    EXPECT_EQ(playsOf("new/Enter7.mp3"), 1u);
    at(1400);
    // By 1400 ms every row must have landed exactly on its place, with no remainder from the
    // slide.
    for (int p = 1; p <= 7; ++p) EXPECT_DOUBLE_EQ(s->rows[size_t(p - 1)]->y, place(p));
    EXPECT_EQ(playsOf("new/Enter1.mp3"), 1u);
    EXPECT_EQ(playsOf("new/Enter5.mp3"), 1u);
    settle(200);
    EXPECT_TRUE(runtime.saveScreenshot(runtime.outputDir() + "/categories-seven.png"));
}

// Both the arrow and the Android key are tried at 500 ms, when the rows are still coming. Each
// press is consumed but must not be remembered and carried out later.
TEST_F(CatsTest, LeavingWorksOnlyWhenReadyAndRefreshesOnce) {
    withCats({cat(1, 1), cat(2, 2), cat(3, 3)});
    auto s = open(opponent());
    at(500);
    EXPECT_TRUE(runtime.tap(s->navigationBar->backButton));
    EXPECT_TRUE(runAndroidBack());
    at(800);
    EXPECT_FALSE(s->exited);
    EXPECT_TRUE(G().doNotRefreshCatsPage);
    at(1000);
    // The key still reaches the screen after a press it ignored.
    EXPECT_TRUE(runAndroidBack());
    EXPECT_FALSE(G().doNotRefreshCatsPage);
    settle(300);
    // One close after three presses shows that the two early ones were dropped.
    EXPECT_EQ(closes, 1);
    // The local `s` still holds the screen, so it may not have expired; having been removed is
    // enough.
    EXPECT_TRUE(screen.expired() || screen.lock()->isRemoved());
}

TEST_F(CatsTest, TheLogoLeavesOnceReady) {
    withCats({cat(1, 1)});
    auto s = open(opponent());
    at(700);
    EXPECT_TRUE(runtime.tap(s->navigationBar->logoRect));
    settle(300);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(G().doNotRefreshCatsPage);
}

// With no rows there is no slide to wait for, so the screen has to be ready without time moving,
// or the player could not leave it.
TEST_F(CatsTest, AnEmptyListIsReadyAtOnce) {
    withCats({});
    auto s = open(opponent());
    EXPECT_TRUE(s->ready);
    EXPECT_TRUE(s->rows.empty());
    EXPECT_TRUE(runtime.tap(s->navigationBar->backButton));
    settle(300);
    EXPECT_EQ(closes, 1);
}

TEST_F(CatsTest, TheMissionMarkerRunsOnTheFirstRowUntilItGoes) {
    withCats({cat(1, 1), cat(2, 2), cat(3, 3)});
    G().catIdToShowFirst = 3;
    auto s = open(opponent());
    EXPECT_EQ(order(), (std::vector<int>{3, 1, 2}));
    // Gives the file name of the marker's picture, or "count N" when there is not exactly one
    // marker, so a missing or doubled marker shows up in the failure text.
    auto frame = [&] {
        std::vector<platform::ObjPtr> found;
        for (const auto& c : s->rows[0]->children())
            if (c && c->name == "missionMarker") found.push_back(c);
        if (found.size() != 1) return std::string("count " + std::to_string(found.size()));
        auto pic = std::static_pointer_cast<platform::ImageObject>(found[0]);
        const std::string& path = pic->picture()->path;
        return path.substr(path.rfind('/') + 1);
    };
    at(640);
    EXPECT_EQ(frame(), "count 0");
    std::vector<std::string> seen;
    for (int k = 0; k < 7; ++k) {
        // Samples lie at 770, 870 and so on to 1370 ms, 20 ms past each step of 100, so none falls
        // on a picture change. The pictures run 1, 2, 3 and back 3, 2, 1, and then 1 again.
        at(650 + 100 * (k + 1) + 20);
        seen.push_back(frame());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"1.png", "2.png", "3.png", "3.png", "2.png", "1.png",
                                              "1.png"}));
    for (size_t r = 1; r < s->rows.size(); ++r)
        for (const auto& c : s->rows[r]->children()) EXPECT_NE(c->name, "missionMarker");
}

// The cards read the opponent record from both sides: `scoreMe` 3 goes on the player's card and
// `score` 5 on the friend's. The last name is cut to its initial, and the balances appear only in
// the boxes that a tap on a card opens.
TEST_F(CatsTest, TheScoreCardOfTheMatch) {
    withCats({cat(1, 1)});
    G().CurUser.User().setCoins(100);
    auto s = open(opponent());
    EXPECT_DOUBLE_EQ(s->scoreGroup->y, -120);
    auto me = ScoreView::held().me.lock();
    auto them = ScoreView::held().friendCard.lock();
    ASSERT_TRUE(me && them);
    EXPECT_EQ(them->nameT->text(), "Dana L.");
    EXPECT_EQ(me->score->text(), "3");
    EXPECT_EQ(them->score->text(), "5");
    EXPECT_FALSE(me->coinsT);
    EXPECT_FALSE(me->crown || them->crown);
    at(1200);
    EXPECT_TRUE(runtime.tap(me->cardPic));
    EXPECT_EQ(ScoreView::held().myBox.lock()->text->text(), "100");
    EXPECT_TRUE(runtime.tap(them->cardPic));
    EXPECT_EQ(ScoreView::held().friendBox.lock()->text->text(), "340");
}

TEST_F(CatsTest, CategoryPicturesComeToTheirRows) {
    withCats({cat(1, 1), cat(2, 2)});
    auto s = open(opponent());
    auto gone = s->rows[1];
    // The row is taken out before its picture has come in, while `gone` keeps the object alive so
    // it can be inspected. A late picture must not be added to it.
    gone->removeSelf();
    settle(500);
    auto picIn = [](const platform::GroupPtr& row) {
        for (const auto& c : row->children())
            if (c && c->name == "catPic") return true;
        return false;
    };
    EXPECT_TRUE(picIn(s->rows[0]));
    EXPECT_FALSE(picIn(gone));
    EXPECT_EQ(statics.count("/cats/game/1.png"), 1u);
}

// The board gets the screen through a slot it can call, so the test goes the same way and then
// checks that the returned group really is the category screen.
TEST_F(CatsTest, TheBoardsSlotOpensTheChoice) {
    withCats({cat(1, 1)});
    CategoriesSlot slot;
    installCategories(slot);
    ASSERT_TRUE(slot);
    auto group = slot(opponent());
    ASSERT_TRUE(group);
    auto s = std::dynamic_pointer_cast<Categories>(group);
    ASSERT_TRUE(s);
    EXPECT_TRUE(G().doNotRefreshCatsPage);
    // The list reaches down over the tab bar's place, under the header band.
    EXPECT_DOUBLE_EQ(s->scroller->viewHeight(), NavigationView::scrollerHeight() + tabBarHeight);
    EXPECT_FALSE(s->scroller->maskFile().empty());
    // The header comes directly after the scroller among the children, so it is drawn over rows
    // that scroll up beneath it.
    EXPECT_EQ(s->indexOf(s->header.get()), s->indexOf(s->scroller.get()) + 1);
}
