/*
 * Works out the content height for a device profile and changes the profile one option at a time.
 * A refused option leaves the profile as it was.
 */
#include "platform/device/Device.h"

#include <cstdlib>

namespace platform {

double contentHeightFor(const DeviceProfile& d) {
    const std::string& m = d.model;
    // Tested before the shorter "iP", which an iPad's name also begins with.
    if (m.rfind("iPad", 0) == 0) return 480;
    if (m.rfind("iP", 0) == 0) return d.pixelHeight > 960 ? 568 : 480;
    if (d.pixelWidth > 0 && static_cast<double>(d.pixelHeight) / d.pixelWidth > 1.72) return 570;
    return 512;
}

bool applyDeviceOption(DeviceProfile& d, const std::string& key, const std::string& value) {
    if (key == "model") {
        d.model = value;
    } else if (key == "platform") {
        d.platformName = value;
    } else if (key == "arch") {
        d.architecture = value;
    } else if (key == "env") {
        if (value != "device" && value != "simulator") return false;
        d.environment = value;
    } else if (key == "pixels") {
        auto xpos = value.find('x');
        if (xpos == std::string::npos) return false;
        char* end = nullptr;
        long w = std::strtol(value.c_str(), &end, 10);
        // The first number must end right at the x, so "768x1024" passes and "76 8x1024" fails. A
        // missing number reads as 0 and is refused below.
        if (end != value.c_str() + xpos) return false;
        long h = std::strtol(value.c_str() + xpos + 1, &end, 10);
        if (*end != '\0' || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
        d.pixelWidth = static_cast<int>(w);
        d.pixelHeight = static_cast<int>(h);
    } else {
        return false;
    }
    return true;
}

}  // namespace platform
