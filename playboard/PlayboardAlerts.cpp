/*
 * Shows the new-version, rating and liking prompts through one shared frame. show wraps the
 * builder that fills the box, adds the corner close control and routes the app's close action to
 * the same place. Every close goes through closePrompt, which acts once per Prompt and runs the
 * continuation last. The answer buttons of the rating and liking prompts also store a setting
 * where the answer is final and pass the event to EventHandler::dismissEvent; closing from the
 * corner does neither.
 */
#include "playboard/PlayboardAlerts.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/widget/Button.h"
#include "playboard/EventHandler.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace playboard {

namespace {

// Contents are centred on this width, and show derives the extra width from it: 285 - 245 = 40.
// Box and contents go out of line if they use different values.
constexpr double kFrameWidth = 285;

// One prompt's close, whichever way it comes: once.
struct Prompt {
    // Weak, because handlers inside the alert hold the Prompt; a strong pointer back would keep
    // both alive.
    std::weak_ptr<Utils::AlertGroup> alert;
    std::function<void()> onClose;
    bool closed = false;
};
using PromptPtr = std::shared_ptr<Prompt>;

void closePrompt(const PromptPtr& p) {
    if (p->closed) return;
    // Set before anything else runs, so a close hook or continuation that leads back here returns
    // at once.
    p->closed = true;
    Sounds::onClick();
    if (auto a = p->alert.lock()) a->close();
    // Cleared before the continuation, which may open another prompt that sets the flag again.
    G().IsAlertShowing = false;
    if (p->onClose) p->onClose();
}

// "Images/Alerts/stars.png" gives "stars". A name without a dot is kept whole, since substr then
// takes everything.
std::string stem(const std::string& file) {
    auto slash = file.rfind('/');
    auto base = slash == std::string::npos ? file : file.substr(slash + 1);
    return base.substr(0, base.rfind('.'));
}

// A picture button of the box, centred, named after its picture.
double addButton(Group* box, const std::string& file, double w, double h, double top,
                 std::function<void()> onTap) {
    widget::ButtonOptions b;
    b.id = stem(file);
    b.defaultFile = b.overFile = file;
    b.width = w, b.height = h;
    b.left = kFrameWidth / 2 - w / 2;
    b.top = top;
    b.onRelease = [onTap = std::move(onTap)](const TouchEvent&) { onTap(); };
    auto button = widget::newButton(box, std::move(b));
    button->name = stem(file);
    return top + h;
}

// The 22 picture sits 4 inside a 30 x 30 tap area, which leaves a margin of 4 all round. The area
// starts at 285 - 30 - 2 = 253, so it ends 2 before the right edge.
void addCloseButton(Group* box, const PromptPtr& p) {
    auto control = newGroup(box);
    control->name = "alertClose";
    auto area = Utils::hitArea(control.get(), 0, 0, 30, 30);
    area->touch = [](TouchEvent&) { return true; };
    area->tap = [p](TapEvent&) {
        closePrompt(p);
        return true;
    };
    if (auto x = newImageRect(control.get(), "Images/Alerts/Close.png", 22, 22)) x->x = 4, x->y = 4;
    control->x = kFrameWidth - 30 - 2;
    control->y = 2;
}

std::shared_ptr<TextObject> centredLine(Group* box, const std::string& text, double y,
                                        const std::string& font, double size, int r, int g, int b) {
    auto t = newText(box, text, 0, y, font, size);
    t->setTextColor(r, g, b);
    // With the anchor in the middle, x is the centre of the line, so lines of any length are
    // centred without being measured.
    t->anchorX = 0.5;
    t->x = kFrameWidth / 2;
    return t;
}

Utils::AlertGroupPtr show(const PromptPtr& p, double extraHeight, bool centred,
                          Utils::AlertBuilder builder) {
    Utils::AlertOptions o;
    o.colour = Color::rgba(0, 0, 0);
    // The close control is added after the prompt's own contents, so they cannot cover it.
    o.builder = [p, builder = std::move(builder)](const Utils::AlertBoxPtr& box, double y,
                                                  double cx) {
        builder(box, y, cx);
        addCloseButton(box.get(), p);
    };
    o.stayOpen = true;
    o.sizeExtra = {kFrameWidth - 245, extraHeight};
    o.centred = centred;
    auto alert = Utils::Alert(std::move(o));
    // Set when Utils::Alert has returned. The builder must not count on `p->alert`; the tap
    // handlers run later and can.
    p->alert = alert;
    alert->installHook(G().closeCB, [p] { closePrompt(p); });
    return alert;
}

void setSetting(const std::string& key, bool value) {
    // Without a settings store the answer is dropped silently.
    if (G().settings) G().settings->set(key, BoxValue(value));
}

}  // namespace

Utils::AlertGroupPtr showNewVersionAlert(std::function<void()> onClose) {
    // Cleared when the prompt is shown, not when it is answered, so closing it from the corner
    // does not bring the setting back.
    if (G().settings) G().settings->set(SettingKeys::NewVersionTime, std::nullopt);
    G().IsAlertShowing = true;
    auto p = std::make_shared<Prompt>(Prompt{{}, std::move(onClose)});
    return show(p, 10, false, [p](const Utils::AlertBoxPtr& box, double y, double) {
        // The three lines stand at y, y + 40 and y + 80, leaving `line` at y + 120. The button
        // then covers y + 130 to y + 194, and the picture follows at y + 200.
        double line = y;
        for (const char* text : {"New features!", "More challenges!", "Free categories!"}) {
            centredLine(box.get(), text, line, TextFont, 24, 255, 255, 255);
            line += 40;
        }
        double top = line + 10;
        addButton(box.get(), "Images/Alerts/new-version-btn.png", 231, 64, top, [p] {
            closePrompt(p);
            Utils::redirectToStore();
        });
        auto pic = newImageRect(box.get(), "Images/Alerts/new-version-pop-up.png", 243, 56);
        pic->x = kFrameWidth / 2 - 243.0 / 2;
        pic->y = top + 70;
    });
}

Utils::AlertGroupPtr showRateUsAlert(std::function<void()> onClose, const UserEvent& event) {
    auto p = std::make_shared<Prompt>(Prompt{{}, std::move(onClose)});
    // The event is captured by value because the buttons are tapped long after the caller's
    // reference may be gone.
    return show(p, 20, true, [p, event](const Utils::AlertBoxPtr& box, double y, double) {
        centredLine(box.get(), "Enjoying Pictowits?", y, GameFont, 18, 33, 171, 16);
        centredLine(box.get(), "Please rate us with 5 stars", y + 26, TextFont, 18, 255, 255, 255);
        centredLine(box.get(), "so we can keep the fun coming!", y + 48, TextFont, 18, 255, 255,
                    255);
        auto stars = newImageRect(box.get(), "Images/Alerts/stars.png", 247, 21);
        stars->x = kFrameWidth / 2 - 247.0 / 2;
        stars->y = y + 76;
        // The stars at y + 76 are 21 high, so the first button starts at y + 107. It ends at y +
        // 142, and the next one starts 6 lower at y + 148.
        double top = stars->y + 21 + 10;
        top = addButton(box.get(), "Images/Alerts/rateNow.png", 247, 35, top,
                        [p, event] {
                            closePrompt(p);
                            Utils::redirectToStore();
                            setSetting(SettingKeys::RatedUs, true);
                            EventHandler::dismissEvent(event, AlertActionType::Completed);
                        }) +
              6;
        top = addButton(box.get(), "Images/Alerts/NoThanks2.png", 247, 36, top,
                        [p, event] {
                            // Refusing sets the same setting as rating, so RatedUs means that the
                            // question is settled, not that a rating was given. "Remind me later"
                            // leaves it as it was.
                            setSetting(SettingKeys::RatedUs, true);
                            closePrompt(p);
                            EventHandler::dismissEvent(event, AlertActionType::NeverAgain);
                        }) +
              6;
        addButton(box.get(), "Images/Alerts/remindMeLater.png", 248, 36, top, [p, event] {
            closePrompt(p);
            EventHandler::dismissEvent(event, AlertActionType::Later);
        });
    });
}

// Has the same three outcomes as the rating prompt, with LikedUs as the setting: liking and
// refusing both set it, while "maybe later" just reports Later.
Utils::AlertGroupPtr showLikeUsAlert(std::function<void()> onClose, const UserEvent& event) {
    auto p = std::make_shared<Prompt>(Prompt{{}, std::move(onClose)});
    return show(p, 20, false, [p, event](const Utils::AlertBoxPtr& box, double y, double) {
        centredLine(box.get(), "We like you, winner!", y, GameFont, 18, 255, 255, 255);
        double top = y + 30;
        // Each top is the bottom of the button above plus 6: the first covers y + 30 to y + 81, so
        // the second starts at y + 87.
        top = addButton(box.get(), "Images/Alerts/like-us-too.png", 232, 51, top,
                        [p, event] {
                            closePrompt(p);
                            Utils::OpenWebView(Utils::FacebookPageURL);
                            setSetting(SettingKeys::LikedUs, true);
                            EventHandler::dismissEvent(event, AlertActionType::Completed);
                        }) +
              6;
        top = addButton(box.get(), "Images/Alerts/like-us-maybe-later.png", 232, 36, top,
                        [p, event] {
                            closePrompt(p);
                            EventHandler::dismissEvent(event, AlertActionType::Later);
                        }) +
              6;
        addButton(box.get(), "Images/Alerts/like-us-no-thanks.png", 232, 36, top, [p, event] {
            setSetting(SettingKeys::LikedUs, true);
            closePrompt(p);
            EventHandler::dismissEvent(event, AlertActionType::NeverAgain);
        });
    });
}

}  // namespace playboard
