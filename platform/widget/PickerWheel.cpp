/*
 * Builds a background, one clipped column of texts per option column and two band lines, then
 * turns each column through its own Kinetic. A Kinetic position is the offset of the rows from the
 * band: 0 puts row 1 under it, and each further row lies one row height lower in value. Touches
 * and turnAt change that position, apply copies it to the rows group, and indexOf derives the
 * selected row from it. One ticker steps the columns after a release, and reportChanges tells the
 * listener once a column rests on a row other than the last reported.
 */
#include "platform/widget/PickerWheel.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

namespace {
// Room above and below the visible rows, inside the wheel's background.
constexpr double kPadding = 11;
constexpr double kTextInset = 10;
}  // namespace

PickerWheel::PickerWheel(Key, PickerWheelOptions options) : options_(std::move(options)) {
    x = options_.left;
    y = options_.top;
    if (options_.rowHeight <= 0) options_.rowHeight = 40;
    if (options_.visibleRows < 1) options_.visibleRows = 5;
    // An odd count gives the band a middle row: 4 becomes 5, and with rows of 40 height_ is then
    // 222 and bandTop_ 91.
    if (options_.visibleRows % 2 == 0) ++options_.visibleRows;
    width_ = options_.width > 0 ? options_.width : (Runtime::exists() ? rt().contentWidth() : 320);
    height_ = options_.visibleRows * options_.rowHeight + 2 * kPadding;
    bandTop_ = (height_ - options_.rowHeight) / 2;
}

// Kept out of the constructor because shared_from_this needs a shared_ptr that already owns the
// wheel.
void PickerWheel::init(Group* parent) {
    const Theme& t = theme();
    newImageRect(this, t.pickerBackground, width_, height_);
    double sized = 0;
    int shared = 0;
    for (auto& c : options_.columns) {
        if (c.width > 0) {
            sized += c.width;
        } else {
            ++shared;
        }
    }
    // In a wheel 320 wide with one column of 100 and two unsized ones, each unsized column gets
    // 110. Sized columns that fill or overfill the wheel leave a share of 0.
    double share = shared > 0 ? std::max(0.0, width_ - sized) / shared : 0;
    std::string font = options_.font.empty() ? t.font : options_.font;
    Color colour = options_.fontColor.value_or(t.label);
    double rowH = options_.rowHeight;
    // The wheel owns the columns whose touch handlers capture this pointer, so a strong one would
    // form a cycle and keep the wheel alive.
    std::weak_ptr<PickerWheel> weak = std::static_pointer_cast<PickerWheel>(shared_from_this());
    columns_.resize(options_.columns.size());
    double cx = 0;
    for (size_t i = 0; i < options_.columns.size(); ++i) {
        const PickerColumn& pc = options_.columns[i];
        double cw = pc.width > 0 ? pc.width : share;
        Column& col = columns_[i];
        col.clip = newGroup(this);
        col.clip->x = cx;
        col.clip->clips = true;
        col.clip->clipW = cw;
        col.clip->clipH = height_;
        // Catches touches over the whole column, rows or not.
        auto hit = newRect(col.clip.get(), 0, 0, cw, height_);
        hit->isVisible = false;
        hit->isHitTestable = true;
        col.rows = newGroup(col.clip.get());
        int n = static_cast<int>(pc.labels.size());
        for (int r = 0; r < n; ++r) {
            auto text =
                newText(col.rows.get(), pc.labels[size_t(r)], 0, 0, font, options_.fontSize);
            text->setTextColor(colour.r, colour.g, colour.b, colour.a);
            text->anchorY = 0.5;
            text->y = r * rowH + rowH / 2;
            switch (pc.align) {
                case TextAlign::Left:
                    text->x = kTextInset;
                    break;
                case TextAlign::Center:
                    text->anchorX = 0.5;
                    text->x = cw / 2;
                    break;
                case TextAlign::Right:
                    text->anchorX = 1;
                    text->x = cw - kTextInset;
                    break;
            }
        }
        // Ten rows of 40 give a range of -360 to 0; one row or none gives 0 to 0.
        col.k.setRange(-std::max(0, n - 1) * rowH, 0);
        col.k.setStep(rowH);
        // std::clamp needs a low bound no higher than its high one, so an empty column is handled
        // apart. Its reported 0 equals what indexOf gives for it, so reportChanges passes over it
        // and looks up no label.
        int start = n == 0 ? 1 : std::clamp(pc.startIndex, 1, n);
        col.k.setPos(-(start - 1) * rowH);
        col.reported = n == 0 ? 0 : start;
        apply(col);
        col.clip->touch = [weak, i](TouchEvent& e) {
            auto self = weak.lock();
            return self && self->onTouch(i, e);
        };
        cx += cw;
    }
    // The selection band: a line above and below the middle row.
    for (double ly : {bandTop_, bandTop_ + rowH}) {
        auto line = newRect(this, 0, ly - 0.5, width_, 1);
        line->fill = t.accent;
    }
    place(parent, shared_from_this());
}

void PickerWheel::apply(Column& c) {
    c.rows->y = bandTop_ + c.k.pos();
}

int PickerWheel::indexOf(const Column& c) const {
    int n = static_cast<int>(c.rows->numChildren());
    if (n == 0) return 0;
    // Takes the nearest row: at 40 per row, -95 gives 2.375, which rounds to 2 and makes index 3.
    // The clamp below keeps a position outside the range on a real row.
    int i = static_cast<int>(std::lround(-c.k.pos() / options_.rowHeight)) + 1;
    return std::clamp(i, 1, n);
}

std::vector<PickerValue> PickerWheel::getValues() const {
    std::vector<PickerValue> out;
    for (size_t i = 0; i < columns_.size(); ++i) {
        int idx = indexOf(columns_[i]);
        const auto& labels = options_.columns[i].labels;
        out.push_back({idx > 0 ? labels[size_t(idx - 1)] : std::string(), idx});
    }
    return out;
}

std::optional<PickerValue> PickerWheel::valueAt(double x, double y) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        Point p = c.clip->contentToLocal(x, y);
        // The bounds are half-open, so a point on the border of two columns belongs to the
        // right-hand one.
        if (p.x < 0 || p.x >= c.clip->clipW || p.y < 0 || p.y >= c.clip->clipH) continue;
        const auto& labels = options_.columns[i].labels;
        // rows->y holds the band offset and the turn together. With bandTop_ 91 and position -80
        // it is 11, so a point at 100 gives floor(89 / 40) = 2, the third row. The range is
        // checked before the cast because a negative double must not be converted to size_t.
        double row = std::floor((p.y - c.rows->y) / options_.rowHeight);
        if (row < 0 || row >= static_cast<double>(labels.size())) return std::nullopt;
        auto r = static_cast<size_t>(row);
        return PickerValue{labels[r], static_cast<int>(r) + 1};
    }
    return std::nullopt;
}

bool PickerWheel::turnAt(double x, double y, int rows) {
    for (auto& c : columns_) {
        Point p = c.clip->contentToLocal(x, y);
        if (p.x < 0 || p.x >= c.clip->clipW || p.y < 0 || p.y >= c.clip->clipH) continue;
        // A held column stays with its finger; the turn is dropped, but the point did lie on a
        // column.
        if (c.held) return true;
        // Adding to the position moves towards row 1: from -80, one row of 40 aims at -40.
        c.k.animateTo(c.k.pos() + rows * options_.rowHeight, 0, rt().now());
        apply(c);
        reportChanges();
        return true;
    }
    return false;
}

bool PickerWheel::onTouch(size_t ci, TouchEvent& e) {
    if (isRemoved() || ci >= columns_.size()) return false;
    Column& c = columns_[ci];
    auto& rt = platform::rt();
    switch (e.phase) {
        case Phase::Began:
            rt.input().setFocus(c.clip, e.id);
            c.touchId = e.id;
            c.held = true;
            // In the column's own units, so that a scaled wheel turns with the finger.
            c.yStart = c.clip->contentToLocal(e.x, e.y).y;
            c.k.grab(rt.now());
            return true;
        case Phase::Moved:
            // Events of a finger other than the one that last went down are consumed without
            // moving the column.
            if (!c.held || e.id != c.touchId) return true;
            // Passes the whole travel since the touch began, not the step since the last event.
            // The clip stays put while the rows move, so the measure does not shift with them.
            c.k.follow(c.clip->contentToLocal(e.x, e.y).y - c.yStart, rt.now());
            apply(c);
            return true;
        case Phase::Ended:
        case Phase::Cancelled:
            if (!c.held || e.id != c.touchId) return true;
            // Cleared before reportChanges can run, since that skips held columns.
            c.held = false;
            if (rt.input().focus(e.id) == c.clip) rt.input().setFocus(nullptr, e.id);
            c.k.release(rt.now(), e.phase == Phase::Ended);
            apply(c);
            // A column that is still moving is reported by step when it stops; one already at rest
            // is reported here.
            if (c.k.moving()) {
                ticker_.start(weak_from_this(), [this] { return step(); });
            } else {
                reportChanges();
            }
            return true;
    }
    return false;
}

// Serves all columns with one ticker, so it steps them together and returns true while at least
// one still moves.
bool PickerWheel::step() {
    double now = rt().now();
    bool any = false;
    for (auto& c : columns_) {
        c.k.step(now);
        apply(c);
        any = any || c.k.moving();
    }
    reportChanges();
    return any;
}

void PickerWheel::reportChanges() {
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        // Rows that merely pass under the band are not reported.
        if (c.held || c.k.moving()) continue;
        int idx = indexOf(c);
        if (idx == c.reported) continue;
        // Stored before the listener runs, so a listener that calls turnAt does not get the same
        // change twice.
        c.reported = idx;
        if (options_.onValueSelected) {
            auto fn = options_.onValueSelected;
            PickerValue v{options_.columns[i].labels[size_t(idx - 1)], idx};
            int column = static_cast<int>(i) + 1;
            guarded("picker onValueSelected", [&] { fn(column, v); });
        }
    }
}

PickerWheelPtr newPickerWheel(Group* parent, PickerWheelOptions options) {
    auto w = std::make_shared<PickerWheel>(PickerWheel::Key{}, std::move(options));
    w->init(parent);
    return w;
}

}  // namespace platform::widget
