/*
 * Drives the crop view from its record to the saved file: validation, layers, one-finger moves,
 * two-finger scaling, the snap back after a touch, Choose, Cancel and removal. Most tests call
 * open, which writes a photo of four coloured quadrants, builds the view and waits until the photo
 * is centred; then they feed touches in and read the photo's place and scale. The numbers assume a
 * content area of 320 x 568 units. The view holds the cropper, tracking points sit outside the
 * view on the top level, and the simulator keeps points that a device drops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Input.h"
#include "platform/draw/Picture.h"
#include "platform/store/Files.h"
#include "shell/kit/CropperView.h"
#include "tests/shell/Pictures.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/Leftovers.h"

using namespace platform;
using testpictures::near;
using testpictures::Pixels;

namespace {

const Color kRed = Color::rgba(230, 20, 20), kGreen = Color::rgba(20, 200, 40),
            kBlue = Color::rgba(20, 40, 230), kYellow = Color::rgba(240, 220, 20);

// A photo of four coloured quadrants.
Color quadrant(int x, int y, int w, int h) {
    // The middle pixel belongs to the right and bottom halves: with w = 320, x = 159 is left and x
    // = 160 is right. ChooseSavesWhatTheFrameShows relies on where this seam falls.
    bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? kYellow : kBlue) : (right ? kGreen : kRed);
}

// Keeps the cropper, its view and the callback counts of one test. open may be called several
// times in a test; it replaces cropper and screen but neither removes the earlier view nor clears
// the counts, so loops do that themselves.
class CropperViewTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        G().DEBUG_MODE = DebugMode::Log;
    }
    // A photo of w x h pixels in the caches folder, painted in quadrants.
    void photoFile(const std::string& name, int w, int h) {
        testpictures::write(name, Folder::Caches, w, h,
                            [w, h](int x, int y) { return quadrant(x, y, w, h); });
        // Loops write the same name again with other pixel sizes, so what is remembered under that
        // name has to go before the next view loads it.
        forgetPicture(name, Folder::Caches);
    }
    // A tap straight into the input at the object's middle, at the present time.
    void tapNow(const std::string& name) {
        auto obj = runtime.findByName(name);
        // A failing ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(obj);
        Rect2 b = obj->contentBounds();
        // No frame runs between the two events, so a wait that begins with the tap can be measured
        // from here.
        input().touch(Phase::Began, b.x + b.w / 2, b.y + b.h / 2, 0);
        input().touch(Phase::Ended, b.x + b.w / 2, b.y + b.h / 2, 0);
    }
    // Opens the crop view on a photo of w x h pixels with the given frame.
    void open(int w, int h, std::optional<double> fw = std::nullopt,
              std::optional<double> fh = std::nullopt, const std::string& name = "upload.jpg") {
        photoFile(name, w, h);
        CropRecord r;
        r.Width = fw;
        r.Height = fh;
        r.ImagePath = name;
        r.BaseDir = Folder::Caches;
        // Both callbacks capture the fixture, so the view may not outlive the test object.
        r.DoneCB = [this] { ++done; };
        r.CancelCB = [this] { ++cancelled; };
        cropper = CropperView::New(r);
        screen = cropper->getScreen();
        runtime.advance(100);  // the photo is centred 50 ms after the view is built
    }
    // The cropper holds its photo weakly, so this is null once the photo object is gone.
    std::shared_ptr<ImageObject> photo() { return cropper->photo.lock(); }
    // The corner is the top left one and the size includes the scale: 300 pixels at 320 / 300 give
    // a width of 320.
    Rect2 photoRect() {
        auto p = photo();
        return {p->x, p->y, p->contentWidth(), p->contentHeight()};
    }
    // Writes to the object directly, past the limits that a finger's move obeys, so a test can
    // start from a place that leaves part of the frame uncovered.
    void setPhoto(double x, double y, double scale) {
        auto p = photo();
        p->x = x, p->y = y, p->xScale = p->yScale = scale;
    }
    Input& input() { return runtime.rt().input(); }
    // Touches straight into the input, without the frame each TestRuntime step adds.
    void down(double x, double y, int64_t id) { input().touch(Phase::Began, x, y, id); }
    void move(double x, double y, int64_t id) { input().touch(Phase::Moved, x, y, id); }
    void up(double x, double y, int64_t id) { input().touch(Phase::Ended, x, y, id); }

    std::shared_ptr<CropperView> cropper;
    GroupPtr screen;
    int done = 0, cancelled = 0;
};

// ---------------------------------------------------------------- the record

TEST_F(CropperViewTest, NewFillsTheDefaultsAndCentresTheFrame) {
    CropRecord r;
    r.ImagePath = "upload.jpg";
    r.BaseDir = Folder::Caches;
    auto v = CropperView::New(r);
    EXPECT_EQ(v->params.Width, 100);
    EXPECT_EQ(v->params.Height, 100);
    // The frame is centred in 320 x 568: (320 - 100) / 2 = 110 and (568 - 100) / 2 = 234.
    EXPECT_EQ(v->params.X, 110);
    EXPECT_EQ(v->params.Y, 234);
    EXPECT_TRUE(v->isDevice);
    r.Width = 252;
    r.Height = 210;
    v = CropperView::New(r);
    // (320 - 252) / 2 = 34 and (568 - 210) / 2 = 179. Each axis is worked out from its own size.
    EXPECT_EQ(v->params.X, 34);
    EXPECT_EQ(v->params.Y, 179);
}

// Every missing field is logged before the exception is raised, so a record without both gives two
// lines. The exception carries the same text in each case; only the log tells them apart.
TEST_F(CropperViewTest, NewValidatesItsRecord) {
    const std::string pad(18, ' ');
    CropRecord noPath, noDir, neither;
    noPath.BaseDir = Folder::Caches;
    noDir.ImagePath = "upload.jpg";
    struct Case {
        const char* what;
        std::optional<CropRecord> record;
        std::vector<std::string> lines;
    } cases[] = {
        {"no record", std::nullopt, {pad + "Error: got invalid params collection: nil"}},
        {"no ImagePath", noPath, {pad + "Error: got invalid ImagePath: nil"}},
        {"no BaseDir", noDir, {pad + "Error: got invalid BaseDir: nil"}},
        {"neither",
         neither,
         {pad + "Error: got invalid ImagePath: nil", pad + "Error: got invalid BaseDir: nil"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        console.clear();
        try {
            CropperView::New(c.record);
            // Reached only when New returns normally. ADD_FAILURE records the failure and goes on
            // to the console check.
            ADD_FAILURE() << "nothing raised";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "CropperView:new() Error: parameters validation failed");
        }
        EXPECT_EQ(console, c.lines);
    }
}

TEST(PinchRotationScaling, LengthOf) {
    EXPECT_EQ(PinchRotationScaling::lengthOf({0, 0}, {3, 4}), 5);
    EXPECT_EQ(PinchRotationScaling::lengthOf({-1, 2}, {-1, 2}), 0);
}

// ---------------------------------------------------------------- the view

TEST_F(CropperViewTest, TheViewHasItsLayers) {
    open(300, 400, 252, 252);
    // Turned on by the view itself on a device; the simulator test at the end expects it to stay
    // off.
    EXPECT_TRUE(input().multitouch());
    EXPECT_EQ(screen->x, 0);
    EXPECT_EQ(screen->y, 0);
    EXPECT_EQ(screen->parent(), &runtime.rt().topLevel());
    // Children are counted from 1, in drawing order from back to front.
    auto layer = [&](int i) { return screen->child(i); };
    // 1: the black field that takes everything.
    EXPECT_EQ(layer(1)->contentBounds().w, 320);
    EXPECT_EQ(layer(1)->contentBounds().h, 568);
    EXPECT_EQ(layer(1)->fill, Color::rgba(0, 0, 0));
    EXPECT_TRUE(layer(1)->touch && layer(1)->tap);
    // 2: the photo at the content width, centred.
    EXPECT_EQ(layer(2), photo());
    EXPECT_DOUBLE_EQ(photo()->xScale, 320.0 / 300);
    EXPECT_DOUBLE_EQ(photo()->yScale, 320.0 / 300);
    EXPECT_NEAR(photoRect().y, 284 - 400 * 320.0 / 300 / 2, 1e-9);
    EXPECT_EQ(photoRect().x, 0);
    // 3-6: the shade around the frame.
    std::vector<Rect2> shades;
    for (int i = 3; i <= 6; ++i) {
        EXPECT_EQ(layer(i)->fill, Color::rgba(0, 0, 0, 150));
        shades.push_back(layer(i)->contentBounds());
    }
    // A frame 252 high leaves (568 - 252) / 2 = 158 above it, so it ends at 158 + 252 = 410.
    // Sideways it runs from 34 to 34 + 252 = 286.
    EXPECT_EQ(shades[0].h, 158);  // above
    EXPECT_EQ(shades[1].y, 410);  // below
    EXPECT_EQ(shades[1].h, 158);
    EXPECT_EQ(shades[2].w, 34);   // left
    EXPECT_EQ(shades[3].x, 286);  // right
    // 7: the frame, one unit narrower than asked, a white border 2 wide.
    auto frame = std::static_pointer_cast<RectObject>(layer(7));
    EXPECT_EQ(frame->x, 34);
    EXPECT_EQ(frame->y, 158);
    EXPECT_EQ(frame->width(), 251);
    EXPECT_EQ(frame->height(), 252);
    EXPECT_FALSE(frame->hasFill);
    EXPECT_EQ(frame->strokeWidth, 2);
    EXPECT_EQ(frame->stroke, Color::rgba(255, 255, 255));
    // The title and the two buttons.
    auto title = runtime.findText("Move and scale");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->contentBounds().y, 25, 1e-9);
    EXPECT_NEAR(title->contentBounds().x + title->contentBounds().w / 2, 160, 1e-9);
    EXPECT_EQ(title->fontSize(), 20);
    auto cancel = runtime.findByName("cancelButton");
    auto choose = runtime.findByName("chooseButton");
    ASSERT_TRUE(cancel && choose);
    EXPECT_EQ(cancel->contentBounds().x, 25);
    EXPECT_EQ(cancel->contentBounds().w, 60);
    // The button is 30 high and ends 10 units above the bottom edge of 568.
    EXPECT_EQ(cancel->contentBounds().y + 30, 558);
    auto chooseLabel = runtime.findText("Choose");
    EXPECT_EQ(chooseLabel->x, choose->x + 10);
    // The label starts 10 units into the button and may reach past its 60 units, depending on the
    // text's width. Whichever ends further right must stop at 320 - 25, the same margin that
    // Cancel has on the left.
    double right = std::max(choose->contentBounds().x + 60,
                            chooseLabel->contentBounds().x + chooseLabel->contentBounds().w);
    EXPECT_NEAR(right, 295, 1e-9);
    EXPECT_EQ(runtime.findText("Cancel")->x, cancel->x);
}

TEST_F(CropperViewTest, ATouchOnThePhotoMakesATrackingPointThatHoldsIt) {
    open(300, 400, 252, 252);
    // The id is carried through all three phases: focus is kept per touch, so a point follows only
    // the finger that made it.
    down(100, 300, 7);
    ASSERT_EQ(cropper->dots.size(), 1u);
    auto point = cropper->dots[0]->circle;
    EXPECT_EQ(point->x, 100);
    EXPECT_EQ(point->radius(), 50);
    // Invisible on a device, where the finger itself shows the place; the simulator draws its
    // points at 0.5.
    EXPECT_EQ(point->alpha, 0);
    // A child of the top level and not of the view, so removing the view does not remove it by
    // itself.
    EXPECT_EQ(point->parent(), &runtime.rt().topLevel());
    EXPECT_EQ(input().focus(7), point);
    move(120, 310, 7);
    EXPECT_EQ(point->x, 120);
    EXPECT_EQ(point->y, 310);
    up(120, 310, 7);
    EXPECT_TRUE(cropper->dots.empty());
    EXPECT_TRUE(point->isRemoved());
    EXPECT_FALSE(input().focus(7));
}

TEST_F(CropperViewTest, OneFingerMovesThePhotoOnEachAxisAlone) {
    // Portrait: 320 x 426.7 units, starting at (0, 70.7) under a 252 frame at (34, 158).
    open(300, 400, 252, 252);
    // About 70.7. To keep the frame covered, x may run from 286 - 320 = -34 to 34, and y from 410
    // - 426.7 = -16.7 to 158. So x = 40 and x = -60 are refused, and so is y = 70.7 + 90 = 160.7.
    double y0 = photoRect().y;
    struct Step {
        double dx, dy;     // the finger's travel since it went down
        double x, yShift;  // where the photo stands then
    } steps[] = {
        {10, 20, 10, 20},     {40, 20, 10, 20},  // x would uncover the frame's left edge: x stays
        {40, -40, 10, -40},                      // y moves on alone
        {-60, -40, 10, -40},  // the right edge would come inside the frame: x stays
        {-30, -40, -30, -40}, {-30, 90, -30, 0},  // y would uncover the top: it keeps where it was
        {5, 0, 5, 0},
    };
    down(150, 300, 1);
    for (auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
        double yBefore = photoRect().y;
        // The travel counts from where the finger went down, not from the step before, so a
        // refused step leaves no offset behind: the last step lands on exactly 5 and y0.
        move(150 + s.dx, 300 + s.dy, 1);
        EXPECT_NEAR(photoRect().x, s.x, 1e-9);
        // The refused step keeps the y of the step before it, y0 - 40, so its yShift of 0 is not
        // read.
        if (s.dy == 90)
            EXPECT_NEAR(photoRect().y, yBefore, 1e-9);
        else
            EXPECT_NEAR(photoRect().y, y0 + s.yShift, 1e-9);
    }
    up(155, 300, 1);
}

TEST_F(CropperViewTest, TwoFingersOnlyScale) {
    open(300, 400, 252, 252);
    Rect2 before = photoRect();
    // Scaling must keep this middle in place, even though the centroid of the fingers moves from
    // 160 to 180.
    double cx = before.x + before.w / 2, cy = before.y + before.h / 2;
    down(100, 284, 1);
    down(220, 284, 2);
    EXPECT_EQ(cropper->dots.size(), 2u);
    move(260, 284, 2);
    // Distances from the centroid before (160): 60 and 100, both 60 the step before.
    EXPECT_NEAR(photo()->xScale, 320.0 / 300 * (1 + 100.0 / 60) / 2, 1e-9);
    EXPECT_EQ(photo()->xScale, photo()->yScale);
    Rect2 after = photoRect();
    EXPECT_NEAR(after.x + after.w / 2, cx, 1e-9);
    EXPECT_NEAR(after.y + after.h / 2, cy, 1e-9);
    up(260, 284, 2);
    EXPECT_EQ(cropper->dots.size(), 1u);
    up(100, 284, 1);
    EXPECT_TRUE(cropper->dots.empty());
}

// Both points start at the same spot, so their distance from the centroid is 0 and a plain ratio
// would divide by zero. One infinite or NaN scale would then spoil every later step and the
// photo's position.
TEST_F(CropperViewTest, TwoFingersAtOneSpotKeepTheScaleFinite) {
    open(300, 400, 252, 252);
    double s = photo()->xScale;
    down(150, 300, 1);
    down(150, 300, 2);
    for (double x : {170, 180, 200}) {
        move(x, 300, 2);
        EXPECT_TRUE(std::isfinite(photo()->xScale));
        EXPECT_TRUE(std::isfinite(photoRect().x));
        // Both earlier distances were 0 at first: nothing to scale by on that step.
        if (x == 170) {
            EXPECT_DOUBLE_EQ(photo()->xScale, s);
        }
    }
    // After the move to 170 the points stand 10 units either side of their centroid, so the next
    // moves have a distance to scale by.
    EXPECT_GT(photo()->xScale, s);
}

TEST_F(CropperViewTest, TheEndOfATouchSnapsThePhotoBack) {
    // The frame covers x 34 to 286 and y 158 to 410. In the first case a 400 x 300 photo at 320 /
    // 400 = 0.8 is only 240 high, so it grows to 252 / 300 = 0.84. Pinched to 0.5 it is 200 wide,
    // and the width is dealt with first: 252 / 400 = 0.63. At 1.2 the portrait photo is big
    // enough, so only its corner moves, to (34, 158).
    struct Case {
        const char* what;
        int w, h;            // photo pixels
        double fw, fh;       // frame
        bool set;            // place the photo first
        double x, y, scale;  // as a pinch left it
        bool snaps;
        double target;  // the scale it goes to
    } cases[] = {
        {"a landscape photo shows black bands", 400, 300, 252, 252, false, 0, 0, 0, true,
         252.0 / 300},
        {"pinched smaller than the frame: its width first", 400, 300, 252, 252, true, 50, 170, 0.5,
         true, 252.0 / 400},
        {"already as wide: then its height", 400, 300, 252, 252, true, 34, 200, 252.0 / 400, true,
         252.0 / 300},
        {"large enough, the right edge inside: nothing", 300, 400, 252, 252, true, 10, 150, 0.9,
         false, 0},
        {"large enough, left edge inside: the corner only", 300, 400, 252, 252, true, 60, 100, 1.2,
         true, 1.2},
        {"large enough, top edge inside", 300, 400, 252, 252, true, 0, 170, 1.2, true, 1.2},
        {"covering the frame: nothing", 300, 400, 252, 252, false, 0, 0, 0, false, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.w, c.h, c.fw, c.fh);
        if (c.set) setPhoto(c.x, c.y, c.scale);
        Rect2 start = photoRect();
        double s0 = photo()->xScale;
        // A touch without a move, since the check runs when the touch ends. The middle of the
        // screen lies on the photo in every case, which it must for a tracking point to be made.
        down(160, 284, 1);
        up(160, 284, 1);
        if (!c.snaps) {
            runtime.advance(600);
            EXPECT_EQ(photoRect().x, start.x);
            EXPECT_EQ(photoRect().y, start.y);
            EXPECT_EQ(photo()->xScale, s0);
        } else {
            // About half of a transition that is over by 550 ms. Progress is read from the scale,
            // or from y when the scale does not change, as the scale's difference would then be a
            // division by zero.
            runtime.advance(250);
            // Linear, position and scale together: both are as far along as the time.
            double t = c.target != s0 ? (photo()->xScale - s0) / (c.target - s0)
                                      : (photoRect().y - start.y) / (158 - start.y);
            EXPECT_GT(t, 0.4);
            EXPECT_LT(t, 0.6);
            // A photo already at x = 34 has no way to go, and the ratio would divide by zero.
            if (start.x != 34) {
                EXPECT_NEAR((photoRect().x - start.x) / (34 - start.x), t, 1e-6);
            }
            runtime.advance(300);
            EXPECT_NEAR(photo()->xScale, c.target, 1e-9);
            EXPECT_NEAR(photo()->yScale, c.target, 1e-9);
            EXPECT_NEAR(photoRect().x, 34, 1e-9);
            EXPECT_NEAR(photoRect().y, 158, 1e-9);
        }
        // Without this the next case would open its view on top of this one.
        screen->removeSelf();
        runtime.frame();
    }
}

TEST_F(CropperViewTest, ALandscapePhotoPinchedSmallGetsTheWidthThenTheHeight) {
    open(400, 300, 252, 252);
    // 160 x 120 units, too small both ways. The first touch brings it to 252 / 400 = 0.63, which
    // is 252 x 189; the height is still short, and only a second touch brings 336 x 252.
    setPhoto(60, 200, 0.4);
    down(160, 284, 1);
    up(160, 284, 1);
    runtime.advance(600);
    EXPECT_NEAR(photoRect().w, 252, 1e-9);
    EXPECT_NEAR(photoRect().h, 189, 1e-9);
    down(160, 284, 1);
    up(160, 284, 1);
    runtime.advance(600);
    EXPECT_NEAR(photoRect().h, 252, 1e-9);
}

// ---------------------------------------------------------------- Choose and Cancel

TEST_F(CropperViewTest, ChooseSavesWhatTheFrameShows) {
    struct Case {
        std::string name;
        bool jpeg;
    } cases[] = {{"upload.png", false}, {"upload1767225600.jpg", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's count runs on over both cases.
        done = 0;
        // 320 x 320 units; the quadrants meet at the frame's middle until the photo moves.
        open(320, 320, std::nullopt, std::nullopt, c.name);
        // The photo starts at (0, 124) and moves by (20, 10), so the seam is off the frame's
        // middle and a picture cut from the wrong place or mirrored would show.
        runtime.drag(160, 284, 180, 294, 200, 5);
        EXPECT_NEAR(photoRect().x, 20, 1e-9);
        tapNow("chooseButton");
        // The view and multitouch go at once; DoneCB follows half a second later and must not
        // depend on the view still being there.
        EXPECT_TRUE(screen->isRemoved());
        EXPECT_FALSE(input().multitouch());

        std::string bytes = *files::readText(c.name, Folder::Caches);
        // The format follows the file's extension. A JPEG file begins with FF D8, and a PNG file
        // has the letters PNG from its second byte on.
        EXPECT_EQ(bytes.substr(0, 2) == "\xFF\xD8", c.jpeg);
        EXPECT_EQ(bytes.substr(1, 3) == "PNG", !c.jpeg);
        Pixels p(c.name, Folder::Caches);
        ASSERT_TRUE(p);
        ASSERT_EQ(p.width(), 198);  // (100 - 1) units at 2 pixels each
        ASSERT_EQ(p.height(), 200);
        // The quadrants' corner stands at (180, 294): 70 and 60 units into the frame.
        int tol = c.jpeg ? 30 : 3;
        // JPEG is lossy, so its colours get a wider tolerance than those of the PNG.
        EXPECT_TRUE(near(p.at(10, 10), kRed, tol));
        EXPECT_TRUE(near(p.at(190, 10), kGreen, tol));
        EXPECT_TRUE(near(p.at(10, 190), kBlue, tol));
        EXPECT_TRUE(near(p.at(190, 190), kYellow, tol));
        // The seam is at pixel (2 * 70, 2 * 60) = (140, 120). Four pixels before it must still be
        // red and four after it yellow, which pins the cut down to a few pixels.
        EXPECT_TRUE(near(p.at(136, 116), kRed, tol));
        EXPECT_TRUE(near(p.at(144, 124), kYellow, tol));
        // No white border and no shade along the edges.
        for (auto [x, y] : {std::pair{0, 0}, {0, 100}, {197, 0}, {197, 199}, {100, 199}, {100, 0}})
            EXPECT_FALSE(near(p.at(x, y), Color::rgba(255, 255, 255), 60)) << x << "," << y;
        EXPECT_TRUE(near(p.at(0, 0), kRed, tol));
        EXPECT_TRUE(near(p.at(197, 199), kYellow, tol));

        runtime.advance(490);
        EXPECT_EQ(done, 0);
        runtime.advance(50);  // the first frame from 500 ms on
        EXPECT_EQ(done, 1);
    }
}

TEST_F(CropperViewTest, CancelLeavesTheFile) {
    open(300, 400, 252, 252);
    std::string before = *files::readText("upload.jpg", Folder::Caches);
    // The photo is moved first, so an unwanted save would change the file.
    runtime.drag(160, 284, 170, 300);
    ASSERT_TRUE(runtime.tapName("cancelButton"));
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(screen->isRemoved());
    EXPECT_FALSE(input().multitouch());
    // Longer than the half second after which Choose reports, so a wrongly started DoneCB would be
    // counted by now.
    runtime.advance(600);
    EXPECT_EQ(*files::readText("upload.jpg", Folder::Caches), before);
    EXPECT_EQ(done, 0);
}

TEST_F(CropperViewTest, TheViewWorksWithoutItsCallerHoldingTheCropper) {
    open(300, 400, 252, 252);
    std::weak_ptr<CropperView> weak = cropper;
    cropper.reset();  // the caller keeps the view only
    // The view keeps the cropper alive; otherwise its touch and button handlers would have nothing
    // to work on.
    ASSERT_FALSE(weak.expired());
    auto pic = weak.lock()->photo.lock();
    double y = pic->y;
    runtime.drag(160, 284, 160, 300);
    EXPECT_NEAR(pic->y, y + 16, 1e-9);
    ASSERT_TRUE(runtime.tapName("cancelButton"));
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(screen->isRemoved());
    EXPECT_FALSE(input().multitouch());
    // The test's own pointer would keep the view, and with it the cropper, from being freed.
    screen.reset();
    runtime.frame();
    EXPECT_TRUE(weak.expired());  // and it goes with its view
}

TEST_F(CropperViewTest, MultitouchGoesOffWhenTheViewIsRemovedByItsParent) {
    // Taken before the parent is made, so the parent too must be gone by the final comparison.
    auto before = testing_support::leftovers();
    auto parent = newGroup(&runtime.rt().topLevel());
    open(300, 400, 252, 252);
    parent->insert(screen);  // the contribution screen takes the view into its own group
    runtime.frame();
    // Moving the view to another parent must not count as its removal, so multitouch is still on a
    // frame later.
    EXPECT_TRUE(input().multitouch());
    // Neither button is used here: the clean-up has to hang on the view's removal, not on the
    // taps.
    parent->removeSelf();
    runtime.frame();
    EXPECT_FALSE(input().multitouch());
    runtime.advance(600);
    EXPECT_EQ(testing_support::leftovers(), before);
}

// ---------------------------------------------------------------- the simulator

TEST(CropperViewSimulator, PointsStayAndADoubleTapRemovesThem) {
    testing_support::TestRuntimeOptions o;
    // The environment decides isDevice. With only one pointer to touch with, points have to
    // outlast their touch so that a second one can join them.
    o.device.environment = "simulator";
    testing_support::TestRuntime runtime(o);
    testpictures::write("upload.jpg", Folder::Caches, 300, 400,
                        [](int x, int y) { return quadrant(x, y, 300, 400); });
    CropRecord r;
    r.Width = r.Height = 252;
    r.ImagePath = "upload.jpg";
    r.BaseDir = Folder::Caches;
    auto cropper = CropperView::New(r);
    EXPECT_FALSE(cropper->isDevice);
    auto screen = cropper->getScreen();
    EXPECT_FALSE(runtime.rt().input().multitouch());
    runtime.advance(70);
    runtime.touchDown(100, 300);
    runtime.touchUp(100, 300);
    ASSERT_EQ(cropper->dots.size(), 1u);  // an ended touch keeps its point
    auto point = cropper->dots[0]->circle;
    EXPECT_EQ(point->alpha, 0.5);
    // A later press on the point takes it up again.
    runtime.touchDown(100, 300);
    // The runtime's touch steps use id 0. The press takes hold of the existing point and makes no
    // new one on the photo beneath it.
    EXPECT_EQ(runtime.rt().input().focus(0), point);
    runtime.touchMove(110, 300);
    EXPECT_EQ(point->x, 110);
    runtime.touchUp(110, 300);
    // A second point; dragging one of the two pinches.
    runtime.touchDown(200, 300);
    runtime.touchUp(200, 300);
    ASSERT_EQ(cropper->dots.size(), 2u);
    double s = cropper->photo.lock()->xScale;
    // The first point rests at 110 and serves as the other finger, so dragging this one away from
    // it enlarges the photo.
    runtime.touchDown(200, 300);
    runtime.touchMove(230, 300);
    runtime.touchMove(260, 300);
    EXPECT_GT(cropper->photo.lock()->xScale, s);
    runtime.touchUp(260, 300);
    // A double tap on a point removes it.
    runtime.advance(400);
    // The first point was dragged from 100 to 110, so that is where the taps must land.
    runtime.tapAt(110, 300);
    runtime.tapAt(110, 300);
    EXPECT_EQ(cropper->dots.size(), 1u);
    EXPECT_TRUE(point->isRemoved());
    // The view's removal takes the points left with it.
    ASSERT_TRUE(runtime.tapName("cancelButton"));
    // One point is still left at this moment. It is not a child of the view, so the view's removal
    // has to clear both dots and the object on the top level.
    runtime.frame();
    EXPECT_TRUE(cropper->dots.empty());
    EXPECT_TRUE(runtime.findAllByName("trackingPoint").empty());
}

}  // namespace
