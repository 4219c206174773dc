// The device the game believes it runs on: set from the command line, a setting or a test.
#pragma once

#include <string>

namespace platform {

struct DeviceProfile {
    std::string model = "iPhone";
    std::string platformName = "iOS";
    std::string architecture = "iPhone5,2";
    std::string environment = "device";  // "device" or "simulator"
    int pixelWidth = 640;
    int pixelHeight = 1136;

    bool isSimulator() const { return environment == "simulator"; }
    bool isAndroid() const { return platformName == "Android"; }
};

// Content height for a 320-unit-wide content area, by device class.
double contentHeightFor(const DeviceProfile& d);

// Parses "model=iPad,platform=iOS,arch=iPad2,1,env=simulator,pixels=768x1024"-style overrides
// given one key=value at a time; returns false for an unknown key or a bad value.
bool applyDeviceOption(DeviceProfile& d, const std::string& key, const std::string& value);

}  // namespace platform
