// Image views over pictures put in the cache beforehand: list, profile, custom and dynamic
// sizes, a player's picture with its unread bubble and online dot, and one left a placeholder.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Demos.h"
#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "shell/base/Globals.h"
#include "shell/kit/ImageView.h"

using namespace platform;

namespace demos {

namespace {

// A portrait-like picture: a gradient with a lighter head and shoulders.
void writePortrait(const std::string& fileName, int w, int h, SDL_Color a, SDL_Color b) {
    // Without a path in the caches folder no picture is written, and the function returns quietly.
    auto path = pathFor(fileName, Folder::Caches);
    if (!path) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The blend runs diagonally, from 0 at the top left to just under 1 at the bottom
            // right: in a 76 x 76 picture the last pixel gets 150 / 152.
            double t = double(x + y) / (w + h);
            // The difference is taken as int, so a channel can fall as well as rise: 190 towards
            // 140 at t = 0.5 gives 165.
            auto mix = [t](Uint8 p, Uint8 q) { return Uint8(p + (q - p) * t); };
            Uint8 r = mix(a.r, b.r), g = mix(a.g, b.g), bl = mix(a.b, b.b);
            // Offsets are divided by the ellipse's radii, so a point is inside when the squares
            // add up to at most 1. At 76 x 76 the head is centred on (38, 30.4) with radii of
            // 15.2.
            double hx = (x - w / 2.0) / (w * 0.2), hy = (y - h * 0.4) / (h * 0.2);
            // The centre of the shoulders lies just under the lower edge, so only the top of that
            // ellipse shows.
            double sx = (x - w / 2.0) / (w * 0.38), sy = (y - h * 1.02) / (h * 0.4);
            // The sum is capped before it goes back into a byte; 210 + 70 would otherwise wrap
            // round to 24.
            if (hx * hx + hy * hy <= 1 || sx * sx + sy * sy <= 1)
                r = Uint8(std::min(255, r + 70)), g = Uint8(std::min(255, g + 70)),
                bl = Uint8(std::min(255, bl + 70));
            // The pitch is in bytes and may include padding, so a row's start comes from pitch / 4
            // and not from w.
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, bl, 255);
        }
    IMG_SavePNG(s, path->c_str());
    SDL_FreeSurface(s);
}

std::shared_ptr<ImageView> place(Group& parent, std::shared_ptr<ImageView> v, double x, double y,
                                 const std::string& url, SDL_Color a, SDL_Color b, int picW,
                                 int picH) {
    // The picture goes under the view's own file name, where the view's cached copy belongs. The
    // url only decides whether to write one, which is why callers may pass a bare name.
    if (!url.empty()) writePortrait(v->fileName, picW, picH, a, b);
    v->view->x = x, v->view->y = y;
    parent.insert(v->view);
    return v;
}

void label(Group& parent, const std::string& text, double x, double y) {
    auto t = newText(&parent, text, x, y, TextFont, 11);
    t->setTextColor(70, 70, 70);
}

}  // namespace

void buildImageView(Runtime& rt) {
    resetGlobals();
    Group& top = rt.topLevel();
    auto bg = newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight());
    bg->setFillColor(236, 240, 244);
    auto title = newText(&top, "ImageView", 160, 20, GameFont, 26);
    title->anchorX = 0.5;
    title->setTextColor(40, 60, 120);

    // The host part comes from G().Static, so resetGlobals has to run before the first address is
    // built.
    auto url = [](const std::string& name) { return "http://" + G().Static + "/demo/" + name; };
    const SDL_Color blue{60, 110, 190, 255}, teal{30, 150, 140, 255}, plum{130, 60, 140, 255},
        sand{210, 150, 70, 255}, grey{90, 90, 100, 255}, rose{200, 80, 100, 255};
    std::vector<std::shared_ptr<ImageView>> views;
    auto list = [&](const std::string& name, double x, double y, SDL_Color a, SDL_Color b) {
        auto v = ImageView::newWithPath(url(name), ImageView::Type::List);
        return place(top, v, x, y, name, a, b, 76, 76);
    };

    label(top, "List, cached", 20, 62);
    views.push_back(list("ann.jpg", 20, 80, blue, teal));
    views.push_back(list("bo.jpg", 70, 80, plum, rose));
    views.push_back(list("cy.jpg", 120, 80, sand, grey));

    label(top, "Unread and online", 20, 134);
    auto player = list("dee.jpg", 20, 152, teal, sand);
    // The player's id, unread count and online flag are set before the loop at the end calls
    // ShowImg, so they are in place when the picture is shown.
    player->profileUserId = "2002";
    player->NumOfNewMessages = 3;
    player->IsOpponentOnline = true;
    views.push_back(player);

    label(top, "Placeholder", 150, 134);
    // No picture is written for this one and it stays out of views until the ShowImg loop is over,
    // so it keeps its placeholder.
    auto waiting = ImageView::newWithPath(url("never.jpg"), ImageView::Type::List);
    waiting->view->x = 150, waiting->view->y = 152;
    top.insert(waiting->view);

    label(top, "Profile, with a border", 20, 212);
    auto profile = ImageView::newWithPath(url("eve.jpg"), ImageView::Type::Profile);
    place(top, profile, 20, 230, "eve.jpg", rose, blue, 200, 200);
    // The border is set after placing but still ahead of ShowImg.
    profile->strokeWidth = 2;
    profile->strokeColor = 255;
    views.push_back(profile);

    label(top, "Custom 150 x 100", 150, 212);
    // The file is 300 x 200, twice the view each way, so it has to be scaled down but keeps its
    // 3:2 shape.
    auto custom = ImageView::newWithPath(url("fay.jpg"), ImageView::Type::Custom, 150, 100);
    views.push_back(place(top, custom, 150, 230, "fay.jpg", grey, teal, 300, 200));

    label(top, "Dynamic: the picture's own size", 20, 356);
    auto dynamic = ImageView::newWithPath(url("gus.jpg"), ImageView::Type::Dynamic);
    views.push_back(place(top, dynamic, 20, 374, "gus.jpg", sand, plum, 160, 110));

    for (auto& v : views) v->ShowImg();
    // Callers keep their views while they show; the stage keeps these for the run.
    views.push_back(waiting);
    // Copying the vector into the stage's data shares ownership of the views; the local pointers
    // end with this function.
    top.data["imageViewDemo"] = views;
}

}  // namespace demos
