// The second service ("/AppPictowService.svc") and the handlers ("/Handlers/NAME.ashx").
// ok gets the whole decoded reply (GetUser alone hands on Value of d); err gets a ServiceError.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "service/ServiceRecords.h"
#include "service/ServiceURL.h"

namespace service::core {
struct Row;
}

namespace ServerCalls_v2 {

using service::Err;
using service::Json;
using service::Ok;
using WireId = rec::WireId;

// False only when IsSuccess (top level, else of d) is the boolean false.
bool isSuccessResponse(const Json* body);

// ---- Handlers ----
void Login(const service::LoginParams& params, Ok ok = {}, Err err = {});
void SignUp(const service::SignUpParams& params, Ok ok = {}, Err err = {});
void ChangeImage(const std::string& fileName, platform::Folder folder, Ok ok = {}, Err err = {});

// ---- Account and profile ----
void RequestPasswordRecovery(const std::string& email, Ok ok = {}, Err err = {});
void ChangePassword(const std::string& oldPassword, const std::string& newPassword, Ok ok = {},
                    Err err = {});
void SendMailConfirmation(const std::string& email, Ok ok = {}, Err err = {});
void ChangeName(const std::string& firstName, const std::string& lastName, Ok ok = {},
                Err err = {});
void ChangeGender(const std::string& gender, Ok ok = {}, Err err = {});
void UpdateEmail(const std::string& email, Ok ok = {}, Err err = {});
void FacebookConnect(const std::string& socialId, Ok ok = {}, Err err = {});
// Fills LoginErrorMessages and ProfileErrorMessages before ok runs.
void GetErrorMessages(int group, Ok ok = {}, Err err = {});

// ---- Players, dashboard and reference data ----
// The game's own id and the placeholder id answer at once, before returning, with nothing sent.
void GetUser(const std::string& userId, Ok ok = {}, Err err = {});
void GetUserCategories(const std::string& userId, Ok ok = {}, Err err = {});
void GetUserDashboardData(Ok ok = {}, Err err = {});
void GetUserEvents(const std::string& userId, Ok ok = {}, Err err = {});
void GetCategoryRank(Ok ok = {}, Err err = {});

// ---- Rounds and brain cells ----
void CreateUserGame(const WireId& categoryId, Ok ok = {}, Err err = {});
// Values other than the user ids go as the round record holds them; absent ones are left out.
// The body is kept in the player's settings until the service takes it or refuses it.
void UpdateActiveGame(const WireId& activeGameId, const std::string& userId1,
                      const std::string& userId2, const std::optional<Json>& answer1,
                      const std::optional<Json>& answer2, const std::optional<Json>& answer3,
                      const std::optional<Json>& totalCoins,
                      const std::optional<Json>& answer1Coins,
                      const std::optional<Json>& answer2Coins,
                      const std::optional<Json>& answer3Coins, Ok ok = {}, Err err = {});
// Whether a round of the logged-in player waits to be sent again.
bool HasUnsentRounds();
// Sends each kept round of the logged-in player again, once, with the body it had; done runs
// when every one has its answer (at once when none waits).
void ResendUnsentRounds(std::function<void()> done);
void AddCoins(int64_t coins, Ok ok = {}, Err err = {});
void CatMeow(Ok ok = {}, Err err = {});

// ---- Shared challenges ----
void GetAllShares(int tab, Ok ok = {}, Err err = {},
                  const std::optional<WireId>& categoryId = std::nullopt);

// What each method above sends and how it judges the reply, one row per method.
const std::vector<const service::core::Row*>& methodRows();

}  // namespace ServerCalls_v2
