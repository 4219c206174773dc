// The photo crop view over a 12-megapixel photo (4000 x 3000) drawn by the software renderer at
// 640 x 1136: the time to open it (decode, build, first frame) and one frame while two fingers
// pinch.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/BusyScreen.h"
#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"
#include "shell/kit/CropperView.h"

using namespace platform;

namespace {

const std::string kPhoto = "bench-12mp.jpg";

std::unique_ptr<Runtime> makeRuntime() {
    auto rt = bench::makePhoneRuntime("pictowits-bench-crop");
    // A camera photo's worth of pixels, written once per run.
    static bool written = [] {
        const int w = 4000, h = 3000;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return false;
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < w; ++x) {
                Uint8* p = row + x * 4;
                p[0] = Uint8(x * 255 / w), p[1] = Uint8(y * 255 / h), p[2] = Uint8((x ^ y) & 255);
                p[3] = 255;
            }
        }
        auto path = pathFor(kPhoto, Folder::Caches);
        bool ok = path && IMG_SaveJPG(s, path->c_str(), 90) == 0;
        SDL_FreeSurface(s);
        return ok;
    }();
    (void)written;
    return rt;
}

std::shared_ptr<CropperView> cropView() {
    CropRecord r;
    r.Width = r.Height = 252;
    r.ImagePath = kPhoto;
    r.BaseDir = Folder::Caches;
    return CropperView::New(r);
}

void BM_CropOpen(benchmark::State& state) {
    auto rt = makeRuntime();
    auto renderer = Renderer::headless(640, 1136);
    rt->setRenderer(renderer.get());
    for (auto _ : state) {
        forgetPicture(kPhoto, Folder::Caches);  // decoded afresh, as a new photo is
        auto cropper = cropView();
        auto view = cropper->getScreen();
        rt->advance(rt->frameInterval());
        state.PauseTiming();
        view->removeSelf();
        rt->advance(rt->frameInterval());
        state.ResumeTiming();
    }
    rt->setRenderer(nullptr);
}
BENCHMARK(BM_CropOpen)->Unit(benchmark::kMillisecond);

void BM_CropPinchFrame(benchmark::State& state) {
    auto rt = makeRuntime();
    auto renderer = Renderer::headless(640, 1136);
    rt->setRenderer(renderer.get());
    auto cropper = cropView();
    auto view = cropper->getScreen();
    rt->advance(100);
    rt->input().touch(Phase::Began, 100, 284, 1);
    rt->input().touch(Phase::Began, 220, 284, 2);
    rt->advance(rt->frameInterval());
    double x = 220, dx = 2;
    for (auto _ : state) {
        // The second finger goes out and back: the photo scales every frame.
        if (x > 300 || x < 200) dx = -dx;
        x += dx;
        rt->input().touch(Phase::Moved, x, 284, 2);
        rt->advance(rt->frameInterval());
    }
    rt->input().touch(Phase::Ended, x, 284, 2);
    rt->input().touch(Phase::Ended, 100, 284, 1);
    rt->setRenderer(nullptr);
}
BENCHMARK(BM_CropPinchFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
