// A list screen's pictures: 60 List image views over cached files, from ShowImg to the last
// picture in place (the deferral's frame included). Distinct files are each decoded; 60 views of
// one file share one decode. Both should fit in one 33 ms frame.
#include "shell/kit/ImageView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "shell/base/Globals.h"

using namespace platform;

namespace {

constexpr int kViews = 60;

std::string urlOf(int i) {
    return "http://" + G().Static + "/photos/p" + std::to_string(i) + ".jpg";
}

// A speckled 76 x 76 picture (a List view's size on a 2x screen), saved where the view looks.
bool writePicture(const std::string& fileName, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 76, 76, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int i = 0; i < 76 * 76; ++i)
        px[i] = SDL_MapRGBA(s->format, Uint8(i * 7 + seed), Uint8(i * 3 + seed * 5),
                            Uint8(seed * 11), 255);
    auto path = pathFor(fileName, Folder::Caches);
    bool ok = path && IMG_SavePNG(s, path->c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

struct Fixture {
    std::string root;
    std::unique_ptr<Runtime> rt;
    Fixture() {
        char tmpl[] = "/tmp/pictowits-bench-XXXXXX";
        root = mkdtemp(tmpl) ? tmpl : "/tmp/pictowits-bench";
        setDataRoot(root);
        resetGlobals();
        rt = std::make_unique<Runtime>(std::make_unique<VirtualClock>(), RuntimeOptions{});
    }
    ~Fixture() {
        rt.reset();
        resetGlobals();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void showViews(benchmark::State& state, bool oneFile) {
    Fixture f;
    std::vector<std::string> urls;
    for (int i = 0; i < kViews; ++i) {
        urls.push_back(urlOf(oneFile ? 0 : i));
        auto probe = ImageView::newWithPath(urls.back(), ImageView::Type::List, {}, {}, true);
        probe->view->removeSelf();
        if ((!oneFile || i == 0) && !writePicture(probe->fileName, i)) {
            state.SkipWithError("could not write the cached pictures");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto list = newGroup(&f.rt->topLevel());
        std::vector<std::shared_ptr<ImageView>> views;
        for (int i = 0; i < kViews; ++i) {
            auto v = ImageView::newWithPath(urls[size_t(i)], ImageView::Type::List);
            v->view->x = 8, v->view->y = i * 64.0 + 8;
            list->insert(v->view);
            views.push_back(v);
        }
        int shown = 0;
        state.ResumeTiming();

        for (auto& v : views) v->ShowImg([&shown] { ++shown; });
        while (shown < kViews) f.rt->advance(f.rt->frameInterval());

        state.PauseTiming();
        list->removeSelf();
        views.clear();
        f.rt->frame();  // frees what the removal buried, and with it the decodes
        state.ResumeTiming();
    }
    state.counters["views"] = kViews;
}

void BM_ListViewsOverDistinctCachedPictures(benchmark::State& state) {
    showViews(state, false);
}
void BM_ListViewsOverOneCachedPicture(benchmark::State& state) {
    showViews(state, true);
}

BENCHMARK(BM_ListViewsOverDistinctCachedPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewsOverOneCachedPicture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
