// The social-network SDK with scripted answers and recorded calls.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Lifetime.h"
#include "platform/device/SocialSdk.h"

namespace platform {

// Scripted answers, recorded calls.
class RecordingSocialSdk : public SocialSdk {
  public:
    void login(const std::string& appId, const std::vector<std::string>& permissions,
               SocialListener listener) override;
    void logout() override { ++logouts; }
    void request(const std::string& path, const std::string& method = "GET",
                 const SocialParams& params = {}, SocialListener listener = {}) override;
    void showDialog(const std::string& kind, const SocialParams& params,
                    SocialListener listener = {}) override;
    // Sends an event to the listener of the latest log-in, next frame.
    void emit(const SocialEvent& e);

    struct Login {
        std::string appId;
        std::vector<std::string> permissions;
    };
    struct Call {
        std::string path;  // the dialog's kind for dialogs
        std::string method;
        SocialParams params;
    };
    std::vector<Login> logins;
    std::vector<Call> requests, dialogs;
    int logouts = 0;

    // Log-in answers in order; when none is queued, "login" with this token.
    std::deque<SocialEvent> loginAnswers;
    std::string token = "test-access-token";
    // Request answers by path; a path without one gets an error event.
    std::map<std::string, SocialEvent> requestAnswers;
    SocialEvent dialogAnswer{"dialog", "", "", "fbconnect://success?request=1", false};

  private:
    void send(SocialListener to, SocialEvent e);
    SocialListener loginListener_;
    Alive alive_;
};

}  // namespace platform
