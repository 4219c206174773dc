// The social network's SDK: log-in, log-out, Graph requests and the app-request dialog.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Http.h"

namespace platform {

struct SocialEvent {
    std::string type{};   // "session", "request" or "dialog"
    std::string phase{};  // session: "login", "logout", or another for a failure or cancel
    std::string token{};  // session: the access token of the open log-in
    std::string response{};
    bool isError = false;
};
using SocialListener = std::function<void(const SocialEvent&)>;
using SocialParams = std::vector<std::pair<std::string, std::string>>;

// Events arrive later on the loop. Request and dialog events go to the listener given with
// the call, or else to the listener of the latest log-in.
class SocialSdk {
  public:
    virtual ~SocialSdk() = default;
    virtual void login(const std::string& appId, const std::vector<std::string>& permissions,
                       SocialListener listener) = 0;
    virtual void logout() = 0;
    virtual void request(const std::string& path, const std::string& method = "GET",
                         const SocialParams& params = {}, SocialListener listener = {}) = 0;
    virtual void showDialog(const std::string& kind, const SocialParams& params,
                            SocialListener listener = {}) = 0;
};

struct SocialSettings {
    // With its scheme; tests point it at the loopback double.
    std::string apiHost = "https://graph.facebook.com";
    // A token issued for this desktop; without one log-in fails. Read from
    // PICTOWITS_SOCIAL_API_HOST and PICTOWITS_SOCIAL_TOKEN at first use.
    std::string accessToken{};
};
SocialSettings& socialSettings();

using HttpTransport =
    std::function<void(const std::string& url, const std::string& method, const Headers& headers,
                       const std::string& body, std::function<void(const HttpEvent&)> done)>;

// Talks to the API host over HTTP(S) with the token of the settings.
std::shared_ptr<SocialSdk> makeDesktopSocialSdk(HttpTransport transport = {});

SocialSdk& socialSdk();
// Null restores the desktop one.
void setSocialSdk(std::shared_ptr<SocialSdk> sdk);

}  // namespace platform
