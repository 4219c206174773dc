/*
 * Builds the screen with a title, an optional reason, a picture and a button that leads to the
 * login scene. GetScreen lays the parts out from the top down, placing each by the bottom of what
 * came before. It then wraps the base screen's back function: the arrow and the Android back key
 * clear two global flags and close, while the button closes through the kept original.
 */
#include "login/ConnectToFB.h"

#include "login/LoginScene.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

namespace login {

namespace {

using platform::GroupPtr;

// Centred lines, placed so that their block stands centred on the screen.
GroupPtr centredText(platform::Group& parent, const std::string& text, const std::string& font,
                     double size, double width, double y) {
    auto lines = Utils::autoWrappedText(text, {.font = font,
                                               .size = size,
                                               .color = {255, 255, 255},
                                               .width = width,
                                               .centered = true,
                                               .lineSpacing = 1.3});
    if (!lines) return nullptr;
    parent.insert(lines);
    // x counts from the parent, so its own offset comes off: width 260 on a 320 screen in a parent
    // at 7 gives 30 - 7 = 23.
    lines->x = (platform::rt().contentWidth() - width) / 2 - parent.x;
    lines->y = y;
    return lines;
}

// The bounds needn't start at 0, so their top counts too: y 20 with bounds from -2 and 50 high
// ends at 68.
double bottomOf(const platform::DisplayObject& o) {
    auto b = o.localBounds();
    return o.y + b.y + b.h;
}

}  // namespace

GroupPtr ConnectToFB::GetScreen(const std::optional<std::string>& text) {
    CreateBaseScreen();
    auto& rt = platform::rt();
    const double cw = rt.contentWidth(), ch = rt.contentHeight();

    auto content = platform::newGroup(nullptr);
    content->name = "connectContent";
    mainGroup->insert(2, content);
    content->x = 7, content->y = navigationBarHeight + 8;

    auto shadow = platform::newRoundedRect(content.get(), 7, 7, cw - 14, (ch - 44) * 2 / 3 + 6, 5);
    shadow->setFillColor(0, 0, 0, 15);
    const double cardWidth = cw - 20;
    auto card = platform::newRoundedRect(content.get(), 10, 10, cardWidth, ch - 44, 5);
    card->setFillColor(0, 0, 0);

    auto title = centredText(*content, "Your Facebook friends\nare out there!", GameFont, 22,
                             cardWidth - 20, 20);
    title->name = "connectTitle";
    double below = bottomOf(*title);
    if (text && !text->empty()) {
        if (auto reason = centredText(*content, *text, TextFont, 18, cardWidth - 40, below + 10)) {
            reason->name = "connectText";
            below = bottomOf(*reason);
        }
    }
    auto picture =
        platform::newImageRect(content.get(), "Images/Login/Ask-friends-screen.png", 149, 67);
    picture->x = (cw - 149) / 2 - content->x;
    picture->y = below + 50;
    auto button =
        platform::newImageRect(content.get(), "Images/Settings/settings_fb-btn.png", 287, 58);
    button->name = "connectButton";
    button->x = (cw - 287) / 2 - content->x;
    button->y = picture->y + 67;
    button->tap = [this](platform::TapEvent&) {
        // After a tap the button swallows further ones for two seconds, so a double tap can't
        // start two scene changes.
        if (!armed_) return true;
        armed_ = false;
        platform::timer::performWithDelay(
            2000, [this] { armed_ = true; }, 1, this);
        Sounds::onClick();
        // The flags stay: after the log-in the playboard goes on to what the player asked for.
        if (origBackFunc) origBackFunc();
        if (G().settings)
            G().settings->set(Utils::LoginType,
                              platform::BoxValue(wire(Account::FacebookPictowitsTransition)));
        scenes::goTo(scenes::Login, {.time = 600});
        return true;
    };

    // This must come before backFunc is replaced; the other way round the new function would call
    // itself without end.
    origBackFunc = backFunc;
    // The screen holds these closures itself, so a shared pointer in them would be a cycle that
    // keeps it alive.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    backFunc = [weak] {
        auto self = std::static_pointer_cast<ConnectToFB>(weak.lock());
        if (!self) return;
        G().AfterFBConnectShowFindFriend = false;
        G().AfterFBConnectShowAskKey = false;
        if (self->origBackFunc) self->origBackFunc();
    };
    // The back key as the arrow: both flags go, or the board's chain would bring this screen
    // back after every refresh.
    scroller->onAndroidBack = [weak] {
        // backFunc is looked up at the key press, so a later replacement is honoured, and the copy
        // stays valid if the member changes while it runs.
        if (auto self = std::static_pointer_cast<ConnectToFB>(weak.lock()))
            if (auto fn = self->backFunc) fn();
        return true;
    };
    return mainGroupPtr();
}

}  // namespace login
