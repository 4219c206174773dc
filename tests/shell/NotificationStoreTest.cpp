/*
 * Feeds lists of notifications into the stored tables and reads them back to check merging, ages,
 * counting, clearing and pruning. SetNotifications merges a list into the saved store and returns
 * the head of that list, and each later read loads the store again, so the checks see what was
 * saved. The store keeps a main list, separate copies of likes and contributions, and an unseen
 * count that moves independently of the lists. Tests that loop over cases depend on what the
 * rounds before left in the store, unless they overwrite it first.
 */
#include <limits>

#include "shell/base/NotificationStore.h"
#include "tests/shell/ShellFixture.h"

using rec::Json;

namespace {

class NotificationStoreTest : public ShellTest {
  protected:
    // Data is a string that itself holds JSON, hence the dump. Its id names the other player,
    // which the game and key-request tests match on.
    static Json note(int id, NotificationType kind, const std::string& other = "o1") {
        Json data = {{"id", other}, {"text", "hello"}};
        return Json{{"Id", id}, {"NType", wire(kind)}, {"Data", data.dump()}};
    }
    // The id must be readable as an integer, since the optional is dereferenced without a check.
    std::vector<int> ids(const std::vector<Notification>& list) {
        std::vector<int> out;
        for (auto& n : list) out.push_back(static_cast<int>(*rec::asInt(&n.Id()->json())));
        return out;
    }
    std::vector<int> storedNots() { return ids(Utils::GetNotifications().Nots()); }
};

TEST_F(NotificationStoreTest, ANewStoreWhenThereIsNone) {
    auto s = Utils::GetNotifications();
    EXPECT_TRUE(s.Nots().empty());
    EXPECT_TRUE(s.Likes().empty());
    EXPECT_TRUE(s.Cont().empty());
    EXPECT_EQ(s.New(), 0);
    // Reading gives an empty store but does not write one; the table is still absent afterwards.
    EXPECT_EQ(Utils::loadTable("nots.db"), std::nullopt);
}

TEST_F(NotificationStoreTest, MergeKeepsOrderSkipsDuplicatesAndCountsEverything) {
    Json first =
        Json::array({note(3, NotificationType::Challenge), note(2, NotificationType::Nudge),
                     note(1, NotificationType::Message)});
    auto head = Utils::SetNotifications(&first);
    ASSERT_TRUE(head);
    // The head is the first entry of the list passed in, here 3.
    EXPECT_EQ(head->Id()->json(), 3);
    EXPECT_EQ(storedNots(), (std::vector<int>{3, 2, 1}));

    Json second =
        Json::array({note(5, NotificationType::Comment), note(3, NotificationType::Challenge),
                     note(4, NotificationType::LvlUp)});
    Utils::SetNotifications(&second);
    // New entries go in front of the stored ones in their own order. From 5, 3, 4 the known 3 is
    // skipped and keeps its old place, so 5, 4 stand before 3, 2, 1.
    EXPECT_EQ(storedNots(), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(Utils::GetNotifications().New(), 6);  // the repeated one counts again
}

// The time stored is now less the elapsed seconds. A number in a string counts, a fraction is cut
// (30.7 gives 30), and a missing or unreadable value counts as 0.
TEST_F(NotificationStoreTest, ReceiveTimeIsWhenTheNotificationWasMade) {
    const std::pair<Json, int64_t> cases[] = {
        {120, 120}, {"120", 120}, {Json(), 0}, {"soon", 0}, {30.7, 30}};
    // A fresh id each round, or the entry would be skipped as a duplicate and Nots()[0] would
    // still be the one from the round before.
    int id = 1;
    for (const auto& [elapsed, back] : cases) {
        Json n = note(id++, NotificationType::Message);
        if (!elapsed.is_null()) n["ElapsedSeconds"] = elapsed;
        Json list = Json::array({n});
        int64_t t = now();
        auto head = Utils::SetNotifications(&list);
        EXPECT_EQ(head->receiveTime(), t - back) << elapsed;
        EXPECT_EQ(Utils::GetNotifications().Nots()[0].receiveTime(), t - back) << elapsed;
    }
}

// Ages no clock can hold, or from the future: made at the epoch at the earliest, now at the
// latest.
TEST_F(NotificationStoreTest, AnAgeOutOfRangeIsClamped) {
    // 1e19 is already beyond the largest int64_t, about 9.2e18, so a plain conversion would not
    // do. Negative ages mean the future, so even -5 gives now.
    const std::pair<Json, bool> cases[] = {
        // ElapsedSeconds, made at the epoch (else now)
        {1e300, true},  {1e19, true}, {"1e19", true},   {18446744073709551615ull, true},
        {-1e19, false}, {-5, false},  {"-1e300", false}};
    int id = 1;
    for (const auto& [elapsed, atEpoch] : cases) {
        Json n = note(id++, NotificationType::Message);
        n["ElapsedSeconds"] = elapsed;
        Json list = Json::array({n});
        int64_t t = now();
        auto head = Utils::SetNotifications(&list);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->receiveTime(), atEpoch ? 0 : t) << elapsed;
    }
}

// The count of unseen notifications stops at the largest number it can hold.
TEST_F(NotificationStoreTest, TheUnseenCountSaturates) {
    const int64_t most = std::numeric_limits<int64_t>::max();
    // Two notifications are added in each case: 7 becomes 9, while most - 1 would pass the limit
    // by one and stops at it. The unsigned value is too large even before the addition.
    const std::pair<Json, int64_t> cases[] = {
        {most, most}, {most - 1, most}, {18446744073709551615ull, most}, {7, 9}};
    for (const auto& [stored, after] : cases) {
        // Written directly, so the count can start near the limit. The empty Nots also lets ids 1
        // and 2 be new in each round.
        Utils::saveTable(Json{{"Nots", Json::array()}, {"New", stored}}, "nots.db");
        Json list =
            Json::array({note(1, NotificationType::Message), note(2, NotificationType::Message)});
        Utils::SetNotifications(&list);
        EXPECT_EQ(Utils::GetNotifications().New(), after) << stored;
    }
}

TEST_F(NotificationStoreTest, LikesAndContributionsAreKeptTwice) {
    Json list = Json::array({note(1, NotificationType::LikeMe),
                             note(2, NotificationType::ApproveContribute),
                             note(3, NotificationType::Message)});
    Utils::SetNotifications(&list);
    auto s = Utils::GetNotifications();
    EXPECT_EQ(ids(s.Nots()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ids(s.Likes()), std::vector<int>{1});
    EXPECT_EQ(ids(s.Cont()), std::vector<int>{2});

    // Deleting from Nots leaves the copy; the same like sent again is not shown again.
    Utils::DeleteNotification(1);
    // 0 and 9 match no entry and must leave the list as it is.
    Utils::DeleteNotification(0);
    Utils::DeleteNotification(9);
    EXPECT_EQ(storedNots(), (std::vector<int>{2, 3}));
    EXPECT_EQ(ids(Utils::GetNotifications().Likes()), std::vector<int>{1});
    Json again = Json::array({note(1, NotificationType::LikeMe)});
    Utils::SetNotifications(&again);
    // The like is gone from Nots but its copy in Likes still marks it as known, so it is not added
    // again.
    EXPECT_EQ(storedNots(), (std::vector<int>{2, 3}));
    // Three plus the repeated one. Deleting does not lower the count.
    EXPECT_EQ(Utils::GetNotifications().New(), 4);
}

TEST_F(NotificationStoreTest, NoNotificationsDropLowVersionOnesOnlyForANewApp) {
    Json list = Json::array({note(1, NotificationType::MessageLowVersion),
                             note(2, NotificationType::Message),
                             note(3, NotificationType::CommentLowVersion)});
    Utils::SetNotifications(&list);
    // The order matters: entries dropped in one round don't come back, so the version that drops
    // them has to be last. A missing version, 0 and "0" all count as an old app and keep the list.
    const std::pair<const char*, std::vector<int>> cases[] = {
        {R"({"User":{"Ids":"me"}})", {1, 2, 3}},
        {R"({"User":{"Ids":"me","AppVersion":0}})", {1, 2, 3}},
        {R"({"User":{"Ids":"me","AppVersion":"0"}})", {1, 2, 3}},
        {R"({"User":{"Ids":"me","AppVersion":"2"}})", {2}},
    };
    Json empty = Json::array();
    for (const auto& [user, left] : cases) {
        logIn(user);
        EXPECT_EQ(Utils::SetNotifications(&empty), std::nullopt);
        EXPECT_EQ(Utils::SetNotifications(nullptr), std::nullopt);
        EXPECT_EQ(storedNots(), left) << user;
    }
    // Neither an empty list nor the dropping of entries changes the count.
    EXPECT_EQ(Utils::GetNotifications().New(), 3);
}

TEST_F(NotificationStoreTest, ClearByKind) {
    Json list = Json::array(
        {note(1, NotificationType::LikeMe), note(2, NotificationType::ApproveContribute)});
    // 1 empties Likes, 2 Cont and 3 Nots, each leaving the count at 2. The other values tried, 0,
    // 4 and 7, only set the count to 0.
    const std::tuple<int, size_t, size_t, size_t, int64_t> cases[] = {
        // kind, Nots, Likes, Cont, New
        {1, 2, 0, 1, 2}, {2, 2, 1, 0, 2}, {3, 0, 1, 1, 2},
        {4, 2, 1, 1, 0}, {0, 2, 1, 1, 0}, {7, 2, 1, 1, 0}};
    for (const auto& [kind, nots, likes, cont, fresh] : cases) {
        // Starts each round from an empty store; otherwise the lists cleared in one round would
        // distort the next.
        Utils::saveTable(Json::object(), "nots.db");
        Utils::SetNotifications(&list);
        Utils::NotificationsClear(kind);
        auto s = Utils::GetNotifications();
        EXPECT_EQ(s.Nots().size(), nots) << kind;
        EXPECT_EQ(s.Likes().size(), likes) << kind;
        EXPECT_EQ(s.Cont().size(), cont) << kind;
        EXPECT_EQ(s.New(), fresh) << kind;
    }
}

TEST_F(NotificationStoreTest, RemoveUnnecessaryKeepsOnlyGamesWaitingForThePlayer) {
    // Turn 1 means the player in UserIds is to move, 2 the one in UserId2s. Against p3 the player
    // is second and Turn is 2, so it is their move; against p2 they are first and Turn is 2, so it
    // is not.
    logIn(R"({"User":{"Ids":"me"},"Games":[
        {"UserIds":"me","UserId2s":"p1","Turn":1},
        {"UserIds":"me","UserId2s":"p2","Turn":2},
        {"UserIds":"p3","UserId2s":"me","Turn":2},
        {"UserIds":"p4","UserId2s":"me","Turn":1}]})");
    Json list = Json::array({
        note(1, NotificationType::Challenge, "p1"),  // my move: stays
        note(2, NotificationType::Challenge, "p2"),  // waiting for p2: goes
        note(3, NotificationType::Nudge, "p3"),      // my move: stays
        note(4, NotificationType::Nudge, "p4"),      // waiting for p4: goes
        note(5, NotificationType::Challenge, "p9"),  // no game: goes
        note(6, NotificationType::Message, "p9"),    // another kind: stays
    });
    Utils::SetNotifications(&list);
    Utils::RemoveUnnecessaryNotifications();
    EXPECT_EQ(storedNots(), (std::vector<int>{1, 3, 6}));

    logIn(R"({"User":{"Ids":"me"}})");
    Utils::RemoveUnnecessaryNotifications();
    // Without any games, no challenge or nudge can be waiting, so 1 and 3 go as well and only the
    // message stays.
    EXPECT_EQ(storedNots(), std::vector<int>{6});
}

TEST_F(NotificationStoreTest, KeyRequestOfAFriend) {
    Json list = Json::array(
        {note(1, NotificationType::Message, "f1"), note(2, NotificationType::KeyRequest, "f2"),
         note(3, NotificationType::KeyRequest, "f1"), note(4, NotificationType::KeyRequest, "f1")});
    Utils::SetNotifications(&list);
    auto n = Utils::getKeyReqNot("f1");
    ASSERT_TRUE(n);
    // Both the kind and the sender must match: 1 is from f1 but a message, 2 is a request from f2.
    // Of 3 and 4, which both fit, the one nearer the front is returned.
    EXPECT_EQ(n->Id()->json(), 3);
    EXPECT_FALSE(Utils::getKeyReqNot("f9"));
}

}  // namespace
