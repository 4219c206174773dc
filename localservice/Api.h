// What a method handler sees and returns, and the table that names every method with the keys
// its body must carry. The table is the one place where bodies are checked.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "localservice/State.h"

namespace localservice {

using Json = nlohmann::json;

// Which envelope a method answers in.
enum class Family {
    First,    // "/AppService.svc": {"d": payload}; a failure is status 200 without "d"
    Second,   // "/AppPictowService.svc": {"d": {IsSuccess, Message, Value}}
    Handler,  // "/Handlers/*.ashx": {IsSuccess, Message, Value}
    Upload,   // "/AddQuestion.ashx": status 200 alone; a failure is status 400
};

enum class JType { Text, Number, Bool, Scalar };  // Scalar: a number or a text

struct Key {
    std::string name;
    JType type;
    bool required = true;
};

struct FormFile {
    std::string fileName, contentType, content;
};

// A value in the body that cannot be read as the method needs it.
struct BadInput : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Result {
    bool ok = true;
    std::optional<Json> value;  // absent: no payload at all
    std::string message;

    static Result with(Json v) { return {true, std::move(v), {}}; }
    static Result none() { return {true, std::nullopt, {}}; }
    static Result fail(std::string why) { return {false, std::nullopt, std::move(why)}; }
};

struct Ctx {
    State& st;
    std::string method;  // the path name, for messages
    Json body;           // the JSON object, or a form's text fields as texts
    std::map<std::string, FormFile> files;
    std::string address;              // "127.0.0.1:PORT": every host the client is told of
    std::vector<int64_t> botMatches;  // matches whose move passed to a bot

    std::string url(const std::string& path) const { return "http://" + address + path; }
    bool has(const std::string& k) const { return body.contains(k) && !body[k].is_null(); }
    std::string text(const std::string& k) const;
    int64_t num(const std::string& k) const;  // a number, or a text of digits from a form
    bool flag(const std::string& k) const { return body.at(k).get<bool>(); }
    // A failure naming the method.
    Result fail(const std::string& why) const { return Result::fail(method + ": " + why); }
};

struct Method {
    Family family;
    std::string path;  // the path name after the base: "LoadGame", "login", ...
    std::vector<Key> keys;
    std::function<Result(Ctx&)> run;
    bool form = false;  // a multipart form rather than JSON
};

std::vector<Method> methodTable();

// Handlers, by area.
Result login(Ctx& c);
Result signUp(Ctx& c);
Result addProfileImage(Ctx& c);
Result passwordRecovery(Ctx& c);
Result sendMailConfirmation(Ctx& c);
Result updatePassword(Ctx& c);
Result updateUserName(Ctx& c);
Result updateGender(Ctx& c);
Result updateEmail(Ctx& c);
Result facebookConnect(Ctx& c);
Result updateCountry(Ctx& c);
Result getUser(Ctx& c);
Result getUserDashboardData(Ctx& c);
Result clearNotifications(Ctx& c);
Result getUserEvents(Ctx& c);
Result markUserEventAsShown(Ctx& c);
Result getUserCategories(Ctx& c);
Result getAllCategories(Ctx& c);

Result searchNewOpponent(Ctx& c);
Result createUserGame(Ctx& c);
Result loadGame(Ctx& c);
Result updateActiveGame(Ctx& c);
Result useTool(Ctx& c);
Result getUserTools(Ctx& c);
Result nudge(Ctx& c);
Result deleteGame(Ctx& c);
Result addCoins(Ctx& c);

// The bot side of a match plays its move, when the move is a bot's; false when it is not.
bool playBotMove(State& st, int64_t matchId);
// Matches waiting on a bot, for a start-up after a stop.
std::vector<int64_t> matchesWaitingOnBots(State& st);

// Records as the wire carries them.
Json dashboardOf(State& st, const User& u, const Ctx& c);
Json userSummaryOf(State& st, const User& u, const Ctx& c);
Json categoriesOf(State& st, const User& u);
Json userGameOf(State& st, const Match& m, int64_t viewer, const Ctx& c);
Json gameDataOf(State& st, const Round& r, int64_t viewer, const Ctx& c, bool withLast);

}  // namespace localservice
