// The busy list screen the frame and window benchmarks draw: 60 rows of a picture, a name, a
// line of detail and a button, in a scroll area masked by a white rectangle.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/FrameTimes.h"
#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Renderer.h"

namespace bench {

// Resident memory of this process, from /proc.
inline double residentMB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * 4096.0 / 1e6;
}

// A runtime at 640 x 1136 pixels on a virtual clock, its data under a temporary folder of its own.
inline std::unique_ptr<platform::Runtime> makePhoneRuntime(const std::string& dataFolder) {
    auto dir = std::filesystem::temp_directory_path() / dataFolder;
    std::filesystem::create_directories(dir);
    platform::setDataRoot(dir.string());
    platform::RuntimeOptions o;
    o.device.pixelWidth = 640;
    o.device.pixelHeight = 1136;
    return std::make_unique<platform::Runtime>(std::make_unique<platform::VirtualClock>(), o);
}

// A headless renderer of the runtime's pixel size; null, with the benchmark marked skipped, where
// the build has none.
inline std::unique_ptr<platform::Renderer> headlessOrSkip(benchmark::State& state,
                                                          const platform::Runtime& rt) {
    auto r = platform::Renderer::headless(rt.device().pixelWidth, rt.device().pixelHeight);
    if (!r) state.SkipWithError("no headless renderer in this build");
    return r;
}

// A quick swipe, up or down by turns, leaving the list flinging.
inline void swipe(platform::Runtime& rt, bool up) {
    auto& in = rt.input();
    double y0 = up ? 450 : 100, y1 = up ? 150 : 400;
    in.touch(platform::Phase::Began, 160, y0);
    for (int i = 1; i <= 4; ++i) {
        rt.advance(rt.frameInterval());
        in.touch(platform::Phase::Moved, 160, y0 + (y1 - y0) * i / 4);
    }
    in.touch(platform::Phase::Ended, 160, y1);
}

// Times frames of a list kept flinging through all its rows: every row is drawn once first
// (pictures decoded, fonts opened, bounds measured), then swipes turn round at the ends. Each
// frame's time goes into `times` where given.
template <class List>
void timeFlingFrames(benchmark::State& state, platform::Runtime& rt, List& list, double bottom,
                     FrameTimes* times = nullptr) {
    for (double y = 0; y > bottom; y -= list.viewHeight() / 2) {
        list.scrollToPosition(y, 0);
        rt.frame();
    }
    list.scrollToTop(0);
    bool up = true;
    swipe(rt, up);
    FrameTimes own;
    FrameTimes& frames = times ? *times : own;
    for (auto _ : state) {
        if (!list.isMoving()) {
            state.PauseTiming();
            double y = list.getContentPosition().y;
            if (y >= 0) up = true;
            if (y <= bottom) up = false;
            swipe(rt, up);
            state.ResumeTiming();
        }
        frames.time([&] { rt.advance(rt.frameInterval()); });
    }
    if (!times) frames.report(state);
}

inline platform::GroupPtr buildBusyScreen(platform::Runtime& rt) {
    using namespace platform;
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

}  // namespace bench
