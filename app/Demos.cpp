#include "app/Demos.h"

#include <memory>

#include "platform/core/Display.h"
#include "shell/Globals.h"
#include "shell/NavigationView.h"
#include "shell/NumberAnimations.h"
#include "shell/TopToolTip.h"
#include "shell/UIUtils.h"
#include "shell/Utils.h"

using namespace platform;

namespace demos {

const std::map<std::string, Build>& all() {
    static const std::map<std::string, Build> d = {
        {"empty", [](Runtime&) {}},
        {"alert", buildAlert},
        {"basescreen", buildBaseScreen},
        {"errors", buildErrors},
        {"imageview", buildImageView},
        {"kit", buildKit},
        {"list", buildList},
        {"loader", buildLoader},
        {"tooltip", buildTooltip},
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

// ---- the base screen and the kit ----

namespace {

// A signed-in, locked player and a base screen with a few rows in its scroller.
std::shared_ptr<NavigationView> baseScreen() {
    resetGlobals();
    initLayoutGlobals();
    G().CurUser = UserDashboardData(
        rec::Json::parse(R"({"User": {"TotalLevel": 12, "Coins": 1500, "Status": 2}})"));
    auto screen = NavigationView::New();
    screen->GetScreen();
    auto& list = *screen->scroller;
    auto title = newText(&list, "Brain cells this week", 12, 14, TextFontBold, 18);
    title->setTextColor(40, 40, 40);
    const char* names[] = {"Dana", "Noam", "Yael", "Omer", "Tamar", "Itai", "Shira", "Ariel"};
    for (int i = 0; i < 8; ++i) {
        double y = 46 + i * 62.0;
        auto row = newRoundedRect(&list, 8, y, 304, 56, 6);
        row->setFillColor(0, 0, 0);
        auto name = newText(&list, names[i], 20, y + 8, TextFont, 16);
        name->setTextColor(255, 255, 255);
        auto bar = Utils::CreateSmallProgressBar(10, i + 2);
        list.insert(bar);
        bar->x = 20, bar->y = y + 30;
        auto cells = newText(&list, std::to_string(120 * (8 - i)), 292, y + 18, TextFont, 16);
        cells->anchorX = 1;
        cells->setTextColor(240, 200, 60);
    }
    return screen;
}

}  // namespace

void buildBaseScreen(Runtime&) {
    baseScreen();
}

void buildErrors(Runtime&) {
    baseScreen();
    UIUtils::getErrorsDialog({"Please enter your e-mail address",
                              "This password is too short: a password must hold at least six "
                              "letters or digits",
                              "Please choose your country"});
}

void buildTooltip(Runtime&) {
    auto screen = baseScreen();
    Utils::CreateTopToolTip(
        "How to contribute", 60 + G().topCut, 295, 250, screen->navigationBar,
        [](const GroupPtr& content) {
            Utils::WrapOptions wrap;
            wrap.font = TextFont;
            wrap.size = 14;
            wrap.color = {40, 40, 40};
            wrap.width = 270;
            wrap.lineSpacing = 1.2;
            auto text = Utils::autoWrappedText(
                "Take a clear photo of one thing.\nWrite three captions: one true, two that "
                "sound just as right.\nNo faces of people who did not agree, no logos, no "
                "text in the picture.\nApproved challenges earn you 50 brain cells.",
                wrap);
            if (text) content->insert(text);
        },
        [] {});
}

}  // namespace demos
