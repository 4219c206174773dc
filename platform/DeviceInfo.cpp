/*
 * Builds a fresh snapshot of the device profile and display scales on each call, so a caller sees
 * later changes only by asking again.
 */
#include "platform/DeviceInfo.h"

#include "platform/Runtime.h"

namespace platform {

DeviceInfo deviceInfo() {
    Runtime& r = rt();
    const DeviceProfile& d = r.device();
    DeviceInfo i;
    i.model = d.model;
    i.platformName = d.platformName;
    i.architecture = d.architecture;
    i.environment = d.environment;
    i.pixelWidth = d.pixelWidth;
    i.pixelHeight = d.pixelHeight;
    // A pixel scale of 2 gives a content scale of 0.5; a scale of zero or less falls back to 1.
    i.contentScaleX = r.pixelScaleX() > 0 ? 1.0 / r.pixelScaleX() : 1.0;
    i.contentScaleY = r.pixelScaleY() > 0 ? 1.0 / r.pixelScaleY() : 1.0;
    i.highDensity = r.pixelScaleX() >= 1.5;
    return i;
}

}  // namespace platform
