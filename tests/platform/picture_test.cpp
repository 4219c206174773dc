#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"
#include "platform/store/Paths.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// A picture with a gradient both ways, so a stretch shows in every pixel.
void writeGradient(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 255 / (w - 1)), p[1] = Uint8(y * 255 / (h - 1)), p[2] = 90, p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(s, pathFor(name, Folder::Temporary)->c_str()), 0);
    SDL_FreeSurface(s);
}

// The frame's pixels where a picture of w x h units drawn at (10, 10) lands.
std::vector<Uint32> drawnAt(TestRuntime& t, Renderer& r, const PicturePtr& pic, double alpha) {
    auto img = std::make_shared<ImageObject>(
        pic, Rect2{0, 0, double(pic->width), double(pic->height)}, pic->width, pic->height);
    t.rt().topLevel().insert(img);
    img->x = img->y = 10;
    img->alpha = alpha;
    r.draw(t.rt());
    img->removeSelf();
    SDL_Surface* s = r.surface();
    std::vector<Uint32> px;
    for (int y = 20; y < 20 + 2 * pic->height; ++y)
        for (int x = 20; x < 20 + 2 * pic->width; ++x)
            px.push_back(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                         y * s->pitch + x * 4));
    return px;
}

}  // namespace

TEST(PictureTest, ADecodeForTheDisplayKeepsItsSizeAndDrawsTheSamePixels) {
    TestRuntime t;
    auto renderer = Renderer::headless(640, 1136);
    ASSERT_EQ(t.rt().pixelScaleX(), 2);
    writeGradient("gradient.png", 30, 20);

    PicturePtr dense;
    bool ready = false;
    uint64_t loopDecodes = loopDecodeCount();
    decodePictureAsync("gradient.png", Folder::Temporary, [&](PicturePtr p) {
        dense = std::move(p);
        ready = true;
    }, true);
    ASSERT_TRUE(t.runUntil([&] { return ready; }, 2000));
    EXPECT_EQ(loopDecodeCount(), loopDecodes);
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->width, 30);
    EXPECT_EQ(dense->height, 20);
    EXPECT_EQ(dense->surface->w, 60);
    EXPECT_EQ(dense->surface->h, 40);
    // Shared by its path like any other decode.
    EXPECT_EQ(loadPicture("gradient.png", Folder::Temporary), dense);

    for (double alpha : {1.0, 0.5}) {
        SCOPED_TRACE(alpha);
        auto fromDense = drawnAt(t, *renderer, dense, alpha);
        forgetPicture("gradient.png", Folder::Temporary);
        PicturePtr plain = loadPicture("gradient.png", Folder::Temporary);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->surface->w, 30);
        EXPECT_EQ(drawnAt(t, *renderer, plain, alpha), fromDense);
    }
}
