#include "app/Demos.h"

#include <memory>

#include "platform/core/Display.h"

using namespace platform;

namespace demos {

const std::map<std::string, Build>& all() {
    static const std::map<std::string, Build> d = {
        {"empty", [](Runtime&) {}},
        {"kit", buildKit},
    };
    return d;
}

const Build* find(const std::string& name) {
    auto it = all().find(name);
    return it == all().end() ? nullptr : &it->second;
}

std::string names() {
    std::string out;
    for (const auto& [name, build] : all()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The drawing primitives side by side.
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

}  // namespace demos
