// Transitions of display properties with easing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Lifetime.h"

namespace platform {

enum class Easing { Linear, InQuad, OutQuad, InOutQuad, OutExpo, InOutExpo, InOutSine, OutBounce };
// t, b (start), c (change), d (duration), as the classic easing equations.
double ease(Easing e, double t, double b, double c, double d);

struct TransitionParams {
    double time = 500;
    double delay = 0;
    Easing transition = Easing::Linear;  // the game calls the easing key "transition"
    std::function<void(const ObjPtr&)> onComplete{};
    std::optional<double> x{}, y{}, alpha{}, xScale{}, yScale{}, rotation{}, width{}, height{},
        maskX{}, maskY{};
    // Treat the values as start values and go to the present ones (transition.from).
    bool from = false;
};

using TransitionHandle = uint64_t;

// The runtime's transitions; the game uses the transition:: functions. Unowned, a transition whose
// object is removed changes nothing more and still runs onComplete once at its end time. Owned,
// it ends when its owner is removed or freed, without onComplete; one made for an owner already
// gone never starts (handle 0).
class Transitions {
  public:
    TransitionHandle to(const ObjPtr& obj, TransitionParams p, Owner owner = {});
    TransitionHandle from(const ObjPtr& obj, TransitionParams p, Owner owner = {});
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
TransitionHandle to(const ObjPtr& obj, TransitionParams p, Owner owner = {});
TransitionHandle from(const ObjPtr& obj, TransitionParams p, Owner owner = {});
bool cancel(TransitionHandle h);
}  // namespace transition

}  // namespace platform
