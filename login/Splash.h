// The log-in scene's splash: a layer over everything that outlives the scene change, and the
// progress bar whose loading steps the log-in paths and the playboard count together.
#pragma once

#include <memory>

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
    std::shared_ptr<platform::TextObject> tip;
    std::shared_ptr<LoaderBar> dashboardLoaderAnim;
};

struct SplashCounts {
    int totalAnimMoves = 0;
    int expectedAnimMoves = 0;
};
SplashCounts& splashCounts();

// Counts one loading step and, while the splash and its bar show, redraws the fill and the
// percentage.
void moveLoaderAnim();
// The grow-and-settle of one splash element: to 110 % in 500 ms, back to 100 % in 200 ms.
void animateCube(const platform::ObjPtr& obj, platform::Owner owner = {});

}  // namespace login
