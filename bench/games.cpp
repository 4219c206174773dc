// The games list of a dashboard of 200, 400 or 800 games (the argument), all at the player's move
// so that each gets a row, their pictures in the cache, drawn by the software renderer at 640 x
// 1136: the frames that add the rows one a frame, the frame of a refresh that removes the old list
// and starts the new one, and a frame while the whole list flings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/BusyScreen.h"
#include "bench/FrameTimes.h"
#include "platform/core/Scene.h"
#include "platform/net/Http.h"
#include "platform/store/Files.h"
#include "platform/testing/RecordingAudio.h"
#include "platform/testing/RecordingNativeUI.h"
#include "playboard/BoardState.h"
#include "playboard/PlayBoardScene.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/UserList.h"

using namespace platform;

namespace {

Json dashboard(int count) {
    Json games = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string other = std::to_string(20000 + i);
        games.push_back({{"UserIds", other},
                         {"UserId2s", "1001"},
                         {"Turn", 2},
                         {"State", 1},
                         {"Score", i % 5},
                         {"Score2", i % 3},
                         {"Name", {{"FName", "Player"}, {"LName", std::to_string(i)}}},
                         {"OpponentPicture", "http://static.invalid/p/" + other + ".png"},
                         {"Hint", {{"Type", 3}, {"Progress", 2}, {"Total", 5}}}});
    }
    return {{"User", {{"Ids", "1001"}, {"FirstName", "Dana"}, {"TotalLevel", 7}, {"Status", 1}}},
            {"Games", games},
            {"Nots", Json::array()},
            {"UserEvents", Json::array()},
            {"doNotUpdateData", true}};
}

// Every opponent's picture already in the caches folder, under the name the view looks for.
void cachePictures(const Json& d) {
    std::string bytes =
        platform::files::readText("Images/Test/icon.png", Folder::Resource).value_or("");
    for (const Json& g : d["Games"]) {
        auto v =
            ImageView::newWithPath(g["OpponentPicture"].get<std::string>(), ImageView::Type::List);
        platform::files::writeText(v->fileName, Folder::Caches, bytes);
        v->view->removeSelf();
    }
}

struct Board {
    std::unique_ptr<Runtime> rt = bench::makePhoneRuntime("pictowits-bench-games");
    std::unique_ptr<Renderer> renderer;
    int games;
    explicit Board(benchmark::State& state) : games(static_cast<int>(state.range(0))) {
        setNative(std::make_shared<RecordingNativeUI>());
        setAudio(std::make_shared<RecordingAudio>());
        renderer = bench::headlessOrSkip(state, *rt);
        if (!renderer) return;
        rt->setRenderer(renderer.get());
        resetGlobals();
        initLayoutGlobals();
        playboard::resetModule();
        playboard::install();
        Json d = dashboard(games);
        cachePictures(d);
        G().CurUser = UserDashboardData(std::move(d));
        rt->scenes().gotoScene(scenes::PlayBoard);
        rt->advance(100);
    }
    ~Board() {
        if (rt) rt->setRenderer(nullptr);
    }
    Utils::UserListPtr list() const {
        auto b = playboard::board();
        return b ? std::dynamic_pointer_cast<Utils::UserList>(b->usersScroller) : nullptr;
    }
    // Frames until every row stands, each timed.
    void addAllRows(bench::FrameTimes* rows = nullptr) {
        for (int i = 0; i < 4 * games; ++i) {
            auto l = list();
            if (l && l->shownRows >= games) break;
            if (rows)
                rows->time([&] { rt->advance(rt->frameInterval()); });
            else
                rt->advance(rt->frameInterval());
        }
    }
};

// Each iteration is one refresh: the frame that removes the old list and starts the new one is
// timed; the row frames that follow are timed apart. Each kind reports its median, 99th
// percentile and slowest frame (`refresh_`, `row_`), in time and in this thread's processor
// time (`cpu_`), which leaves out what other programs on the machine took meanwhile.
void BM_GamesListRefresh(benchmark::State& state) {
    Board b(state);
    if (!b.renderer) return;
    b.addAllRows();
    bench::FrameTimes refresh(true), rows(true);
    for (auto _ : state) {
        refresh.time([&] {
            G().NotificationCB();
            b.rt->advance(b.rt->frameInterval());
        });
        state.PauseTiming();
        b.addAllRows(&rows);
        if (http::pending() != 0) state.SkipWithError("a row asked for a cached picture");
        state.ResumeTiming();
    }
    refresh.report(state, "refresh_");
    rows.report(state, "row_");
}

void BM_GamesListFlingFrame(benchmark::State& state) {
    Board b(state);
    if (!b.renderer) return;
    b.addAllRows();
    auto board = playboard::board();
    auto& gs = *board->gs;
    bench::FrameTimes frames(true);
    bench::timeFlingFrames(state, *b.rt, gs, gs.viewHeight() - board->Gscroller->height(), &frames);
    frames.report(state);
}

// The same refresh with no renderer: what the list's own work costs a frame.
void BM_GamesListRowsWithoutDrawing(benchmark::State& state) {
    Board b(state);
    if (!b.renderer) return;
    b.rt->setRenderer(nullptr);
    b.addAllRows();
    bench::FrameTimes refresh(true), rows(true);
    for (auto _ : state) {
        refresh.time([&] {
            G().NotificationCB();
            b.rt->advance(b.rt->frameInterval());
        });
        b.addAllRows(&rows);
    }
    refresh.report(state, "refresh_");
    rows.report(state, "row_");
}

}  // namespace

BENCHMARK(BM_GamesListRefresh)
    ->ArgName("games")
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamesListRowsWithoutDrawing)
    ->ArgName("games")
    ->Arg(200)
    ->Arg(400)
    ->Arg(800)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamesListFlingFrame)->ArgName("games")->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
