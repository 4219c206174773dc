// A frame of a long list while it scrolls on with momentum: advance plus a headless draw at the
// phone's 640 x 1136. A table's rows far from the screen are not looked at, so 2,000 of them
// cost what 200 do; row groups of a plain scroll view are passed over by bounds re-checked
// against what each holds, a little for every row.
// And what one scroll through a long list leaves held.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/BusyScreen.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Renderer.h"
#include "platform/widget/ScrollView.h"
#include "platform/widget/TableView.h"

using namespace platform;
using namespace platform::widget;

namespace {

constexpr double kRowH = 59;

// What each row shows: a picture, a name and a line of points.
void drawRow(Group* row, int i) {
    newImageRect(row, "Widgets/plain/switchKnob.png", 40, 40)->x = 16;
    newText(row, "Player " + std::to_string(i + 1), 66, 8, fonts::systemFontBold, 16);
    newText(row, std::to_string(i * 37 % 1000) + " points", 66, 32, fonts::systemFont, 12);
}

// The long list as row groups placed in a scroll view by hand, or as a table view's rows.
enum class ListKind { Groups, Table };

ScrollViewPtr buildList(int rows, ListKind kind) {
    if (kind == ListKind::Table) {
        TableViewOptions o;
        o.view.width = 320;
        o.view.height = 568 - 52;
        o.view.horizontalScrollDisabled = true;
        auto table = newTableView(&rt().stage(), o);
        for (int i = 0; i < rows; ++i) {
            TableRowOptions r;
            r.rowHeight = kRowH;
            r.rowColor = Color::rgba(20 + i % 3 * 10, 20 + i % 3 * 10, 20 + i % 3 * 10, 255);
            r.onRender = [i](const TableRowEvent& e) { drawRow(e.row.get(), i); };
            table->insertRow(r);
        }
        return table;
    }
    ScrollViewOptions o;
    o.width = 320;
    o.height = 568 - 52;
    o.horizontalScrollDisabled = true;
    auto view = newScrollView(&rt().stage(), o);
    for (int i = 0; i < rows; ++i) {
        auto row = newGroup();
        auto bg = newRect(row.get(), 8, 0, 304, kRowH - 1);
        bg->setFillColor(20 + i % 3 * 10);
        drawRow(row.get(), i);
        row->y = i * kRowH;
        view->insert(row);
    }
    return view;
}

void BM_ScrollingListFrame(benchmark::State& state, ListKind kind) {
    int rows = static_cast<int>(state.range(0));
    Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
    auto renderer = bench::headlessOrSkip(state, rt);
    if (!renderer) return;
    rt.setRenderer(renderer.get());
    auto view = buildList(rows, kind);
    // The texts of rows unseen for a while are made again as they show, as on screen.
    bench::timeFlingFrames(state, rt, *view, view->viewHeight() - rows * kRowH);
    rt.setRenderer(nullptr);
}

// Scrolls once through every row, half a screen a frame, then rests a second: the counters
// give what stays held (text pictures of rows long gone should not).
void BM_MemoryAfterOneScroll(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
        auto renderer = bench::headlessOrSkip(state, rt);
        if (!renderer) return;
        rt.setRenderer(renderer.get());
        rt.frame();
        double before = bench::residentMB();
        auto view = buildList(rows, ListKind::Groups);
        double built = bench::residentMB();
        double bottom = view->viewHeight() - rows * kRowH;
        for (double y = 0; y > bottom; y -= view->viewHeight() / 2) {
            view->scrollToPosition(y, 0);
            rt.frame();
        }
        for (int i = 0; i < 30; ++i) rt.frame();
        state.counters["texture_MB"] = renderer->stats().textureBytes / 1e6;
        state.counters["resident_growth_MB"] = bench::residentMB() - before;
        state.counters["of_it_the_rows_MB"] = built - before;
        rt.setRenderer(nullptr);
    }
}

// Deleting every row of a table one by one, from the top: the work grows with the rows (the
// time per row rises a little while the rows outgrow the caches, then stays).
void BM_DeletingTableRowsOneByOne(benchmark::State& state) {
    int rows = static_cast<int>(state.range(0));
    Runtime rt(std::make_unique<VirtualClock>(), RuntimeOptions{});
    TableViewOptions o;
    o.view.width = 320;
    o.view.height = 568 - 52;
    for (auto _ : state) {
        state.PauseTiming();
        auto table = newTableView(&rt.stage(), o);
        for (int i = 0; i < rows; ++i) {
            TableRowOptions r;
            r.rowHeight = kRowH;
            table->insertRow(r);
            newRect(table->rowGroup(i + 1).get(), 8, 0, 304, kRowH - 1);
        }
        table->scrollToPosition(-kRowH * rows / 2, 0);
        state.ResumeTiming();
        while (table->getNumRows() > 0) table->deleteRow(1);
        state.PauseTiming();
        table->removeSelf();
        table.reset();
        rt.frame();
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
}

}  // namespace

// First, so the resident growth of the long list is measured in a fresh process.
BENCHMARK(BM_MemoryAfterOneScroll)
    ->ArgName("rows")
    ->Arg(2000)
    ->Arg(300)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeletingTableRowsOneByOne)
    ->ArgName("rows")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScrollingListFrame, groups, ListKind::Groups)
    ->ArgName("rows")
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScrollingListFrame, table, ListKind::Table)
    ->ArgName("rows")
    ->Arg(200)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
