/*
 * Provides the shared overlays, a text splitter, the reaction to a lost connection and the opening
 * of links. An alert is laid out once from its options, with split breaking its text into lines,
 * and closes itself after five seconds unless told to stay. The picker sends every way of choosing
 * through one closure, which closes the picker before reporting the choice, while its wheel
 * outlives it briefly to slide out. networkListener builds on the alert and ends the app after its
 * report.
 */
#include "shell/kit/Dialogs.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/device/NativeUI.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/tran.h"

using namespace platform;

namespace Utils {

// An empty piece at the very start or end is dropped, but one in the middle is kept: "@@a@@" gives
// "a", and "a@@@@b" gives "a", "" and "b". In an alert that empty piece becomes a blank line. An
// empty separator returns the whole text as one piece.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, from)) {
        // from is 0 only until the first separator has been passed, so this test drops nothing but
        // an empty first piece.
        if (at > from || from > 0) pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    if (from < text.size()) pieces.push_back(text.substr(from));
    return pieces;
}

// ---------------------------------------------------------------- the alert box

namespace {

std::shared_ptr<TextObject> centredText(Group* parent, const std::string& text, double cx,
                                        double top, const Color& colour) {
    auto t = newText(parent, text, cx, top, GameFont, 16);
    // Makes the x passed in the middle of the text instead of its left edge.
    t->anchorX = 0.5;
    t->setTextColor(colour.r, colour.g, colour.b, colour.a);
    return t;
}

}  // namespace

// The order matters: the body's height is known only once title, lines and the builder's content
// are in the box, and the box can be centred only when its final parts are settled.
void AlertGroup::build(AlertOptions& o) {
    auto& rt = platform::rt();
    const GlobalState& g = G();
    double W = rt.contentWidth(), H = rt.contentHeight();

    veil_ = newRect(this, g.LeftCut, g.topCut, 360, 570);
    veil_->setFillColor(o.veilColour.r, o.veilColour.g, o.veilColour.b, 150);
    // Also a tap whose finger went down before the alert came up.
    veil_->blocksInput = true;
    veil_->touch = [](TouchEvent&) { return true; };
    veil_->tap = [](TapEvent&) { return true; };

    box_ = std::make_shared<AlertBox>();
    insert(box_);
    box_->bg = veil_;
    double width = 245 + o.sizeExtra.width;
    auto header = newImageRect(box_.get(), "Images/AlertBGHeader.png", width, 26);
    header->setFillColor(o.colour.r, o.colour.g, o.colour.b);
    auto corner = newImageRect(box_.get(), "Images/AlertCorner.png", 25, 24);
    corner->x = 3, corner->y = 4;
    auto title = centredText(box_.get(), o.title, width / 2, 10, o.titleColour);

    double y = title->y + title->height() + 10;
    for (const auto& line : split(o.text, "@@")) {
        centredText(box_.get(), line, width / 2, y, Color::rgba(255, 255, 255));
        y += 20;
    }
    // The builder gets the y below the last line and the middle of the box, and what it adds
    // counts towards the height measured next.
    if (o.builder) o.builder(box_, y, width / 2);

    // Takes off the 26 of the header, under which the body starts, and adds 5 as a margin: content
    // 126 high with an extra of 20 gives 126 - 26 + 5 + 20 = 125. A negative extra could push this
    // below zero, hence the max further down.
    double bodyHeight = box_->height() - 26 + 5 + o.sizeExtra.height;
    auto body = newImageRect(box_.get(), "Images/AlertBG.png", width, std::max(0.0, bodyHeight));
    body->y = 26;
    body->setFillColor(o.colour.r, o.colour.g, o.colour.b);
    // Made last but inserted low in the order, so that it lies beneath the title and the text.
    box_->insert(2, body);

    // The frame parts are removed before the bounds are taken, so a frameless box is centred on
    // its content alone.
    if (!o.frame) {
        header->removeSelf();
        corner->removeSelf();
        body->removeSelf();
    }

    Rect2 b = box_->localBounds();
    double cy = o.centred ? H / 2 : H / 2 - 80;
    // Uses the measured bounds because content may reach past the left or top edge: with b.x =
    // -10, b.w = 265 and W = 320, x becomes 160 - 122.5 = 37.5.
    box_->x = W / 2 - (b.x + b.w / 2);
    box_->y = cy - (b.y + b.h / 2);
}

AlertGroupPtr Alert(AlertOptions options) {
    auto alert = Screen::make<AlertGroup>(nullptr);
    alert->build(options);
    // With stayOpen there is no timer and onClose is not run from here; closing is left to the
    // caller. Otherwise onClose runs when the five seconds are up, even if the alert was closed
    // earlier.
    if (!options.stayOpen) {
        // Not owned: whatever became of the alert, onClose runs (the app may end there).
        std::weak_ptr<AlertGroup> weak = alert;
        timer::performWithDelay(5000, [weak, onClose = std::move(options.onClose)] {
            if (auto a = weak.lock()) a->close();
            if (onClose) onClose();
        });
    }
    return alert;
}

// ---------------------------------------------------------------- the picker wheel

Picker ShowPicker(const std::vector<std::string>& values, int startIndex, PickHandler onPick) {
    auto& rt = platform::rt();
    const GlobalState& g = G();
    double H = rt.contentHeight();
    auto picker = Screen::make<PickerScreen>(nullptr);
    picker->name = "picker";
    // The wheel's tap handler is held by the picker through its wheel, so a shared pointer
    // captured there would keep both alive for good.
    std::weak_ptr<PickerScreen> weak = picker;
    PickerScreen* raw = picker.get();
    // Closing through this hook bypasses pick, so onPick is not called.
    picker->installHook(G().closeCB, [raw] { raw->close(); });

    // A tapped row is the one chosen; otherwise the row under the band.
    auto pick = [weak, onPick = std::move(onPick)](std::optional<widget::PickerValue> tapped) {
        auto p = weak.lock();
        // Lets only the first choice through: a second tap, or a late call of the returned
        // function, finds the picker closing or gone.
        if (!p || p->isClosing() || p->isRemoved()) return;
        auto chosen = p->wheel()->getValues();
        widget::PickerValue v = tapped           ? *tapped
                                : chosen.empty() ? widget::PickerValue{}
                                                 : chosen.front();
        // The value is read before closing, and the handler runs after it, so it can open another
        // overlay.
        p->close();
        if (onPick) onPick(v.value, v.index);
    };

    widget::ButtonOptions catcher;
    catcher.left = g.LeftCut;
    catcher.top = g.topCut;
    catcher.defaultFile = catcher.overFile = "Images/transparent.png";
    catcher.onRelease = [pick](const TouchEvent&) { pick(std::nullopt); };
    // Created before the wheel and so beneath it: touches beside the wheel land here and choose
    // the row under the band.
    picker->catcher_ = widget::newButton(picker.get(), catcher);

    widget::PickerWheelOptions wo;
    // The wheel starts just below the content area and slides up by 222.
    wo.top = H;
    wo.font = TextFontBold;
    wo.columns = {widget::PickerColumn{values, TextAlign::Center, 0, startIndex}};
    picker->wheel_ = widget::newPickerWheel(picker.get(), wo);
    picker->wheel_->name = "pickerWheel";
    picker->wheel_->tap = [weak, pick](TapEvent& e) {
        Sounds::onClick();
        auto p = weak.lock();
        // A tap that hits no row passes nullopt and so falls back to the row under the band.
        pick(p ? p->wheel()->valueAt(e.x, e.y) : std::nullopt);
        return true;
    };
    tran::Params in;
    in.time = 350;
    in.transition = Easing::InOutExpo;
    in.y = H - 222;
    tran::to(picker->wheel_, in, picker);

    // Every close slides the wheel away; the catcher goes at once with the picker.
    picker->onClose([raw, H] {
        Sounds::onClick();
        auto wheel = raw->wheel();
        if (!wheel || wheel->isRemoved()) return;
        // Moved out of the picker first, since it would otherwise vanish with it before the slide
        // is over. From then on the wheel belongs to the top level and is removed when the slide
        // completes.
        platform::rt().topLevel().insert(wheel);
        tran::Params out;
        out.time = 350;
        out.transition = Easing::InOutExpo;
        out.y = H;
        out.onComplete = [](const ObjPtr& o) { o->removeSelf(); };
        tran::to(wheel, out);
    });
    return Picker{[pick] { pick(std::nullopt); }, picker->wheel_};
}

// ---------------------------------------------------------------- reachability and links

void networkListener(const ReachabilityEvent& event) {
    Print("address", event.address);
    Print("isReachable", event.isReachable);
    Print("isConnectionRequired", event.isConnectionRequired);
    Print("isConnectionOnDemand", event.isConnectionOnDemand);
    Print("isInteractionRequired", event.isInteractionRequired);
    Print("isReachableViaCellular", event.isReachableViaCellular);
    Print("isReachableViaWiFi", event.isReachableViaWiFi);
    // Only the first report counts.
    Loader::stopWatching();
    if (!event.isReachable) {
        Alert({.title = "Eek! internet connection lost.",
               .text = "We recommend a walk in@@the park till it's back.",
               .onClose =
                   [] {
                       timer::performWithDelay(600, [] {
                           // The window closes next: say why where the player started it.
                           writeConsole(connectionLostLine);
                           native().exitApp();
                       });
                   },
               .sizeExtra = {70, 20}});
        return;
    }
    native().showAlert("Error", "Please check your internet connection.", {"OK"},
                       [](int) { native().exitApp(); });
    writeConsole("Utils.networkListener");
}

void OpenWebView(const std::string& url) {
    native().openURL(url);
}

void redirectToStore() {
    native().openURL(IsAndroid() ? PlaystoreURL : AppstoreURL);
}

}  // namespace Utils
