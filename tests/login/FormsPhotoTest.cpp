// The sign-up photo: the source pop-up, the camera and the album, the crop, and the file the
// sign-up sends.
#include <string>
#include <vector>

#include "platform/device/NativeUI.h"
#include "platform/store/Files.h"
#include "tests/login/FormsFixture.h"
#include "tests/shell/Pictures.h"

using namespace platform;
using namespace formstest;

namespace {

// The two colours lie 190 apart in red and in blue, so a picture of one can't pass near() for the
// other.
const Color kRed = Color::rgba(220, 30, 30), kBlue = Color::rgba(30, 50, 220);

// The match allows 40 steps a channel, because JPEG is lossy and the cropped file needn't hold the
// exact values that were written.
bool near(Color a, Color b) {
    auto d = [](int x, int y) { return std::abs(x - y) <= 40; };
    return d(a.r, b.r) && d(a.g, b.g) && d(a.b, b.b);
}

// Each test starts with both pictures on disk, a service that accepts the sign-up, and the form
// open. The helpers walk the real screens by name, so they depend on the order pop-up, source,
// crop.
class PhotoTest : public SignUpFormTest {
  protected:
    void SetUp() override {
        SignUpFormTest::SetUp();
        // The colour is captured as a copy under a new name, since a structured binding can't
        // portably be captured by a lambda in C++17.
        for (auto& [name, colour] : {std::pair{"red.jpg", kRed}, std::pair{"blue.jpg", kBlue}})
            testpictures::write(name, Folder::Temporary, 400, 300,
                                [c = colour](int, int) { return c; });
        service.on(kSignUpPath, Reply::json(handlerReply(true)));
        open();
    }
    std::string library(const std::string& name) { return *pathFor(name, Folder::Temporary); }
    // The pop-up, then a source handing over the picture.
    void capture(const std::string& picture, const char* source = "Take a photo") {
        // A failed ASSERT leaves only this helper and the calling test runs on, so the first
        // failure reported is the one to look at.
        ASSERT_TRUE(tapName("photoArea"));
        ASSERT_TRUE(runtime.findByName("photoSource"));
        ASSERT_TRUE(tapName(source));
        ASSERT_TRUE(runtime.nativeUI().pendingPhoto());
        ASSERT_TRUE(runtime.nativeUI().handOverPhoto(library(picture)));
        // The crop view comes up a little after the hand-over; looking for its button without this
        // wait could miss it.
        runtime.advance(100);
        ASSERT_TRUE(runtime.findByName("chooseButton")) << "the crop view";
    }
    // Goes through the crop as well. With the 100 ms in capture() a call moves the clock by 700
    // ms, which can carry it into the next second; file names are built from that clock.
    void choosePhoto(const std::string& picture) {
        capture(picture);
        ASSERT_TRUE(tapName("chooseButton"));
        runtime.advance(600);
    }
    // The centre colour of a file of the caches folder.
    Color centreOf(const std::string& file) {
        testpictures::Pixels px(file, Folder::Caches);
        EXPECT_TRUE(px) << file;
        // An ASSERT can't be used in a function that returns a value, so an unreadable file is
        // reported by the EXPECT above and a default colour is returned.
        return px ? px.at(px.width() / 2, px.height() / 2) : Color{};
    }
    // The request is copied into the member so that the returned pointer outlives the call. The
    // next call overwrites it, and at least one sign-up must have been recorded before. Null means
    // that the request had no photo part.
    const testing_support::RecordedPart* sentPhoto() {
        sent = service.requestsTo(kSignUpPath).back();
        return sent.part("profileImg");
    }
    testing_support::RecordedRequest sent;
};

}  // namespace

TEST_F(PhotoTest, AFramedPhotoTakesThePlaceholdersPlaceAndGoesWithTheSignUp) {
    EXPECT_TRUE(runtime.findText("Edit"));
    // The expected name is worked out before the photo is chosen, because choosePhoto() moves the
    // clock on.
    const std::string first = "upload" + std::to_string(runtime.rt().wallTime()) + ".jpg";
    choosePhoto("red.jpg");
    EXPECT_EQ(form->shownImgFileName, first);
    EXPECT_TRUE(form->imgChose);
    EXPECT_FALSE(runtime.findByName("photoSource")) << "the pop-up went with the crop";
    EXPECT_FALSE(runtime.findText("Edit"));
    EXPECT_FALSE(form->profilePicImg);
    // This reference keeps the first picture object alive after the form has let go of it, so its
    // removal can be checked below.
    auto pic = form->profilePic;
    ASSERT_TRUE(pic && pic->isOnStage());
    EXPECT_EQ(pic->contentWidth(), 84);
    EXPECT_EQ(pic->contentHeight(), 84);
    EXPECT_EQ(form->photoOutline->strokeWidth, 1);
    EXPECT_EQ(form->photoOutline->stroke, Color::rgba(255, 255, 255));
    EXPECT_TRUE(near(centreOf(first), kRed));

    // A second one, a second later, replaces it in the form and in the request.
    runtime.advance(1000);
    const std::string second = "upload" + std::to_string(runtime.rt().wallTime()) + ".jpg";
    choosePhoto("blue.jpg");
    EXPECT_EQ(form->shownImgFileName, second);
    EXPECT_TRUE(pic->isRemoved());
    // Counting by name shows that the first picture and its outline were replaced and not covered
    // by a second pair.
    EXPECT_EQ(runtime.findAllByName("profilePic").size(), 1u);
    EXPECT_EQ(runtime.findAllByName("photoOutline").size(), 1u);

    sendGood(good);
    auto part = sentPhoto();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, second);
    EXPECT_EQ(part->contentType, "image/jpeg");
    // The bytes sent must be those of the cropped file in the caches folder, not merely a file
    // with the right name.
    EXPECT_EQ(part->content, *files::readText(second, Folder::Caches));
}

// One accepted photo is followed by three ways of leaving a second attempt, all on the same form,
// so each case also shows that the earlier ones left nothing behind.
TEST_F(PhotoTest, ASecondAttemptGivenUpKeepsTheFirstPhoto) {
    struct Case {
        const char* what;
        std::function<void()> giveUp;
    };
    const Case cases[] = {
        {"pop-up closed",
         [this] {
             ASSERT_TRUE(tapName("photoArea"));
             ASSERT_TRUE(tapName("closeControl"));
         }},
        {"capture cancelled",
         [this] {
             ASSERT_TRUE(tapName("photoArea"));
             ASSERT_TRUE(tapName("Take a photo"));
             ASSERT_TRUE(runtime.nativeUI().cancelPhoto());
             EXPECT_TRUE(runtime.findByName("photoSource")) << "the pop-up stays";
             ASSERT_TRUE(tapName("closeControl"));
         }},
        {"crop cancelled",
         [this] {
             capture("blue.jpg");
             ASSERT_TRUE(tapName("cancelButton"));
             runtime.advance(600);
             EXPECT_TRUE(runtime.findByName("photoSource")) << "back to the pop-up";
             ASSERT_TRUE(tapName("closeControl"));
         }},
    };
    choosePhoto("red.jpg");
    const std::string first = form->shownImgFileName;
    const auto pic = form->profilePic;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // With the clock a second further on, the new attempt gets a time of its own for its file
        // name.
        runtime.advance(1000);
        c.giveUp();
        runtime.advance(600);
        EXPECT_EQ(form->shownImgFileName, first);
        // The same object is expected, not just an equal picture: giving up must not rebuild the
        // photo.
        EXPECT_EQ(form->profilePic, pic);
        EXPECT_TRUE(pic->isOnStage());
        EXPECT_TRUE(near(centreOf(first), kRed));
    }
    service.clearRecords();
    sendGood(good);
    auto part = sentPhoto();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->fileName, first);
    EXPECT_EQ(part->content, *files::readText(first, Folder::Caches));
}

// Names hold whole seconds, so two attempts within one second would collide; the later one takes
// the suffix "_2".
TEST_F(PhotoTest, TheNextFileNeverTakesTheShownPhotosName) {
    const int64_t second = runtime.rt().wallTime();
    const std::string stem = "upload" + std::to_string(second);
    choosePhoto("red.jpg");
    ASSERT_EQ(form->shownImgFileName, stem + ".jpg");

    // Opened again within the same second: a name of its own.
    runtime.clock().setWall(second);
    capture("blue.jpg");
    // imgFileName belongs to the attempt under way, while shownImgFileName stays with the accepted
    // photo until a crop is confirmed.
    EXPECT_EQ(form->imgFileName, stem + "_2.jpg");
    ASSERT_TRUE(tapName("cancelButton"));
    runtime.advance(600);
    ASSERT_TRUE(tapName("closeControl"));
    EXPECT_TRUE(near(centreOf(stem + ".jpg"), kRed)) << "the shown photo's file is untouched";
    sendGood(good);
    ASSERT_TRUE(sentPhoto());
    EXPECT_EQ(sentPhoto()->fileName, stem + ".jpg");
    // Cancelling the crop leaves the captured file in the caches folder, and the request still
    // names the shown one.
    EXPECT_TRUE(files::exists(stem + "_2.jpg", Folder::Caches));
}

TEST_F(PhotoTest, TheStatusBarGoesAgainAfterTheLibraryPickedOrNot) {
    for (bool picked : {true, false}) {
        SCOPED_TRACE(picked ? "picked" : "cancelled");
        // The bar is made visible by hand, so that its going away below can only come from the
        // form.
        native().setStatusBarVisible(true);
        ASSERT_TRUE(tapName("photoArea"));
        ASSERT_TRUE(tapName("Your Album"));
        auto& ui = runtime.nativeUI();
        ASSERT_TRUE(ui.pendingPhoto());
        EXPECT_EQ(ui.pendingPhoto()->source, RecordingNativeUI::PhotoSource::Library);
        EXPECT_EQ(ui.pendingPhoto()->folder, Folder::Caches);
        ASSERT_TRUE(picked ? ui.handOverPhoto(library("blue.jpg")) : ui.cancelPhoto());
        // The two waits bracket the moment: the bar is still there 400 ms after the album closes
        // and gone by 600 ms.
        runtime.advance(400);
        EXPECT_TRUE(ui.statusBarVisible());
        runtime.advance(200);
        EXPECT_FALSE(ui.statusBarVisible());
        // The crop view opens only for a picked picture, while the source pop-up stays in both
        // cases and has to be closed by hand.
        EXPECT_EQ(runtime.findByName("chooseButton") != nullptr, picked);
        EXPECT_TRUE(runtime.findByName("photoSource"));
        if (picked) {
            ASSERT_TRUE(tapName("cancelButton"));
        }
        runtime.advance(600);
        ASSERT_TRUE(tapName("closeControl"));
    }
}

TEST_F(PhotoTest, ThePopUpScrollsWithTheFormAndOffersBothSources) {
    // The pop-up is opened by a direct call here, to have the object itself for the checks on its
    // parent and position.
    auto popUp = form->showPhotoSourcePopUp();
    EXPECT_EQ(popUp->parent(), &form->scroller->content());
    EXPECT_EQ(popUp->y, -10);
    EXPECT_EQ(form->messageGroup.lock(), popUp);
    for (const char* text : {"Take a photo", "Your Album"}) EXPECT_TRUE(runtime.findText(text));
    const Rect2 camera = runtime.findByName("Take a photo")->contentBounds();
    const Rect2 album = runtime.findByName("Your Album")->contentBounds();
    EXPECT_EQ(camera.w, 113);
    EXPECT_EQ(camera.h, 100);
    EXPECT_EQ(camera.y, album.y);
    EXPECT_LT(camera.x + camera.w, album.x);
    // Centres at a quarter and three quarters of the width add up to the whole width: on a width
    // of 320, 80 + 240 = 320.
    EXPECT_NEAR(camera.x + camera.w / 2 + album.x + album.w / 2, runtime.rt().contentWidth(), 1)
        << "centred in the two halves";
}
