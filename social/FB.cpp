/*
 * Runs one social command at a time per object: it logs in, sends the request once the session is
 * open and hands the reply to the callbacks. GetUser() stores the callbacks and the command, then
 * login() passes a listener to the SDK. fbListener() receives every later step: a login event
 * starts the command through runCommand(), and the request or dialog event that follows ends it. A
 * login that fails is reported through a callback slot shared by all objects, not through the
 * object's own error callback.
 */
#include "social/FB.h"

#include <utility>

#include "platform/core/Json.h"
#include "platform/core/Timer.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Loader.h"
#include "social/FBDetail.h"

namespace FB {

using namespace detail;

namespace {

using platform::SocialEvent;

// The failure callback of the latest `GetUser`, of any object; `generation` tells which call
// installed it, so that call's end forgets only its own.
struct LoginFailure {
    // Null when no GetUser() is waiting for its outcome.
    Err cb;
    int generation = 0;
};
LoginFailure& loginFailure() {
    static LoginFailure f;
    return f;
}

// If call 1 ends after call 2 has begun, the slot holds generation 2, so call 1 leaves the newer
// callback in place.
void forgetLoginFailure(int generation) {
    if (loginFailure().generation == generation) loginFailure().cb = nullptr;
}

// Fields that give no text are left out instead of being set to null. The nested location is
// flattened to its name.
Json socialUserFrom(const Json& reply) {
    Json u = Json::object();
    for (const char* key : {"id", "first_name", "last_name", "gender"})
        if (auto v = textOf(reply, key)) u[key] = *v;
    if (reply.is_object() && reply.contains("location"))
        if (auto name = textOf(reply["location"], "name")) u["location"] = *name;
    if (auto v = textOf(reply, "email")) u["email"] = *v;
    return u;
}

std::optional<Account> storedLoginType() {
    if (!G().settings) return std::nullopt;
    auto v = G().settings->get(Utils::LoginType);
    if (!v) return std::nullopt;
    auto n = rec::asInt(&*v);
    // Only 0 to 3 is cast to Account; a stored 4 or -1 counts as no login type.
    if (!n || *n < 0 || *n > 3) return std::nullopt;
    return static_cast<Account>(*n);
}

}  // namespace

std::vector<std::string> permissionsFor(std::optional<PermissionsTypes> type) {
    if (type == PermissionsTypes::Publish) return {"publish_stream", "publish_actions"};
    if (type == PermissionsTypes::AllInfo)
        return {"publish_stream", "publish_actions", "user_likes", "email"};
    // Reached for an absent type too, so the login then asks for no extra permissions.
    return {};
}

const std::string& appId() {
    static const std::string id = Utils::FacebookAppId;
    return id;
}

ObjectPtr Create(std::optional<PermissionsTypes> permissionsType) {
    // The object must be owned by a shared_ptr, since listener() calls shared_from_this(), which
    // throws without one.
    return std::make_shared<Object>(permissionsFor(permissionsType));
}

platform::SocialListener Object::listener() {
    // Holds the object: one its caller dropped lives until its command has finished.
    return [self = shared_from_this()](const SocialEvent& e) { self->fbListener(e); };
}

void Object::login() {
    platform::socialSdk().login(appId(), permissions_, listener());
}

// Callbacks and command are set before login(), because the session event reads the command to
// know what to request. The return value is true on every path.
bool Object::GetUser(std::function<void(const SocialUser&)> ok, Err err) {
    int generation = ++loginFailure().generation;
    // Also kept in the shared slot, as a failed session event calls only that one and not
    // errorCB_.
    loginFailure().cb = err;
    successCB_ = [ok, generation](const Json& reply) {
        forgetLoginFailure(generation);
        if (ok) ok(SocialUser(socialUserFrom(reply)));
    };
    errorCB_ = [err, generation](const Failure& f) {
        forgetLoginFailure(generation);
        if (err) err(f);
    };
    fbCommand_ = fbCommands::GET_USER_INFO;
    // The simulator skips the SDK but sends a fixed reply through the same success callback, 100
    // ms later, so callers see an asynchronous answer there too.
    if (Utils::isSimulator()) {
        Json fixed{{"id", "1000012345678901"},
                   {"first_name", "Sim"},
                   {"last_name", "Player"},
                   {"gender", "male"},
                   {"link", "https://www.facebook.invalid/sim.player"},
                   {"locale", "en_US"},
                   {"picture", {{"data", {{"url", "https://pictures.pictowits.invalid/me.jpg"}}}}}};
        // Copied, so the timer needs neither this object nor its current successCB_.
        auto cb = successCB_;
        platform::timer::performWithDelay(100, [cb, fixed] { cb(fixed); });
        return true;
    }
    login();
    return true;
}

void Object::runCommand(const std::string& token) {
    // A login with no command pending opens the session and requests nothing.
    if (!fbCommand_) return;
    switch (*fbCommand_) {
        case fbCommands::GET_USER_INFO:
            platform::socialSdk().request("me", "GET", {}, listener());
            break;
        case fbCommands::GET_USER_FRIENDS_USING:
            friendsQuery(token, true);
            break;
        case fbCommands::GET_USER_FRIENDS_NOT_USING:
            friendsQuery(token, false);
            break;
        case fbCommands::POST:
            runPost(false);
            break;
        case fbCommands::USER_START_PLAY:
            runPost(true);
            break;
        case fbCommands::INVITE_FRIEND:
            openInvitation(false);
            break;
        case fbCommands::INVITE_FRIEND_THROUGH_KEY:
            openInvitation(true);
            break;
    }
}

void Object::fbListener(const SocialEvent& e) {
    if (e.type == "session") {
        if (e.phase == "logout") return;
        if (e.phase != "login") {
            // Goes back to the login type in the settings, which is absent if none valid is
            // stored. The stored login preference is then cleared unless that type is the account
            // transition.
            G().loginType = storedLoginType();
            platform::socialSdk().logout();
            if (G().loginType != Account::FacebookPictowitsTransition && G().settings)
                G().settings->set(Utils::isLoginPref, std::nullopt);
            // The slot is emptied before the call, so the callback runs once and a GetUser() it
            // starts keeps the failure callback it installs.
            if (auto cb = std::exchange(loginFailure().cb, nullptr)) cb(std::monostate{});
            return;
        }
        runCommand(e.token);
        // Reset only after runCommand(), which reads it; a repeated login event then does not send
        // the request again.
        fbCommand_.reset();
        return;
    }
    bool known = e.type == "request" || e.type == "dialog";
    // Events of other types end nothing unless they carry an error, so the pending command stays.
    if (!known && !e.isError) return;
    // The command ends before its callbacks run, so one they start on this object stays.
    fbCommand_.reset();
    if (e.type == "request") {
        if (e.isError) return callCopy(errorCB_, e);
        auto decoded = platform::parseJson(e.response);
        if (!decoded || !decoded->is_object()) return callCopy(errorCB_, e);
        // A reply can arrive without the error flag and still hold an error object. The session is
        // closed before the failure is reported.
        if (decoded->contains("error")) {
            platform::socialSdk().logout();
            return callCopy(errorCB_, e);
        }
        return callCopy(successCB_, *decoded);
    }
    if (e.type == "dialog") {
        if (dialogSuccessCB_) return callCopy(dialogSuccessCB_, e.response);
        // With no dialog callback set, a loader still showing is stopped here, as nobody else is
        // told that the dialog has ended.
        if (G().dialogLoader) G().dialogLoader = Utils::stopLoader(G().dialogLoader);
        return;
    }
    // Copied first, because errorCB_ may start a new command that replaces dialogErrorCB_.
    auto dialogErr = dialogErrorCB_;
    callCopy(errorCB_, e);
    callCopy(dialogErr, e);
}

}  // namespace FB
