/*
 * Runs UpdateUserData and cacheImages against scripted service and static hosts, and checks what
 * they ask for, store and show. A test scripts the dashboard reply, starts a refresh and waits
 * until updatingUserData drops; the counters, the recorded requests and the global state then tell
 * what happened. The prefetch tests run on the runtime's clock and hold their picture replies, so
 * the number of transfers under way shows how many each firing started.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "shell/base/NotificationStore.h"
#include "shell/kit/DashboardRefresh.h"
#include "shell/kit/TextBoxesComponent.h"
#include "tests/shell/CacheFixture.h"

using testing_support::Reply;

namespace {

const std::string kDashboard = "/AppPictowService.svc/GetUserDashboardData";
const std::string kLatest = "/AppService.svc/GetLatestContributions";
const std::string kClear = "/AppService.svc/ClearNotifications";
const std::string kBoard = "StoryBoard.PlayBoard";

Reply dashboardReply(const Json& value) {
    return Reply::json({{"d", {{"IsSuccess", true}, {"Message", ""}, {"Value", value}}}});
}

// The update works on top-level keys, so an extra with its own User replaces the whole User object
// and with it the id 1001.
Json player(Json extra = Json::object()) {
    Json d = {{"User", {{"Ids", "1001"}, {"FirstName", "Me"}}}};
    d.update(extra);
    return d;
}

// Keeps the given order, which matters because the refresh compares first entries: {9, 8} is a
// list whose newest question is 9.
Json contributions(std::initializer_list<int> ids) {
    Json l = Json::array();
    for (int id : ids)
        l.push_back({{"Q", {{"Id", id}}}, {"ImageURL", "http://x/" + std::to_string(id)}});
    return l;
}

class DashboardRefreshTest : public CacheTest {
  protected:
    void SetUp() override {
        CacheTest::SetUp();
        for (const char* name : {"StoryBoard.PlayBoard", "StoryBoard.Game"})
            runtime.rt().scenes().registerScene(name,
                                                [] { return std::make_shared<platform::Scene>(); });
        show(kBoard);
        G().defaultStatic = statics.hostPort();
        G().NotificationCB = [this] { ++rebuilds; };
        G().UpdateLatestShares = [this] { ++shareStrips; };
        // Default answers for the two calls that follow a refresh, so that a test scripts only
        // what it looks at. The dashboard reply is left to the tests.
        service.on(kClear, Reply::json({{"d", true}}));
        service.on(kLatest, Reply::json({{"d", Json::array()}}));
        G().CurUser = UserDashboardData(player());
    }
    void show(const std::string& scene) {
        runtime.rt().scenes().gotoScene(scene);
        runtime.frame();
    }
    // One refresh against the double, until every exchange it started has ended.
    void refresh() {
        UpdateUserData();
        ASSERT_TRUE(waitFor([] { return !G().updatingUserData; }));
        // The flag can drop before the follow-up calls are over, as the shares are asked for some
        // 10 ms later. This wait covers them and the acknowledgement.
        settle(100);
    }
    std::vector<Json> bodiesTo(const std::string& path) const {
        std::vector<Json> out;
        // A body that is no JSON comes out as null, so the list keeps one entry per request and
        // its size can serve as a request count.
        for (auto& r : service.requestsTo(path)) out.push_back(r.json.value_or(Json()));
        return out;
    }

    int rebuilds = 0;
    int shareStrips = 0;
};

// The held reply keeps the first refresh open, so the second call meets updatingUserData still set
// and returns with a log line.
TEST_F(DashboardRefreshTest, ASecondCallWhileOneWaitsIsDroppedAndTheBoardIsRebuiltOnce) {
    Reply held = dashboardReply(player({{"Nots", Json::array()}}));
    held.hold = true;
    service.on(kDashboard, held);
    UpdateUserData();
    UpdateUserData();
    EXPECT_TRUE(logged("UpdateUserData in progress RETURN."));
    ASSERT_TRUE(waitFor([&] { return service.count(kDashboard) == 1; }));
    // From here the path answers at once, so a request wrongly queued behind the first would end
    // within the wait below and raise the count to 2.
    service.on(kDashboard, dashboardReply(player({{"Nots", Json::array()}})));
    service.release(kDashboard);
    ASSERT_TRUE(waitFor([] { return !G().updatingUserData; }));
    settle(100);
    EXPECT_EQ(service.count(kDashboard), 1u);
    EXPECT_EQ(bodiesTo(kDashboard)[0], (Json{{"userId", "1001"}, {"qty", "500"}}));
    EXPECT_EQ(rebuilds, 1);
}

// doNotUpdateData marks the record as fresh from the log-in. The refresh then uses it in place
// without asking for the dashboard, which is why the board is already rebuilt when the call
// returns.
TEST_F(DashboardRefreshTest, TheFirstRefreshAfterALogInTakesTheLogInRecordAndFetchesSharesLater) {
    G().CurUser = UserDashboardData(player({{"Nots", Json::array()}, {"doNotUpdateData", true}}));
    auto loginRecord = G().CurUser.owner();
    TextBoxesComponent::isEditing = true;
    Reply held = Reply::json({{"d", true}});
    // Both follow-up calls are held, so pending() tells how many have been started: 1 after the
    // call, 2 after the next frame.
    held.hold = true;
    service.on(kClear, held);
    service.on(kLatest, held);
    UpdateUserData();
    EXPECT_FALSE(TextBoxesComponent::isEditing);
    EXPECT_FALSE(G().updatingUserData);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(G().CurUser.owner(), loginRecord);
    // The mark works once. It is cleared here, so the refresh at the end goes to the service.
    EXPECT_EQ(G().CurUser.doNotUpdateData(), false);
    EXPECT_EQ(platform::http::pending(), 1u);  // the acknowledgement alone
    runtime.frame();                           // 10 ms on: the newest shares
    EXPECT_EQ(platform::http::pending(), 2u);
    service.on(kClear, Reply::json({{"d", true}}));
    service.on(kLatest, Reply::json({{"d", Json::array()}}));
    service.releaseAll();
    settle(100);
    EXPECT_EQ(service.count(kDashboard), 0u);
    EXPECT_EQ(service.count(kLatest), 1u);

    refresh();  // the next one asks the service
    EXPECT_EQ(service.count(kDashboard), 1u);
}

// A Nots key leads to storing and acknowledging, even when the list is empty, and an absent key to
// neither. The rebuild also needs the play board on show and the app not suspended.
TEST_F(DashboardRefreshTest, NotificationsAreStoredAcknowledgedAndShownOnlyOnTheAwakeBoard) {
    struct Case {
        const char* name;
        std::optional<Json> nots;
        bool suspended;
        const char* scene;
        std::optional<Json> upTo;  // absent: nothing acknowledged
        int rebuilds;
    };
    const Json one = Json::array({{{"Id", "n7"}, {"NType", 2}, {"Data", "{}"}}});
    const Case cases[] = {
        {"empty list", Json::array(), false, "StoryBoard.PlayBoard", Json(0), 1},
        {"no Nots", std::nullopt, false, "StoryBoard.PlayBoard", std::nullopt, 0},
        {"while suspended", one, true, "StoryBoard.PlayBoard", Json("n7"), 0},
        {"off the board", one, false, "StoryBoard.Game", Json("n7"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecords();
        rebuilds = 0;
        show(c.scene);
        G().IsSuspended = c.suspended;
        Json value = player();
        // For nullopt the key is left out altogether. An empty array is a different case: it is
        // acknowledged up to 0 and rebuilds the board.
        if (c.nots) value["Nots"] = *c.nots;
        service.on(kDashboard, dashboardReply(value));
        refresh();
        auto acks = bodiesTo(kClear);
        if (c.upTo) {
            ASSERT_EQ(acks.size(), 1u);
            EXPECT_EQ(acks[0], (Json{{"Id", "1001"}, {"UpTo", *c.upTo}}));
        } else {
            EXPECT_TRUE(acks.empty());
        }
        EXPECT_EQ(rebuilds, c.rebuilds);
        if (c.upTo && *c.upTo == "n7") {
            auto stored = Utils::GetNotifications().Nots();
            ASSERT_FALSE(stored.empty());
            EXPECT_EQ(stored[0].Id()->text(), "n7");
        }
    }
}

// The reply replaces CurUser, but FriendsUsing is carried over from the old record, Categories
// moves to User.Cats, and the other side of each game is put into DashboardUsers.
TEST_F(DashboardRefreshTest, TheNewRecordKeepsTheOldFriendsAndGetsItsOpponentsAndLockTime) {
    G().CurUser.set("FriendsUsing", Json::array({{{"uid", "old"}}}));
    G().DashboardUsers["3003"] = rec::Record(Json{{"Ids", "3003"}, {"Badges", 1}});
    G().DashboardUsers["4004"] = rec::Record(Json{{"Ids", "4004"}});
    auto before = G().CurUser.owner();
    service.on(kDashboard,
               dashboardReply(
                   player({{"FriendsUsing", Json::array({{{"uid", "new"}}})},
                           {"Categories", Json::array({{{"Id", 3}}})},
                           {"Games", Json::array({{{"UserIds", "1001"}, {"UserId2s", "3003"}},
                                                  {{"UserIds", "2002"}, {"UserId2s", "1001"}}})},
                           {"ExtInfo", {{"LockedInfo", {{"CoinsToUnlock", 5}}}}}})));
    // Player 1001 is on the first side of one game and on the second side of the other, so the
    // opponents are 3003 and 2002. 4004 is in no game but stays, which makes three users. The
    // Badges of 3003 are gone because its entry is replaced, not merged.
    refresh();
    EXPECT_NE(G().CurUser.owner(), before);
    EXPECT_EQ(*G().CurUser.field("FriendsUsing"), Json::array({{{"uid", "old"}}}));
    EXPECT_EQ(G().CurUser.field("Categories"), nullptr);
    ASSERT_EQ(G().CurUser.User().Cats().size(), 1u);
    EXPECT_EQ(G().DashboardUsers.size(), 3u);
    EXPECT_EQ(G().DashboardUsers["3003"].value(), (Json{{"Ids", "3003"}}));
    EXPECT_EQ(G().DashboardUsers["2002"].value(), (Json{{"Ids", "2002"}}));
    EXPECT_TRUE(G().DashboardUsers["4004"].present());
    EXPECT_EQ(G().CurUser.ExtInfo().LockedInfo().StartCount(), now());
    EXPECT_EQ(rebuilds, 0);  // no Nots
}

// Failures in the envelope, in the record and in the transport end the same way: an error in the
// log, the old record kept and updatingUserData cleared.
TEST_F(DashboardRefreshTest, AReplyWithoutADashboardChangesNothingButTheLog) {
    // The reply without User still carries an empty Nots, which in a good record would be
    // acknowledged and rebuild the board. Zero for both shows that the record is checked first.
    const std::pair<const char*, Reply> cases[] = {
        {"no Value", Reply::json({{"d", {{"IsSuccess", true}, {"Message", ""}}}})},
        {"no User", dashboardReply({{"Games", Json::array()}, {"Nots", Json::array()}})},
        {"server error", Reply::text("down", 500)},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        console.clear();
        auto before = G().CurUser.owner();
        service.on(kDashboard, reply);
        refresh();
        EXPECT_EQ(G().CurUser.owner(), before);
        EXPECT_EQ(rebuilds, 0);
        EXPECT_TRUE(loggedPart("ServerCalls.GetUserData CB error:"));
        EXPECT_EQ(service.count(kClear), 0u);
    }
    service.on(kDashboard, dashboardReply(player()));
    refresh();  // not left blocked
    EXPECT_NE(G().CurUser.User().Ids(), std::nullopt);
    EXPECT_EQ(service.count(kDashboard), 4u);
}

// The held list is compared with LatestPublishedQuestionId before asking, and with the first entry
// of the reply before storing. In these cases the share strip is updated just where nothing was
// held before.
TEST_F(DashboardRefreshTest, TheNewestSharesAreAskedForUnlessHeldAndStoredWhenNew) {
    struct Case {
        const char* name;
        Json held;                     // LatestContributions before
        std::optional<int> published;  // LatestPublishedQuestionId
        Json reply;
        bool asked;
        Json after;
        int strips;
    };
    // With {9, 8} held and 9 published nothing is asked. With {8} held and 9 published the reply
    // {9, 8} is stored. With no published id the request goes out, but the reply {8, 7} starts
    // with the same 8, so the held {8} stays.
    const Case cases[] = {
        {"none held", Json::array(), 9, contributions({9, 8}), true, contributions({9, 8}), 1},
        {"newest held", contributions({9, 8}), 9, contributions({10}), false, contributions({9, 8}),
         0},
        {"a newer one", contributions({8}), 9, contributions({9, 8}), true, contributions({9, 8}),
         0},
        {"same first", contributions({8}), std::nullopt, contributions({8, 7}), true,
         contributions({8}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRecords();
        shareStrips = 0;
        G().needsShowContributions = false;
        G().LatestContributions = rec::Record(c.held);
        Json value = player();
        if (c.published) value["LatestPublishedQuestionId"] = *c.published;
        G().CurUser = UserDashboardData(value);  // the record the request goes out with
        service.on(kDashboard, dashboardReply(value));
        service.on(kLatest, Reply::json({{"d", c.reply}}));
        refresh();
        EXPECT_EQ(service.count(kLatest), c.asked ? 1u : 0u);
        EXPECT_EQ(G().LatestContributions.value(), c.after);
        EXPECT_EQ(shareStrips, c.strips);
        if (c.asked && c.after == c.reply) {
            EXPECT_EQ(Utils::loadTable(Utils::contributionsFile), c.reply);
            EXPECT_TRUE(G().needsShowContributions);
        }
    }
}

// A new version moves the held one to prevCachePicTime: with 6 held and 7 announced, the previous
// becomes 6 and the last 7. The equal and absent cases leave both as they were and write no
// setting.
TEST_F(DashboardRefreshTest, ANewPictureVersionIsStoredAndRenewsTheCacheFiveSecondsLater) {
    struct Case {
        const char* name;
        std::optional<std::string> announced;
        std::string last;
        std::string prevAfter, lastAfter;
        bool renewal;
    };
    const Case cases[] = {
        {"7 after 6", "7", "6", "6", "7", true},
        {"equal", "6", "6", "0", "6", false},
        {"absent with 1", std::nullopt, "1", "0", "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        statics.clearRecords();
        G().prevCachePicTime = "0";
        G().lastCachePicTime = c.last;
        G().settings->set(Utils::lastCachePicTime, std::nullopt);
        G().settings->set(Utils::prevCachePicTime, std::nullopt);
        Json value = player({{"Categories", Json::array({{{"Id", 3}}})}});
        if (c.announced) value["LastCachePicUpdate"] = *c.announced;
        service.on(kDashboard, dashboardReply(value));
        double start = runtime.rt().now();
        refresh();
        EXPECT_EQ(G().prevCachePicTime, c.prevAfter);
        EXPECT_EQ(G().lastCachePicTime, c.lastAfter);
        auto stored = G().settings->get(Utils::lastCachePicTime);
        EXPECT_EQ(stored.has_value(), c.renewal);
        if (c.renewal) {
            EXPECT_EQ(*stored, platform::BoxValue(c.lastAfter));
            EXPECT_EQ(G().settings->get(Utils::prevCachePicTime), platform::BoxValue(c.prevAfter));
        }
        // Counted from before the refresh, which uses clock time of its own. The renewal waits
        // 5000 ms and first fires 100 ms after that, so nothing may be asked for by +5050, and
        // both pictures of category 3 must be by +5150.
        runtime.advance(start + 5050 - runtime.rt().now());
        EXPECT_EQ(statics.count("/cats/game/3.png"), 0u);
        runtime.advance(100);  // the first category's pictures at +5.1 s
        if (c.renewal) {
            EXPECT_TRUE(statics.waitForRequests(2));
            EXPECT_EQ(statics.count("/cats/game/3.png"), 1u);
            EXPECT_EQ(statics.count("/cats/gameBlue/3_blue.png"), 1u);
        }
        settle(100);
        if (!c.renewal) {
            EXPECT_TRUE(statics.requests().empty());
        }
        // The prefetch goes on for seconds after its first pictures. It has to run out here, or
        // its requests would be counted in the next case.
        settle(12000);
    }
}

// Every picture the prefetch asks for is held unanswered, so each firing's starts are counted.
class PrefetchTest : public DashboardRefreshTest {
  protected:
    void SetUp() override {
        DashboardRefreshTest::SetUp();
        script(true);
    }
    void script(bool hold) {
        Reply r = pictureReply(8, 8);
        r.hold = hold;
        for (const std::string& p : allPaths()) statics.on(p, r);
    }
    // Answers what is held and what comes from now on.
    void answerAll() {
        // The unheld script goes in first, since a request made after the release would otherwise
        // wait unanswered.
        script(false);
        statics.releaseAll();
        settle(500);
    }
    // The transfers started in each 100 ms window around the firings at 100, 200, ... 10000 ms.
    std::vector<size_t> startsPerFiring() {
        std::vector<size_t> starts;
        double t0 = runtime.rt().now();
        // Held transfers do not end, so pending() can only rise and each difference is a number of
        // starts. If one ended, the unsigned subtraction could wrap.
        size_t before = platform::http::pending();
        for (int t = 100; t <= 10000; t += 100) {
            // Each sample falls midway between two firings: the one for 100 is taken at 150,
            // before the firing at 200. Advancing to a time counted from t0 also absorbs the frame
            // that show() uses.
            runtime.advance(t0 + t + 50 - runtime.rt().now());
            // The scene changes in the middle of the level awards, which must go on as before.
            if (t == 4000) show("StoryBoard.Game");
            size_t p = platform::http::pending();
            starts.push_back(p - before);
            before = p;
        }
        return starts;
    }
    static std::vector<std::string> allPaths() {
        static const char* const levels[] = {"1",   "5",   "10",  "25",  "50",  "100", "115", "135",
                                             "150", "165", "180", "200", "215", "235", "250", "265",
                                             "280", "300", "315", "335", "350", "365", "380", "400",
                                             "415", "435", "450", "465", "480", "500"};
        std::vector<std::string> p;
        for (const char* n : levels) {
            p.push_back(std::string("/awards/levels/v7/") + n + ".png");
            p.push_back(std::string("/awards/levels/v7/") + n + "_d.png");
        }
        for (const char* n : {"10", "25", "50"}) {
            p.push_back(std::string("/awards/shares/") + n + ".png");
            p.push_back(std::string("/awards/shares/") + n + "_d.png");
        }
        for (const char* id : {"3", "4"}) {
            p.push_back(std::string("/cats/game/") + id + ".png");
            p.push_back(std::string("/cats/gameBlue/") + id + "_blue.png");
            for (const char* rank : {"master", "star", "superstar"})
                for (const char* end : {".png", "-gray.png"})
                    p.push_back(std::string("/cats/newAwards/") + id + "/" + rank + end);
        }
        return p;
    }
};

TEST_F(PrefetchTest, FiringsStartTwoPicturesEachAndFourPerRankOnTheirScheduleAcrossScenes) {
    G().LevelAwardsPath = statics.base() + "/awards/levels/v7/";
    G().CurUser.User().set("Cats", Json::array({{{"Id", 3}}, {{"Id", 4}}}));
    G().CategoryRanks = rec::Record(Json::array({{{"RankOrder", 0}, {"Name", "Rookie"}},
                                                 {{"RankOrder", 1}, {"Name", "Master"}},
                                                 {{"RankOrder", 2}, {"Name", "Star"}},
                                                 {{"RankOrder", 3}, {"Name", "SuperStar"}}}));
    cacheImages();
    auto starts = startsPerFiring();
    for (int t = 100, i = 0; t <= 10000; t += 100, ++i) {
        // The steps overlap, so their numbers add up. At 5200 ms level and share awards give 2 + 2
        // = 4; at 7200 ms level and rank awards give 2 + 8 = 10.
        size_t want = 0;
        if (t <= 200) want += 2;                    // one category each
        if (t >= 3100 && t <= 9000) want += 2;      // sixty level awards
        if (t >= 5100 && t <= 5300) want += 2;      // three share awards
        // One rank of one category is four transfers: the plain and the -gray file, each in two
        // sizes. Rank 0 has no award, so three firings cover the ranks.
        if (t >= 7100 && t <= 7300) want += 2 * 4;  // each category, one rank each
        EXPECT_EQ(starts[static_cast<size_t>(i)], want) << "at " << t << " ms";
    }
    answerAll();
    for (const char* p : {"/awards/levels/v7/1.png", "/awards/levels/v7/500_d.png",
                          "/cats/newAwards/4/superstar-gray.png"})
        EXPECT_EQ(statics.count(p), 2u) << p;  // at natural size and at 65 x 65
    EXPECT_EQ(statics.count("/awards/shares/50.png"), 1u);
    EXPECT_EQ(statics.count("/cats/newAwards/3/rookie.png"), 0u);
    auto custom = statics.requestsTo("/awards/shares/50.png");
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_NE(custom[0].query.find("width="), std::string::npos);
}

// LevelAwardsPath is not set here and the rank table comes late, so one step drops out for good
// while the other waits.
TEST_F(PrefetchTest, WithoutALevelAwardsPathOnlyThatStepIsSkippedAndRanksWaitForTheirTable) {
    G().CurUser.User().set("Cats", Json::array({{{"Id", 3}}}));
    cacheImages();
    // The rank table arrives while the rank step is trying.
    runtime.advance(8000);
    G().CategoryRanks = rec::Record(Json::array({{{"RankOrder", 1}, {"Name", "Master"}}}));
    runtime.advance(2000);
    answerAll();
    EXPECT_EQ(std::count(console.begin(), console.end(),
                         "cacheImages: no level awards path, level awards not fetched"),
              1);
    EXPECT_EQ(statics.count("/cats/game/3.png"), 1u);
    EXPECT_EQ(statics.count("/awards/shares/25.png"), 1u);
    EXPECT_EQ(statics.count("/cats/newAwards/3/master.png"), 2u);
    for (auto& r : statics.requests()) EXPECT_EQ(r.path.find("/awards/levels"), std::string::npos);

    // Tries run out after ten seconds without the table.
    statics.clearRecords();
    G().CategoryRanks = rec::Record();
    cacheImages();
    // The rank step starts at 7000 ms and tries every 100 ms; the extra 50 ms put the clock past
    // its last try. The table set after that comes too late, and a further second must bring no
    // request.
    runtime.advance(7000 + 100 * PICTOWITS_CATEGORY_RANK_TRIES + 50);
    G().CategoryRanks = rec::Record(Json::array({{{"RankOrder", 1}, {"Name", "Master"}}}));
    runtime.advance(1000);
    answerAll();
    EXPECT_EQ(statics.count("/cats/newAwards/3/master.png"), 0u);
}

}  // namespace
