// The headless test runtime: virtual clocks, a fresh data folder, finding objects, touching them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/testing/RecordingNativeUI.h"

namespace testing_support {

struct TestRuntimeOptions {
    platform::DeviceProfile device{};  // defaults to the 640 x 1136 iPhone
    int fps = 30;
    uint64_t seed = 12345;
};

class TestRuntime {
  public:
    explicit TestRuntime(TestRuntimeOptions opts = {});
    ~TestRuntime();
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    platform::Runtime& rt() { return *rt_; }
    platform::VirtualClock& clock() { return *clock_; }
    const std::string& dataRoot() const { return dataRoot_; }

    void advance(double ms) { rt_->advance(ms); }
    // One frame's worth of time.
    void frame() { rt_->advance(rt_->frameInterval()); }
    bool runUntil(const std::function<bool()>& pred, double limitMs) {
        return rt_->runUntil(pred, limitMs);
    }

    // Finding objects on the stage (removed ones are never found).
    platform::ObjPtr findByName(const std::string& name) const;
    std::vector<platform::ObjPtr> findAllByName(const std::string& name) const;
    std::shared_ptr<platform::TextObject> findText(const std::string& text) const;
    std::vector<std::shared_ptr<platform::TextObject>> allTexts() const;

    // Touches at content coordinates; each step is one frame apart.
    void touchDown(double x, double y, int64_t id = 0);
    void touchMove(double x, double y, int64_t id = 0);
    void touchUp(double x, double y, int64_t id = 0);
    void tapAt(double x, double y);
    // Taps the centre of an object as shown. False when it is missing or off the stage.
    bool tap(const platform::ObjPtr& obj);
    bool tapName(const std::string& name);
    bool tapText(const std::string& text);
    // A drag in `steps` moves over `ms`, released at the end (a swipe is a short quick drag).
    void drag(double x0, double y0, double x1, double y1, double ms = 300, int steps = 10,
              bool release = true);

    // The recording native UI installed for this runtime: alerts, fields, links, photos.
    platform::RecordingNativeUI& nativeUI() { return *native_; }

    // Hardware keys ("back", "menu", "search"), each followed by a frame. pressKey sends the
    // press and the release and tells whether the release was used.
    bool keyEvent(const std::string& keyName, const std::string& phase);
    bool pressKey(const std::string& keyName);
    void shake();
    void suspend();
    void resume();
    // Suspended while ms of clock time pass, then resumed.
    void stayAway(double ms);
    void openURL(const std::string& url);

    // Ends this runtime as the player quitting would and starts a new one on the same data
    // root: a fresh stage, clock, native UI and services, every box closed and opened anew.
    // keepSecrets keeps the credential store, as a Secret Service would; without it the new
    // run starts with an empty memory-only store.
    void restart(bool keepSecrets);

    // Draws the stage headless and writes a PNG; false when drawing is not possible.
    bool saveScreenshot(const std::string& path);
    // The folder tests write pictures into for people to look at.
    static std::string outputDir();

  private:
    void startRuntime(const TestRuntimeOptions& opts);
    void endRuntime();

    TestRuntimeOptions opts_;
    std::string dataRoot_;
    platform::VirtualClock* clock_ = nullptr;
    std::unique_ptr<platform::Runtime> rt_;
    std::shared_ptr<platform::RecordingNativeUI> native_;
};

}  // namespace testing_support
