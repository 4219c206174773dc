// Transitions of display properties with easing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"

namespace platform {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutExpo, InOutExpo, InOutSine, OutBounce };
// t, b (start), c (change), d (duration), as the classic easing equations.
double ease(Easing e, double t, double b, double c, double d);

struct TransitionParams {
    double time = 500;
    double delay = 0;
    Easing transition = Easing::Linear;  // the game calls the easing key "transition"
    std::function<void(const ObjPtr&)> onComplete;
    std::optional<double> x, y, alpha, xScale, yScale, rotation, width, height, maskX, maskY;
    // Treat the values as start values and go to the present ones (transition.from).
    bool from = false;
};

using TransitionHandle = uint64_t;

class Transitions {
  public:
    TransitionHandle to(const ObjPtr& obj, TransitionParams p);
    TransitionHandle from(const ObjPtr& obj, TransitionParams p);
    // Leaves values where they stand; no onComplete. Harmless for finished or unknown handles.
    bool cancel(TransitionHandle h);
    bool isRunning(TransitionHandle h) const;
    size_t runningCount() const;
    void step(double now);

  private:
    struct Track;
    struct Entry;
    std::vector<std::shared_ptr<Entry>> entries_;
    TransitionHandle next_ = 1;
};

namespace transition {
TransitionHandle to(const ObjPtr& obj, TransitionParams p);
TransitionHandle from(const ObjPtr& obj, TransitionParams p);
bool cancel(TransitionHandle h);
}  // namespace transition

}  // namespace platform
