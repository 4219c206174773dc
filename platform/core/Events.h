// Input and system events delivered on the main loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DisplayObject;

enum class Phase { Began, Moved, Ended, Cancelled };
const char* phaseName(Phase p);

struct TouchEvent {
    Phase phase = Phase::Began;
    double x = 0, y = 0;                  // content units
    double xStart = 0, yStart = 0;        // where the touch began
    int64_t id = 0;                       // one touch, all its phases
    double time = 0;                      // monotonic ms
    std::weak_ptr<DisplayObject> target;  // the object the listener belongs to
};

struct TapEvent {
    double x = 0, y = 0;
    int numTaps = 1;
    std::weak_ptr<DisplayObject> target;
};

// Hardware keys: "back", "menu", "search"; phases "down" and "up".
struct KeyEvent {
    std::string keyName{};
    std::string phase{};
};

// The accelerometer's report; the game acts only on those marked as a shake.
struct AccelerometerEvent {
    bool isShake = false;
};

enum class SystemEventType {
    ApplicationStart,
    ApplicationSuspend,
    ApplicationResume,
    ApplicationExit,
    ApplicationOpen
};

struct SystemEvent {
    SystemEventType type = SystemEventType::ApplicationStart;
    std::string url{};  // for ApplicationOpen
};

}  // namespace platform
