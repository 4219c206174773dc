/*
 * Shows a row of pages one at a time, turned by a sideways drag or by nextItem. Page numbers start
 * at 1, and pages_ holds just the current page and its direct neighbours, built and removed as
 * cur_ moves. The backdrop receives the touches: a drag shifts the live pages, and its release
 * either turns or settles them before the pager is updated. When a drag proves vertical, the touch
 * is passed to the surrounding slider, if there is one.
 */
#include "shell/kit/SlideView.h"

#include <cmath>

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/widget/ScrollView.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

using namespace platform;

// ---------------------------------------------------------------- the pager

void SlidePager::SetPage(int i) {
    if (Cur && *Cur >= 1 && *Cur <= static_cast<int>(Pages.size())) {
        Pages[static_cast<size_t>(*Cur - 1)].reg->isVisible = true;
        Pages[static_cast<size_t>(*Cur - 1)].on->isVisible = false;
    }
    // With no pages, the SetPage(1) from build ends here.
    if (i < 1 || i > static_cast<int>(Pages.size())) return;
    Entry& e = Pages[static_cast<size_t>(i - 1)];
    // A single page hides both of its images, so no lone dot is drawn.
    bool several = Pages.size() >= 2;
    e.reg->isVisible = false;
    e.on->isVisible = several;
    Cur = i;
}

// Each page gets two images at the same x, 15 apart from the next page's, so page 3 sits at 30.
// SetPage swaps which of the two shows.
std::shared_ptr<SlidePager> SlideView::CreatePager(int pages) {
    auto pager = std::make_shared<SlidePager>();
    for (int i = 1; i <= pages; ++i) {
        SlidePager::Entry e;
        e.reg = newImageRect(pager.get(), "Images/SlidePager.png", 8, 8);
        e.reg->x = 15.0 * (i - 1);
        e.on = newImageRect(pager.get(), "Images/newSlidePager.png", 10, 10);
        e.on->x = 15.0 * (i - 1);
        e.on->y = -1;
        e.on->isVisible = false;
        pager->Pages.push_back(e);
    }
    return pager;
}

// ---------------------------------------------------------------- the view

SlideView::SlideView(Key, SlideViewOptions options) : options_(std::move(options)) {}

std::shared_ptr<SlideView> SlideView::New(SlideViewOptions options) {
    // build needs shared_from_this, which works only once a shared_ptr owns the view, so it cannot
    // run in the constructor.
    auto view = std::make_shared<SlideView>(Key{}, std::move(options));
    rt().topLevel().insert(view);
    view->build();
    return view;
}

void SlideView::build() {
    w_ = rt().contentWidth();
    h_ = options_.h.value_or(rt().contentHeight() - options_.top);
    slider_ = options_.slider;
    options_.slider.reset();  // held weakly: the view usually lives inside it

    pager_ = CreatePager(count());
    // Made before the pages so that it lies beneath them.
    backdrop_ = newRect(this, 0, 0, w_, h_);
    backdrop_->setFillColor(255, 255, 255);
    if (count() >= 1) buildPage(1, w_ / 2);
    if (count() >= 2) buildPage(2, 3 * w_ / 2);
    cur_ = 1;
    x = 0;
    y = options_.top + G().topCut;
    // The view owns the backdrop and the backdrop owns this handler, so a strong pointer here
    // would keep the view alive forever.
    std::weak_ptr<SlideView> weak = std::static_pointer_cast<SlideView>(shared_from_this());
    backdrop_->touch = [weak](TouchEvent& e) {
        auto self = weak.lock();
        return self && self->onTouch(e);
    };
    // Measured before the pager goes in, so that the pager does not affect its own position.
    double bottom = localBounds().y + localBounds().h;
    insert(pager_);
    pager_->x = w_ / 2 - pager_->width() / 2;
    pager_->y = bottom - 3;
    pager_->SetPage(1);
}

// index counts from 1 while data counts from 0. A callback that returns null leaves an empty page,
// which still takes its place in pages_.
void SlideView::buildPage(int index, double centreX) {
    auto page = newGroup(this);
    page->anchorChildren = true;
    page->anchorX = page->anchorY = 0.5;
    if (options_.callback) {
        if (auto content = options_.callback(options_.data[static_cast<size_t>(index - 1)]))
            page->insert(content);
    }
    page->x = centreX;
    page->y = h_ / 2;
    pages_[index] = page;
}

void SlideView::removePage(int index) {
    auto it = pages_.find(index);
    if (it == pages_.end()) return;
    it->second->removeSelf();
    pages_.erase(it);
}

// A page that is not live is skipped, which lets callers name neighbours beyond either end.
void SlideView::animate(int index, double centreX) {
    auto it = pages_.find(index);
    if (it == pages_.end()) return;
    tran::Params p;
    p.time = 400;
    p.transition = Easing::OutExpo;
    p.x = centreX;
    lastAnim_ = tran::to(it->second, p, this);
}

// Callers make sure that a next page exists. From page 2 of 5 at width 320, page 2 slides to -160
// and page 3 to 160, page 1 is removed and page 4 is built at 480, out of sight.
void SlideView::turnNext() {
    int k = cur_;
    animate(k, -w_ / 2);
    animate(k + 1, w_ / 2);
    cur_ = k + 1;
    // The page two behind goes before the one ahead comes, so four never live at once.
    if (k - 1 >= 1) removePage(k - 1);
    if (k + 2 <= count()) buildPage(k + 2, 3 * w_ / 2);
}

void SlideView::turnPrevious() {
    int k = cur_;
    animate(k, 3 * w_ / 2);
    animate(k - 1, w_ / 2);
    cur_ = k - 1;
    // k is still the old page: going from 3 to 2 removes page 4 and builds page 1 on the left.
    if (k + 1 <= count()) removePage(k + 1);
    if (k - 2 >= 1) buildPage(k - 2, -w_ / 2);
}

void SlideView::settle() {
    animate(cur_, w_ / 2);
    animate(cur_ - 1, -w_ / 2);
    animate(cur_ + 1, 3 * w_ / 2);
}

bool SlideView::onTouch(TouchEvent& e) {
    // The cancelled phase that a scroll view sends when it takes the touch over.
    if (handingOver_) return true;
    auto& input = rt().input();
    if (e.phase == Phase::Began) {
        input.setFocus(backdrop_, e.id);
        startX_ = lastX_ = e.x;
        lastY_ = e.y;
        return true;
    }
    // A touch that did not begin here is consumed but moves nothing.
    if (input.focus(e.id) != backdrop_) return true;
    auto slider = slider_.lock();
    const bool strip = options_.dashboard;
    if (e.phase == Phase::Moved) {
        tran::cancel(lastAnim_);
        double dy = e.y - e.yStart;
        double step = e.x - lastX_;
        // The first clear direction wins for the rest of the drag. On a strip any sideways step
        // claims it, unless the finger is already more than 10 away vertically: step 1 with dy 3
        // is sideways, step 1 with dy 12 is vertical.
        if (strip) {
            if (std::abs(dy) > 10 && !sideways_) vertical_ = true;
            if (step != 0 && !vertical_) sideways_ = true;
        }
        if (!sideways_ && slider && std::abs(dy) > (strip ? 1 : 10)) vertical_ = true;
        if (!vertical_) {
            // Moves by the change since the last event, as the pages already carry the earlier
            // steps.
            for (int i = cur_ - 1; i <= cur_ + 1; ++i)
                if (auto it = pages_.find(i); it != pages_.end()) it->second->x += step;
            lastX_ = e.x;
            if (std::abs(step) > (strip ? 1 : 5)) sideways_ = true;
        }
        lastY_ = e.y;
        if (vertical_ && slider) {
            // takeFocus sends a cancelled phase back into this handler, and the flag makes that
            // nested call return at once. It therefore skips the reset at the end, so vertical_ is
            // cleared here.
            handingOver_ = true;
            slider->takeFocus(e);
            handingOver_ = false;
            vertical_ = false;
        }
        return true;
    }
    // Measured over the whole drag: from 200 to 150 is -50 and turns to the next page, while
    // exactly -40 settles back.
    double distance = e.x - startX_;
    if (!vertical_ && distance < -40 && cur_ < count())
        turnNext();
    else if (!vertical_ && distance > 40 && cur_ > 1)
        turnPrevious();
    else
        settle();
    vertical_ = sideways_ = false;
    if (e.phase == Phase::Cancelled) settle();
    input.setFocus(nullptr, e.id);
    pager_->SetPage(cur_);
    return true;
}

void SlideView::nextItem() {
    // Stops at the last page without wrapping round.
    if (cur_ >= count()) return;
    turnNext();
    pager_->SetPage(cur_);
}

void SlideView::cleanUp() {
    Utils::Print("slides cleanUp");
    // Ends dragging only; the pages stay, and nextItem can still turn them.
    backdrop_->touch = nullptr;
}
