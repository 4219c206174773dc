// The notifications tab: rows from the store, the highlight of the new ones, deleting by swipe,
// and the tap actions by kind against stand-in screens.
#include <set>

#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UtilsDisplay.h"
#include "tests/playboard/NotsFixture.h"
#include "tests/support/SeenTexts.h"

using namespace platform;
using rec::Json;
using T = NotificationType;

namespace {

// Walks the group depth first in child order and puts a subgroup's texts where the subgroup
// stands. Hidden texts are included, and comparisons of whole rows depend on this order.
std::vector<std::string> textsIn(const Group& g) {
    std::vector<std::string> out;
    for (auto& c : g.children()) {
        if (auto t = std::dynamic_pointer_cast<TextObject>(c)) out.push_back(t->text());
        if (auto sub = std::dynamic_pointer_cast<Group>(c)) {
            auto more = textsIn(*sub);
            out.insert(out.end(), more.begin(), more.end());
        }
    }
    return out;
}

// Looks at the row's direct children only and gives null for a row without a time, which is how
// the tests tell that none was drawn.
std::shared_ptr<TextObject> timeText(const Group& row) {
    for (auto& c : row.children())
        if (c->name == "timeAgo") return std::dynamic_pointer_cast<TextObject>(c);
    return nullptr;
}

}  // namespace

// Calls `GetScreen` directly, because `open` would wait until the loader has already gone.
TEST_F(NotsTest, TheScreenItsLoaderAndItsScrollView) {
    store(many(2));
    auto s = playboard::Notifications::New(board.get());
    s->GetScreen(0);
    const double H = runtime.rt().contentHeight();
    auto loader = Loader::current();
    ASSERT_TRUE(loader);
    EXPECT_TRUE(s->blocksInput);
    ASSERT_TRUE(s->scroller());
    EXPECT_DOUBLE_EQ(s->scroller()->y, 44);
    // The list starts at 44 and is H - 96 high, so it ends 52 above the bottom. With H at 480 it
    // would run from 44 to 428, while the white background goes on to 480.
    EXPECT_DOUBLE_EQ(s->scroller()->viewHeight(), H - 96);
    auto bg = std::dynamic_pointer_cast<RectObject>(s->child(1));
    ASSERT_TRUE(bg);
    EXPECT_DOUBLE_EQ(bg->y, 44);
    EXPECT_DOUBLE_EQ(bg->height(), H - 44);
    EXPECT_EQ(bg->fill, Color::rgba(255, 255, 255));
    settle(600);
    EXPECT_FALSE(Loader::current()) << "stopped once the last row stands";
    EXPECT_TRUE(runtime.findText("Notifications"));
    auto list = s->list();
    ASSERT_TRUE(list);
    EXPECT_DOUBLE_EQ(list->x, 3);
    EXPECT_DOUBLE_EQ(list->y, 27);
    EXPECT_FALSE(list->showMoreB);
    EXPECT_EQ(list->shownRows, 2);
    EXPECT_TRUE(row(s, 1)->sep) << "a separator under every row but the last";
    EXPECT_FALSE(row(s, 2)->sep);
}

// A screen can go through `Utils::removeObject` or by a plain `removeSelf`. Both have to stop the
// loader, since the last row that would normally stop it is never drawn.
TEST_F(NotsTest, TheLoaderGoesWithAScreenThatGoesBeforeItsLastRow) {
    // Rows come one a frame: a tab bar rebuilt or a scene left meanwhile takes the screen.
    struct Case {
        const char* name;
        bool plainRemoval;
    };
    for (const Case c : {Case{"closed", false}, Case{"removed plainly", true}}) {
        SCOPED_TRACE(c.name);
        // Thirty rows at one a frame are far from done after the two frames below, so the loader
        // is still running when the screen goes.
        store(many(30));
        auto s = playboard::Notifications::New(board.get());
        s->GetScreen(0);
        runtime.frame();
        runtime.frame();
        ASSERT_TRUE(Loader::current() && !Loader::current()->IsStop);
        if (c.plainRemoval)
            s->removeSelf();
        else
            Utils::removeObject(s);
        // Leaves time for whatever the screen had still scheduled, so a loader started late would
        // be seen as well.
        settle(1500);
        // Either no loader at all or one already stopped will do.
        EXPECT_FALSE(Loader::current() && !Loader::current()->IsStop)
            << "no loader left blocking the board";
    }
    // A loader someone else started since stays.
    store(many(30));
    auto s = playboard::Notifications::New(board.get());
    s->GetScreen(0);
    runtime.frame();
    // This one becomes the current loader after the screen started its own. The screen may stop
    // only the loader it started, so stopping whichever is current would break the check below.
    auto other = Utils::StartLoader(200);
    s->removeSelf();
    settle(1500);
    EXPECT_EQ(Loader::current(), other);
    EXPECT_FALSE(other->IsStop);
    // Nothing else stops this loader, so the test does it.
    Utils::stopLoader(other);
}

// Mixes complete records with ones lacking a text, a time, a sender or readable data. Each still
// gets a row, and only the missing parts are left out.
TEST_F(NotsTest, RowsOfEveryKindFromTheStore) {
    const int64_t t = now();
    Json nots = Json::array({
        notification(1, T::Challenge, {{"id", "2001"}, {"text", "Omer challenged you!"}}),
        notification(2, T::LikeMe, {{"id", SytemUserId}, {"text", "Your photo got a like"}}),
        notification(3, T::Nudge, {{"id", 2003}}),
        {{"Id", 4}, {"NType", 2}, {"TimeAgo", "2 days"}, {"receiveTime", t + 500}},
        {{"Id", 5}, {"NType", 2}, {"Data", "{not json"}},
    });
    // The time text is worked out from `receiveTime` when that lies in the past: 300 seconds ago
    // reads "5 minutes ago", not the stored "5 min". Without a `receiveTime`, as in record 2, or
    // with one still ahead, as in record 4 at t + 500, `TimeAgo` is shown as it stands.
    nots[0]["TimeAgo"] = "5 min";
    nots[0]["receiveTime"] = t - 300;
    nots[1]["TimeAgo"] = "server text";
    // The stored count and the count handed to the screen are both 3, so positions 1 to 3 are new.
    store(nots, 3);
    auto s = open(3);
    ASSERT_TRUE(s->list());
    ASSERT_EQ(s->list()->shownRows, 5);

    struct Case {
        int pos;
        bool isNew;
        std::string picId;
        std::vector<std::string> texts;  // the row's own texts, time text last
        std::optional<std::string> time;
    };
    // Row 3 has no text and a numeric sender id, row 4 has no `Data`, and row 5 has `Data` that
    // does not parse. The last two draw no words of their own beyond a time.
    const Case cases[] = {
        {1, true, "2001", {"Omer challenged you!", "5 minutes ago"}, "5 minutes ago"},
        {2, true, SytemUserId, {"Your photo got a like", "server text"}, "server text"},
        {3, true, "2003", {}, std::nullopt},
        {4, false, SytemUserId, {"2 days"}, "2 days"},
        {5, false, SytemUserId, {}, std::nullopt},
    };
    // Read after the rows were drawn, so anything that drawing wrote back to the store would show
    // here.
    auto stored = Utils::GetNotifications().Nots();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        auto r = row(s, c.pos);
        ASSERT_TRUE(r);
        EXPECT_EQ(highlighted(r), c.isNew);
        auto hl = highlight(r);
        EXPECT_DOUBLE_EQ(hl->x, 5);
        EXPECT_DOUBLE_EQ(hl->y, 2);
        EXPECT_DOUBLE_EQ(hl->width(), 294);
        EXPECT_DOUBLE_EQ(hl->height(), 53);
        // An old row keeps its highlight rectangle with an alpha of 0.
        if (!c.isNew) {
            EXPECT_EQ(hl->fill.a, 0);
        }
        // The drawn entry carries its position; the store keeps the records as they were.
        auto item = s->list()->options().items.element(size_t(c.pos - 1));
        EXPECT_EQ(rec::asInt(item.field("i")), c.pos);
        EXPECT_EQ(rec::asInt(item.field("rowHeight")), 58);
        EXPECT_FALSE(stored[size_t(c.pos - 1)].field("i"));
        EXPECT_EQ(textsIn(*r), c.texts);
        auto tt = timeText(*r);
        EXPECT_EQ(bool(tt), bool(c.time));
        if (tt) {
            // With the anchor at 1 the text ends at x = 299, the right edge of the highlight: 5 +
            // 294.
            EXPECT_DOUBLE_EQ(tt->anchorX, 1);
            EXPECT_DOUBLE_EQ(tt->x, 299);
            EXPECT_DOUBLE_EQ(tt->y, 53);
            EXPECT_EQ(tt->fill, Color::rgba(182, 182, 182));
        }
        // Each row is built with its delete button, hidden until a swipe shows it.
        EXPECT_TRUE(UIUtils::delB(*r));
        EXPECT_FALSE(UIUtils::delB(*r)->isVisible);
    }
    // The sender's picture: a list picture with a white frame at (5, 10).
    auto picRequests = service.requestsTo("/AppPictowService.svc/GetUser");
    // A set, because neither the order nor the number of requests matters. Five rows lead to just
    // two players being asked for; rows from the game itself or without a sender ask for nobody.
    std::set<std::string> asked;
    for (auto& q : picRequests) asked.insert(q.json->value("userId", ""));
    EXPECT_EQ(asked, (std::set<std::string>{"2001", "2003"}));
}

// The count of new ones drops only when the deleted row was among them. With a count of 3,
// deleting row 2 leaves 2, while deleting row 5 leaves 3. A count of 0 stays at 0 and does not go
// negative.
TEST_F(NotsTest, DeletingTable) {
    struct Case {
        const char* name;
        int rows, fresh, del;
        std::vector<int64_t> left;
        int64_t countAfter;
    };
    const Case cases[] = {
        {"row 2 of 5, count 3", 5, 3, 2, {1, 3, 4, 5}, 2},
        {"row 5 of 5, count 3", 5, 3, 5, {1, 2, 3, 4}, 3},
        {"row 1 of 2, count 0", 2, 0, 1, {2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(many(c.rows), c.fresh);
        auto s = open(c.fresh);
        // The button is taken from the row before the swipe. After the tap the list is rebuilt, so
        // the checks below fetch their rows again.
        auto del = UIUtils::delB(*row(s, c.del));
        dragRow(row(s, c.del), -40);
        ASSERT_TRUE(del->isVisible);
        EXPECT_DOUBLE_EQ(del->alpha, 1);
        ASSERT_TRUE(runtime.tap(del));
        settle(600);
        EXPECT_EQ(storedIds(), c.left);
        EXPECT_EQ(s->newCount(), c.countAfter);
        ASSERT_TRUE(s->list());
        for (int p = 1; p <= int(c.left.size()); ++p) {
            SCOPED_TRACE(p);
            ASSERT_TRUE(row(s, p));
            // In the first case the ids left are 1, 3, 4 and 5 with a count of 2, so the rows of
            // ids 1 and 3 are highlighted.
            EXPECT_EQ(highlighted(row(s, p)), p <= c.countAfter);
        }
        // The cases share one board, so each takes its screen away before the next opens.
        s->removeSelf();
    }
}

// After the first tap the list closes up, and another row stands under the finger when the second
// tap arrives.
TEST_F(NotsTest, ADoubleTapOnADeleteButtonDeletesOnlyAndOpensNothing) {
    installStandIns();
    // These kinds open the hall of fame when tapped, so a tap that slips through to a row is
    // counted in `calls.hof`.
    store(Json::array({notification(1, T::SharesHOF, {{"text", "a"}}),
                       notification(2, T::SharesHOF, {{"text", "b"}}),
                       notification(3, T::SharesHOF, {{"text", "c"}})}));
    auto s = open(0);
    dragRow(row(s, 1), -30);
    auto del = UIUtils::delB(*row(s, 1));
    // The place is noted before the first tap, since the rebuild replaces the row and its button.
    // Both taps go to the same point.
    auto b = del->contentBounds();
    runtime.tapAt(b.x + b.w / 2, b.y + b.h / 2);
    // Long enough for the list to be rebuilt, yet short enough for the next tap to count as the
    // second of a pair.
    runtime.advance(120);
    ASSERT_TRUE(row(s, 1)) << "the rebuilt list has its first row again";
    runtime.tapAt(b.x + b.w / 2, b.y + b.h / 2);
    settle(600);
    // Only id 1 has gone: the second tap neither deleted id 2, now in its place, nor opened it.
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(calls.hof, 0) << "the second tap of the pair belongs to the delete";
    // A tap after that acts again.
    tapRow(row(s, 1));
    EXPECT_EQ(calls.hof, 1);
}

// Removing the last row has to replace the list with the empty panel at once, without the tab
// being opened again. The user's new-player flag decides which wording appears.
TEST_F(NotsTest, DeletingTheOnlyOneShowsTheEmptyPanelOfItsKind) {
    for (bool newPlayer : {false, true}) {
        SCOPED_TRACE(newPlayer);
        G().CurUser.User().setIsNewUser(newPlayer);
        store(many(1), 1);
        auto s = open(1);
        dragRow(row(s, 1), -30);
        ASSERT_TRUE(runtime.tap(UIUtils::delB(*row(s, 1))));
        settle(100);
        EXPECT_TRUE(storedIds().empty());
        EXPECT_FALSE(s->list());
        ASSERT_TRUE(s->emptyPanel());
        EXPECT_EQ(s->newCount(), 0);
        // The heading belongs to the list and goes with it.
        EXPECT_FALSE(runtime.findText("Notifications"));
        auto texts = textsIn(*s->emptyPanel());
        std::string all;
        for (auto& t : texts) {
            // Strips trailing spaces, so the comparison does not depend on how the panel breaks
            // its lines. For a line of spaces only, `find_last_not_of` gives npos, npos + 1 wraps
            // to 0, and the line becomes empty.
            std::string line = t.substr(0, t.find_last_not_of(' ') + 1);
            all += (all.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(all, newPlayer ? "Find an opponent and play a round."
                                 : "You have no new notifications.");
        s->removeSelf();
    }
}

TEST_F(NotsTest, TheEmptyPanelsAndTheirPicture) {
    installStandIns();
    for (bool newPlayer : {false, true}) {
        SCOPED_TRACE(newPlayer);
        calls = {};
        G().CurUser.User().setIsNewUser(newPlayer);
        store(Json::array());
        auto s = open(0);
        // With no rows there is no last row to end the loading, yet the loader must still be gone.
        EXPECT_FALSE(Loader::current());
        auto panel = s->emptyPanel();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->blocksInput);
        auto back = std::dynamic_pointer_cast<RoundedRectObject>(panel->child(1));
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(back->width(), 314);
        // The view height is H - 96, so the panel's back is H - 91 high.
        EXPECT_DOUBLE_EQ(back->height(), s->scroller()->viewHeight() + 5);
        auto b = back->contentBounds();
        // Centred on 160 with a width of 314, the back runs from 3 to 317.
        EXPECT_NEAR(b.x + b.w / 2, 160, 0.01);
        EXPECT_NEAR(b.y + b.h / 2, runtime.rt().contentHeight() / 2, 0.01);
        ASSERT_TRUE(runtime.tapName("no-notifications"));
        settle(20);
        // The picture reacts for a new player only, whom it takes to the play tab.
        EXPECT_EQ(calls.playboardTab, newPlayer ? 1 : 0);
        s->removeSelf();
    }
}

TEST_F(NotsTest, OpeningTheTabClearsTheStoredCountWhileTheRowsStayHighlighted) {
    store(many(4), 2);
    // As the board's Notifications tab does: the stored count handed over, then cleared.
    auto s = playboard::Notifications::New(board.get());
    // The count is read before the clearing below and handed over by value. The rows are drawn
    // after the clearing, so a screen that looked in the store while drawing would highlight none.
    s->GetScreen(Utils::GetNotifications().New().value_or(0));
    Utils::NotificationsClear(4);
    settle(600);
    EXPECT_EQ(Utils::GetNotifications().New(), 0);
    // Two were new on opening, so rows 1 and 2 stay highlighted although the stored count is
    // already 0.
    EXPECT_TRUE(highlighted(row(s, 1)));
    EXPECT_TRUE(highlighted(row(s, 2)));
    EXPECT_FALSE(highlighted(row(s, 3)));
}

// A swipe has to go more than 20 to the left to show the delete button. At 20 or less the release
// still counts as a tap on the row, so one gesture never does both.
TEST_F(NotsTest, SwipesOfTwentyAndMore) {
    installStandIns();
    struct Case {
        double dx;
        bool deleteShows;
        bool tapped;
    };
    const Case cases[] = {{-20, false, true}, {-21, true, false}, {-10, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dx);
        calls = {};
        // A single hall-of-fame row: `calls.hof` tells whether the release was taken as a tap.
        store(Json::array({notification(1, T::SharesHOF, {{"text", "top"}})}));
        auto s = open(0);
        dragRow(row(s, 1), c.dx);
        EXPECT_EQ(UIUtils::delB(*row(s, 1))->isVisible, c.deleteShows);
        EXPECT_EQ(calls.hof, c.tapped ? 1 : 0);
        s->removeSelf();
    }
    // Several rows keep their own buttons; one to the right hides its own only.
    store(many(3));
    auto s = open(0);
    dragRow(row(s, 1), -30);
    // Swiping a second row does not close the first one's button.
    dragRow(row(s, 2), -30);
    EXPECT_TRUE(UIUtils::delB(*row(s, 1))->isVisible);
    EXPECT_TRUE(UIUtils::delB(*row(s, 2))->isVisible);
    dragRow(row(s, 1), 30);
    EXPECT_FALSE(UIUtils::delB(*row(s, 1))->isVisible);
    EXPECT_TRUE(UIUtils::delB(*row(s, 2))->isVisible);
}

// While the tab is open the store can move on without it, so a position on the screen need not be
// the same position in the store. Deleting goes by the entry's own identity.
TEST_F(NotsTest, ARefreshPutTwoOnTopAndTheSwipedOneGoes) {
    store(many(3), 0);
    auto s = open(0);
    // The dashboard refresh takes two new ones in while the tab shows.
    Json incoming = Json::array({notification(8, T::LvlUp, {{"text", "new a"}}),
                                 notification(9, T::LvlUp, {{"text", "new b"}})});
    // The new ones go in front of the stored ones, while the list on the screen still shows ids 1,
    // 2 and 3.
    Utils::SetNotifications(&incoming);
    ASSERT_EQ(storedIds(), (std::vector<int64_t>{8, 9, 1, 2, 3}));
    // Row 2 on the screen is id 2, but position 2 in the store is now id 9. Deleting by position
    // would take the wrong one.
    dragRow(row(s, 2), -30);
    ASSERT_TRUE(runtime.tap(UIUtils::delB(*row(s, 2))));
    settle(600);
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{8, 9, 1, 3}));
    // The rebuild reads the store again, so the two that came in meanwhile now have rows: 5 - 1 =
    // 4.
    EXPECT_EQ(s->list()->shownRows, 4);

    // Without an `Id` the entry is found by its content; one no longer stored deletes nothing.
    Json plain = Json::array({{{"NType", 2}, {"Data", "{\"text\":\"x\"}"}},
                              {{"NType", 2}, {"Data", "{\"text\":\"y\"}"}}});
    store(plain);
    auto s2 = open(0);
    // `element` counts from 0, so this is the entry with "y". As a drawn entry it also carries its
    // position and row height, which the stored record lacks, so the comparison has to look past
    // those.
    Json stale = s2->list()->options().items.element(1).value();
    Utils::SetNotifications(&incoming);
    s2->removeNotification(stale, 2);
    auto left = Utils::GetNotifications().Nots();
    // Two came in on top of the two stored, and one was removed: 2 + 2 - 1 = 3. The entry with "x"
    // is last, which shows that "y" went although position 2 was passed.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[2].Data(), "{\"text\":\"x\"}");
    // The same entry again, now gone from the store. Falling back to position 2 would delete one
    // of the new ones.
    s2->removeNotification(stale, 2);
    EXPECT_EQ(Utils::GetNotifications().Nots().size(), 3u);
    settle(600);
    EXPECT_EQ(s2->list()->shownRows, 3) << "rebuilt all the same";
}

// The count may drop only when an entry really left the store. Otherwise one notification removed
// in two ways would be counted twice.
TEST_F(NotsTest, ARemovalThatFindsNothingStoredLeavesTheCount) {
    // The key-request pop-up answers after the row was swiped away: one row went, one count.
    installStandIns();
    store(Json::array({notification(1, T::KeyRequest, {{"id", "2002"}, {"text", "key?"}}),
                       notification(2, T::LvlUp, {{"text", "b"}}),
                       notification(3, T::LvlUp, {{"text", "c"}})}),
          3);
    auto s = open(3);
    // Opens the pop-up, which keeps its callback for the answer; the row stays until then.
    tapRow(row(s, 1));
    ASSERT_EQ(calls.keyPup, 1);
    dragRow(row(s, 1), -30);
    ASSERT_TRUE(runtime.tap(UIUtils::delB(*row(s, 1))));
    settle(600);
    ASSERT_EQ(storedIds(), (std::vector<int64_t>{2, 3}));
    ASSERT_EQ(s->newCount(), 2);
    // Position 1 now belongs to id 2. The callback has to look for the key request it was made
    // for, and that one is no longer stored.
    calls.removeNot(1);
    settle(600);
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(s->newCount(), 2) << "nothing was removed";
    EXPECT_TRUE(highlighted(row(s, 1)));
    // With the count still 2 both remaining rows are highlighted; a second subtraction would have
    // left this one plain.
    EXPECT_TRUE(highlighted(row(s, 2)));
}

// The answer comes at an unknown later time, so the notification is found by its record and not by
// the position the callback receives.
TEST_F(NotsTest, AKeyRequestAnswerRemovesItsOwnNotification) {
    installStandIns();
    store(Json::array({notification(1, T::LvlUp, {{"text", "a"}}),
                       notification(2, T::KeyRequest, {{"id", "2002"}, {"text", "key?"}}),
                       notification(3, T::LvlUp, {{"text", "c"}})}),
          2);
    auto s = open(2);
    tapRow(row(s, 2));
    ASSERT_EQ(calls.keyPup, 1);
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{1, 2, 3})) << "kept until answered";
    EXPECT_FALSE(highlighted(row(s, 2))) << "the tapped row's highlight goes";
    Json incoming = Json::array({notification(7, T::LvlUp, {{"text", "new"}})});
    // The store now holds 7, 1, 2, 3, so position 2 is id 1, while the request that was answered
    // is id 2.
    Utils::SetNotifications(&incoming);
    // The position the row had: since then another notification came in above it.
    calls.removeNot(2);
    settle(600);
    EXPECT_EQ(storedIds(), (std::vector<int64_t>{7, 1, 3}));
    // The request was one of the two new ones, so the count goes from 2 to 1. The one that arrived
    // meanwhile is not added to it.
    EXPECT_EQ(s->newCount(), 1);
    // An answer after the tab has gone still takes the notification out of the store.
    store(Json::array({notification(2, T::KeyRequest, {{"id", "2002"}})}));
    auto s2 = open(0);
    tapRow(row(s2, 1));
    // Takes the screen off the board before the answer, so the removal from the store cannot
    // depend on the tab still showing.
    s2->removeSelf();
    settle(50);
    calls.removeNot(1);
    EXPECT_TRUE(storedIds().empty());
}

// ---------------------------------------------------------------- taps by kind

TEST_F(NotsTest, TapDispatchByKind) {
    // The login has no games, so an open player's challenge finds none to resume and leads to the
    // category choice.
    installStandIns();
    // Maps a player id to a picture file. The invite case checks that the file found here is
    // passed on to the profile screen.
    Utils::saveTable(Json{{"2001", "fb_2001.jpg"}}, Utils::fbDataPref);
    struct Case {
        const char* name;
        T kind;
        Json data;
        // Sets the player's status before the tab opens; several kinds act differently for a
        // locked player.
        bool locked;
        // What was asked: a count per stand-in, as "tab hof profile myProfile keyPup cats pages".
        std::string calls;
        // Whether the tap takes the notification out of the store. Here only the kinds that lead
        // into a game do so, and only for an open player.
        bool removed;
        // The id the challenge page must be opened with; left empty, it is not checked.
        std::string page = "";
    };
    const Json from2001 = {{"id", "2001"}, {"FirstName", "Omer"}, {"LastName", "K"}};
    const Json fromGame = {{"id", SytemUserId}};
    // A challenge or nudge leads a locked player to the play tab and keeps the notification. A
    // friend or author notification from the game itself opens nothing, as there is no player
    // behind it. `imageId` may be a number or a text: 77 and "78" both open their page. An answer
    // to a key request acts only while the player is locked. A kind outside the enum, 77 here, is
    // still drawn and can be tapped without effect.
    const Case cases[] = {
        {"invite", T::Invite, from2001, false, "0 0 1 0 0 0 0", false},
        {"award", T::NewBrainLevelAward, from2001, false, "0 0 0 1 0 0 0", false},
        {"share award", T::NewShareAward, {}, false, "0 0 0 1 0 0 0", false},
        {"master award", T::NewCatMasterAward, {}, false, "0 0 0 1 0 0 0", false},
        {"challenge", T::Challenge, from2001, false, "0 0 0 0 0 1 0", true},
        {"challenge, locked", T::Challenge, from2001, true, "1 0 0 0 0 0 0", false},
        {"nudge", T::Nudge, from2001, false, "0 0 0 0 0 1 0", true},
        {"second nudge, locked", T::NudgeSecond, from2001, true, "1 0 0 0 0 0 0", false},
        {"friend joined", T::FriendJoin, from2001, false, "0 0 0 0 0 1 0", true},
        {"friend joined, the game", T::FriendJoin, fromGame, false, "0 0 0 0 0 0 0", false},
        {"friend joined, the game, locked", T::FriendJoin, fromGame, true, "0 0 0 0 0 0 0", false},
        {"like", T::LikeMe, {{"imageId", 77}}, false, "0 0 0 0 0 0 1", false, "77"},
        {"comment",
         T::Comment,
         {{"id", "2001"}, {"imageId", "78"}},
         false,
         "0 0 0 0 0 0 1",
         false,
         "78"},
        {"comment, old version",
         T::CommentLowVersion,
         {{"imageId", 79}},
         false,
         "0 0 0 0 0 0 1",
         false,
         "79"},
        {"author commented",
         T::AuthorHasCommented,
         {{"id", "2001"}, {"imageId", 80}},
         false,
         "0 0 0 0 0 0 1",
         false,
         "80"},
        {"author commented, the game",
         T::AuthorHasCommented,
         {{"id", SytemUserId}, {"imageId", 80}},
         false,
         "0 0 0 0 0 0 0",
         false},
        {"country hall of fame", T::CountryHOF, {}, false, "0 1 0 0 0 0 0", false},
        {"world", T::WorldHOF, {}, false, "0 1 0 0 0 0 0", false},
        {"friends", T::FriendsHOF, {}, false, "0 1 0 0 0 0 0", false},
        {"shares", T::SharesHOF, {}, false, "0 1 0 0 0 0 0", false},
        {"approved",
         T::ApproveContribute,
         {{"Q", {{"Id", 12}}}},
         false,
         "0 0 0 0 0 0 1",
         false,
         "12"},
        {"challenge while locked", T::ChallengeWhileLocked, {}, false, "1 0 0 0 0 0 0", false},
        {"nudge while locked", T::NudgeWhileLocked, {}, true, "1 0 0 0 0 0 0", false},
        {"key and unlock", T::KeyResponceAndUnlock, {}, false, "1 0 0 0 0 0 0", false},
        {"level completed", T::BrainLevelCompleted, {}, false, "1 0 0 0 0 0 0", false},
        {"key request", T::KeyRequest, from2001, false, "0 0 0 0 1 0 0", false},
        {"key answer, locked", T::KeyResponce, {}, true, "1 0 0 0 0 0 0", false},
        {"key answer, open", T::KeyResponce, {}, false, "0 0 0 0 0 0 0", false},
        {"level up", T::LvlUp, from2001, false, "0 0 0 0 0 0 0", false},
        {"unlocked me and friends", T::UnlockedMeAndFriends, {}, false, "0 0 0 0 0 0 0", false},
        {"message", T::Message, from2001, false, "0 0 0 0 0 0 0", false},
        {"message, old version", T::MessageLowVersion, {}, false, "0 0 0 0 0 0 0", false},
        {"old version", T::KeyReqHaveOldVer, {}, false, "0 0 0 0 0 0 0", false},
        {"unknown kind", static_cast<T>(77), from2001, false, "0 0 0 0 0 0 0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = {};
        G().CurUser.User().setStatus(c.locked ? UserStatus::Locked : UserStatus::Open);
        // The second entry keeps the list from running empty, so a removal leaves exactly {2}.
        store(Json::array({notification(1, c.kind, c.data), notification(2, T::LvlUp, {})}));
        auto s = open(0);
        // The click needs a free channel to be counted, and the counts below are taken after
        // opening, so they cover the tap alone.
        freeChannels();
        size_t clicksBefore = clicks();
        size_t urlsBefore = runtime.nativeUI().openedURLs().size();
        tapRow(row(s, 1));
        settle(50);
        // One click for each tap, also for kinds that open nothing.
        EXPECT_EQ(clicks(), clicksBefore + 1);
        // Joined in the order given at `Case::calls`, so a mismatch shows the whole pattern at
        // once.
        std::string got = std::to_string(calls.playboardTab) + " " + std::to_string(calls.hof) +
                          " " + std::to_string(calls.profile) + " " +
                          std::to_string(calls.myProfile) + " " + std::to_string(calls.keyPup) +
                          " " + std::to_string(calls.categories.size()) + " " +
                          std::to_string(calls.itemPages.size());
        EXPECT_EQ(got, c.calls);
        const std::vector<int64_t> left =
            c.removed ? std::vector<int64_t>{2} : std::vector<int64_t>{1, 2};
        EXPECT_EQ(storedIds(), left);
        if (!c.page.empty()) {
            ASSERT_EQ(calls.itemPages.size(), 1u);
            EXPECT_EQ(calls.itemPages[0], c.page);
        }
        // `&&` binds tighter than `?:`, so the tip is expected once for a locked player's key
        // answer and not at all otherwise.
        EXPECT_EQ(calls.headerTips, c.kind == T::KeyResponce && c.locked ? 1 : 0);
        // The opened addresses pile up over the cases, so the number is compared with the one
        // before the tap. Only the kind for an outdated version opens one.
        EXPECT_EQ(runtime.nativeUI().openedURLs().size(),
                  urlsBefore + (c.kind == T::KeyReqHaveOldVer ? 1 : 0));
        if (c.kind == T::Invite) {
            EXPECT_EQ(calls.profileArgs,
                      (std::vector<std::string>{"2001", "fb_2001.jpg", "Omer", "K"}));
        }
        if (c.kind == T::NewBrainLevelAward) {
            // An optional compared with a number: a call without a tab would fail here as well.
            EXPECT_EQ(calls.myProfileTab, 2);
        }
        s->removeSelf();
    }
}

TEST_F(NotsTest, AChallengePageOpensOnTheBoardAtTheTop) {
    installStandIns();
    GroupPtr page;
    slots::shares().ItemPage = [&page](const rec::WireId&) {
        page = newGroup(nullptr);
        // Starts the page away from the top, so the 0 checked below must have been set by the tab.
        page->y = 99;
        return page;
    };
    store(Json::array({notification(1, T::LikeMe, {{"imageId", 5}})}));
    auto s = open(0);
    tapRow(row(s, 1));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->parent(), board.get());
    EXPECT_DOUBLE_EQ(page->y, 0);
}

// With nothing to open, the tap must leave a line in the log and must not use up the notification.
// That holds for a challenge too, which is otherwise removed on the tap.
TEST_F(NotsTest, AnEmptySlotLogsAndKeepsTheNotification) {
    struct Case {
        const char* name;
        T kind;
        Json data;
        std::function<void()> empty;
        const char* line;
    };
    const Case cases[] = {
        {"profile",
         T::Invite,
         {{"id", "2001"}},
         [] { slots::players().ProfileGetScreen = nullptr; },
         "no profile to open"},
        {"own profile",
         T::NewShareAward,
         {},
         [] { slots::players().MyProfileGetScreen = nullptr; },
         "no own profile to open"},
        {"challenge page",
         T::LikeMe,
         {{"imageId", 3}},
         [] { slots::shares().ItemPage = nullptr; },
         "no challenge page to open"},
        {"key request",
         T::KeyRequest,
         {{"id", "2001"}},
         [] { slots::progression().GetKeyRequestPUP = nullptr; },
         "no key-request pop-up"},
        {"category choice",
         T::Challenge,
         {{"id", "2001"}},
         [] { slots::board().ShowCategoriesCon = nullptr; },
         "no category choice to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills all the slots again, so each case has only its own slot empty.
        installStandIns();
        c.empty();
        // Clears the log, so a matching line can only come from this case.
        console.clear();
        store(Json::array({notification(1, c.kind, c.data)}));
        auto s = open(0);
        tapRow(row(s, 1));
        EXPECT_TRUE(loggedPart(c.line));
        EXPECT_EQ(storedIds(), std::vector<int64_t>{1});
        s->removeSelf();
    }
}

// ---------------------------------------------------------------- the game with the sender

TEST_F(NotsTest, OpeningTheGameWithTheSender) {
    installStandIns();
    registerRoundScenes();
    runtime.rt().scenes().registerScene("StoryBoard.PlayBoard",
                                        [] { return std::make_shared<Scene>(); });
    // `UserIds` is player 1 and `UserId2s` player 2, and `Turn` gives the number of the one to
    // move. The signed-in player is "1001", so the same game reads differently depending on the
    // side that id is on.
    struct Case {
        const char* name;
        Json games;
        // "cats", "none" (nothing opens), "Game" or "Stats2".
        std::string opens;
        // `scoreMe` is the signed-in player's score: `Score` as player 1, `Score2` as player 2. In
        // the missing-category case the player is player 2 with `Score` 1 and `Score2` 2, which
        // gives `scoreMe` 2 and `score` 1.
        Json opponent = nullptr;               // the category choice's record
        Json curGame = nullptr;                // Cat and LastCat ids and levels, With
        // In two cases the level of category 10 also ends at 0 in the player's own list, hence {0,
        // 3}.
        std::vector<int64_t> levels = {4, 3};  // the player's Cats afterwards
    };
    const Json name = {{"FName", "Omer"}, {"LName", "K"}};
    // On the opponent's move nothing opens. On the player's move state 3 leads to the category
    // choice, while states 1 and 2 resume the game: "Stats2" when there is a `LastGameId`, else
    // "Game". An unknown `CatId` such as 55 is replaced by the last round's category, 20; without
    // that one the category choice opens. In the last case the first game alone would open "Game",
    // but the second has the opponent to move, so nothing opens.
    const Case cases[] = {
        {"no game",
         Json::array(),
         "cats",
         {{"uid", "2001"}, {"scoreMe", 0}, {"score", 0}, {"coins", 0}, {"Name", name}}},
        {"the opponent's move",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 1},
                       {"State", 2},
                       {"CatId", 10}}}),
         "none"},
        {"the player as player 1, waiting",
         Json::array({{{"UserIds", "1001"}, {"UserId2s", "2001"}, {"Turn", 2}, {"State", 2}}}),
         "none"},
        {"state 3",
         Json::array({{{"UserIds", "1001"},
                       {"UserId2s", "2001"},
                       {"Turn", 1},
                       {"Score", 4},
                       {"Score2", 2},
                       {"State", 3},
                       {"Name", name}}}),
         "cats",
         {{"uid", "2001"}, {"scoreMe", 4}, {"score", 2}, {"coins", 0}, {"Name", name}}},
        {"state 2 with a last round",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 2},
                       {"Score", 1},
                       {"Score2", 5},
                       {"State", 2},
                       {"CatId", 10},
                       {"LastGameId", 9},
                       {"LastGameCatId", 20},
                       {"Name", name}}}),
         "Stats2",
         nullptr,
         {{"State", 2},
          {"Cat", {10, 4}},
          {"LastCat", {20, 3}},
          {"With", {{"uid", "2001"}, {"scoreMe", 5}, {"score", 1}, {"Name", name}}}}},
        {"state 1",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 2},
                       {"State", 1},
                       {"CatId", 20},
                       {"Name", name}}}),
         "Game",
         nullptr,
         {{"State", 1},
          {"Cat", {20, 3}},
          {"With", {{"uid", "2001"}, {"scoreMe", 0}, {"score", 0}, {"Name", name}}}}},
        {"same category twice",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 2},
                       {"State", 2},
                       {"CatId", 10},
                       {"LastGameCatId", 10}}}),
         "Game",
         nullptr,
         {{"State", 2},
          {"Cat", {10, 0}},
          {"LastCat", {10, 0}},
          {"With", {{"uid", "2001"}, {"scoreMe", 0}, {"score", 0}, {"Name", Json::object()}}}},
         {0, 3}},
        {"an unknown last category",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 2},
                       {"State", 2},
                       {"CatId", 20},
                       {"LastGameCatId", 99}}}),
         "Game",
         nullptr,
         {{"State", 2},
          {"Cat", {20, 3}},
          {"LastCat", {10, 0}},
          {"With", {{"uid", "2001"}, {"scoreMe", 0}, {"score", 0}, {"Name", Json::object()}}}},
         {0, 3}},
        {"a missing category, from the last round",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 2},
                       {"State", 2},
                       {"CatId", 55},
                       {"LastGameId", 9},
                       {"LastGameCatId", 20}}}),
         "Stats2",
         nullptr,
         {{"State", 2},
          {"Cat", {20, 3}},
          {"LastCat", {20, 3}},
          {"With", {{"uid", "2001"}, {"scoreMe", 0}, {"score", 0}, {"Name", Json::object()}}}}},
        {"a missing category",
         Json::array({{{"UserIds", "2001"},
                       {"UserId2s", "1001"},
                       {"Turn", 2},
                       {"Score", 1},
                       {"Score2", 2},
                       {"State", 1},
                       {"CatId", 55},
                       {"Name", name}}}),
         "cats",
         {{"uid", "2001"}, {"scoreMe", 2}, {"score", 1}, {"coins", 0}, {"Name", name}}},
        {"the last of two games counts",
         Json::array(
             {{{"UserIds", "2001"}, {"UserId2s", "1001"}, {"Turn", 2}, {"State", 1}, {"CatId", 10}},
              {{"UserIds", "1001"},
               {"UserId2s", "2001"},
               {"Turn", 2},
               {"State", 1},
               {"CatId", 10}}}),
         "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls = {};
        // Signs in afresh for each case, because a case can change the levels in the player's
        // categories.
        logIn(R"({"User": {"Ids": "1001", "FirstName": "Dana", "Status": 1,
                  "Cats": [{"Id": 10, "Name": "Animals", "Level": 4},
                           {"Id": 20, "Name": "Food", "Level": 3}]}})");
        G().CurUser.set("Games", c.games);
        // A copy taken before the tap. Reading a game from the player's side must not swap names
        // or scores in the stored one.
        const Json gamesBefore = *G().CurUser.field("Games");
        // Marks the current game, so the checks can tell a replaced record from one left alone.
        G().CurGame = rec::Record(Json{{"old", true}});
        // Filled so that the "Stats2" way can be seen to empty it, while "Game" leaves it.
        G().LastGame = rec::Record(Json{{"seen", true}});
        store(Json::array({notification(1, T::Challenge,
                                        {{"id", "2001"}, {"FirstName", "Omer"}, {"LastName", "K"}}),
                           notification(2, T::LvlUp, {})}));
        // A case before may have ended in a round scene, so each starts from the board's scene
        // again.
        runtime.rt().scenes().gotoScene("StoryBoard.PlayBoard");
        runtime.frame();
        auto s = open(0);
        const std::string sceneBefore = runtime.rt().scenes().currentName();
        tapRow(row(s, 1));
        // Leaves the scene change time to finish before the current name is read.
        settle(800);
        EXPECT_EQ(storedIds(), std::vector<int64_t>{2}) << "removed in every case";
        EXPECT_EQ(*G().CurUser.field("Games"), gamesBefore) << "the games are read, not turned";
        if (c.opens == "cats") {
            ASSERT_EQ(calls.categories.size(), 1u);
            EXPECT_EQ(calls.categories[0], c.opponent);
        } else {
            EXPECT_TRUE(calls.categories.empty());
        }
        if (c.opens == "Game" || c.opens == "Stats2") {
            const Json& cur = *G().CurGame.node();
            EXPECT_EQ(cur.value("State", -1), c.curGame["State"]);
            EXPECT_EQ(cur["Cat"]["Id"], c.curGame["Cat"][0]);
            EXPECT_EQ(cur["Cat"]["Level"], c.curGame["Cat"][1]);
            EXPECT_EQ(cur.contains("LastCat"), c.curGame.contains("LastCat"));
            if (c.curGame.contains("LastCat")) {
                EXPECT_EQ(cur["LastCat"]["Id"], c.curGame["LastCat"][0]);
                EXPECT_EQ(cur["LastCat"]["Level"], c.curGame["LastCat"][1]);
            }
            EXPECT_EQ(cur["With"], c.curGame["With"]);
            // The record is replaced as a whole; merging into the old one would keep the mark.
            EXPECT_FALSE(cur.contains("old"));
            EXPECT_EQ(runtime.rt().scenes().currentName(), "StoryBoard." + c.opens);
            EXPECT_EQ(bool(G().LastGame), c.opens != "Stats2");
        } else {
            // When no round opens, the former current game and the scene both stay as they were.
            EXPECT_TRUE(G().CurGame.field("old"));
            EXPECT_EQ(runtime.rt().scenes().currentName(), sceneBefore);
        }
        // Read again after the tap, since the levels are changed in the user's record itself.
        auto cats = G().CurUser.User().Cats();
        EXPECT_EQ(cats[0].Level(), c.levels[0]);
        EXPECT_EQ(cats[1].Level(), c.levels[1]);
    }
}

// Leaves out `registerRoundScenes`, so there is no scene to go to. Unlike with an empty slot, the
// game has been chosen and the notification taken out by the time this is noticed.
TEST_F(NotsTest, ResumingWithoutTheRoundScenesLogsAndStays) {
    installStandIns();
    G().CurUser.set("Games", Json::array({{{"UserIds", "2001"},
                                           {"UserId2s", "1001"},
                                           {"Turn", 2},
                                           {"State", 1},
                                           {"CatId", 10}}}));
    store(Json::array({notification(1, T::Nudge, {{"id", "2001"}})}));
    auto s = open(0);
    tapRow(row(s, 1));
    settle(500);
    EXPECT_TRUE(loggedPart("no scene StoryBoard.Game"));
    // The current game is set although the scene change fails.
    EXPECT_EQ(rec::asInt(G().CurGame.sub("Cat").field("Id")), 10);
    EXPECT_TRUE(storedIds().empty());
}

// Looks for words that are cut off or covered in a list of mixed kinds, and saves a picture of it.
TEST_F(NotsTest, RowsOfMixedKindsReadWhole) {
    const int64_t t = now();
    // The senders are the game itself or absent, so no row asks the service for a player's
    // picture.
    Json nots = Json::array({
        notification(1, T::Challenge, {{"id", SytemUserId}, {"text", "Omer challenged you!"}}),
        notification(2, T::LikeMe,
                     {{"id", SytemUserId}, {"text", "Noa and 3 others liked your photo."}}),
        notification(3, T::KeyRequest, {{"text", "Yael needs a key to unlock level 5."}}),
        notification(4, T::WorldHOF, {{"text", "You made the world's top 100."}}),
    });
    nots[0]["TimeAgo"] = "2 min", nots[0]["receiveTime"] = t - 150;
    // There is no `receiveTime` here, so the row shows "3 days" exactly as given, which the search
    // below relies on.
    nots[2]["TimeAgo"] = "3 days";
    store(nots, 2);
    auto s = open(2);
    // Leaves row 3 with its delete button showing, for the check and for the picture.
    dragRow(row(s, 3), -30);
    // Each row shows its words, the dragged one too, and they read whole.
    for (const char* words : {"Omer challenged you!", "3 days"})
        EXPECT_TRUE(runtime.findText(words)) << words;
    // The swipe brings the delete button over the end of that row's words.
    for (const auto& f : testing_support::textFaults(runtime.rt()))
        if (f.why != "cut by a picture named Images/DeleteB.png")
            ADD_FAILURE() << ::testing::PrintToString(f);
    EXPECT_TRUE(
        runtime.saveScreenshot(testing_support::TestRuntime::outputDir() + "/notifications.png"));
}
