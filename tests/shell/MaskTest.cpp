/*
 * Checks two ways of masking display objects: Cropper cuts a picture to the outline of another
 * image through a mask file it writes, and Mask::applyMask clips an object to a rectangle with a
 * ready-made mask image. Both are judged by the mask properties set on the object and by pixels
 * saved to the temporary folder and read back. A TestRuntime has to exist before a CutPicture is
 * made, because its constructor uses the stage and that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Paths.h"
#include "platform/draw/Renderer.h"
#include "platform/widget/ScrollView.h"
#include "shell/kit/Cropper.h"
#include "shell/kit/Mask.h"
#include "tests/shell/Pictures.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;
using testpictures::near;
using testpictures::Pixels;

namespace {

const std::string kBubble = "Images/Dashboard/Animations/did-you-know_big-bubble.png";
const Color kRed = Color::rgba(220, 30, 30);

// The did-you-know picture as the pop-up holds it: 177 x 132, its centre `dx` right of the
// content area's, cut to the bubble and saved with saveObject.
struct CutPicture {
    explicit CutPicture(double dx = 0) {
        // The source is one solid colour, so a transparent pixel in the saved result can only come
        // from the cut. The file must exist before the image object loads it.
        testpictures::write("dyk.png", Folder::Temporary, 177, 132, [](int, int) { return kRed; });
        holder = newGroup(&rt().topLevel());
        picture = newImageRect(holder.get(), "dyk.png", 177, 132, Folder::Temporary);
        // x and y are the top left corner, hence half the size, 88.5 and 66, is taken off the
        // centre.
        picture->x = rt().contentWidth() / 2 - 88.5 + dx;
        picture->y = rt().contentHeight() / 2 - 66;
        CutOut c;
        c.image = kBubble;
        c.left = picture->x;
        c.top = picture->y;
        c.width = 177;
        c.height = 132;
        Cropper(picture, c);
    }
    Pixels saved() {
        // A non-fatal check, since the fatal kind cannot be used in a function that returns a
        // value. Callers test the returned Pixels instead.
        EXPECT_TRUE(saveObject(picture, "cut.png", Folder::Temporary));
        return Pixels("cut.png", Folder::Temporary);
    }
    GroupPtr holder;
    std::shared_ptr<ImageObject> picture;
};

bool red(const Pixels& p, int x, int y) {
    return near(p.at(x, y), kRed);
}
bool clear(const Pixels& p, int x, int y) {
    return p.at(x, y).a == 0;
}

// Pixels are 2 per unit on the default phone: the cut picture is 354 x 264, the bubble an
// ellipse touching its edges.
void expectBubbleCut(Pixels& p, int centreShiftPx) {
    ASSERT_TRUE(p);
    ASSERT_EQ(p.width(), 354);
    ASSERT_EQ(p.height(), 264);
    // The ellipse has half axes of 177 and 132 pixels. For an unshifted cut the point (17, 20)
    // lies 160 and 112 from the centre, and (160/177)² + (112/132)² is about 1.54, above 1 and so
    // outside, while (27, 132) is 150 away on the axis and inside.
    int cx = 177 + centreShiftPx;
    EXPECT_TRUE(red(p, cx, 132));
    EXPECT_TRUE(red(p, cx, 20));  // near the bubble's top
    EXPECT_TRUE(red(p, cx - 150, 132));
    EXPECT_TRUE(clear(p, cx - 160, 20));  // a corner outside the outline
    EXPECT_TRUE(clear(p, 2, 2));
    EXPECT_TRUE(clear(p, 351, 261));
}

// Gives every test a new runtime, and with it mask numbering that begins at 1.
class CutOutTest : public ::testing::Test {
  protected:
    TestRuntime runtime;
};

TEST_F(CutOutTest, ThePictureShowsInsideTheBubbleOnly) {
    CutPicture cut;
    EXPECT_EQ(cut.picture->maskFile(), "mask1.png");
    EXPECT_EQ(cut.picture->maskFolder(), Folder::Temporary);
    // The mask is made at two pixels per unit, 640 x 1136 for a 320 x 568 screen, so half scale
    // brings it back to units.
    EXPECT_EQ(cut.picture->maskScaleX, 0.5);
    EXPECT_EQ(cut.picture->maskScaleY, 0.5);
    // The mask file stays, at the screen's pixels, and its drawing group is gone.
    Pixels mask("mask1.png", Folder::Temporary);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask.width(), 640);
    EXPECT_EQ(mask.height(), 1136);
    // The one child left is the holder group made by CutPicture.
    EXPECT_EQ(runtime.rt().topLevel().numChildren(), 1);
    Pixels p = cut.saved();
    expectBubbleCut(p, 0);
}

TEST_F(CutOutTest, AnOffCentrePictureIsCutOffsetByTheDistanceOfTheCentres) {
    CutPicture cut(30);
    Pixels p = cut.saved();
    ASSERT_TRUE(p);
    // The outline sits 30 units (60 pixels) right of the picture's middle.
    EXPECT_TRUE(clear(p, 40, 132));
    // With the centre moved 60 pixels to 237, the outline's left edge is at 237 - 177 = 60: x = 40
    // falls outside it and x = 100 inside.
    EXPECT_TRUE(red(p, 100, 132));
    EXPECT_TRUE(red(p, 350, 132));
}

TEST_F(CutOutTest, EachCutWritesTheNextMaskFile) {
    CutPicture first;
    // A second cut must not overwrite the file that the first picture still refers to.
    CutPicture second;
    EXPECT_EQ(first.picture->maskFile(), "mask1.png");
    EXPECT_EQ(second.picture->maskFile(), "mask2.png");
    EXPECT_TRUE(std::filesystem::exists(*pathFor("mask1.png", Folder::Temporary)));
    EXPECT_TRUE(std::filesystem::exists(*pathFor("mask2.png", Folder::Temporary)));
}

TEST(CutOutSimulator, TheSameCutInTheSimulator) {
    testing_support::TestRuntimeOptions o;
    o.device.environment = "simulator";
    TestRuntime runtime(o);
    CutPicture cut;
    EXPECT_EQ(cut.picture->maskFile(), "mask1.png");  // a new run counts from 1 again
    EXPECT_EQ(cut.picture->maskScaleX, 0.5);
    Pixels p = cut.saved();
    expectBubbleCut(p, 0);
}

// An unknown shape and a missing picture are both ignored without an error, and no mask file is
// written.
TEST_F(CutOutTest, OtherShapesAndNoPictureDoNothing) {
    auto pic = newRect(&runtime.rt().topLevel(), 0, 0, 10, 10);
    CutOut c;
    c.shape = "circle";
    c.image = kBubble;
    Cropper(pic, c);
    Cropper(nullptr, CutOut{});
    EXPECT_EQ(pic->maskFile(), "");
    EXPECT_FALSE(std::filesystem::exists(*pathFor("mask1.png", Folder::Temporary)));
}

// ---------------------------------------------------------------- the scroll-view mask

class ApplyMaskTest : public ::testing::Test {
  protected:
    TestRuntime runtime;
};

TEST_F(ApplyMaskTest, TheMaskSpansTheAreaAndFiveUnitsMore) {
    struct Case {
        const char* what;
        std::optional<double> width, height;
        // The five extra units go on the height only, whether it was given or taken from the
        // object: 200 becomes 205 and 80 becomes 85, while the width stays as it is.
        double usedWidth, usedHeight;
    } cases[] = {
        {"only the object", std::nullopt, std::nullopt, 300, 205},
        {"height 100", std::nullopt, 100, 300, 105},
        {"both given", 120, 80, 120, 85},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        widget::ScrollViewOptions o;
        o.left = 10, o.top = 50, o.width = 300, o.height = 200;
        auto view = widget::newScrollView(&runtime.rt().topLevel(), o);
        Mask::ClipRecord r{view, c.width, c.height};
        Mask::applyMask(r);
        // applyMask writes the sizes it used back into the record, so applying the same record
        // again would start from the enlarged height.
        EXPECT_EQ(r.width, c.usedWidth);
        EXPECT_EQ(r.height, c.usedHeight);
        EXPECT_EQ(view->maskFile(), "Images/Chat/Chat-mask_new_small.png");
        EXPECT_EQ(view->maskFolder(), Folder::Resource);
        // The scale is worked out against 400 units a side: 300 x 205 gives 0.75 and 0.5125. The
        // mask's centre is then set to half the used size, 150 and 102.5.
        EXPECT_DOUBLE_EQ(view->maskScaleX, c.usedWidth / 400);
        EXPECT_DOUBLE_EQ(view->maskScaleY, c.usedHeight / 400);
        EXPECT_DOUBLE_EQ(view->maskX, c.usedWidth / 2);
        EXPECT_DOUBLE_EQ(view->maskY, c.usedHeight / 2);
        view->removeSelf();
    }
}

TEST_F(ApplyMaskTest, NothingWithoutAnObject) {
    Mask::ClipRecord r;
    r.height = 100;
    Mask::applyMask(r);
    EXPECT_FALSE(r.width);
    // Without an object the height is not enlarged either; the record stays as it was passed.
    EXPECT_EQ(r.height, 100);
}

TEST_F(ApplyMaskTest, AMaskedGroupShowsOnlyItsRectangle) {
    auto group = newGroup(&runtime.rt().topLevel());
    group->x = 10, group->y = 50;
    newRect(group.get(), 0, 0, 300, 400)->setFillColor(220, 30, 30);
    // The mask covers 200 x 105 units from (10, 50), so it ends at x = 210 and y = 155. The red
    // rectangle reaches (310, 450) and would cover all four points below if it were not clipped.
    Mask::ClipRecord r{group, 200, 100};
    Mask::applyMask(r);
    // Two pixels per unit, so the pixel positions below are twice the units in their comments.
    auto renderer = Renderer::headless(640, 1136);
    renderer->draw(runtime.rt());
    ASSERT_TRUE(renderer->saveFrame(*pathFor("frame.png", Folder::Temporary)));
    Pixels p("frame.png", Folder::Temporary);
    ASSERT_TRUE(p);
    EXPECT_TRUE(red(p, 200, 200));   // (100, 100)
    EXPECT_TRUE(red(p, 400, 300));   // (200, 150): inside the 5 more
    EXPECT_FALSE(red(p, 200, 330));  // (100, 165): below
    EXPECT_FALSE(red(p, 440, 200));  // (220, 100): right of it
}

}  // namespace
