/*
 * Exercises the picture, tracking, analytics and device queries the game makes of its platform.
 * Tests that go through free functions such as matHandler() and analytics() first build a
 * TestRuntime, then read what the recording services behind them noted from testServices(). The
 * desktop and log-writing classes are created directly, and the log ones are watched through a
 * sink that collects their lines. The blur test works on a real picture file in the temporary
 * folder and reads its pixels back.
 */
#include "platform/device/Bridges.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/device/Analytics.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/NativeUI.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/TestServices.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Left half black, right half white.
std::string writeHalves(const std::string& name, int w, int h) {
    // RGBA32 means the bytes lie in memory as red, green, blue, alpha on any byte order, which the
    // writes below and redAt rely on.
    Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With w = 64 the split is at 32: columns 0 to 31 are black and 32 to 63 white.
            uint8_t v = x < w / 2 ? 0 : 255;
            // Rows are stepped by pitch, in bytes, because SDL may pad a row beyond w * 4.
            uint8_t* p = px + y * s->pitch + x * 4;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    std::string path = folderPath(Folder::Temporary) + "/" + name;
    // EXPECT and not ASSERT, since a fatal assertion returns void and cannot stand in a function
    // that returns a string.
    EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
    return path;
}

// The surface must be RGBA32 and the point inside it, as nothing is checked here. The int result
// makes a failed comparison print a number instead of a character.
int redAt(SDL_Surface* s, int x, int y) {
    return static_cast<uint8_t*>(s->pixels)[y * s->pitch + x * 4];
}

// The empty optional is the login type, so tests can tell a report without one from a report where
// it is set.
MATReport sampleReport() {
    return MATReport{"501", "", std::nullopt, 7, 1200};
}

}  // namespace

TEST(ImageHandler, BlurSoftensTheEdgeAndKeepsTheSize) {
    TestRuntime t;
    std::string path = writeHalves("capture.png", 64, 40);
    ASSERT_TRUE(imageHandler());
    ASSERT_TRUE(imageHandler()->blurImage(path));
    Surface loaded(IMG_Load(path.c_str()));
    ASSERT_TRUE(loaded);
    // A PNG may load in another pixel layout, so it is converted to the four-byte one redAt
    // expects.
    Surface img(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    EXPECT_EQ(img->w, 64);
    EXPECT_EQ(img->h, 40);
    int y = 20;
    // Beside the edge the colours now mix; far from it they stay.
    EXPECT_GT(redAt(img.get(), 31, y), 40);
    // Column 31 was the last black one and 32 the first white one, so the first must have risen
    // from 0 and the second dropped from 255. Column 29 has to stay darker than 31, which shows a
    // gradual slope and not one flat grey band.
    EXPECT_LT(redAt(img.get(), 32, y), 215);
    EXPECT_LT(redAt(img.get(), 29, y), redAt(img.get(), 31, y));
    EXPECT_EQ(redAt(img.get(), 0, y), 0);
    EXPECT_EQ(redAt(img.get(), 63, y), 255);
    // The handler in the test runtime both blurs the file and notes the path, exactly once per
    // call.
    EXPECT_EQ(testing_support::testServices().image->blurred, std::vector<std::string>{path});
}

TEST(ImageHandler, BlurOfAMissingOrBrokenFileFailsCleanly) {
    TestRuntime t;
    setLogSink([](const std::string&) {});
    EXPECT_FALSE(blurPictureFile(folderPath(Folder::Temporary) + "/none.png"));
    setLogSink(nullptr);
}

TEST(ImageHandler, DesktopAnswersFromTheDeviceAndTheNativeKeyboard) {
    struct Case {
        const char* model;
        int pixelWidth, pixelHeight;
        int retina;
    };
    // The same pixel count can mean different things per model: an iPhone 640 wide counts as
    // retina, while an iPad 768 wide does not and needs 1536.
    for (Case c : {Case{"iPhone", 640, 1136, 1}, Case{"iPhone", 320, 480, 0},
                   Case{"iPad", 768, 1024, 0}, Case{"iPad", 1536, 2048, 1}}) {
        testing_support::TestRuntimeOptions o;
        o.device.model = c.model;
        o.device.pixelWidth = c.pixelWidth;
        o.device.pixelHeight = c.pixelHeight;
        TestRuntime t(o);
        DesktopImageHandler desktop;
        EXPECT_EQ(desktop.isRetina(), c.retina) << c.pixelWidth;
    }
    TestRuntime t;  // 640 x 1136 pixels for 320 x 568 units
    DesktopImageHandler desktop;
    EXPECT_EQ(desktop.getKeyboardShown(), 0);
    EXPECT_EQ(desktop.getKeyboardHeight(), 0);
    auto field = native().newTextField(10, 10, 200, 30);
    native().setKeyboardFocus(field);
    t.nativeUI().setKeyboardHeight(216);
    EXPECT_EQ(desktop.getKeyboardShown(), 1);
    // The native side is told 216 units; at 640 pixels for 320 units the scale is 2, so 216 * 2 =
    // 432.
    EXPECT_DOUBLE_EQ(desktop.getKeyboardHeight(), 432.0) << "device pixels";
    // The height of 216 is not reset here, so the zero that follows has to come from the lost
    // focus alone.
    t.nativeUI().takeFocusAway();
    EXPECT_EQ(desktop.getKeyboardShown(), 0);
    EXPECT_EQ(desktop.getKeyboardHeight(), 0);
    desktop.logOutFromFacebook();
    EXPECT_EQ(testing_support::testServices().social->logouts, 1);
}

TEST(Bridges, EitherBridgeCanBeAbsent) {
    TestRuntime t;
    // One handler is removed at a time, to show that clearing the first leaves the second in
    // place.
    setMATHandler(nullptr);
    EXPECT_FALSE(matHandler());
    EXPECT_TRUE(imageHandler());
    setImageHandler(nullptr);
    EXPECT_FALSE(imageHandler());
    // A single call has to bring both handlers back after each was cleared.
    useDesktopBridges();
    EXPECT_TRUE(matHandler());
    EXPECT_TRUE(imageHandler());
}

TEST(MATHandler, RecordsEveryReportWithItsFacts) {
    TestRuntime t;
    auto h = matHandler();
    MATReport r = sampleReport();
    h->login(r);
    h->gameStarted(r, 12);
    h->sharePhoto(r);
    h->chatStarted(r);
    h->fbShared(r);
    h->levelUp(r);
    h->liked(r);
    h->commented(r);
    h->invited(r);
    auto& calls = testing_support::testServices().mat->calls;
    std::vector<std::string> names;
    for (auto& c : calls) names.push_back(c.function);
    EXPECT_EQ(names,
              (std::vector<std::string>{"login", "gameStarted", "sharePhoto", "chatStarted",
                                        "fbShared", "levelUp", "liked", "commented", "invited"}));
    // The category is held as JSON, so it can be a number, as here, or a string such as "cat-9" in
    // the log test below.
    EXPECT_EQ(calls[1].categoryId, nlohmann::ordered_json(12));
    EXPECT_EQ(calls[0].report.userId, "501");
    EXPECT_FALSE(calls[0].report.loginType);
}

TEST(MATHandler, DesktopWritesOneLogLinePerReport) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    LogMATHandler h;
    MATReport r = sampleReport();
    r.loginType = 1;
    h.login(r);
    h.gameStarted(r, "cat-9");
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("login"), std::string::npos);
    EXPECT_NE(lines[0].find("kind=1"), std::string::npos);
    // The quotes are part of the search: a string category must be written as JSON text, distinct
    // from a bare number.
    EXPECT_NE(lines[1].find("\"cat-9\""), std::string::npos);
}

TEST(Analytics, RecordsTheKeyAndEvents) {
    TestRuntime t;
    analytics().init("ABCDEFGHIJ0123456789");
    analytics().logEvent("analytics test");
    auto& rec = *testing_support::testServices().analytics;
    EXPECT_EQ(rec.appKey, "ABCDEFGHIJ0123456789");
    EXPECT_EQ(rec.events, std::vector<std::string>{"analytics test"});
}

TEST(Analytics, TheLogOneNeverWritesTheKey) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    LogAnalytics a;
    a.init("KEY0000000000000SECRET");
    a.logEvent("analytics test");
    // The sink refers to the local lines vector, so it is taken out before that vector goes away.
    setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    // Looking for the tail of the key also catches a line that prints only its last part.
    for (auto& l : lines) EXPECT_EQ(l.find("SECRET"), std::string::npos);
    EXPECT_NE(lines[1].find("analytics test"), std::string::npos);
}

TEST(Analytics, TheLogOneTellsEventsOnlyOnceStarted) {
    struct Case {
        const char* key;
        std::vector<std::string> lines;
    };
    // Both cases call init and then logEvent. The first expects a single line, so an event sent
    // without a successful start must leave no trace; the second expects one line for each call.
    for (const Case& c :
         {Case{"", {"analytics not started: no application key"}},
          Case{"ABCDEFGHIJ", {"analytics started", "analytics event: analytics test"}}}) {
        SCOPED_TRACE(c.key);
        std::vector<std::string> lines;
        setLogSink([&](const std::string& l) { lines.push_back(l); });
        LogAnalytics a;
        a.init(c.key);
        a.logEvent("analytics test");
        setLogSink(nullptr);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.lines[i]), std::string::npos) << lines[i];
    }
}

TEST(DeviceInfo, ComesFromTheDeviceProfile) {
    testing_support::TestRuntimeOptions o;
    o.device.model = "iPad";
    o.device.platformName = "iOS";
    o.device.architecture = "iPad2,1";
    o.device.environment = "simulator";
    o.device.pixelWidth = 1536;
    o.device.pixelHeight = 2048;
    TestRuntime t(o);
    DeviceInfo d = deviceInfo();
    EXPECT_EQ(d.model, "iPad");
    EXPECT_EQ(d.architecture, "iPad2,1");
    EXPECT_EQ(d.environment, "simulator");
    EXPECT_EQ(d.pixelWidth, 1536);
    EXPECT_EQ(d.pixelHeight, 2048);
    // The scale is content units per pixel: 320 units across 1536 pixels gives about 0.208. The
    // height in units is taken from the runtime instead of being written out as a number.
    EXPECT_DOUBLE_EQ(d.contentScaleX, 320.0 / 1536);
    EXPECT_DOUBLE_EQ(d.contentScaleY, t.rt().contentHeight() / 2048);
    EXPECT_TRUE(d.highDensity);
}
