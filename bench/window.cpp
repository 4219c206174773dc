// The window build's resident memory at an empty stage and at the busy list screen, and the GL
// libraries it maps (none: it draws with the software rasteriser). Needs a display; run it
// under `xvfb-run -a` where there is none.
#include "platform/sdl/Window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "bench/BusyScreen.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"

using namespace platform;

namespace {

// Mapped libraries of a GL stack (the GL dispatch, EGL, Mesa's drivers, LLVM). The small
// buffer-manager library SDL itself links to is not one.
int glLibrariesMapped() {
    std::set<std::string> seen;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string path = line.substr(slash);
        std::string name = path.substr(path.find_last_of('/') + 1);
        for (const char* gl :
             {"libGL", "libEGL", "libgallium", "libLLVM", "libglapi", "_dri.so", "libvulkan"})
            if (name.find(gl) != std::string::npos) seen.insert(path);
    }
    return static_cast<int>(seen.size());
}

void runWindow(benchmark::State& state, bool busy) {
    static const std::string root = [] {
        auto dir = std::filesystem::temp_directory_path() / "pictowits-bench";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    setDataRoot(root);
    for (auto _ : state) {
        RuntimeOptions o;
        o.headless = false;
        Runtime rt(std::make_unique<VirtualClock>(), o);
        setNative(std::make_shared<WindowNativeUI>());
        Window::Failure failure;
        std::string error;
        auto window = Window::open(rt, {}, failure, error);
        if (!window) {
            setNative(nullptr);
            state.SkipWithError(error.c_str());
            return;
        }
        if (busy) bench::buildBusyScreen(rt);
        for (int i = 0; i < 60; ++i) {
            window->pumpEvents();
            rt.advance(rt.frameInterval());
            window->present();
        }
        state.counters["resident_MB"] = bench::residentMB();
        state.counters["gl_libraries"] = glLibrariesMapped();
        window.reset();
        setNative(nullptr);
    }
}

void BM_WindowEmptyStage(benchmark::State& state) {
    runWindow(state, false);
}
void BM_WindowBusyList(benchmark::State& state) {
    runWindow(state, true);
}

}  // namespace

// In this order: the busy list adds to what the empty stage left resident.
BENCHMARK(BM_WindowEmptyStage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowBusyList)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
