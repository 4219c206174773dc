// Network figures: loopback round trips through the main loop, the per-frame curl poll, and
// decoding a large JSON record.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/net/Http.h"
#include "tests/support/ServiceDouble.h"

using namespace platform;
using namespace testing_support;

namespace {

constexpr int kInFlight = 50;

// Keeps 50 requests in flight; each iteration is one virtual frame of the test runtime.
void BM_LoopbackRoundTrips(benchmark::State& state) {
    const bool post = state.range(0) == 1;
    ServiceDouble svc;
    svc.on("/AppPictowService.svc/GetUserDashboardData",
           Reply::json({{"d", {{"IsSuccess", true}}}}));
    Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
    const std::string url = svc.base() + "/AppPictowService.svc/GetUserDashboardData";
    int64_t completed = 0;
    bool refill = true;
    std::function<void()> send = [&] {
        http::request(url, post ? "POST" : "GET", {{"Content-Type", "application/json"}},
                      post ? R"({"userId":"1"})" : "", [&](const HttpEvent& e) {
                          if (e.status == 200) ++completed;
                          if (refill) send();
                      });
    };
    for (int i = 0; i < kInFlight; ++i) send();
    for (auto _ : state) rt.advance(rt.frameInterval());
    refill = false;
    state.SetItemsProcessed(completed);
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(completed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackRoundTrips)->ArgName("post")->Arg(0)->Arg(1)->UseRealTime()->MinTime(2.0);

// One frame with 50 transfers open and waiting on the server: the cost of polling curl.
void BM_FramePollWith50Transfers(benchmark::State& state) {
    ServiceDouble svc;
    Reply held;
    held.hold = true;
    svc.on("/held", held);
    Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
    for (int i = 0; i < kInFlight; ++i)
        http::request(
            svc.base() + "/held", "GET", {}, "", [](const HttpEvent&) {}, 1e9);
    // Let every connection be made and every request be sent before measuring.
    for (int i = 0; i < 2000 && !svc.waitForHeld(kInFlight, 0); ++i) rt.advance(rt.frameInterval());
    if (!svc.waitForHeld(kInFlight, 0)) state.SkipWithError("transfers never reached the server");
    for (auto _ : state) rt.frame();
    svc.releaseAll();
}
BENCHMARK(BM_FramePollWith50Transfers);

// A dashboard-like record of about 200 KB.
std::string bigRecord() {
    Json games = Json::array();
    for (int i = 0; games.dump().size() < 200 * 1024; ++i) {
        games.push_back(
            {{"GameId", 9007199254740993ull + i},
             {"Opponent",
              {{"Ids", "1000" + std::to_string(i)},
               {"FirstName", "Player"},
               {"LastName", "Number " + std::to_string(i)},
               {"Picture", "http://static.example/profile/" + std::to_string(i) + ".jpg"}}},
             {"Rounds",
              {{{"Score", i % 7}, {"Answered", true}}, {{"Score", 3}, {"Answered", false}}}},
             {"IsMyTurn", i % 2 == 0},
             {"LastMove", nullptr}});
    }
    return toJsonText({{"d", {{"IsSuccess", true}, {"Value", {{"Games", games}}}}}});
}

void BM_DecodeJson200KB(benchmark::State& state) {
    const std::string text = bigRecord();
    for (auto _ : state) {
        auto j = parseJson(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["record KB"] = static_cast<double>(text.size()) / 1024.0;
}
BENCHMARK(BM_DecodeJson200KB);

}  // namespace

BENCHMARK_MAIN();
