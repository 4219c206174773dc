// Command-line options shared by the window build and the screenshot tool.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "service/ServiceURL.h"

// Holds the launch settings that both programs share, and reads them from the command line one
// argument at a time. The caller walks argv and passes its index by reference, and an option with
// a value moves that index on. The return value says only whether the argument was known; a wrong
// value is reported through a separate flag. That flag is set but never cleared, so it must start
// as false and be checked even after a true return.
struct CommonOptions {
    std::string dataRoot;
    platform::DeviceProfile device;
    int fps = 30;
    // For this launch only: never stored, and kept over routing's reply.
    service::LaunchHosts hosts;
};

// Takes the options both programs know from argv[i]; returns false when argv[i] is not one of
// them, and sets `bad` when it is one but its value is wrong.
inline bool parseCommonOption(int argc, char** argv, int& i, CommonOptions& o, bool& bad) {
    std::string a = argv[i];
    // Steps i onto the value, so the caller's own increment then passes both words: with --fps at
    // 1 and 60 at 2, i is left at 2. At the end of the line it returns null with bad set, and the
    // option keeps its former setting.
    auto value = [&]() -> const char* {
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            bad = true;
            return nullptr;
        }
        return argv[++i];
    };
    if (a == "--data-root") {
        if (const char* v = value()) o.dataRoot = v;
    } else if (a == "--simulator") {
        o.device.environment = "simulator";
    } else if (a == "--fps") {
        if (const char* v = value()) {
            // Text that is not a number comes out of atoi as 0 and is refused by the same check.
            // The refused number stays in o.fps, so bad has to be looked at before the rate is
            // used.
            o.fps = std::atoi(v);
            if (o.fps != 30 && o.fps != 60) {
                std::fprintf(stderr, "--fps is 30 or 60\n");
                bad = true;
            }
        }
    } else if (a == "--service-host") {
        if (const char* v = value()) o.hosts.serviceHost = v;
    } else if (a == "--upload-host") {
        if (const char* v = value()) o.hosts.uploadHost = v;
    } else if (a == "--static-host") {
        if (const char* v = value()) o.hosts.staticHost = v;
    } else if (a == "--routing-host") {
        if (const char* v = value()) o.hosts.routingHost = v;
    } else if (a == "--service-scheme") {
        if (const char* v = value()) {
            o.hosts.scheme = v;
            // The scheme includes its :// and has to match exactly. It was assigned just above, so
            // it can be dereferenced here.
            if (*o.hosts.scheme != "http://" && *o.hosts.scheme != "https://") {
                std::fprintf(stderr, "--service-scheme is http:// or https://\n");
                bad = true;
            }
        }
    } else if (a == "--device") {
        if (const char* v = value()) {
            std::string kv = v;
            // Split at the first equals sign: pixels=640x960 gives the key pixels and the value
            // 640x960, and any later equals sign stays in the value.
            auto eq = kv.find('=');
            // The missing sign is tested first, so applyDeviceOption is never called with a text
            // that has no key.
            if (eq == std::string::npos ||
                !platform::applyDeviceOption(o.device, kv.substr(0, eq), kv.substr(eq + 1))) {
                std::fprintf(stderr, "bad --device %s (model=, platform=, arch=, pixels=WxH)\n", v);
                bad = true;
            }
        }
    } else {
        // An unknown argument leaves i, o and bad as they were, so the caller can try its own
        // options on it.
        return false;
    }
    return true;
}

// Inline gives all files that include this header one shared definition. The text is not built
// from the parser, so a new option has to be added in both places.
inline const char* const kCommonUsage =
    "  --data-root DIR       folder for documents, caches and temporary files\n"
    "  --device KEY=VALUE    device profile: model, platform, arch, env, pixels=WxH (repeatable)\n"
    "  --simulator           run as the simulator instead of a device\n"
    "  --fps 30|60           frame rate\n"
    "  --service-host HOST   host of both web services and the handlers (this launch only)\n"
    "  --upload-host HOST    host of the upload of challenges (this launch only)\n"
    "  --static-host HOST    host of pictures and sounds (this launch only)\n"
    "  --routing-host HOST   host the routing request goes to (this launch only)\n"
    "  --service-scheme S    http:// or https:// for every service URL (this launch only)\n";
