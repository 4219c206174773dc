/*
 * Builds full-screen messages from a ScreenSpec that holds the card, the texts and the button; one
 * shared builder stacks them downwards and wires the button. The close callback goes to the screen
 * itself, while the button's action runs on its own after the screen has been told to close. One
 * action leaves for the log-in scene, another calls a board slot, and a third slides the
 * brain-cell screen over the board and carries the close callback along until that screen has slid
 * out.
 */
#include "playboard/MessageScreens.h"

#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transition.h"
#include "platform/widget/Button.h"
#include "playboard/EventHandler.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace StandaloneScreens {

namespace {

// One text on the card. The specs below fill it by position, so a field added or moved here shifts
// their values. margin is kept free on both sides: a card 300 wide with a margin of 30 wraps at
// 240.
struct TextSpec {
    std::string text;
    std::string font;
    double size;
    std::vector<int> colour{255, 255, 255};
    double margin;
    double spacing = 1.5;
    double gapAbove;  // from the card's top for the first, else from the text above
};

// Filled by position as well. buttonGap runs from the bottom of the last text to the top of the
// button.
struct ScreenSpec {
    std::string card;
    std::vector<TextSpec> texts;
    std::string button;
    std::string label;
    double labelSize;
    double labelShift;  // right of centre, room for the button picture's icon
    double buttonGap;
    std::string buttonName;
};

// Lays out the texts and the button against the card, and gives the button its action: a click,
// the screen's removal, then what the button does.
MessageScreenPtr build(const ScreenSpec& spec, std::function<void()> onClose,
                       std::function<void()> action) {
    auto screen =
        UIUtils::getWhiteBGMessageScreen(spec.card, true, std::nullopt, std::move(onClose));
    const double W = rt().contentWidth();
    const auto& card = screen->msgImg;
    // Without a card picture the layout still works: it takes the full content width and starts at
    // y 0.
    const double cardW = card ? card->contentWidth() : W;
    double y = card ? card->y : 0;
    for (const TextSpec& t : spec.texts) {
        Utils::WrapOptions o;
        o.font = t.font;
        o.size = t.size;
        o.color = t.colour;
        o.width = cardW - 2 * t.margin;
        o.centered = true;
        o.lineSpacing = t.spacing;
        auto g = Utils::autoWrappedText(t.text, o);
        // The gap counts even when the wrap gives no group, so the texts below keep their
        // distance.
        y += t.gapAbove;
        if (!g) continue;
        g->name = "messageText";
        // Centred by the wrap width, not by the drawn width; the lines are centred inside that
        // width.
        g->x = W / 2 - *o.width / 2;
        g->y = y;
        screen->insert(g);
        Rect2 b = g->localBounds();
        // The bounds are the group's own, so its y is added to get the bottom edge on the screen.
        // A card top at 100 and a gap of 30 put the text at 130; bounds from 0 to 50 make y 180,
        // and a button gap of 10 puts the button at 190.
        y = g->y + b.y + b.h;
    }
    widget::ButtonOptions b;
    b.id = spec.buttonName;
    b.defaultFile = b.overFile = spec.button;
    b.width = 237, b.height = 60;
    b.left = W / 2 - 237.0 / 2;
    b.top = y + spec.buttonGap;
    // The screen holds the button and the button holds this handler; an owning pointer here would
    // close a circle and keep the screen alive.
    std::weak_ptr<UIUtils::WhiteBGMessageScreen> weak = screen;
    b.onRelease = [weak, action = std::move(action)](const TouchEvent&) {
        auto s = weak.lock();
        // A release that arrives while the screen is closing or gone is dropped, so the action
        // does not run for it.
        if (!s || s->isClosing() || s->isRemoved()) return;
        Sounds::onClick();
        s->close();
        if (action) action();
    };
    auto button = widget::newButton(screen.get(), std::move(b));
    button->name = spec.buttonName;
    auto label = newText(screen.get(), spec.label, 0, 0, GameFont, spec.labelSize);
    label->name = "buttonLabel";
    label->setTextColor(255, 255, 255);
    label->anchorX = label->anchorY = 0.5;
    label->x = W / 2 + spec.labelShift;
    label->y = button->y + 30;
    return screen;
}

void linkSocialNetwork() {
    // Set before the scene change, so the account type is already in the settings when the log-in
    // scene is entered.
    if (G().settings)
        G().settings->set(Utils::LoginType, BoxValue(wire(Account::FacebookPictowitsTransition)));
    if (!scenes::goTo(scenes::Login, {.time = 600}))
        Utils::Print("No scene " + scenes::Login + " to link the social network in");
}

// The brain-cell screen slides up over the board; its close slides it back down, then the
// message screen's continuation runs.
void openBrainCells(const std::function<void()>& onClose) {
    auto& slot = slots::progression().BrainCells;
    GroupPtr screen = slot ? slot() : nullptr;
    // An empty slot and a slot that builds nothing end alike: onClose runs at once, so the
    // caller's flow does not stall.
    if (!screen) {
        Utils::Print("BrainCells is not there; going on");
        if (onClose) onClose();
        return;
    }
    // With a content height of 480 and a top cut of 20 the screen slides from 440 up to 20, and
    // back to 440 on closing.
    const double start = rt().contentHeight() - 2 * G().topCut;
    if (auto board = G().PlayBoard.lock())
        board->insert(screen);
    else
        rt().topLevel().insert(screen);
    screen->y = start;
    tran::Params up;
    up.time = 300;
    up.transition = Easing::InOutQuad;
    up.y = G().topCut;
    tran::to(screen, up);
    if (G().showTabaBar) G().showTabaBar();
    // Shared by the copies of the Close function, so a second close neither starts another slide
    // nor runs onClose again.
    auto closed = std::make_shared<bool>(false);
    std::weak_ptr<Group> weak = screen;
    screen->Close = [weak, start, onClose, closed] {
        if (*closed) return;
        *closed = true;
        G().closeCB = nullptr;
        auto s = weak.lock();
        // The screen is already gone and there is no slide to wait for, so the continuation runs
        // now.
        if (!s) {
            if (onClose) onClose();
            return;
        }
        tran::Params down;
        down.time = 300;
        down.transition = Easing::InOutQuad;
        down.y = start;
        // The object may be null by the slide's end; onClose runs either way.
        down.onComplete = [onClose](const ObjPtr& o) {
            if (o) o->removeSelf();
            if (onClose) onClose();
        };
        tran::to(s, down);
    };
}

}  // namespace

MessageScreenPtr getConnectToFBHIntScreen(std::function<void()> onClose) {
    ScreenSpec spec{
        "Images/connect-to-facebook-bg.png",
        {{"It's more fun to play with friends!", GameFont, 20, {255, 255, 255}, 30, 1.5, 30}},
        "Images/connect-to-facebook-btn.png",
        "Connect to Facebook",
        17,
        8,
        10,
        "connectButton"};
    return build(spec, std::move(onClose), linkSocialNetwork);
}

MessageScreenPtr getCanYouBetterThenFriends(std::function<void()> onClose) {
    ScreenSpec spec{"Images/connect-to-facebook-bg.png",
                    {{"Can you get more brain cells than your fiends?",
                      GameFont,
                      18,
                      {255, 255, 255},
                      10,
                      1.5,
                      30},
                     {"Let's find out", GameFont, 28, {54, 189, 8}, 10, 1.5, 0}},
                    "Images/connect-to-facebook-btn.png",
                    "Invite friends",
                    18,
                    0,
                    0,
                    "inviteButton"};
    return build(spec, std::move(onClose), [] {
        // The slot is read at the click, so one filled after the screen was built is still found.
        if (slots::board().ShowFindFriendsCon)
            slots::board().ShowFindFriendsCon();
        else
            Utils::Print("ShowFindFriendsCon is not there");
    });
}

MessageScreenPtr getBoostHIntScreen(std::function<void()> onClose) {
    ScreenSpec spec{"Images/bg-get-a-boost.png",
                    {{"Oh nno! You seem to be running out of brain cells!",
                      GameFont,
                      20,
                      {255, 255, 255},
                      30,
                      1.5,
                      30}},
                    "Images/get-a-boost-btn.png",
                    "Get a boost",
                    18,
                    0,
                    10,
                    "boostButton"};
    // Copied before the call: onClose is moved in the same argument list, and the order in which
    // arguments are evaluated is not fixed. The "X" and the button both need it.
    auto after = onClose;
    return build(spec, std::move(onClose), [after] { openBrainCells(after); });
}

MessageScreenPtr getUrgeUpdateScreen(std::function<void()> onChat, const std::string& firstName,
                                     std::function<void()> onClose) {
    ScreenSpec spec{
        "Images/Login/forgot-password-pop-up_BG.png",
        {{"Not so fast!", GameFont, 23, {255, 255, 255}, 30, 1.1, 30},
         {"Urge " + firstName + " to update to Pictowits' new version so you can keep playing.",
          TextFont,
          18,
          {255, 255, 255},
          20,
          1.2,
          10}},
        "Images/Login/dissmis-btn.png",
        "Chat with " + firstName,
        17,
        8,
        20,
        "chatButton"};
    // An empty onChat is allowed; the button then only closes the screen.
    return build(spec, std::move(onClose), std::move(onChat));
}

}  // namespace StandaloneScreens
