#include "platform/device/SocialSdk.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/Guard.h"
#include "platform/core/Json.h"
#include "platform/core/Lifetime.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/net/Encoding.h"

namespace platform {

namespace {

void laterIfRunning(std::function<void()> fn) {
    if (Runtime::exists()) rt().post(std::move(fn));
}

std::string formEncode(const SocialParams& params) {
    std::string out;
    for (auto& [k, v] : params) {
        if (!out.empty()) out += '&';
        out += urlEncode(k) + "=" + urlEncode(v);
    }
    return out;
}

// Graph paths are the game's own ("me", "me/feed"); ids from outside are digits and letters.
bool isGraphPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = path[i];
        if (c == '/' && path[i + 1] != '/') continue;
        if (!std::isalnum(c) && c != '_') return false;
    }
    return true;
}

bool isSocialId(const std::string& id) {
    if (id.empty()) return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '_') return false;
    return true;
}

std::string paramOf(const SocialParams& params, const std::string& key) {
    for (auto& [k, v] : params)
        if (k == key) return v;
    return {};
}

class DesktopSocialSdk : public SocialSdk {
  public:
    explicit DesktopSocialSdk(HttpTransport transport) : transport_(std::move(transport)) {}

    void login(const std::string&, const std::vector<std::string>&,
               SocialListener listener) override {
        loginListener_ = listener;
        SocialEvent e;
        e.type = "session";
        if (socialSettings().accessToken.empty()) {
            log("social network log-in needs an access token (PICTOWITS_SOCIAL_TOKEN); none is "
                "set");
            e.phase = "loginFailed";
            e.isError = true;
        } else {
            e.phase = "login";
            e.token = socialSettings().accessToken;
            loggedIn_ = true;
        }
        send(listener, e);
    }

    void logout() override {
        // The token belongs to the settings; log-out only forgets the open session.
        loggedIn_ = false;
    }

    void request(const std::string& path, const std::string& method, const SocialParams& params,
                 SocialListener listener) override {
        SocialListener to = listener ? listener : loginListener_;
        std::string m = method.empty() ? "GET" : method;
        if (!loggedIn_ || !isGraphPath(path) || (m != "GET" && m != "POST")) {
            send(to, {"request", "", "", "", true});
            return;
        }
        exchange(path, m, params, [this, to](const HttpEvent& h) {
            send(to, {"request", "", "", h.response, h.isError});
        });
    }

    void showDialog(const std::string& kind, const SocialParams& params,
                    SocialListener listener) override {
        SocialListener to = listener ? listener : loginListener_;
        std::string friendId = paramOf(params, "to");
        if (kind != "apprequests" || !loggedIn_ || !isSocialId(friendId)) {
            send(to, {"dialog", "", "", "", true});
            return;
        }
        // No dialog on the desktop: the request goes straight to the Graph API, and a sent
        // one is reported in the form the phone's dialog gives.
        SocialParams body{{"message", paramOf(params, "message")},
                          {"title", paramOf(params, "title")}};
        exchange(friendId + "/apprequests", "POST", body, [this, to, friendId](const HttpEvent& h) {
            auto j = parseJson(h.response).value_or(Json());
            if (!h.isError && j.is_object() && j.contains("request") && !j.contains("error")) {
                std::string id = j["request"].is_string() ? j["request"].get<std::string>()
                                                          : j["request"].dump();
                send(to, {"dialog", "", "",
                          "fbconnect://success?request=" + urlEncode(id) + "&to%5B0%5D=" + friendId,
                          false});
            } else {
                send(to, {"dialog", "", "", h.response, true});
            }
        });
    }

  private:
    void exchange(const std::string& path, const std::string& method, const SocialParams& params,
                  std::function<void(const HttpEvent&)> done) {
        std::string url = socialSettings().apiHost + "/" + path;
        // The token travels in a header, so it never shows in an address.
        Headers headers{{"Authorization", "Bearer " + socialSettings().accessToken}};
        std::string body;
        if (method == "GET") {
            if (!params.empty()) url += "?" + formEncode(params);
        } else {
            headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
            body = formEncode(params);
        }
        transport_(url, method, headers, body,
                   alive_.wrap([done](const HttpEvent& h) { done(h); }));
    }

    void send(SocialListener to, SocialEvent e) {
        laterIfRunning(alive_.wrap([to, e] {
            if (to) to(e);
        }));
    }

    HttpTransport transport_;
    SocialListener loginListener_;
    bool loggedIn_ = false;
    Alive alive_;
};

}  // namespace

SocialSettings& socialSettings() {
    static SocialSettings s = [] {
        SocialSettings v;
        if (const char* host = std::getenv("PICTOWITS_SOCIAL_API_HOST"); host && *host)
            v.apiHost = host;
        if (const char* token = std::getenv("PICTOWITS_SOCIAL_TOKEN"); token && *token)
            v.accessToken = token;
        return v;
    }();
    return s;
}

std::shared_ptr<SocialSdk> makeDesktopSocialSdk(HttpTransport transport) {
    if (!transport)
        transport = [](const std::string& url, const std::string& method, const Headers& headers,
                       const std::string& body, std::function<void(const HttpEvent&)> done) {
            http::request(url, method, headers, body, std::move(done));
        };
    return std::make_shared<DesktopSocialSdk>(std::move(transport));
}

// ---- the current SDK ----

namespace {
std::shared_ptr<SocialSdk>& slot() {
    static std::shared_ptr<SocialSdk> s;
    return s;
}
}  // namespace

SocialSdk& socialSdk() {
    if (!slot()) slot() = makeDesktopSocialSdk();
    return *slot();
}

void setSocialSdk(std::shared_ptr<SocialSdk> sdk) {
    slot() = std::move(sdk);
}

}  // namespace platform
