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

constexpr Family F = Family::First;
constexpr Guard G = Guard::Guard;
constexpr Guard N = Guard::None;
constexpr Guard U = Guard::User;

// clang-format off
const Row kDeleteGame{"DeleteGame", "/DeleteGame", F, G, Reply::Nothing};
const Row kNudge{"Nudge", "/Nudge", F, G, Reply::Exchange};
const Row kLoadGame{"LoadGame", "/LoadGame", F, G};
const Row kUseTool{"UseTool", "/UseTool", F, G};
const Row kGetUserTools{"GetUserTools", "/GetUserTools", F, G};
const Row kSearchNewOpponent{"SearchNewOpponent", "/SearchNewOpponent", F, G};
const Row kMarkUserEventAsShown{"MarkUserEventAsShown", "/MarkUserEventAsShown", F, G};
const Row kClearNotifications{"ClearNotifications", "/ClearNotifications", F, G, Reply::Payload,
                              false, false, "Notifications cleared..", "Error in clear notifications"};
const Row kGetFriendData{"GetFriendData", "/GetFriendData", F, N};
const Row kGetFreshMeat{"GetFreshMeat", "/GetFreshMeat", F, G};
const Row kGetBadges{"GetBadges", "/GetBadges", F, G};
const Row kUpdateCountry{"UpdateCountry", "/UpdateCountry", F, G};
const Row kGetAllCategories{"GetAllCategories", "/GetAllCategories", F, G};
const Row kGetCountries{"GetCountries", "/GetCountries", F, N};
const Row kGetLevelTable{"GetLevelTable", "/GetLevelTable", F, N};
const Row kRequestKey{"RequestKey", "/SendUnlockKeyRequest", F, G};
const Row kSendKey{"SendKey", "/AddUnlockKey", F, G};
const Row kAddUnlockPayment{"AddUnlockPayment", "/AddUnlockPayment", F, G};
const Row kSetUnlockUser{"SetUnlockUser", "/SetUnlockUser", F, G};
const Row kUnlockedOptionFailure{"UnlockedOptionFailure", "/UnlockedOptionFailure", F, G};
const Row kGetQuestionLikes{"GetQuestionLikes", "/GetQuestionLikes", F, N};
const Row kGetFBUserQuestionLike{"GetFBUserQuestionLike", "/GetFBUserQuestionLike", F, G};
const Row kSetQuestionLike{"SetQuestionLike", "/SetQuestionLike", F, G};
const Row kGetFBUserQuestions{"GetFBUserQuestions", "/GetFBUserQuestions", F, G};
const Row kGetFBUserLikes{"GetFBUserLikes", "/GetFBUserLikes", F, G};
const Row kGetLikedMe{"GetLikedMe", "/GetLikedMe", F, G};
const Row kRemoveQuestion{"RemoveQuestion", "/RemoveQuestion", F, G};
const Row kAddComment{"AddComment", "/AddComment", F, G};
const Row kRemoveComment{"RemoveComment", "/RemoveComment", F, G};
const Row kUserReport{"UserReport", "/UserReport", F, G, Reply::Payload, false, false,
                      "Report success", "Report error"};
const Row kGetLatestContributions{"GetLatestContributions", "/GetLatestContributions", F, G};
const Row kGetChats{"GetChats", "/GetConversationsBoard", F, G};
const Row kGetConversationMessages{"GetConversationMessages", "/GetConversationMessages", F, G};
const Row kAddChatMessage{"AddChatMessage", "/AddChatMessage", F, G, Reply::Payload, true};
const Row kBlockChat{"BlockChat", "/BlockChat", F, G, Reply::Payload, true};
const Row kDeleteChatMessage{"DeleteChatMessage", "/DeleteChatMessage", F, G, Reply::Payload, true};
const Row kDeleteAllChatMessages{"DeleteAllChatMessages", "/DeleteAllChatMessages", F, G,
                                 Reply::Payload, true};
const Row kUpdateChatWithFriendsOnly{"UpdateChatWithFriendsOnly", "/UpdateChatWithFriendsOnly",
                                     F, G};
const Row kGetHOF{"GetHOF", "/GetHOFFriends", F, G};
const Row kValidateUsers{"ValidateUsers", "/ValidateUsers", F, U};
const Row kUpdateUserFriends{"UpdateUserFriends", "/UpdateUserFriends", F, G, Reply::Payload,
                             false, false, {}, "UpdateUserFriends ERROR"};
const Row kInviteFriend{"InviteFriend", "/InviteFriend", F, G};
const Row kUserReceiveCampaign{"UserReceiveCampaign", "/UserReceiveCampaign", F, G,
                               Reply::Payload, false, false, "UserReceiveCampaign success",
                               "UserReceiveCampaign error"};
const Row kClientLog{"ClientLog", "/ClientLog", F, N, Reply::Payload, false, false, {}, {}, true};
const Row kAddQuestion{"AddQuestion", "/AddQuestion.ashx", Family::Upload, U};
// clang-format on

// Applies the guard, then builds the body (which reads the player) and posts it.
template <class Build>
void call(const Row& row, Ok ok, Err err, Build build) {
    if (!service::core::passGuard(row, err)) return;
    Body b;
    build(b);
    service::core::sendServiceRequest(row, b.json(), std::move(ok), std::move(err));
}

std::optional<std::string> own() {
    return service::ctx::ownId();
}

// ",uid1,uid2": a comma before each friend's social-network id.
std::string commaLedUids() {
    std::string out;
    for (const auto& [ids, uid] : service::ctx::friendsUsing()) out += "," + uid.value_or("");
    return out;
}

}  // namespace

void ClientLog(const std::string& message, const std::string& level) {
    std::string id = "unknown id";
    std::string name = "unknown name";
    if (service::ctx::hasCurrentUser()) {
        id = own().value_or("");
        name = service::ctx::ownName();
    } else {
        service::ctx::print("ClientLog: no current user");
    }
    Body b;
    b.text("id", id).text("message", id + " | " + name + " | " + message).text("level", level);
    // The reply is ignored on purpose, whatever it is.
    service::core::sendServiceRequest(kClientLog, b.json(), {}, {});
}

void DeleteGame(const std::string& opponentId, Ok ok, Err err) {
    call(kDeleteGame, ok, err,
         [&](Body& b) { b.text("UserId", own()).text("UserId2", opponentId); });
}

void Nudge(const std::string& opponentId, Ok ok, Err err) {
    call(kNudge, ok, err, [&](Body& b) { b.text("UserId", own()).text("UserId2", opponentId); });
}

void LoadGame(const WireId& activeGameId, Ok ok, Err err) {
    call(kLoadGame, ok, err,
         [&](Body& b) { b.text("id", own()).asReceived("activeGameId", activeGameId); });
}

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

void MarkUserEventAsShown(const WireId& eventId, Ok ok, Err err,
                          std::optional<int> interactionStatus) {
    call(kMarkUserEventAsShown, ok, err, [&](Body& b) {
        b.asReceived("eventId", eventId).number("interactionStatus", interactionStatus);
    });
}

void ClearNotifications(const std::optional<WireId>& upToId) {
    call(kClearNotifications, {}, {}, [&](Body& b) {
        b.text("Id", own());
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

void GetCountries(Ok ok, Err err) {
    call(kGetCountries, ok, err, [](Body&) {});
}

void GetLevelTable(Ok ok, Err err) {
    call(kGetLevelTable, ok, err, [](Body&) {});
}

void RequestKey(const std::string& userId, Ok ok, Err err) {
    call(kRequestKey, ok, err, [&](Body& b) {
        std::string to = userId;
        for (const auto& [ids, uid] : service::ctx::friendsUsing()) {
            if (ids && *ids == userId && uid) {
                to = *uid;
                break;
            }
        }
        b.text("fromUserId", own()).text("toUserId", to);
    });
}

void SendKey(const std::string& toUserId, Ok ok, Err err) {
    call(kSendKey, ok, err,
         [&](Body& b) { b.text("fromUserId", own()).text("toUserId", toUserId); });
}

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

void RemoveComment(const WireId& commentId, Ok ok, Err err) {
    call(kRemoveComment, ok, err, [&](Body& b) { b.asReceived("commentId", commentId); });
}

void UserReport(const WireId& questionId, const Json& reason) {
    call(kUserReport, {}, {}, [&](Body& b) {
        b.text("Id", own()).asReceived("qid", questionId).asReceived("reason", &reason);
    });
}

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

void BlockChat(const std::string& otherUserId, bool isBlock, Ok ok, Err err) {
    call(kBlockChat, ok, err, [&](Body& b) {
        b.text("uid", own()).text("uid2", otherUserId).boolean("isBlock", isBlock);
    });
}

void DeleteChatMessage(const WireId& messageId, Ok ok, Err err) {
    call(kDeleteChatMessage, ok, err,
         [&](Body& b) { b.text("uid", own()).asReceived("id", messageId); });
}

void DeleteAllChatMessages(const std::string& otherUserId, Ok ok, Err err) {
    call(kDeleteAllChatMessages, ok, err,
         [&](Body& b) { b.text("uid", own()).text("uid2", otherUserId); });
}

void UpdateChatWithFriendsOnly(bool friendsOnly) {
    call(kUpdateChatWithFriendsOnly, {}, {},
         [&](Body& b) { b.text("uid", own()).boolean("isChatWithFriendsOnly", friendsOnly); });
}

void GetHOF(const WireId& countryId, const std::optional<WireId>& categoryId,
            const std::string& friendIds, Ok ok, Err err) {
    call(kGetHOF, ok, err, [&](Body& b) {
        b.text("id", own())
            .asReceived("countryId", countryId)
            .asReceived("categoryId", categoryId)
            .text("Ids", friendIds);
    });
}

void ValidateUsers(const Json& friends, Ok ok, Err err) {
    call(kValidateUsers, ok, err, [&](Body& b) {
        std::string ids = "[";
        if (friends.is_array()) {
            bool first = true;
            for (const auto& row : friends) {
                const Json* uid = row.is_object() && row.contains("uid") ? &row["uid"] : nullptr;
                if (!first) ids += ",";
                ids += rec::asUserId(uid).value_or("");
                first = false;
            }
        }
        ids += "]";
        b.text("id", own()).text("ids", ids);
    });
}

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

void UserReceiveCampaign(const WireId& campaignId, bool isClicked) {
    call(kUserReceiveCampaign, {}, {}, [&](Body& b) {
        b.text("uid", own()).asReceived("campaign", campaignId).boolean("isClicked", isClicked);
    });
}

void AddQuestion(const service::ContributionForm& form, Ok ok, Err err) {
    if (!service::core::passGuard(kAddQuestion, err)) return;
    using service::core::decimalText;
    service::core::Form f;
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
    if (form.Img && !f.file("myfile", *form.Img, platform::Folder::Caches)) {
        service::core::failBeforeSending(kAddQuestion, err);
        return;
    }
    service::core::sendUpload(kAddQuestion, f.done(), std::move(ok), std::move(err));
}

}  // namespace ServerCalls

const std::vector<const service::core::Row*>& service::core::serverCallsRows() {
    static const std::vector<const Row*> rows{&ServerCalls::kDeleteGame,
                                              &ServerCalls::kNudge,
                                              &ServerCalls::kLoadGame,
                                              &ServerCalls::kUseTool,
                                              &ServerCalls::kGetUserTools,
                                              &ServerCalls::kSearchNewOpponent,
                                              &ServerCalls::kMarkUserEventAsShown,
                                              &ServerCalls::kClearNotifications,
                                              &ServerCalls::kGetFriendData,
                                              &ServerCalls::kGetFreshMeat,
                                              &ServerCalls::kGetBadges,
                                              &ServerCalls::kUpdateCountry,
                                              &ServerCalls::kGetAllCategories,
                                              &ServerCalls::kGetCountries,
                                              &ServerCalls::kGetLevelTable,
                                              &ServerCalls::kRequestKey,
                                              &ServerCalls::kSendKey,
                                              &ServerCalls::kAddUnlockPayment,
                                              &ServerCalls::kSetUnlockUser,
                                              &ServerCalls::kUnlockedOptionFailure,
                                              &ServerCalls::kGetQuestionLikes,
                                              &ServerCalls::kGetFBUserQuestionLike,
                                              &ServerCalls::kSetQuestionLike,
                                              &ServerCalls::kGetFBUserQuestions,
                                              &ServerCalls::kGetFBUserLikes,
                                              &ServerCalls::kGetLikedMe,
                                              &ServerCalls::kRemoveQuestion,
                                              &ServerCalls::kAddComment,
                                              &ServerCalls::kRemoveComment,
                                              &ServerCalls::kUserReport,
                                              &ServerCalls::kGetLatestContributions,
                                              &ServerCalls::kGetChats,
                                              &ServerCalls::kGetConversationMessages,
                                              &ServerCalls::kAddChatMessage,
                                              &ServerCalls::kBlockChat,
                                              &ServerCalls::kDeleteChatMessage,
                                              &ServerCalls::kDeleteAllChatMessages,
                                              &ServerCalls::kUpdateChatWithFriendsOnly,
                                              &ServerCalls::kGetHOF,
                                              &ServerCalls::kValidateUsers,
                                              &ServerCalls::kUpdateUserFriends,
                                              &ServerCalls::kInviteFriend,
                                              &ServerCalls::kUserReceiveCampaign,
                                              &ServerCalls::kClientLog,
                                              &ServerCalls::kAddQuestion};
    return rows;
}
