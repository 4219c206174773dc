// The routing request on the wire, what each kind of reply does to the hosts and URLs, and the
// reference tables refreshed after a good one.
#include <gtest/gtest.h>

#include "login/Routing.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "tests/login/SceneFixture.h"

namespace logintest {
namespace {

// Each test sets the reply, calls route and then reads the hosts, the tables and the requests that
// were made. The base fixture's server plays both the routing host and the service hosts.
class Routing : public SceneTest {
  protected:
    // Runs the routing step; how often its completion ran, and what stood when it first did.
    struct Run {
        // A count, not a flag, so that a completion that runs twice is seen.
        int done = 0;
        std::string domainAtDone;
        // Requests still open at the first completion. It has to be read inside the callback,
        // because by the time route returns they have been answered.
        size_t pendingAtDone = 0;
    };
    // The callback shares ownership of the Run, so it can still write to it after the wait has
    // given up. Settling after the first completion leaves time for a second one and for the table
    // replies; the caller gets a copy.
    Run route() {
        auto run = std::make_shared<Run>();
        login::GetRouting([run] {
            if (++run->done == 1) {
                run->domainAtDone = G().Domain;
                run->pendingAtDone = platform::http::pending();
            }
        });
        EXPECT_TRUE(until([run] { return run->done > 0; }));
        settle();
        return *run;
    }
    // The countries are asked for only while G().Countries is empty, so a full refresh gives 3
    // from an empty start and 2 after that.
    size_t tableRequests() const {
        return service.count(kFirst + "GetCountries") + service.count(kFirst + "GetLevelTable") +
               service.count(kSecond + "GetCategoryRank");
    }
};

TEST_F(Routing, PostsTheVersionAndTheEnvironmentToTheRoutingHost) {
    route();
    auto asked = service.requestsTo(kRouting);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].method, "POST");
    EXPECT_EQ(asked[0].header("Content-Type"), "application/json");
    // The inner parentheses keep the commas of the braced value from splitting the macro's
    // arguments.
    EXPECT_EQ(*asked[0].json, (Json{{"version", 8}, {"param", "Test"}}));
}

// Needs no server or scene, since the result follows from the argument alone. No mode at all and
// the unknown wire value 9 both fall back to "Prod".
TEST(RoutingParam, FollowsTheDebugMode) {
    const std::pair<std::optional<DebugMode>, const char*> cases[] = {
        {DebugMode::Full, "Test"},       {DebugMode::NoLog99, "Test"},
        {DebugMode::PreProd, "PreProd"}, {DebugMode::PreProdLog, "PreProd"},
        {DebugMode::None, "Prod"},       {DebugMode::Log, "Prod"},
        {std::nullopt, "Prod"},          {fromWire<DebugMode>(9), "Prod"},
    };
    for (auto& [mode, param] : cases) EXPECT_EQ(login::routingParam(mode), param);
}

TEST_F(Routing, EachReplyChangesWhatItShouldAndCompletesOnce) {
    // The test server's own address; a case that expects it back expects the host to be left as it
    // was.
    const std::string here = service.hostPort();
    struct Case {
        const char* name;
        Reply reply;
        std::string domain, staticHost;
        bool tables;
    };
    // The value travels as JSON text inside the JSON envelope, so it is dumped to a string first
    // and the receiver has to parse twice.
    auto value = [](const Json& v) { return secondEnvelope(v.dump()); };
    // The cases fall into two groups. An unsuccessful envelope, a body that isn't JSON and a
    // status of 500 change nothing and refresh no tables. A successful envelope refreshes the
    // tables even when its value is absent, unreadable or names hosts that can't be used; those
    // hosts then stay as they were.
    const Case cases[] = {
        {"all", Reply::json(value({{"Domain", here}, {"Static", "cdn.example:81"}})), here,
         "cdn.example:81", true},
        {"onlyStatic", Reply::json(value({{"Static", "cdn.example"}})), here, "cdn.example", true},
        {"notSuccess", Reply::json(secondEnvelope(Json{{"Static", "cdn.example"}}.dump(), false)),
         here, here, false},
        {"notJson", Reply::text("<html>busy</html>"), here, here, false},
        {"status500", Reply::json(value({{"Static", "cdn.example"}}), 500), here, here, false},
        {"valueNotJsonText", Reply::json(secondEnvelope("Domain=cdn.example")), here, here, true},
        {"valueAbsent", Reply::json(Json{{"d", {{"IsSuccess", true}}}}), here, here, true},
        {"hostileHosts",
         Reply::json(value({{"Domain", "evil.example/x?y"}, {"Static", "a b"}, {"Domain1", 5}})),
         here, here, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts, hosts and the awards path are put back for each case, so nothing a former case
        // changed can satisfy a check here.
        service.clearRecords();
        service::setServiceHosts(here, here, here);
        G().LevelAwardsPath = "";
        service.on(kRouting, c.reply);
        const Run run = route();
        EXPECT_EQ(run.done, 1);
        EXPECT_EQ(G().Domain, c.domain);
        EXPECT_EQ(G().Static, c.staticHost);
        // Only one case sends a Domain1, and as the number 5, so it is never taken over.
        EXPECT_EQ(G().Domain1, here);
        EXPECT_EQ(ServerCalls::ServiceURL, "http://" + c.domain + "/AppService.svc");
        EXPECT_EQ(ServerCalls_v2::NewServiceURL, "http://" + c.domain + "/AppPictowService.svc");
        EXPECT_EQ(G().LevelAwardsPath,
                  c.tables ? "http://" + c.staticHost + "/awards/levels/v7/" : "");
        EXPECT_EQ(tableRequests(), c.tables ? 3u : 0u);
        if (c.tables) {
            EXPECT_EQ(run.domainAtDone, c.domain) << "the hosts change before the completion";
            // At least three requests are still open, so the completion doesn't wait for the
            // tables to arrive.
            EXPECT_GE(run.pendingAtDone, 3u) << "the table requests are out before it";
        }
        // With the countries kept, the next case would ask for two tables and not three.
        G().Countries = rec::Record();
    }
}

TEST_F(Routing, ATransportFailureChangesNothingAndStillCompletes) {
    // The routing host is a port that refuses connections, while the service hosts still point at
    // the test server, so a table request would be counted there if one were made.
    service::setLaunchHosts(
        launchWithRouting("127.0.0.1:" + std::to_string(testing_support::refusedPort())));
    service::setServiceHosts(service.hostPort(), service.hostPort(), service.hostPort());
    const Run run = route();
    EXPECT_EQ(run.done, 1);
    EXPECT_EQ(G().Domain, service.hostPort());
    EXPECT_EQ(G().LevelAwardsPath, "");
    EXPECT_EQ(tableRequests(), 0u);
}

TEST_F(Routing, HostsTheLaunchGaveStay) {
    service::LaunchHosts given = launchWithRouting(service.hostPort());
    // Only the service host is given at launch. The reply's Domain must then be passed over, while
    // its Static, which the launch left open, is taken.
    given.serviceHost = service.hostPort();
    service::setLaunchHosts(given);
    service.on(kRouting, Reply::json(secondEnvelope(
                             Json{{"Domain", "other.example"}, {"Static", "cdn.example"}}.dump())));
    route();
    EXPECT_EQ(G().Domain, service.hostPort());
    EXPECT_EQ(G().Static, "cdn.example");
}

TEST_F(Routing, TheTablesAreSavedAndTheCountriesAskedForOnlyWhileAbsent) {
    route();
    EXPECT_EQ(service.count(kFirst + "GetCountries"), 1u);
    EXPECT_EQ(G().Countries.value(), (Json::array({{{"Id", 1}, {"Name", "Israel"}}})));
    // Each table is compared in both places, in G() and in its saved file, so that a later run can
    // start from the file.
    EXPECT_EQ(Utils::loadTable("Countries.db"), G().Countries.value());
    EXPECT_EQ(Utils::loadTable("LevelTable.db"), G().LevelTable.value());
    EXPECT_EQ(Utils::loadTable("CategoryRanks.db"), (Json::array({{{"RankOrder", 0}}})));
    // Reads the saved row through its record type: RankOrder 0 comes out as Rookie.
    EXPECT_EQ(login::CategoryRankInfo(G().CategoryRanks.value()[0]).RankOrder(),
              CategoryRank::Rookie);

    // The second run begins with the countries in place, so two of the three tables are asked for.
    service.clearRecords();
    route();
    EXPECT_EQ(service.count(kFirst + "GetCountries"), 0u) << "Countries.db is loaded";
    EXPECT_EQ(service.count(kFirst + "GetLevelTable"), 1u);
    EXPECT_EQ(service.count(kSecond + "GetCategoryRank"), 1u);
}

TEST_F(Routing, ALevelTableReplyWithoutAValueKeepsTheTable) {
    // A table put there by hand, with level 7, that the null reply must leave alone. No file may
    // be written for it either.
    G().LevelTable = rec::Record(Json::array({{{"Value", {{"Level", 7}}}}}));
    service.on(kFirst + "GetLevelTable", Reply::json(Json{{"d", nullptr}}));
    route();
    EXPECT_EQ(G().LevelTable.value(), (Json::array({{{"Value", {{"Level", 7}}}}})));
    EXPECT_FALSE(Utils::loadTable("LevelTable.db"));
}

// Three ways to fail, one for each table: a status of 500, a body cut short and an unsuccessful
// envelope. Only the cut body is a failure of the transport, so one error is logged, the one for
// the level table.
TEST_F(Routing, OnlyTransportFailuresOfTheTablesReachTheServiceLog) {
    service.on(kFirst + "GetCountries", Reply::text("no", 500));
    Reply cut = Reply::json(firstEnvelope(Json::array({1, 2, 3})));
    cut.cutAfter = 3;
    service.on(kFirst + "GetLevelTable", cut);
    service.on(kSecond + "GetCategoryRank", Reply::json(secondEnvelope(nullptr, false)));
    route();
    auto errors = clientLogs("Error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE((*errors[0].json)["message"].get<std::string>().find("Error getting LevelTable."),
              std::string::npos);
    // Whatever the kind of failure, none of the three tables gets a value.
    EXPECT_FALSE(G().Countries);
    EXPECT_FALSE(G().LevelTable);
    EXPECT_FALSE(G().CategoryRanks);
}

}  // namespace
}  // namespace logintest
