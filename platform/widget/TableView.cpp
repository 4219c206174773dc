#include "platform/widget/TableView.h"

#include <algorithm>

namespace platform::widget {

TableView::TableView(Key key, TableViewOptions options)
    : ScrollView(key, options.view), tableOptions_(std::move(options)) {}

void TableView::movedFrom(size_t index) {
    unplacedFrom_ = std::min(unplacedFrom_, index);
    content().placeLater();
}

void TableView::placeRows() {
    if (unplacedFrom_ >= rows_.size()) return;
    size_t from = unplacedFrom_;
    double y = from == 0 ? 0 : rows_[from - 1].y + rows_[from - 1].height;
    for (size_t i = from; i < rows_.size(); ++i) {
        rows_[i].y = y;
        rows_[i].group->y = y;
        y += rows_[i].height;
    }
    unplacedFrom_ = rows_.size();
}

bool TableView::rowsWithin(const Rect2& area, std::vector<DisplayObject*>& out) {
    auto& c = content();
    // Only a content of rows alone is known by its rows.
    if (size_t(c.numChildren()) != rows_.size()) return false;
    placeRows();
    double reach = std::max(viewHeight(), area.h);
    double top = area.y - reach, bottom = area.y + area.h + reach;
    auto it = std::upper_bound(rows_.begin(), rows_.end(), top,
                               [](double y, const Row& r) { return y < r.y + r.height; });
    for (; it != rows_.end() && it->y < bottom; ++it) out.push_back(it->group.get());
    // Rows inserted between others were added to the content last: draw in the content's order.
    std::sort(out.begin(), out.end(), [&c](const DisplayObject* a, const DisplayObject* b) {
        return c.indexOf(a) < c.indexOf(b);
    });
    return true;
}

Rect2 TableView::contentExtent() const {
    // A content of rows alone is as high as its rows, known without measuring each of them.
    auto& c = *contentPtr();
    if (size_t(c.numChildren()) != rows_.size()) return ScrollView::contentExtent();
    return {0, 0, viewWidth(), rowsHeight_};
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
    if (opt.onTouch) ++touchableRows_;
    rows_.insert(rows_.begin() + long(pos), Row{group, h, 0, std::move(opt.onTouch)});
    rowsHeight_ += h;
    movedFrom(pos);
    // Drawn once here; scrolling only moves the content.
    TableRowEvent ev{int(pos) + 1, group, w, h};
    if (auto fn = tableOptions_.onRowRender) guarded("table row render", [&] { fn(ev); });
    if (auto fn = std::move(opt.onRender)) guarded("table row render", [&] { fn(ev); });
    // At once, so that a throw under way runs on into the new rows.
    updateScrollRange();
}

void TableView::deleteRow(int index) {
    if (index < 1 || index > getNumRows()) return;
    size_t pos = size_t(index - 1);
    Row gone = std::move(rows_[pos]);
    rows_.erase(rows_.begin() + long(pos));
    if (gone.onTouch) --touchableRows_;
    rowsHeight_ -= gone.height;
    if (rows_.empty()) rowsHeight_ = 0;  // no sum of removals left over
    gone.group->removeSelf();
    movedFrom(pos);
    updateScrollRange();
}

void TableView::deleteAllRows() {
    auto rows = std::move(rows_);
    rows_.clear();
    touchableRows_ = 0;
    rowsHeight_ = 0;
    unplacedFrom_ = 0;
    for (auto& r : rows) r.group->removeSelf();
    updateScrollRange();
}

GroupPtr TableView::rowGroup(int index) {
    if (index < 1 || index > getNumRows()) return nullptr;
    placeRows();
    return rows_[size_t(index - 1)].group;
}

int TableView::rowAt(double cx, double cy) {
    placeRows();
    Point p = content().contentToLocal(cx, cy);
    if (p.x < 0 || p.x >= viewWidth() || p.y < 0 || rows_.empty()) return 0;
    // Rows stand in order: the last one that begins above the point holds it, if it reaches it.
    auto it = std::upper_bound(rows_.begin(), rows_.end(), p.y,
                               [](double y, const Row& r) { return y < r.y; });
    if (it == rows_.begin()) return 0;
    --it;
    if (p.y >= it->y + it->height) return 0;
    return int(it - rows_.begin()) + 1;
}

void TableView::sendTouch(RowTouchPhase phase, int index) {
    if (index < 1 || index > getNumRows()) return;
    const Row& r = rows_[size_t(index - 1)];
    TableRowTouchEvent ev{phase, index, r.group};
    auto own = r.onTouch;  // the table's callback may delete the row
    if (auto fn = tableOptions_.onRowTouch) guarded("table row touch", [&] { fn(ev); });
    if (own && !ev.row->isRemoved()) guarded("table row touch", [&] { own(ev); });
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

bool TableView::followsTouchesWhenFixed() const {
    return tableOptions_.onRowTouch || touchableRows_ > 0;
}

TableViewPtr newTableView(Group* parent, TableViewOptions options) {
    auto t = std::make_shared<TableView>(TableView::Key{}, std::move(options));
    t->init(parent);
    std::weak_ptr<TableView> weak = t;
    t->content().placer = [weak] {
        if (auto self = weak.lock()) self->placeRows();
    };
    t->content().within = [weak](const Rect2& area, std::vector<DisplayObject*>& out) {
        auto self = weak.lock();
        return self && self->rowsWithin(area, out);
    };
    return t;
}

}  // namespace platform::widget
