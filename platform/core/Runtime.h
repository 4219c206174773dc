// The one main loop: frames, clocks, input delivery, timers, transitions, enterFrame, drawing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Events.h"
#include "platform/core/FrameService.h"
#include "platform/core/Signal.h"
#include "platform/device/Device.h"

namespace platform {

// Times this close count as the same: due times and frame times are sums of fractions of a
// millisecond, and a delay that ends on a frame must be due on it.
inline constexpr double kTimeSlackMs = 1e-6;

class Timers;
class Transitions;
class Scenes;
class Input;
class Renderer;

// Clocks are injected: the window uses the real ones, tests a virtual pair they advance.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual double monotonicMs() = 0;   // since start, with a fraction
    virtual int64_t wallSeconds() = 0;  // whole epoch seconds
};

class RealClock : public Clock {
  public:
    RealClock();
    double monotonicMs() override;
    int64_t wallSeconds() override;

  private:
    uint64_t start_;
};

class VirtualClock : public Clock {
  public:
    double monotonicMs() override { return now_; }
    int64_t wallSeconds() override { return wall_ + static_cast<int64_t>(now_ / 1000.0); }
    void advance(double ms) { now_ += ms; }
    // Moves the wall clock alone, as a suspend does.
    void shiftWall(int64_t seconds) { wall_ += seconds; }
    void setWall(int64_t epochSeconds) {
        wall_ = epochSeconds - static_cast<int64_t>(now_ / 1000.0);
    }

  private:
    double now_ = 0;
    int64_t wall_ = 1767225600;  // 2026-01-01
};

struct RuntimeOptions {
    int fps = 30;
    uint64_t seed = 12345;
    DeviceProfile device{};
    bool headless = true;
};

class Runtime {
  public:
    Runtime(std::unique_ptr<Clock> clock, RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Whether a runtime is running; rt() reaches it.
    static bool exists();
    // Tells runtimes apart, even one made where another stood.
    uint64_t serial() const { return serial_; }

    // ---- clocks and frames ----
    double now() const;  // monotonic ms; stops while suspended
    int64_t wallTime() const;
    double frameInterval() const { return 1000.0 / options_.fps; }
    int fps() const { return options_.fps; }
    uint64_t frameCount() const { return frameCount_; }
    Clock& clock() { return *clock_; }
    // Runs one frame at the clock's present time.
    void frame();
    // Virtual clock only: moves time forward frame by frame, running every due frame.
    void advance(double ms);
    // Virtual clock only: frames until the predicate holds or the limit (ms) passes.
    bool runUntil(const std::function<bool()>& pred, double limitMs);
    // Frames until quit() (the window build).
    void run(const std::function<bool()>& pumpEvents, const std::function<void()>& present);
    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }
    // Frames are drawn only when a renderer is attached (the window, screenshots).
    void setRenderer(Renderer* r) { renderer_ = r, lastDrawn_.reset(); }
    Renderer* renderer() const { return renderer_; }
    // With this on, a frame in which nothing that draws has changed since the last drawn one
    // (drawnSignature of the stage, the pixel scale, the background) is not drawn again: what
    // shows is still right. The window turns it on; headless frames draw every time.
    void setSkipUnchangedFrames(bool on) { skipUnchanged_ = on, lastDrawn_.reset(); }
    // The next frame draws whatever changed (the window was uncovered, say).
    void redrawNextFrame() { lastDrawn_.reset(); }
    // Frames the renderer drew; the last frame's, whether it was drawn.
    uint64_t framesDrawn() const { return framesDrawn_; }
    bool lastFrameDrawn() const { return lastFrameDrawn_; }
    // What shows where nothing is drawn; black until a scene asks otherwise.
    void setBackgroundColor(Color c) { background_ = c; }
    Color backgroundColor() const { return background_; }

    // ---- suspend ----
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    // ---- guarded callbacks ----
    using ErrorHook = std::function<void(const std::string& message, const std::string& stack)>;
    void setUnhandledErrorHook(ErrorHook hook) { errorHook_ = std::move(hook); }
    // Runs fn; what escapes it reaches the unhandled-error hook.
    void guard(const char* where, const std::function<void()>& fn);
    void reportError(const std::string& message, const std::string& stack);

    // ---- work queued for the loop ----
    // Thread-safe: fn runs on the loop at the start of the next frame.
    void post(std::function<void()> fn);
    void addService(std::shared_ptr<FrameService> s);
    void removeService(const FrameService* s);

    // ---- listeners ----
    // Each takes an optional owner: a listener whose owner is removed or freed is never called
    // again. Keep the connection, or release() it to listen for the run.
    // enterFrame: one added during a frame starts at the next.
    Connection addEnterFrame(std::function<void()> fn, Owner owner = {});
    size_t enterFrameCount() const { return enterFrame_.size(); }
    // After enterFrame and the scene change, right before drawing: for what must stand where
    // other objects ended up in this frame.
    Connection addLateFrame(std::function<void()> fn, Owner owner = {});
    Connection addSystemListener(std::function<void(const SystemEvent&)> fn, Owner owner = {});
    // Keys go to the newest listener first, until one says it handled the key.
    Connection addKeyListener(std::function<bool(const KeyEvent&)> fn, Owner owner = {});
    Connection addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn,
                                        Owner owner = {});
    void dispatchSystem(const SystemEvent& e);
    bool dispatchKey(const KeyEvent& e);
    void dispatchAccelerometer(const AccelerometerEvent& e);
    // Samples a second asked of the accelerometer; kept for the device, the desktop has no sensor.
    void setAccelerometerRate(int perSecond) { accelerometerRate_ = perSecond; }
    int accelerometerRate() const { return accelerometerRate_; }

    // ---- random ----
    std::mt19937_64& random() { return rng_; }
    void seed(uint64_t s) { rng_.seed(s); }

    // ---- display ----
    Group& stage() { return *stage_; }
    Group& sceneLayer() { return *sceneLayer_; }
    Group& topLevel() { return *topLevel_; }
    const GroupPtr& stagePtr() const { return stage_; }
    const DeviceProfile& device() const { return options_.device; }
    double contentWidth() const { return contentW_; }
    double contentHeight() const { return contentH_; }
    // Pixels per content unit on each axis.
    double pixelScaleX() const { return options_.device.pixelWidth / contentW_; }
    double pixelScaleY() const { return options_.device.pixelHeight / contentH_; }
    // Keeps a removed object's memory until the frame boundary; the descendants of a large
    // removed group go a few hundred a frame over the frames after.
    void bury(ObjPtr obj);

    Timers& timers() { return *timers_; }
    Transitions& transitions() { return *transitions_; }
    Scenes& scenes() { return *scenes_; }
    Input& input() { return *input_; }

  private:
    void runFrame();
    void freeRemoved();
    void restartFrames(double at);
    std::unique_ptr<Clock> clock_;
    RuntimeOptions options_;
    double contentW_ = 320, contentH_ = 568;
    double pausedAt_ = 0, pausedTotal_ = 0;
    bool suspended_ = false;
    bool quit_ = false;
    uint64_t frameCount_ = 0;
    bool skipUnchanged_ = false;
    std::optional<uint64_t> lastDrawn_;
    uint64_t framesDrawn_ = 0;
    bool lastFrameDrawn_ = false;
    double lastFrameAt_ = -1;
    // Virtual frames stand at framesFrom_ + n * frameInterval().
    double framesFrom_ = 0;
    uint64_t framesSince_ = 0;
    Renderer* renderer_ = nullptr;
    Color background_{0, 0, 0, 255};
    ErrorHook errorHook_;
    std::mt19937_64 rng_;

    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::shared_ptr<FrameService>> services_;

    Signal<> enterFrame_{"enterFrame listener"};
    Signal<> lateFrame_{"late frame listener"};
    Signal<const SystemEvent&> systemListeners_{"system event listener"};
    Signal<const KeyEvent&, bool&> keyListeners_{"key listener"};
    Signal<const AccelerometerEvent&> accelListeners_{"accelerometer listener"};
    int accelerometerRate_ = 0;
    uint64_t serial_ = 0;

    GroupPtr stage_, sceneLayer_, topLevel_;
    // Removed during this frame; freed at its end.
    std::vector<ObjPtr> graveyard_;
    // What large removed subtrees left past a frame's budget, freed oldest first in later frames.
    std::deque<ObjPtr> freeLater_;

    std::unique_ptr<Timers> timers_;
    std::unique_ptr<Transitions> transitions_;
    std::unique_ptr<Scenes> scenes_;
    std::unique_ptr<Input> input_;
    Connection pictureFiles_;
};

// The running instance; there is one at a time.
Runtime& rt();

}  // namespace platform
