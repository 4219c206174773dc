// The notifications tab over a store of 300 notifications, at the phone's 640 x 1136 with the
// headless renderer: each frame while the rows come in one a frame (the slowest one is the
// `max_ms` counter, the 99th percentile `p99_ms`), and a frame while the whole list flings
// with momentum.
#include "playboard/Notifications.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/BusyScreen.h"
#include "bench/FrameTimes.h"
#include "platform/core/Runtime.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Utils.h"

using namespace platform;

namespace {

constexpr int kNotifications = 300;

void storeNotifications(int64_t now) {
    Json nots = Json::array();
    for (int i = 1; i <= kNotifications; ++i) {
        Json data = {{"id", SytemUserId},
                     {"text", "Player " + std::to_string(i) + " liked your photo of a lighthouse"}};
        nots.push_back({{"Id", i},
                        {"NType", 4},
                        {"Data", toJsonText(data)},
                        {"TimeAgo", "1 day"},
                        {"receiveTime", now - i * 600}});
    }
    Utils::saveTable(
        Json{{"Nots", nots}, {"Likes", Json::array()}, {"Cont", Json::array()}, {"New", 20}},
        Utils::notificationsFile);
}

std::shared_ptr<playboard::Notifications> openTab(Runtime& rt) {
    resetGlobals();
    initLayoutGlobals();
    G().CurUser = UserDashboardData(Json{{"User", {{"Ids", "1001"}, {"FirstName", "Dana"}}}});
    storeNotifications(rt.wallTime());
    auto s = playboard::Notifications::New();
    s->GetScreen(20);
    return s;
}

// Each iteration is one frame of the rows coming in; the tab is built again once all stand.
void BM_NotificationsRowsComing(benchmark::State& state) {
    auto rt = bench::makePhoneRuntime("pictowits-bench-nots-rows");
    auto renderer = bench::headlessOrSkip(state, *rt);
    if (!renderer) return;
    rt->setRenderer(renderer.get());
    bench::FrameTimes frames;
    std::shared_ptr<playboard::Notifications> tab;
    for (auto _ : state) {
        if (!tab || (tab->list() && tab->list()->shownRows >= kNotifications)) {
            state.PauseTiming();
            // Freed outside the timing: 300 rows take a while to go.
            if (tab) tab->removeSelf();
            rt->frame();
            tab.reset();
            tab = openTab(*rt);
            rt->frame();
            state.ResumeTiming();
        }
        frames.time([&] { rt->advance(rt->frameInterval()); });
    }
    frames.report(state);
    rt->setRenderer(nullptr);
}

void BM_NotificationsFling(benchmark::State& state) {
    auto rt = bench::makePhoneRuntime("pictowits-bench-nots-fling");
    auto renderer = bench::headlessOrSkip(state, *rt);
    if (!renderer) return;
    rt->setRenderer(renderer.get());
    auto tab = openTab(*rt);
    while (tab->list()->shownRows < kNotifications) rt->advance(rt->frameInterval());
    rt->advance(500);
    auto& view = *tab->scroller();
    double bottom = view.viewHeight() - (tab->list()->y + tab->list()->runningBottom());
    bench::timeFlingFrames(state, *rt, view, bottom);
    rt->setRenderer(nullptr);
}

}  // namespace

BENCHMARK(BM_NotificationsRowsComing)->Iterations(900)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotificationsFling)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
