// What the game may ask about the device, from the runtime's device profile.
#pragma once

#include <string>

namespace platform {

struct DeviceInfo {
    std::string model;
    std::string platformName;
    std::string architecture;
    std::string environment;  // "device" or "simulator"
    int pixelWidth = 0, pixelHeight = 0;
    // Content units per pixel (0.5 on a 640-pixel-wide phone).
    double contentScaleX = 1, contentScaleY = 1;
    // At least 1.5 pixels per point of the device class (an iPad has 768 points across).
    bool highDensity = false;
};

DeviceInfo deviceInfo();

}  // namespace platform
