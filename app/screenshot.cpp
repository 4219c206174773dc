// The screenshot tool: runs the game headless on a virtual clock with a device profile, taps
// named objects, and writes what the screen shows as PNG files.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Demos.h"
#include "app/Options.h"
#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/draw/Renderer.h"
#include "platform/testing/RecordingAudio.h"
#include "platform/testing/RecordingNativeUI.h"
#include "platform/testing/RecordingSocialSdk.h"
#include "shell/start/Main.h"

using namespace platform;

namespace {

// Searches depth first and skips a removed or hidden object with its whole subtree, so a visible
// child of a hidden group is not found. A later match replaces an earlier one: of two children
// with the same name the last wins, and a match inside a group wins over the group itself. Null
// when nothing matches.
ObjPtr findNamed(const ObjPtr& o, const std::string& name) {
    if (!o || o->isRemoved() || !o->isVisible) return nullptr;
    ObjPtr found;
    if (o->name == name) found = o;
    if (auto* g = dynamic_cast<Group*>(o.get()))
        for (auto& c : g->children())
            if (auto f = findNamed(c, name)) found = f;  // the topmost wins
    return found;
}

// Presses and releases at the middle of the object's bounds: x 100 and width 40 give a touch at
// 120. False, with no touch sent, when no visible object has the name.
bool tapNamed(Runtime& rt, const std::string& name) {
    ObjPtr o = findNamed(rt.stagePtr(), name);
    if (!o) return false;
    Rect2 b = o->contentBounds();
    double x = b.x + b.w / 2, y = b.y + b.h / 2;
    rt.input().touch(Phase::Began, x, y);
    // A frame runs between press and release, so the game handles them in separate frames, and
    // another follows so that the release has taken effect on return.
    rt.advance(rt.frameInterval());
    rt.input().touch(Phase::Ended, x, y);
    rt.advance(rt.frameInterval());
    return true;
}

// Makes a renderer of the device's pixel size for this one picture and drops it on return. False
// when there is no headless renderer or the file cannot be saved.
bool shoot(Runtime& rt, const std::string& file) {
    auto r = Renderer::headless(rt.device().pixelWidth, rt.device().pixelHeight);
    if (!r) return false;
    r->draw(rt);
    if (!r->saveFrame(file)) return false;
    std::printf("wrote %s\n", file.c_str());
    return true;
}

// Puts the number before the extension: `shot.png` with 2 gives `shot-2.png`, and `shot` without a
// dot gives `shot-2`.
std::string numbered(const std::string& file, int n) {
    auto dot = file.find_last_of('.');
    if (dot == std::string::npos) return file + "-" + std::to_string(n);
    return file.substr(0, dot) + "-" + std::to_string(n) + file.substr(dot);
}

void usage() {
    std::fprintf(
        stderr,
        "usage: screenshot [options]\n%s"
        "  --time MS             virtual time to run before the picture (default 1000)\n"
        "  --scene NAME          run until this scene shows (at most --time, default 30 s)\n"
        "  --tap NAME            tap the topmost object of that name (repeatable, in order)\n"
        "  --each                also write FILE-N.png after the Nth tap\n"
        "  --demo NAME           build a demo screen instead of starting the game: %s\n"
        "  --out FILE            the PNG to write (default screenshot.png)\n",
        kCommonUsage, demos::names().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CommonOptions common;
    // Below zero means not given, because the default depends on `--scene`: 1000 ms without it,
    // 30000 ms with it. An explicit `--time 0` is kept as 0.
    double timeMs = -1;
    std::string scene, out = "screenshot.png", demo;
    std::vector<std::string> taps;
    bool each = false;
    for (int i = 1; i < argc; ++i) {
        bool bad = false;
        if (parseCommonOption(argc, argv, i, common, bad)) {
            if (bad) return usage(), 2;
            continue;
        }
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--time" && hasValue) {
            timeMs = std::atof(argv[++i]);
        } else if (a == "--scene" && hasValue) {
            scene = argv[++i];
        } else if (a == "--tap" && hasValue) {
            taps.push_back(argv[++i]);
        } else if (a == "--out" && hasValue) {
            out = argv[++i];
        } else if (a == "--demo" && hasValue) {
            demo = argv[++i];
        } else if (a == "--each") {
            each = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return usage(), 2;
        }
    }
    // Looked up before the runtime exists, so a wrong name ends with the usage text and starts
    // nothing. `builder` stays null when no demo was asked for, and that later selects the real
    // game.
    const demos::Build* builder = demo.empty() ? nullptr : demos::find(demo);
    if (!demo.empty() && !builder) {
        std::fprintf(stderr, "unknown demo %s\n", demo.c_str());
        return usage(), 2;
    }
    if (!common.dataRoot.empty()) setDataRoot(common.dataRoot);

    RuntimeOptions opts;
    opts.device = common.device;
    opts.fps = common.fps;
    Runtime rt(std::make_unique<VirtualClock>(), opts);
    // Headless: nobody answers dialogs, nothing plays, the social network is scripted.
    setNative(std::make_shared<RecordingNativeUI>());
    // The recording parts are installed before the demo or the shell starts, so calls made during
    // the start already reach them.
    setAudio(std::make_shared<RecordingAudio>());
    setSocialSdk(std::make_shared<RecordingSocialSdk>());
    if (builder)
        (*builder)(rt);
    else
        shell::start(common.hosts);

    if (!scene.empty()) {
        // Here the time is a limit, not a duration: the run ends as soon as the scene is current,
        // and the picture may come much earlier than `--time`.
        bool shown = rt.runUntil([&] { return rt.scenes().currentName() == scene; },
                                 timeMs >= 0 ? timeMs : 30000);
        if (!shown) {
            std::fprintf(stderr, "scene %s did not show\n", scene.c_str());
            return 1;
        }
    } else {
        rt.advance(timeMs >= 0 ? timeMs : 1000);
    }
    int n = 0;
    for (auto& name : taps) {
        // Each name is looked up on the stage as the earlier taps left it, so a tap can aim at
        // something the one before it opened. A name that is not found ends the run with 1, before
        // the final picture is written.
        if (!tapNamed(rt, name)) {
            std::fprintf(stderr, "nothing named %s to tap\n", name.c_str());
            return 1;
        }
        // Half a second of virtual time lets what the tap started move on before the picture or
        // the next tap.
        rt.advance(500);
        // `n` goes up only with `--each`, so with the default name the files are
        // `screenshot-1.png`, `screenshot-2.png` and so on.
        if (each && !shoot(rt, numbered(out, ++n))) return 1;
    }
    // No time passes after the last tap's wait, so with `--each` this shows the same moment as the
    // last numbered picture.
    bool ok = shoot(rt, out);
    SDL_Quit();
    return ok ? 0 : 1;
}
