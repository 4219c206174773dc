/*
 * Stands in for the user: alerts, links, mails, web views and photo requests are stored as the
 * game makes them, and the test then answers through press, type and hand-over calls. Alert
 * records stay in the list after closing, with the newest open one taking the presses. Keyboard
 * calls go through the focused field and the inherited edit and submit. Before a listener runs,
 * its alert or photo request is closed or taken out, so the listener can ask for something new.
 */
#include "platform/testing/RecordingNativeUI.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Guard.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/draw/Picture.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// Whole UTF-8 characters, one per piece.
std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // Bytes of the form 10xxxxxx continue a character, so j runs past them: 61 C3 A9 gives the
        // pieces 61 and C3 A9. Starting at i + 1 makes each round consume at least one byte, even
        // on malformed text.
        size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

NativeUI::AlertId RecordingNativeUI::presentAlert(const std::string& title,
                                                  const std::string& message,
                                                  const std::vector<std::string>& buttons,
                                                  std::function<void(int)> onComplete) {
    RecordedAlert a;
    // Ids count up from 1 and closed records are kept, so an id keeps naming the same alert.
    a.id = nextAlert_++;
    a.title = title;
    a.message = message;
    a.buttons = buttons;
    a.onComplete = std::move(onComplete);
    alerts_.push_back(std::move(a));
    return alerts_.back().id;
}

void RecordingNativeUI::cancelAlert(AlertId id) {
    // A closed alert never calls its listener: what the listener holds goes now, once the
    // records are left alone.
    std::function<void(int)> gone;
    for (auto& a : alerts_)
        if (a.id == id && a.open) {
            a.open = false;
            // Destroying a listener destroys its captures, which can run code that shows another
            // alert and so reallocates alerts_ under this loop. The local holds it until the
            // function returns. pressed stays empty, which tells a cancelled alert from a pressed
            // one.
            gone = std::move(a.onComplete);
            a.onComplete = nullptr;
        }
}

// The pointer leads into alerts_, so the next alert shown may invalidate it.
const RecordingNativeUI::RecordedAlert* RecordingNativeUI::openAlert() const {
    for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it)
        if (it->open) return &*it;
    return nullptr;
}

size_t RecordingNativeUI::openAlertCount() const {
    return static_cast<size_t>(
        std::count_if(alerts_.begin(), alerts_.end(), [](const auto& a) { return a.open; }));
}

bool RecordingNativeUI::press(RecordedAlert& a, int index) {
    // With two buttons, 1 and 2 are accepted; 0 and 3 return false and leave the alert open.
    if (!a.open || index < 1 || index > static_cast<int>(a.buttons.size())) return false;
    // Closed before the listener runs, so a press made from inside the listener goes to another
    // open alert and cannot answer this one twice.
    a.open = false;
    a.pressed = index;
    // The listener may show another alert, which may move the records.
    auto fn = std::move(a.onComplete);
    a.onComplete = nullptr;
    if (fn) guarded("alert listener", [&] { fn(index); });
    return true;
}

bool RecordingNativeUI::pressAlertButton(int index) {
    for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it)
        if (it->open) return press(*it, index);
    return false;
}

bool RecordingNativeUI::pressAlertButton(const std::string& label) {
    for (auto it = alerts_.rbegin(); it != alerts_.rend(); ++it) {
        if (!it->open) continue;
        // When two buttons share a label, the first wins. A match at position 0 is pressed as
        // index 1.
        for (size_t i = 0; i < it->buttons.size(); ++i)
            if (it->buttons[i] == label) return press(*it, static_cast<int>(i) + 1);
        // Only the newest open alert is searched; a label found on an older one beneath it does
        // not count.
        return false;
    }
    return false;
}

bool RecordingNativeUI::typeText(const std::string& text) {
    auto f = keyboardFocus();
    if (!f) return false;
    for (auto& c : characters(text)) {
        // Each key press lands in the focused field as it stands after the last listener ran.
        auto now = keyboardFocus();
        // A listener may drop the focus midway. The remaining characters are then lost, yet the
        // result is still true because a field had the focus at the start.
        if (!now) break;
        // edit gets the whole new text, not just the added character: typing "ab" into "x" passes
        // "xa", then "xab".
        edit(now, *now->text() + c);
    }
    return true;
}

bool RecordingNativeUI::pasteText(const std::string& text) {
    auto f = keyboardFocus();
    if (!f) return false;
    edit(f, *f->text() + text);
    return true;
}

bool RecordingNativeUI::deleteBackward() {
    auto f = keyboardFocus();
    if (!f) return false;
    // An empty field makes no edit, but the key press still counts as delivered.
    if (!f->text()->empty()) edit(f, withoutLastCharacter(*f->text()));
    return true;
}

bool RecordingNativeUI::pressReturn() {
    auto f = keyboardFocus();
    if (!f) return false;
    submit(f);
    return true;
}

bool RecordingNativeUI::openURL(const std::string& url) {
    // A link is recorded only if the base class accepts it, whereas mails and web views are
    // recorded first, whatever the base class returns.
    if (!NativeUI::openURL(url)) return false;
    urls_.push_back(url);
    return true;
}

bool RecordingNativeUI::showMailComposer(const std::string& to, const std::string& subject,
                                         const std::string& body) {
    mails_.push_back({to, subject, body});
    return NativeUI::showMailComposer(to, subject, body);
}

bool RecordingNativeUI::showWebView(const std::string& url) {
    webViews_.push_back(url);
    return NativeUI::showWebView(url);
}

void RecordingNativeUI::takePhoto(const std::string& file, Folder folder, PhotoDone done) {
    // A new request replaces a pending one, whose listener is dropped without being called.
    photo_ = PhotoRequest{PhotoSource::Camera, file, folder, std::move(done)};
}

void RecordingNativeUI::pickPhoto(const std::string& file, Folder folder, PhotoDone done) {
    photo_ = PhotoRequest{PhotoSource::Library, file, folder, std::move(done)};
}

bool RecordingNativeUI::handOverPhoto(const std::string& picturePath) {
    if (!photo_) return false;
    PhotoRequest req = std::move(*photo_);
    // Moving out of the optional leaves it engaged, so it is reset here. This has to come before
    // the listener, which may ask for another photo that a later reset would wipe.
    photo_.reset();
    bool ok = false;
    if (auto target = pathFor(req.file, req.folder)) {
        std::error_code ec;
        // With an error code argument a failed copy gives false instead of throwing, so the
        // listener still hears about it. ok also stays false when pathFor yields no target.
        ok = fs::copy_file(picturePath, *target, fs::copy_options::overwrite_existing, ec) && !ec;
        if (ok) forgetPicture(req.file, req.folder);
    }
    if (!ok) log("the test picture could not be handed over");
    if (req.done) guarded("photo listener", [&] { req.done(ok); });
    return ok;
}

// True means that a request was pending; the listener itself is told false.
bool RecordingNativeUI::cancelPhoto() {
    if (!photo_) return false;
    PhotoRequest req = std::move(*photo_);
    photo_.reset();
    if (req.done) guarded("photo listener", [&] { req.done(false); });
    return true;
}

}  // namespace platform
