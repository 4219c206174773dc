// One frame of a busy screen (60 list rows in a masked scroll view) drawn by the software
// renderer at 640 x 1136, and start-up to the first frame of that screen.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Renderer.h"
#include "platform/store/Paths.h"

using namespace platform;

namespace {

std::unique_ptr<Runtime> makeRuntime() {
    static const std::string root = [] {
        auto dir = std::filesystem::temp_directory_path() / "pictowits-bench";
        std::filesystem::create_directories(dir);
        return dir.string();
    }();
    setDataRoot(root);
    RuntimeOptions o;
    o.device.pixelWidth = 640;
    o.device.pixelHeight = 1136;
    return std::make_unique<Runtime>(std::make_unique<VirtualClock>(), o);
}

// Rows of a picture, a name, a line of detail and a button, as the game's lists have them.
GroupPtr buildBusyScreen(Runtime& rt) {
    auto bg = newRect(&rt.topLevel(), 0, 0, 320, 568);
    bg->setFillColor(240, 240, 240);
    auto view = newGroup(&rt.topLevel());
    view->y = 60;
    view->setMask("Images/Test/mask-white.png");
    view->maskScaleX = 320 / 100.0, view->maskScaleY = 480 / 100.0;
    view->maskX = 160, view->maskY = 240;
    auto content = newGroup(view.get());
    for (int i = 0; i < 60; ++i) {
        auto row = newGroup(content.get());
        row->y = i * 64;
        auto pic = newImageRect(row.get(), "Images/Test/icon.png", 48, 48);
        pic->x = 8, pic->y = 8;
        auto name =
            newText(row.get(), "Player " + std::to_string(i + 1), 64, 10, "MyriadPro-Bold", 16);
        name->setTextColor(30, 30, 30);
        auto detail = newText(row.get(), "Round " + std::to_string(i % 7 + 1) + " · שלום 42", 64,
                              34, "MyriadPro-Regular", 12);
        detail->setTextColor(90, 90, 90);
        auto button = newImageRect(row.get(), "Images/Test/button.png", 80, 32);
        button->x = 232, button->y = 16;
    }
    return content;
}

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
