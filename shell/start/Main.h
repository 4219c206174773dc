// The start sequence: what runs once per launch before the first scene shows.
#pragma once

#include <optional>
#include <string>

#include "service/ServiceURL.h"
#include "shell/base/Enums.h"

// Settings of the build (-DPICTOWITS_DEBUG_MODE_CODE=... and alike); a deployment sets them.
#ifndef PICTOWITS_DEBUG_MODE_CODE
#define PICTOWITS_DEBUG_MODE_CODE ""  // empty: no code opens the picker
#endif
#ifndef PICTOWITS_ANALYTICS_KEY
#define PICTOWITS_ANALYTICS_KEY ""
#endif
#ifndef PICTOWITS_PUSH_SENDER
#define PICTOWITS_PUSH_SENDER ""
#endif

namespace shell {

// Registers the shell's scenes (stand-ins until their subsystem registers the real ones) and
// fills its G() hooks. Every subsystem has one such function; the start sequence calls them all
// before the first scene shows, tests call them after resetGlobals().
void install();

// Each subsystem's install(), in order.
void installSubsystems();

// The four device-class flags, each a substring test on the architecture text.
void setDeviceFlags(const std::string& architecture);

// The mode for this launch: the stored "DebugMode" (absent when never stored); in the simulator
// always PreProdLog. Sets DEBUG_MODE and DeviceToken.
void chooseDebugMode();

// "DEBUG MODE" (Log), "DEBUG MODE 99" (Full, NoLog99), else nothing.
std::optional<std::string> debugModeLabelText(std::optional<DebugMode> mode);

// The stores of the first run, in their order, "isFirstTimeRun2" = 1 last.
void storeFirstRunDefaults();

// The whole sequence, ending in the log-in scene. The runtime and the platform services are
// installed; hosts are what this launch's command line gave.
void start(const service::LaunchHosts& hosts = {});

}  // namespace shell
