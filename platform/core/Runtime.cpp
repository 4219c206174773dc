#include "platform/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>
#include <utility>

#include "platform/core/Guard.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Renderer.h"

namespace platform {

namespace {
Runtime* g_current = nullptr;
uint64_t g_serials = 0;
// Objects a frame frees of what was removed in it, and at least a quarter as many of what
// earlier frames left: freeing a long list at once takes milliseconds, a few hundred objects a
// small part of one.
constexpr size_t kFreedPerFrame = 500;
}  // namespace

namespace detail {
uint64_t runtimeSerial() {
    return g_current ? g_current->serial() : 0;
}
void addServiceToRuntime(std::shared_ptr<FrameService> s) {
    rt().addService(std::move(s));
}
}  // namespace detail

RealClock::RealClock()
    : start_(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                       std::chrono::steady_clock::now().time_since_epoch())
                                       .count())) {}

double RealClock::monotonicMs() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<double>(static_cast<uint64_t>(us) - start_) / 1000.0;
}

int64_t RealClock::wallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Runtime::Runtime(std::unique_ptr<Clock> clock, RuntimeOptions options)
    : clock_(std::move(clock)), options_(std::move(options)), rng_(options_.seed) {
    if (options_.fps <= 0) options_.fps = 30;
    contentW_ = 320;
    contentH_ = contentHeightFor(options_.device);
    serial_ = ++g_serials;
    g_current = this;
    stage_ = std::make_shared<Group>();
    stage_->name = "stage";
    sceneLayer_ = std::make_shared<Group>();
    sceneLayer_->name = "sceneLayer";
    topLevel_ = std::make_shared<Group>();
    topLevel_->name = "topLevel";
    stage_->insert(sceneLayer_);
    stage_->insert(topLevel_);
    timers_ = std::make_unique<Timers>();
    transitions_ = std::make_unique<Transitions>();
    scenes_ = std::make_unique<Scenes>();
    input_ = std::make_unique<Input>();
    // Store and net lie below the drawing: they only say that a file changed, and the decoded
    // pictures forget it here.
    pictureFiles_ =
        fileReplaced().connect([](const std::string& path) { forgetPictureFile(path); });
    restartFrames(clock_->monotonicMs());
}

Runtime::~Runtime() {
    // Freeing objects may remove (and bury) others: free until nothing is left.
    auto drain = [this] {
        while (!graveyard_.empty() || !freeLater_.empty()) {
            auto dead = std::move(graveyard_);
            graveyard_.clear();
            dead.clear();
            auto left = std::move(freeLater_);
            freeLater_.clear();
            left.clear();
        }
    };
    scenes_.reset();
    services_.clear();
    drain();
    stage_.reset();
    sceneLayer_.reset();
    topLevel_.reset();
    drain();
    if (g_current == this) g_current = nullptr;
}

void guarded(const char* where, const std::function<void()>& fn) {
    if (!fn) return;
    if (Runtime::exists()) {
        rt().guard(where, fn);
        return;
    }
    try {
        fn();
    } catch (const std::exception& e) {
        log(std::string("error in ") + where + ": " + e.what());
    } catch (...) {
        log(std::string("error in ") + where);
    }
}

void later(std::function<void()> fn) {
    if (Runtime::exists())
        rt().post(std::move(fn));
    else
        fn();
}

Runtime& rt() {
    if (!g_current) throw std::logic_error("no runtime");
    return *g_current;
}

bool Runtime::exists() {
    return g_current != nullptr;
}

double Runtime::now() const {
    double t = suspended_ ? pausedAt_ : clock_->monotonicMs();
    return t - pausedTotal_;
}

int64_t Runtime::wallTime() const {
    return clock_->wallSeconds();
}

void Runtime::suspend() {
    if (suspended_) return;
    pausedAt_ = clock_->monotonicMs();
    suspended_ = true;
    dispatchSystem({SystemEventType::ApplicationSuspend, {}});
}

void Runtime::resume() {
    if (!suspended_) return;
    pausedTotal_ += clock_->monotonicMs() - pausedAt_;
    suspended_ = false;
    restartFrames(clock_->monotonicMs());
    dispatchSystem({SystemEventType::ApplicationResume, {}});
}

void Runtime::reportError(const std::string& message, const std::string& stack) {
    if (errorHook_) {
        try {
            errorHook_(message, stack);
            return;
        } catch (const std::exception& e) {
            log(std::string("error in the unhandled-error hook: ") + e.what());
        } catch (...) {
            log("error in the unhandled-error hook");
        }
    }
    log("unhandled error: " + message + (stack.empty() ? "" : " | " + stack));
}

void Runtime::guard(const char* where, const std::function<void()>& fn) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        reportError(e.what(), std::string("in ") + where);
    } catch (...) {
        reportError("unknown error", std::string("in ") + where);
    }
}

void Runtime::post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(postMutex_);
    posted_.push_back(std::move(fn));
}

void Runtime::addService(std::shared_ptr<FrameService> s) {
    services_.push_back(std::move(s));
}

void Runtime::removeService(const FrameService* s) {
    std::erase_if(services_, [s](const std::shared_ptr<FrameService>& p) { return p.get() == s; });
}

Connection Runtime::addEnterFrame(std::function<void()> fn, Owner owner) {
    return enterFrame_.connect(std::move(fn), std::move(owner));
}

Connection Runtime::addLateFrame(std::function<void()> fn, Owner owner) {
    return lateFrame_.connect(std::move(fn), std::move(owner));
}

Connection Runtime::addSystemListener(std::function<void(const SystemEvent&)> fn, Owner owner) {
    return systemListeners_.connect(std::move(fn), std::move(owner));
}

Connection Runtime::addKeyListener(std::function<bool(const KeyEvent&)> fn, Owner owner) {
    if (!fn) return {};
    return keyListeners_.connect(
        [fn = std::move(fn)](const KeyEvent& e, bool& handled) { handled = fn(e); },
        std::move(owner));
}

Connection Runtime::addAccelerometerListener(std::function<void(const AccelerometerEvent&)> fn,
                                             Owner owner) {
    return accelListeners_.connect(std::move(fn), std::move(owner));
}

void Runtime::dispatchSystem(const SystemEvent& e) {
    systemListeners_.emit(e);
}

bool Runtime::dispatchKey(const KeyEvent& e) {
    bool handled = false;
    keyListeners_.emitNewestFirst([&] { return handled; }, e, handled);
    return handled;
}

void Runtime::dispatchAccelerometer(const AccelerometerEvent& e) {
    accelListeners_.emit(e);
}

void Runtime::bury(ObjPtr obj) {
    graveyard_.push_back(std::move(obj));
}

void Runtime::runFrame() {
    ++frameCount_;
    std::vector<std::function<void()>> posted;
    {
        std::lock_guard<std::mutex> lock(postMutex_);
        posted.swap(posted_);
    }
    for (auto& fn : posted) guard("posted work", fn);
    if (suspended_) return;

    auto services = services_;
    for (auto& s : services) guard("frame service", [&] { s->poll(); });

    double t = now();
    timers_->fire(t);
    transitions_->step(t);

    // Listeners added during this frame start at the next one, so a listener that hands on to a
    // new one cannot keep the frame from ending.
    enterFrame_.emit();

    // The frame boundary: scene switches and freeing of removed objects.
    guard("scene change", [&] { scenes_->applyPending(); });
    lateFrame_.emit();
    lastFrameDrawn_ = false;
    if (renderer_)
        guard("draw", [&] {
            if (skipUnchanged_) {
                uint64_t sig = drawnSignature(*stage_);
                for (double v : {pixelScaleX(), pixelScaleY()})
                    sig = (sig ^ std::hash<double>{}(v)) * 31;
                sig = (sig ^ (uint64_t(background_.r) << 24 | background_.g << 16 |
                              background_.b << 8 | background_.a)) *
                      1099511628211ull;
                if (lastDrawn_ == sig) return;
                lastDrawn_.reset();  // set again only once the picture is whole
                renderer_->draw(*this);
                lastDrawn_ = sig;
            } else {
                renderer_->draw(*this);
            }
            ++framesDrawn_;
            lastFrameDrawn_ = true;
        });
    freeRemoved();
}

void Runtime::freeRemoved() {
    // Freeing an object may remove others (an owner that takes its group with it): those wait
    // for the next frame instead of joining the list being freed.
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    std::vector<ObjPtr> later;
    size_t freed = 0;
    {
        // Every object removed in this frame is freed now; of a large removed group, only
        // the descendants past the budget wait.
        FreeingBudget budget(kFreedPerFrame, later);
        dead.clear();
        freed = budget.freed();
    }
    {
        FreeingBudget budget(
            std::max(kFreedPerFrame - std::min(freed, kFreedPerFrame), kFreedPerFrame / 4), later);
        while (!freeLater_.empty() && !budget.spent()) {
            ObjPtr next = std::move(freeLater_.front());
            freeLater_.pop_front();
            next.reset();
        }
    }
    for (auto& o : later) freeLater_.push_back(std::move(o));
}

void Runtime::restartFrames(double at) {
    lastFrameAt_ = at;
    framesFrom_ = at;
    framesSince_ = 0;
}

void Runtime::frame() {
    restartFrames(clock_->monotonicMs());
    runFrame();
}

void Runtime::advance(double ms) {
    auto* vc = dynamic_cast<VirtualClock*>(clock_.get());
    if (!vc) throw std::logic_error("advance needs the virtual clock");
    double target = vc->monotonicMs() + ms;
    while (true) {
        // Counted from the last restart, not summed frame by frame: frame n of a second stands
        // exactly where it should, so a delay that ends on a frame is due on that frame.
        double next = framesFrom_ + double(framesSince_ + 1) * 1000.0 / options_.fps;
        if (next > target + kTimeSlackMs) break;
        vc->advance(next - vc->monotonicMs());
        bool busy = false;
        for (auto& s : services_) busy = busy || s->busy();
        if (busy)
            for (auto& s : services_) s->waitBriefly(2);
        lastFrameAt_ = next;
        ++framesSince_;
        runFrame();
        if (quit_) break;
    }
    if (vc->monotonicMs() < target) vc->advance(target - vc->monotonicMs());
}

bool Runtime::runUntil(const std::function<bool()>& pred, double limitMs) {
    double waited = 0;
    while (!pred()) {
        if (waited >= limitMs || quit_) return pred();
        advance(frameInterval());
        waited += frameInterval();
    }
    return true;
}

void Runtime::run(const std::function<bool()>& pumpEvents, const std::function<void()>& present) {
    double interval = frameInterval();
    double next = clock_->monotonicMs();
    while (!quit_) {
        if (pumpEvents && !pumpEvents()) break;
        frame();
        if (present) present();
        next += interval;
        double now = clock_->monotonicMs();
        if (next > now) {
            std::this_thread::sleep_for(
                std::chrono::microseconds(static_cast<int64_t>((next - now) * 1000)));
        } else if (now - next > 10 * interval) {
            next = now;  // far behind (a debugger, a stall): don't try to catch up
        }
    }
}

}  // namespace platform
