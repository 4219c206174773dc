/*
 * Builds small stages, draws them without a window and checks the pixels that come out, along with
 * the picture files saved from them. A shared fixture owns the runtime and makes its renderer at
 * the first draw; tests change objects, draw again and sample points given in content units. Some
 * tests also read the renderer's counters, to see that texts reuse their pictures. Parameterised
 * fixtures add groups coming into view, files rewritten under a cached picture, and scenes drawn
 * with and without the renderer's shortcuts and compared byte for byte. Shortcuts are one setting
 * for all renderers, so it is put back after each such test.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/device/Bridges.h"
#include "platform/device/NativeUI.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"
#include "platform/net/Http.h"
#include "platform/store/Files.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

// Draws the stage headless at 640 x 1136 (2 pixels per unit) and samples it.
class RenderTest : public ::testing::Test {
  protected:
    // Uses the members' own defaults: a 640 x 1136 frame and the runtime's standard device.
    RenderTest() = default;
    // Another display, drawn on a frame of its own size.
    RenderTest(testing_support::TestRuntimeOptions options, int w, int h)
        : frameW(w), frameH(h), t(options) {}
    void draw() {
        // Made at the first draw, so `renderer` is null until then and a test must draw before it
        // samples or reads the counters. Later draws keep the same renderer with its caches, which
        // several tests rely on.
        if (!renderer) renderer = Renderer::headless(frameW, frameH);
        ASSERT_NE(renderer, nullptr);
        renderer->draw(t.rt());
    }
    // The pixel at a content point.
    Color at(double cx, double cy) {
        SDL_Surface* s = renderer->surface();
        // The factor of 2 is fixed, so this suits the default frame only. Coordinates are not
        // checked: x must stay in 0 to below 320 and y in 0 to below 568. A step of 0.5 is one
        // pixel, so 10.5 is pixel 21.
        int x = static_cast<int>(cx * 2), y = static_cast<int>(cy * 2);
        Uint32 v = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                    y * s->pitch + x * 4);
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
        return Color{r, g, b, a};
    }
    // A picture file in the temporary folder, painted by a function of its pixel.
    std::string writePicture(const std::string& name, int w, int h,
                             const std::function<Color(int, int)>& paint) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color c = paint(x, y);
                auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        std::string path = *pathFor(name, Folder::Temporary);
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value. The name
        // is returned so that the call can stand where an image's file name is wanted.
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return name;
    }

    int frameW = 640, frameH = 1136;
    // The order of these members matters: `t` is built from the options before `top` takes its
    // address from it, and the renderer, declared after `t`, is destroyed before the runtime it
    // drew.
    TestRuntime t;
    std::unique_ptr<Renderer> renderer;
    Group* top = &t.rt().topLevel();
};

const Color kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// Alpha is left out of the comparison. The tolerance absorbs rounding in the blending, such as 63
// where 64 is expected.
bool near(Color a, Color b, int tol = 8) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Each argument is evaluated once and kept, so the message reports the very colour that was
// compared. A colour written with braces needs parentheses around it at the call, or its commas
// would split it into several macro arguments.
#define EXPECT_COLOR(actual, expected)                                                            \
    do {                                                                                          \
        Color a_ = (actual), e_ = (expected);                                                     \
        EXPECT_TRUE(near(a_, e_)) << #actual << " is " << int(a_.r) << "," << int(a_.g) << ","    \
                                  << int(a_.b) << " not " << int(e_.r) << "," << int(e_.g) << "," \
                                  << int(e_.b);                                                   \
    } while (0)

TEST_F(RenderTest, FillsRectanglesAndMultipliesAlphaDownTheTree) {
    auto r = newRect(top, 10, 10, 20, 20);
    r->setFillColor(255, 0, 0);
    auto g = newGroup(top);
    g->alpha = 0.5;
    auto inner = newGroup(g.get());
    inner->alpha = 0.5;
    auto w = newRect(inner.get(), 100, 10, 20, 20);
    w->setFillColor(255);
    draw();
    EXPECT_COLOR(at(20, 20), kRed);
    EXPECT_COLOR(at(40, 40), kBlack);
    // Two groups at 0.5 leave a quarter of white over black: 255 * 0.25 = 63.75. Were only one
    // alpha applied, this would be about 128.
    EXPECT_COLOR(at(110, 20), (Color{64, 64, 64, 255}));
}

TEST_F(RenderTest, RoundedRectanglesFillToTheirCornersWithoutSeams) {
    // An opaque one is drawn as rectangles and corner fans, a translucent one as one polygon.
    auto opaque = newRoundedRect(top, 10, 10, 100, 60, 10);
    opaque->setFillColor(255, 0, 0);
    auto half = newRoundedRect(top, 150, 10, 100, 60, 10);
    half->setFillColor(255, 255, 255, 128);
    draw();
    for (double x0 : {10.0, 150.0}) {
        SCOPED_TRACE(x0);
        // White at alpha 128 over black gives 128. A pixel painted twice where two parts overlap
        // would come out near 192, so the translucent shape shows overlaps as well as gaps.
        Color fill = x0 == 10 ? kRed : Color{128, 128, 128, 255};
        // The arc's centre lies 10 units in from both sides. This point is 9.5 short of it each
        // way, 13.4 in all and so beyond the radius of 10; the point 4 units in is 8.5 away and
        // must be filled.
        EXPECT_COLOR(at(x0 + 0.5, 10.5), kBlack);  // the corner is cut
        EXPECT_COLOR(at(x0 + 99.5, 69.5), kBlack);
        EXPECT_COLOR(at(x0 + 4, 14), fill);  // inside the arc
        // Along the edges where the corners meet the straight parts, and across the middle.
        for (double t = 0.25; t < 10; t += 0.5) {
            // Three lines of samples a quarter unit from the seams: down beside the top left
            // corner, along the lower end of that corner, and down beside the bottom right corner.
            EXPECT_COLOR(at(x0 + 10 + 0.25, 10 + t + 0.5), fill);
            EXPECT_COLOR(at(x0 + t + 0.5, 20 - 0.25), fill);
            EXPECT_COLOR(at(x0 + 90 - 0.25, 60 + t), fill);
        }
        EXPECT_COLOR(at(x0 + 50, 40), fill);
    }
    // Off the pixel grid, the rectangles and the fans still meet: no pixel left between them
    // and no fan standing out past the sides.
    auto off = newRoundedRect(top, 20.25, 100.75, 100, 60, 8);
    // At 2 pixels a unit, the left edge falls on pixel 40.5 and the top on 201.5, so the parts
    // have to round alike to meet. It lies below the two earlier shapes, which are still on the
    // stage.
    off->setFillColor(255, 0, 0);
    draw();
    for (double t = 1; t < 59; t += 0.5) {
        SCOPED_TRACE(t);
        EXPECT_COLOR(at(20.25 + 8, 100.75 + t), kRed);  // the seams at the corners
        EXPECT_COLOR(at(20.25 + 100 - 8, 100.75 + t), kRed);
        EXPECT_COLOR(at(20.25 - 0.5, 100.75 + t), kBlack);  // nothing past the side
    }
}

TEST_F(RenderTest, SkipsRemovedInvisibleAndTransparentObjects) {
    auto a = newRect(top, 0, 0, 10, 10);
    auto b = newRect(top, 20, 0, 10, 10);
    auto c = newRect(top, 40, 0, 10, 10);
    // The control: a rectangle with nothing done to it shows in its default white, so the three
    // black samples cannot come from a stage that was not drawn.
    auto d = newRect(top, 60, 0, 10, 10);
    a->removeSelf();
    b->isVisible = false;
    c->alpha = 0;
    draw();
    EXPECT_COLOR(at(5, 5), kBlack);
    EXPECT_COLOR(at(25, 5), kBlack);
    EXPECT_COLOR(at(45, 5), kBlack);
    EXPECT_COLOR(at(65, 5), kWhite);
}

TEST_F(RenderTest, WhereNothingIsDrawnTheBackgroundColourShows) {
    auto g = newRect(top, 10, 10, 20, 20);
    g->setFillColor(255, 0, 0, 128);
    t.rt().setBackgroundColor(kWhite);
    draw();
    EXPECT_COLOR(at(100, 100), kWhite);
    // Red at alpha 128 keeps 127 of the white in green and blue, so the background takes part in
    // blending and is not merely put in where nothing was drawn.
    EXPECT_COLOR(at(20, 20), (Color{255, 127, 127, 255}));
    t.rt().setBackgroundColor(kBlack);
    draw();
    EXPECT_COLOR(at(100, 100), kBlack);
}

TEST_F(RenderTest, RotatesAroundTheReferencePoint) {
    // 60 x 10 bar, centred at (100, 100), turned upright.
    auto bar = newRect(top, 100, 100, 60, 10);
    bar->anchorX = bar->anchorY = 0.5;
    bar->rotation = 90;
    bar->setFillColor(255, 0, 0);
    draw();
    // Turned, the bar covers 95 to 105 across and 70 to 130 down. The points at x = 75 and 125
    // would be red if it had stayed flat.
    EXPECT_COLOR(at(100, 75), kRed);
    EXPECT_COLOR(at(100, 125), kRed);
    EXPECT_COLOR(at(75, 100), kBlack);
    EXPECT_COLOR(at(125, 100), kBlack);
}

TEST_F(RenderTest, MirrorsPicturesWithNegativeScales) {
    std::string file =
        writePicture("halves.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
    auto img = newImage(top, file, Folder::Temporary);
    ASSERT_NE(img, nullptr);
    // With the anchor in the middle the picture covers 80 to 120 and its halves meet at x = 100,
    // so a flip or half turn swaps the colours without moving the image.
    img->anchorX = img->anchorY = 0.5;
    img->x = 100, img->y = 100;
    auto flipped = newImage(top, file, Folder::Temporary);
    flipped->anchorX = flipped->anchorY = 0.5;
    flipped->x = 100, flipped->y = 200, flipped->xScale = -1;
    auto turned = newImage(top, file, Folder::Temporary);
    turned->anchorX = turned->anchorY = 0.5;
    turned->x = 200, turned->y = 100, turned->rotation = 180;
    draw();
    EXPECT_COLOR(at(90, 100), kRed);
    EXPECT_COLOR(at(110, 100), kBlue);
    EXPECT_COLOR(at(90, 200), kBlue);
    EXPECT_COLOR(at(110, 200), kRed);
    EXPECT_COLOR(at(190, 100), kBlue);
    EXPECT_COLOR(at(210, 100), kRed);
}

TEST_F(RenderTest, TintsPicturesByTheirFill) {
    std::string file = writePicture("white.png", 10, 10, [](int, int) { return kWhite; });
    auto img = newImage(top, file, Folder::Temporary);
    img->x = 50, img->y = 50;
    // A fill multiplies the picture's own colours, so white becomes exactly the fill. On a picture
    // that was already coloured the result would be darker.
    img->setFillColor(0, 0, 255);
    draw();
    EXPECT_COLOR(at(55, 55), kBlue);
}

TEST_F(RenderTest, AContainerClipsItsChildren) {
    auto box = newContainer(top, 100, 50);
    box->x = 20, box->y = 20;
    // The child covers -30 to 270 on the stage both ways, past every side of the container's area
    // of 20 to 120 by 20 to 70; what is cut is cut by the container.
    auto big = newRect(box.get(), -50, -50, 300, 300);
    big->setFillColor(255, 0, 0);
    draw();
    EXPECT_COLOR(at(30, 30), kRed);
    EXPECT_COLOR(at(115, 65), kRed);
    EXPECT_COLOR(at(125, 30), kBlack);
    EXPECT_COLOR(at(30, 75), kBlack);
    EXPECT_COLOR(at(10, 10), kBlack);
}

TEST_F(RenderTest, AWhiteRectangleMaskClipsAGroupToTheMaskArea) {
    // The scroll views' way: a 100 x 100 white mask stretched over the group's 160 x 80 area.
    auto list = newGroup(top);
    list->x = 40, list->y = 100;
    auto rows = newRect(list.get(), -40, -100, 320, 568);
    rows->setFillColor(255, 0, 0);
    list->setMask("Images/Test/mask-white.png");
    // The mask is placed by its centre: 160 x 80 around (80, 40) in the group is 40 to 200 by 100
    // to 180 on the stage. The samples lie 5 units inside and outside these edges.
    list->maskScaleX = 160 / 100.0, list->maskScaleY = 80 / 100.0;
    list->maskX = 80, list->maskY = 40;
    draw();
    EXPECT_COLOR(at(45, 105), kRed);
    EXPECT_COLOR(at(195, 175), kRed);
    EXPECT_COLOR(at(35, 105), kBlack);
    EXPECT_COLOR(at(205, 105), kBlack);
    EXPECT_COLOR(at(45, 185), kBlack);
    EXPECT_COLOR(at(45, 95), kBlack);
}

TEST_F(RenderTest, AShapedMaskHidesWhatItsBlackAndItsOutsideCover) {
    std::string file = writePicture("plain.png", 100, 100, [](int, int) { return kWhite; });
    auto img = newImage(top, file, Folder::Temporary);
    img->x = 50, img->y = 50;  // spans 50..150, centre (100, 100)
    img->setFillColor(255, 0, 0);
    img->setMask("Images/Test/mask-circle.png");
    draw();
    EXPECT_COLOR(at(100, 100), kRed);
    EXPECT_COLOR(at(100, 60), kRed);     // inside the circle
    EXPECT_COLOR(at(55, 55), kBlack);    // a corner: black of the mask
    EXPECT_COLOR(at(145, 145), kBlack);  // the opposite corner

    // Half-size mask moved right: only a 50-unit circle around (120, 100) shows.
    img->maskScaleX = img->maskScaleY = 0.5;
    img->maskX = 20;
    draw();
    EXPECT_COLOR(at(120, 100), kRed);
    EXPECT_COLOR(at(120, 80), kRed);
    EXPECT_COLOR(at(100, 70), kBlack);  // outside the mask picture altogether
    EXPECT_COLOR(at(60, 100), kBlack);

    // The cached cut is rebuilt when the content changes.
    img->setFillColor(0, 0, 255);
    draw();
    EXPECT_COLOR(at(120, 100), kBlue);
}

TEST_F(RenderTest, AMaskOnAGroupLiesOnTheGroupsZeroPoint) {
    // The mask's centre falls on the group's own (0, 0), here (160, 200), so its picture covers
    // 110 to 210 by 150 to 250. The child reaches past that on all sides, which leaves the mask to
    // decide what shows.
    auto g = newGroup(top);
    g->x = 160, g->y = 200;
    auto fill = newRect(g.get(), -100, -100, 200, 200);
    fill->setFillColor(0, 0, 255);
    g->setMask("Images/Test/mask-circle.png");
    draw();
    EXPECT_COLOR(at(160, 200), kBlue);
    EXPECT_COLOR(at(160, 160), kBlue);
    EXPECT_COLOR(at(115, 155), kBlack);  // corner of the mask
    EXPECT_COLOR(at(160, 255), kBlack);  // below the mask picture
}

TEST_F(RenderTest, AMaskThatCannotBeLoadedLeavesTheObjectUnmasked) {
    auto r = newRect(top, 50, 50, 100, 100);
    r->setFillColor(255, 0, 0);
    // Two ways to fail, a resource that does not exist and a file absent from the caches folder.
    // The samples lie 2 units from a corner, where a mask with black corners would hide the fill.
    r->setMask("Images/Nowhere/no-mask.png");
    auto c = newRect(top, 200, 50, 50, 50);
    c->setFillColor(0, 0, 255);
    c->setMask("no-mask.png", Folder::Caches);
    draw();
    EXPECT_COLOR(at(52, 52), kRed);
    EXPECT_COLOR(at(202, 52), kBlue);
}

TEST_F(RenderTest, RedrawsATextWhenItChanges) {
    auto text = newText(top, ".", 10, 10, fonts::systemFontBold, 30);
    text->setTextColor(255, 255, 255);
    // Counts the samples with a strong red part, one a pixel, so white and red letters both count
    // and the colour change below must not lose any great part of them.
    auto lit = [&] {
        int n = 0;
        for (double y = 10; y < 50; y += 0.5)
            for (double x = 10; x < 150; x += 0.5) n += at(x, y).r > 128;
        return n;
    };
    draw();
    int dot = lit();
    draw();
    // Drawing again without a change must give the same text, whether or not its picture is
    // reused.
    EXPECT_EQ(lit(), dot);
    text->setText("MMMM");
    draw();
    EXPECT_GT(lit(), dot * 10);
    text->setTextColor(255, 0, 0);
    draw();
    EXPECT_GT(lit(), dot * 10);  // the colour alone changed
    bool red = false;
    // The wider tolerance of 30 allows for smoothed edges of the letters; one nearly pure red
    // pixel along the row is enough.
    for (double x = 10; x < 150 && !red; x += 0.5) red = near(at(x, 25), kRed, 30);
    EXPECT_TRUE(red);
}

TEST_F(RenderTest, AColourChangeTintsTheTextsPictureInsteadOfDrawingItAgain) {
    auto text = newText(top, "MMMM", 10, 10, fonts::systemFontBold, 30);
    text->setTextColor(255, 255, 255);
    draw();
    // Counts from after the first draw, which had to make the picture. Six colour changes must
    // then add nothing, while one change of words adds exactly one.
    uint64_t drawn = renderer->stats().textsDrawn;
    auto redAcross = [&] {
        for (double x = 10; x < 150; x += 0.5)
            if (near(at(x, 25), kRed, 30)) return true;
        return false;
    };
    for (int press = 0; press < 3; ++press) {
        text->setTextColor(255, 0, 0);
        draw();
        EXPECT_TRUE(redAcross());
        text->setTextColor(0, 0, 255);
        draw();
        // Shows that the colour really changed: an unchanged counter alone would also pass if the
        // new colours were ignored.
        EXPECT_FALSE(redAcross());
    }
    EXPECT_EQ(renderer->stats().textsDrawn, drawn);
    text->setText("MMMMM");
    draw();
    EXPECT_EQ(renderer->stats().textsDrawn, drawn + 1);
}

TEST_F(RenderTest, TextsOfTheSameWordsFaceAndSizeShareOnePicture) {
    auto first = newText(top, "Player 7", 10, 10, fonts::systemFontBold, 20);
    draw();
    uint64_t drawn = renderer->stats().textsDrawn;
    size_t bytes = renderer->stats().textureBytes;
    // The same words in another colour and place, and again after the first is gone.
    auto again = newText(top, "Player 7", 10, 60, fonts::systemFontBold, 20);
    again->setTextColor(255, 0, 0);
    // Removed before `again` has ever been drawn, so the picture has to be found by its words,
    // face and size, and not through an object that still shows it.
    first->removeSelf();
    draw();
    auto later = newText(top, "Player 7", 10, 110, fonts::systemFontBold, 20);
    draw();
    EXPECT_EQ(renderer->stats().textsDrawn, drawn);
    EXPECT_EQ(renderer->stats().textureBytes, bytes);
    bool red = false;
    for (double x = 10; x < 60 && !red; x += 0.5) red = near(at(x, 70), kRed, 30);
    EXPECT_TRUE(red);
    // Each of the two differs from the first text in one thing, the words or the size, so neither
    // may share its picture and the counter rises by 2.
    for (auto [words, size] : {std::pair<const char*, double>{"Player 8", 20}, {"Player 7", 21}})
        newText(top, words, 10, 160, fonts::systemFontBold, size);
    draw();
    EXPECT_EQ(renderer->stats().textsDrawn, drawn + 2);
}

TEST_F(RenderTest, ATextNotDrawnForAWhileLetsGoOfItsPictureAndMakesItAgainWhenShown) {
    auto text = newText(top, "Player 1234", 10, 10, fonts::systemFontBold, 30);
    text->setTextColor(255, 255, 255);
    draw();
    size_t shown = renderer->stats().textureBytes;
    text->isVisible = false;
    // The renderer draws 60 times while the runtime's clock is not advanced. That must be enough
    // for an unused picture to be dropped, which shows as fewer texture bytes.
    for (int i = 0; i < 60; ++i) draw();
    size_t hidden = renderer->stats().textureBytes;
    EXPECT_LT(hidden, shown);
    text->isVisible = true;
    // Read after the hidden draws, so the one picture made on showing the text again is told from
    // the first one. The same number must still hold after 60 more draws with the text visible.
    uint64_t drawn = renderer->stats().textsDrawn;
    draw();
    EXPECT_EQ(renderer->stats().textsDrawn, drawn + 1);
    EXPECT_EQ(renderer->stats().textureBytes, shown);
    int lit = 0;
    for (double x = 10; x < 150; x += 0.5) lit += at(x, 25).r > 128;
    EXPECT_GT(lit, 0);
    // Drawn every frame, it keeps its picture.
    for (int i = 0; i < 60; ++i) draw();
    EXPECT_EQ(renderer->stats().textsDrawn, drawn + 1);
}

// A group that lay wholly off screen is passed over without a walk; whatever brings part of it
// into view is drawn in the next frame.
struct BoundCase {
    const char* name;
    std::function<void(Group& outer, Group& inner, RectObject& r)> change;
    Point sample;
};

// Joins the drawing fixture with the table of changes, so each change starts from a new stage and
// a renderer that has seen nothing yet.
class GroupBound : public RenderTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(GroupBound, WhatComesIntoViewIsDrawn) {
    auto outer = newGroup(top);
    auto inner = newGroup(outer.get());
    auto r = newRect(inner.get(), -5, 20, 4, 40);  // just left of the screen
    r->setFillColor(255, 0, 0);
    // This draw must come before the change: it lets the renderer find the groups wholly outside
    // the frame. A change that fails to undo that finding would leave the sample black in the
    // second draw.
    draw();
    EXPECT_COLOR(at(GetParam().sample.x, GetParam().sample.y), kBlack);
    GetParam().change(*outer, *inner, *r);
    draw();
    EXPECT_COLOR(at(GetParam().sample.x, GetParam().sample.y), kRed);
}

// The rectangle covers -5 to -1 across and 20 to 60 down. Scaled by 8 it reaches x = 27; turned by
// -90 around (-5, 20) it covers -5 to 35 by 16 to 20; with an anchor of -3 it moves right by 3 * 4
// = 12, to 7 to 11. Each sample lies inside the new area and outside the old.
INSTANTIATE_TEST_SUITE_P(
    Changes, GroupBound,
    ::testing::Values(
        BoundCase{"Moved", [](Group&, Group&, RectObject& r) { r.x = 40; }, {42, 40}},
        BoundCase{"Scaled", [](Group&, Group&, RectObject& r) { r.xScale = 8; }, {20, 40}},
        BoundCase{"Rotated", [](Group&, Group&, RectObject& r) { r.rotation = -90; }, {20, 18}},
        BoundCase{"Anchored", [](Group&, Group&, RectObject& r) { r.anchorX = -3; }, {9, 40}},
        BoundCase{"Resized", [](Group&, Group&, RectObject& r) { r.setSize(30, 40); }, {10, 40}},
        BoundCase{"StrokeWidened",
                  [](Group&, Group&, RectObject& r) {
                      // Half of the width lies outside the shape, so the right edge goes from -1
                      // to 9 though the rectangle's size and place stay the same. A bound taken
                      // from the fill alone would miss it.
                      r.stroke = Color{255, 0, 0, 255};
                      r.strokeWidth = 20;
                  },
                  {4, 40}},
        BoundCase{
            "InnerGroupMoved", [](Group&, Group& inner, RectObject&) { inner.x = 20; }, {17, 40}},
        BoundCase{"OuterGroupScaled",
                  [](Group& outer, Group&, RectObject&) {
                      // Mirrored about x = 0, the rectangle lands on 1 to 5. The change is on the
                      // outer group, two levels above the shape that comes into view.
                      outer.xScale = -1;
                      outer.x = 0;
                  },
                  {3, 40}},
        BoundCase{"ChildAdded",
                  [](Group&, Group& inner, RectObject&) {
                      newRect(&inner, 40, 40, 4, 4)->setFillColor(255, 0, 0);
                  },
                  {42, 42}},
        BoundCase{"ChildReplaced",
                  [](Group&, Group& inner, RectObject& r) {
                      // One child goes and one comes, so the number of children is the same at
                      // both draws; a bound that watched only the count would not be renewed.
                      r.removeSelf();
                      newRect(&inner, 40, 40, 4, 4)->setFillColor(255, 0, 0);
                  },
                  {42, 42}}),
    [](const ::testing::TestParamInfo<BoundCase>& i) { return std::string(i.param.name); });

TEST_F(RenderTest, ALineWhosePointsMoveIntoViewIsDrawn) {
    auto outer = newGroup(top);
    auto inner = newGroup(outer.get());
    auto l = newLine(inner.get(), -10, 30, -8, 30);
    l->setFillColor(255, 0, 0);
    l->strokeWidth = 6;
    draw();
    EXPECT_COLOR(at(20, 30), kBlack);
    // The point is written straight into the line's list, without a method call that could
    // announce the change. Points are relative to the line's start at (-10, 30), so the end lies
    // at x = 30 and the line passes the sample at 20.
    l->points[1] = {40, 0};
    draw();
    EXPECT_COLOR(at(20, 30), kRed);
}

TEST_F(RenderTest, AMissingResourcePictureIsAPlaceholderOfTheAskedSize) {
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so it is taken off again before the first ASSERT,
    // which could leave the test and with it end the life of the list.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto img = newImageRect(top, "Images/Nowhere/missing-once.png", 60, 30);
    auto again = newImageRect(top, "Images/Nowhere/missing-once.png", 60, 30);
    setLogSink(nullptr);
    ASSERT_NE(img, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(img->picture()->placeholder);
    EXPECT_DOUBLE_EQ(img->width(), 60);
    EXPECT_DOUBLE_EQ(img->height(), 30);
    // Only lines with this file's name count, so other log output does no harm. Two images were
    // asked for, yet the missing file is reported once.
    int mentions = 0;
    for (auto& l : lines) mentions += l.find("missing-once.png") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    img->x = 100, img->y = 100;
    again->removeSelf();
    draw();
    Color inside = at(102, 102);  // light box
    EXPECT_GT(inside.r, 200);
    EXPECT_COLOR(at(165, 115), kBlack);  // nothing beyond the asked size
}

TEST_F(RenderTest, AMissingOrBrokenCacheFileGivesNoPicture) {
    std::string broken = *pathFor("broken.png", Folder::Caches);
    std::ofstream(broken) << "not a picture at all";
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    // In these folders a missing file gives null and no placeholder, unlike a missing resource.
    // Each of the three failures must log one line and leave nothing behind in the group.
    EXPECT_EQ(newImage(top, "absent.png", Folder::Caches), nullptr);
    EXPECT_EQ(newImageRect(top, "broken.png", 40, 40, Folder::Caches), nullptr);
    EXPECT_EQ(newImage(top, "absent.jpg", Folder::Documents), nullptr);
    setLogSink(nullptr);
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(top->numChildren(), 0);
    // A replaced cache file is decoded afresh once forgotten.
    writePicture("later.png", 4, 4, [](int, int) { return kRed; });
    // Copied with the standard library, not through the platform, so nothing else tells the decode
    // cache that the file changed and the test has to forget it by hand. Without
    // overwrite_existing the copy would fail, as the broken file is still there.
    std::filesystem::copy_file(*pathFor("later.png", Folder::Temporary), broken,
                               std::filesystem::copy_options::overwrite_existing);
    forgetPicture("broken.png", Folder::Caches);
    EXPECT_NE(newImage(top, "broken.png", Folder::Caches), nullptr);
}

// Whatever rewrites or removes a picture file through the platform: the next image of it shows
// the new pixels (or none), while an image made before keeps the picture it had.
struct RewriteCase {
    const char* name;
    // Rewrites "pic.png" of the caches folder; returns the colour it now shows (no value when
    // the file is gone).
    std::function<std::optional<Color>(RenderTest&)> rewrite;
};

// The table's functions receive a plain RenderTest and cast it to this class. The cast holds
// because the table is used for this fixture only; the public methods open up what the base keeps
// protected.
class PictureRewrite : public RenderTest, public ::testing::WithParamInterface<RewriteCase> {
  public:
    // Also leaves blue.png in the temporary folder. Some cases call this for the file alone and
    // drop the bytes.
    std::string bluePngBytes() {
        writePicture("blue.png", 4, 4, [](int, int) { return Color{0, 0, 255, 255}; });
        return *files::readText("blue.png", Folder::Temporary);
    }
    Group& stage() { return *top; }
    void drawStage() { draw(); }
    // Valid only after drawStage(), as the renderer does not exist before the first draw.
    Renderer& frameRenderer() { return *renderer; }
    TestRuntime& runtime() { return t; }
};

Color firstPixel(const PicturePtr& p) {
    // Takes the bytes in the order red, green, blue, alpha, without asking the surface for its
    // format.
    auto* px = static_cast<const Uint8*>(p->surface->pixels);
    return Color{px[0], px[1], px[2], px[3]};
}

const Color kBlueC{0, 0, 255, 255}, kRedC{255, 0, 0, 255};

TEST_P(PictureRewrite, TheNextImageOfARewrittenFileDecodesAfresh) {
    // Through the platform's own write, so the decode cache of the first image is the only
    // thing that could show stale pixels.
    writePicture("red.png", 4, 4, [](int, int) { return kRedC; });
    ASSERT_TRUE(files::copy("red.png", Folder::Temporary, "pic.png", Folder::Caches));
    auto before = newImage(top, "pic.png", Folder::Caches);
    ASSERT_NE(before, nullptr);
    // Kept to the end of the test. While it lives, no new picture can get its address, so unequal
    // pointers below do prove a new decode.
    PicturePtr old = before->picture();
    ASSERT_TRUE(near(firstPixel(old), kRedC));

    std::optional<Color> now = GetParam().rewrite(*this);
    auto after = newImage(top, "pic.png", Folder::Caches);
    if (!now) {
        EXPECT_EQ(after, nullptr);
    } else {
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after->picture(), old);
        // The tolerance of 20 leaves room for what blurring or re-encoding does to a flat colour.
        EXPECT_TRUE(near(firstPixel(after->picture()), *now, 20));
    }
    // The older image must keep its picture object and its red pixels, even where the file is gone
    // or now holds blue.
    EXPECT_EQ(before->picture(), old);
    EXPECT_TRUE(near(firstPixel(before->picture()), kRedC));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PictureRewrite,
    ::testing::Values(
        RewriteCase{"FileWrite",
                    [](RenderTest& rt) -> std::optional<Color> {
                        auto& f = static_cast<PictureRewrite&>(rt);
                        EXPECT_TRUE(files::writeText("pic.png", Folder::Caches, f.bluePngBytes()));
                        return kBlueC;
                    }},
        RewriteCase{"FileCopy",
                    [](RenderTest& rt) -> std::optional<Color> {
                        // Called for blue.png, the source of the copy; the returned bytes are not
                        // needed.
                        static_cast<PictureRewrite&>(rt).bluePngBytes();
                        EXPECT_TRUE(
                            files::copy("blue.png", Folder::Temporary, "pic.png", Folder::Caches));
                        return kBlueC;
                    }},
        RewriteCase{"Removal",
                    [](RenderTest&) -> std::optional<Color> {
                        EXPECT_TRUE(files::remove("pic.png", Folder::Caches));
                        return std::nullopt;
                    }},
        RewriteCase{"SavedObject",
                    [](RenderTest& rt) -> std::optional<Color> {
                        auto& f = static_cast<PictureRewrite&>(rt);
                        // The source must be blue, not red, or the pixel check could not tell the
                        // saved file from the old one.
                        auto r = newRect(&f.stage(), 0, 0, 4, 4);
                        r->setFillColor(0, 0, 255);
                        EXPECT_TRUE(saveObject(r, "pic.png", Folder::Caches));
                        return kBlueC;
                    }},
        RewriteCase{"Capture",
                    [](RenderTest& rt) -> std::optional<Color> {
                        auto& f = static_cast<PictureRewrite&>(rt);
                        // Laid over the red image already on the stage, so the captured corner is
                        // blue. No draw is asked for: the capture does not depend on a frame drawn
                        // before.
                        newRect(&f.stage(), 0, 0, 600, 600)->setFillColor(0, 0, 255);
                        EXPECT_TRUE(captureBounds({0, 0, 4, 4}, "pic.png", Folder::Caches));
                        return kBlueC;
                    }},
        RewriteCase{"SavedFrame",
                    [](RenderTest& rt) -> std::optional<Color> {
                        auto& f = static_cast<PictureRewrite&>(rt);
                        newRect(&f.stage(), 0, 0, 600, 600)->setFillColor(0, 0, 255);
                        // saveFrame() writes what the renderer last drew, so the blue rectangle
                        // has to be drawn first; this call also creates the renderer.
                        f.drawStage();
                        EXPECT_TRUE(
                            f.frameRenderer().saveFrame(*pathFor("pic.png", Folder::Caches)));
                        return kBlueC;
                    }},
        RewriteCase{"Blur",
                    [](RenderTest&) -> std::optional<Color> {
                        // The picture is one flat red, which a blur leaves as it is. Here only the
                        // check for a new picture object can show that the file was decoded again.
                        EXPECT_TRUE(blurPictureFile(*pathFor("pic.png", Folder::Caches), 1));
                        return kRedC;
                    }},
        RewriteCase{"PhotoTaken",
                    [](RenderTest& rt) -> std::optional<Color> {
                        auto& f = static_cast<PictureRewrite&>(rt);
                        f.bluePngBytes();
                        bool done = false;
                        // The photo is asked for first and handed over after. The result is read
                        // straight away through a local, so the callback has to run within
                        // handOverPhoto().
                        native().takePhoto("pic.png", Folder::Caches, [&](bool ok) { done = ok; });
                        EXPECT_TRUE(f.runtime().nativeUI().handOverPhoto(
                            *pathFor("blue.png", Folder::Temporary)));
                        EXPECT_TRUE(done);
                        return kBlueC;
                    }},
        RewriteCase{"Download",
                    [](RenderTest& rt) -> std::optional<Color> {
                        auto& f = static_cast<PictureRewrite&>(rt);
                        testing_support::ServiceDouble svc;
                        testing_support::Reply pic;
                        pic.body = f.bluePngBytes();
                        pic.contentType = "image/png";
                        // The double outlives no connection: it stops at the end of this case.
                        pic.headers = {{"Connection", "close"}};
                        svc.on("/avatar.png", pic);
                        // Shared with the callback and not a plain local: if the wait gives up, a
                        // late answer still has somewhere to write after this function has
                        // returned.
                        auto done = std::make_shared<bool>(false);
                        http::download(svc.base() + "/avatar.png", "pic.png", Folder::Caches,
                                       [done](const DownloadEvent& e) {
                                           EXPECT_FALSE(e.isError);
                                           *done = true;
                                       });
                        EXPECT_TRUE(f.runtime().runUntil([&] { return *done; }, 60000));
                        return kBlueC;
                    }}),
    [](const ::testing::TestParamInfo<RewriteCase>& i) { return std::string(i.param.name); });

TEST_F(RenderTest, SavesAnObjectAtScreenDensity) {
    auto g = newGroup(top);
    g->x = 30, g->y = 40;
    auto a = newRect(g.get(), 0, 0, 30, 20);
    a->setFillColor(255, 0, 0);
    auto b = newRect(g.get(), 30, 0, 20, 20);
    b->setFillColor(0, 0, 255);
    // The group measures 50 x 20 units, so 100 x 40 pixels, wherever it stands on the stage. Pixel
    // 10 is unit 5, in the red part, and pixel 90 is unit 45, in the blue. JPEG loses some colour,
    // hence the tolerance of 20 below.
    for (const char* name : {"saved.png", "saved.jpg"}) {
        ASSERT_TRUE(saveObject(g, name, Folder::Temporary)) << name;
        SDL_Surface* s = IMG_Load(pathFor(name, Folder::Temporary)->c_str());
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->w, 100);
        EXPECT_EQ(s->h, 40);
        // A JPEG is loaded without an alpha channel, so both files are brought to four bytes a
        // pixel before the sampler steps through them by 4.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        auto px = [&](int x, int y) {
            auto* p = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
            return Color{p[0], p[1], p[2], p[3]};
        };
        EXPECT_TRUE(near(px(10, 20), kRed, 20)) << name;
        EXPECT_TRUE(near(px(90, 20), kBlue, 20)) << name;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
    // A name that climbs out of its folder must be refused.
    EXPECT_FALSE(saveObject(g, "../escape.png", Folder::Temporary));
}

TEST_F(RenderTest, CapturesAContentRectangle) {
    auto r = newRect(top, 10, 10, 20, 20);
    r->setFillColor(0, 0, 255);
    // No draw() comes first, so the capture has to render the stage itself. 40 x 25 units become
    // 80 x 50 pixels, empty ground around the rectangle included.
    ASSERT_TRUE(captureBounds({0, 0, 40, 25}, "cap.png", Folder::Temporary));
    SDL_Surface* s = IMG_Load(pathFor("cap.png", Folder::Temporary)->c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 80);
    EXPECT_EQ(s->h, 50);
    SDL_FreeSurface(s);
}

TEST_F(RenderTest, SavesTheFrameAsPng) {
    newRect(top, 0, 0, 10, 10);
    draw();
    std::string path = t.dataRoot() + "/frame.png";
    // Takes a full path, unlike the savers above with their name and folder, and writes the whole
    // frame whatever is on it.
    ASSERT_TRUE(renderer->saveFrame(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 1136);
    SDL_FreeSurface(s);
}

}  // namespace

// The renderer blends some copies itself, copies opaque pictures unblended and draws repeated
// turned shapes and pictures once onto a layer: every pixel must come out as SDL's own blending
// draws it. Each case is drawn a few frames (layers are made on the second sighting and used
// after), then once more the plain way, and the two frames compared byte for byte.
struct ShortcutCase {
    const char* name;
    std::function<void(Group*, const std::string& opaque, const std::string& translucent)> build;
};

void PrintTo(const ShortcutCase& c, std::ostream* os) {
    *os << c.name;
}

class ShortcutsDrawWhatSdlDraws : public RenderTest,
                                  public ::testing::WithParamInterface<ShortcutCase> {
  protected:
    using RenderTest::RenderTest;
    // The setting is static and outlives this test's renderer. Put back here and not at the end of
    // the drawing, it is restored even when a check ends the test early.
    void TearDown() override { Renderer::setShortcuts(true); }
    void drawBothWays();
    std::vector<Uint8> frame() {
        SDL_Surface* s = renderer->surface();
        const Uint8* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p, p + size_t(s->pitch) * s->h);
    }
};

// An iPad: 2.4 by 2.13 pixels a unit, on a frame wider and taller than the display, so that
// nothing covers the whole frame.
class ShortcutsOnAnotherDisplay : public ShortcutsDrawWhatSdlDraws {
  protected:
    // Static, because it is called to build an argument for the base constructor, before this
    // object exists.
    static testing_support::TestRuntimeOptions iPad() {
        testing_support::TestRuntimeOptions o;
        o.device.model = "iPad", o.device.architecture = "iPad2,1";
        o.device.pixelWidth = 768, o.device.pixelHeight = 1024;
        return o;
    }
    // 800 x 1100 leaves a rim beyond the display of 768 x 1024. The sampler at() assumes 2 pixels
    // a unit and does not fit here; these cases compare whole frames only.
    ShortcutsOnAnotherDisplay() : ShortcutsDrawWhatSdlDraws(iPad(), 800, 1100) {}
};

// The scene is the same for both fixtures, so the work sits in a shared method and only the
// display differs.
TEST_P(ShortcutsDrawWhatSdlDraws, ByteForByte) {
    drawBothWays();
}

TEST_P(ShortcutsOnAnotherDisplay, ByteForByte) {
    drawBothWays();
}

// Builds one scene over a coloured ground, draws it with shortcuts until any layers are in use,
// then draws the unchanged scene without them. The order matters: the fast frame must be copied
// before the plain draw overwrites the surface.
void ShortcutsDrawWhatSdlDraws::drawBothWays() {
    // Pictures of every colour: one opaque, one of every alpha (clear and opaque runs too).
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::string opaque = writePicture("opaque.png", 61, 47, [&](int, int) {
        return Color{Uint8(next() >> 24), Uint8(next() >> 24), Uint8(next() >> 24), 255};
    });
    std::string translucent = writePicture("translucent.png", 61, 47, [&](int x, int y) {
        // The first 8 columns are clear and the last 8 opaque, with random alpha between. The top
        // four rows count up instead, from 0 to 3 * 61 + 60 = 243, so nearly every alpha occurs at
        // least once.
        Uint8 a = x < 8 ? 0 : x > 52 ? 255 : Uint8(next() >> 24);
        return Color{Uint8(next() >> 24), Uint8(next() >> 24), Uint8(next() >> 24),
                     Uint8(y < 4 ? y * 61 + x : a)};
    });
    // A ground of every colour under everything.
    auto ground = newImageRect(top, translucent, 320, 568, Folder::Temporary);
    // Slightly translucent itself, so even the ground must be blended with the cleared frame
    // beneath it.
    ground->alpha = 0.9;
    GetParam().build(top, opaque, translucent);
    // Three draws with the clock moved on between them; the one compared is the fourth, when
    // layers made on the second sighting are in use.
    for (int i = 0; i < 3; ++i) {
        draw();
        t.rt().advance(t.rt().frameInterval());
    }
    // Whatever the frame held must not show through where the renderer leaves out its clear.
    SDL_FillRect(renderer->surface(), nullptr, 0x5a3c961e);
    draw();
    std::vector<Uint8> fast = frame();
    Renderer::setShortcuts(false);
    draw();
    std::vector<Uint8> plain = frame();
    size_t differing = 0;
    // A count gives one readable number on failure, where printing two whole frames would not
    // help.
    for (size_t i = 0; i < fast.size(); ++i) differing += fast[i] != plain[i];
    EXPECT_EQ(differing, 0u);
}

void pictures(Group* top, const std::string& file, int count, double rotation, double alpha,
              Color tint = kWhite, double scale = 1) {
    for (int i = 0; i < count; ++i) {
        auto img = newImage(top, file, Folder::Temporary);
        // Four to a row. The fractions keep the copies off the pixel grid: number 5 stands at
        // (92.25, 91), which is pixel 184.5 across at 2 pixels a unit. Two calls with the same
        // numbering land on the same places, so later pictures blend over earlier ones.
        img->x = 20.25 + 72 * (i % 4), img->y = 30.5 + 60.5 * (i / 4);
        img->rotation = rotation;
        img->alpha = alpha;
        img->xScale = img->yScale = scale;
        img->setFillColor(tint.r, tint.g, tint.b, tint.a);
    }
}

void tiles(Group* top, int count, double rotation, double alpha, int stroke) {
    for (int i = 0; i < count; ++i) {
        // The turn and the fade are set on the group, so the rounded rectangle, circle and line
        // inherit both. Tiles alike in all but place give the renderer repeats it can serve from
        // one layer.
        auto tile = newGroup(top);
        tile->x = 10 + 72 * (i % 4), tile->y = 20 + 60.5 * (i / 4);
        tile->rotation = rotation;
        tile->alpha = alpha;
        auto bg = newRoundedRect(tile.get(), 1, 1, 70, 58.5, 6);
        // Alternates between two fills, so a layer kept for one colour and wrongly used for the
        // other would show.
        bg->setFillColor(i % 2 ? 255 : 62, i % 2 ? 255 : 184, 254);
        bg->setStrokeWidth(stroke);
        bg->setStrokeColor(0, 0, 0);
        auto dot = newCircle(tile.get(), 35, 30, 12);
        dot->setFillColor(200, 40, 40);
        auto line = newLine(tile.get(), 5, 50, 65, 10);
        // Adds a third point, so the line has a bend where two thick strokes meet.
        line->append(20, 55);
        line->strokeWidth = 3;
        line->setFillColor(20, 20, 20);
    }
}

const ShortcutCase kShortcutCases[] = {
    ShortcutCase{"OpaqueAndTranslucentPictures",
                 [](Group* top, const std::string& o, const std::string& tr) {
                     // The eight translucent pictures start at the same places as the four opaque
                     // ones, so half of them blend over opaque pixels and half over the ground.
                     pictures(top, o, 4, 0, 1);
                     pictures(top, tr, 8, 0, 1);
                 }},
    ShortcutCase{"FadedAndTintedPictures",
                 [](Group* top, const std::string& o, const std::string& tr) {
                     // All three sets share the same four places: a fade, a fade with a tint, and
                     // a tint with a scale of 1.37, each over the last.
                     pictures(top, o, 4, 0, 0.4);
                     pictures(top, tr, 4, 0, 0.7, Color{200, 120, 30, 255});
                     pictures(top, tr, 4, 0, 1, Color{90, 255, 180, 255}, 1.37);
                 }},
    ShortcutCase{"TurnedPicturesAgainAndAgain",
                 [](Group* top, const std::string& o, const std::string& tr) {
                     // Eight copies at one angle and scale repeat within a single frame. The last
                     // set changes angle, alpha and tint together, so a layer from the earlier
                     // sets does not fit it.
                     pictures(top, o, 8, 5, 1, kWhite, 1.4);
                     pictures(top, tr, 8, -7.5, 1, kWhite, 1.4);
                     pictures(top, tr, 4, 33, 0.6, Color{255, 100, 100, 255});
                 }},
    ShortcutCase{"TurnedAndUprightShapes",
                 [](Group* top, const std::string&, const std::string&) {
                     // The first two sets are opaque at different angles and stroke widths, the
                     // third upright and faded, the fourth turned and faded, so overlaps inside a
                     // faded tile matter too.
                     tiles(top, 8, 5, 1, 1);
                     tiles(top, 4, -3, 1, 3);
                     tiles(top, 4, 0, 0.6, 1);
                     tiles(top, 4, 12, 0.5, 2);
                 }},
    ShortcutCase{"ClippedAndMasked",
                 [](Group* top, const std::string& o, const std::string& tr) {
                     auto box = newContainer(top, 150, 90);
                     // The clip starts at pixel 67 across and 82.5 down at 2 pixels a unit, so one
                     // edge meets the grid and the other does not.
                     box->x = 33.5, box->y = 41.25;
                     pictures(box.get(), o, 6, 5, 1, kWhite, 1.3);
                     pictures(box.get(), tr, 6, 0, 0.5);
                     tiles(box.get(), 6, 4, 1, 1);
                     auto masked = newGroup(top);
                     masked->y = 300;
                     masked->setMask("Images/Test/mask-circle.png");
                     // Doubled, the mask covers 200 x 200 units around (100, 100) in the group,
                     // which is 300 to 500 down the stage.
                     masked->maskScaleX = masked->maskScaleY = 2;
                     masked->maskX = 100, masked->maskY = 100;
                     pictures(masked.get(), tr, 6, 0, 0.5);
                     tiles(masked.get(), 6, 4, 1, 1);
                     tiles(masked.get(), 4, 0, 0.5, 2);
                 }},
    ShortcutCase{"BackgroundOverTheWholeFrame",
                 [](Group* top, const std::string& o, const std::string& tr) {
                     // Drawn first, under the ground: the frame is not cleared.
                     auto bg = newRect(nullptr, -1, -1, 330, 580);
                     bg->setFillColor(250, 250, 240);
                     // Positions count from 1, so this puts the background beneath the ground,
                     // which was inserted before the scene was built.
                     top->insert(1, bg);
                     pictures(top, tr, 4, 0, 1);
                     pictures(top, o, 2, 0, 0.5);
                 }},
    ShortcutCase{"FillsUnderLaterOpaqueFills",
                 [](Group* top, const std::string&, const std::string& tr) {
                     // A list's tall background under its rows, each row an
                     // opaque rectangle with things on it, in a clip that
                     // cuts the rows; shapes that cover nothing among them.
                     auto back = newRect(top, 5.3, 10.7, 300, 540);
                     back->setFillColor(255, 255, 255);
                     auto view = newContainer(top, 290, 380.5);
                     view->x = 12.25, view->y = 60.75;
                     // 900 units tall in a clip of 380.5, so its lower end and lower corners are
                     // cut away and only the part inside may be treated as covered.
                     auto tall = newRoundedRect(view.get(), 0, 1, 284, 900, 5);
                     tall->setFillColor(0, 0, 0);
                     for (int i = 0; i < 9; ++i) {
                         auto row = newGroup(view.get());
                         // Rows come every 47.3 units but are 41 high, so 6.3 units of the black
                         // stay visible between them. The first starts at -20.5 and the last ends
                         // at 398.9, so the clip cuts both.
                         row->x = i % 3 == 0 ? 0.5 : 0, row->y = -20.5 + 47.3 * i;
                         // Each row is 9 units narrower than the one before, from 270 down to 198,
                         // so the rows hide differing widths of what lies beneath.
                         auto bg = newRect(row.get(), 0, 0, 270 - 9 * i, 41);
                         bg->setFillColor(10 * i, 0, 40);
                         auto pic = newImage(row.get(), tr, Folder::Temporary);
                         pic->x = 30, pic->y = -10;
                     }
                     // At alpha 120 this hides nothing: the rows below must still be drawn in
                     // full, or they would be missing where it blends.
                     auto veil = newRect(view.get(), 20, 100, 200, 90);
                     veil->setFillColor(200, 30, 30, 120);
                     auto turned = newRect(top, 150, 420, 120, 60);
                     // A turned rectangle fills less than its upright bounds; treating those
                     // bounds as covered would leave out pixels at the corners.
                     turned->rotation = 10;
                     turned->setFillColor(0, 200, 0);
                     auto faded = newGroup(top);
                     faded->alpha = 0.5;
                     // The fill is opaque by itself and only the group's alpha makes it
                     // translucent, so opacity has to be judged with the whole chain of parents.
                     newRect(faded.get(), 0, 450, 320, 40)->setFillColor(0, 0, 255);
                     auto masked = newGroup(top);
                     masked->setMask("Images/Test/mask-circle.png");
                     // The mask covers 85 to 235 by 225 to 375, less than the rectangle of 60 to
                     // 260 by 200 to 400 beneath it, so the fill hides less than its size
                     // suggests.
                     masked->maskScaleX = masked->maskScaleY = 1.5;
                     masked->maskX = 160, masked->maskY = 300;
                     newRect(masked.get(), 60, 200, 200, 200)->setFillColor(250, 200, 0);
                     // Runs from -40 to 360, past both sides of the stage, so its rounded corners
                     // lie outside and only straight parts are seen.
                     auto edge = newRoundedRect(top, -40, 500, 400, 120, 12);
                     edge->setFillColor(90, 90, 90);
                 }},
    ShortcutCase{"PicturesAndTextsCutMidRun",
                 [](Group* top, const std::string& o, const std::string& tr) {
                     // Cut by the frame's edges and by a clip at odd pixels,
                     // so copies start and end inside runs of a row.
                     auto box = newContainer(top, 131.5, 77.25);
                     // At 2 pixels a unit the clip runs from pixel 83 to 346 across and from 66.5
                     // to 221 down.
                     box->x = 41.5, box->y = 33.25;
                     pictures(box.get(), tr, 8, 0, 1);
                     pictures(box.get(), tr, 4, 0, 1, Color{250, 90, 20, 255});
                     for (double x : {-23.5, 297.0})
                         for (double y : {-17.0, 251.5, 545.5}) {
                             // The pictures are 61 x 47. At x = -23.5 the left part is cut off and
                             // at 297 the right, since the stage ends at 320; at y = -17 and 545.5
                             // the top and the bottom are cut as well.
                             auto edge = newImage(top, tr, Folder::Temporary);
                             edge->x = x, edge->y = y;
                             auto opaqueOne = newImage(top, o, Folder::Temporary);
                             opaqueOne->x = x, opaqueOne->y = y + 60;
                         }
                     const char* words[] = {"Player 1234", "Me", "2/5", "Wii"};
                     for (int i = 0; i < 4; ++i) {
                         // The first text starts at x = -6, so the frame's edge cuts into its
                         // letters. Every second one is tinted, which takes texts through both
                         // ways of copying.
                         auto t = newText(top, words[i], -6 + 90 * i, 150 + 31 * i,
                                          fonts::systemFontBold, 19);
                         if (i % 2) t->setTextColor(30, 60, 200);
                     }
                 }},
    ShortcutCase{"SheetFramesCutByAClip",
                 [](Group* top, const std::string&, const std::string& tr) {
                     // Copies from inside a picture's rows, not from their
                     // starts, cut again by a clip at odd pixels.
                     auto sheet = newImageSheet(
                         tr, {{3, 2, 21, 15}, {7, 1, 45, 40}, {0, 30, 61, 17}}, Folder::Temporary);
                     auto box = newContainer(top, 141.5, 97.25);
                     box->x = 21.5, box->y = 13.25;
                     for (int i = 0; i < 9; ++i) {
                         // Frames count from 1. The three take turns, so neighbouring copies start
                         // at columns 3, 7 and 0 of the picture and skip different stretches of
                         // its rows.
                         auto f = newImageFromSheet(box.get(), sheet, 1 + i % 3);
                         f->x = -9.5 + 47 * (i % 4), f->y = -7 + 31.5 * (i / 4);
                         if (i % 2) f->setFillColor(240, 120, 60);
                     }
                 }},
    ShortcutCase{"FillsUnderOpaqueFillsThatShowLess",
                 [](Group* top, const std::string&, const std::string& tr) {
                     // Opaque fills over an earlier one where they draw less
                     // than their rectangle, or draw it otherwise.
                     auto back = newRect(top, 0, 0, 320, 568);
                     back->setFillColor(20, 120, 220);
                     auto scroll = newGroup(top);  // a scroll view's mask
                     scroll->x = 10, scroll->y = 20;
                     scroll->setMask("Images/Test/mask-white.png");
                     // The mask becomes 150 x 80 around (75, 40), so only that much of the 300 x
                     // 200 red fill shows and the blue beneath must still be drawn around it.
                     scroll->maskScaleX = 1.5, scroll->maskScaleY = 0.8;
                     scroll->maskX = 75, scroll->maskY = 40;
                     newRect(scroll.get(), -5, -5, 300, 200)->setFillColor(250, 0, 0);
                     auto outer = newContainer(top, 100.5, 80.25);
                     outer->x = 30.25, outer->y = 200.5;
                     // Two clips nest and neither contains the other. Inside `outer`, 100.5 x
                     // 80.25, the inner one starts at (20.5, 50.5) with 200 x 40, which leaves 80
                     // x 29.75 for the green fill.
                     auto inner = newContainer(outer.get(), 200, 40);
                     inner->x = 20.5, inner->y = 50.5;
                     newRect(inner.get(), -10, -10, 300, 300)->setFillColor(0, 250, 0);
                     auto flipped = newGroup(top);
                     // Mirrored, the fill runs from 300 - 10.25 = 289.75 back to 199.75, so its
                     // left and right edges change places.
                     flipped->xScale = -1, flipped->x = 300;
                     newRect(flipped.get(), 10.25, 300.5, 90, 30)->setFillColor(250, 250, 0);
                     auto nearly = newGroup(top);
                     // 255 * 0.999 is 254.7: whether this counts as opaque hangs on how it is
                     // rounded, and both ways of drawing have to decide alike.
                     nearly->alpha = 0.999;
                     newRect(nearly.get(), 150, 300, 90, 30)->setFillColor(0, 250, 250);
                     auto anchored = newGroup(top);
                     // The group's anchor shifts its child, so the area covered cannot be read
                     // from the child's own place alone.
                     anchored->anchorChildren = true;
                     anchored->anchorX = anchored->anchorY = 0.5;
                     anchored->x = 200, anchored->y = 400;
                     newRect(anchored.get(), 0, 0, 80, 50)->setFillColor(250, 0, 250);
                     auto hidden = newRect(top, 0, 350, 320, 40);
                     // This one and the removed one after it span the full width but draw nothing,
                     // so neither may count as covering the background.
                     hidden->isVisible = false;
                     auto gone = newRect(top, 0, 400, 320, 40);
                     gone->removeSelf();
                     auto stroked = newRect(top, 20, 460, 150, 50);
                     stroked->setFillColor(255, 255, 255);
                     stroked->setStrokeWidth(7);
                     // The stroke is translucent and lies half over the white fill and half
                     // outside it, so the edge of the shape blends with two different colours.
                     stroked->setStrokeColor(0, 0, 0, 90);
                     auto pic = newImage(top, tr, Folder::Temporary);
                     pic->x = 100, pic->y = 440;
                     // With a radius of 30 on a height of 80, much of each end is cut away, and
                     // what lies under the corners must not be left out.
                     auto late = newRoundedRect(top, 60, 470, 200, 80, 30);
                     late->setFillColor(10, 10, 10);
                 }}};

// googletest accepts only letters, digits and underscores in these names, so a new case needs a
// name without spaces.
std::string shortcutCaseName(const ::testing::TestParamInfo<ShortcutCase>& info) {
    return info.param.name;
}

// The same scenes go to both fixtures, so a case added to the table is run on both displays.
INSTANTIATE_TEST_SUITE_P(Renderer, ShortcutsDrawWhatSdlDraws, ::testing::ValuesIn(kShortcutCases),
                         shortcutCaseName);
INSTANTIATE_TEST_SUITE_P(Renderer, ShortcutsOnAnotherDisplay, ::testing::ValuesIn(kShortcutCases),
                         shortcutCaseName);

namespace {

// Texts that share a picture, or nearly could, each drawn as it is drawn alone by a renderer
// of its own: the same words in other colours, wrapped to other widths, aligned otherwise, and
// sharers that change their words or go.
TEST_F(RenderTest, TextsThatSharePicturesDrawAsEachDrawsAlone) {
    // The row's y is kept beside the text because the check compares a band of the frame for each
    // one.
    struct Made {
        std::shared_ptr<TextObject> text;
        double y;
    };
    std::vector<Made> texts;
    auto add = [&](const char* words, double wrap, TextAlign align, Color c) {
        // Each text gets a band of 34 units of its own: the eighth starts at 10 + 34 * 7 = 248. A
        // text taller than that would run into the next band and spoil the comparison.
        double y = 10 + 34 * double(texts.size());
        auto tx = newText(top, words, 12.5, y, fonts::systemFontBold, 15, wrap, align);
        tx->setTextColor(c.r, c.g, c.b, c.a);
        texts.push_back({tx, y});
    };
    const char* words = "Player 7 wins";
    // The words, face and size are the same throughout. The first three differ in colour alone,
    // the next three in alignment at a width of 200, and the last two wrap at 60, so a picture
    // shared too freely shows up in some band.
    add(words, 0, TextAlign::Left, kWhite);
    add(words, 0, TextAlign::Left, kRed);
    add(words, 0, TextAlign::Left, Color{40, 200, 90, 150});
    add(words, 200, TextAlign::Left, kWhite);
    add(words, 200, TextAlign::Center, kWhite);
    add(words, 200, TextAlign::Right, kBlue);
    add(words, 60, TextAlign::Left, kWhite);
    add(words, 60, TextAlign::Center, kRed);
    SDL_Surface* frame = nullptr;
    auto rows = [](SDL_Surface* s, double y) {
        // Turns the band into whole pixel rows at 2 pixels a unit, 68 of them, and stops at the
        // frame's bottom.
        int y0 = int(y * 2), y1 = std::min(s->h, int((y + 34) * 2));
        const Uint8* p = static_cast<const Uint8*>(s->pixels);
        return std::vector<Uint8>(p + size_t(y0) * s->pitch, p + size_t(y1) * s->pitch);
    };
    auto check = [&] {
        draw();
        frame = renderer->surface();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].text->isRemoved()) continue;
            SCOPED_TRACE(i);
            // Hiding the others leaves text i alone on the stage. `frame` still holds the shared
            // drawing, since only the new renderer draws inside this loop.
            for (size_t k = 0; k < texts.size(); ++k) texts[k].text->isVisible = k == i;
            // A new renderer for each text starts with no pictures, so it cannot borrow one made
            // for another text.
            auto alone = Renderer::headless(640, 1136);
            alone->draw(t.rt());
            EXPECT_EQ(rows(frame, texts[i].y), rows(alone->surface(), texts[i].y));
        }
        // All are shown again before the next check; for the removed one this makes no difference,
        // as it is off the stage.
        for (auto& m : texts) m.text->isVisible = true;
    };
    check();
    // Other texts still use the picture of the old words when the first one changes, so it must
    // move to a picture of its own and leave theirs alone. A removal, a new colour and a set of
    // unchanged words go into the same second round.
    texts[0].text->setText("Player 8 wins");
    texts[4].text->removeSelf();
    texts[1].text->setTextColor(0, 0, 255);
    texts[6].text->setText(words);  // as it was
    check();
}

}  // namespace
