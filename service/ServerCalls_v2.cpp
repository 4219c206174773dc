#include "service/ServerCalls_v2.h"

#include "platform/net/Json.h"
#include "service/ServiceContext.h"
#include "service/ServiceCore.h"

namespace ServerCalls_v2 {
namespace {

using service::core::Family;
using service::core::Guard;
using service::core::Reply;
using service::core::Row;
using Body = rec::Body;

constexpr Family S = Family::Second;
constexpr Family H = Family::Handler;
constexpr Guard G = Guard::Guard;
constexpr Guard N = Guard::None;
constexpr Guard U = Guard::User;
constexpr Reply P = Reply::Payload;

// clang-format off
const Row kLogin{"Login", "login", H, N, P, false, true};
const Row kSignUp{"SignUp", "SignUp", H, N, P, false, true};
const Row kChangeImage{"ChangeImage", "AddProfileImage", H, U};
const Row kRequestPasswordRecovery{"RequestPasswordRecovery", "PasswordRecovery", S, N};
const Row kChangePassword{"ChangePassword", "UpdatePassword", S, U, P, false, true};
const Row kSendMailConfirmation{"SendMailConfirmation", "SendeMailConfirmation", S, N};
const Row kChangeName{"ChangeName", "UpdateUserName", S, U};
const Row kChangeGender{"ChangeGender", "UpdateGender", S, U};
const Row kUpdateEmail{"UpdateEmail", "UpdateEmail", S, U};
const Row kFacebookConnect{"FacebookConnect", "FacebookConnect", S, U};
const Row kGetErrorMessages{"GetErrorMessages", "GetErrorMessages", S, N};
const Row kGetUser{"GetUser", "GetUser", S, N};
const Row kGetUserCategories{"GetUserCategories", "GetUserCategories", S, N};
const Row kGetUserDashboardData{"GetUserDashboardData", "GetUserDashboardData", S, U};
const Row kGetUserEvents{"GetUserEvents", "GetUserEvents", S, N};
const Row kGetCategoryRank{"GetCategoryRank", "GetCategoryRank", S, N};
const Row kCreateUserGame{"CreateUserGame", "CreateUserGame", S, U};
const Row kUpdateActiveGame{"UpdateActiveGame", "UpdateActiveGame", S, G};
const Row kAddCoins{"AddCoins", "AddCoins", S, U};
const Row kCatMeow{"CatMeow", "CatMeow", S, U};
const Row kGetAllShares{"GetAllShares", "GetAllShares", S, U};
// clang-format on

template <class Build>
void call(const Row& row, Ok ok, Err err, Build build) {
    if (!service::core::passGuard(row, err)) return;
    Body b;
    build(b);
    service::core::sendNewServiceRequest(row, platform::toJsonText(b.json()), std::move(ok),
                                         std::move(err));
}

std::optional<std::string> own() {
    return service::ctx::ownId();
}

const char* osText() {
    return service::ctx::isAndroid() ? "2" : "1";
}
int osNumber() {
    return service::ctx::isAndroid() ? 2 : 1;
}

// Value of d of a decoded second-service reply; null when absent.
const Json* valueOfD(const Json& body) {
    if (!body.is_object()) return nullptr;
    auto d = body.find("d");
    if (d == body.end() || !d->is_object()) return nullptr;
    auto v = d->find("Value");
    return v == d->end() || v->is_null() ? nullptr : &*v;
}

void fillErrorMessages(int group, const Json& reply) {
    auto& login = service::ctx::LoginErrorMessages();
    auto& profile = service::ctx::ProfileErrorMessages();
    if (group == 0 || group == 1) login = rec::Record(Json::object());
    if (group == 0 || group == 2) profile = rec::Record(Json::object());
    const Json* rows = valueOfD(reply);
    if (!rows || !rows->is_array()) return;
    for (const auto& j : *rows) {
        service::ErrorMessageEntry row(j);
        auto g = row.Group();
        rec::Record* table = g == "Login" ? &login : g == "Profile" ? &profile : nullptr;
        if (!table) continue;
        if (!table->present()) *table = rec::Record(Json::object());
        auto type = row.Type();
        auto message = row.Message();
        if (type && message) table->set(*type, Json(*message));
    }
}

}  // namespace

void Login(const service::LoginParams& p, Ok ok, Err err) {
    if (!service::core::passGuard(kLogin, err)) return;
    Body b;
    b.number("Account", p.account)
        .text("Email", p.email)
        .text("Password", p.pass)
        .number("appVersion", service::ctx::version())
        .text("device_id", service::ctx::deviceToken())
        .number("os", osNumber())
        .text("id", p.id)
        .text("first_name", p.first_name)
        .text("last_name", p.last_name)
        .text("gender", p.gender)
        .text("location", p.location);
    service::core::sendHandlerRequest(kLogin, {false, platform::toJsonText(b.json()), {}},
                                      std::move(ok), std::move(err));
}

void SignUp(const service::SignUpParams& p, Ok ok, Err err) {
    if (!service::core::passGuard(kSignUp, err)) return;
    service::core::Form f;
    f.field("first_name", p.fName.value_or(""))
        .field("last_name", p.lName.value_or(""))
        .field("device_id", service::ctx::deviceToken())
        .field("appversion", std::to_string(service::ctx::version()))
        .field("os", osText())
        .field("gender", p.gender.value_or(""))
        .field("email", p.email.value_or(""))
        .field("password", p.pass.value_or(""))
        .field("countryId", p.location ? p.location->text() : "");
    if (p.Img && !f.file("profileImg", *p.Img, p.baseDir)) {
        service::core::failBeforeSending(kSignUp, err);
        return;
    }
    service::core::sendHandlerRequest(kSignUp, f.done(), std::move(ok), std::move(err));
}

void ChangeImage(const std::string& fileName, platform::Folder folder, Ok ok, Err err) {
    if (!service::core::passGuard(kChangeImage, err)) return;
    service::core::Form f;
    f.field("userId", own().value_or(""));
    if (!f.file("profileImg", fileName, folder)) {
        service::core::failBeforeSending(kChangeImage, err);
        return;
    }
    service::core::sendHandlerRequest(kChangeImage, f.done(), std::move(ok), std::move(err));
}

void RequestPasswordRecovery(const std::string& email, Ok ok, Err err) {
    call(kRequestPasswordRecovery, ok, err, [&](Body& b) { b.text("toMail", email); });
}

void ChangePassword(const std::string& oldPassword, const std::string& newPassword, Ok ok,
                    Err err) {
    call(kChangePassword, ok, err, [&](Body& b) {
        b.text("userId", own()).text("oldPassword", oldPassword).text("newPassword", newPassword);
    });
}

void SendMailConfirmation(const std::string& email, Ok ok, Err err) {
    call(kSendMailConfirmation, ok, err, [&](Body& b) { b.text("toMail", email); });
}

void ChangeName(const std::string& firstName, const std::string& lastName, Ok ok, Err err) {
    call(kChangeName, ok, err, [&](Body& b) {
        b.text("userId", own()).text("firstName", firstName).text("lastName", lastName);
    });
}

void ChangeGender(const std::string& gender, Ok ok, Err err) {
    call(kChangeGender, ok, err, [&](Body& b) { b.text("userId", own()).text("gender", gender); });
}

void UpdateEmail(const std::string& email, Ok ok, Err err) {
    call(kUpdateEmail, ok, err, [&](Body& b) { b.text("userId", own()).text("mail", email); });
}

void FacebookConnect(const std::string& socialId, Ok ok, Err err) {
    call(kFacebookConnect, ok, err,
         [&](Body& b) { b.text("userId", own()).text("facebookId", socialId); });
}

void GetErrorMessages(int group, Ok ok, Err err) {
    Ok filled = [group, ok = std::move(ok)](service::Value reply) {
        if (reply) fillErrorMessages(group, *reply);
        if (ok) ok(std::move(reply));
    };
    call(kGetErrorMessages, std::move(filled), err,
         [&](Body& b) { b.number("errorGroup", group); });
}

void GetUser(const std::string& userId, Ok ok, Err err) {
    if (userId == service::ctx::systemUserId() || userId == service::ctx::unknownUserId()) {
        bool system = userId == service::ctx::systemUserId();
        if (ok)
            ok(std::make_shared<Json>(
                Json{{"FirstName", system ? "Pictowits" : ""},
                     {"LastName", ""},
                     {"Picture", system ? "Images/AddQ/sysicon.png" : "Images/PopUp/player.png"}}));
        return;
    }
    Ok unwrap = [ok = std::move(ok)](service::Value reply) {
        if (!ok) return;
        const Json* v = reply ? valueOfD(*reply) : nullptr;
        ok(v ? std::make_shared<Json>(*v) : nullptr);
    };
    call(kGetUser, std::move(unwrap), err, [&](Body& b) { b.text("userId", userId); });
}

void GetUserCategories(const std::string& userId, Ok ok, Err err) {
    call(kGetUserCategories, ok, err, [&](Body& b) { b.text("userId", userId); });
}

void GetUserDashboardData(Ok ok, Err err) {
    call(kGetUserDashboardData, ok, err,
         [&](Body& b) { b.text("userId", own()).text("qty", std::string("500")); });
}

void GetUserEvents(const std::string& userId, Ok ok, Err err) {
    call(kGetUserEvents, ok, err, [&](Body& b) { b.text("userId", userId); });
}

void GetCategoryRank(Ok ok, Err err) {
    call(kGetCategoryRank, ok, err, [](Body&) {});
}

void CreateUserGame(const WireId& categoryId, Ok ok, Err err) {
    call(kCreateUserGame, ok, err, [&](Body& b) {
        b.text("id", own())
            .text("withId", service::ctx::curGameOpponentUid())
            .asReceived("categoryId", categoryId);
    });
}

void UpdateActiveGame(const WireId& activeGameId, const std::string& userId1,
                      const std::string& userId2, const std::optional<Json>& answer1,
                      const std::optional<Json>& answer2, const std::optional<Json>& answer3,
                      const std::optional<Json>& totalCoins,
                      const std::optional<Json>& answer1Coins,
                      const std::optional<Json>& answer2Coins,
                      const std::optional<Json>& answer3Coins, Ok ok, Err err) {
    call(kUpdateActiveGame, ok, err, [&](Body& b) {
        b.text("id", own())
            .asReceived("activeGameId", activeGameId)
            .text("FBUserId", userId1)
            .text("FBUserId2", userId2)
            .asReceived("Answer1", answer1)
            .asReceived("Answer2", answer2)
            .asReceived("Answer3", answer3)
            .asReceived("totalCoins", totalCoins)
            .asReceived("Answer1Coins", answer1Coins)
            .asReceived("Answer2Coins", answer2Coins)
            .asReceived("Answer3Coins", answer3Coins);
    });
}

void AddCoins(int64_t coins, Ok ok, Err err) {
    call(kAddCoins, ok, err, [&](Body& b) {
        b.text("userId", own())
            .number("coins", coins)
            .text("reason", std::string("Double or Nothing"))
            .text("type", std::string("15"));
    });
}

void CatMeow(Ok ok, Err err) {
    call(kCatMeow, ok, err, [&](Body& b) { b.text("userId", own()); });
}

void GetAllShares(int tab, Ok ok, Err err, const std::optional<WireId>& categoryId) {
    call(kGetAllShares, ok, err, [&](Body& b) {
        b.text("userId", own()).number("tab", tab).asReceived("categoryId", categoryId);
    });
}

}  // namespace ServerCalls_v2

const std::vector<const service::core::Row*>& service::core::serverCallsV2Rows() {
    static const std::vector<const Row*> rows{&ServerCalls_v2::kLogin,
                                              &ServerCalls_v2::kSignUp,
                                              &ServerCalls_v2::kChangeImage,
                                              &ServerCalls_v2::kRequestPasswordRecovery,
                                              &ServerCalls_v2::kChangePassword,
                                              &ServerCalls_v2::kSendMailConfirmation,
                                              &ServerCalls_v2::kChangeName,
                                              &ServerCalls_v2::kChangeGender,
                                              &ServerCalls_v2::kUpdateEmail,
                                              &ServerCalls_v2::kFacebookConnect,
                                              &ServerCalls_v2::kGetErrorMessages,
                                              &ServerCalls_v2::kGetUser,
                                              &ServerCalls_v2::kGetUserCategories,
                                              &ServerCalls_v2::kGetUserDashboardData,
                                              &ServerCalls_v2::kGetUserEvents,
                                              &ServerCalls_v2::kGetCategoryRank,
                                              &ServerCalls_v2::kCreateUserGame,
                                              &ServerCalls_v2::kUpdateActiveGame,
                                              &ServerCalls_v2::kAddCoins,
                                              &ServerCalls_v2::kCatMeow,
                                              &ServerCalls_v2::kGetAllShares};
    return rows;
}
