/*
 * Builds a row of tabs over sliding pages and keeps both on the same index, cur_, which counts
 * from 1. A drag, a tab tap, nextItem or prevItem first moves the pages through turnNext or
 * turnPrevious and then calls SetPage on the row to light the matching tab. Pages sit in a map by
 * index, and an index not visited yet has no entry. A page left by a forward turn rests one width
 * to the left, one left by a backward turn two widths to the right.
 */
#include "shell/kit/NewSlideView.h"

#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

using namespace platform;

namespace {
constexpr double kRowHeight = 45;
constexpr double kTabHeight = 33;
constexpr double kInactiveHeight = 0.8, kInactiveAlpha = 0.5;
}  // namespace

// ---------------------------------------------------------------- the tab row

std::shared_ptr<TabPager> NewSlideView::CreatePager(const SlideTabs& data,
                                                    const std::shared_ptr<NewSlideView>& view) {
    auto row = std::make_shared<TabPager>();
    row->view_ = view;
    const double w = rt().contentWidth();
    const int n = static_cast<int>(data.tabs.size());
    const double gap = data.pagerGap.value_or(6), move = data.pagerMove.value_or(0);
    // With width 320, four tabs and a gap of 6, tabW is 80 - 6 = 74; the tabs then start every 76
    // units, at 9, 85, 161 and 237, and the last ends at 311.
    const double tabW = n > 0 ? w / n - gap : 0;

    auto bar = newRect(row.get(), 0, -kRowHeight / 2, w, kRowHeight);
    bar->setFillColor(255, 255, 255);
    bar->touch = [](TouchEvent&) { return true; };

    std::weak_ptr<NewSlideView> weakView = view;
    for (int i = 1; i <= n; ++i) {
        const SlideTab& rec = data.tabs[static_cast<size_t>(i - 1)];
        auto tab = std::make_shared<SlideTabButton>();
        row->insert(tab);
        tab->orgX = 3 + (tabW + 2) * (i - 1) + gap - move;
        tab->name = rec.Label;
        tab->x = tab->orgX + tabW / 2;
        tab->y = 0;
        auto back = newRoundedRect(tab.get(), -tabW / 2, -kTabHeight / 2, tabW, kTabHeight, 5);
        back->setFillColor(255, 255, 255);
        tab->pageLabel = newGroup(tab.get());
        if (auto pic =
                newImageRect(tab->pageLabel.get(), "Images/slidePager_new.png", tabW, kTabHeight)) {
            pic->x = -tabW / 2;
            pic->y = -kTabHeight / 2;
        }
        auto label = newText(tab->pageLabel.get(), rec.Label, 0, 0, TextFont, 14);
        label->anchorX = label->anchorY = 0.5;
        label->setTextColor(255, 255, 255);
        // Inactive at first: shrunk about its vertical centre, its face faded.
        tab->yScale = kInactiveHeight;
        tab->pageLabel->alpha = kInactiveAlpha;
        tab->touch = [](TouchEvent&) { return true; };
        // The view is held weakly because it owns the row, and through the row this function.
        tab->tap = [weakView, i](TapEvent&) {
            Utils::Print("on pager " + std::to_string(i) + " tap");
            native().setKeyboardFocus(nullptr);
            if (auto v = weakView.lock()) v->gotoSlide(i);
            return true;
        };
        row->Pages.push_back({tab});
    }
    return row;
}

void TabPager::resetPagers() {
    if (!Cur) return;
    auto view = view_.lock();
    // A transition still running on this tab would overwrite the values set below.
    if (view) view->stopTab(*Cur);
    auto& tab = Pages[static_cast<size_t>(*Cur - 1)].on;
    tab->yScale = 1;
    tab->pageLabel->alpha = 1;
}

void TabPager::SetPage(int i, bool forward, bool backward) {
    const int n = static_cast<int>(Pages.size());
    if (i < 1 || i > n) return;
    Cur = i;
    // The ring closes at both ends: with four tabs, tab 1 has Prev 4 and Next 2. A forward wrap
    // from 4 to 1 therefore dims tab 4, the one just left.
    Prev = i == 1 ? n : i - 1;
    Next = i == n ? 1 : i + 1;
    Pages[static_cast<size_t>(i - 1)].on->toFront();
    auto view = view_.lock();
    if (forward && view) {
        view->animateTab(i, true);
        view->animateTab(*Prev, false);
    } else if (backward && view) {
        view->animateTab(i, true);
        view->animateTab(*Next, false);
    } else {
        resetPagers();
    }
}

// ---------------------------------------------------------------- the view

NewSlideView::NewSlideView(Key, NewSlideViewOptions options) : options_(std::move(options)) {}

std::shared_ptr<NewSlideView> NewSlideView::New(NewSlideViewOptions options) {
    auto view = std::make_shared<NewSlideView>(Key{}, std::move(options));
    rt().topLevel().insert(view);
    // Kept out of the constructor because build calls shared_from_this, which works only once a
    // shared_ptr owns the view.
    view->build();
    return view;
}

void NewSlideView::build() {
    w_ = rt().contentWidth();
    h_ = options_.h.value_or(rt().contentHeight() - options_.top);
    auto self = std::static_pointer_cast<NewSlideView>(shared_from_this());
    auto row = CreatePager(options_.data, self);
    slideBackground = newRect(this, 0, 0, w_, h_);
    slideBackground->setFillColor(255, 255, 255);
    insert(row);
    Rect2 rb = row->localBounds();
    row->x = w_ / 2 - (rb.x + rb.w / 2);
    // The bar spans -22.5 to 22.5 in the row, so with the tabs inside it the row moves to y 22.5
    // and its top edge meets the view's.
    row->y = -rb.y;
    Pager = row;
    // buildPage reads Pager, so the row must be stored first. Without tabs no page is built, and
    // SetPage below ignores index 1.
    if (count() >= 1) buildPage(1);
    cur_ = 1;
    x = 0;
    y = options_.top + G().topCut;
    std::weak_ptr<NewSlideView> weak = self;
    slideBackground->touch = [weak](TouchEvent& e) {
        auto v = weak.lock();
        return v && v->onTouch(e);
    };
    Pager->SetPage(1, false, false);
}

void NewSlideView::buildPage(int index) {
    auto page = newGroup(this);
    // Without a callback, or when it returns null, an empty page is still recorded, so a later
    // visit does not build it again.
    if (options_.callback) {
        if (auto content =
                options_.callback(options_.data.tabs[static_cast<size_t>(index - 1)], *this))
            page->insert(content);
    }
    // A page on its first visit appears in place without sliding in: turnNext and turnPrevious
    // return right after building it.
    page->x = 0;
    page->y = Pager->height() / 2;
    pages_[index] = page;
    // The tab row stands in front of every page.
    Pager->toFront();
}

void NewSlideView::animate(int index, double toX) {
    auto it = pages_.find(index);
    // settle passes the neighbours of cur_ unchecked; an index with no page, such as 0, ends here.
    if (it == pages_.end()) return;
    tran::Params p;
    p.time = 400;
    p.transition = Easing::OutExpo;
    p.x = toX;
    lastAnim_ = tran::to(it->second, p, this);
}

void NewSlideView::turnNext() {
    int k = cur_;
    animate(k, -w_);
    cur_ = k + 1 > count() ? 1 : k + 1;
    auto it = pages_.find(cur_);
    if (it == pages_.end()) {
        buildPage(cur_);
        return;
    }
    // Page 1, left by a forward turn, rests at -w_; without this jump the wrap would bring it in
    // from the left.
    if (cur_ == 1) it->second->x = w_;  // in from just right of the screen
    animate(cur_, 0);
}

void NewSlideView::turnPrevious() {
    int k = cur_;
    animate(k, 2 * w_);
    cur_ = k - 1 < 1 ? count() : k - 1;
    auto it = pages_.find(cur_);
    if (it == pages_.end()) {
        buildPage(cur_);
        return;
    }
    if (k == 1) it->second->x = -w_;  // in from just left of the screen
    animate(cur_, 0);
}

void NewSlideView::settle() {
    animate(cur_, 0);
    animate(cur_ - 1, -w_);
    animate(cur_ + 1, 2 * w_);
}

bool NewSlideView::tabsAnimating() const {
    auto& transitions = rt().transitions();
    for (auto& [i, a] : tabAnims_)
        if ((a.height && transitions.isRunning(*a.height)) ||
            (a.face && transitions.isRunning(*a.face)))
            return true;
    return false;
}

void NewSlideView::stopTab(int index) {
    auto it = tabAnims_.find(index);
    if (it == tabAnims_.end()) return;
    tran::cancel(it->second.height);
    tran::cancel(it->second.face);
    tabAnims_.erase(it);
}

void NewSlideView::animateTab(int index, bool active) {
    if (!Pager || index < 1 || index > static_cast<int>(Pager->Pages.size())) return;
    // A turn replaces what still runs on the same tab, so quick turns leave each tab as the
    // last one set it.
    stopTab(index);
    auto& tab = Pager->Pages[static_cast<size_t>(index - 1)].on;
    tran::Params height;
    height.time = 400;
    height.transition = Easing::OutExpo;
    height.yScale = active ? 1 : kInactiveHeight;
    tran::Params face = height;
    // The face sits inside the tab, so scaling it as well would multiply the two to 0.8 x 0.8 =
    // 0.64. Fading only the face leaves the white rectangle behind it opaque.
    face.yScale.reset();
    face.alpha = active ? 1 : kInactiveAlpha;
    TabAnimations& a = tabAnims_[index];
    a.height = tran::to(tab, height, this);
    a.face = tran::to(tab->pageLabel, face, this);
}

bool NewSlideView::onTouch(TouchEvent& e) {
    auto& input = rt().input();
    if (e.phase == Phase::Began) {
        // Focus ties the rest of this touch to the backdrop; later events of a touch without it
        // are answered true and change nothing.
        input.setFocus(slideBackground, e.id);
        startX_ = lastX_ = e.x;
        return true;
    }
    if (input.focus(e.id) != slideBackground) return true;
    if (e.phase == Phase::Moved) {
        tran::cancel(lastAnim_);
        if (tabsAnimating()) return true;
        double step = e.x - lastX_;
        lastX_ = e.x;
        // The neighbours travel with the current page, so they keep their distance from it; those
        // not built yet are passed over.
        for (int i = cur_ - 1; i <= cur_ + 1; ++i)
            if (auto it = pages_.find(i); it != pages_.end()) it->second->x += step;
        return true;
    }
    double distance = e.x - startX_;
    // A drag from 200 to 150 gives -50 and turns forward, while exactly 40 either way only
    // settles. Unlike nextItem, a drag does not wrap: pulling forward on the last page settles
    // too.
    bool forward = distance < -40 && cur_ < count();
    bool backward = distance > 40 && cur_ > 1;
    if (forward)
        turnNext();
    else if (backward)
        turnPrevious();
    else
        settle();
    if (e.phase == Phase::Cancelled) settle();
    input.setFocus(nullptr, e.id);
    // After a mere settle both flags are false, and SetPage makes the current tab active without
    // an animation.
    Pager->SetPage(cur_, forward, backward);
    return true;
}

void NewSlideView::nextItem() {
    // With no tabs, turnNext would set cur_ to 1 and build that page from an empty list.
    if (count() == 0) return;
    turnNext();
    Pager->SetPage(cur_, true, false);
}

void NewSlideView::prevItem() {
    if (count() == 0) return;
    turnPrevious();
    Pager->SetPage(cur_, false, true);
}

void NewSlideView::gotoSlide(int i) {
    // The loops below depend on this check: nextItem wraps, so an index past the last would never
    // be reached. Going from 1 to 3 turns through page 2 and builds it if needed.
    if (i < 1 || i > count()) return;
    Utils::Print("gotoSlide " + std::to_string(i), "current slide " + std::to_string(cur_));
    while (cur_ < i) nextItem();
    while (cur_ > i) prevItem();
}
