// The screenshot tool: runs the game headless on a virtual clock with a device profile, taps
// named objects, and writes what the screen shows as PNG files.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/core/Display.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/draw/Renderer.h"
#include "platform/store/Paths.h"
#include "platform/testing/RecordingAudio.h"
#include "platform/testing/RecordingNativeUI.h"
#include "platform/testing/RecordingSocialSdk.h"

using namespace platform;

namespace {

// Screens to look at while the game has none of its own: each builds onto the stage.
void buildKit(Runtime& rt) {
    Group& top = rt.topLevel();
    auto bg = newRect(&top, 0, 0, rt.contentWidth(), rt.contentHeight());
    bg->setFillColor(236, 240, 244);
    auto title = newText(&top, "Pictowits", 160, 24, "NothingYouCouldSay", 28);
    title->anchorX = 0.5;
    title->setTextColor(40, 60, 120);
    auto he = newText(&top, "Hello שלום 123 abc", 20, 64, "NothingYouCouldSay", 18);
    he->setTextColor(20, 20, 20);
    auto wrap = newText(&top, "A longer line of text that wraps inside two hundred units.", 20, 92,
                        "MyriadPro-Bold", 14, 200);
    wrap->setTextColor(60, 60, 60);
    auto box = newRoundedRect(&top, 20, 150, 120, 60, 12);
    box->setFillColor(80, 160, 220);
    box->setStrokeWidth(3);
    box->setStrokeColor(30, 60, 120);
    auto ring = newCircle(&top, 220, 180, 30);
    ring->setFillColor(240, 160, 40);
    auto line = newLine(&top, 20, 230, 300, 250);
    line->strokeWidth = 3;
    line->setFillColor(200, 40, 40);
    if (auto photo = newImageRect(&top, "Images/Test/photo.jpg", 120, 90)) {
        photo->x = 20, photo->y = 270;
        photo->setMask("Images/Test/mask-circle.png");
        photo->maskScaleX = 0.9, photo->maskScaleY = 0.9;
    }
    if (auto turned = newImage(&top, "Images/Test/box.png")) {
        turned->anchorX = turned->anchorY = 0.5;
        turned->x = 220, turned->y = 310, turned->rotation = 30, turned->xScale = -1.5;
    }
    if (auto missing = newImageRect(&top, "Images/Kit/not-generated.png", 90, 40)) {
        missing->x = 210, missing->y = 380;
    }
    auto list = newContainer(&top, 180, 120);
    list->x = 20, list->y = 380;
    for (int i = 0; i < 6; ++i) {
        auto row =
            newText(list.get(), "Row " + std::to_string(i + 1), 8, i * 26.0, fonts::systemFont, 16);
        row->setTextColor(30, 30, 30);
    }
    if (auto button = newImageRect(&top, "Images/Test/button.png", 120, 40)) {
        button->name = "button";
        button->x = 100, button->y = 512;
        std::weak_ptr<TextObject> t = title;
        button->tap = [t](TapEvent&) {
            if (auto s = t.lock()) s->setText("Tapped!");
            return true;
        };
    }
}

const std::map<std::string, std::function<void(Runtime&)>>& demos() {
    static const std::map<std::string, std::function<void(Runtime&)>> d = {
        {"empty", [](Runtime&) {}},
        {"kit", buildKit},
    };
    return d;
}

ObjPtr findNamed(const ObjPtr& o, const std::string& name) {
    if (!o || o->isRemoved() || !o->isVisible) return nullptr;
    ObjPtr found;
    if (o->name == name) found = o;
    if (auto* g = dynamic_cast<Group*>(o.get()))
        for (auto& c : g->children())
            if (auto f = findNamed(c, name)) found = f;  // the topmost wins
    return found;
}

bool tapNamed(Runtime& rt, const std::string& name) {
    ObjPtr o = findNamed(rt.stagePtr(), name);
    if (!o) return false;
    Rect2 b = o->contentBounds();
    double x = b.x + b.w / 2, y = b.y + b.h / 2;
    rt.input().touch(Phase::Began, x, y);
    rt.advance(rt.frameInterval());
    rt.input().touch(Phase::Ended, x, y);
    rt.advance(rt.frameInterval());
    return true;
}

bool shoot(Runtime& rt, const std::string& file) {
    auto r = Renderer::headless(rt.device().pixelWidth, rt.device().pixelHeight);
    if (!r) return false;
    r->draw(rt);
    if (!r->saveFrame(file)) return false;
    std::printf("wrote %s\n", file.c_str());
    return true;
}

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
        "  --demo NAME           build a demo screen: empty, kit (default empty)\n"
        "  --out FILE            the PNG to write (default screenshot.png)\n",
        kCommonUsage);
}

}  // namespace

int main(int argc, char** argv) {
    CommonOptions common;
    double timeMs = -1;
    std::string scene, out = "screenshot.png", demo = "empty";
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
    auto builder = demos().find(demo);
    if (builder == demos().end()) {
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
    setAudio(std::make_shared<RecordingAudio>());
    setSocialSdk(std::make_shared<RecordingSocialSdk>());
    builder->second(rt);

    if (!scene.empty()) {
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
        if (!tapNamed(rt, name)) {
            std::fprintf(stderr, "nothing named %s to tap\n", name.c_str());
            return 1;
        }
        rt.advance(500);
        if (each && !shoot(rt, numbered(out, ++n))) return 1;
    }
    bool ok = shoot(rt, out);
    SDL_Quit();
    return ok ? 0 : 1;
}
