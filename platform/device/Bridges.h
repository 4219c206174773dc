// The app's native bridges: usage reports (MATHandler) and the picture and keyboard helper
// (ImageHandler). Either may be absent; the game checks before each use.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The five facts every usage report carries, in the bridge's order.
struct MATReport {
    std::string userId{};
    std::string socialId{};  // "" without a linked social account
    std::optional<int> loginType{};
    double level = 0;
    double coins = 0;
};

class MATHandler {
  public:
    virtual ~MATHandler() = default;
    virtual void login(const MATReport& r) = 0;
    virtual void gameStarted(const MATReport& r, const nlohmann::ordered_json& categoryId) = 0;
    virtual void sharePhoto(const MATReport& r) = 0;
    virtual void chatStarted(const MATReport& r) = 0;
    virtual void fbShared(const MATReport& r) = 0;
    virtual void levelUp(const MATReport& r) = 0;
    virtual void liked(const MATReport& r) = 0;
    virtual void commented(const MATReport& r) = 0;
    virtual void invited(const MATReport& r) = 0;
};

// The desktop writes each report to the log.
class LogMATHandler : public MATHandler {
  public:
    void login(const MATReport& r) override { write("login", r); }
    void gameStarted(const MATReport& r, const nlohmann::ordered_json& categoryId) override;
    void sharePhoto(const MATReport& r) override { write("sharePhoto", r); }
    void chatStarted(const MATReport& r) override { write("chatStarted", r); }
    void fbShared(const MATReport& r) override { write("fbShared", r); }
    void levelUp(const MATReport& r) override { write("levelUp", r); }
    void liked(const MATReport& r) override { write("liked", r); }
    void commented(const MATReport& r) override { write("commented", r); }
    void invited(const MATReport& r) override { write("invited", r); }

  private:
    static void write(const std::string& function, const MATReport& r,
                      const std::string& extra = {});
};

// Blurs a picture file in place (PNG or JPEG by its extension); false when it cannot be read
// or written. A blur of the given radius in pixels, the same size afterwards.
bool blurPictureFile(const std::string& fullPath, int radius = 6);

class ImageHandler {
  public:
    virtual ~ImageHandler() = default;
    // Blurs the file in place and returns when done.
    virtual bool blurImage(const std::string& fullPath) = 0;
    // Device pixels; 0 when no keyboard shows.
    virtual double getKeyboardHeight() = 0;
    virtual int isRetina() = 0;
    virtual int getKeyboardShown() = 0;
    virtual void logOutFromFacebook() = 0;
};

// The keyboard facts are the native UI's (its keyboard shows while a field has the focus).
class DesktopImageHandler : public ImageHandler {
  public:
    bool blurImage(const std::string& fullPath) override { return blurPictureFile(fullPath); }
    double getKeyboardHeight() override;
    int isRetina() override;
    int getKeyboardShown() override;
    void logOutFromFacebook() override;
};

// Null when the bridge is absent.
std::shared_ptr<MATHandler> matHandler();
std::shared_ptr<ImageHandler> imageHandler();
// Null makes the bridge absent.
void setMATHandler(std::shared_ptr<MATHandler> h);
void setImageHandler(std::shared_ptr<ImageHandler> h);
// Back to the desktop bridges.
void useDesktopBridges();

}  // namespace platform
