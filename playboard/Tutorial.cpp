#include "playboard/Tutorial.h"

#include <string>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/NavigationView.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace playboard {

namespace {

constexpr double picW = 320, picH = 480;

std::shared_ptr<RectObject> clearArea(Group* parent, double x, double y, double w, double h,
                                      const std::string& name) {
    auto r = Utils::hitArea(parent, x, y, w, h);
    r->name = name;
    return r;
}

}  // namespace

std::shared_ptr<Wizard> Wizard::GetScreen(std::optional<bool> alternate,
                                          std::function<void()> onDone) {
    (void)alternate;
    auto w = Screen::make<Wizard>(nullptr);
    w->onDone_ = std::move(onDone);
    w->build();
    return w;
}

bool Wizard::closeAction() {
    // The screen stays in place and on the back-key stack while it slides out: a back key or a
    // tap in that time must not close it, and run what follows its close, again.
    if (closed_) return true;
    closed_ = true;
    Sounds::onClick();
    G().closeCB = [] {};
    if (Close) {
        auto close = Close;  // the opener may replace or clear it
        close();
    }
    return true;
}

void Wizard::build() {
    const double W = rt().contentWidth(), H = rt().contentHeight();
    auto veil = newRect(this, 0, 0, W, H);
    veil->setFillColor(255, 255, 255);
    veil->blocksInput = true;
    veil->touch = [](TouchEvent&) { return true; };
    veil->tap = [](TapEvent&) { return true; };

    installHook(G().closeCB, [this] { closeAction(); });

    SlideViewOptions o;
    for (int n = 1; n <= pageCount; ++n) o.data.push_back(rec::Json{{"id", n}});
    o.h = H;
    o.top = 0;
    o.callback = [this](const rec::Json& record) {
        return buildPage(rec::asInt(&record["id"]).value_or(1));
    };
    slides_ = SlideView::New(std::move(o));
    insert(slides_);
    slides_->y = 0;
    // The pager stands by its top 3 above the view's bottom, here the screen's own: it would hang
    // half below the edge, so here it stands 3 above it by its bottom.
    if (const auto& pager = slides_->pager()) {
        Rect2 b = pager->localBounds();
        pager->y = H - 3 - (b.y + b.h);
    }

    onAndroidBack = [this] { return closeAction(); };
    addAndroidBackListener(shared_from_this());
}

ObjPtr Wizard::buildPage(int n) {
    const double W = rt().contentWidth(), H = rt().contentHeight();
    auto page = newGroup(nullptr);
    auto black = newRect(page.get(), 0, 0, W, H + 5);
    black->setFillColor(0, 0, 0);
    const double px = (W - picW) / 2, py = (H + 5 - picH) / 2;
    auto pic = newImageRect(page.get(), "Images/Wizzard/tutorial" + std::to_string(n) + ".jpg",
                            picW, picH);
    pic->x = px, pic->y = py;
    pic->name = "tutorial" + std::to_string(n);

    if (n < pageCount) {
        pic->tap = [this](TapEvent&) {
            if (slides_) slides_->nextItem();
            return true;
        };
    } else {
        auto action =
            clearArea(page.get(), W / 2 - 150, py + picH / 2 + 85 - 35, 300, 70, "tutorialAction");
        action->tap = [this](TapEvent&) {
            finish();
            return true;
        };
    }
    auto skip = clearArea(page.get(), px + picW - 13 - 50, py + picH - 40, 50, 40, "tutorialSkip");
    skip->tap = [this](TapEvent&) { return closeAction(); };
    return page;
}

void Wizard::finish() {
    if (closed_) return;
    auto onDone = onDone_;  // the close may free the screen
    closeAction();
    if (auto& rebuild = slots::board().UpdateUserEventList)
        rebuild();
    else
        Utils::Print("Wizard: no event buckets to rebuild");
    // Unowned: the tips show on the board after the tutorial has gone.
    timer::performWithDelay(200, [] {
        if (!G().handleEvents) return Utils::Print("Wizard: no header tips to show");
        G().handleEvents(EventPlaceType::OnHeaderTip, 1, G().PlayBoard.lock(), [] {});
    });
    if (onDone) onDone();
}

}  // namespace playboard
