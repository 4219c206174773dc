#include "shell/kit/Mask.h"

namespace Mask {

void applyMask(ClipRecord& record) {
    if (!record.object) return;
    platform::DisplayObject& o = *record.object;
    record.width = record.width.value_or(o.width());
    record.height = record.height.value_or(o.height()) + 5;
    o.setMask(maskPicture);
    o.maskScaleX = *record.width / maskDesignSize;
    o.maskScaleY = *record.height / maskDesignSize;
    // A group's origin is its top-left corner: the mask's centre goes to the area's centre.
    o.maskX = *record.width / 2;
    o.maskY = *record.height / 2;
}

}  // namespace Mask
