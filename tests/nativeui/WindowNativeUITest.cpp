/*
 * Drives the native UI that draws its own alerts, text fields and photo chooser as display objects
 * in the game's window. Input arrives as it would from a user: made-up SDL events go to
 * onSdlEvent, and taps go to objects found by their text or name. The base fixture installs a
 * WindowNativeUI in place of the recorder, and the photo and opener fixtures add real files under
 * the runtime's data folder. Those two must call the base SetUp first, or native() would still
 * answer with the recorder.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Paths.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "tests/nativeui/FieldEvents.h"
#include "tests/support/TestRuntime.h"

namespace fs = std::filesystem;
using namespace platform;
using testing_support::TestRuntime;
using Strings = std::vector<std::string>;

namespace {

// SDL holds the text in a small fixed array. The event starts zeroed and the last byte is never
// written, so the text stays terminated; anything longer would be cut, so pieces must be short.
SDL_Event textInput(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// Only the key symbol is filled in; modifiers and the repeat flag stay zero, as for a plain first
// press.
SDL_Event keyDown(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

class WindowUITest : public ::testing::Test {
  protected:
    // Runs after t is built, so this replaces the native UI which the runtime installed.
    void SetUp() override { setNative(ui); }
    TestRuntime t;
    std::shared_ptr<WindowNativeUI> ui = std::make_shared<WindowNativeUI>();
};

// ---------------------------------------------------------------- alerts

TEST_F(WindowUITest, TappingADrawnButtonCallsBackWithItsIndex) {
    std::vector<int> got;
    native().showAlert("Close game?", "Really?", {"Yes", "No", "Maybe"},
                       [&](int i) { got.push_back(i); });
    t.frame();
    EXPECT_TRUE(t.findText("Close game?"));
    EXPECT_TRUE(t.findText("Really?"));
    // Button names count from 1 like the callback's index: "alertButton2" is the one labelled
    // "No".
    ASSERT_TRUE(t.tapName("alertButton2"));
    EXPECT_EQ(got, std::vector<int>{2});
    EXPECT_FALSE(t.findByName("nativeAlert"));
    EXPECT_FALSE(t.findText("Close game?"));
}

TEST_F(WindowUITest, TheAlertIsModalAndAboveLaterTopLevelObjects) {
    int below = 0;
    auto r = newRect(&t.rt().sceneLayer(), 0, 0, 320, 568);
    // The comma expression counts the event and then claims it by returning true. Touch and tap
    // share one counter, so a full tap on the scene adds 3.
    r->touch = [&](TouchEvent&) { return ++below, true; };
    r->tap = [&](TapEvent&) { return ++below, true; };
    int pressed = 0;
    native().showAlert("Title", "", {"OK"}, [&](int i) { pressed = i; });
    newRect(nullptr, 0, 0, 320, 568);  // the game adds to the top level afterwards
    t.tapAt(5, 5);
    EXPECT_EQ(below, 0);
    // By the next frame the alert is drawn above the later rectangle again.
    auto top = Input::hitStack(160, 284);
    // Fatal, because front() must not be called on an empty list.
    ASSERT_FALSE(top.empty());
    // The later rectangle is a direct child of the top level. A front object with another parent
    // therefore belongs to the alert.
    EXPECT_NE(top.front()->parent(), &t.rt().topLevel());
    ASSERT_TRUE(t.tapName("alertButton1"));
    EXPECT_EQ(pressed, 1);
    // With the alert gone nothing blocks the scene. The later rectangle has no listeners, so it
    // lets the events through.
    t.tapAt(5, 5);
    EXPECT_EQ(below, 3);  // both phases of the touch and the tap reach the scene
}

TEST_F(WindowUITest, ACancelledAlertGoesAwayWithoutACallback) {
    int calls = 0;
    auto id = native().showAlert("A", "B", {"OK"}, [&](int) { ++calls; });
    native().cancelAlert(id);
    // Cancelling the same id a second time must do nothing, neither fail nor call back.
    native().cancelAlert(id);
    EXPECT_FALSE(t.findByName("nativeAlert"));
    EXPECT_FALSE(t.findByName("alertButton1"));
    EXPECT_EQ(calls, 0);
}

TEST_F(WindowUITest, AnOwnedAlertGoesWithItsOwner) {
    int calls = 0;
    auto screen = newGroup(nullptr);
    native().showAlert(
        "A", "B", {"OK"}, [&](int) { ++calls; }, screen);
    t.frame();
    ASSERT_TRUE(t.findByName("nativeAlert"));
    screen->removeSelf();
    // The check comes after a frame, so the alert may close either with its owner or during the
    // next frame.
    t.frame();
    EXPECT_FALSE(t.findByName("nativeAlert"));
    EXPECT_FALSE(t.tapName("alertButton1"));
    EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------- fields

TEST_F(WindowUITest, SdlTextInputEditsTheFocusedField) {
    auto f = native().newTextField(20, 100, 200, 30);
    FieldEvents ev;
    ev.attach(f);
    EXPECT_FALSE(ui->onSdlEvent(textInput("x")));  // nobody has the keyboard
    native().setKeyboardFocus(f);
    // One SDL text event is one edit however many characters it carries, so "ab" gives a single
    // "editing:ab". The recorder's typeText would give two.
    EXPECT_TRUE(ui->onSdlEvent(textInput("ab")));
    EXPECT_TRUE(ui->onSdlEvent(textInput("€")));
    EXPECT_TRUE(t.findText("ab€"));
    // Takes away the whole "€", three bytes in UTF-8, and leaves "ab".
    EXPECT_TRUE(ui->onSdlEvent(keyDown(SDLK_BACKSPACE)));
    EXPECT_TRUE(ui->onSdlEvent(keyDown(SDLK_RETURN)));
    EXPECT_FALSE(ui->onSdlEvent(keyDown(SDLK_a)));  // letters come as text input
    // Giving the focus to no field ends editing, which sends "ended" here. The text stays drawn
    // until the field is removed.
    native().setKeyboardFocus(nullptr);
    EXPECT_EQ(ev.seen,
              (Strings{"began", "editing:ab", "editing:ab€", "editing:ab", "submitted", "ended"}));
    EXPECT_TRUE(t.findText("ab"));
    f->removeSelf();
    EXPECT_EQ(f->text(), std::nullopt);
    EXPECT_FALSE(t.findText("ab"));
}

TEST_F(WindowUITest, ASecureFieldNeverDrawsItsText) {
    // Eight characters but nine bytes, since "é" takes two. A mask counted in bytes would show
    // nine bullets.
    const std::string secret = "hunter2é";
    auto f = native().newTextField(20, 100, 200, 30);
    f->setSecure(true);
    native().setKeyboardFocus(f);
    for (const char* piece : {"hun", "ter", "2", "é"}) ui->onSdlEvent(textInput(piece));
    auto other = native().newTextField(20, 150, 200, 30);
    // Set before the field is made secure, so the mask must also cover text that was already
    // there, not only text typed afterwards.
    other->setText(secret);
    other->setSecure(true);
    t.frame();
    EXPECT_EQ(f->text(), secret);
    // Proves that a masked text was really drawn. Without it the loop would also pass if the
    // fields drew nothing at all.
    bool masked = false;
    for (auto& text : t.allTexts()) {
        EXPECT_EQ(text->text().find("hun"), std::string::npos) << text->text();
        EXPECT_EQ(text->text().find("2"), std::string::npos) << text->text();
        if (text->text() == "••••••••") masked = true;  // one bullet per character
    }
    EXPECT_TRUE(masked);
    // The mask affects only the drawing: the real text was kept and shows again once the field is
    // no longer secure.
    f->setSecure(false);
    EXPECT_TRUE(t.findText(secret));
}

TEST_F(WindowUITest, TouchingAFieldFocusesItAndTouchingElsewhereEndsEditing) {
    int below = 0;
    auto r = newRect(&t.rt().sceneLayer(), 0, 300, 320, 100);
    // Claims both phases but counts only the first, so one tap adds 1.
    r->touch = [&](TouchEvent& e) { return e.phase == Phase::Began ? (++below, true) : true; };
    auto f = native().newTextField(20, 100, 200, 30);
    FieldEvents ev;
    ev.attach(f);
    // Inside the field, which spans x 20 to 220 and y 100 to 130. The later tap at y 350 falls on
    // the rectangle, which spans y 300 to 400.
    t.tapAt(60, 115);
    EXPECT_TRUE(f->isFocused());
    t.tapAt(60, 115);  // a second touch on the field keeps editing
    EXPECT_TRUE(f->isFocused());
    t.tapAt(60, 350);
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(below, 1);  // the touch that ended editing still reached the scene
    EXPECT_EQ(ev.seen, (Strings{"began", "ended"}));
}

TEST_F(WindowUITest, AFieldWithoutBackgroundStillTakesTouches) {
    auto f = native().newTextField(20, 100, 200, 30);
    f->setHasBackground(false);
    auto bg = t.findByName("textFieldBackground");
    ASSERT_TRUE(bg);
    EXPECT_FALSE(bg->isVisible);
    // The point lies where the hidden background is, so taking touches must not depend on that
    // background being visible.
    t.tapAt(60, 115);
    EXPECT_TRUE(f->isFocused());
}

TEST_F(WindowUITest, ATransitionOfTheProxyMovesTheDrawnField) {
    auto f = native().newTextField(20, 400, 200, 30);
    f->setText("moving");
    TransitionParams p;
    p.time = 300;
    p.y = 150;
    transition::to(f->proxy(), p);
    // Longer than the 300 ms of the transition, so the goal is reached exactly.
    t.advance(400);
    EXPECT_DOUBLE_EQ(f->y(), 150);
    EXPECT_DOUBLE_EQ(t.findByName("textFieldBackground")->contentBounds().y, 150);
    auto label = t.findText("moving");
    ASSERT_TRUE(label);
    double ly = label->contentBounds().y;
    // The label's top must lie within the moved field, 150 to 180 for a height of 30. Where
    // exactly the text sits inside it is left open.
    EXPECT_GE(ly, 150);
    EXPECT_LT(ly, 180);
}

// ---------------------------------------------------------------- camera and library

class PhotoTest : public WindowUITest {
  protected:
    void SetUp() override {
        WindowUITest::SetUp();
        library = t.dataRoot() + "/Pictures";
        fs::create_directories(library);
        ui->setPhotoLibraryFolder(library);
    }
    // ASSERT macros need a void function and return only from this helper, so the calling test
    // carries on after a failure here.
    void writePicture(const std::string& name, int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(s);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 30, 30, 255));
        ASSERT_EQ(IMG_SavePNG(s, (library + "/" + name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    std::string library;
    std::vector<bool> done;
    // Adds to a list instead of setting a flag, so a test also notices a callback that comes twice
    // or not at all.
    NativeUI::PhotoDone record = [this](bool ok) { done.push_back(ok); };
};

TEST_F(PhotoTest, ChoosingAListedPictureWritesItIntoTheTarget) {
    writePicture("beach.png", 40, 30);
    writePicture("cat.png", 8, 8);
    // Has a picture's ending but is a directory, so a chooser that looked only at names would list
    // it.
    fs::create_directories(library + "/folder.png");  // not a file
    std::ofstream(library + "/notes.txt") << "not a picture";
    native().pickPhoto("upload.jpg", Folder::Caches, record);
    EXPECT_TRUE(t.findText("beach.png"));
    EXPECT_TRUE(t.findText("cat.png"));
    EXPECT_FALSE(t.findText("notes.txt"));
    EXPECT_FALSE(t.findText("folder.png"));
    ASSERT_TRUE(t.tapText("beach.png"));
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_FALSE(t.findByName("photoChooser"));
    std::string target = *pathFor("upload.jpg", Folder::Caches);
    SDL_Surface* got = IMG_Load(target.c_str());
    ASSERT_TRUE(got);
    // The two pictures differ in size, 40 by 30 against 8 by 8, so this shows that the tapped one
    // was written.
    EXPECT_EQ(got->w, 40);
    EXPECT_EQ(got->h, 30);
    SDL_FreeSurface(got);
    // Written as JPEG, as its name asks.
    std::ifstream in(target, std::ios::binary);
    // Zeroed, so a file too short to fill it fails the checks. A JPEG begins with FF D8; a PNG
    // copied under the new name would not.
    unsigned char magic[2] = {};
    in.read(reinterpret_cast<char*>(magic), 2);
    EXPECT_EQ(magic[0], 0xFF);
    EXPECT_EQ(magic[1], 0xD8);
}

TEST_F(PhotoTest, CancellingTheChooserReportsNotCompleted) {
    writePicture("beach.png", 4, 4);
    native().pickPhoto("upload.jpg", Folder::Caches, record);
    ASSERT_TRUE(t.tapName("photoCancel"));
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_FALSE(fs::exists(*pathFor("upload.jpg", Folder::Caches)));
}

TEST_F(PhotoTest, AManyPictureLibraryPagesThroughItsList) {
    // Starting at 100 gives every name three digits, p100 to p129, so sorting by name and by
    // number agree.
    for (int i = 0; i < 30; ++i) writePicture("p" + std::to_string(100 + i) + ".png", 2, 2);
    native().pickPhoto("upload.png", Folder::Caches, record);
    EXPECT_TRUE(t.findText("p100.png"));
    // The last picture must not fit on the first page, or the loop below would never turn one.
    EXPECT_FALSE(t.findText("p129.png"));
    int pages = 0;
    // The limit of 10 ends the loop if the name never turns up; the check after it then fails
    // instead of the test hanging.
    while (!t.findText("p129.png") && pages < 10) {
        ASSERT_TRUE(t.tapName("photoMore"));
        ++pages;
    }
    EXPECT_TRUE(t.findText("p129.png"));
    ASSERT_TRUE(t.tapText("p129.png"));
    EXPECT_EQ(done, std::vector<bool>{true});
}

TEST_F(PhotoTest, ATargetOutsideItsFolderIsRefused) {
    writePicture("beach.png", 4, 4);
    native().pickPhoto("../outside.png", Folder::Caches, record);
    // The chooser opens as usual for such a target. The refusal comes once a picture is chosen and
    // reaches the game as false.
    ASSERT_TRUE(t.tapText("beach.png"));
    EXPECT_EQ(done, std::vector<bool>{false});
    EXPECT_FALSE(fs::exists(fs::path(folderPath(Folder::Caches)).parent_path() / "outside.png"));
}

TEST_F(PhotoTest, TheDesktopCameraReportsItselfUnavailableOnTheNextFrame) {
    native().takePhoto("upload.jpg", Folder::Caches, record);
    EXPECT_TRUE(done.empty());  // never inside the call
    t.frame();
    EXPECT_EQ(done, std::vector<bool>{false});
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the opener, started

// A stand-in opener on PATH writes the arguments it got, one a line: the link must arrive as
// one argument, untouched by any shell.
class SpawnTest : public WindowUITest {
  protected:
    void SetUp() override {
        WindowUITest::SetUp();
        bin = t.dataRoot() + "/bin";
        fs::create_directories(bin);
        out = t.dataRoot() + "/args.txt";
        // The script's printf repeats its format for each argument, so two arguments would give
        // two lines. It writes to a ".part" file and renames it when done, so the final name
        // appears only with its full contents. The stream closes at the end of the statement,
        // before the script can be started.
        std::ofstream(bin + "/xdg-open")
            << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << out << ".part\"\nmv \"" << out
            << ".part\" \"" << out << "\"\n";
        // A file must be executable to be started through PATH.
        fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // getenv gives null when the variable is unset, and a std::string must not be built from
        // null.
        oldPath = path ? path : "";
        setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    // Waits at most 500 times 10 ms, five seconds. If the file never comes, the stream does not
    // open and the result is empty, so the comparison fails.
    std::string readArgs() {
        // The opener runs in its own process; give it real time to finish.
        for (int i = 0; i < 500 && !fs::exists(out); ++i) SDL_Delay(10);
        std::ifstream in(out);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    std::string bin, out, oldPath;
};

TEST_F(SpawnTest, TheLinkReachesTheOpenerAsOneArgument) {
    const std::string url = "https://example.com/a;touch pwned && $(id) | `id`";
    ASSERT_TRUE(native().openURL(url));
    // A single line equal to the link shows that its spaces did not split it and that nothing in
    // it was expanded.
    EXPECT_EQ(readArgs(), url + "\n");
    // A shell given this link would have run the touch and left this file in the working
    // directory.
    EXPECT_FALSE(fs::exists("pwned"));
}

}  // namespace
