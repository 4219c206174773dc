/*
 * Builds the shares strip on the board and fills it with a paged slider of thumbnails.
 * GetLatestSharesContainer lays out the frame, stores the strip in the global LatestCont and calls
 * UpdateLatestShares, which can also be called alone to refill it. That function cuts the
 * contributions into pages and hands them to the slider, with buildPage as the callback that draws
 * a page. A tap on a thumbnail goes to openChallenge, which inserts the challenge's page into the
 * board.
 */
#include "playboard/SharesStrip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/widget/TabBar.h"
#include "playboard/BoardState.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/Registry.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;
using rec::Json;

namespace playboard {

namespace {

constexpr double PicW = 307, PicH = 120;
constexpr double ThumbW = 88, ThumbH = 74;
constexpr size_t PerPage = 3;

// Null when LatestCont is empty, holds another type of group or was already removed, so callers
// need just one check.
std::shared_ptr<SharesStrip> liveStrip() {
    auto s = std::dynamic_pointer_cast<SharesStrip>(G().LatestCont);
    return s && !s->isRemoved() ? s : nullptr;
}

void openChallenge(const Json& contribution) {
    Sounds::onClick();
    auto& open = slots::shares().ItemPage;
    if (!open) return slots::logMissing("SharesStrip", "ItemPage");
    auto q = contribution.find("Q");
    const Json* id =
        q != contribution.end() && q->is_object() && q->contains("Id") ? &(*q)["Id"] : nullptr;
    // The page is built only once both an id and a board exist, since it needs a parent to go
    // into.
    auto wire = rec::WireId::from(id);
    auto b = board();
    if (!wire || !b) return;
    auto page = open(*wire);
    if (!page) return;
    page->Close = showTabaBar;
    b->insert(page);
    page->y = 0;
}

ObjPtr buildPage(const Json& page) {
    auto g = newGroup(nullptr);
    g->name = "sharesPage";
    // The paged view centres a page by what it holds: an unseen span over the three places keeps
    // a short last page's thumbnails in the first places.
    auto span = newRect(g.get(), 100 - ThumbW / 2, 0, 2 * 100 + ThumbW, ThumbH);
    span->isVisible = false;
    const Json* targets = page.contains("targets") ? &page["targets"] : nullptr;
    if (!targets || !targets->is_array()) return g;
    double i = 1;
    for (const Json& target : *targets) {
        // Places are 100 apart: three thumbnails start at 56, 156 and 256, and the last ends at
        // 344, where the span ends too.
        double left = i * 100 - ThumbW / 2;
        newRect(g.get(), left, 0, ThumbW, ThumbH)->setFillColor(255, 255, 255);
        auto url = target.contains("ImageURL") ? rec::asText(&target["ImageURL"]) : std::nullopt;
        auto pic =
            ImageView::newWithPath(url.value_or(""), ImageView::Type::Custom, ThumbW, ThumbH);
        pic->strokeWidth = 1;
        pic->strokeColor = 0;
        // The target is captured by copy because a tap can come long after this loop's reference
        // has gone.
        pic->onImgTouch = [target] { openChallenge(target); };
        g->insert(pic->view);
        pic->view->x = left, pic->view->y = 0;
        pic->view->name = "sharesThumb";
        // The first thumbnail that stands ends the log-in scene's splash.
        pic->ShowImg([] { removeSplash(); });
        ++i;
    }
    return g;
}

}  // namespace

GroupPtr GetLatestSharesContainer() {
    const GlobalState& g = G();
    const double W = rt().contentWidth();
    auto strip = std::make_shared<SharesStrip>();
    strip->name = "LatestCont";
    // Must be set before UpdateLatestShares runs, which finds the strip through this handle.
    G().LatestCont = strip;
    newImageRect(strip.get(), "Images/Dashboard/last-contribution-smaller.png", PicW, PicH);
    newRect(strip.get(), -7 + g.LeftCut, 0, 8, PicH)->setFillColor(255, 255, 255);
    newRect(strip.get(), W - 14, 0, 8, PicH)->setFillColor(255, 255, 255);

    auto title = newText(strip.get(), "Community shares", 0, 3 + g.fontfixH, TextFont, 17);
    title->setTextColor(255, 255, 255);
    title->x = W / 2 - 10 - title->width() / 2;

    auto link = newText(strip.get(), "All Shares", 0, 4 + g.fontfixH, TextFont, 14);
    link->setTextColor(255, 255, 255);
    // For example, with W 320, a title 140 wide and a link 70 wide, the link starts at 227 and the
    // centred title at 80; the limit 227 - 8 - 140 then moves the title to 79.
    link->x = PicW - 10 - link->width();
    // Centred, the title would run into the link: it gives way to the left.
    title->x = std::min(title->x, link->x - 8 - title->width());
    auto underline = newRect(strip.get(), link->x, link->y + link->height() - 1, link->width(), 1);
    underline->setFillColor(255, 255, 255);
    auto area = Utils::hitArea(strip.get(), link->x, link->y, link->width(), link->height());
    area->name = "allSharesLink";
    area->tap = [](TapEvent&) {
        if (auto bar = G().tabBar.lock())
            bar->setSelected(static_cast<int>(TabBarButtonIds::TabBarButtonAllShares), true);
        return true;
    };

    UpdateLatestShares();
    return strip;
}

void UpdateLatestShares() {
    GlobalState& g = G();
    auto strip = liveStrip();
    if (!strip) return;
    // Lowered only when a strip stands, so without one the request stays pending.
    g.needsShowContributions = false;
    std::vector<Json> pages;
    const Json* all = g.LatestContributions.node();
    if (!all || !all->is_array() || all->empty()) return;
    for (size_t i = 0; i < all->size(); ++i) {
        // Seven contributions give pages of 3, 3 and 1, with Ids 1 to 3.
        if (i % PerPage == 0)
            pages.push_back(
                {{"Id", static_cast<int64_t>(pages.size() + 1)}, {"targets", Json::array()}});
        pages.back()["targets"].push_back((*all)[i]);
    }
    // Reached only with a non-empty list, so an empty one leaves the old slider in place.
    if (strip->slider) strip->slider->removeSelf();
    SlideViewOptions o;
    o.data = std::move(pages);
    o.callback = buildPage;
    o.h = 86;
    o.top = 23;
    o.dashboard = true;
    // gs is passed only while the games container stands; removePlayboardCons takes both down
    // together.
    if (auto b = board(); b && b->ActiveGamesCon) o.slider = b->gs;
    auto slider = SlideView::New(std::move(o));
    slider->name = "sharesSlider";
    strip->insert(1, slider);
    slider->x = -7;
    slider->y -= g.topCut;
    strip->slider = slider;
}

}  // namespace playboard
