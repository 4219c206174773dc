// Numbers that move: the count-up of a text, the two progress bars and the brain-cell animations
// of a gain and of a spend.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"

namespace Utils {

// Runs the whole number shown in the label to target, one step per interval of
// duration / distance / step ms (at most one per frame), the first within the call. The sound
// plays unless `sound` is exactly false; onDone runs once the target is reached. A label whose
// text is no number counts from its data "number" shown through its "txtF" (a printf format of
// one number) when it carries them, else from 0. The label owns the count: once it is removed
// the count stops, and onDone never runs.
void raiseNumberAnim(const std::shared_ptr<platform::TextObject>& label, double target,
                     double duration = 1500, std::function<void()> onDone = {},
                     std::optional<bool> sound = std::nullopt);

// New groups, not inserted anywhere. The fill is current / total of the bar, unclamped; a total
// of 0 draws no fill.
platform::GroupPtr CreateSmallProgressBar(double total, double current);
platform::GroupPtr CreateProgressBar(double total, double current);

// Two brain pieces turning about their bottom-left corners, the second mirrored, and a label.
class CoinsAnimation : public platform::Group {
  public:
    // Runs after the delay (1000 ms when absent). Its transitions end with the group.
    void play(std::optional<double> delay = std::nullopt);

    std::shared_ptr<platform::ImageObject> first, second;
    std::shared_ptr<platform::TextObject> label;
    bool spend = false;
};
using CoinsAnimationPtr = std::shared_ptr<CoinsAnimation>;

// A gain: "+" and the amount between two brains, centred at (x, y) in the parent.
CoinsAnimationPtr CreateCoinsAnimation(platform::Group* parent, double x, double y, double amount);
// A spend: the amount between two half brains; compact moves the amount above them in black.
CoinsAnimationPtr CreateBoostCoinsAnimation(platform::Group* parent, double amount, bool compact);

}  // namespace Utils
