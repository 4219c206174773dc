// The list view with long lists. A frame while a list of 200 or 2,000 rows (a picture, two texts,
// row backgrounds and caps) flings: advance plus a headless draw at the phone's 640 x 1136; rows
// off screen are passed over by their bounds, so 2,000 rows should cost little more than 200.
// And the frame that adds one row while rows come one per frame: the list keeps its running
// bottom, so row 2,000 costs what row 200 does.
#include "shell/kit/UserList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BusyScreen.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Renderer.h"
#include "shell/base/Globals.h"

using namespace platform;

namespace {

rec::Record items(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i)
        list.push_back({{"Id", i}, {"rowHeight", 58}, {"name", "Player " + std::to_string(i)}});
    return rec::Record(std::move(list));
}

void drawRow(int position, const Utils::UserListRowPtr& row, const rec::Record& item, double, int,
             const Utils::UserListPtr&) {
    auto pic = newImageRect(row.get(), "Images/Test/icon.png", 38, 38);
    pic->x = 8, pic->y = 10;
    auto name =
        newText(row.get(), rec::asText(item.field("name")).value_or(""), 56, 10, TextFontBold, 16);
    name->setTextColor(255, 255, 255);
    auto detail = newText(row.get(), std::to_string(position * 37 % 1000) + " brain cells", 56, 32,
                          TextFont, 12);
    detail->setTextColor(200, 200, 200);
}

Utils::UserListPtr makeList(int rows, bool allAtOnce) {
    auto list = Utils::CreateUserList({.items = items(rows),
                                       .height = 568 - 52,
                                       .rowBuilder = drawRow,
                                       .bgType = UserListBGType::TopAndBottom,
                                       .allAtOnce = allAtOnce});
    list->x = 8;
    return list;
}

void BM_UserListFlingFrame(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    resetGlobals();
    Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
    auto renderer = bench::headlessOrSkip(state, rt);
    if (!renderer) return;
    rt.setRenderer(renderer.get());
    auto list = makeList(rows, true);
    bench::timeFlingFrames(state, rt, *list, list->viewHeight() - list->runningBottom());
    rt.setRenderer(nullptr);
}

// The frame whose timer tick adds row N of a longer list being built one row a frame (the
// finishing step after the last row is not part of it).
void BM_UserListAddingRowN(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    resetGlobals();
    RuntimeOptions ro;
    Runtime rt(std::make_unique<VirtualClock>(), ro);
    for (auto _ : state) {
        state.PauseTiming();
        auto list = makeList(rows + 1, false);
        while (list->shownRows < rows - 1) rt.advance(rt.frameInterval());
        state.ResumeTiming();
        rt.advance(rt.frameInterval());
        state.PauseTiming();
        if (list->shownRows != rows) state.SkipWithError("row N did not come alone");
        // Freed outside the timing: a list of 2,000 rows takes a while to go.
        list->removeSelf();
        rt.advance(rt.frameInterval());
        list.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_UserListFlingFrame)
    ->ArgName("rows")
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserListAddingRowN)
    ->ArgName("row")
    ->Arg(200)
    ->Arg(2000)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
