#include "login/Splash.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Transition.h"
#include "shell/Globals.h"

namespace login {

SplashCounts& splashCounts() {
    static SplashCounts counts;
    return counts;
}

void moveLoaderAnim() {
    auto& c = splashCounts();
    ++c.totalAnimMoves;
    auto splash = std::dynamic_pointer_cast<SplashGroup>(G().splashScreen);
    if (!splash || splash->isRemoved()) return;
    auto bar = splash->dashboardLoaderAnim;
    if (!bar || bar->isRemoved() || !bar->loaderRect || bar->loaderRect->isRemoved()) return;
    // More steps than a path expected would draw past the outline: the drawing stops at full.
    int drawn = c.expectedAnimMoves > 0 ? std::min(c.totalAnimMoves, c.expectedAnimMoves)
                                        : c.totalAnimMoves;
    const auto& inner = *bar->loaderRect;
    if (bar->progressRect) bar->progressRect->removeSelf();
    auto fill = platform::newRoundedRect(bar.get(), inner.x, inner.y, bar->stepWidth * drawn,
                                         inner.height(), 3);
    fill->setFillColor(63, 169, 71);
    bar->progressRect = fill;
    int percent = c.expectedAnimMoves > 0
                      ? static_cast<int>(std::floor(100.0 * drawn / c.expectedAnimMoves + 0.5))
                      : 0;
    if (bar->percentLabel) bar->percentLabel->removeSelf();
    auto label = platform::newText(bar.get(), std::to_string(percent) + "%", 0, 0, TextFont, 15);
    label->x = bar->width() / 2 - label->width() / 2;
    bar->percentLabel = label;
}

void animateCube(const platform::ObjPtr& obj, platform::Owner owner) {
    platform::transition::to(
        obj,
        {.time = 500,
         .transition = platform::Easing::OutQuad,
         .onComplete =
             [owner](const platform::ObjPtr& o) {
                 platform::transition::to(o,
                                          {.time = 200,
                                           .transition = platform::Easing::OutQuad,
                                           .xScale = 1,
                                           .yScale = 1},
                                          owner);
             },
         .xScale = 1.1,
         .yScale = 1.1},
        owner);
}

}  // namespace login
