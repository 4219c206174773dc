#include "platform/widget/ScrollView.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"

namespace platform::widget {

const char* scrollPhaseName(ScrollPhase p) {
    switch (p) {
        case ScrollPhase::Began:
            return "began";
        case ScrollPhase::Moved:
            return "moved";
        case ScrollPhase::Ended:
            return "ended";
        case ScrollPhase::ScrollEnded:
            return "endedScroll";
    }
    return "";
}

ScrollView::ScrollView(Key, ScrollViewOptions options) : options_(std::move(options)) {
    x = options_.left;
    y = options_.top;
    // The mask the game names is a rectangle of the view's size: a clip draws it exactly. A
    // view without a height (a list hosted in another scroll view) is as tall as its content
    // and clips nothing.
    clipW = std::max(0.0, options_.width);
    clipH = std::max(0.0, options_.height);
    clips = clipW > 0 && clipH > 0;
}

void ScrollView::init(Group* parent) {
    background_ = std::make_shared<RectObject>(clipW, clipH);
    background_->fill = options_.backgroundColor.value_or(theme().background);
    // A hidden background still catches touches, so the whole view can be dragged.
    background_->isVisible = !options_.hideBackground;
    background_->isHitTestable = true;
    Group::insert(background_);
    content_ = std::make_shared<ScrollContent>();
    content_->horizontalScrollDisabled = options_.horizontalScrollDisabled;
    content_->verticalScrollDisabled = options_.verticalScrollDisabled;
    Group::insert(content_);
    catcher_ = std::make_shared<RectObject>(0, 0);
    catcher_->isVisible = false;
    Group::insert(catcher_);
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    };
    catcher_->touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->catchTouch(e);
    };
    place(parent, shared_from_this());
}

void ScrollView::updateScrollRange() {
    readRange();
    if (drag_.active || ticker_.running()) return;
    double now = rt().now();
    kx_.setPos(content_->x);
    ky_.setPos(content_->y);
    kx_.returnIntoRange(now);
    ky_.returnIntoRange(now);
    startMotion();
}

void ScrollView::readRange() {
    Rect2 b = contentExtent();
    double contentW = std::max(0.0, b.x + b.w), contentH = std::max(0.0, b.y + b.h);
    // A side without a size follows the content: nothing to scroll there.
    kx_.setRange(clipW > 0 ? std::min(0.0, clipW - contentW) : 0, 0);
    ky_.setRange(clipH > 0 ? std::min(0.0, clipH - contentH) : 0, 0);
}

bool ScrollView::onTouch(TouchEvent& e) {
    if (isRemoved()) return false;
    switch (e.phase) {
        case Phase::Began:
            // A view that scrolls neither way leaves the touch to whatever lies under it, unless it
            // acts on it; a drag then goes on to the outer view.
            if (content_->horizontalScrollDisabled && content_->verticalScrollDisabled &&
                !followsTouchesWhenFixed())
                return false;
            rt().input().setFocus(shared_from_this(), e.id);
            beginDrag(e);
            touchPressed(e);
            notify(ScrollPhase::Began, &e);
            return true;
        case Phase::Moved:
            if (drag_.active && e.id == drag_.id) dragTo(e);
            return true;
        case Phase::Ended:
        case Phase::Cancelled:
            if (drag_.active && e.id == drag_.id) endDrag(e);
            return true;
    }
    return false;
}

bool ScrollView::catchTouch(TouchEvent& e) {
    if (isRemoved() || e.phase != Phase::Began) return false;
    // A finger that stops the moving content only stops it: what lies under it is neither
    // pressed nor tapped (a caught list opens no game).
    auto& input = rt().input();
    input.setFocus(shared_from_this(), e.id);
    input.cancelTap(e.id);
    beginDrag(e);
    notify(ScrollPhase::Began, &e);
    return true;
}

void ScrollView::setCatching(bool on) {
    if (on) {
        Rect2 b = contentExtent();
        catcher_->setSize(clipW > 0 ? clipW : b.x + b.w, clipH > 0 ? clipH : b.y + b.h);
    }
    catcher_->isHitTestable = on;
}

Point ScrollView::travel(const TouchEvent& e) const {
    // Through this view's transform, so that in a scaled or turned group the content stays
    // under the finger.
    Affine toLocal = contentTransform().inverse();
    Point from = toLocal.apply(drag_.xStart, drag_.yStart), to = toLocal.apply(e.x, e.y);
    return {to.x - from.x, to.y - from.y};
}

void ScrollView::beginDrag(const TouchEvent& e) {
    ticker_.stop();
    setCatching(false);
    onScrollComplete_ = nullptr;
    // The game may have moved the content itself.
    kx_.setPos(content_->x);
    ky_.setPos(content_->y);
    readRange();
    double now = rt().now();
    kx_.grab(now);
    ky_.grab(now);
    drag_ = Drag{true, false, false, e.id, e.xStart, e.yStart};
}

void ScrollView::dragTo(const TouchEvent& e) {
    auto [dx, dy] = travel(e);
    if (!drag_.decided && std::max(std::abs(dx), std::abs(dy)) > scrolling::kDirectionSlop) {
        drag_.decided = true;
        drag_.scrolled = true;
        if (handOver(e)) return;
    }
    double now = rt().now();
    if (!content_->horizontalScrollDisabled) kx_.follow(dx, now);
    if (!content_->verticalScrollDisabled) ky_.follow(dy, now);
    apply();
    notify(ScrollPhase::Moved, &e);
}

bool ScrollView::handOver(const TouchEvent& e) {
    Point moved = travel(e);
    bool vertical = std::abs(moved.y) >= std::abs(moved.x);
    bool mine = vertical ? !content_->verticalScrollDisabled : !content_->horizontalScrollDisabled;
    if (mine) return false;
    for (Group* p = parent(); p; p = p->parent()) {
        auto* outer = dynamic_cast<ScrollView*>(p);
        if (!outer || outer->isRemoved()) continue;
        bool takes = vertical ? !outer->content_->verticalScrollDisabled
                              : !outer->content_->horizontalScrollDisabled;
        if (!takes) continue;
        kx_.cancelGrab();
        ky_.cancelGrab();
        apply();
        drag_.active = false;
        // What this view pressed when the touch went down lets go, as it does for any touch
        // taken away from it.
        TouchEvent lost = e;
        lost.phase = Phase::Cancelled;
        touchReleased(lost, true);
        auto keep = std::static_pointer_cast<ScrollView>(outer->shared_from_this());
        keep->takeFocus(e);
        return true;
    }
    return false;
}

void ScrollView::endDrag(const TouchEvent& e) {
    drag_.active = false;
    auto& input = rt().input();
    if (input.focus(e.id).get() == this) input.setFocus(nullptr, e.id);
    double now = rt().now();
    // A touch the system took away throws nothing; the content still comes back into range.
    bool fling = e.phase != Phase::Cancelled;
    kx_.release(now, fling);
    ky_.release(now, fling);
    touchReleased(e, drag_.scrolled);
    notify(ScrollPhase::Ended, &e);
    startMotion();
}

void ScrollView::takeFocus(const TouchEvent& e) {
    // A touch this view already drags is left as it goes.
    if (isRemoved() || (drag_.active && drag_.id == e.id)) return;
    auto& input = rt().input();
    ObjPtr holder = input.focus(e.id);
    if (!holder) holder = e.target.lock();
    ObjPtr self = shared_from_this();
    // The holder hears of its loss first, so whatever it does with the focus is overruled.
    if (holder && holder != self) {
        TouchEvent lost = e;
        lost.phase = Phase::Cancelled;
        Input::dispatchTouch(holder, lost);
    }
    if (isRemoved()) return;
    input.setFocus(self, e.id);
    input.cancelTap(e.id);
    TouchEvent began = e;
    began.phase = Phase::Began;
    beginDrag(began);
    notify(ScrollPhase::Began, &began);
    if (e.phase == Phase::Moved) {
        dragTo(e);
    } else if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) {
        endDrag(e);
    }
}

void ScrollView::scrollToPosition(double y, double time, std::function<void()> onComplete) {
    if (isRemoved()) return;
    readRange();
    double now = rt().now();
    ky_.setPos(content_->y);
    ky_.animateTo(y, time, now);
    if (!ky_.moving()) {
        apply();
        guarded("scroll completion", onComplete);
        return;
    }
    onScrollComplete_ = std::move(onComplete);
    ticker_.stop();
    setCatching(false);
    startMotion();
}

void ScrollView::scrollToTop(double time, std::function<void()> onComplete) {
    scrollToPosition(0, time, std::move(onComplete));
}

void ScrollView::startMotion() {
    if (!kx_.moving() && !ky_.moving()) return;
    // The ticker dies with this view: the raw pointer is used only while it is alive.
    ticker_.start(weak_from_this(), [this] { return stepMotion(); });
    setCatching(ticker_.running());
}

bool ScrollView::stepMotion() {
    double now = rt().now();
    kx_.step(now);
    ky_.step(now);
    apply();
    if (kx_.moving() || ky_.moving()) return true;
    setCatching(false);
    auto done = std::move(onScrollComplete_);
    onScrollComplete_ = nullptr;
    notify(ScrollPhase::ScrollEnded, nullptr);
    guarded("scroll completion", done);
    // A listener may have started another scroll.
    bool more = kx_.moving() || ky_.moving();
    if (more) setCatching(true);
    return more;
}

void ScrollView::apply() {
    content_->x = kx_.pos();
    content_->y = ky_.pos();
}

void ScrollView::notify(ScrollPhase phase, const TouchEvent* e) {
    if (!options_.listener) return;
    ScrollEvent se;
    se.phase = phase;
    if (e) {
        se.x = e->x, se.y = e->y, se.xStart = e->xStart, se.yStart = e->yStart, se.id = e->id;
    }
    se.target = std::static_pointer_cast<ScrollView>(shared_from_this());
    auto fn = options_.listener;
    guarded("scroll listener", [&] { fn(se); });
}

ScrollViewPtr newScrollView(Group* parent, ScrollViewOptions options) {
    auto v = std::make_shared<ScrollView>(ScrollView::Key{}, std::move(options));
    v->init(parent);
    return v;
}

bool isScrollView(const DisplayObject* obj) {
    return dynamic_cast<const ScrollView*>(obj) != nullptr;
}

ScrollViewPtr asScrollView(const ObjPtr& obj) {
    return std::dynamic_pointer_cast<ScrollView>(obj);
}

}  // namespace platform::widget
