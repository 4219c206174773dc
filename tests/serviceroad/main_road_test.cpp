// The main road through the game's own service client against the local stand-in: sign up, log
// in, the dashboard, a match against a bot, a round sent, the bot's answer and the notification
// of it in the next dashboard.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "localservice/Service.h"
#include "platform/net/Http.h"
#include "platform/store/Box.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/UserDashboardData.h"
#include "shell/base/Utils.h"
#include "tests/support/StandInFixture.h"

namespace {

using rec::Json;

constexpr int kBotDelayMs = 3000;

// What the callbacks of one call received.
struct Got {
    int okCalls = 0, errCalls = 0;
    service::Value value;
    std::optional<service::ServiceError> error;
    bool done() const { return okCalls + errCalls > 0; }
};

struct Call {
    std::shared_ptr<Got> got = std::make_shared<Got>();
    service::Ok ok() const {
        return [g = got](service::Value v) {
            ++g->okCalls;
            g->value = std::move(v);
        };
    }
    service::Err err() const {
        return [g = got](const service::ServiceError* e) {
            ++g->errCalls;
            if (e) g->error = *e;
        };
    }
};

// The game as scripts/play starts it against the stand-in: the stand-in on a free loopback
// port with its data in the game's data root, and every host of the launch set to its address
// over plain http.
class ServiceRoad : public testing_support::StandInFixture {
  protected:
    void SetUp() override {
        resetGlobals();
        G().settings = platform::Box::open("settings");
        G().DEBUG_MODE = DebugMode::Full;
        keepConsole();

        localservice::Config c = standInConfig();
        c.botDelayMs = kBotDelayMs;
        c.seed = 11;
        ASSERT_NO_FATAL_FAILURE(startStandIn(c));

        const std::string at = standIn->address();
        std::vector<std::string> args{"--routing-host",   at,       "--service-host", at,
                                      "--upload-host",    at,       "--static-host",  at,
                                      "--service-scheme", "http://"};
        service::setLaunchHosts(parseLaunch(args).hosts);
        service::install();
    }

    static CommonOptions parseLaunch(std::vector<std::string> args) {
        std::vector<char*> argv{const_cast<char*>("pictowits")};
        for (auto& a : args) argv.push_back(a.data());
        const int argc = static_cast<int>(argv.size());
        CommonOptions o;
        bool bad = false;
        for (int i = 1; i < argc; ++i) EXPECT_TRUE(parseCommonOption(argc, argv.data(), i, o, bad));
        EXPECT_FALSE(bad);
        return o;
    }

    // Frames at the present virtual time until the call is answered.
    void await(const Call& call, const char* what) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!call.got->done() && std::chrono::steady_clock::now() < deadline)
            runtime.rt().frame();
        ASSERT_TRUE(call.got->done()) << what << " got no answer";
        ASSERT_EQ(call.got->okCalls, 1)
            << what << " failed: " << (call.got->error ? call.got->error->response : "");
    }

    // The decoded reply of a successful call.
    Json reply(const Call& call) const { return call.got->value ? *call.got->value : Json(); }

    // The dashboard as the refresh takes it over: Value of d, categories moved to the player.
    UserDashboardData refreshDashboard() {
        Call call;
        ServerCalls_v2::GetUserDashboardData(call.ok(), call.err());
        await(call, "GetUserDashboardData");
        Json value = reply(call)["d"]["Value"];
        Json friends = G().CurUser.present() && G().CurUser.field("FriendsUsing")
                           ? *G().CurUser.field("FriendsUsing")
                           : Json();
        G().CurUser = UserDashboardData(value);
        G().CurUser.moveCategoriesToCats();
        if (!friends.is_null()) G().CurUser.set("FriendsUsing", friends);
        return G().CurUser;
    }

    std::optional<UserGame> matchWith(const std::string& opponentId) {
        for (const UserGame& g : G().CurUser.Games())
            if (g.seenByPlayer().opponentId == opponentId) return g;
        return std::nullopt;
    }

    // Lets the stand-in's clock run past the bot's delay.
    void letTheBotMove() {
        standInClock += kBotDelayMs;
        standIn->runDueBots();
    }

    std::string log() { return standInLogText(); }
};

TEST_F(ServiceRoad, SignUpLogInAndPlayARoundAgainstABotUntilItsAnswerShowsInTheDashboard) {
    // Routing names the stand-in; the hosts the launch gave stay.
    bool routed = false;
    Json routing;
    platform::http::request(service::routingURL(), "POST", {{"Content-Type", "application/json"}},
                            R"({"version":8,"param":"Prod"})", [&](const platform::HttpEvent& e) {
                                routed = true;
                                if (e.status == 200)
                                    routing = Json::parse(e.response, nullptr, false);
                            });
    ASSERT_TRUE(runtime.runUntil([&] { return routed; }, 5000));
    ASSERT_TRUE(ServerCalls_v2::isSuccessResponse(&routing)) << routing.dump();
    Json hosts = Json::parse(routing["d"]["Value"].get<std::string>(), nullptr, false);
    EXPECT_TRUE(service::setRoutedHosts(hosts["Domain"].get<std::string>(),
                                        hosts["Domain1"].get<std::string>(),
                                        hosts["Static"].get<std::string>()));
    EXPECT_EQ(G().Domain, standIn->address());

    // The sign-up form takes a country as the countries list gave it.
    Call countries;
    ServerCalls::GetCountries(countries.ok(), countries.err());
    await(countries, "GetCountries");
    ASSERT_TRUE(reply(countries).is_array() && !reply(countries).empty()) << reply(countries);
    auto country = rec::WireId::from(&reply(countries)[0]["Id"]);
    ASSERT_TRUE(country);

    service::SignUpParams form;
    form.fName = "Noa";
    form.lName = "Peretz";
    form.email = "noa@example.com";
    form.pass = "tiles-and-cells";
    form.location = *country;
    form.gender = "female";
    Call signUp;
    ServerCalls_v2::SignUp(form, signUp.ok(), signUp.err());
    await(signUp, "SignUp");

    service::LoginParams login;
    login.account = 0;
    login.email = form.email;
    login.pass = form.pass;
    Call logIn;
    ServerCalls_v2::Login(login, logIn.ok(), logIn.err());
    await(logIn, "Login");
    G().CurUser = UserDashboardData(reply(logIn)["Value"]);
    G().CurUser.moveCategoriesToCats();
    const User me = G().CurUser.User();
    ASSERT_TRUE(me.Ids());
    EXPECT_TRUE(G().CurUser.User().field("Ids")->is_string());
    EXPECT_EQ(me.FirstName(), "Noa");
    EXPECT_EQ(me.IsNewUser(), true);
    EXPECT_FALSE(me.Cats().empty());
    EXPECT_FALSE(G().CurUser.field("Categories"));
    const std::string myId = *me.Ids();

    UserDashboardData board = refreshDashboard();
    EXPECT_EQ(board.User().Ids(), myId);
    EXPECT_TRUE(board.Games().empty());
    const int64_t coinsBefore = board.User().Coins().value_or(-1);

    // A random opponent; on a fresh stand-in only bots are there.
    Call search;
    ServerCalls::SearchNewOpponent(search.ok(), search.err());
    await(search, "SearchNewOpponent");
    service::UserSummary opponent(reply(search));
    ASSERT_TRUE(opponent.Ids()) << reply(search);
    const std::string botId = *opponent.Ids();

    // The category choice makes the game; the round scene creates its round.
    const Category cat = G().CurUser.User().Cats().front();
    G().CurGame = rec::Record(Json{{"With",
                                    {{"uid", botId},
                                     {"scoreMe", 0},
                                     {"score", 0},
                                     {"coins", opponent.Coins().value_or(0)},
                                     {"Name",
                                      {{"FName", opponent.FirstName().value_or("")},
                                       {"LName", opponent.LastName().value_or("")}}}}},
                                   {"Cat", cat.value()},
                                   {"isNewGame", true}});
    Call create;
    ServerCalls_v2::CreateUserGame(*cat.Id(), create.ok(), create.err());
    await(create, "CreateUserGame");
    Json round = reply(create)["d"]["Value"];
    ASSERT_TRUE(round.is_object()) << reply(create);
    Json& game = round["Game"];
    EXPECT_EQ(game["UserIds"], myId);
    EXPECT_EQ(game["UserId2s"], botId);
    EXPECT_EQ(rec::WireId::from(&game["CategoryId"]), cat.Id());

    // The player answers the first two right, for 14 and 9 cells, and runs out of time on the
    // third; the player's fields are those of the round's first player.
    const std::string own = game["UserIds"] == myId ? "User" : "User2";
    const int cells[3] = {14, 9, 0};
    int64_t total = game.value(own + "TotalCoins", int64_t{0});
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const int correct = round["Q" + n]["Q"]["Correct"].get<int>();
        game[own + "Answer" + n] = i < 2 ? correct : 5;
        game[own + "Answer" + n + "Coins"] = cells[i];
        total += cells[i];
    }
    game[own + "TotalCoins"] = total;

    const UserGame match(round["UserGame"]);
    Call send;
    ServerCalls_v2::UpdateActiveGame(
        *rec::WireId::from(&game["Id"]), match.UserIds().value_or(""),
        match.UserId2s().value_or(""), game[own + "Answer1"], game[own + "Answer2"],
        game[own + "Answer3"], game[own + "TotalCoins"], game[own + "Answer1Coins"],
        game[own + "Answer2Coins"], game[own + "Answer3Coins"], send.ok(), send.err());
    await(send, "UpdateActiveGame");
    // Nobody has won a round the bot has not answered yet.
    service::ActiveGameResult result(reply(send)["d"]["Value"]);
    EXPECT_EQ(result.Ids().value_or(""), "");

    // While the bot thinks, the player waits and hears nothing.
    refreshDashboard();
    auto waiting = matchWith(botId);
    ASSERT_TRUE(waiting) << G().CurUser.value();
    EXPECT_FALSE(waiting->seenByPlayer().isMyMove());
    EXPECT_TRUE(G().CurUser.Nots().empty());

    letTheBotMove();

    // The bot has answered and started its next round: the player's move, answering it.
    refreshDashboard();
    auto moved = matchWith(botId);
    ASSERT_TRUE(moved) << G().CurUser.value();
    EXPECT_TRUE(moved->seenByPlayer().isMyMove());
    EXPECT_EQ(moved->State(), 2);
    EXPECT_EQ(moved->LastGameId(), rec::WireId::from(&game["Id"]));
    ASSERT_TRUE(moved->CurrentGameId());
    EXPECT_FALSE(moved->CurrentGameId() == rec::WireId::from(&game["Id"]));

    // The first round is decided: both totals are in, and the winner holds the point.
    Call load;
    ServerCalls::LoadGame(*moved->CurrentGameId(), load.ok(), load.err());
    await(load, "LoadGame");
    Json next = reply(load);
    EXPECT_EQ(next["Game"]["UserIds"], botId);
    ASSERT_TRUE(next.contains("LastGame")) << next;
    Json decided = next["LastGame"]["Game"];
    EXPECT_EQ(decided["Id"], game["Id"]);
    EXPECT_EQ(decided["UserTotalCoins"], total);
    const int64_t botTotal = decided["User2TotalCoins"].get<int64_t>();
    const std::string winner = total > botTotal ? myId : botTotal > total ? botId : "";
    EXPECT_EQ(decided.value("WinnerIds", std::string()), winner);
    const PlayerSideGame side = moved->seenByPlayer();
    EXPECT_EQ(side.myScore, winner == myId ? 1 : 0);
    EXPECT_EQ(side.opponentScore, winner == botId ? 1 : 0);
    EXPECT_EQ(G().CurUser.User().Coins(), coinsBefore + (winner == myId ? total + botTotal : 0));

    // The notification of the bot's round, as the notification store takes it in.
    const Json* nots = G().CurUser.field("Nots");
    ASSERT_TRUE(nots && nots->size() == 1) << G().CurUser.value();
    auto first = Utils::SetNotifications(nots);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->NType(), NotificationType::Challenge);
    EXPECT_EQ(first->otherPlayerId(), botId);
    ASSERT_EQ(Utils::GetNotifications().Nots().size(), 1u);

    // Acknowledged, it does not come again.
    ServerCalls::ClearNotifications(first->Id());
    runtime.runUntil([] { return platform::http::pending() == 0; }, 5000);
    refreshDashboard();
    EXPECT_TRUE(G().CurUser.Nots().empty()) << G().CurUser.value();

    // The client never wrote the password to its log, nor the stand-in to its own.
    for (const auto& line : console) EXPECT_EQ(line.find(*form.pass), std::string::npos) << line;
    EXPECT_EQ(log().find(*form.pass), std::string::npos);
    EXPECT_NE(log().find("GetRouting"), std::string::npos);
}

}  // namespace
