// Native user interface: alerts, text fields with keyboard focus, links, mail, web view,
// camera and photo library, status bar, badge, idle timer, vibration and ending the app.
// One implementation draws inside the window; the other records for tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Signal.h"

union SDL_Event;

namespace platform {

class NativeUI;
class TextField;

// ---------------------------------------------------------------- text fields

enum class KeyboardType { Default, Number, Decimal, Phone, Url, Email };
// "default", "number", "decimal", "phone", "url", "email".
const char* keyboardTypeName(KeyboardType k);

enum class TextInputPhase { Began, Editing, Ended, Submitted };
// "began", "editing", "ended", "submitted".
const char* textInputPhaseName(TextInputPhase p);

struct TextInputEvent {
    TextInputPhase phase = TextInputPhase::Editing;
    std::string text{};  // for Editing: the field's whole new text
    std::weak_ptr<TextField> target{};
};

// A single-line field floating over the display. It is not a display object; its proxy is, and a
// transition of the proxy's y moves the field.
class TextField : public std::enable_shared_from_this<TextField> {
  public:
    TextField(std::weak_ptr<NativeUI> owner, double left, double top, double width, double height);
    virtual ~TextField() = default;
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;

    // No value once the field is removed.
    std::optional<std::string> text() const;
    void setText(const std::string& t);

    const std::string& font() const { return font_; }
    double fontSize() const { return fontSize_; }
    void setFont(const std::string& font, double size);
    Color textColor() const { return textColor_; }
    void setTextColor(int r, int g, int b, int a = 255);
    // Frame and background together, as the phone's fields have them.
    bool hasBackground() const { return hasBackground_; }
    void setHasBackground(bool on);
    bool isSecure() const { return secure_; }
    void setSecure(bool on);
    KeyboardType inputType() const { return inputType_; }
    void setInputType(KeyboardType k);

    // Top-left corner in content units, read from the proxy.
    double x() const;
    double y() const;
    void setY(double y);
    double width() const { return width_; }
    double height() const { return height_; }
    const GroupPtr& proxy() const { return proxy_; }
    // From now on the field stands on the box's top-left corner at every frame, wherever the
    // box's groups or scroll views move it; a box that has gone leaves the field where it was.
    void standOn(const ObjPtr& box);

    // Takes the keyboard away without an "ended" event; the field is inert afterwards.
    void removeSelf();
    bool isRemoved() const;
    bool isFocused() const;

    std::function<void(const TextInputEvent&)> userInput;

  protected:
    friend class NativeUI;
    // The drawn implementation updates its display objects here.
    virtual void changed() {}
    void setTextSilently(std::string t);

    std::weak_ptr<NativeUI> owner_;
    GroupPtr proxy_;
    std::string text_;
    std::string font_ = fonts::systemFont;
    double fontSize_ = 17;
    Color textColor_{0, 0, 0, 255};
    bool hasBackground_ = true;
    bool secure_ = false;
    KeyboardType inputType_ = KeyboardType::Default;
    double width_, height_;
    bool removed_ = false;
    Connection standing_;
};
using TextFieldPtr = std::shared_ptr<TextField>;

// ---------------------------------------------------------------- links

// The argument list that opens a link in the desktop's handler, or nothing for a refused link.
// Only http, https, mailto and the store schemes (itms-apps, market) pass; control characters
// are refused.
std::optional<std::vector<std::string>> linkOpenerArgv(const std::string& url);
// A mailto link with every part percent-encoded.
std::string mailtoLink(const std::string& to, const std::string& subject, const std::string& body);

// ---------------------------------------------------------------- the interface

class NativeUI : public std::enable_shared_from_this<NativeUI> {
  public:
    virtual ~NativeUI() = default;

    // Alerts: onComplete gets the pressed button's 1-based index. A cancelled alert calls nothing.
    // An owned alert is dismissed when its owner is removed or freed, without calling onComplete;
    // for an owner already gone nothing is shown (id 0).
    using AlertId = int;
    AlertId showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, std::function<void(int)> onComplete,
                      Owner owner = {});
    virtual void cancelAlert(AlertId id) = 0;

    // Text fields and the keyboard.
    TextFieldPtr newTextField(double left, double top, double width, double height);
    // Null takes the focus from every field. Began and ended events follow synchronously.
    void setKeyboardFocus(const TextFieldPtr& field);
    TextFieldPtr keyboardFocus() const;
    bool isKeyboardShown() const;
    // 0 while no keyboard shows; the desktop's keyboard covers nothing of the window either.
    double keyboardHeight() const;

    // Links, mail and the web view go to the system's handler; false when refused.
    virtual bool openURL(const std::string& url);
    virtual bool showMailComposer(const std::string& to, const std::string& subject,
                                  const std::string& body);
    virtual bool showWebView(const std::string& url);

    // The picture taken or chosen is written into file of folder; done tells whether it was.
    using PhotoDone = std::function<void(bool completed)>;
    virtual void takePhoto(const std::string& file, Folder folder, PhotoDone done) = 0;
    virtual void pickPhoto(const std::string& file, Folder folder, PhotoDone done) = 0;

    void setStatusBarVisible(bool on) { statusBarVisible_ = on; }
    bool statusBarVisible() const { return statusBarVisible_; }
    void setBadge(int n) { badge_ = n; }
    int badge() const { return badge_; }
    void setIdleTimer(bool on);
    bool idleTimer() const { return idleTimer_; }
    void vibrate();
    int vibrationCount() const { return vibrations_; }
    // Stops the main loop; a no-op in the simulator.
    void exitApp();
    int exitRequests() const { return exitRequests_; }

  protected:
    friend class TextField;
    // Shows the alert; pressing a button closes it and calls onComplete.
    virtual AlertId presentAlert(const std::string& title, const std::string& message,
                                 const std::vector<std::string>& buttons,
                                 std::function<void(int)> onComplete) = 0;
    virtual TextFieldPtr makeField(double left, double top, double width, double height);
    // Starts the opener with an argument list; never a shell.
    virtual void launch(const std::vector<std::string>& argv) = 0;
    virtual void keyboardChanged(bool /*shown*/) {}
    virtual void idleTimerChanged(bool /*on*/) {}
    // Input of the focused field: the whole new text, Return.
    void edit(const TextFieldPtr& field, std::string newText);
    void submit(const TextFieldPtr& field);
    void fieldRemoved(const TextField* field);
    static void emit(const TextFieldPtr& field, TextInputPhase phase, const std::string& text = {});

    double keyboardHeight_ = 0;

  private:
    std::weak_ptr<TextField> focus_;
    bool statusBarVisible_ = true;
    int badge_ = 0;
    bool idleTimer_ = true;
    int vibrations_ = 0;
    int exitRequests_ = 0;
};

// The implementation in use. Without one set, asking for it throws: the game never runs with
// alerts nobody can answer, nor makes a recorder of its own.
NativeUI& native();
std::shared_ptr<NativeUI> nativePtr();
void setNative(std::shared_ptr<NativeUI> ui);

// Drops the last UTF-8 character (a whole code point).
std::string withoutLastCharacter(const std::string& s);

// ---------------------------------------------------------------- in the window

// Draws alerts, fields and the photo chooser as display objects above everything, and edits
// fields with SDL text input. The window loop hands its events to onSdlEvent.
class WindowNativeUI : public NativeUI {
  public:
    WindowNativeUI();
    ~WindowNativeUI() override;

    void cancelAlert(AlertId id) override;
    // No camera on the desktop: reports not completed on the next frame.
    void takePhoto(const std::string& file, Folder folder, PhotoDone done) override;
    // A chooser over the picture files of the library folder.
    void pickPhoto(const std::string& file, Folder folder, PhotoDone done) override;

    // Defaults to $HOME/Pictures.
    void setPhotoLibraryFolder(const std::string& path) { libraryFolder_ = path; }
    const std::string& photoLibraryFolder() const { return libraryFolder_; }

    // Text input, Backspace and Return for the focused field. True when the event was used.
    bool onSdlEvent(const SDL_Event& e);

  protected:
    AlertId presentAlert(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons,
                         std::function<void(int)> onComplete) override;
    TextFieldPtr makeField(double left, double top, double width, double height) override;
    void launch(const std::vector<std::string>& argv) override;
    void keyboardChanged(bool shown) override;
    void idleTimerChanged(bool on) override;

  private:
    struct Alert {
        AlertId id;
        GroupPtr group;
        std::function<void(int)> onComplete;
    };
    struct Chooser {
        std::string file;
        Folder folder;
        PhotoDone done;
        std::vector<std::string> pictures;  // full paths
        size_t first = 0;                   // first picture of the page shown
        GroupPtr group;
    };
    // The layer above every scene and top-level object holding fields, alerts and the chooser.
    void ensureLayer();
    void closeAlert(AlertId id, int pressed);
    void drawChooser();
    void choose(const std::string& picture);
    void closeChooser(bool completed);
    std::shared_ptr<WindowNativeUI> self();

    uint64_t builtFor_ = 0;  // the runtime's serial
    Connection layerOnTop_;
    GroupPtr layer_, fields_, alerts_, choosers_;
    std::shared_ptr<RectObject> catcher_;
    std::vector<Alert> open_;
    AlertId nextAlert_ = 1;
    std::shared_ptr<Chooser> chooser_;
    std::string libraryFolder_;
};

}  // namespace platform
