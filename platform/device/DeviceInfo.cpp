#include "platform/device/DeviceInfo.h"

#include "platform/core/Runtime.h"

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
    i.contentScaleX = r.pixelScaleX() > 0 ? 1.0 / r.pixelScaleX() : 1.0;
    i.contentScaleY = r.pixelScaleY() > 0 ? 1.0 / r.pixelScaleY() : 1.0;
    // Density is pixels per point of the device class, not per content unit: an iPad of
    // 768 pixels is not high-density though its content is 320 units wide.
    double points = d.model.rfind("iPad", 0) == 0 ? 768.0 : 320.0;
    i.highDensity = d.pixelWidth / points >= 1.5;
    return i;
}

}  // namespace platform
