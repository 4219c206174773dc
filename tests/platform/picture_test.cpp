/*
 * Checks that a picture decoded in the background for the display draws the same pixels as one
 * decoded plainly from the same file. Each test writes a small PNG to the temporary folder, asks
 * for the display decode and runs the runtime until its callback delivers the picture. Decodes are
 * shared by path, so the file has to be forgotten before the plain decode is loaded, or the same
 * picture would come back. A headless renderer then draws the pictures, and pixels are compared,
 * or the display copy is painted over to show that it is what gets drawn.
 */
#include "platform/draw/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/draw/Renderer.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// A picture with a gradient both ways, so a stretch shows in every pixel.
void writeGradient(const std::string& name, int w, int h) {
    // Both sides must be longer than 1, as the colours are divided by w - 1 and h - 1. At width
    // 30, x = 15 gives 15 * 255 / 29 = 131 and x = 29 gives 255.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 255 / (w - 1)), p[1] = Uint8(y * 255 / (h - 1)), p[2] = 90, p[3] = 255;
        }
    // ASSERT leaves only this helper, not the test that called it.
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
    // Taken off again so that the next call finds the stage as it was; the renderer's surface
    // still holds the frame just drawn.
    img->removeSelf();
    SDL_Surface* s = r.surface();
    std::vector<Uint32> px;
    // The loops work at 2 pixels a unit: (10, 10) is pixel (20, 20), and a 30 x 20 picture gives
    // 60 x 40 = 2400 pixels.
    for (int y = 20; y < 20 + 2 * pic->height; ++y)
        for (int x = 20; x < 20 + 2 * pic->width; ++x)
            px.push_back(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          y * s->pitch + x * 4));
    return px;
}

// A picture of noise, alpha included, so that any stretch or sampling shows.
void writeNoise(const std::string& name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    uint32_t seed = 99;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            // The generator wraps at 32 bits and its top byte is used. The seed is constant, so
            // each run writes the same picture.
            for (int k = 0; k < 4; ++k) p[k] = Uint8((seed = seed * 1664525u + 1013904223u) >> 24);
        }
    ASSERT_EQ(IMG_SavePNG(s, pathFor(name, Folder::Temporary)->c_str()), 0);
    SDL_FreeSurface(s);
}

std::vector<Uint8> wholeFrame(Renderer& r) {
    SDL_Surface* s = r.surface();
    const Uint8* p = static_cast<const Uint8*>(s->pixels);
    // A copy, since the next draw overwrites the surface.
    return std::vector<Uint8>(p, p + size_t(s->pitch) * s->h);
}

// How an image of a picture is shown: its frame in the picture, its size and its placing.
struct Placing {
    const char* name;
    Rect2 frame;  // empty: the whole picture
    double w, h;  // 0: the frame's
    std::function<void(ImageObject&)> place;
};

void PrintTo(const Placing& p, std::ostream* os) {
    *os << p.name;
}

class DecodeForDisplay : public ::testing::TestWithParam<Placing> {};

}  // namespace

// However the picture is shown, a decode for the display draws what the plain decode draws.
TEST_P(DecodeForDisplay, DrawsWhatThePlainDecodeDraws) {
    // One noise picture is drawn twice in the same placing, from the plain and from the display
    // decode, and the whole frames are compared, so a pixel spilt outside the image counts too.
    TestRuntime t;
    auto renderer = Renderer::headless(640, 1136);
    writeNoise("noise.png", 31, 21);
    PicturePtr dense;
    decodePictureAsync(
        "noise.png", Folder::Temporary, [&](PicturePtr p) { dense = std::move(p); }, true);
    ASSERT_TRUE(t.runUntil([&] { return dense != nullptr; }, 2000));
    forgetPicture("noise.png", Folder::Temporary);
    PicturePtr plain = loadPicture("noise.png", Folder::Temporary);
    ASSERT_TRUE(plain);
    // Were the two the same picture, the comparison would pass without testing anything.
    ASSERT_NE(plain, dense);
    const Placing& p = GetParam();
    auto drawn = [&](const PicturePtr& pic) {
        Rect2 f = p.frame.empty() ? Rect2{0, 0, double(pic->width), double(pic->height)} : p.frame;
        auto img = std::make_shared<ImageObject>(pic, f, p.w > 0 ? p.w : f.w, p.h > 0 ? p.h : f.h);
        t.rt().topLevel().insert(img);
        img->x = 10, img->y = 10;
        if (p.place) p.place(*img);
        renderer->draw(t.rt());
        img->removeSelf();
        return wholeFrame(*renderer);
    };
    std::vector<Uint8> fromPlain = drawn(plain), fromDense = drawn(dense);
    size_t differing = 0;
    // Counted rather than compared as vectors: a frame of 640 x 1136 is about 2.9 million bytes,
    // too much to print on failure.
    for (size_t i = 0; i < fromPlain.size(); ++i) differing += fromPlain[i] != fromDense[i];
    EXPECT_EQ(differing, 0u);
}

// Off the grid, x = 10.3 is pixel 20.6; "Smaller" squeezes 31 x 21 into 20 x 13; the frame {5, 3,
// 12, 9} ends at (17, 12), inside the picture.
INSTANTIATE_TEST_SUITE_P(
    Placings, DecodeForDisplay,
    ::testing::Values(Placing{"AtItsSize", {}, 0, 0, nullptr},
                      Placing{"OffThePixelGrid", {}, 0, 0, [](ImageObject& i) { i.x = 10.3; }},
                      Placing{
                          "Scaled", {}, 0, 0, [](ImageObject& i) { i.xScale = i.yScale = 1.5; }},
                      Placing{"Smaller", {}, 20, 13, nullptr},
                      Placing{"Faded", {}, 0, 0, [](ImageObject& i) { i.alpha = 0.6; }},
                      Placing{"Turned", {}, 0, 0, [](ImageObject& i) { i.rotation = 20; }},
                      Placing{"AFrameOfIt", {5, 3, 12, 9}, 0, 0, nullptr}),
    [](const ::testing::TestParamInfo<Placing>& i) { return std::string(i.param.name); });

TEST(PictureTest, ADecodeForTheDisplayKeepsItsSizeAndDrawsTheSamePixels) {
    TestRuntime t;
    auto renderer = Renderer::headless(640, 1136);
    // The sizes of 60 x 40 expected below hold only at this scale.
    ASSERT_EQ(t.rt().pixelScaleX(), 2);
    writeGradient("gradient.png", 30, 20);

    PicturePtr dense;
    // Set apart from `dense`, so a callback with a null picture ends the wait and fails at the
    // check for it, not by running out of time.
    bool ready = false;
    uint64_t loopDecodes = loopDecodeCount();
    decodePictureAsync(
        "gradient.png", Folder::Temporary,
        [&](PicturePtr p) {
            dense = std::move(p);
            ready = true;
        },
        true);
    ASSERT_TRUE(t.runUntil([&] { return ready; }, 2000));
    EXPECT_EQ(loopDecodeCount(), loopDecodes);
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->width, 30);
    EXPECT_EQ(dense->height, 20);
    // The file's own pixels are kept beside the stretched copy, so code that reads `surface` still
    // sees 30 x 20.
    EXPECT_EQ(dense->surface->w, 30);
    ASSERT_NE(dense->display, nullptr);
    EXPECT_EQ(dense->display->w, 60);
    EXPECT_EQ(dense->display->h, 40);
    // Shared by its path like any other decode.
    EXPECT_EQ(loadPicture("gradient.png", Folder::Temporary), dense);

    for (double alpha : {1.0, 0.5}) {
        SCOPED_TRACE(alpha);
        auto fromDense = drawnAt(t, *renderer, dense, alpha);
        // `dense` is held by the test and survives this; only the sharing by path ends, so the
        // load below decodes anew in both passes.
        forgetPicture("gradient.png", Folder::Temporary);
        PicturePtr plain = loadPicture("gradient.png", Folder::Temporary);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->surface->w, 30);
        EXPECT_EQ(drawnAt(t, *renderer, plain, alpha), fromDense);
    }
}

TEST(PictureTest, ADecodeForTheDisplayIsDrawnAtItsOwnSizeFromItsDisplayCopy) {
    TestRuntime t;
    writeGradient("gradient.png", 30, 20);
    PicturePtr dense;
    decodePictureAsync(
        "gradient.png", Folder::Temporary, [&](PicturePtr p) { dense = std::move(p); }, true);
    ASSERT_TRUE(t.runUntil([&] { return dense != nullptr; }, 2000));
    ASSERT_NE(dense->display, nullptr);
    // Marked, so that what is drawn from it shows: nothing stretches the file's pixels again.
    SDL_FillRect(dense->display, nullptr, SDL_MapRGBA(dense->display->format, 1, 2, 3, 255));
    auto renderer = Renderer::headless(640, 1136);
    // Had any pixel been stretched from the 30 x 20 surface, it would show the gradient, whose
    // blue is 90, instead of 3.
    for (Uint32 px : drawnAt(t, *renderer, dense, 1.0)) {
        Uint8 r, g, b;
        SDL_GetRGB(px, renderer->surface()->format, &r, &g, &b);
        ASSERT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    }
}
