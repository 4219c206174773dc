#include "service/ServiceContext.h"

#include "platform/net/Encoding.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

namespace service::ctx {

bool hasCurrentUser() {
    return G().CurUser.present();
}

std::optional<std::string> ownId() {
    if (!hasCurrentUser()) return std::nullopt;
    return G().CurUser.User().Ids();
}

std::string ownName() {
    User u = G().CurUser.User();
    return u.FirstName().value_or("") + " " + u.LastName().value_or("");
}

std::optional<bool> ownIsNewUser() {
    if (!hasCurrentUser()) return std::nullopt;
    return G().CurUser.User().IsNewUser();
}

std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> friendsUsing() {
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> out;
    if (!hasCurrentUser()) return out;
    for (const Friend& f : G().CurUser.FriendsUsing()) out.emplace_back(f.Ids(), f.uid());
    return out;
}

std::string friendSocialId(const std::string& userId) {
    return Utils::getFriendFBId(userId);
}

std::optional<std::string> curGameOpponentUid() {
    return rec::asUserId(G().CurGame.sub("With").field("uid"));
}

std::string& Domain() {
    return G().Domain;
}
std::string& Domain1() {
    return G().Domain1;
}
std::string& Static() {
    return G().Static;
}
std::string& defaultStatic() {
    return G().defaultStatic;
}

BuiltHosts builtHosts() {
    return {PICTOWITS_DOMAIN, PICTOWITS_DOMAIN1, PICTOWITS_STATIC, PICTOWITS_ROUTING_HOST};
}

int version() {
    return VERSION;
}
std::string deviceToken() {
    return G().DeviceToken;
}
bool isAndroid() {
    return Utils::IsAndroid();
}
bool measureNetwork() {
    return G().measureNetwork;
}
bool measureParsing() {
    return G().measureParsing;
}
bool logging() {
    return Utils::loggingOn();
}

void print(const std::string& line) {
    Utils::Print(line);
}
void console(const std::string& line) {
    Utils::writeConsole(line);
}

std::string base64(const std::string& bytes) {
    return platform::base64Encode(bytes);
}

std::optional<std::string> setting(const std::string& key) {
    if (!G().settings) return std::nullopt;
    auto v = G().settings->get(key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

rec::Record& LoginErrorMessages() {
    return G().LoginErrorMessages;
}
rec::Record& ProfileErrorMessages() {
    return G().ProfileErrorMessages;
}

const std::string& systemUserId() {
    return SytemUserId;
}
const std::string& unknownUserId() {
    return UnknownUserId;
}

}  // namespace service::ctx
