// The social-network wrapper: one object per caller, one pending command per object, run when
// the SDK reports an open log-in.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/device/SocialSdk.h"
#include "platform/net/Http.h"
#include "service/ServiceRecords.h"
#include "shell/Record.h"

namespace FB {

using rec::Json;

enum class PermissionsTypes : int { AllInfo = 1, Publish = 2, None = 3 };

enum class fbCommands : int {
    GET_USER_INFO = 3,
    GET_USER_FRIENDS_USING = 4,
    GET_USER_FRIENDS_NOT_USING = 5,
    INVITE_FRIEND = 6,
    USER_START_PLAY = 7,
    POST = 8,
    INVITE_FRIEND_THROUGH_KEY = 12,
};

std::vector<std::string> permissionsFor(std::optional<PermissionsTypes> type);

// The player's record on the social network, as the log-in scene stores it.
struct SocialUser : rec::Record {
    using Record::Record;
    REC_TEXT(id)
    REC_TEXT(first_name)
    REC_TEXT(last_name)
    REC_TEXT(gender)
    REC_TEXT(location)
    REC_TEXT(email)
};

// What an error callback is handed: nothing (a failed log-in), the SDK's event, the HTTP
// client's event of a failed friends query, or the service's failed request.
using Failure =
    std::variant<std::monostate, platform::SocialEvent, platform::HttpEvent, service::ServiceError>;
using Ok = std::function<void(const Json& value)>;
using Err = std::function<void(const Failure& failure)>;

class Object : public std::enable_shared_from_this<Object> {
  public:
    explicit Object(std::vector<std::string> permissions) : permissions_(std::move(permissions)) {}

    bool GetUser(std::function<void(const SocialUser&)> ok, Err err);
    bool GetUserFriendsUsing(Ok ok, Err err);
    bool GetUserFriendsNotUsing(Ok ok, Err err);

    const std::vector<std::string>& permissions() const { return permissions_; }
    std::optional<fbCommands> fbCommand() const { return fbCommand_; }
    rec::Record& CommandData() { return commandData_; }

    // The object's event handler; handed to the SDK with every call.
    void fbListener(const platform::SocialEvent& event);

  private:
    platform::SocialListener listener();
    void login();
    void runCommand(const std::string& token);
    void friendsQuery(const std::string& token, bool playing);
    void friendsUsingFlow(Json rows);
    void simulatorFriendsUsing();

    std::vector<std::string> permissions_;
    std::optional<fbCommands> fbCommand_;
    Ok successCB_;
    Ok friendsOk_;
    Err errorCB_;
    std::function<void(const std::string& response)> dialogSuccessCB_;
    Err dialogErrorCB_;
    rec::Record commandData_{Json::object()};
    int simulatorFriendsCalls_ = 0;
};
using ObjectPtr = std::shared_ptr<Object>;

ObjectPtr Create(std::optional<PermissionsTypes> permissionsType = std::nullopt);

// The social network's application id of this build.
const std::string& appId();

}  // namespace FB
