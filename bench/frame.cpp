// One frame of a busy screen (60 list rows in a masked scroll view) drawn by the software
// renderer at 640 x 1136, and start-up to the first frame of that screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BusyScreen.h"
#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Renderer.h"

using namespace platform;

namespace {

std::unique_ptr<Runtime> makeRuntime() {
    return bench::makePhoneRuntime("pictowits-bench");
}

using bench::buildBusyScreen;

void BM_BusyListFrame(benchmark::State& state) {
    auto rt = makeRuntime();
    auto renderer = Renderer::headless(640, 1136);
    rt->setRenderer(renderer.get());
    auto content = buildBusyScreen(*rt);
    rt->advance(rt->frameInterval());  // textures made once, as on screen
    double y = 0;
    for (auto _ : state) {
        y = y <= -3000 ? 0 : y - 7;  // scrolling moves the list every frame
        content->y = y;
        rt->advance(rt->frameInterval());
    }
    rt->setRenderer(nullptr);
}
BENCHMARK(BM_BusyListFrame)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto rt = makeRuntime();
        auto renderer = Renderer::headless(640, 1136);
        rt->setRenderer(renderer.get());
        buildBusyScreen(*rt);
        rt->advance(rt->frameInterval());
        rt->setRenderer(nullptr);
    }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
