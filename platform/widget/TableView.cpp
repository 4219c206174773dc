#include "platform/widget/TableView.h"

#include <algorithm>

namespace platform::widget {

TableView::TableView(Key key, TableViewOptions options)
    : ScrollView(key, options.view), tableOptions_(std::move(options)) {}

std::shared_ptr<TableView> TableView::create(Group* parent, TableViewOptions options) {
    auto t = std::make_shared<TableView>(Key{}, std::move(options));
    t->init(parent);
    return t;
}

void TableView::relayout(size_t from) {
    double y = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (i >= from) rows_[i].group->y = y;
        y += rows_[i].height;
    }
}

void TableView::insertRow(TableRowOptions opt, int at) {
    if (isRemoved()) return;
    const Theme& t = theme();
    size_t pos = (at < 1 || at > getNumRows()) ? rows_.size() : size_t(at - 1);
    double h = std::max(0.0, opt.rowHeight), w = viewWidth();
    auto group = std::make_shared<Group>();
    auto bg = newRect(group.get(), 0, 0, w, h);
    bg->fill = opt.rowColor.value_or(t.background);
    if (!opt.noLine) {
        auto line = newRect(group.get(), 0, h - 1, w, 1);
        line->fill = opt.lineColor.value_or(t.rowLine);
    }
    content().insert(group);
    rows_.insert(rows_.begin() + long(pos), Row{group, h, opt.params});
    relayout(pos);
    // Drawn once here; scrolling only moves the content.
    if (tableOptions_.onRowRender) {
        TableRowEvent ev{int(pos) + 1, group, w, h, opt.params};
        auto fn = tableOptions_.onRowRender;
        guarded("table row render", [&] { fn(ev); });
    }
    // At once, so that a throw under way runs on into the new rows.
    updateScrollRange();
}

void TableView::deleteRow(int index) {
    if (index < 1 || index > getNumRows()) return;
    size_t pos = size_t(index - 1);
    GroupPtr g = rows_[pos].group;
    rows_.erase(rows_.begin() + long(pos));
    g->removeSelf();
    relayout(pos);
    updateScrollRange();
}

void TableView::deleteAllRows() {
    for (auto& r : rows_) r.group->removeSelf();
    rows_.clear();
    updateScrollRange();
}

GroupPtr TableView::rowGroup(int index) const {
    if (index < 1 || index > getNumRows()) return nullptr;
    return rows_[size_t(index - 1)].group;
}

int TableView::rowAt(double cx, double cy) {
    Point p = content().contentToLocal(cx, cy);
    if (p.x < 0 || p.x >= viewWidth() || p.y < 0) return 0;
    // Rows stand in order, so the first one whose bottom lies below the point holds it.
    double y = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        y += rows_[i].height;
        if (p.y < y) return int(i) + 1;
    }
    return 0;
}

void TableView::sendTouch(RowTouchPhase phase, int index) {
    if (!tableOptions_.onRowTouch || index < 1 || index > getNumRows()) return;
    const Row& r = rows_[size_t(index - 1)];
    TableRowTouchEvent ev{phase, index, r.group, r.params};
    auto fn = tableOptions_.onRowTouch;
    guarded("table row touch", [&] { fn(ev); });
}

void TableView::touchPressed(const TouchEvent& e) {
    int index = rowAt(e.x, e.y);
    pressed_ = index > 0 ? rows_[size_t(index - 1)].group : nullptr;
    sendTouch(RowTouchPhase::Press, index);
}

void TableView::touchReleased(const TouchEvent& e, bool scrolled) {
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (!pressed || pressed->isRemoved()) return;
    int index = 0;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].group == pressed) index = int(i) + 1;
    // A drag that scrolled, or a finger lifted on another row, is no row tap.
    bool tapped = !scrolled && e.phase == Phase::Ended && rowAt(e.x, e.y) == index;
    sendTouch(tapped ? RowTouchPhase::Release : RowTouchPhase::Cancelled, index);
}

TableViewPtr newTableView(Group* parent, TableViewOptions options) {
    return TableView::create(parent, std::move(options));
}

}  // namespace platform::widget
