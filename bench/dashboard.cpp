// Decoding a full dashboard record into CurUser and reading every game from the player's side.
#include <benchmark/benchmark.h>

#include <string>

#include "shell/base/Globals.h"
#include "shell/base/UserDashboardData.h"

namespace {

// A 20-digit user id: the lead digit, then i zero-padded.
std::string twentyDigits(int lead, int i) {
    // `twentyDigits(2, 37)` gives a 2, seventeen zeros and 37. `lead` must be a single digit and
    // `i` not negative; an int has at most ten digits, so the count of zeros cannot go below zero.
    std::string n = std::to_string(i);
    return std::to_string(lead) + std::string(19 - n.size(), '0') + n;
}

// The text depends on the two counts alone, so runs at the same scale decode the same bytes and
// their times can be compared.
std::string dashboardText(int games, int friends) {
    Json d;
    d["User"] = {{"Ids", "10000000000000000001"},
                 {"FirstName", "Dana"},
                 {"LastName", "Levi"},
                 {"Email", "dana@example.com"},
                 {"Coins", 12345},
                 {"TotalLevel", 17},
                 {"Status", 1},
                 {"AppVersion", "3"},
                 {"Accounts", Json::array({{{"Name", "FACEBOOK"}, {"Ids", "5550001"}}})}};
    Json cats = Json::array();
    // Order runs from 12 down to 1 while Id runs up, so the records do not arrive sorted by Order.
    for (int i = 0; i < 12; ++i)
        cats.push_back({{"Id", i + 1},
                        {"Name", "Category " + std::to_string(i)},
                        {"Level", i},
                        {"Wins", i * 3},
                        {"Order", 12 - i}});
    d["Categories"] = cats;
    Json list = Json::array();
    for (int i = 0; i < games; ++i) {
        std::string other = twentyDigits(2, i);
        // The player is the first user in even games and the second in odd ones, so reading from
        // the player's side meets both layouts. Turn follows along: 1 in game 0, 2 in game 1.
        bool first = i % 2 == 0;
        // The game ids lie far above 2^53, where a double no longer holds every integer, so they
        // must be decoded as 64-bit integers to keep their last digits.
        list.push_back({{"UserIds", first ? "10000000000000000001" : other},
                        {"UserId2s", first ? other : "10000000000000000001"},
                        {"Turn", 1 + i % 2},
                        {"Score", i % 7},
                        {"Score2", i % 5},
                        {"State", 1 + i % 3},
                        {"CurrentGameId", 9000000000000000000ull + static_cast<uint64_t>(i)},
                        {"CatId", i % 12},
                        {"Name", {{"FName", "Player"}, {"LName", std::to_string(i)}}},
                        {"OpponentPicture", "http://static.example/p/" + other + ".jpg"},
                        {"OpponentCoins", i * 11},
                        {"IsOpponentOnline", i % 3 == 0},
                        {"IsNudge", i % 4 == 0},
                        {"NumOfNewMessages", i % 2},
                        {"Hint", {{"Type", 3}, {"Progress", 2}, {"Total", 5}}}});
    }
    d["Games"] = list;
    Json fr = Json::array();
    for (int i = 0; i < friends; ++i)
        fr.push_back({{"uid", std::to_string(7000000 + i)},
                      {"Ids", twentyDigits(3, i)},
                      {"name", "Friend " + std::to_string(i)},
                      {"pic_square", "http://graph.example/" + std::to_string(i)}});
    d["FriendsUsing"] = fr;
    d["Nots"] = Json::array();
    d["ConversationsNum"] = 2;
    d["LastCachePicUpdate"] = "1700000000";
    return d.dump();
}

void BM_DecodeDashboardAndReadGames(benchmark::State& state) {
    // 1x is 200 games and 300 friends.
    const int scale = static_cast<int>(state.range(0));
    // Built once outside the loop, so the timing leaves out making the text. Scale 4 gives 800
    // games and 1200 friends.
    const std::string text = dashboardText(200 * scale, 300 * scale);
    resetGlobals();
    for (auto _ : state) {
        // Parsing is part of what is timed, and each pass replaces the record of the pass before.
        G().CurUser = UserDashboardData(Json::parse(text));
        // Repeated in each pass, since the record was just replaced by a newly decoded one.
        G().CurUser.moveCategoriesToCats();
        int64_t mine = 0;
        for (const UserGame& g : G().CurUser.Games()) {
            PlayerSideGame s = g.seenByPlayer();
            // The sum exists to make use of the fields read; absent optional values count as 0 or
            // false.
            mine += s.isMyMove() + s.myScore.value_or(0) + (s.opponentId ? 1 : 0);
            mine += g.Hint().Progress().value_or(0) + g.IsNudge().value_or(false);
        }
        // Keeps the compiler from dropping the reads as unused work.
        benchmark::DoNotOptimize(mine);
    }
    // The size of the input, to set the times of the scales against.
    state.counters["bytes"] = static_cast<double>(text.size());
    // Leaves no decoded record behind for the next scale, which runs in the same process.
    resetGlobals();
}
// Each scale doubles the one before, so a time that much more than doubles shows work growing
// faster than the number of games and friends.
BENCHMARK(BM_DecodeDashboardAndReadGames)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
