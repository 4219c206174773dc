// The window's native UI: alerts, text fields and the photo chooser drawn as display objects on
// a layer above everything, fields edited through SDL text input.
#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/device/NativeUI.h"
#include "platform/draw/Picture.h"

// Draws text fields, alerts and a photo chooser into one layer group kept in front of the stage,
// with a subgroup for each kind. Calls that put something up go through ensureLayer first, which
// builds the layer again when the runtime has changed or the layer has left the stage. Typed text
// comes in as SDL events and goes to the field with the keyboard focus, which then redraws itself.
// Alerts and the chooser are closed by button taps, and their record is taken out of the shared
// state before the caller's callback runs. Tap closures hold weak references, so they don't keep
// this object alive.
extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr double kFieldPad = 4;
constexpr double kAlertWidth = 270;
constexpr double kAlertPad = 14;
constexpr double kButtonHeight = 44;
constexpr double kRowHeight = 36;
constexpr double kChooserMargin = 20;

// The SDL text input and screen saver calls are made only when this is true, so the rest of the
// native UI also works where no video was started.
bool videoUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Gives one bullet per UTF-8 code point, not per byte: continuation bytes have the form 10xxxxxx
// and are skipped. "é" is the two bytes C3 A9; C3 adds a bullet, A9 masks to 0x80 and adds none.
std::string bullets(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) out += "\u2022";
    return out;
}

// Includes the dot and gives an empty string for a name without an extension. The cast to unsigned
// char is needed because std::tolower is undefined for negative values, which bytes above 0x7F are
// where char is signed.
std::string lowerExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Goes by the name alone and leaves out dot files; whether the content decodes is found out only
// in choose().
bool isPictureFile(const fs::path& p) {
    if (p.filename().string().starts_with(".")) return false;
    std::string ext = lowerExtension(p.string());
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp";
}

// A veil over the whole content that swallows every touch and tap.
std::shared_ptr<RectObject> newVeil(Group* parent, int alpha) {
    auto& rt = platform::rt();
    // Reaches 1000 units past each edge of the content, hence the 2000 added to both sizes, so
    // touches beside the content are caught too.
    auto veil = newRect(parent, -1000, -1000, rt.contentWidth() + 2000, rt.contentHeight() + 2000);
    veil->setFillColor(0, 0, 0, alpha);
    veil->isHitTestable = true;
    veil->touch = [](TouchEvent&) { return true; };
    veil->tap = [](TapEvent&) { return true; };
    return veil;
}

// A flat button: a named rectangle with a centred label; the rectangle takes the tap.
std::shared_ptr<RectObject> newButton(Group* parent, const std::string& name,
                                      const std::string& label, double x, double y, double w,
                                      double h, std::function<void()> onTap) {
    auto r = newRect(parent, x, y, w, h);
    r->name = name;
    r->setFillColor(245, 245, 245);
    r->setStrokeColor(200, 200, 200);
    r->setStrokeWidth(1);
    r->touch = [](TouchEvent&) { return true; };
    r->tap = [fn = std::move(onTap)](TapEvent&) {
        fn();
        return true;
    };
    // The label starts at y 0 because its height is known only once the text exists. It is then
    // centred: in a button 44 high, a label 20 high lands 12 below the button's top.
    auto t = newText(parent, label, x, 0, fonts::systemFontBold, 17, w, TextAlign::Center);
    t->setTextColor(0, 100, 220);
    t->y = y + (h - t->height()) / 2;
    return r;
}

// A field made of a background, a clipped label and a caret. The base class holds the text and its
// style, and changed() copies that state into the display objects.
class DrawnTextField : public TextField {
  public:
    using TextField::TextField;

    // Kept apart from the constructor because weak_from_this() is empty until a shared_ptr owns
    // the field. makeField therefore calls it right after make_shared.
    void build(const std::weak_ptr<NativeUI>& owner) {
        bg_ = newRect(proxy_.get(), 0, 0, width_, height_);
        bg_->name = "textFieldBackground";
        bg_->isHitTestable = true;
        bg_->setStrokeColor(170, 170, 170);
        bg_->setStrokeWidth(1);
        std::weak_ptr<TextField> weakSelf = weak_from_this();
        // A touch on the field gives it the keyboard, as a tap on a phone's field does.
        bg_->touch = [owner, weakSelf](TouchEvent& e) {
            auto o = owner.lock();
            auto f = weakSelf.lock();
            if (o && f && e.phase == Phase::Began) o->setKeyboardFocus(f);
            return true;
        };
        // The label and caret sit inside a container of the field's size, so a text that is
        // shifted left to show its end doesn't spill out of the field.
        clip_ = newContainer(proxy_.get(), width_, height_);
        label_ = newText(clip_.get(), "", kFieldPad, 0, font_, fontSize_);
        caret_ = newRect(clip_.get(), 0, 0, 1.5, fontSize_ * 1.2);
        changed();
    }

    void changed() override {
        // Until build() has run there is nothing to update, and bg_ being null tells so; a removed
        // field is left alone as well.
        if (!bg_ || isRemoved()) return;
        bg_->isVisible = hasBackground_;
        // A secure field never puts its text into the display.
        label_->setText(secure_ ? bullets(text_) : text_);
        label_->setFont(font_, fontSize_);
        label_->setTextColor(textColor_.r, textColor_.g, textColor_.b, textColor_.a);
        // Measured after the text and font are set, since both decide the width. In a field 100
        // wide, a text 150 wide gets x = min(4, 100 - 4 - 2 - 150) = -56, so it ends at 94 and the
        // caret stands at 95. A text 30 wide stays at x 4.
        double tw = label_->width();
        // Keep the end of a long text, where the cursor is, in view.
        label_->x = std::min(kFieldPad, width_ - kFieldPad - 2 - tw);
        label_->y = (height_ - label_->height()) / 2;
        caret_->setHeight(fontSize_ * 1.2);
        caret_->x = label_->x + tw + 1;
        caret_->y = (height_ - caret_->height()) / 2;
        caret_->setFillColor(textColor_.r, textColor_.g, textColor_.b, textColor_.a);
        caret_->isVisible = isFocused();
    }

  private:
    std::shared_ptr<RectObject> bg_, caret_;
    GroupPtr clip_;
    std::shared_ptr<TextObject> label_;
};

}  // namespace

WindowNativeUI::WindowNativeUI() {
    const char* home = std::getenv("HOME");
    // Without HOME the folder is "./Pictures", relative to the working directory.
    libraryFolder_ = std::string(home ? home : ".") + "/Pictures";
}

// The layer is taken off only when the runtime that it was built for is still the current one.
// Otherwise the stage it belonged to is gone or replaced, and rt() must not be asked when no
// runtime exists.
WindowNativeUI::~WindowNativeUI() {
    layerOnTop_.disconnect();
    if (!layer_ || !Runtime::exists() || builtFor_ != rt().serial()) return;
    layer_->removeSelf();
}

// Needs the object to be owned by a shared_ptr, otherwise shared_from_this() throws; so alerts and
// the chooser can't be shown from a constructor.
std::shared_ptr<WindowNativeUI> WindowNativeUI::self() {
    return std::static_pointer_cast<WindowNativeUI>(shared_from_this());
}

// Does its building only when there is no usable layer, and otherwise just brings the layer to the
// front. A rebuild drops the open alerts and the chooser without calling their callbacks, since
// their groups belonged to the old layer.
void WindowNativeUI::ensureLayer() {
    auto& rt = platform::rt();
    if (!layer_ || builtFor_ != rt.serial() || !layer_->isOnStage()) {
        layerOnTop_.disconnect();
        builtFor_ = rt.serial();
        open_.clear();
        chooser_.reset();
        layer_ = newGroup(&rt.topLevel());
        layer_->name = "nativeLayer";
        // The order of creation is the stacking order: alerts lie above fields, and choosers above
        // both.
        fields_ = newGroup(layer_.get());
        alerts_ = newGroup(layer_.get());
        choosers_ = newGroup(layer_.get());
        // While a field has the keyboard, a touch anywhere else ends its editing and goes on
        // to what lies below.
        catcher_ = newRect(fields_.get(), -1000, -1000, rt.contentWidth() + 2000,
                           rt.contentHeight() + 2000);
        // Stays invisible throughout; keyboardChanged switches its hit testing on while a field is
        // being edited.
        catcher_->isVisible = false;
        catcher_->isHitTestable = false;
        std::weak_ptr<NativeUI> weak = weak_from_this();
        catcher_->touch = [weak](TouchEvent& e) {
            auto o = weak.lock();
            if (!o || e.phase != Phase::Began) return false;
            auto f = o->keyboardFocus();
            if (!f) return false;
            // The field's top left corner in content coordinates, to match the event's. A field at
            // x 20 that is 100 wide covers 20 up to but not including 120.
            Point p = f->proxy()->localToContent(0, 0);
            bool inside =
                e.x >= p.x && e.x < p.x + f->width() && e.y >= p.y && e.y < p.y + f->height();
            if (!inside) o->setKeyboardFocus(nullptr);
            return false;
        };
        // Whatever the game puts on the top level later, native things stay above it.
        std::weak_ptr<Group> weakLayer = layer_;
        layerOnTop_ = rt.addEnterFrame([weakLayer] {
            if (auto l = weakLayer.lock()) l->toFront();
        });
    }
    // Done here as well as on each frame, so that what the caller adds next is on top at once.
    layer_->toFront();
}

// ---------------------------------------------------------------- fields

TextFieldPtr WindowNativeUI::makeField(double left, double top, double width, double height) {
    ensureLayer();
    auto f = std::make_shared<DrawnTextField>(weak_from_this(), left, top, width, height);
    fields_->insert(f->proxy());
    f->build(weak_from_this());
    return f;
}

// The catcher is switched even without video, so touching elsewhere ends the editing there too;
// only the SDL calls depend on a window.
void WindowNativeUI::keyboardChanged(bool shown) {
    if (catcher_) catcher_->isHitTestable = shown;
    if (!videoUp()) return;
    if (shown)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Returns true when the focused field used the event. Characters arrive as SDL_TEXTINPUT in UTF-8
// and are added at the end of the text; of the key presses only backspace and the enter keys are
// handled.
bool WindowNativeUI::onSdlEvent(const SDL_Event& e) {
    auto f = keyboardFocus();
    if (!f) return false;
    if (e.type == SDL_TEXTINPUT) {
        edit(f, *f->text() + e.text.text);
        return true;
    }
    if (e.type != SDL_KEYDOWN) return false;
    switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE:
            // Backspace removes a whole character rather than a byte. On an empty text it changes
            // nothing but still counts as used.
            if (!f->text()->empty()) edit(f, withoutLastCharacter(*f->text()));
            return true;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            submit(f);
            return true;
        default:
            return false;
    }
}

void WindowNativeUI::idleTimerChanged(bool on) {
    if (!videoUp()) return;
    // The nearest desktop counterpart: the screen saver stands for the idle timer.
    if (on)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

// ---------------------------------------------------------------- alerts

NativeUI::AlertId WindowNativeUI::presentAlert(const std::string& title, const std::string& message,
                                               const std::vector<std::string>& buttons,
                                               std::function<void(int)> onComplete) {
    // Must come before the alert is recorded, because a rebuild of the layer clears open_.
    ensureLayer();
    auto& rt = platform::rt();
    AlertId id = nextAlert_++;
    auto g = newGroup(alerts_.get());
    g->name = "nativeAlert";
    newVeil(g.get(), 100);
    auto box = newGroup(g.get());
    double textW = kAlertWidth - 2 * kAlertPad;
    // y runs down the box as the parts are added, and an empty title or message takes no room.
    double y = kAlertPad + 4;
    if (!title.empty()) {
        auto t = newText(box.get(), title, kAlertPad, y, fonts::systemFontBold, 17, textW,
                         TextAlign::Center);
        y += t->height() + 6;
    }
    if (!message.empty()) {
        auto t = newText(box.get(), message, kAlertPad, y, fonts::systemFont, 13, textW,
                         TextAlign::Center);
        y += t->height();
    }
    y += kAlertPad;
    std::weak_ptr<WindowNativeUI> weak = self();
    // Makes the tap handler of one button. It holds the alert's id rather than its group, so a
    // press after the alert has closed finds nothing and does nothing.
    auto pressFn = [weak, id](int index) {
        return [weak, id, index] {
            if (auto s = weak.lock()) s->closeAlert(id, index);
        };
    };
    size_t n = buttons.size();
    // Two buttons stand side by side; more stand in a column.
    bool row = n <= 2;
    for (size_t i = 0; i < n; ++i) {
        // Buttons count from 1, because 0 means cancelled in closeAlert.
        int index = static_cast<int>(i) + 1;
        // Two buttons are 135 wide each, at x 0 and 135. Three are 270 wide each, at y, y + 44 and
        // y + 88, which makes the box end at y + 132.
        double bw = row ? kAlertWidth / static_cast<double>(n) : kAlertWidth;
        double bx = row ? bw * static_cast<double>(i) : 0;
        double by = row ? y : y + kButtonHeight * static_cast<double>(i);
        newButton(box.get(), "alertButton" + std::to_string(index), buttons[i], bx, by, bw,
                  kButtonHeight, pressFn(index));
    }
    double boxH = y + (n == 0 ? 0 : kButtonHeight * static_cast<double>(row ? 1 : n));
    // The background can be made only now that the height is known, so it is sent behind the texts
    // and buttons drawn before it.
    auto bg = newRoundedRect(box.get(), 0, 0, kAlertWidth, boxH, 10);
    bg->setFillColor(250, 250, 250);
    bg->toBack();
    box->x = (rt.contentWidth() - kAlertWidth) / 2;
    box->y = (rt.contentHeight() - boxH) / 2;
    open_.push_back({id, g, std::move(onComplete)});
    return id;
}

// Takes the alert down without calling its listener; an id that is already closed is ignored.
void WindowNativeUI::cancelAlert(AlertId id) {
    closeAlert(id, 0);
}

void WindowNativeUI::closeAlert(AlertId id, int pressed) {
    auto it = std::find_if(open_.begin(), open_.end(), [id](const Alert& a) { return a.id == id; });
    if (it == open_.end()) return;
    // Moved out and erased before the listener runs, since the listener may present or cancel
    // alerts itself and so change open_, which would leave the iterator invalid.
    Alert a = std::move(*it);
    open_.erase(it);
    a.group->removeSelf();
    if (pressed > 0 && a.onComplete) rt().guard("alert listener", [&] { a.onComplete(pressed); });
}

// ---------------------------------------------------------------- links

void WindowNativeUI::launch(const std::vector<std::string>& argv) {
    // posix_spawnp wants writable char pointers, hence the copy. It is complete before any pointer
    // is taken and isn't changed after, so the pointers stay valid; the list must end with a null.
    std::vector<std::string> args = argv;
    std::vector<char*> cargs;
    for (auto& a : args) cargs.push_back(a.data());
    cargs.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, cargs[0], nullptr, nullptr, cargs.data(), environ);
    if (rc != 0) {
        log("could not start the link opener " + args[0]);
        return;
    }
    // Reap the opener so it leaves no zombie; it exits as soon as it handed the link on.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

// ---------------------------------------------------------------- camera and library

void WindowNativeUI::takePhoto(const std::string&, Folder, PhotoDone done) {
    log("no camera on the desktop: the picture is not taken");
    if (!done) return;
    // Posted rather than called here, so the caller doesn't hear the answer while still inside
    // takePhoto.
    rt().post([done] { done(false); });
}

void WindowNativeUI::pickPhoto(const std::string& file, Folder folder, PhotoDone done) {
    ensureLayer();
    // One chooser at a time: the earlier request is answered with false before the new one
    // replaces it.
    if (chooser_) closeChooser(false);
    auto c = std::make_shared<Chooser>();
    c->file = file;
    c->folder = folder;
    c->done = std::move(done);
    // With an error_code a missing or unreadable folder doesn't throw; the list stays empty and
    // the chooser says that there are no pictures.
    std::error_code ec;
    for (fs::directory_iterator it(libraryFolder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && isPictureFile(it->path()))
            c->pictures.push_back(it->path().string());
    // Directory order is unspecified; sorting gives the rows a steady order.
    std::sort(c->pictures.begin(), c->pictures.end());
    chooser_ = c;
    drawChooser();
}

// Draws the current page from scratch, and runs again for each press of "More". What lasts between
// draws is in chooser_: the list and the index of the first row shown.
void WindowNativeUI::drawChooser() {
    ensureLayer();
    auto& rt = platform::rt();
    // Read after ensureLayer, which resets chooser_ when it has to rebuild the layer.
    auto c = chooser_;
    if (!c) return;
    if (c->group) c->group->removeSelf();
    c->group = newGroup(choosers_.get());
    c->group->name = "photoChooser";
    Group* g = c->group.get();
    newVeil(g, 150);
    double w = rt.contentWidth() - 2 * kChooserMargin;
    double h = rt.contentHeight() - 2 * kChooserMargin;
    auto panel = newRoundedRect(g, kChooserMargin, kChooserMargin, w, h, 8);
    panel->setFillColor(250, 250, 250);
    double x = kChooserMargin, y = kChooserMargin + 12;
    auto title =
        newText(g, "Choose a picture", x, y, fonts::systemFontBold, 17, w, TextAlign::Center);
    y += title->height() + 12;

    std::weak_ptr<WindowNativeUI> weak = self();
    double listBottom = kChooserMargin + h - kButtonHeight - 8;
    // Rows that fit between the title and the buttons, rounded down but at least one. With content
    // 480 high and a title 20 high, the list runs from 64 to 408, and 344 / 36 gives 9 rows.
    size_t fits = static_cast<size_t>(std::max(1.0, (listBottom - y) / kRowHeight));
    if (c->pictures.empty()) {
        auto t = newText(g, "No pictures in " + libraryFolder_, x + 10, y, fonts::systemFont, 13,
                         w - 20, TextAlign::Center);
        t->setTextColor(90, 90, 90);
    }
    for (size_t i = c->first; i < c->pictures.size() && i < c->first + fits; ++i) {
        std::string path = c->pictures[i];
        auto rowRect = newRect(g, x, y, w, kRowHeight);
        rowRect->name = "photoChoice";
        // The row's rectangle only takes touches; what shows is the file name drawn over it.
        rowRect->isVisible = false;
        rowRect->isHitTestable = true;
        rowRect->touch = [](TouchEvent&) { return true; };
        rowRect->tap = [weak, path](TapEvent&) {
            if (auto s = weak.lock()) s->choose(path);
            return true;
        };
        auto t = newText(g, fs::path(path).filename().string(), x + 12, 0, fonts::systemFont, 15);
        t->y = y + (kRowHeight - t->height()) / 2;
        y += kRowHeight;
    }
    bool paged = c->pictures.size() > fits;
    double bw = paged ? w / 2 : w;
    double by = kChooserMargin + h - kButtonHeight;
    newButton(g, "photoCancel", "Cancel", x, by, bw, kButtonHeight, [weak] {
        if (auto s = weak.lock()) s->closeChooser(false);
    });
    if (paged) {
        newButton(g, "photoMore", "More", x + bw, by, bw, kButtonHeight, [weak, fits] {
            auto s = weak.lock();
            if (!s || !s->chooser_) return;
            auto& ch = *s->chooser_;
            // Goes on by one page and wraps to the start after the last. With 20 pictures and 9
            // rows, first goes 0, 9, 18 and back to 0, as 18 + 9 is past the end.
            ch.first = ch.first + fits < ch.pictures.size() ? ch.first + fits : 0;
            s->drawChooser();
        });
    }
}

// Writes the picked picture to the file asked for in pickPhoto, then closes the chooser with the
// outcome. A refused name, a picture that doesn't decode and a failed write all end in false.
void WindowNativeUI::choose(const std::string& picture) {
    if (!chooser_) return;
    bool ok = false;
    auto target = pathFor(chooser_->file, chooser_->folder);
    if (!target) {
        log("refused to write the chosen picture outside its folder");
    } else if (SDL_Surface* s = IMG_Load(picture.c_str())) {
        // Decoded and written afresh in the target's own format, then moved into place whole.
        std::string part = *target + ".part";
        // Taken from the target because the temporary name ends in ".part". Any extension other
        // than .jpg or .jpeg is written as PNG.
        std::string ext = lowerExtension(*target);
        int rc = (ext == ".jpg" || ext == ".jpeg") ? IMG_SaveJPG(s, part.c_str(), 90)
                                                   : IMG_SavePNG(s, part.c_str());
        SDL_FreeSurface(s);
        std::error_code ec;
        // The temporary file lies in the target's own folder, so the rename replaces the target in
        // one step and a failed save leaves the old file untouched.
        if (rc == 0) fs::rename(part, *target, ec);
        ok = rc == 0 && !ec;
        if (!ok) {
            // Clears away what was written. Reusing ec is fine here because ok has been worked out
            // already.
            fs::remove(part, ec);
            log("could not write the chosen picture");
        } else {
            // Drops the shared decode of the old content, so the next load reads the new file. It
            // has to come before closeChooser, which empties chooser_ and runs the listener, and
            // that may load the picture straight away.
            forgetPicture(chooser_->file, chooser_->folder);
        }
    } else {
        log("the chosen picture does not decode");
    }
    closeChooser(ok);
}

void WindowNativeUI::closeChooser(bool completed) {
    // The state is emptied before the listener is called, so the listener can open a new chooser
    // without this call closing it. With no chooser open nothing happens.
    auto c = std::move(chooser_);
    chooser_.reset();
    if (!c) return;
    if (c->group) c->group->removeSelf();
    if (c->done) rt().guard("photo listener", [&] { c->done(completed); });
}

}  // namespace platform
