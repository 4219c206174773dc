/*
 * Passes the game's usage events to the platform's attribution handler, with facts about the
 * current player attached. Each public function gives report() a name for the log and a lambda
 * that picks the handler method. report() then fetches the handler, has gatherFacts() fill a fresh
 * report from the globals, and makes the call.
 */
#include "service/MATWrapper.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/device/Bridges.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

namespace {

using platform::MATHandler;
using platform::MATReport;

// Needs a user with an id, else it throws and report() logs the message. Other gaps do not stop a
// report: a missing social id becomes an empty text, level and coins become 0, and an unset login
// type leaves the field at its MATReport default.
MATReport gatherFacts() {
    const User user = G().CurUser.User();
    auto ids = user ? user.Ids() : std::nullopt;
    if (!ids) throw std::runtime_error("no current player");
    MATReport r;
    r.userId = *ids;
    r.socialId = Utils::getFbAccountId(user).value_or("");
    if (G().loginType) r.loginType = static_cast<int>(*G().loginType);
    r.level = static_cast<double>(user.TotalLevel().value_or(0));
    r.coins = static_cast<double>(user.Coins().value_or(0));
    return r;
}

// The facts are gathered inside the same guard as the call: a missing player is logged too.
void report(const char* name, const std::function<void(MATHandler&, const MATReport&)>& call) {
    auto handler = platform::matHandler();
    if (!handler) return;
    try {
        call(*handler, gatherFacts());
    } catch (const std::exception& e) {
        Utils::writeConsole(std::string("usage report ") + name + " failed: " + e.what());
    } catch (...) {
        Utils::writeConsole(std::string("usage report ") + name + " failed");
    }
}

}  // namespace

void reportLogin() {
    report("login", [](MATHandler& h, const MATReport& r) { h.login(r); });
}

void reportGameStart() {
    if (!Utils::isCurGameNewGame()) return;
    report("gameStarted", [](MATHandler& h, const MATReport& r) {
        const Json* cat = G().CurGame.field("Cat");
        // Without a Cat object that holds an Id, the event still goes out, with a JSON null in
        // place of the id.
        const Json* id = cat && cat->is_object() && cat->contains("Id") ? &(*cat)["Id"] : nullptr;
        h.gameStarted(r, id ? *id : Json());
    });
}

void reportSharePhoto() {
    report("sharePhoto", [](MATHandler& h, const MATReport& r) { h.sharePhoto(r); });
}
void reportChatStarted() {
    report("chatStarted", [](MATHandler& h, const MATReport& r) { h.chatStarted(r); });
}
void reportFbShared() {
    report("fbShared", [](MATHandler& h, const MATReport& r) { h.fbShared(r); });
}
void reportLevelUp() {
    report("levelUp", [](MATHandler& h, const MATReport& r) { h.levelUp(r); });
}
void reportLiked() {
    report("liked", [](MATHandler& h, const MATReport& r) { h.liked(r); });
}
void reportCommented() {
    report("commented", [](MATHandler& h, const MATReport& r) { h.commented(r); });
}
void reportInvited() {
    report("invited", [](MATHandler& h, const MATReport& r) { h.invited(r); });
}
