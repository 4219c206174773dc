// Clips a scroll view (or any group) to its own rectangle, so that rows scrolled past its edges
// do not show.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Display.h"

namespace Mask {

// Shows everything inside its stretched rectangle; designed 400 x 400 units.
inline const std::string maskPicture = "Images/Chat/Chat-mask_new_small.png";
inline constexpr double maskDesignSize = 400;

struct ClipRecord {
    platform::ObjPtr object;
    // The clipped area; the object's own size when absent.
    std::optional<double> width, height;
};

// Nothing without an object. Writes back what it used: the width, and the height with the
// 5 units it adds at the bottom.
void applyMask(ClipRecord& record);

}  // namespace Mask
