// The log-in scene's splash: a layer over everything that outlives the scene change, and the
// progress bar whose loading steps the log-in paths and the playboard count together.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/core/Display.h"
#include "platform/core/Lifetime.h"

namespace login {

// The bar under the tip. The playboard's refresh puts in a holder without `loaderRect`, whose
// steps are only counted.
class LoaderBar : public platform::Group {
  public:
    std::shared_ptr<platform::TextObject> percentLabel;
    platform::ObjPtr loaderRect;    // the inner area whose width the steps divide
    platform::ObjPtr progressRect;  // the green fill
    double stepWidth = 0;           // fixed when the bar is built
};

// What G().splashScreen holds while the log-in scene's splash shows.
class SplashGroup : public platform::Group {
  public:
    platform::GroupPtr tip;  // the lines of the current tip
    std::shared_ptr<LoaderBar> dashboardLoaderAnim;
    platform::GroupPtr startButtons;
};

struct SplashCounts {
    int totalAnimMoves = 0;
    int expectedAnimMoves = 0;
};
SplashCounts& splashCounts();

// The tips, numbered 1 to 3 as "lastTip" stores them.
inline const std::array<std::string, 3> loginTips = {
    "Steal your friends' brain cells",
    "Play daily to boost your brain",
    "Check out today's amazing shares",
};

// The splash as G().splashScreen holds it; null when there is none (or it is not ours).
std::shared_ptr<SplashGroup> currentSplash();

// Builds a new splash on the top level in place of any earlier one and starts its animation;
// when the animation ends the log-in scene hears that the splash is done.
void showSplash();
// A tip other than the one shown last, and a fresh progress bar; nothing without a splash.
void showTip();
// A fresh progress bar in the splash, in place of the earlier one.
void createLoaderBar();
// Removes the bar and the tip, where there are any.
void removeTipAndBar();
// Shows (1) or hides (0) the start buttons; before the splash is built, the splash takes it.
void setStartButtonsAlpha(double alpha);
// The log-in scene starts afresh: what was asked before no longer holds.
void forgetStartButtonsAlpha();

// Counts one loading step and, while the splash and its bar show, redraws the fill and the
// percentage.
void moveLoaderAnim();
// The grow-and-settle of one splash element: to 110 % in 500 ms, back to 100 % in 200 ms.
void animateCube(const platform::ObjPtr& obj, platform::Owner owner = {});

}  // namespace login
