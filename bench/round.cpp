// Frames of the round scene drawn by the software renderer at 640 x 1136: a laid-out challenge
// (picture, 16 tiles, 8 category pictures, counter, answers, cannon panel) while a tile fades and
// the counter changes, and the frames of the TNT (16 tiles rocking and falling, the red glow).
// Each reports its slowest frame (`max_ms`), 99th percentile (`p99_ms`) and median (`median_ms`)
// besides the mean.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

// The challenge demo lays the scene out as the screenshots show it.
#include "app/Demos.h"
#include "bench/FrameTimes.h"
#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Renderer.h"
#include "platform/testing/RecordingAudio.h"
#include "platform/testing/RecordingNativeUI.h"
#include "round/GameScene.h"
#include "shell/base/Globals.h"

using namespace platform;

namespace {

std::unique_ptr<Runtime> makeRuntime() {
    static const std::string root = [] {
        auto dir = std::filesystem::temp_directory_path() / "pictowits-bench-round";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    setDataRoot(root);
    RuntimeOptions o;
    o.device.pixelWidth = 640;
    o.device.pixelHeight = 1136;
    auto rt = std::make_unique<Runtime>(std::make_unique<VirtualClock>(), o);
    setNative(std::make_shared<RecordingNativeUI>());
    setAudio(std::make_shared<RecordingAudio>());
    return rt;
}

// Category pictures on the eight blue tiles, as the cache would give them.
void addCategoryPictures(gameround::GameScene& s) {
    for (auto& [key, tile] : s.gridData) {
        if (tile->BG->fill.b != 254) continue;
        auto pic = newImageRect(tile.get(), "Images/Test/icon.png", 66, 50);
        pic->anchorX = pic->anchorY = 0.5;
        pic->x = 36, pic->y = 30.25;
        tile->catPic = pic;
    }
}

// The challenge laid out and drawn once, as on screen.
struct Challenge {
    std::unique_ptr<Runtime> rt = makeRuntime();
    std::unique_ptr<Renderer> renderer = Renderer::headless(640, 1136);
    std::shared_ptr<gameround::GameScene> s;
    Challenge() {
        rt->setRenderer(renderer.get());
        s = demos::buildChallengeScene(*rt);
        addCategoryPictures(*s);
        rt->advance(rt->frameInterval());
    }
    ~Challenge() { rt->setRenderer(nullptr); }
};

void BM_ChallengeUncoverFrame(benchmark::State& state) {
    Challenge c;
    auto& rt = c.rt;
    auto& s = c.s;
    int step = 7, coins = 10;
    double sinceTile = 0;
    bench::FrameTimes frames;
    for (auto _ : state) {
        // A tile starts fading every 1100 ms, and the counter changes with it.
        if (sinceTile >= 1100) {
            sinceTile = 0;
            if (step > 16) {
                step = 1;
                for (auto& [k, t] : s->gridData) t->alpha = 1;
            }
            gameround::state().uncoverStep = step++;
            s->uncoverTile();
            coins = coins <= 1 ? 16 : coins - 1;
            s->CoinsCounter->setText(std::to_string(coins));
        }
        frames.time([&] { rt->advance(rt->frameInterval()); });
        sinceTile += rt->frameInterval();
    }
    frames.report(state);
}

// One blow a challenge, as in play: each starts in a frame of its own (as the tap or the
// service's reply does) after two idle seconds, so it finds the renderer's caches as a challenge
// leaves them, and its 25 frames are timed, the first one included.
void BM_TNTFrame(benchmark::State& state) {
    Challenge c;
    auto& rt = c.rt;
    auto& s = c.s;
    int frame = 25;
    bench::FrameTimes frames;
    for (auto _ : state) {
        bool starts = frame == 25;
        if (starts) {
            state.PauseTiming();
            for (int k = 0; k < 60; ++k) rt->advance(rt->frameInterval());
            for (auto& [k, t] : s->gridData) t->alpha = 1;
            gameround::state().devilActive = false;
            frame = 0;
            state.ResumeTiming();
        }
        frames.time([&] {
            if (starts) {
                s->blowAllTiles();
                s->showRedGlow();
            }
            rt->advance(rt->frameInterval());
        });
        ++frame;
    }
    frames.report(state);
}

}  // namespace

BENCHMARK(BM_ChallengeUncoverFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TNTFrame)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
