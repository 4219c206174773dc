/*
 * Runs the game's runtime headless for a test, on a virtual clock and a temporary data folder. The
 * constructor makes the folder and starts the runtime; restart() ends and starts it again on that
 * folder, and the destructor removes it. The finders walk the stage tree, and the tap helpers turn
 * what they find into touches at content coordinates. Most input helpers run a frame after the
 * event, so its effects can be checked on return.
 */
#include "tests/support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Paths.h"
#include "platform/draw/Renderer.h"
#include "platform/store/Box.h"
#include "tests/support/TestServices.h"

namespace fs = std::filesystem;
using namespace platform;

namespace testing_support {

namespace {
// Visits parents before their children and siblings in list order, so later visits are drawn
// further up. A removed group hides its whole subtree from the search.
void walk(const ObjPtr& o, const std::function<void(const ObjPtr&)>& fn) {
    if (!o || o->isRemoved()) return;
    fn(o);
    if (o->kind() == Kind::Group || o->kind() == Kind::Container)
        for (auto& c : static_cast<Group*>(o.get())->children()) walk(c, fn);
}

std::string testName() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "test";
    std::string n = std::string(info->test_suite_name()) + "." + info->name();
    // Parameterized tests have slashes in their names, which would read as folders in a file path:
    // "Sizes/Board.Fits/2" becomes "Sizes_Board.Fits_2".
    for (auto& c : n)
        if (c == '/' || c == ' ') c = '_';
    return n;
}
}  // namespace

std::string TestRuntime::outputDir() {
#ifdef PICTOWITS_TEST_OUTPUT_DIR
    std::string dir = PICTOWITS_TEST_OUTPUT_DIR;
#else
    std::string dir = "test-output";
#endif
    std::error_code ec;
    // An error is swallowed here, so the path comes back even when the folder could not be made.
    fs::create_directories(dir, ec);
    return dir;
}

TestRuntime::TestRuntime(TestRuntimeOptions opts) {
    std::string tmpl = (fs::temp_directory_path() / "pictowits-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("cannot make a test data folder");
    dataRoot_ = buf.data();
    opts_ = opts;
    startRuntime(opts);
}

void TestRuntime::startRuntime(const TestRuntimeOptions& opts) {
    setDataRoot(dataRoot_);
    auto clock = std::make_unique<VirtualClock>();
    // Taken before the move below: the runtime owns the clock, and this pointer is good only as
    // long as rt_ lives.
    clock_ = clock.get();
    RuntimeOptions ro;
    ro.fps = opts.fps;
    ro.seed = opts.seed;
    ro.device = opts.device;
    ro.headless = true;
    rt_ = std::make_unique<Runtime>(std::move(clock), ro);
    native_ = std::make_shared<RecordingNativeUI>();
    setNative(native_);
    installTestServices();
}

void TestRuntime::endRuntime() {
    setNative(nullptr);
    native_.reset();
    // Goes before the services, so that they are still installed while the runtime is torn down.
    // References got from rt() or clock() end here.
    rt_.reset();
    removeTestServices();
    closeAllBoxes();
}

void TestRuntime::restart(bool keepSecrets) {
    // Held across endRuntime(), which drops the record's own pointer to the store.
    auto secrets = testServices().credentials;
    endRuntime();
    startRuntime(opts_);
    if (keepSecrets) {
        // startRuntime() has just installed an empty store, so both the record and the global
        // setting must be pointed back at the old one.
        testServices().credentials = secrets;
        setCredentials(secrets);
    }
}

TestRuntime::~TestRuntime() {
    // The picture needs the live stage, so it is taken before endRuntime().
    if (::testing::Test::HasFailure())
        saveScreenshot(outputDir() + "/" + testName() + ".failed.png");
    endRuntime();
    std::error_code ec;
    fs::remove_all(dataRoot_, ec);
}

ObjPtr TestRuntime::findByName(const std::string& name) const {
    auto all = findAllByName(name);
    return all.empty() ? nullptr : all.back();  // the topmost
}

std::vector<ObjPtr> TestRuntime::findAllByName(const std::string& name) const {
    std::vector<ObjPtr> out;
    walk(rt_->stagePtr(), [&](const ObjPtr& o) {
        if (o->name == name) out.push_back(o);
    });
    return out;
}

std::shared_ptr<TextObject> TestRuntime::findText(const std::string& text) const {
    std::shared_ptr<TextObject> found;
    walk(rt_->stagePtr(), [&](const ObjPtr& o) {
        // No early stop: each later match replaces the one before, so the last in walk order wins,
        // as in findByName().
        if (o->kind() == Kind::Text && static_cast<TextObject*>(o.get())->text() == text)
            found = std::static_pointer_cast<TextObject>(o);
    });
    return found;
}

std::vector<std::shared_ptr<TextObject>> TestRuntime::allTexts() const {
    std::vector<std::shared_ptr<TextObject>> out;
    walk(rt_->stagePtr(), [&](const ObjPtr& o) {
        if (o->kind() == Kind::Text) out.push_back(std::static_pointer_cast<TextObject>(o));
    });
    return out;
}

void TestRuntime::touchDown(double x, double y, int64_t id) {
    rt_->input().touch(Phase::Began, x, y, id);
    frame();
}

void TestRuntime::touchMove(double x, double y, int64_t id) {
    rt_->input().touch(Phase::Moved, x, y, id);
    frame();
}

void TestRuntime::touchUp(double x, double y, int64_t id) {
    rt_->input().touch(Phase::Ended, x, y, id);
    frame();
}

void TestRuntime::tapAt(double x, double y) {
    touchDown(x, y);
    touchUp(x, y);
}

bool TestRuntime::tap(const ObjPtr& obj) {
    if (!obj || !obj->isOnStage()) return false;
    Rect2 b = obj->contentBounds();
    tapAt(b.x + b.w / 2, b.y + b.h / 2);
    return true;
}

bool TestRuntime::tapName(const std::string& name) {
    return tap(findByName(name));
}
bool TestRuntime::tapText(const std::string& text) {
    return tap(findText(text));
}

void TestRuntime::drag(double x0, double y0, double x1, double y1, double ms, int steps,
                       bool release) {
    // At least one move, which also keeps the division below from dividing by zero.
    steps = std::max(1, steps);
    rt_->input().touch(Phase::Began, x0, y0, 0);
    double stepMs = ms / steps;
    for (int i = 1; i <= steps; ++i) {
        // Time passes before each move. With 300 ms and 10 steps, the third move comes at 90 ms,
        // 30% of the way along.
        rt_->advance(stepMs);
        double f = static_cast<double>(i) / steps;
        rt_->input().touch(Phase::Moved, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, 0);
    }
    // Without release, touch 0 stays down and the caller has to end it with touchUp().
    if (release) {
        rt_->input().touch(Phase::Ended, x1, y1, 0);
        frame();
    }
}

bool TestRuntime::keyEvent(const std::string& keyName, const std::string& phase) {
    bool used = rt_->dispatchKey({keyName, phase});
    frame();
    return used;
}

bool TestRuntime::pressKey(const std::string& keyName) {
    // Whether the press was used is dropped; only the release counts.
    keyEvent(keyName, "down");
    return keyEvent(keyName, "up");
}

void TestRuntime::shake() {
    rt_->dispatchAccelerometer({true});
    frame();
}

void TestRuntime::suspend() {
    rt_->suspend();
    frame();
}

void TestRuntime::resume() {
    rt_->resume();
    frame();
}

void TestRuntime::stayAway(double ms) {
    rt_->suspend();
    // Moves the clock alone, not through the runtime's advance(), so the time away is seen as one
    // jump on resuming.
    clock_->advance(ms);
    rt_->resume();
    frame();
}

void TestRuntime::openURL(const std::string& url) {
    rt_->dispatchSystem({SystemEventType::ApplicationOpen, url});
    frame();
}

bool TestRuntime::saveScreenshot(const std::string& path) {
    auto r = Renderer::headless(rt_->device().pixelWidth, rt_->device().pixelHeight);
    if (!r) return false;
    r->draw(*rt_);
    return r->saveFrame(path);
}

}  // namespace testing_support
