#include "service/ServerCalls_v2.h"

#include <algorithm>
#include <memory>
#include <set>

#include "platform/core/Json.h"
#include "service/ServiceContext.h"
#include "service/ServiceCore.h"
#include "shell/base/Globals.h"

namespace ServerCalls_v2 {
namespace {

using service::core::Family;
using service::core::Guard;
using service::core::Reply;
using service::core::Row;
using Body = rec::Body;

const Row kLogin{.name = "Login",
                 .path = "login",
                 .family = Family::Handler,
                 .guard = Guard::NoPlayerNeeded,
                 .secret = true};
const Row kSignUp{.name = "SignUp",
                  .path = "SignUp",
                  .family = Family::Handler,
                  .guard = Guard::NoPlayerNeeded,
                  .secret = true};
const Row kChangeImage{.name = "ChangeImage",
                       .path = "AddProfileImage",
                       .family = Family::Handler,
                       .guard = Guard::QuietWithoutPlayer};
const Row kRequestPasswordRecovery{.name = "RequestPasswordRecovery",
                                   .path = "PasswordRecovery",
                                   .family = Family::Second,
                                   .guard = Guard::NoPlayerNeeded};
const Row kChangePassword{.name = "ChangePassword",
                          .path = "UpdatePassword",
                          .family = Family::Second,
                          .guard = Guard::QuietWithoutPlayer,
                          .secret = true};
const Row kSendMailConfirmation{.name = "SendMailConfirmation",
                                .path = "SendeMailConfirmation",
                                .family = Family::Second,
                                .guard = Guard::NoPlayerNeeded};
const Row kChangeName{.name = "ChangeName",
                      .path = "UpdateUserName",
                      .family = Family::Second,
                      .guard = Guard::QuietWithoutPlayer};
const Row kChangeGender{.name = "ChangeGender",
                        .path = "UpdateGender",
                        .family = Family::Second,
                        .guard = Guard::QuietWithoutPlayer};
const Row kUpdateEmail{.name = "UpdateEmail",
                       .path = "UpdateEmail",
                       .family = Family::Second,
                       .guard = Guard::QuietWithoutPlayer};
const Row kFacebookConnect{.name = "FacebookConnect",
                           .path = "FacebookConnect",
                           .family = Family::Second,
                           .guard = Guard::QuietWithoutPlayer};
const Row kGetErrorMessages{.name = "GetErrorMessages",
                            .path = "GetErrorMessages",
                            .family = Family::Second,
                            .guard = Guard::NoPlayerNeeded};
const Row kGetUser{
    .name = "GetUser", .path = "GetUser", .family = Family::Second, .guard = Guard::NoPlayerNeeded};
const Row kGetUserCategories{.name = "GetUserCategories",
                             .path = "GetUserCategories",
                             .family = Family::Second,
                             .guard = Guard::NoPlayerNeeded};
const Row kGetUserDashboardData{.name = "GetUserDashboardData",
                                .path = "GetUserDashboardData",
                                .family = Family::Second,
                                .guard = Guard::QuietWithoutPlayer};
const Row kGetUserEvents{.name = "GetUserEvents",
                         .path = "GetUserEvents",
                         .family = Family::Second,
                         .guard = Guard::NoPlayerNeeded};
const Row kGetCategoryRank{.name = "GetCategoryRank",
                           .path = "GetCategoryRank",
                           .family = Family::Second,
                           .guard = Guard::NoPlayerNeeded};
const Row kCreateUserGame{.name = "CreateUserGame",
                          .path = "CreateUserGame",
                          .family = Family::Second,
                          .guard = Guard::QuietWithoutPlayer};
const Row kUpdateActiveGame{.name = "UpdateActiveGame",
                            .path = "UpdateActiveGame",
                            .family = Family::Second,
                            .guard = Guard::ErrWithoutPlayer};
const Row kAddCoins{.name = "AddCoins",
                    .path = "AddCoins",
                    .family = Family::Second,
                    .guard = Guard::QuietWithoutPlayer};
const Row kCatMeow{.name = "CatMeow",
                   .path = "CatMeow",
                   .family = Family::Second,
                   .guard = Guard::QuietWithoutPlayer};
const Row kGetAllShares{.name = "GetAllShares",
                        .path = "GetAllShares",
                        .family = Family::Second,
                        .guard = Guard::QuietWithoutPlayer};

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

void fillErrorMessages(int group, const Json& reply) {
    auto& login = service::ctx::LoginErrorMessages();
    auto& profile = service::ctx::ProfileErrorMessages();
    if (group == 0 || group == 1) login = rec::Record(Json::object());
    if (group == 0 || group == 2) profile = rec::Record(Json::object());
    auto rows = service::valueOf(&reply, "GetErrorMessages", service::Shape::List);
    if (!rows) return;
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

bool isSuccessResponse(const Json* body) {
    return service::core::isSuccessResponse(body);
}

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
        auto v = service::valueOf(reply, "GetUser");
        ok(v ? std::make_shared<Json>(std::move(*v)) : nullptr);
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

namespace {

// A round's answers stay in the player's settings until the service has taken them or refused
// them, so that a round played while the service was away is not lost: one body text per round,
// oldest first.
const std::string kUnsentRounds = "UnsentRounds";

std::vector<std::string> unsentRounds() {
    std::vector<std::string> out;
    auto v = G().settings ? G().settings->get(kUnsentRounds) : std::nullopt;
    if (!v || !v->is_array()) return out;
    for (const Json& t : *v)
        if (t.is_string()) out.push_back(t.get<std::string>());
    return out;
}

void storeUnsentRounds(const std::vector<std::string>& bodies) {
    if (!G().settings) return;
    if (bodies.empty()) return G().settings->set(kUnsentRounds, std::nullopt);
    Json list = Json::array();
    for (const auto& b : bodies) list.push_back(b);
    G().settings->set(kUnsentRounds, list);
}

void keepUnsent(const std::string& body) {
    auto bodies = unsentRounds();
    if (std::find(bodies.begin(), bodies.end(), body) == bodies.end()) bodies.push_back(body);
    storeUnsentRounds(bodies);
}

void dropUnsent(const std::string& body) {
    auto bodies = unsentRounds();
    bodies.erase(std::remove(bodies.begin(), bodies.end(), body), bodies.end());
    storeUnsentRounds(bodies);
}

// Taken, or refused by the service: either way the service has the last word on the round. A
// failure with no reply from the service keeps it.
bool settled(const service::ServiceError* e) {
    return !e || e->kind == service::ServiceError::Kind::Rejected ||
           (e->status >= 400 && e->status < 500);
}

// The kept rounds on their way now, which a resend leaves alone.
std::set<std::string>& inFlight() {
    static std::set<std::string> bodies;
    return bodies;
}

// Sends a kept round; the outcome settles it or keeps it for the next try.
void sendKept(const std::string& body, Ok ok, Err err) {
    inFlight().insert(body);
    service::core::sendNewServiceRequest(
        kUpdateActiveGame, body,
        [body, ok = std::move(ok)](service::Value v) {
            inFlight().erase(body);
            dropUnsent(body);
            if (ok) ok(std::move(v));
        },
        [body, err = std::move(err)](const service::ServiceError* e) {
            inFlight().erase(body);
            if (settled(e)) dropUnsent(body);
            if (err) err(e);
        });
}

// The kept rounds of the player logged in now.
std::vector<std::string> myUnsentRounds() {
    std::vector<std::string> mine;
    const auto me = own();
    if (!me) return mine;
    for (const auto& text : unsentRounds()) {
        auto body = platform::parseJson(text);
        if (body && body->is_object() && body->value("id", "") == *me && !inFlight().count(text))
            mine.push_back(text);
    }
    return mine;
}

}  // namespace

bool HasUnsentRounds() {
    return !myUnsentRounds().empty();
}

void ResendUnsentRounds(std::function<void()> done) {
    const std::vector<std::string> bodies = myUnsentRounds();
    if (bodies.empty()) {
        if (done) done();
        return;
    }
    auto left = std::make_shared<size_t>(bodies.size());
    auto one = [left, done](auto&&...) {
        if (--*left == 0 && done) done();
    };
    for (const auto& body : bodies) {
        service::ctx::print("UpdateActiveGame: sending a round kept since it was played");
        sendKept(body, one, one);
    }
}

void UpdateActiveGame(const WireId& activeGameId, const std::string& userId1,
                      const std::string& userId2, const std::optional<Json>& answer1,
                      const std::optional<Json>& answer2, const std::optional<Json>& answer3,
                      const std::optional<Json>& totalCoins,
                      const std::optional<Json>& answer1Coins,
                      const std::optional<Json>& answer2Coins,
                      const std::optional<Json>& answer3Coins, Ok ok, Err err) {
    if (!service::core::passGuard(kUpdateActiveGame, err)) return;
    Body b;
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
    std::string body = platform::toJsonText(b.json());
    keepUnsent(body);
    sendKept(body, std::move(ok), std::move(err));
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

const std::vector<const service::core::Row*>& methodRows() {
    static const std::vector<const Row*> rows{&kLogin,
                                              &kSignUp,
                                              &kChangeImage,
                                              &kRequestPasswordRecovery,
                                              &kChangePassword,
                                              &kSendMailConfirmation,
                                              &kChangeName,
                                              &kChangeGender,
                                              &kUpdateEmail,
                                              &kFacebookConnect,
                                              &kGetErrorMessages,
                                              &kGetUser,
                                              &kGetUserCategories,
                                              &kGetUserDashboardData,
                                              &kGetUserEvents,
                                              &kGetCategoryRank,
                                              &kCreateUserGame,
                                              &kUpdateActiveGame,
                                              &kAddCoins,
                                              &kCatMeow,
                                              &kGetAllShares};
    return rows;
}

}  // namespace ServerCalls_v2
