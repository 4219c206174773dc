// What the service client reads of the app's shared state, in one place.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Record.h"

namespace service::ctx {

bool hasCurrentUser();
// Ids of User of CurUser.
std::optional<std::string> ownId();
// FirstName + " " + LastName of User of CurUser.
std::string ownName();
// IsNewUser of User of CurUser.
std::optional<bool> ownIsNewUser();
// (Ids, uid) of each row of FriendsUsing of CurUser, in order.
std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> friendsUsing();
// The uid of the first friend in FriendsUsing whose Ids is that id, else the id itself.
std::string friendSocialId(const std::string& userId);
// uid of With of CurGame.
std::optional<std::string> curGameOpponentUid();

std::string& Domain();
std::string& Domain1();
std::string& Static();
// The static-content host that default pictures come from.
std::string& defaultStatic();

// The hosts as the build names them.
struct BuiltHosts {
    std::string domain, domain1, staticHost, routing;
};
BuiltHosts builtHosts();

int version();
std::string deviceToken();
bool isAndroid();
bool measureNetwork();
bool measureParsing();
// True while the console log is on (Print's modes).
bool logging();

// The app's log call (written only in the log modes).
void print(const std::string& line);
// Written whatever the log mode (timing lines).
void console(const std::string& line);

std::string base64(const std::string& bytes);

std::optional<std::string> setting(const std::string& key);

// The message tables that GetErrorMessages fills: maps from an error type to its text.
rec::Record& LoginErrorMessages();
rec::Record& ProfileErrorMessages();

// The two reserved user ids.
const std::string& systemUserId();
const std::string& unknownUserId();

}  // namespace service::ctx
