/*
 * Turns each call the game makes to its service into one request. A constant Row describes the
 * fixed side of a method (path, family, guard, reply handling, log texts), and the function of the
 * same name supplies the changing side, the body. Most functions go through call(), which checks
 * the guard, lets a lambda fill the body and hands both to the service core together with the
 * callbacks. ClientLog and AddQuestion take their own way: the first posts without call(), the
 * second sends a form with an optional file. The player's own id is read from the service context
 * at the time of the call, so callers do not pass it.
 */
#include "service/ServerCalls.h"

#include "service/ServiceContext.h"
#include "service/ServiceCore.h"

namespace ServerCalls {
namespace {

using service::core::Family;
using service::core::Guard;
using service::core::Reply;
using service::core::Row;
using Body = rec::Body;

// The rows are namespace constants because methodRows() hands out their addresses for the whole
// run. Fields that a row leaves out take the defaults of Row, and the designated initializers must
// keep the order in which Row declares its fields. Only this row and kNudge set reply.
const Row kDeleteGame{.name = "DeleteGame",
                      .path = "/DeleteGame",
                      .family = Family::First,
                      .guard = Guard::ErrWithoutPlayer,
                      .reply = Reply::Nothing};
const Row kNudge{.name = "Nudge",
                 .path = "/Nudge",
                 .family = Family::First,
                 .guard = Guard::ErrWithoutPlayer,
                 .reply = Reply::Exchange};
const Row kLoadGame{.name = "LoadGame",
                    .path = "/LoadGame",
                    .family = Family::First,
                    .guard = Guard::ErrWithoutPlayer};
const Row kUseTool{.name = "UseTool",
                   .path = "/UseTool",
                   .family = Family::First,
                   .guard = Guard::ErrWithoutPlayer};
const Row kGetUserTools{.name = "GetUserTools",
                        .path = "/GetUserTools",
                        .family = Family::First,
                        .guard = Guard::ErrWithoutPlayer};
const Row kSearchNewOpponent{.name = "SearchNewOpponent",
                             .path = "/SearchNewOpponent",
                             .family = Family::First,
                             .guard = Guard::ErrWithoutPlayer};
const Row kMarkUserEventAsShown{.name = "MarkUserEventAsShown",
                                .path = "/MarkUserEventAsShown",
                                .family = Family::First,
                                .guard = Guard::ErrWithoutPlayer};
// ClearNotifications() passes no callbacks, so the two log texts are the only outcome handling
// given here. kUserReport and kUserReceiveCampaign are built the same way.
const Row kClearNotifications{.name = "ClearNotifications",
                              .path = "/ClearNotifications",
                              .family = Family::First,
                              .guard = Guard::ErrWithoutPlayer,
                              .okLog = "Notifications cleared..",
                              .errLog = "Error in clear notifications"};
// No player is needed because the body carries only the friend's id. The same holds for
// kGetQuestionLikes, which sends a question id, and for kGetCountries and kGetLevelTable, which
// send nothing of their own.
const Row kGetFriendData{.name = "GetFriendData",
                         .path = "/GetFriendData",
                         .family = Family::First,
                         .guard = Guard::NoPlayerNeeded};
const Row kGetFreshMeat{.name = "GetFreshMeat",
                        .path = "/GetFreshMeat",
                        .family = Family::First,
                        .guard = Guard::ErrWithoutPlayer};
const Row kGetBadges{.name = "GetBadges",
                     .path = "/GetBadges",
                     .family = Family::First,
                     .guard = Guard::ErrWithoutPlayer};
const Row kUpdateCountry{.name = "UpdateCountry",
                         .path = "/UpdateCountry",
                         .family = Family::First,
                         .guard = Guard::ErrWithoutPlayer};
const Row kGetAllCategories{.name = "GetAllCategories",
                            .path = "/GetAllCategories",
                            .family = Family::First,
                            .guard = Guard::ErrWithoutPlayer};
const Row kGetCountries{.name = "GetCountries",
                        .path = "/GetCountries",
                        .family = Family::First,
                        .guard = Guard::NoPlayerNeeded};
const Row kGetLevelTable{.name = "GetLevelTable",
                         .path = "/GetLevelTable",
                         .family = Family::First,
                         .guard = Guard::NoPlayerNeeded};
// Name and path differ here, as they do for SendKey, GetChats and GetHOF, so a path cannot be
// derived from the method's name. Change one without touching the other.
const Row kRequestKey{.name = "RequestKey",
                      .path = "/SendUnlockKeyRequest",
                      .family = Family::First,
                      .guard = Guard::ErrWithoutPlayer};
const Row kSendKey{.name = "SendKey",
                   .path = "/AddUnlockKey",
                   .family = Family::First,
                   .guard = Guard::ErrWithoutPlayer};
const Row kAddUnlockPayment{.name = "AddUnlockPayment",
                            .path = "/AddUnlockPayment",
                            .family = Family::First,
                            .guard = Guard::ErrWithoutPlayer};
const Row kSetUnlockUser{.name = "SetUnlockUser",
                         .path = "/SetUnlockUser",
                         .family = Family::First,
                         .guard = Guard::ErrWithoutPlayer};
const Row kUnlockedOptionFailure{.name = "UnlockedOptionFailure",
                                 .path = "/UnlockedOptionFailure",
                                 .family = Family::First,
                                 .guard = Guard::ErrWithoutPlayer};
const Row kGetQuestionLikes{.name = "GetQuestionLikes",
                            .path = "/GetQuestionLikes",
                            .family = Family::First,
                            .guard = Guard::NoPlayerNeeded};
const Row kGetFBUserQuestionLike{.name = "GetFBUserQuestionLike",
                                 .path = "/GetFBUserQuestionLike",
                                 .family = Family::First,
                                 .guard = Guard::ErrWithoutPlayer};
const Row kSetQuestionLike{.name = "SetQuestionLike",
                           .path = "/SetQuestionLike",
                           .family = Family::First,
                           .guard = Guard::ErrWithoutPlayer};
const Row kGetFBUserQuestions{.name = "GetFBUserQuestions",
                              .path = "/GetFBUserQuestions",
                              .family = Family::First,
                              .guard = Guard::ErrWithoutPlayer};
const Row kGetFBUserLikes{.name = "GetFBUserLikes",
                          .path = "/GetFBUserLikes",
                          .family = Family::First,
                          .guard = Guard::ErrWithoutPlayer};
const Row kGetLikedMe{.name = "GetLikedMe",
                      .path = "/GetLikedMe",
                      .family = Family::First,
                      .guard = Guard::ErrWithoutPlayer};
const Row kRemoveQuestion{.name = "RemoveQuestion",
                          .path = "/RemoveQuestion",
                          .family = Family::First,
                          .guard = Guard::ErrWithoutPlayer};
const Row kAddComment{.name = "AddComment",
                      .path = "/AddComment",
                      .family = Family::First,
                      .guard = Guard::ErrWithoutPlayer};
const Row kRemoveComment{.name = "RemoveComment",
                         .path = "/RemoveComment",
                         .family = Family::First,
                         .guard = Guard::ErrWithoutPlayer};
const Row kUserReport{.name = "UserReport",
                      .path = "/UserReport",
                      .family = Family::First,
                      .guard = Guard::ErrWithoutPlayer,
                      .okLog = "Report success",
                      .errLog = "Report error"};
const Row kGetLatestContributions{.name = "GetLatestContributions",
                                  .path = "/GetLatestContributions",
                                  .family = Family::First,
                                  .guard = Guard::ErrWithoutPlayer};
const Row kGetChats{.name = "GetChats",
                    .path = "/GetConversationsBoard",
                    .family = Family::First,
                    .guard = Guard::ErrWithoutPlayer};
const Row kGetConversationMessages{.name = "GetConversationMessages",
                                   .path = "/GetConversationMessages",
                                   .family = Family::First,
                                   .guard = Guard::ErrWithoutPlayer};
// The four rows from here to kDeleteAllChatMessages set errWithoutValue; the two chat reads above
// and the friends-only switch below keep the default.
const Row kAddChatMessage{.name = "AddChatMessage",
                          .path = "/AddChatMessage",
                          .family = Family::First,
                          .guard = Guard::ErrWithoutPlayer,
                          .errWithoutValue = true};
const Row kBlockChat{.name = "BlockChat",
                     .path = "/BlockChat",
                     .family = Family::First,
                     .guard = Guard::ErrWithoutPlayer,
                     .errWithoutValue = true};
const Row kDeleteChatMessage{.name = "DeleteChatMessage",
                             .path = "/DeleteChatMessage",
                             .family = Family::First,
                             .guard = Guard::ErrWithoutPlayer,
                             .errWithoutValue = true};
const Row kDeleteAllChatMessages{.name = "DeleteAllChatMessages",
                                 .path = "/DeleteAllChatMessages",
                                 .family = Family::First,
                                 .guard = Guard::ErrWithoutPlayer,
                                 .errWithoutValue = true};
const Row kUpdateChatWithFriendsOnly{.name = "UpdateChatWithFriendsOnly",
                                     .path = "/UpdateChatWithFriendsOnly",
                                     .family = Family::First,
                                     .guard = Guard::ErrWithoutPlayer};
const Row kGetHOF{.name = "GetHOF",
                  .path = "/GetHOFFriends",
                  .family = Family::First,
                  .guard = Guard::ErrWithoutPlayer};
// Shares its QuietWithoutPlayer guard with kAddQuestion alone; the other rows use ErrWithoutPlayer
// or NoPlayerNeeded.
const Row kValidateUsers{.name = "ValidateUsers",
                         .path = "/ValidateUsers",
                         .family = Family::First,
                         .guard = Guard::QuietWithoutPlayer};
const Row kUpdateUserFriends{.name = "UpdateUserFriends",
                             .path = "/UpdateUserFriends",
                             .family = Family::First,
                             .guard = Guard::ErrWithoutPlayer,
                             .errLog = "UpdateUserFriends ERROR"};
const Row kInviteFriend{.name = "InviteFriend",
                        .path = "/InviteFriend",
                        .family = Family::First,
                        .guard = Guard::ErrWithoutPlayer};
const Row kUserReceiveCampaign{.name = "UserReceiveCampaign",
                               .path = "/UserReceiveCampaign",
                               .family = Family::First,
                               .guard = Guard::ErrWithoutPlayer,
                               .okLog = "UserReceiveCampaign success",
                               .errLog = "UserReceiveCampaign error"};
// The one silent row. It needs no player because ClientLog() fills in placeholder texts when there
// is none.
const Row kClientLog{.name = "ClientLog",
                     .path = "/ClientLog",
                     .family = Family::First,
                     .guard = Guard::NoPlayerNeeded,
                     .silent = true};
// The only row of the Upload family: its request is a form built by AddQuestion() and sent with
// sendUpload(), not a JSON body from call().
const Row kAddQuestion{.name = "AddQuestion",
                       .path = "/AddQuestion.ashx",
                       .family = Family::Upload,
                       .guard = Guard::QuietWithoutPlayer};

// Applies the guard, then builds the body (which reads the player) and posts it.
template <class Build>
void call(const Row& row, Ok ok, Err err, Build build) {
    // The guard has to come first, since the build lambdas read the player's id. When it refuses,
    // build never runs and nothing is sent from here. The lambdas capture their function's
    // parameters by reference, which holds only because build runs before call() returns; keeping
    // one for later would leave it with dangling references. The callbacks are taken by value and
    // moved on, so they can outlive the caller.
    if (!service::core::passGuard(row, err)) return;
    Body b;
    build(b);
    service::core::sendServiceRequest(row, b.json(), std::move(ok), std::move(err));
}

// Stays optional so that Body::text receives a missing id as missing. ClientLog and AddQuestion
// need a plain string and fall back to an empty one.
std::optional<std::string> own() {
    return service::ctx::ownId();
}

// ",uid1,uid2": a comma before each friend's social-network id.
std::string commaLedUids() {
    // A friend without a social id still adds its comma: ids a, none and b give ",a,,b". With no
    // friends the result is empty.
    std::string out;
    for (const auto& [ids, uid] : service::ctx::friendsUsing()) out += "," + uid.value_or("");
    return out;
}

}  // namespace

// Puts the sender in front of the message: id 7, name Ann and message "slow" become "7 | Ann |
// slow". Without a current user the same message reads "unknown id | unknown name | slow". The id
// also travels alone in its own field.
void ClientLog(const std::string& message, const std::string& level) {
    std::string id = "unknown id";
    std::string name = "unknown name";
    if (service::ctx::hasCurrentUser()) {
        id = own().value_or("");
        name = service::ctx::ownName();
    } else {
        // Printed locally and not sent through ClientLog, which would land in this branch again
        // and call itself without end. The request itself still goes out below.
        service::ctx::print("ClientLog: no current user");
    }
    Body b;
    b.text("id", id).text("message", id + " | " + name + " | " + message).text("level", level);
    // The reply is ignored on purpose, whatever it is.
    service::core::sendServiceRequest(kClientLog, b.json(), {}, {});
}

// The player goes in UserId and the opponent in UserId2. Key spelling belongs to each method: the
// player's id is UserId here, id in LoadGame, userId in GetUserTools, uid in the chat calls and
// userid in RemoveQuestion. JSON names that differ in case are different names, so keep each one
// exactly as it is.
void DeleteGame(const std::string& opponentId, Ok ok, Err err) {
    call(kDeleteGame, ok, err,
         [&](Body& b) { b.text("UserId", own()).text("UserId2", opponentId); });
}

void Nudge(const std::string& opponentId, Ok ok, Err err) {
    call(kNudge, ok, err, [&](Body& b) { b.text("UserId", own()).text("UserId2", opponentId); });
}

// Game, question and event ids are WireId values and enter the body through asReceived, while
// player ids go in as text. Keep to that split when adding a field.
void LoadGame(const WireId& activeGameId, Ok ok, Err err) {
    call(kLoadGame, ok, err,
         [&](Body& b) { b.text("id", own()).asReceived("activeGameId", activeGameId); });
}

// opponentId is handed over still optional, so Body::text settles how a call without an opponent
// looks; no default is put in here.
void UseTool(const WireId& activeGameId, int toolId, const WireId& questionId, Ok ok, Err err,
             const std::optional<std::string>& opponentId) {
    call(kUseTool, ok, err, [&](Body& b) {
        b.text("id", own())
            .asReceived("activeGameId", activeGameId)
            .number("toolId", toolId)
            .asReceived("questionId", questionId)
            .text("opponentId", opponentId);
    });
}

void GetUserTools(Ok ok, Err err) {
    call(kGetUserTools, ok, err, [&](Body& b) { b.text("userId", own()); });
}

void SearchNewOpponent(Ok ok, Err err) {
    call(kSearchNewOpponent, ok, err, [&](Body& b) { b.text("id", own()); });
}

// The body names the event but not the player, even though the row's guard asks for one.
// interactionStatus is passed on as an optional, so an absent status is not turned into 0 at this
// point.
void MarkUserEventAsShown(const WireId& eventId, Ok ok, Err err,
                          std::optional<int> interactionStatus) {
    call(kMarkUserEventAsShown, ok, err, [&](Body& b) {
        b.asReceived("eventId", eventId).number("interactionStatus", interactionStatus);
    });
}

void ClearNotifications(const std::optional<WireId>& upToId) {
    call(kClearNotifications, {}, {}, [&](Body& b) {
        b.text("Id", own());
        // UpTo is written in both cases: the given id when there is one, otherwise the number 0. A
        // call without an argument therefore still states a bound and does not drop the key.
        if (upToId)
            b.asReceived("UpTo", upToId);
        else
            b.number("UpTo", 0);
    });
}

void GetFriendData(const std::string& userId, Ok ok, Err err) {
    call(kGetFriendData, ok, err, [&](Body& b) { b.text("friendId", userId); });
}

void GetFreshMeat(Ok ok, Err err) {
    call(kGetFreshMeat, ok, err, [&](Body& b) { b.text("Id", own()); });
}

// Asks about the user the caller names, who need not be the player, yet the row's guard still
// wants a current player. GetChats works the same way.
void GetBadges(const std::string& userId, Ok ok, Err err) {
    call(kGetBadges, ok, err, [&](Body& b) { b.text("Id", userId); });
}

void UpdateCountry(const WireId& countryId, Ok ok, Err err) {
    call(kUpdateCountry, ok, err,
         [&](Body& b) { b.text("UserId", own()).asReceived("CountryId", countryId); });
}

void GetAllCategories(Ok ok, Err err) {
    call(kGetAllCategories, ok, err, [&](Body& b) { b.text("userId", own()); });
}

// The empty lambda leaves the body untouched; the request is still posted, with nothing in it to
// choose which countries come back.
void GetCountries(Ok ok, Err err) {
    call(kGetCountries, ok, err, [](Body&) {});
}

void GetLevelTable(Ok ok, Err err) {
    call(kGetLevelTable, ok, err, [](Body&) {});
}

// The friend's id is translated by friendSocialId before it is sent. SendKey below puts its
// toUserId in unchanged, so check which kind of id is at hand before swapping one call for the
// other.
void RequestKey(const std::string& userId, Ok ok, Err err) {
    call(kRequestKey, ok, err, [&](Body& b) {
        b.text("fromUserId", own()).text("toUserId", service::ctx::friendSocialId(userId));
    });
}

void SendKey(const std::string& toUserId, Ok ok, Err err) {
    call(kSendKey, ok, err,
         [&](Body& b) { b.text("fromUserId", own()).text("toUserId", toUserId); });
}

// The amount goes out as given; settling what is owed is up to the caller.
void AddUnlockPayment(int64_t coins, Ok ok, Err err) {
    call(kAddUnlockPayment, ok, err,
         [&](Body& b) { b.text("UserId", own()).number("Coins", coins); });
}

void SetUnlockUser(Ok ok, Err err) {
    call(kSetUnlockUser, ok, err, [&](Body& b) { b.text("userId", own()); });
}

void UnlockedOptionFailure(Ok ok, Err err) {
    call(kUnlockedOptionFailure, ok, err, [&](Body& b) { b.text("userId", own()); });
}

// Takes only the question, so it works without a player. GetFBUserQuestionLike adds the player's
// id to the question and is guarded accordingly.
void GetQuestionLikes(const WireId& questionId, Ok ok, Err err) {
    call(kGetQuestionLikes, ok, err, [&](Body& b) { b.asReceived("Id", questionId); });
}

void GetFBUserQuestionLike(const WireId& questionId, Ok ok, Err err) {
    call(kGetFBUserQuestionLike, ok, err,
         [&](Body& b) { b.text("FBUserId", own()).asReceived("QId", questionId); });
}

void SetQuestionLike(const WireId& questionId, int status, Ok ok, Err err) {
    call(kSetQuestionLike, ok, err, [&](Body& b) {
        b.text("FBUserId", own()).asReceived("QId", questionId).number("status", status);
    });
}

// Falls back to the player's own id only when userId holds no value. An optional that holds an
// empty text counts as given, so that empty text is sent. The guard applies even when another
// user's id is passed. GetFBUserLikes follows the same rule.
void GetFBUserQuestions(Ok ok, Err err, const std::optional<std::string>& userId) {
    call(kGetFBUserQuestions, ok, err, [&](Body& b) { b.text("Id", userId ? userId : own()); });
}

void GetFBUserLikes(Ok ok, Err err, const std::optional<std::string>& userId) {
    call(kGetFBUserLikes, ok, err, [&](Body& b) { b.text("Id", userId ? userId : own()); });
}

void GetLikedMe(Ok ok, Err err) {
    call(kGetLikedMe, ok, err, [&](Body& b) { b.text("Id", own()); });
}

void RemoveQuestion(const WireId& questionId, Ok ok, Err err) {
    call(kRemoveQuestion, ok, err,
         [&](Body& b) { b.text("userid", own()).asReceived("questionId", questionId); });
}

void AddComment(const WireId& questionId, const std::string& text, Ok ok, Err err) {
    call(kAddComment, ok, err, [&](Body& b) {
        b.text("FBUserId", own()).asReceived("questionId", questionId).text("comment", text);
    });
}

// Identifies the comment by its id alone, whereas RemoveQuestion sends the player's id along with
// the question's.
void RemoveComment(const WireId& commentId, Ok ok, Err err) {
    call(kRemoveComment, ok, err, [&](Body& b) { b.asReceived("commentId", commentId); });
}

// reason is arbitrary JSON and is passed by address. The pointer needs to last only while the
// lambda runs, which is before this function returns. No callbacks are taken; the outcome goes to
// the row's log texts.
void UserReport(const WireId& questionId, const Json& reason) {
    call(kUserReport, {}, {}, [&](Body& b) {
        b.text("Id", own()).asReceived("qid", questionId).asReceived("reason", &reason);
    });
}

// Sends no fields although the row asks for a player: the guard is checked apart from what the
// body contains.
void GetLatestContributions(Ok ok, Err err) {
    call(kGetLatestContributions, ok, err, [](Body&) {});
}

void GetChats(const std::string& userId, Ok ok, Err err) {
    call(kGetChats, ok, err, [&](Body& b) { b.text("Id", userId); });
}

void GetConversationMessages(const std::string& otherUserId, Ok ok, Err err) {
    call(kGetConversationMessages, ok, err,
         [&](Body& b) { b.text("uid", own()).text("uid2", otherUserId); });
}

// On Android the text is sent as base64, elsewhere as it is, and isBase64 tells the receiving side
// which of the two it got. Both follow from the same encode flag and must stay in step. For "Hi",
// standard base64 gives "SGk=" with isBase64 true on Android; other platforms send "Hi" with
// false.
void AddChatMessage(const std::string& receiverId, const std::string& text, bool isFriend, Ok ok,
                    Err err) {
    call(kAddChatMessage, ok, err, [&](Body& b) {
        bool encode = service::ctx::isAndroid();
        b.text("sender", own())
            .text("receiver", receiverId)
            .text("message", encode ? service::ctx::base64(text) : text)
            .boolean("isFriend", isFriend)
            .boolean("isBase64", encode);
    });
}

// One method serves both directions: isBlock says whether the chat with uid2 is to be blocked or
// opened again.
void BlockChat(const std::string& otherUserId, bool isBlock, Ok ok, Err err) {
    call(kBlockChat, ok, err, [&](Body& b) {
        b.text("uid", own()).text("uid2", otherUserId).boolean("isBlock", isBlock);
    });
}

void DeleteChatMessage(const WireId& messageId, Ok ok, Err err) {
    call(kDeleteChatMessage, ok, err,
         [&](Body& b) { b.text("uid", own()).asReceived("id", messageId); });
}

// Names the conversation by its two users, the player first, where DeleteChatMessage names a
// single message by its id.
void DeleteAllChatMessages(const std::string& otherUserId, Ok ok, Err err) {
    call(kDeleteAllChatMessages, ok, err,
         [&](Body& b) { b.text("uid", own()).text("uid2", otherUserId); });
}

// Takes no callbacks, and its row has no log texts either, so the caller learns nothing here about
// how the request ended.
void UpdateChatWithFriendsOnly(bool friendsOnly) {
    call(kUpdateChatWithFriendsOnly, {}, {},
         [&](Body& b) { b.text("uid", own()).boolean("isChatWithFriendsOnly", friendsOnly); });
}

// friendIds is a ready-made list in one text and is not reformatted; the caller has to bring it
// into the form the service expects. categoryId stays optional on its way into the body.
void GetHOF(const WireId& countryId, const std::optional<WireId>& categoryId,
            const std::string& friendIds, Ok ok, Err err) {
    call(kGetHOF, ok, err, [&](Body& b) {
        b.text("id", own())
            .asReceived("countryId", countryId)
            .asReceived("categoryId", categoryId)
            .text("Ids", friendIds);
    });
}

// Sends the ids as one text that looks like a list, not as a JSON array, and puts no quotes around
// the single ids. Input that is not an array, or an empty one, gives "[]".
void ValidateUsers(const Json& friends, Ok ok, Err err) {
    call(kValidateUsers, ok, err, [&](Body& b) {
        std::string ids = "[";
        if (friends.is_array()) {
            bool first = true;
            for (const auto& row : friends) {
                const Json* uid = row.is_object() && row.contains("uid") ? &row["uid"] : nullptr;
                // The comma depends on the row's position, not on whether an id was found, so a
                // row without a readable id keeps an empty place. Three rows that read as 12, none
                // and 34 give "[12,,34]".
                if (!first) ids += ",";
                ids += rec::asUserId(uid).value_or("");
                first = false;
            }
        }
        ids += "]";
        b.text("id", own()).text("ids", ids);
    });
}

// Sends the friends the service context holds at this moment, in the comma-led form of
// commaLedUids(). The friends list must be filled before this call; otherwise fids goes out empty.
void UpdateUserFriends(Ok ok, Err err) {
    call(kUpdateUserFriends, ok, err, [&](Body& b) {
        b.text("id", own())
            .text("fids", commaLedUids())
            .boolean("isNewUser", service::ctx::ownIsNewUser());
    });
}

void InviteFriend(const std::string& socialId, Ok ok, Err err) {
    call(kInviteFriend, ok, err, [&](Body& b) { b.text("id", own()).text("fid", socialId); });
}

// The same method reports a campaign with and without a click, told apart by isClicked. The result
// reaches only the row's log texts.
void UserReceiveCampaign(const WireId& campaignId, bool isClicked) {
    call(kUserReceiveCampaign, {}, {}, [&](Body& b) {
        b.text("uid", own()).asReceived("campaign", campaignId).boolean("isClicked", isClicked);
    });
}

// Checks the guard itself because a form cannot go through call(), which posts JSON. The check
// still comes before the player's id is read.
void AddQuestion(const service::ContributionForm& form, Ok ok, Err err) {
    if (!service::core::passGuard(kAddQuestion, err)) return;
    using service::core::decimalText;
    service::core::Form f;
    // Each field is written even when the form leaves it unset: texts become empty, isShow becomes
    // "false" and the mask position becomes 0. An Answer of 2 is sent as "2", an unset one as an
    // empty text, so it cannot be mistaken for answer 0. The mask's width and height are fixed,
    // and only its position comes from the form. The anser1 to anser3 keys are spelled that way on
    // purpose of matching the field names in use here, so leave them alone.
    f.field("Id", own().value_or(""))
        .field("catId", form.CatId ? form.CatId->text() : "")
        .field("answer", form.Answer ? std::to_string(*form.Answer) : "")
        .field("describe", form.describe.value_or(""))
        .field("anser1", form.Anser1.value_or(""))
        .field("anser2", form.Anser2.value_or(""))
        .field("anser3", form.Anser3.value_or(""))
        .field("isShow", form.isShow.value_or(false) ? "true" : "false")
        .field("maskX", decimalText(form.maskX.value_or(0)))
        .field("maskY", decimalText(form.maskY.value_or(0)))
        .field("maskW", "195")
        .field("maskH", "165");
    // A form without a picture skips the file part and is still sent. When there is a picture, it
    // is looked up in the caches folder; if it cannot be added, the failure is reported through
    // err and the upload does not start. err must still be intact at this point, which is why it
    // is moved only in the final send.
    if (form.Img && !f.file("myfile", *form.Img, platform::Folder::Caches)) {
        service::core::failBeforeSending(kAddQuestion, err);
        return;
    }
    service::core::sendUpload(kAddQuestion, f.done(), std::move(ok), std::move(err));
}

// Lists every row above, in the order of declaration. The list is kept by hand: a new row has to
// be added here too, or users of this table will not see it. The vector is built on the first call
// and lives until the program ends, so the returned reference and the pointers in it stay valid.
const std::vector<const service::core::Row*>& methodRows() {
    static const std::vector<const Row*> rows{&kDeleteGame,
                                              &kNudge,
                                              &kLoadGame,
                                              &kUseTool,
                                              &kGetUserTools,
                                              &kSearchNewOpponent,
                                              &kMarkUserEventAsShown,
                                              &kClearNotifications,
                                              &kGetFriendData,
                                              &kGetFreshMeat,
                                              &kGetBadges,
                                              &kUpdateCountry,
                                              &kGetAllCategories,
                                              &kGetCountries,
                                              &kGetLevelTable,
                                              &kRequestKey,
                                              &kSendKey,
                                              &kAddUnlockPayment,
                                              &kSetUnlockUser,
                                              &kUnlockedOptionFailure,
                                              &kGetQuestionLikes,
                                              &kGetFBUserQuestionLike,
                                              &kSetQuestionLike,
                                              &kGetFBUserQuestions,
                                              &kGetFBUserLikes,
                                              &kGetLikedMe,
                                              &kRemoveQuestion,
                                              &kAddComment,
                                              &kRemoveComment,
                                              &kUserReport,
                                              &kGetLatestContributions,
                                              &kGetChats,
                                              &kGetConversationMessages,
                                              &kAddChatMessage,
                                              &kBlockChat,
                                              &kDeleteChatMessage,
                                              &kDeleteAllChatMessages,
                                              &kUpdateChatWithFriendsOnly,
                                              &kGetHOF,
                                              &kValidateUsers,
                                              &kUpdateUserFriends,
                                              &kInviteFriend,
                                              &kUserReceiveCampaign,
                                              &kClientLog,
                                              &kAddQuestion};
    return rows;
}

}  // namespace ServerCalls
