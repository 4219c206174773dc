#include "platform/device/NativeUI.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/Encoding.h"

namespace platform {

namespace {

std::shared_ptr<NativeUI> g_native;

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The scheme alone is logged: a link may carry tokens in its query.
std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
    return lower(scheme);
}

}  // namespace

// ---------------------------------------------------------------- names

const char* keyboardTypeName(KeyboardType k) {
    switch (k) {
        case KeyboardType::Default:
            return "default";
        case KeyboardType::Number:
            return "number";
        case KeyboardType::Decimal:
            return "decimal";
        case KeyboardType::Phone:
            return "phone";
        case KeyboardType::Url:
            return "url";
        case KeyboardType::Email:
            return "email";
    }
    return "default";
}

const char* textInputPhaseName(TextInputPhase p) {
    switch (p) {
        case TextInputPhase::Began:
            return "began";
        case TextInputPhase::Editing:
            return "editing";
        case TextInputPhase::Ended:
            return "ended";
        case TextInputPhase::Submitted:
            return "submitted";
    }
    return "editing";
}

std::string withoutLastCharacter(const std::string& s) {
    if (s.empty()) return s;
    size_t i = s.size() - 1;
    // Step back over continuation bytes to the lead byte.
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return s.substr(0, i);
}

// ---------------------------------------------------------------- TextField

TextField::TextField(std::weak_ptr<NativeUI> owner, double left, double top, double width,
                     double height)
    : owner_(std::move(owner)), width_(width), height_(height) {
    proxy_ = std::make_shared<Group>();
    proxy_->name = "textField";
    proxy_->x = left;
    proxy_->y = top;
}

std::optional<std::string> TextField::text() const {
    if (isRemoved()) return std::nullopt;
    return text_;
}

void TextField::setText(const std::string& t) {
    if (isRemoved()) return;
    setTextSilently(t);
}

void TextField::setTextSilently(std::string t) {
    text_ = std::move(t);
    changed();
}

void TextField::setFont(const std::string& font, double size) {
    if (isRemoved()) return;
    font_ = font;
    fontSize_ = size;
    changed();
}

void TextField::setTextColor(int r, int g, int b, int a) {
    if (isRemoved()) return;
    textColor_ = Color::rgba(r, g, b, a);
    changed();
}

void TextField::setHasBackground(bool on) {
    if (isRemoved()) return;
    hasBackground_ = on;
    changed();
}

void TextField::setSecure(bool on) {
    if (isRemoved()) return;
    secure_ = on;
    changed();
}

void TextField::setInputType(KeyboardType k) {
    if (isRemoved()) return;
    inputType_ = k;
    changed();
}

double TextField::x() const {
    return proxy_->x;
}

double TextField::y() const {
    return proxy_->y;
}

void TextField::setY(double y) {
    if (isRemoved()) return;
    proxy_->y = y;
}

void TextField::standOn(const ObjPtr& box) {
    std::weak_ptr<DisplayObject> weakBox = box;
    std::weak_ptr<Group> weakProxy = proxy_;
    auto place = [weakBox, weakProxy] {
        auto b = weakBox.lock();
        auto p = weakProxy.lock();
        if (!b || !p || b->isRemoved() || !b->isOnStage()) return;
        Point at = b->localToContent(0, 0);
        p->x = at.x;
        p->y = at.y;
    };
    place();
    // Placed after everything else of the frame has moved, so the box never runs ahead.
    standing_ = rt().addLateFrame(place, Owner(proxy_));
}

void TextField::removeSelf() {
    if (removed_) return;
    removed_ = true;
    // A removed field hears nothing more; dropping the listener also frees what it holds.
    userInput = nullptr;
    proxy_->removeSelf();
    if (auto o = owner_.lock()) o->fieldRemoved(this);
}

bool TextField::isRemoved() const {
    // The proxy may be removed on its own (its layer went away): the field goes with it.
    return removed_ || proxy_->isRemoved();
}

bool TextField::isFocused() const {
    auto o = owner_.lock();
    return o && o->keyboardFocus().get() == this;
}

// ---------------------------------------------------------------- links

std::optional<std::vector<std::string>> linkOpenerArgv(const std::string& url) {
    static const std::vector<std::string> allowed = {"http", "https", "mailto", "itms-apps",
                                                     "market"};
    std::string scheme = schemeOf(url);
    if (std::find(allowed.begin(), allowed.end(), scheme) == allowed.end()) return std::nullopt;
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    return std::vector<std::string>{"xdg-open", url};
}

std::string mailtoLink(const std::string& to, const std::string& subject, const std::string& body) {
    // '@' and ',' stay readable in the address list; everything else is encoded.
    std::string link = "mailto:" + urlEncode(to, "@,");
    std::string sep = "?";
    if (!subject.empty()) link += sep + "subject=" + urlEncode(subject), sep = "&";
    if (!body.empty()) link += sep + "body=" + urlEncode(body);
    return link;
}

// ---------------------------------------------------------------- NativeUI

namespace {
// Dismisses an owned alert once its owner has gone.
struct OwnedAlert : OwnedWork {
    std::weak_ptr<NativeUI> ui;
    NativeUI::AlertId id = 0;
    void ownerGone() override {
        if (auto u = ui.lock(); u && id != 0) u->cancelAlert(id);
    }
};
}  // namespace

NativeUI::AlertId NativeUI::showAlert(const std::string& title, const std::string& message,
                                      const std::vector<std::string>& buttons,
                                      std::function<void(int)> onComplete, Owner owner) {
    if (owner.empty()) return presentAlert(title, message, buttons, std::move(onComplete));
    if (owner.gone()) return 0;
    auto held = std::make_shared<OwnedAlert>();
    held->ui = weak_from_this();
    // The listener holds the record, so it lives as long as the alert keeps its listener; a
    // press before the dismissal comes round calls nothing.
    auto listener = [held, life = owner.lifeline(), fn = std::move(onComplete)](int pressed) {
        if (!life->ended && fn) fn(pressed);
    };
    held->id = presentAlert(title, message, buttons, std::move(listener));
    owner.adopt(held);
    return held->id;
}

TextFieldPtr NativeUI::newTextField(double left, double top, double width, double height) {
    return makeField(left, top, width, height);
}

TextFieldPtr NativeUI::makeField(double left, double top, double width, double height) {
    auto f = std::make_shared<TextField>(weak_from_this(), left, top, width, height);
    if (Runtime::exists()) rt().topLevel().insert(f->proxy());
    return f;
}

TextFieldPtr NativeUI::keyboardFocus() const {
    auto f = focus_.lock();
    return f && !f->isRemoved() ? f : nullptr;
}

bool NativeUI::isKeyboardShown() const {
    return keyboardFocus() != nullptr;
}

double NativeUI::keyboardHeight() const {
    return isKeyboardShown() ? keyboardHeight_ : 0;
}

void NativeUI::setKeyboardFocus(const TextFieldPtr& wanted) {
    TextFieldPtr field = wanted && !wanted->isRemoved() ? wanted : nullptr;
    TextFieldPtr old = keyboardFocus();
    if (old == field) return;
    bool wasShown = old != nullptr;
    focus_ = field;
    if (old) {
        old->changed();
        emit(old, TextInputPhase::Ended);
    }
    // The ended listener may have moved the focus elsewhere already.
    if (field && keyboardFocus() == field) {
        field->changed();
        emit(field, TextInputPhase::Began);
    }
    bool shown = isKeyboardShown();
    if (shown != wasShown) keyboardChanged(shown);
}

void NativeUI::fieldRemoved(const TextField* field) {
    auto f = focus_.lock();
    if (f.get() != field) return;
    focus_.reset();
    keyboardChanged(false);
}

void NativeUI::emit(const TextFieldPtr& field, TextInputPhase phase, const std::string& text) {
    if (!field || field->isRemoved() || !field->userInput) return;
    TextInputEvent e{phase, text, field};
    auto fn = field->userInput;  // the listener may replace itself
    guarded("text field listener", [&] { fn(e); });
}

void NativeUI::edit(const TextFieldPtr& field, std::string newText) {
    if (!field || field->isRemoved()) return;
    field->setTextSilently(newText);
    emit(field, TextInputPhase::Editing, newText);
}

void NativeUI::submit(const TextFieldPtr& field) {
    emit(field, TextInputPhase::Submitted);
}

bool NativeUI::openURL(const std::string& url) {
    auto argv = linkOpenerArgv(url);
    if (!argv) {
        std::string scheme = schemeOf(url);
        log("refused to open a link" +
            (scheme.empty() ? "" : " with the scheme \"" + scheme + "\""));
        return false;
    }
    launch(*argv);
    return true;
}

bool NativeUI::showMailComposer(const std::string& to, const std::string& subject,
                                const std::string& body) {
    return openURL(mailtoLink(to, subject, body));
}

bool NativeUI::showWebView(const std::string& url) {
    return openURL(url);
}

void NativeUI::setIdleTimer(bool on) {
    if (on == idleTimer_) return;
    idleTimer_ = on;
    idleTimerChanged(on);
}

void NativeUI::vibrate() {
    ++vibrations_;
}

void NativeUI::exitApp() {
    ++exitRequests_;
    if (!Runtime::exists()) return;
    auto& rt = platform::rt();
    if (rt.device().isSimulator()) {
        log("ending the app is ignored in the simulator");
        return;
    }
    rt.quit();
}

// ---------------------------------------------------------------- the one in use

std::shared_ptr<NativeUI> nativePtr() {
    // A game that shows alerts nobody can answer would hang at its first question.
    if (!g_native) throw std::logic_error("no native UI installed");
    return g_native;
}

NativeUI& native() {
    return *nativePtr();
}

void setNative(std::shared_ptr<NativeUI> ui) {
    g_native = std::move(ui);
}

}  // namespace platform
