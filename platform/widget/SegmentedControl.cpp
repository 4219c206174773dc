/*
 * Draws a row of equally wide segments, each built twice, in a normal and a selected look, and
 * switches between the two by visibility. Touches go through press_, which answers with a segment
 * number only when the finger lifts where it went down; that number becomes the selection and is
 * passed to onPress. Segment numbers are 1-based, with 0 for none, while the vectors behind them
 * are indexed from 0.
 */
#include "platform/widget/SegmentedControl.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

SegmentedControl::SegmentedControl(Key, SegmentedControlOptions options)
    : options_(std::move(options)) {
    x = options_.left;
    y = options_.top;
    int n = segmentCount();
    // With 3 segments a default of 7 selects 3; without segments the selection is 0, as std::clamp
    // could not take a range of 1 to 0.
    selected_ = n == 0 ? 0 : std::clamp(options_.defaultSegment, 1, n);
}

namespace {
// Frame numbers are 1-based, and a null sheet refuses them all, so callers may read the frame once
// this holds.
bool validFrame(const SheetPtr& sheet, int f) {
    return sheet && f >= 1 && f <= sheet->frameCount();
}
}  // namespace

void SegmentedControl::init(Group* parent) {
    const Theme& t = theme();
    const auto& sheet = options_.sheet;
    const SegmentFrames& fr = options_.frames;
    double w = options_.segmentWidth;
    height_ = options_.segmentHeight;
    if (height_ <= 0) height_ = validFrame(sheet, fr.left) ? sheet->frame(fr.left).h : 29;
    int n = segmentCount();
    for (int i = 1; i <= n; ++i) {
        double sx = (i - 1) * w;
        for (int sel = 0; sel < 2; ++sel) {
            auto g = newGroup(this);
            g->x = sx;
            // The first test wins, so a lone segment takes the left frames.
            int frame = i == 1   ? (sel ? fr.leftSelected : fr.left)
                        : i == n ? (sel ? fr.rightSelected : fr.right)
                                 : (sel ? fr.middleSelected : fr.middle);
            if (validFrame(sheet, frame)) {
                newImageFromSheet(g.get(), sheet, frame, w, height_);
            } else {
                // The theme's look, also for a sheet that lacks a frame.
                auto r = newRect(g.get(), 0, 0, w, height_);
                r->fill = sel ? t.selectedFill : t.background;
                r->setStrokeColor(t.accent.r, t.accent.g, t.accent.b);
                r->setStrokeWidth(1);
            }
            (sel ? chosen_ : normal_).push_back(g);
        }
    }
    if (validFrame(sheet, fr.divider)) {
        double dw = sheet->frame(fr.divider).w;
        for (int i = 2; i <= n; ++i) {
            auto d = newImageFromSheet(this, sheet, fr.divider, dw, height_);
            // Centred on the border: with segments of 80 and a divider 4 wide, the first divider
            // gets x 78.
            if (d) d->x = (i - 1) * w - dw / 2;
        }
    }
    std::string font = options_.labelFont.empty() ? t.font : options_.labelFont;
    for (int i = 1; i <= n; ++i) {
        auto l = newText(this, options_.segments[size_t(i - 1)], 0, 0, font, options_.labelSize);
        l->anchorX = l->anchorY = 0.5;
        l->x = (i - 0.5) * w;
        l->y = height_ / 2;
        labels_.push_back(l);
    }
    // One colour for every label, kept through selection changes, so a caller's recolouring
    // stays.
    Color c = options_.labelColor.value_or(t.label);
    for (auto& l : labels_) l->setTextColor(c.r, c.g, c.b, c.a);
    show();
    std::weak_ptr<SegmentedControl> weak =
        std::static_pointer_cast<SegmentedControl>(shared_from_this());
    touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    };
    tap = [](TapEvent&) { return true; };
    place(parent, shared_from_this());
}

void SegmentedControl::show() {
    for (size_t i = 0; i < normal_.size(); ++i) {
        bool sel = int(i) + 1 == selected_;
        normal_[i]->isVisible = !sel;
        chosen_[i]->isVisible = sel;
    }
}

std::string SegmentedControl::segmentLabel() const {
    if (selected_ < 1 || selected_ > segmentCount()) return {};
    return options_.segments[size_t(selected_ - 1)];
}

// A number out of range leaves the selection as it is. onPress is not called from here, only from
// onTouch.
void SegmentedControl::setActiveSegment(int number) {
    if (number < 1 || number > segmentCount()) return;
    selected_ = number;
    show();
}

int SegmentedControl::segmentAt(double cx, double cy) const {
    Point p = contentToLocal(cx, cy);
    double w = options_.segmentWidth;
    if (p.y < 0 || p.y >= height_ || p.x < 0 || w <= 0) return 0;
    // With a width of 80, 159 falls in segment 2 and 160 in segment 3. Negative x was refused
    // above, so truncation rounds down.
    int i = int(p.x / w) + 1;
    return i <= segmentCount() ? i : 0;
}

bool SegmentedControl::onTouch(TouchEvent& e) {
    if (isRemoved()) return false;
    int began = press_.handle(*this, e, [this](double x, double y) { return segmentAt(x, y); });
    if (began == 0) return true;
    // Selected before the callback, so onPress sees the new state; pressing the segment already
    // selected calls it too.
    setActiveSegment(began);
    if (options_.onPress) {
        auto fn = options_.onPress;
        std::string label = options_.segments[size_t(began - 1)];
        guarded("segmented control onPress", [&] { fn(label, began); });
    }
    return true;
}

SegmentedControlPtr newSegmentedControl(Group* parent, SegmentedControlOptions options) {
    auto c = std::make_shared<SegmentedControl>(SegmentedControl::Key{}, std::move(options));
    c->init(parent);
    return c;
}

}  // namespace platform::widget
