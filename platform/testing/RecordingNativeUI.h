// The native UI of tests: records what the game asked for, lets the test answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/NativeUI.h"

namespace platform {

// Records what the game asked for and lets a test answer: press an alert button, type into the
// focused field, hand over a picture or cancel.
class RecordingNativeUI : public NativeUI {
  public:
    RecordingNativeUI() { keyboardHeight_ = 216; }

    struct RecordedAlert {
        AlertId id = 0;
        std::string title, message;
        std::vector<std::string> buttons;
        bool open = true;
        std::optional<int> pressed;
        std::function<void(int)> onComplete;
    };
    void cancelAlert(AlertId id) override;
    const std::vector<RecordedAlert>& alerts() const { return alerts_; }
    // The newest alert still open, or null.
    const RecordedAlert* openAlert() const;
    size_t openAlertCount() const;
    // Presses a button of the newest open alert, by 1-based index or by label.
    bool pressAlertButton(int index);
    bool pressAlertButton(const std::string& label);

    // Keyboard of the focused field; false without one. typeText sends one "editing" event per
    // character, pasteText one for the whole text.
    bool typeText(const std::string& text);
    bool pasteText(const std::string& text);
    bool deleteBackward();
    bool pressReturn();
    void takeFocusAway() { setKeyboardFocus(nullptr); }
    void setKeyboardHeight(double h) { keyboardHeight_ = h; }

    bool openURL(const std::string& url) override;
    bool showMailComposer(const std::string& to, const std::string& subject,
                          const std::string& body) override;
    bool showWebView(const std::string& url) override;
    struct Mail {
        std::string to, subject, body;
    };
    const std::vector<std::string>& openedURLs() const { return urls_; }
    const std::vector<std::vector<std::string>>& launches() const { return launches_; }
    const std::vector<Mail>& mails() const { return mails_; }
    const std::vector<std::string>& webViews() const { return webViews_; }

    enum class PhotoSource { Camera, Library };
    struct PhotoRequest {
        PhotoSource source;
        std::string file;
        Folder folder;
        PhotoDone done;
    };
    void takePhoto(const std::string& file, Folder folder, PhotoDone done) override;
    void pickPhoto(const std::string& file, Folder folder, PhotoDone done) override;
    const std::optional<PhotoRequest>& pendingPhoto() const { return photo_; }
    // Copies the picture into the asked file and reports completion; false without a request or
    // when the copy fails (then reported as not completed).
    bool handOverPhoto(const std::string& picturePath);
    bool cancelPhoto();

  protected:
    AlertId presentAlert(const std::string& title, const std::string& message,
                         const std::vector<std::string>& buttons,
                         std::function<void(int)> onComplete) override;
    void launch(const std::vector<std::string>& argv) override { launches_.push_back(argv); }

  private:
    bool press(RecordedAlert& a, int index);
    std::vector<RecordedAlert> alerts_;
    AlertId nextAlert_ = 1;
    std::vector<std::string> urls_, webViews_;
    std::vector<std::vector<std::string>> launches_;
    std::vector<Mail> mails_;
    std::optional<PhotoRequest> photo_;
};

}  // namespace platform
