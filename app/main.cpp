// The window build: the game in a desktop window at the device profile's content size.
#include "shell/start/Main.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Options.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"
#include "platform/device/Push.h"
#include "platform/sdl/Window.h"
#include "platform/store/Files.h"

// SDL's X11 video keeps a D-Bus connection that it only drops with the whole library; a
// sanitizer build should not call that ours.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer matches this pattern against the module, function and source names in a leak's
    // stack, so a leak with a frame in that library is dropped and leaks elsewhere still fail the
    // run.
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    // Without this the sanitizer prints a table of the suppressions it used at exit.
    return "print_suppressions=0";
}

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: pictowits [options]\n%s"
                 "  --frames N            run N frames, then exit (checks that the window starts)\n"
                 "  --push JSON           start as if launched by this push notification\n"
                 "  --print-data-root     print the data root these options give, then exit\n",
                 kCommonUsage);
}

}  // namespace

int main(int argc, char** argv) {
    CommonOptions common;
    long frames = 0;
    std::string launchPush;
    bool printDataRoot = false;
    for (int i = 1; i < argc; ++i) {
        bool bad = false;
        // True means the argument was a common option, and `bad` then tells that its value was not
        // usable.
        if (parseCommonOption(argc, argv, i, common, bad)) {
            if (bad) return usage(), 2;
            continue;
        }
        std::string a = argv[i];
        // An option given last, without its value, fails the `i + 1 < argc` test and ends in the
        // unknown option branch with exit code 2.
        if (a == "--frames" && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
            // strtol gives 0 for text that does not start with a number, so `--frames abc` is
            // refused together with 0 and negative counts. That leaves 0 free to mean no limit.
            if (frames <= 0) return usage(), 2;
        } else if (a == "--push" && i + 1 < argc) {
            launchPush = argv[++i];
        } else if (a == "--print-data-root") {
            printDataRoot = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return usage(), 2;
        }
    }
    // The root is set before the print and the sweep, since both must work on the folder the
    // options chose.
    if (!common.dataRoot.empty()) platform::setDataRoot(common.dataRoot);
    if (printDataRoot) {
        std::printf("%s\n", platform::dataRoot().c_str());
        return 0;
    }
    platform::sweepInterruptedWrites();

    platform::RuntimeOptions opts;
    opts.device = common.device;
    opts.fps = common.fps;
    opts.headless = false;
    platform::Runtime rt(std::make_unique<platform::RealClock>(), opts);

    platform::setNative(std::make_shared<platform::WindowNativeUI>());
    if (!launchPush.empty() && !platform::pushFromCommandLine(launchPush)) {
        std::fprintf(stderr, "--push takes a notification as JSON\n");
        return 2;
    }
    // Filled in by open when it returns no window. A missing display exits with 3 and other
    // failures with 1, so a script can tell them apart.
    platform::Window::Failure failure;
    std::string error;
    auto window = platform::Window::open(rt, {}, failure, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return failure == platform::Window::Failure::NoDisplay ? 3 : 1;
    }
    shell::start(common.hosts);

    rt.run(
        [&] {
            // With `--frames 3` the loop goes on while frameCount is 0, 1 or 2 and stops once it
            // reaches 3. The cast cannot wrap, because `frames` is known to be positive here.
            if (frames > 0 && rt.frameCount() >= static_cast<uint64_t>(frames)) return false;
            return window->pumpEvents();
        },
        [&] { window->present(); });
    // The exit event goes out while the window and the native UI still exist, so handlers can use
    // both. The window is then closed before `rt`, which it was opened on, leaves scope.
    rt.dispatchSystem({platform::SystemEventType::ApplicationExit, {}});
    window.reset();
    platform::setNative(nullptr);
    return 0;
}
