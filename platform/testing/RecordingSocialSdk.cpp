/*
 * Records each call and answers it from the test's scripts. Answers go through send, which hands
 * them to later, so a listener does not run inside the call that caused it. login stores its
 * listener, and request and showDialog fall back to it when given none of their own.
 */
#include "platform/testing/RecordingSocialSdk.h"

#include "platform/core/Guard.h"
#include "platform/core/Runtime.h"

namespace platform {

void RecordingSocialSdk::send(SocialListener to, SocialEvent e) {
    // Listener and event are captured by copy, since the parameters are gone when the callback
    // runs.
    later(alive_.wrap([to, e] {
        if (to) to(e);
    }));
}

void RecordingSocialSdk::login(const std::string& appId,
                               const std::vector<std::string>& permissions,
                               SocialListener listener) {
    logins.push_back({appId, permissions});
    loginListener_ = listener;
    SocialEvent e{"session", "login", token, "", false};
    // Each queued answer serves one log-in: with two queued, the third log-in gets the token
    // event.
    if (!loginAnswers.empty()) {
        e = loginAnswers.front();
        loginAnswers.pop_front();
    }
    send(listener, e);
}

void RecordingSocialSdk::request(const std::string& path, const std::string& method,
                                 const SocialParams& params, SocialListener listener) {
    requests.push_back({path, method, params});
    auto it = requestAnswers.find(path);
    SocialEvent e =
        it != requestAnswers.end() ? it->second : SocialEvent{"request", "", "", "", true};
    // The type is set here, so a scripted answer need not carry it. Unlike log-in answers, the
    // entry stays in the map and serves repeated requests.
    e.type = "request";
    send(listener ? listener : loginListener_, e);
}

void RecordingSocialSdk::showDialog(const std::string& kind, const SocialParams& params,
                                    SocialListener listener) {
    dialogs.push_back({kind, "", params});
    SocialEvent e = dialogAnswer;
    e.type = "dialog";
    send(listener ? listener : loginListener_, e);
}

void RecordingSocialSdk::emit(const SocialEvent& e) {
    send(loginListener_, e);
}

}  // namespace platform
