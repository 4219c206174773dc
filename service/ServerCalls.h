// The first service ("/AppService.svc"), the server-side log and the upload of a contribution.
// Every method returns at once; at most one of ok and err runs, once, later on the main loop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "service/ServiceRecords.h"
#include "service/ServiceURL.h"

namespace service::core {
struct Row;
}

namespace ServerCalls {

using service::Err;
using service::Json;
using service::Ok;
using WireId = rec::WireId;

struct ClientLogLevel {
    static constexpr const char* Error = "Error";
    static constexpr const char* Warn = "Warn";
    static constexpr const char* Debug = "Debug";
    static constexpr const char* Info = "Info";
};

// Fire and forget: no callbacks, the reply is ignored.
void ClientLog(const std::string& message, const std::string& level);

// ---- Matches, rounds and boosters ----
void DeleteGame(const std::string& opponentId, Ok ok = {}, Err err = {});
void Nudge(const std::string& opponentId, Ok ok = {}, Err err = {});
void LoadGame(const WireId& activeGameId, Ok ok = {}, Err err = {});
void UseTool(const WireId& activeGameId, int toolId, const WireId& questionId, Ok ok = {},
             Err err = {}, const std::optional<std::string>& opponentId = std::nullopt);
void GetUserTools(Ok ok = {}, Err err = {});
void SearchNewOpponent(Ok ok = {}, Err err = {});

// ---- Server events and notifications ----
void MarkUserEventAsShown(const WireId& eventId, Ok ok = {}, Err err = {},
                          std::optional<int> interactionStatus = std::nullopt);
// Absent: no notification came; the number 0 goes instead.
void ClearNotifications(const std::optional<WireId>& upToId);

// ---- Other players ----
void GetFriendData(const std::string& userId, Ok ok = {}, Err err = {});
void GetFreshMeat(Ok ok = {}, Err err = {});
void GetBadges(const std::string& userId, Ok ok = {}, Err err = {});
void UpdateCountry(const WireId& countryId, Ok ok = {}, Err err = {});

// ---- Reference tables ----
void GetAllCategories(Ok ok = {}, Err err = {});
void GetCountries(Ok ok = {}, Err err = {});
void GetLevelTable(Ok ok = {}, Err err = {});

// ---- Level lock, keys, doors and payment ----
void RequestKey(const std::string& userId, Ok ok = {}, Err err = {});
void SendKey(const std::string& toUserId, Ok ok = {}, Err err = {});
void AddUnlockPayment(int64_t coins, Ok ok = {}, Err err = {});
void SetUnlockUser(Ok ok = {}, Err err = {});
void UnlockedOptionFailure(Ok ok = {}, Err err = {});

// ---- Challenges and likes ----
void GetQuestionLikes(const WireId& questionId, Ok ok = {}, Err err = {});
void GetFBUserQuestionLike(const WireId& questionId, Ok ok = {}, Err err = {});
void SetQuestionLike(const WireId& questionId, int status, Ok ok = {}, Err err = {});
void GetFBUserQuestions(Ok ok = {}, Err err = {},
                        const std::optional<std::string>& userId = std::nullopt);
void GetFBUserLikes(Ok ok = {}, Err err = {},
                    const std::optional<std::string>& userId = std::nullopt);
void GetLikedMe(Ok ok = {}, Err err = {});
void RemoveQuestion(const WireId& questionId, Ok ok = {}, Err err = {});

// ---- Comments and reports ----
void AddComment(const WireId& questionId, const std::string& text, Ok ok = {}, Err err = {});
void RemoveComment(const WireId& commentId, Ok ok = {}, Err err = {});
// reason goes as given: the number 1, or a text id ("1" to "4").
void UserReport(const WireId& questionId, const Json& reason);

// ---- Newest contributions ----
void GetLatestContributions(Ok ok = {}, Err err = {});

// ---- Chat ----
void GetChats(const std::string& userId, Ok ok = {}, Err err = {});
void GetConversationMessages(const std::string& otherUserId, Ok ok = {}, Err err = {});
// These four call err with no value on any failure.
void AddChatMessage(const std::string& receiverId, const std::string& text, bool isFriend,
                    Ok ok = {}, Err err = {});
void BlockChat(const std::string& otherUserId, bool isBlock, Ok ok = {}, Err err = {});
void DeleteChatMessage(const WireId& messageId, Ok ok = {}, Err err = {});
void DeleteAllChatMessages(const std::string& otherUserId, Ok ok = {}, Err err = {});
void UpdateChatWithFriendsOnly(bool friendsOnly);

// ---- Hall of fame ----
// friendIds: "," + uid for each friend, "" with none.
void GetHOF(const WireId& countryId, const std::optional<WireId>& categoryId,
            const std::string& friendIds, Ok ok = {}, Err err = {});

// ---- Social-network friends ----
// friends: the friend rows, each with its uid.
void ValidateUsers(const Json& friends, Ok ok = {}, Err err = {});
void UpdateUserFriends(Ok ok = {}, Err err = {});
void InviteFriend(const std::string& socialId, Ok ok = {}, Err err = {});

// ---- Campaign pop-up ----
void UserReceiveCampaign(const WireId& campaignId, bool isClicked);

// ---- Upload to the upload host ----
// ok gets no value on a status-200 reply, which is not decoded.
void AddQuestion(const service::ContributionForm& form, Ok ok = {}, Err err = {});

// What each method above sends and how it judges the reply, one row per method.
const std::vector<const service::core::Row*>& methodRows();

}  // namespace ServerCalls
