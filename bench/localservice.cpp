// The stand-in's throughput on loopback: a cheap read, the dashboard of a player with 50
// games and a durable write, at 1, 8 and 32 clients, each on its own kept-alive connection.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "localservice/Service.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// The running service with what the clients need to reach it: its base URL and the id of the one
// player that the dashboard and coin requests name. The service is owned here, so it lives as long
// as the World does.
struct World {
    std::unique_ptr<localservice::LocalService> svc;
    std::string address, player;
};

// Gives a null Json when the request fails or the status is not 200. A 200 reply that is not valid
// JSON gives a discarded value instead of an exception, because parse is called with exceptions
// off.
Json post(httplib::Client& cli, const std::string& path, const Json& body) {
    auto r = cli.Post(path.c_str(), body.dump(), "application/json");
    if (!r || r->status != 200) return Json();
    return Json::parse(r->body, nullptr, false);
}

// Makes the account, then logs in with the same email and password, since the id is read from the
// login reply. The empty default covers a reply object that lacks the path.
std::string signUp(httplib::Client& cli, const std::string& email) {
    httplib::MultipartFormDataItems form = {
        {"first_name", "Ann", "", ""}, {"last_name", "Lee", "", ""},
        {"device_id", "", "", ""},     {"appversion", "8", "", ""},
        {"os", "1", "", ""},           {"gender", "female", "", ""},
        {"email", email, "", ""},      {"password", "secret-99", "", ""},
        {"countryId", "1", "", ""}};
    cli.Post("/Handlers/SignUp.ashx", form);
    Json d = post(cli, "/Handlers/login.ashx",
                  {{"Account", 0},
                   {"Email", email},
                   {"Password", "secret-99"},
                   {"appVersion", 8},
                   {"device_id", ""},
                   {"os", 1}});
    return d.value("/Value/User/Ids"_json_pointer, std::string());
}

// Built on the first call, so whichever benchmark runs first pays for the set-up and the rest
// reuse the same service and player. Coins added by one run are therefore still there in the next.
World& world() {
    static World w = [] {
        World w;
        fs::path dir =
            fs::temp_directory_path() / ("bench-localservice-" + std::to_string(::getpid()));
        // The process id keeps simultaneous runs apart, but ids are reused, so a directory left
        // under the same name is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        localservice::Config c;
        c.dataDir = dir.string();
        c.passwordIterations = 1000;
        c.botThread = false;
        c.logSink = [](const std::string&) {};
        w.svc = std::make_unique<localservice::LocalService>(c);
        std::string error;
        if (!w.svc->start(&error)) {
            std::fprintf(stderr, "bench_localservice: %s\n", error.c_str());
            std::exit(1);
        }
        w.address = "http://" + w.svc->address();
        httplib::Client cli(w.address);
        w.player = signUp(cli, "bench@example.com");
        // Fifty matches, each against a player of its own.
        for (int i = 0; i < 50; ++i) {
            std::string other = signUp(cli, "rival" + std::to_string(i) + "@example.com");
            // Categories cycle through 1 to 6: i = 5 gives 6 and i = 6 gives 1 again.
            post(cli, "/AppPictowService.svc/CreateUserGame",
                 {{"id", w.player}, {"withId", other}, {"categoryId", 1 + i % 6}});
        }
        return w;
    }();
    return w;
}

// Picks the request in runClients, where a value that is neither Countries nor Dashboard falls
// through to AddCoins.
enum Method { Countries, Dashboard, Coins };

// One iteration is a whole burst: every client thread is started, runs to its bound and is joined,
// and the percentiles are taken over all their requests together.
void runClients(benchmark::State& state, Method m) {
    // Called ahead of the loop so that the sign-ups and matches stay out of the measured time.
    World& w = world();
    int clients = static_cast<int>(state.range(0));
    // Bounded in count and in time, whichever ends first.
    const int perClient = std::max(50, 2000 / clients);
    // The count is 2000 for 1 client, 250 each for 8 and 62 each for 32; the floor of 50 matters
    // only above 40 clients. The time is checked before each request, so one already begun may end
    // past the budget.
    const auto budget = std::chrono::seconds(3);
    const std::string dashboard = Json{{"userId", w.player}, {"qty", "500"}}.dump();
    const std::string coins =
        Json{{"userId", w.player}, {"coins", 1}, {"reason", "bench"}, {"type", "bench"}}.dump();
    for (auto _ : state) {
        // Sized before the threads start and never resized while they run. Each thread appends
        // only to its own lat[t], so no lock is needed.
        std::vector<std::vector<double>> lat(clients);
        auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int t = 0; t < clients; ++t)
            threads.emplace_back([&, t] {
                // The connection is opened by the first request, so that request's latency
                // includes connecting.
                httplib::Client cli(w.address);
                cli.set_keep_alive(true);
                // As the game's own client (curl) does: the measure is the stand-in's.
                cli.set_tcp_nodelay(true);
                for (int i = 0; i < perClient && Clock::now() - start < budget; ++i) {
                    auto t0 = Clock::now();
                    auto r = [&] {
                        if (m == Countries)
                            return cli.Post("/AppService.svc/GetCountries", "{}",
                                            "application/json");
                        if (m == Dashboard)
                            return cli.Post("/AppPictowService.svc/GetUserDashboardData", dashboard,
                                            "application/json");
                        return cli.Post("/AppPictowService.svc/AddCoins", coins,
                                        "application/json");
                    }();
                    // The reply is not decoded: what is timed is the stand-in's work.
                    if (!r || r->status != 200 || r->body.size() < 8) {
                        // Only this client stops; the others go on to their own bounds and are
                        // still joined below.
                        state.SkipWithError("a request failed");
                        return;
                    }
                    lat[t].push_back(
                        std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                }
            });
        for (auto& th : threads) th.join();
        // Read after the last join, so the slowest client sets the time that requests_per_s is
        // divided by.
        double secs = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(secs);
        std::vector<double> all;
        for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
        // Nothing is recorded if every client fails on its first request, and the percentile
        // indexes below need at least one element.
        if (all.empty()) continue;
        std::sort(all.begin(), all.end());
        state.counters["requests_per_s"] = static_cast<double>(all.size()) / secs;
        state.counters["p50_us"] = all[all.size() / 2];
        // With 2000 latencies this is index 1980 of the sorted list, and the median above is index
        // 1000.
        state.counters["p99_us"] = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        state.counters["requests"] = static_cast<double>(all.size());
    }
}

void BM_GetCountries(benchmark::State& s) {
    runClients(s, Countries);
}
void BM_GetUserDashboardData50Games(benchmark::State& s) {
    runClients(s, Dashboard);
}
void BM_AddCoins(benchmark::State& s) {
    runClients(s, Coins);
}

// Each Arg is the client count read through state.range(0). UseManualTime makes the reported time
// the one given to SetIterationTime.
BENCHMARK(BM_GetCountries)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetUserDashboardData50Games)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// Benchmarks run in the order registered by default, so the writes come after both reads.
BENCHMARK(BM_AddCoins)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
