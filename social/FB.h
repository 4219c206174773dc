// The social-network wrapper: one object per caller, one pending command per object, run when
// the SDK reports an open log-in. Its code: FB.cpp (log-in and commands), FBFriends.cpp,
// FBPosts.cpp (posts, invitations and the confirmation alert), FBPictures.cpp.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Display.h"
#include "platform/device/SocialSdk.h"
#include "platform/net/Http.h"
#include "service/ServiceRecords.h"
#include "shell/base/Enums.h"
#include "shell/base/Record.h"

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

// The post an auto-post server event carries.
struct FeedPost : rec::Record {
    using Record::Record;
    REC_TEXT(Header)
    REC_TEXT(Description)
    REC_TEXT(Picture)
    REC_TEXT(Action)
    REC_TEXT(Link)
};

// What an error callback is handed: nothing (a failed log-in), the SDK's event, the HTTP
// client's event of a failed friends query, or the service's failed request.
using Failure =
    std::variant<std::monostate, platform::SocialEvent, platform::HttpEvent, service::ServiceError>;
using Ok = std::function<void(const Json& value)>;
using Err = std::function<void(const Failure& failure)>;

// A friend's picture as handed to the caller: one image at (0, 0), reachable by both names.
class UserPicGroup : public platform::Group {
  public:
    std::shared_ptr<platform::ImageObject> FBuserPic, pic;
};
struct UserPic {
    std::shared_ptr<UserPicGroup> target;  // null on a failure
    std::string fileName;                  // in the caches folder, or the resource picture
    bool isError = false;
    int status = -1;  // of the failed download
};
using UserPicCB = std::function<void(const UserPic&)>;

class Object : public std::enable_shared_from_this<Object> {
  public:
    explicit Object(std::vector<std::string> permissions) : permissions_(std::move(permissions)) {}

    bool GetUser(std::function<void(const SocialUser&)> ok, Err err);
    bool GetUserFriendsUsing(Ok ok, Err err);
    bool GetUserFriendsNotUsing(Ok ok, Err err);

    // Posts and invitations; false where the command was not taken.
    using Text = std::optional<std::string>;
    bool ShareChallenge(const Text& answer1, const Text& answer2, const Text& answer3,
                        const Text& answer4, const Text& pictureAddress, const Text& header,
                        const Text& actionText, bool showConfirmation, Ok ok, Err err);
    bool FirstTimeHOF(const std::string& firstName, const std::string& countryName, Ok ok, Err err);
    bool AutoPost(const FeedPost& feedPost, Ok ok, Err err);
    bool shareGameResult(GameResult result, const std::string& opponentName, Ok ok, Err err);
    bool BragHOF(int64_t rank, const std::string& boardName, Ok ok, Err err);
    bool NewBrainLevelUp(Ok ok, Err err, bool noConfirmation);
    using DialogOk = std::function<void(const std::string& response)>;
    bool InviteFriend(const std::string& socialId, const std::string& myName, DialogOk dialogOk,
                      Err dialogErr, platform::ObjPtr loader);
    bool InviteFriendThroughKey(const std::string& socialId, const std::string& myName,
                                DialogOk dialogOk, Err dialogErr, platform::ObjPtr loader);
    bool StartPlay(const std::string& myName, Ok ok, Err err);

    // x and y are not used; 50 x 50 when no size is given. The callback runs exactly once, at
    // once when the picture is at hand.
    void GetUserPic(const std::string& socialId, double x, double y, UserPicCB callback,
                    std::optional<double> width = std::nullopt,
                    std::optional<double> height = std::nullopt, bool tappable = false);

    const std::vector<std::string>& permissions() const { return permissions_; }
    std::optional<fbCommands> fbCommand() const { return fbCommand_; }
    rec::Record& CommandData() { return commandData_; }

    // The object's event handler; handed to the SDK with every call.
    void fbListener(const platform::SocialEvent& event);

  private:
    platform::SocialListener listener();
    void login();
    void startCommand(const std::optional<std::string>& message);
    bool post(const std::string& header, const std::string& description, const std::string& picture,
              const std::string& actionText, Ok ok, Err err,
              const std::optional<std::string>& message);
    bool invite(fbCommands command, const std::string& socialId, DialogOk dialogOk, Err dialogErr,
                platform::ObjPtr loader);
    void runCommand(const std::string& token);
    void friendsQuery(const std::string& token, bool playing);
    void friendsUsingFlow(Json rows);
    void simulatorFriendsUsing();
    void runPost(bool startPlay);
    void userPic(const std::string& socialId, UserPicCB callback, double width, double height,
                 int fetches);
    void openInvitation(bool throughKey);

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

// The post's confirmation; it says the post went out whatever then happens.
inline const std::string postedMessage = "You got it!@@We posted this activity@@on your wall.";
std::shared_ptr<platform::Group> showConfirmation(const std::string& message);
// "I'm ranked 1st place", ... "I'm ranked 11th place".
std::string rankText(int64_t rank);

ObjectPtr Create(std::optional<PermissionsTypes> permissionsType = std::nullopt);

// The social network's application id of this build.
const std::string& appId();

}  // namespace FB
