// Bridges that record their calls, for tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/device/Bridges.h"

namespace platform {

// Puts one entry in a single list for each override, tagged with the name of the method that ran,
// so a test can check the order across different kinds of call as well as their reports.
class RecordingMATHandler : public MATHandler {
  public:
    struct Call {
        std::string function;
        MATReport report;
        // Filled by gameStarted alone. The other overrides pass {}, which leaves it empty, so an
        // absent category differs from one that is a JSON null.
        std::optional<nlohmann::ordered_json> categoryId;
    };
    void login(const MATReport& r) override { calls.push_back({"login", r, {}}); }
    void gameStarted(const MATReport& r, const nlohmann::ordered_json& categoryId) override {
        calls.push_back({"gameStarted", r, categoryId});
    }
    void sharePhoto(const MATReport& r) override { calls.push_back({"sharePhoto", r, {}}); }
    void chatStarted(const MATReport& r) override { calls.push_back({"chatStarted", r, {}}); }
    void fbShared(const MATReport& r) override { calls.push_back({"fbShared", r, {}}); }
    void levelUp(const MATReport& r) override { calls.push_back({"levelUp", r, {}}); }
    void liked(const MATReport& r) override { calls.push_back({"liked", r, {}}); }
    void commented(const MATReport& r) override { calls.push_back({"commented", r, {}}); }
    void invited(const MATReport& r) override { calls.push_back({"invited", r, {}}); }
    std::vector<Call> calls;
};

// Blurs for real and records; the keyboard facts are the test's.
class RecordingImageHandler : public ImageHandler {
  public:
    // The path is recorded before the blur, so a failed attempt is listed too; the result is the
    // one blurPictureFile gives for the file.
    bool blurImage(const std::string& fullPath) override {
        blurred.push_back(fullPath);
        return blurPictureFile(fullPath);
    }
    double getKeyboardHeight() override { return keyboardHeight; }
    int isRetina() override { return retina; }
    int getKeyboardShown() override { return keyboardShown ? 1 : 0; }
    void logOutFromFacebook() override { ++socialLogouts; }
    std::vector<std::string> blurred;
    // Height and shown flag are independent: changing one leaves the other as it was.
    double keyboardHeight = 0;
    bool keyboardShown = false;
    int retina = 1;
    int socialLogouts = 0;
};

}  // namespace platform
