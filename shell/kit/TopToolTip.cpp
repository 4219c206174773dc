#include "shell/kit/TopToolTip.h"

#include <utility>

#include "platform/core/Input.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace Utils {

namespace {
// Takes the veil away once the tool tip is gone, however it went: left alone on the top level, a
// shown veil would take every touch for good.
struct VeilGoes : OwnedWork {
    std::weak_ptr<RectObject> veil;
    void ownerGone() override {
        if (auto v = veil.lock()) v->removeSelf();
    }
};

tran::Params fade(double alpha) {
    tran::Params p;
    p.time = 600;
    p.alpha = alpha;
    p.transition = Easing::OutExpo;
    return p;
}
}  // namespace

TopToolTip::TopToolTip(const std::string& title, double top, double pointerX, double boxHeight,
                       const ObjPtr& anchor,
                       const std::function<void(const GroupPtr& content)>& builder,
                       std::function<void()> onHide)
    : onHide_(std::move(onHide)) {
    name = "topToolTip";
    const double width = rt().contentWidth();

    // Made before the tool tip takes its place on the top level, so it lies under it.
    bgscreen = newRect(nullptr, G().LeftCut, G().topCut, 360, 570);
    bgscreen->name = "bgscreen";
    bgscreen->setFillColor(255, 255, 255, 150);
    // Also the tap of a press that began before the veil came up.
    bgscreen->blocksInput = true;
    auto veilGoes = std::make_shared<VeilGoes>();
    veilGoes->veil = bgscreen;
    Owner(this).adopt(veilGoes);
    // The veil keeps that work alive: the tool tip may be freed before it runs.
    bgscreen->touch = [veilGoes](TouchEvent&) {
        Print("tooltip bgscreen touch");
        return true;
    };
    bgscreen->tap = [](TapEvent&) {
        Print("tooltip bgscreen tap");
        return true;
    };

    if (anchor) {
        if (auto p = anchor->parentPtr()) tparent = p;
        tx = anchor->x, ty = anchor->y;
    }

    if (auto pointer = newImageRect(this, "Images/TopPopUpCur2.png", 10, 8))
        pointer->x = pointerX, pointer->y = top;
    auto box = newRoundedRect(this, (width - 303) / 2, top + 18, 303, boxHeight, 6);
    box->name = "box";
    box->setFillColor(255, 255, 255);
    box->setStrokeColor(0, 0, 0);
    box->setStrokeWidth(1);
    content = newGroup(this);
    content->name = "content";
    content->x = 15, content->y = box->y + 35;
    if (auto header = newImageRect(this, "Images/TopPopUpHeaderBG.png", 305, 36))
        header->x = (width - 305) / 2, header->y = top + 6;
    auto text = newText(this, title, 15, top + 18, TextFontBold, title.size() > 15 ? 13 : 14);
    text->name = "title";
    text->setTextColor(255, 255, 255);

    auto close = newImageRect(this, "Images/NewGameGroupClose.png", 30, 30);
    close->name = "closePicture";
    close->x = width / 2 + 152.5 - 3 - 30, close->y = top + 8;
    // A press and its release both reach it; only a release on it closes, once.
    close->touch = [this, pic = close.get()](TouchEvent& e) {
        if (e.phase == Phase::Began) {
            rt().input().setFocus(pic->shared_from_this(), e.id);
        } else if (e.phase == Phase::Ended || e.phase == Phase::Cancelled) {
            rt().input().setFocus(nullptr, e.id);
            if (e.phase == Phase::Ended && pic->contentBounds().contains(e.x, e.y)) {
                rt().input().cancelTap(e.id);  // the veil under it hears nothing of it
                closeAction();
            }
        }
        return true;
    };

    if (builder) builder(content);

    // Once the close action has put closeCB back, close() must not put it back again over what
    // came into the slot since: these two steps bracket the hook's own undo.
    onClose([this] {
        if (closeCBPutBack_) G().closeCB = closeCBAtClose_;
    });
    savedCloseCB_ = G().closeCB;
    installHook(G().closeCB, [this] { closeAction(); });
    onClose([this] {
        if (closeCBPutBack_) closeCBAtClose_ = G().closeCB;
    });
}

void TopToolTip::closeAction() {
    Sounds::onClick();
    hide();
    G().closeCB = savedCloseCB_;
    closeCBPutBack_ = true;
}

void TopToolTip::hide() {
    tran::to(bgscreen, fade(0), this);
    if (auto fn = onHide_) fn();
}

void TopToolTip::show() {
    tran::to(bgscreen, fade(1), this);
}

std::shared_ptr<TopToolTip> CreateTopToolTip(
    const std::string& title, double top, double pointerX, double boxHeight, const ObjPtr& anchor,
    const std::function<void(const GroupPtr& content)>& builder, std::function<void()> onHide) {
    return Screen::make<TopToolTip>(nullptr, title, top, pointerX, boxHeight, anchor, builder,
                                    std::move(onHide));
}

}  // namespace Utils
