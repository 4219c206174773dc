// Every method of both services, the handlers and the upload, on the wire: the path, the exact
// body, the canned reply and what the callbacks received.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/core/Paths.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceCore.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/serviceclient/ServiceWire.h"

namespace servicetest {
namespace {

using service::Err;
using service::Ok;
using WireId = rec::WireId;

// Cases build their paths by appending the endpoint name to one of these prefixes. The handler and
// upload rows spell out their whole path instead.
const std::string First = "/AppService.svc/";
const std::string Second = "/AppPictowService.svc/";

// Wraps a value the way the second service answers, under d with IsSuccess, Message and Value. The
// result serves both as the canned reply and as what ok is expected to receive.
Json envelope(const Json& value) {
    return Json{{"d", {{"IsSuccess", true}, {"Message", ""}, {"Value", value}}}};
}

// An id keeps the form it was built in all the way to the body: num(77) must appear as 77, while
// txt("77") must appear as "77". Swapping the helpers in a row changes the expected JSON type.
WireId num(uint64_t n) {
    return WireId::ofNumber(n);
}
WireId txt(const std::string& s) {
    return WireId::ofText(s);
}

// Parts are compared by index, so a list of them states the order on the wire as well as the
// content. An empty fileName marks a plain text field, for which no part content type is checked.
struct Part {
    std::string name;
    std::string value;          // text, or the file's bytes
    std::string fileName = {};  // set for a file part
};

// Ok and the two Err kinds require exactly one call of that callback and none of the other.
// ErrRecord also needs the exchange record to be passed, ErrNoValue needs it to be absent, and
// NoCallback allows neither callback to run.
enum class Expect { Ok, ErrRecord, ErrNoValue, NoCallback };

// Rows fill this struct by position, so a new field belongs at the end with a default value.
// Inserting one in the middle would shift the values of the rows below.
struct Case {
    std::string label;
    // Must be a name from the modules' row tables, since coverage and the guard lookup both go by
    // it. It can differ from the last part of the path: RequestKey posts to SendUnlockKeyRequest.
    std::string method;  // the row it exercises
    std::string path;    // on the double
    // Receives the recording callbacks. A row for a method that takes no callbacks ignores both
    // arguments and is marked NoCallback.
    std::function<void(Ok, Err)> call;
    // Its presence selects the check: with a body the request must be JSON, without one it must be
    // multipart and match parts. An empty object still counts as present.
    std::optional<Json> body;  // the exact JSON body
    std::vector<Part> parts;   // or the multipart parts in wire order
    // Also the source of the expected error, as an ErrRecord case compares the reported status and
    // response with this reply.
    Reply reply;
    Expect expect = Expect::Ok;
    // Absent is not the same as a JSON null: a null here would demand that ok gets a value and
    // that the value is null.
    std::optional<Json> okValue = std::nullopt;  // absent: ok gets no value
    std::function<void(Env&)> setup = nullptr;
    // Selects which of the two doubles receives the canned reply and is searched for the request.
    bool toUpload = false;
    // What a failure shows the player (Message, else Message of d); absent: nothing.
    std::optional<std::string> errMessage = std::nullopt;
};

// Puts a file where the method under test will look for it, so it has to run before the call.
// Binary mode keeps the bytes unchanged, and the temporary stream is closed at the end of the
// statement, so the file is complete on return.
void writeFile(const std::string& name, platform::Folder folder, const std::string& bytes) {
    std::ofstream(*platform::pathFor(name, folder), std::ios::binary) << bytes;
}

// The length is given because the text holds a zero byte, at which a plain C string would stop. It
// counts 4 + 4 + 1 + 5 = 14 bytes, so a photo cut at the zero byte fails the comparison.
const std::string kPhoto = std::string("\xFF\xD8\xFF\xE0jpeg\0bytes", 14);

// Builds a JSON row for the first service, whose replies hold their result directly under d. The
// method name doubles as the label, and d is kept apart from okValue for rows where the two
// differ.
Case first(std::string method, std::string path, std::function<void(Ok, Err)> call, Json body,
           Json d, Json okValue) {
    return Case{method,
                method,
                First + path,
                std::move(call),
                std::move(body),
                {},
                Reply::json(Json{{"d", d}}),
                Expect::Ok,
                std::move(okValue)};
}

// A first-service row whose d comes back to ok as it is.
Case firstD(std::string method, std::string path, std::function<void(Ok, Err)> call, Json body,
            Json d = Json{{"any", 1}}) {
    // The same d goes in twice, once as the reply and once as the value expected by ok.
    return first(method, path, std::move(call), std::move(body), d, d);
}

// A second-service row: ok gets the whole envelope.
Case second(std::string method, std::string path, std::function<void(Ok, Err)> call, Json body,
            Json value = Json{{"any", 1}}) {
    // One object is used for the reply and for okValue, so the row fails if the method unwraps the
    // envelope. A method that does unwrap it has to have its okValue replaced afterwards.
    Json reply = envelope(value);
    return Case{
        method,     method, Second + path, std::move(call), std::move(body), {}, Reply::json(reply),
        Expect::Ok, reply};
}

// The case is taken by value, so this helper and the two below return a changed copy and leave the
// caller's case as it was.
Case labelled(std::string label, Case c) {
    c.label = std::move(label);
    return c;
}

// Turns a successful row into a failing one while keeping its path, call, body and setup. An
// okValue may stay in the copy without harm, because it is read for Expect::Ok alone.
Case failing(std::string label, Case c, Reply reply, Expect expect,
             std::optional<std::string> errMessage = std::nullopt) {
    c.label = std::move(label);
    c.reply = std::move(reply);
    c.expect = expect;
    c.errMessage = std::move(errMessage);
    return c;
}

// Replaces a setup the case already has rather than adding to it.
Case withSetup(Case c, std::function<void(Env&)> setup) {
    c.setup = std::move(setup);
    return c;
}

// Replaces the friends in the standard player record by n numbered ones. For n = 2 they are uid
// 5001 with Ids 2001 and uid 5002 with Ids 2002; for n = 0 the list is present but empty.
Json friendsRecord(size_t n) {
    Json r = playerRecord();
    r["FriendsUsing"] = Json::array();
    for (size_t i = 1; i <= n; ++i)
        r["FriendsUsing"].push_back(
            {{"uid", "500" + std::to_string(i)}, {"Ids", "200" + std::to_string(i)}});
    return r;
}

// Every row of both modules.
std::vector<const service::core::Row*> allRows() {
    // A vector of its own, so appending the second module's rows leaves the first module's list
    // unchanged.
    std::vector<const service::core::Row*> all = ServerCalls::methodRows();
    const auto& v2 = ServerCalls_v2::methodRows();
    all.insert(all.end(), v2.begin(), v2.end());
    return all;
}

// The bare array, for ValidateUsers, which takes the friends as an argument instead of reading
// them from the player record.
Json friendRows(size_t n) {
    return friendsRecord(n)["FriendsUsing"];
}

// Builds the whole table anew on each call. The wire test and the no-player test both walk it, so
// a row added here must hold in both. Unless a setup says otherwise, rows assume the standard
// player, whose id appears as 1001 in the bodies.
std::vector<Case> cases() {
    using namespace ServerCalls;
    using namespace ServerCalls_v2;
    const Json gameData{{"Game", {{"Id", 77}}}, {"UserGame", {{"CurrentGameId", 77}}}};
    const Json user{{"Ids", "2001"}, {"FirstName", "Noa"}, {"IsOnline", true}};
    // The largest unsigned 64-bit number, 2^64 - 1. It doesn't fit a signed 64-bit integer and a
    // double would round it, so it shows whether an id keeps its exact digits on the way to the
    // body.
    const uint64_t big = 18446744073709551615ull;
    // Width and height of the mask and the description are left at their defaults. The upload row
    // then expects 195, 165 and an empty text for them.
    service::ContributionForm form;
    form.CatId = num(6);
    form.Answer = 4;
    form.Anser1 = "Cat";
    form.Anser2 = "Dog";
    form.Anser3 = "Cow";
    form.isShow = true;
    // One whole and one fractional number, to fix how they become text: 0 must be sent as "0" and
    // 12.5 as "12.5", with no padding zeros.
    form.maskX = 0;
    form.maskY = 12.5;
    form.Img = "upload.jpg";
    service::SignUpParams signUp;
    signUp.fName = "Dana";
    signUp.lName = "Levi";
    signUp.email = "dana@example.com";
    signUp.pass = "secret99";
    signUp.location = num(81);
    signUp.gender = "female";
    // Differs from the plain sign-up by the picture name and its folder alone, so the two rows
    // show that a photo adds one part and changes nothing else.
    service::SignUpParams signUpPhoto = signUp;
    signUpPhoto.Img = "me.jpg";
    signUpPhoto.baseDir = platform::Folder::Temporary;
    // The account number separates the two logins. With 0 the expected body holds the password and
    // no profile fields; with 1 it holds the id, names, gender and location and no password.
    service::LoginParams emailLogin;
    emailLogin.account = 0;
    emailLogin.email = "dana@example.com";
    emailLogin.pass = "secret99";
    service::LoginParams socialLogin;
    socialLogin.account = 1;
    socialLogin.email = "dana@example.com";
    socialLogin.id = "5555";
    socialLogin.first_name = "Dana";
    socialLogin.last_name = "Levi";
    socialLogin.gender = "female";
    socialLogin.location = "Haifa";
    // Listed in wire order, with numbers as text because multipart fields have no types. The
    // location 81 from the parameters travels as countryId.
    const std::vector<Part> signUpParts{{"first_name", "Dana"},
                                        {"last_name", "Levi"},
                                        {"device_id", ""},
                                        {"appversion", "8"},
                                        {"os", "1"},
                                        {"gender", "female"},
                                        {"email", "dana@example.com"},
                                        {"password", "secret99"},
                                        {"countryId", "81"}};
    std::vector<Part> signUpPhotoParts = signUpParts;
    // Appended after the text fields because the file is expected to be the last part.
    signUpPhotoParts.push_back({"profileImg", kPhoto, "me.jpg"});
    // Handlers answer without the outer d, and ok is expected to get this object whole.
    const Json handlerOk{
        {"IsSuccess", true}, {"Message", ""}, {"Value", {{"Link", "http://p/1.jpg"}}}};
    // The Message is itself JSON, held in a string. It is expected to reach the player's message
    // as that raw text, not parsed.
    const Json oldVersion{
        {"d",
         {{"IsSuccess", false}, {"Message", R"([{"Order":1,"Type":2,"Text":"Old Version"}])"}}}};

    // Rows don't depend on one another: the wire test logs the standard player in again after each
    // case, so rows can be added or moved within this list.
    std::vector<Case> c;
    // ---- first service: matches, rounds and boosters ----
    c.push_back(Case{"DeleteGame, an empty reply",
                     "DeleteGame",
                     First + "DeleteGame",
                     [](Ok ok, Err err) { DeleteGame("2001", ok, err); },
                     Json{{"UserId", "1001"}, {"UserId2", "2001"}},
                     {},
                     Reply::text(""),
                     Expect::Ok,
                     std::nullopt});
    // Nudge doesn't decode the reply. Text that is no JSON still counts as a success, and ok gets
    // the status, the error flag and the raw response.
    c.push_back(Case{"Nudge gets the exchange record",
                     "Nudge",
                     First + "Nudge",
                     [](Ok ok, Err err) { Nudge("2001", ok, err); },
                     Json{{"UserId", "1001"}, {"UserId2", "2001"}},
                     {},
                     Reply::text("not json"),
                     Expect::Ok,
                     Json{{"status", 200}, {"isError", false}, {"response", "not json"}}});
    c.push_back(firstD(
        "LoadGame", "LoadGame", [](Ok ok, Err err) { LoadGame(num(77), ok, err); },
        {{"id", "1001"}, {"activeGameId", 77}}, gameData));
    c.push_back(
        labelled("LoadGame, a text id stays a text",
                 firstD(
                     "LoadGame", "LoadGame", [](Ok ok, Err err) { LoadGame(txt("77"), ok, err); },
                     {{"id", "1001"}, {"activeGameId", "77"}}, gameData)));
    // The lambda copies big, because the case is run after this function has returned.
    c.push_back(
        labelled("LoadGame, a 20-digit id",
                 firstD(
                     "LoadGame", "LoadGame", [big](Ok ok, Err err) { LoadGame(num(big), ok, err); },
                     {{"id", "1001"}, {"activeGameId", big}}, gameData)));
    // A negative d is a result and not a failure, so it has to arrive at ok unchanged. This row
    // also sends the question id as text, where the next one sends a number.
    c.push_back(labelled(
        "UseTool, -1 reaches ok",
        firstD(
            "UseTool", "UseTool", [](Ok ok, Err err) { UseTool(num(77), 1, txt("q9"), ok, err); },
            {{"id", "1001"}, {"activeGameId", 77}, {"toolId", 1}, {"questionId", "q9"}}, -1)));
    // The opponent is an optional last argument. When it is left out, as in the row above, the
    // opponentId key is missing from the body altogether.
    c.push_back(labelled(
        "UseTool with an opponent",
        firstD(
            "UseTool", "UseTool",
            [](Ok ok, Err err) { UseTool(num(77), 1, num(9), ok, err, std::string("2001")); },
            {{"id", "1001"},
             {"activeGameId", 77},
             {"toolId", 1},
             {"questionId", 9},
             {"opponentId", "2001"}},
            0)));
    c.push_back(firstD(
        "GetUserTools", "GetUserTools", [](Ok ok, Err err) { GetUserTools(ok, err); },
        {{"userId", "1001"}}, Json::array({{{"name", "Cannon Booster"}, {"Qty", 2}}})));
    // The helper stores a JSON null as the expected value, which would require ok to receive one.
    // The line after this row clears it.
    c.push_back(labelled("SearchNewOpponent, a null d gives no value",
                         first(
                             "SearchNewOpponent", "SearchNewOpponent",
                             [](Ok ok, Err err) { SearchNewOpponent(ok, err); }, {{"id", "1001"}},
                             nullptr, nullptr)));
    // Acts on the row just added, so it must stay directly behind that push_back.
    c.back().okValue = std::nullopt;
    // ---- server events and notifications ----
    c.push_back(firstD("MarkUserEventAsShown", "MarkUserEventAsShown",
                       [](Ok ok, Err err) { MarkUserEventAsShown(num(5), ok, err); },
                       {{"eventId", 5}}));
    // The answer is optional too: interactionStatus appears in the body only when the call passes
    // one.
    c.push_back(labelled("MarkUserEventAsShown with an answer",
                         firstD("MarkUserEventAsShown", "MarkUserEventAsShown",
                                [](Ok ok, Err err) { MarkUserEventAsShown(num(5), ok, err, 2); },
                                {{"eventId", 5}, {"interactionStatus", 2}})));
    // With no notification to name, UpTo is sent as the number 0 rather than left out. The method
    // takes no callbacks, so the request itself is all there is to check.
    Case clear{"ClearNotifications, none new: UpTo 0",
               "ClearNotifications",
               First + "ClearNotifications",
               [](Ok, Err) { ClearNotifications(std::nullopt); },
               Json{{"Id", "1001"}, {"UpTo", 0}},
               {},
               Reply::json({{"d", true}}),
               Expect::NoCallback};
    c.push_back(clear);
    // The vector holds a copy of the first variant, so the same variable can be altered and added
    // again.
    clear.label = "ClearNotifications up to a text id";
    clear.call = [](Ok, Err) { ClearNotifications(txt("n7")); };
    clear.body = Json{{"Id", "1001"}, {"UpTo", "n7"}};
    c.push_back(clear);
    // ---- other players ----
    c.push_back(firstD(
        "GetFriendData", "GetFriendData", [](Ok ok, Err err) { GetFriendData("2001", ok, err); },
        {{"friendId", "2001"}}, Json{{"User", {{"TotalLevel", 3}}}}));
    c.push_back(firstD(
        "GetFreshMeat", "GetFreshMeat", [](Ok ok, Err err) { GetFreshMeat(ok, err); },
        {{"Id", "1001"}}, Json::array({user})));
    // The Id in the body is the player asked about, 2001, and not the current player as in the row
    // above.
    c.push_back(firstD("GetBadges", "GetBadges", [](Ok ok, Err err) { GetBadges("2001", ok, err); },
                       {{"Id", "2001"}}));
    c.push_back(firstD(
        "UpdateCountry", "UpdateCountry", [](Ok ok, Err err) { UpdateCountry(num(42), ok, err); },
        {{"UserId", "1001"}, {"CountryId", 42}}, 17));
    // ---- reference tables ----
    c.push_back(firstD(
        "GetAllCategories", "GetAllCategories", [](Ok ok, Err err) { GetAllCategories(ok, err); },
        {{"userId", "1001"}}, Json::array({{{"Id", 1}, {"Name", "Food"}}})));
    // The method has no arguments to send, yet the request must still carry an empty JSON object.
    c.push_back(firstD(
        "GetCountries", "GetCountries", [](Ok ok, Err err) { GetCountries(ok, err); },
        Json::object(), Json::array({{{"Id", 81}, {"Name", "Israel"}}})));
    c.push_back(firstD(
        "GetLevelTable", "GetLevelTable", [](Ok ok, Err err) { GetLevelTable(ok, err); },
        Json::object(), Json::array({{{"Level", 1}}})));
    // ---- lock, keys, doors, payment ----
    c.push_back(labelled("RequestKey of a friend sends the friend's social id",
                         firstD("RequestKey", "SendUnlockKeyRequest",
                                [](Ok ok, Err err) { RequestKey("2001", ok, err); },
                                {{"fromUserId", "1001"}, {"toUserId", "5001"}})));
    // The id 3003 is not among the player's friends, so there is no social id to put in its place
    // and the given id is sent.
    c.push_back(labelled("RequestKey of a stranger sends the player's id",
                         firstD("RequestKey", "SendUnlockKeyRequest",
                                [](Ok ok, Err err) { RequestKey("3003", ok, err); },
                                {{"fromUserId", "1001"}, {"toUserId", "3003"}})));
    // Two friends share the id 2001 and the first has no uid. The search has to stop at the first
    // match and fall back to 2001; going on to the second would send 5009.
    c.push_back(withSetup(
        labelled("RequestKey of a friend listed first without a social id sends the player's id",
                 firstD("RequestKey", "SendUnlockKeyRequest",
                        [](Ok ok, Err err) { RequestKey("2001", ok, err); },
                        {{"fromUserId", "1001"}, {"toUserId", "2001"}})),
        [](Env& env) {
            Json r = playerRecord();
            r["FriendsUsing"] =
                Json::array({{{"Ids", "2001"}}, {{"uid", "5009"}, {"Ids", "2001"}}});
            env.logIn(r);
        }));
    // The method name and the endpoint differ here: SendKey posts to AddUnlockKey. The receiver's
    // id is sent as given.
    c.push_back(firstD("SendKey", "AddUnlockKey", [](Ok ok, Err err) { SendKey("2002", ok, err); },
                       {{"fromUserId", "1001"}, {"toUserId", "2002"}}));
    c.push_back(firstD("AddUnlockPayment", "AddUnlockPayment",
                       [](Ok ok, Err err) { AddUnlockPayment(150, ok, err); },
                       {{"UserId", "1001"}, {"Coins", 150}}));
    c.push_back(firstD("SetUnlockUser", "SetUnlockUser",
                       [](Ok ok, Err err) { SetUnlockUser(ok, err); }, {{"userId", "1001"}}));
    c.push_back(firstD("UnlockedOptionFailure", "UnlockedOptionFailure",
                       [](Ok ok, Err err) { UnlockedOptionFailure(ok, err); },
                       {{"userId", "1001"}}));
    // ---- challenges and likes ----
    c.push_back(firstD("GetQuestionLikes", "GetQuestionLikes",
                       [](Ok ok, Err err) { GetQuestionLikes(num(9), ok, err); }, {{"Id", 9}}));
    // The key is called FBUserId, but the value is the player's own id, 1001.
    c.push_back(firstD(
        "GetFBUserQuestionLike", "GetFBUserQuestionLike",
        [](Ok ok, Err err) { GetFBUserQuestionLike(num(9), ok, err); },
        {{"FBUserId", "1001"}, {"QId", 9}}, 1));
    // The status is signed, and -1 has to reach the body as a negative number.
    c.push_back(firstD("SetQuestionLike", "SetQuestionLike",
                       [](Ok ok, Err err) { SetQuestionLike(num(9), -1, ok, err); },
                       {{"FBUserId", "1001"}, {"QId", 9}, {"status", -1}}));
    // Both callbacks are left to their defaults. The request must still go out and the reply must
    // be taken in without anything to call.
    Case like =
        firstD("SetQuestionLike", "SetQuestionLike", [](Ok, Err) { SetQuestionLike(num(9), 1); },
               {{"FBUserId", "1001"}, {"QId", 9}, {"status", 1}});
    like.label = "SetQuestionLike without callbacks";
    like.expect = Expect::NoCallback;
    c.push_back(like);
    c.push_back(firstD(
        "GetFBUserQuestions", "GetFBUserQuestions",
        [](Ok ok, Err err) { GetFBUserQuestions(ok, err); }, {{"Id", "1001"}}, Json::array()));
    // The optional last argument takes the place of the current player's id in the body.
    c.push_back(
        labelled("GetFBUserQuestions of another player",
                 firstD(
                     "GetFBUserQuestions", "GetFBUserQuestions",
                     [](Ok ok, Err err) { GetFBUserQuestions(ok, err, std::string("2002")); },
                     {{"Id", "2002"}}, Json::array())));
    c.push_back(firstD(
        "GetFBUserLikes", "GetFBUserLikes", [](Ok ok, Err err) { GetFBUserLikes(ok, err); },
        {{"Id", "1001"}}, Json::array()));
    c.push_back(labelled("GetFBUserLikes of another player",
                         firstD(
                             "GetFBUserLikes", "GetFBUserLikes",
                             [](Ok ok, Err err) { GetFBUserLikes(ok, err, std::string("2002")); },
                             {{"Id", "2002"}}, Json::array())));
    c.push_back(firstD(
        "GetLikedMe", "GetLikedMe", [](Ok ok, Err err) { GetLikedMe(ok, err); }, {{"Id", "1001"}},
        Json::array({{{"QuestionId", 9}}})));
    // A null err must be tolerated when the exchange fails, and the failure must not be passed to
    // ok instead.
    c.push_back(failing("GetLikedMe failing with no err calls nothing",
                        firstD("GetLikedMe", "GetLikedMe",
                               [](Ok ok, Err) { GetLikedMe(ok, nullptr); }, {{"Id", "1001"}}),
                        Reply::text("", 500), Expect::NoCallback));
    c.push_back(firstD("RemoveQuestion", "RemoveQuestion",
                       [](Ok ok, Err err) { RemoveQuestion(num(9), ok, err); },
                       {{"userid", "1001"}, {"questionId", 9}}));
    // ---- comments and reports ----
    c.push_back(firstD("AddComment", "AddComment",
                       [](Ok ok, Err err) { AddComment(num(9), "nice one", ok, err); },
                       {{"FBUserId", "1001"}, {"questionId", 9}, {"comment", "nice one"}}));
    c.push_back(firstD("RemoveComment", "RemoveComment",
                       [](Ok ok, Err err) { RemoveComment(txt("c1"), ok, err); },
                       {{"commentId", "c1"}}));
    // The reason is handed over as JSON and keeps its type. This row expects the number 1 and the
    // variant below the text "3".
    Case report{"UserReport, the reason as the number 1",
                "UserReport",
                First + "UserReport",
                [](Ok, Err) { UserReport(num(9), Json(1)); },
                Json{{"Id", "1001"}, {"qid", 9}, {"reason", 1}},
                {},
                Reply::json({{"d", true}}),
                Expect::NoCallback};
    c.push_back(report);
    report.label = "UserReport, the reason as the text \"3\"";
    report.call = [](Ok, Err) { UserReport(num(9), Json("3")); };
    report.body = Json{{"Id", "1001"}, {"qid", 9}, {"reason", "3"}};
    c.push_back(report);
    c.push_back(firstD(
        "GetLatestContributions", "GetLatestContributions",
        [](Ok ok, Err err) { GetLatestContributions(ok, err); }, Json::object(),
        Json::array({{{"Id", 3}}})));
    // ---- chat ----
    c.push_back(firstD(
        "GetChats", "GetConversationsBoard", [](Ok ok, Err err) { GetChats("1001", ok, err); },
        {{"Id", "1001"}}, Json::array()));
    c.push_back(firstD(
        "GetConversationMessages", "GetConversationMessages",
        [](Ok ok, Err err) { GetConversationMessages("2001", ok, err); },
        {{"uid", "1001"}, {"uid2", "2001"}}, Json{{"Messages", Json::array()}}));
    // On the default platform the message goes out as plain text with isBase64 false. The Android
    // test further down covers the encoded form.
    Case chat = firstD("AddChatMessage", "AddChatMessage",
                       [](Ok ok, Err err) { AddChatMessage("2001", "hi there", true, ok, err); },
                       {{"sender", "1001"},
                        {"receiver", "2001"},
                        {"message", "hi there"},
                        {"isFriend", true},
                        {"isBase64", false}});
    c.push_back(chat);
    // A failed exchange here calls err without the exchange record, unlike methods such as
    // CreateUserGame, which pass it along. The block and delete rows below follow the same rule.
    c.push_back(failing("AddChatMessage fails with no value", chat, Reply::text("", 500),
                        Expect::ErrNoValue));
    Case block =
        firstD("BlockChat", "BlockChat", [](Ok ok, Err err) { BlockChat("2001", true, ok, err); },
               {{"uid", "1001"}, {"uid2", "2001"}, {"isBlock", true}});
    c.push_back(block);
    c.push_back(
        failing("BlockChat fails with no value", block, Reply::text("", 404), Expect::ErrNoValue));
    Case del = firstD("DeleteChatMessage", "DeleteChatMessage",
                      [](Ok ok, Err err) { DeleteChatMessage(num(3), ok, err); },
                      {{"uid", "1001"}, {"id", 3}});
    c.push_back(del);
    c.push_back(failing("DeleteChatMessage fails with no value", del, Reply::text("", 500),
                        Expect::ErrNoValue));
    Case delAll = firstD("DeleteAllChatMessages", "DeleteAllChatMessages",
                         [](Ok ok, Err err) { DeleteAllChatMessages("2001", ok, err); },
                         {{"uid", "1001"}, {"uid2", "2001"}});
    c.push_back(delAll);
    c.push_back(failing("DeleteAllChatMessages fails with no value", delAll, Reply::text("", 500),
                        Expect::ErrNoValue));
    // Sends false on purpose, so a flag that is dropped or replaced by true shows up in the body
    // comparison.
    c.push_back(Case{"UpdateChatWithFriendsOnly",
                     "UpdateChatWithFriendsOnly",
                     First + "UpdateChatWithFriendsOnly",
                     [](Ok, Err) { UpdateChatWithFriendsOnly(false); },
                     Json{{"uid", "1001"}, {"isChatWithFriendsOnly", false}},
                     {},
                     Reply::json({{"d", true}}),
                     Expect::NoCallback});
    // ---- hall of fame ----
    c.push_back(labelled("GetHOF with no friends and no category",
                         firstD("GetHOF", "GetHOFFriends",
                                [](Ok ok, Err err) { GetHOF(num(42), std::nullopt, "", ok, err); },
                                {{"id", "1001"}, {"countryId", 42}, {"Ids", ""}})));
    // A category adds categoryId to the body; without one the key is absent, not null. The friends
    // text is passed on as given, with its leading comma.
    c.push_back(
        labelled("GetHOF with one friend and a category",
                 firstD("GetHOF", "GetHOFFriends",
                        [](Ok ok, Err err) { GetHOF(num(42), num(3), ",5001", ok, err); },
                        {{"id", "1001"}, {"countryId", 42}, {"categoryId", 3}, {"Ids", ",5001"}})));
    // The country id is a text here and must stay one, even though it looks like a number.
    c.push_back(labelled(
        "GetHOF with two friends",
        firstD("GetHOF", "GetHOFFriends",
               [](Ok ok, Err err) { GetHOF(txt("42"), std::nullopt, ",5001,5002", ok, err); },
               {{"id", "1001"}, {"countryId", "42"}, {"Ids", ",5001,5002"}})));
    // ---- social-network friends ----
    for (size_t n : {0, 1, 2}) {
        // The ids travel as one string that looks like a JSON array, not as a real array. Two
        // friends give the text [5001,5002], without quotes around the numbers.
        std::string ids = n == 0 ? "[]" : n == 1 ? "[5001]" : "[5001,5002]";
        c.push_back(labelled("ValidateUsers with " + std::to_string(n) + " friends",
                             firstD(
                                 "ValidateUsers", "ValidateUsers",
                                 [n](Ok ok, Err err) { ValidateUsers(friendRows(n), ok, err); },
                                 {{"id", "1001"}, {"ids", ids}}, Json::array({"5001"}))));
        // The same friends in another format: each id is preceded by a comma, so two friends give
        // ,5001,5002 and none gives an empty text.
        std::string fids = n == 0 ? "" : n == 1 ? ",5001" : ",5001,5002";
        // UpdateUserFriends takes no list, so the friends have to be placed in the player record
        // by logging in with it first. The lambda copies n, which is gone by the time the setup
        // runs.
        c.push_back(withSetup(labelled("UpdateUserFriends with " + std::to_string(n) + " friends",
                                       firstD(
                                           "UpdateUserFriends", "UpdateUserFriends",
                                           [](Ok ok, Err err) { UpdateUserFriends(ok, err); },
                                           {{"id", "1001"}, {"fids", fids}, {"isNewUser", true}},
                                           Json{{"Value", Json::array()}})),
                              [n](Env& env) { env.logIn(friendsRecord(n)); }));
    }
    // Without IsNewUser in the record the isNewUser key must be left out, not sent as false. The
    // two friends expected in fids come from the standard player record.
    c.push_back(withSetup(labelled("UpdateUserFriends, IsNewUser absent",
                                   firstD("UpdateUserFriends", "UpdateUserFriends",
                                          [](Ok ok, Err err) { UpdateUserFriends(ok, err); },
                                          {{"id", "1001"}, {"fids", ",5001,5002"}})),
                          [](Env& env) {
                              Json r = playerRecord();
                              r["User"].erase("IsNewUser");
                              env.logIn(r);
                          }));
    c.push_back(firstD("InviteFriend", "InviteFriend",
                       [](Ok ok, Err err) { InviteFriend("5009", ok, err); },
                       {{"id", "1001"}, {"fid", "5009"}}));
    c.push_back(Case{"UserReceiveCampaign",
                     "UserReceiveCampaign",
                     First + "UserReceiveCampaign",
                     [](Ok, Err) { UserReceiveCampaign(num(12), true); },
                     Json{{"uid", "1001"}, {"campaign", 12}, {"isClicked", true}},
                     {},
                     Reply::json({{"d", true}}),
                     Expect::NoCallback});
    // The message is put together as id, name and text, as in 1001 | Dana Levi | boom. The 500
    // reply checks that a failed log call stays silent and, since one request is allowed per case,
    // doesn't send a second one.
    c.push_back(
        Case{"ClientLog",
             "ClientLog",
             First + "ClientLog",
             [](Ok, Err) { ClientLog("boom", ClientLogLevel::Error); },
             Json{{"id", "1001"}, {"message", "1001 | Dana Levi | boom"}, {"level", "Error"}},
             {},
             Reply::text("", 500),
             Expect::NoCallback});
    // This method works without a player: it still sends its request and fills in fixed texts for
    // the missing id and name.
    c.push_back(withSetup(Case{"ClientLog without a player",
                               "ClientLog",
                               First + "ClientLog",
                               [](Ok, Err) { ClientLog("lost", ClientLogLevel::Info); },
                               Json{{"id", "unknown id"},
                                    {"message", "unknown id | unknown name | lost"},
                                    {"level", "Info"}},
                               {},
                               Reply::json({{"d", true}}),
                               Expect::NoCallback},
                          [](Env& env) { env.logOut(); }));
    // ---- the upload ----
    Case upload{"AddQuestion",
                "AddQuestion",
                "/AddQuestion.ashx",
                [form](Ok ok, Err err) { AddQuestion(form, ok, err); },
                std::nullopt,
                {{"Id", "1001"},
                 {"catId", "6"},
                 {"answer", "4"},
                 {"describe", ""},
                 {"anser1", "Cat"},
                 {"anser2", "Dog"},
                 {"anser3", "Cow"},
                 {"isShow", "true"},
                 {"maskX", "0"},
                 {"maskY", "12.5"},
                 {"maskW", "195"},
                 {"maskH", "165"},
                 {"myfile", kPhoto, "upload.jpg"}},
                Reply::text("anything, not decoded"),
                Expect::Ok,
                std::nullopt,
                [](Env&) { writeFile("upload.jpg", platform::Folder::Caches, kPhoto); },
                true};
    c.push_back(upload);
    // The copy keeps the setup and the upload flag, so the file is written again and the failure
    // comes from the same double. There is no text for the player, but err does get the exchange
    // record.
    c.push_back(
        failing("AddQuestion on status 500", upload, Reply::text("", 500), Expect::ErrRecord));

    // ---- handlers ----
    c.push_back(Case{"Login with an e-mail account",
                     "Login",
                     "/Handlers/login.ashx",
                     [emailLogin](Ok ok, Err err) { Login(emailLogin, ok, err); },
                     Json{{"Account", 0},
                          {"Email", "dana@example.com"},
                          {"Password", "secret99"},
                          {"appVersion", 8},
                          {"device_id", ""},
                          {"os", 1}},
                     {},
                     Reply::json(handlerOk),
                     Expect::Ok,
                     handlerOk});
    // The device id comes from the global DeviceToken and not from the login parameters, so the
    // setup has to fill it in before the call.
    c.push_back(Case{"Login through the social network",
                     "Login",
                     "/Handlers/login.ashx",
                     [socialLogin](Ok ok, Err err) { Login(socialLogin, ok, err); },
                     Json{{"Account", 1},
                          {"Email", "dana@example.com"},
                          {"appVersion", 8},
                          {"device_id", "tok"},
                          {"os", 1},
                          {"id", "5555"},
                          {"first_name", "Dana"},
                          {"last_name", "Levi"},
                          {"gender", "female"},
                          {"location", "Haifa"}},
                     {},
                     Reply::json(handlerOk),
                     Expect::Ok,
                     handlerOk,
                     [](Env&) { G().DeviceToken = "tok"; }});
    // Sign-up is multipart even when there is no file to send.
    c.push_back(Case{"SignUp without a photo", "SignUp", "/Handlers/SignUp.ashx",
                     [signUp](Ok ok, Err err) { SignUp(signUp, ok, err); }, std::nullopt,
                     signUpParts, Reply::json(handlerOk), Expect::Ok, handlerOk});
    // The setup writes the photo to the folder named by baseDir. Its name and bytes must then turn
    // up in the last part.
    c.push_back(Case{"SignUp with a photo, the file last", "SignUp", "/Handlers/SignUp.ashx",
                     [signUpPhoto](Ok ok, Err err) { SignUp(signUpPhoto, ok, err); }, std::nullopt,
                     signUpPhotoParts, Reply::json(handlerOk), Expect::Ok, handlerOk,
                     [](Env&) { writeFile("me.jpg", platform::Folder::Temporary, kPhoto); }});
    c.push_back(
        Case{"ChangeImage",
             "ChangeImage",
             "/Handlers/AddProfileImage.ashx",
             [](Ok ok, Err err) { ChangeImage("me.jpg", platform::Folder::Temporary, ok, err); },
             std::nullopt,
             {{"userId", "1001"}, {"profileImg", kPhoto, "me.jpg"}},
             Reply::json(handlerOk),
             Expect::Ok,
             handlerOk,
             [](Env&) { writeFile("me.jpg", platform::Folder::Temporary, kPhoto); }});
    // The exchange itself succeeds with status 200, and IsSuccess false alone makes it a failure.
    // The label and reply are left empty in the inner case because failing sets them.
    c.push_back(failing("Login refused: err gets the reply",
                        Case{"",
                             "Login",
                             "/Handlers/login.ashx",
                             [emailLogin](Ok ok, Err err) { Login(emailLogin, ok, err); },
                             Json{{"Account", 0},
                                  {"Email", "dana@example.com"},
                                  {"Password", "secret99"},
                                  {"appVersion", 8},
                                  {"device_id", ""},
                                  {"os", 1}},
                             {},
                             Reply{}},
                        Reply::json({{"IsSuccess", false}, {"Message", "Wrong password"}}),
                        Expect::ErrRecord, "Wrong password"));

    // ---- second service ----
    c.push_back(second(
        "RequestPasswordRecovery", "PasswordRecovery",
        [](Ok ok, Err err) { RequestPasswordRecovery("dana@example.com", ok, err); },
        {{"toMail", "dana@example.com"}}, Json::array({{{"Text", "Sent"}}})));
    // Several methods of this group post to an endpoint with another name, here UpdatePassword.
    // The first argument is the method name, the second the endpoint.
    c.push_back(second("ChangePassword", "UpdatePassword",
                       [](Ok ok, Err err) { ChangePassword("old111", "new222", ok, err); },
                       {{"userId", "1001"}, {"oldPassword", "old111"}, {"newPassword", "new222"}}));
    // The endpoint is spelled SendeMailConfirmation on the wire, and the path is compared letter
    // by letter.
    c.push_back(second("SendMailConfirmation", "SendeMailConfirmation",
                       [](Ok ok, Err err) { SendMailConfirmation("dana@example.com", ok, err); },
                       {{"toMail", "dana@example.com"}}));
    c.push_back(second("ChangeName", "UpdateUserName",
                       [](Ok ok, Err err) { ChangeName("Dana", "Cohen", ok, err); },
                       {{"userId", "1001"}, {"firstName", "Dana"}, {"lastName", "Cohen"}}));
    c.push_back(second("ChangeGender", "UpdateGender",
                       [](Ok ok, Err err) { ChangeGender("female", ok, err); },
                       {{"userId", "1001"}, {"gender", "female"}}));
    c.push_back(second("UpdateEmail", "UpdateEmail",
                       [](Ok ok, Err err) { UpdateEmail("d@example.com", ok, err); },
                       {{"userId", "1001"}, {"mail", "d@example.com"}}));
    c.push_back(second("FacebookConnect", "FacebookConnect",
                       [](Ok ok, Err err) { FacebookConnect("5555", ok, err); },
                       {{"userId", "1001"}, {"facebookId", "5555"}}));
    c.push_back(second(
        "GetErrorMessages", "GetErrorMessages",
        [](Ok ok, Err err) { GetErrorMessages(2, ok, err); }, {{"errorGroup", 2}}, Json::array()));
    // Breaks the pattern of its neighbours: ok gets the user record from inside the envelope, so
    // the expected value is replaced below before the row is added.
    Case getUser = second(
        "GetUser", "GetUser", [](Ok ok, Err err) { GetUser("2001", ok, err); },
        {{"userId", "2001"}}, user);
    getUser.label = "GetUser hands on Value of d";
    getUser.okValue = user;
    c.push_back(getUser);
    c.push_back(second(
        "GetUserCategories", "GetUserCategories",
        [](Ok ok, Err err) { GetUserCategories("2001", ok, err); }, {{"userId", "2001"}},
        Json::array({{{"Id", 1}, {"Name", "Food"}}})));
    // The quantity is a fixed value that the caller doesn't pass, and it is sent as the text
    // "500", not as a number.
    c.push_back(second(
        "GetUserDashboardData", "GetUserDashboardData",
        [](Ok ok, Err err) { GetUserDashboardData(ok, err); }, {{"userId", "1001"}, {"qty", "500"}},
        playerRecord()));
    c.push_back(second(
        "GetUserEvents", "GetUserEvents", [](Ok ok, Err err) { GetUserEvents("1001", ok, err); },
        {{"userId", "1001"}}, Json::array()));
    c.push_back(second(
        "GetCategoryRank", "GetCategoryRank", [](Ok ok, Err err) { GetCategoryRank(ok, err); },
        Json::object(), Json::array({{{"RankOrder", 0}}})));
    // withId is not an argument of the call. It comes from the opponent of the current game, which
    // is why each CreateUserGame row needs the setup below.
    const Json createBody{{"id", "1001"}, {"withId", "2001"}, {"categoryId", 3}};
    auto create = [](Ok ok, Err err) { CreateUserGame(num(3), ok, err); };
    // Puts an opponent with the uid 2001 into the global current game. It must run before the
    // call, which takes the category and callbacks alone.
    auto withOpponent = [](Env&) { G().CurGame = rec::Record(Json{{"With", {{"uid", "2001"}}}}); };
    c.push_back(withSetup(
        labelled("CreateUserGame, a new round",
                 second("CreateUserGame", "CreateUserGame", create, createBody, gameData)),
        withOpponent));
    // A reply with IsSuccess true but no Value still goes to ok, with the whole reply, so that the
    // caller can tell this case from a new round.
    Case tooOld = second("CreateUserGame", "CreateUserGame", create, createBody);
    tooOld.label = "CreateUserGame, no Value of d: the opponent's app is too old";
    tooOld.reply = Reply::json({{"d", {{"IsSuccess", true}}}});
    tooOld.okValue = Json{{"d", {{"IsSuccess", true}}}};
    c.push_back(withSetup(tooOld, withOpponent));
    // IsSuccess false inside d makes this an error in spite of status 200. The text for the player
    // is found in the Message of d, since the reply has none at the top.
    c.push_back(withSetup(failing("CreateUserGame, refused with an Old Version pop-up",
                                  second("CreateUserGame", "CreateUserGame", create, createBody),
                                  Reply::json(oldVersion), Expect::ErrRecord,
                                  R"([{"Order":1,"Type":2,"Text":"Old Version"}])"),
                          withOpponent));
    // The body is empty, so there is no Message to read, and the player is shown a general text
    // instead.
    c.push_back(withSetup(failing("CreateUserGame, a failed exchange",
                                  second("CreateUserGame", "CreateUserGame", create, createBody),
                                  Reply::text("", 503), Expect::ErrRecord, "unknown error"),
                          withOpponent));
    c.push_back(second(
        "UpdateActiveGame", "UpdateActiveGame",
        [](Ok ok, Err err) {
            // The answers and coins are passed as JSON values and keep their types: Answer3 is the
            // text "3" while its neighbours are numbers.
            UpdateActiveGame(num(77), "1001", "2001", Json(2), Json(1), Json("3"), Json(24),
                             Json(12), Json(0), Json(12), ok, err);
        },
        {{"id", "1001"},
         {"activeGameId", 77},
         {"FBUserId", "1001"},
         {"FBUserId2", "2001"},
         {"Answer1", 2},
         {"Answer2", 1},
         {"Answer3", "3"},
         {"totalCoins", 24},
         {"Answer1Coins", 12},
         {"Answer2Coins", 0},
         {"Answer3Coins", 12}},
        Json{{"Ids", "1001"}, {"isJustLocked", false}}));
    // Negative amounts are sent as they are. The reason and the type are supplied by the method
    // itself, the type as the text "15".
    c.push_back(second(
        "AddCoins", "AddCoins", [](Ok ok, Err err) { AddCoins(-40, ok, err); },
        {{"userId", "1001"}, {"coins", -40}, {"reason", "Double or Nothing"}, {"type", "15"}}));
    c.push_back(second("CatMeow", "CatMeow", [](Ok ok, Err err) { CatMeow(ok, err); },
                       {{"userId", "1001"}}));
    c.push_back(labelled(
        "GetAllShares, a tab without a category",
        second(
            "GetAllShares", "GetAllShares", [](Ok ok, Err err) { GetAllShares(2, ok, err); },
            {{"userId", "1001"}, {"tab", 2}}, Json::array())));
    // The category is optional and comes after the callbacks. Compared with the row above, it adds
    // the categoryId key.
    c.push_back(labelled("GetAllShares, the pictures of one category",
                         second(
                             "GetAllShares", "GetAllShares",
                             [](Ok ok, Err err) { GetAllShares(4, ok, err, num(6)); },
                             {{"userId", "1001"}, {"tab", 4}, {"categoryId", 6}}, Json::array())));
    return c;
}

// Runs one row from setup to callbacks. A failed ASSERT leaves this function but not the calling
// test, so the remaining rows still run.
void runCase(Env& env, const Case& c) {
    SCOPED_TRACE(c.label);
    // Comes before the records are cleared, so a request caused by the setup would not be counted
    // as the method's own.
    if (c.setup) c.setup(env);
    testing_support::ServiceDouble& host = c.toUpload ? env.upload : env.service;
    host.clearRecords();
    // The reply must be in place before the call, or the request could arrive with no answer ready
    // for it.
    host.on(c.path, c.reply);
    Callbacks cb;
    c.call(cb.ok(), cb.err());
    // Callbacks have to come later, from the event loop. Callers may rely on the call returning
    // first, so even a quick answer must not run inside it.
    EXPECT_FALSE(cb.got->done()) << "a callback ran inside the call";
    ASSERT_TRUE(env.pumpUntil([&] { return host.count(c.path) >= 1; }))
        << "nothing reached " << c.path;
    // Waits on after the request has arrived, so that the callbacks run and a second request or a
    // second callback has time to show. NoCallback rows depend on this, as they have no event to
    // wait for.
    env.settle();

    auto requests = host.requests();
    // Exactly one request, so a retry or an extra call fails the row. It must be an ASSERT because
    // the first element is read next.
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, c.path);
    // Arguments belong in the body alone, and the next two checks make sure that no cookie or
    // authorization header goes with them.
    EXPECT_TRUE(r.query.empty());
    EXPECT_FALSE(r.hasHeader("Cookie"));
    EXPECT_FALSE(r.hasHeader("Authorization"));
    if (c.body) {
        // The type must match in full, so an added charset would fail here.
        EXPECT_EQ(r.header("Content-Type"), "application/json");
        ASSERT_TRUE(r.json) << r.body;
        EXPECT_TRUE(sameJson(*c.body, *r.json));
    } else {
        EXPECT_TRUE(r.isMultipart);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test. The boundary after it is left unchecked because it is not fixed.
        EXPECT_EQ(r.header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
        // The lengths must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(r.parts.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(r.parts[i].name, c.parts[i].name) << "part " << i;
            EXPECT_EQ(r.parts[i].content, c.parts[i].value) << c.parts[i].name;
            EXPECT_EQ(r.parts[i].fileName, c.parts[i].fileName) << c.parts[i].name;
            if (!c.parts[i].fileName.empty()) {
                // The rows with a file all send a .jpg name, so one content type fits them. A row
                // with another image type would need its own expected value.
                EXPECT_EQ(r.parts[i].contentType, "image/jpeg");
            }
        }
    }

    const Got& got = *cb.got;
    switch (c.expect) {
        case Expect::Ok:
            // Counts the calls rather than testing for one, so an ok that runs twice is caught.
            ASSERT_EQ(got.okCalls, 1);
            EXPECT_EQ(got.errCalls, 0);
            if (c.okValue) {
                ASSERT_TRUE(got.okValue);
                EXPECT_TRUE(sameJson(*c.okValue, *got.okValue));
            } else {
                // The text after << is evaluated only if the check fails, and then the value
                // exists, so reading it there is valid.
                EXPECT_FALSE(got.okValue) << got.okValue->dump();
            }
            break;
        case Expect::ErrRecord:
            EXPECT_EQ(got.okCalls, 0);
            ASSERT_EQ(got.errCalls, 1);
            ASSERT_TRUE(got.error);
            EXPECT_EQ(got.error->status, c.reply.status);
            // The record must hold the reply body unchanged, even when it is empty or was refused
            // because of IsSuccess false.
            EXPECT_EQ(got.error->response, c.reply.body);
            // Both sides are optional, so a row without errMessage demands that there is nothing
            // to show, which is stricter than skipping the check.
            EXPECT_EQ(got.error->messageToShow(), c.errMessage);
            break;
        case Expect::ErrNoValue:
            EXPECT_EQ(got.okCalls, 0);
            ASSERT_EQ(got.errCalls, 1);
            // err ran, but it was given no exchange record.
            EXPECT_FALSE(got.error);
            break;
        case Expect::NoCallback:
            EXPECT_EQ(got.okCalls + got.errCalls, 0);
            break;
    }
}

// Runs the table on one shared environment and then checks that no method was forgotten. Rows may
// change the player and globals, so the loop restores them after each case.
TEST(ServiceMethods, EveryMethodOnTheWire) {
    Env env;
    std::set<std::string> covered;
    for (const Case& c : cases()) {
        runCase(env, c);
        covered.insert(c.method);
        // Undoes setups that logged in another record or logged the player out.
        env.logIn();
        // The social login row sets a token. Without this, the sign-up rows after it would send
        // "tok" where they expect an empty device_id.
        G().DeviceToken.clear();
    }
    std::set<std::string> all;
    for (const auto* row : allRows()) all.insert(std::string(row->name));
    // A method added to either module changes this count, and the comparison below then asks for a
    // row that exercises it.
    EXPECT_EQ(all.size(), 66u);
    // Works both ways: it fails for a method without a case and for a case whose method name is in
    // no row table.
    EXPECT_EQ(covered, all);
}

// Repeats the calls whose body depends on the platform. Chat text is encoded and flagged, and
// login and sign-up report os as 2 where the default platform sends 1.
TEST(ServiceMethods, AndroidSendsBase64TextAndOs2) {
    testing_support::TestRuntimeOptions opts;
    // Set before the environment is built from these options, as the platform has to be known from
    // the start.
    opts.device.platformName = "Android";
    Env env(opts);
    service::LoginParams login;
    login.account = 0;
    login.email = "dana@example.com";
    login.pass = "secret99";
    service::SignUpParams signUp;
    // Most fields are left unset to show that sign-up still sends them as empty parts instead of
    // dropping them.
    signUp.fName = "Dana";
    signUp.location = WireId::ofText("81");
    // The chat row expects "hi there", 8 bytes, as the 12 base64 characters aGkgdGhlcmU=, with
    // isBase64 true so that the receiver can tell. The sign-up row gives its location as text and
    // gets the same countryId as a number would.
    const std::vector<Case> android{
        Case{
            "AddChatMessage on Android",
            "AddChatMessage",
            First + "AddChatMessage",
            [](Ok ok, Err err) { ServerCalls::AddChatMessage("2001", "hi there", false, ok, err); },
            Json{{"sender", "1001"},
                 {"receiver", "2001"},
                 {"message", "aGkgdGhlcmU="},
                 {"isFriend", false},
                 {"isBase64", true}},
            {},
            Reply::json({{"d", true}}),
            Expect::Ok,
            Json(true)},
        Case{"Login on Android",
             "Login",
             "/Handlers/login.ashx",
             [login](Ok ok, Err err) { ServerCalls_v2::Login(login, ok, err); },
             Json{{"Account", 0},
                  {"Email", "dana@example.com"},
                  {"Password", "secret99"},
                  {"appVersion", 8},
                  {"device_id", ""},
                  {"os", 2}},
             {},
             Reply::json({{"IsSuccess", true}}),
             Expect::Ok,
             Json{{"IsSuccess", true}}},
        Case{"SignUp on Android",
             "SignUp",
             "/Handlers/SignUp.ashx",
             [signUp](Ok ok, Err err) { ServerCalls_v2::SignUp(signUp, ok, err); },
             std::nullopt,
             {{"first_name", "Dana"},
              {"last_name", ""},
              {"device_id", ""},
              {"appversion", "8"},
              {"os", "2"},
              {"gender", ""},
              {"email", ""},
              {"password", ""},
              {"countryId", "81"}},
             Reply::json({{"IsSuccess", true}}),
             Expect::Ok,
             Json{{"IsSuccess", true}}},
    };
    // No resetting is needed between these rows, because none of them has a setup.
    for (const Case& c : android) runCase(env, c);
}

// Without a player: guard methods call err with no value (later, never inside the call), user
// methods call nothing; neither sends anything, and each leaves a log line.
TEST(ServiceMethods, NoPlayerSendsNothing) {
    Env env;
    std::map<std::string, service::core::Guard> guards;
    // The guard is read from the modules' own tables, so this test follows a method whose guard
    // changes without an edit to the cases.
    for (const auto* row : allRows()) guards[std::string(row->name)] = row->guard;
    int checked = 0;
    for (const Case& c : cases()) {
        // at() throws for a name that is in no table, so a misspelt method can't slip through
        // unnoticed.
        auto guard = guards.at(c.method);
        if (guard == service::core::Guard::NoPlayerNeeded) continue;
        SCOPED_TRACE(c.label);
        if (c.setup) c.setup(env);
        // Has to follow the setup, since some setups log a player in and would undo it.
        env.logOut();
        env.service.clearRecords();
        // Both doubles are cleared because the check below adds up their requests, whichever of
        // them the method would use.
        env.upload.clearRecords();
        // Removes the lines of earlier cases, so the text looked for below must come from this
        // call.
        env.console.clear();
        Callbacks cb;
        c.call(cb.ok(), cb.err());
        EXPECT_FALSE(cb.got->done());
        // Nothing is expected to arrive, so there is no condition to wait for. Letting the loop
        // run dry gives a stray request or a late err the chance to show.
        env.settle();
        EXPECT_EQ(env.service.requests().size() + env.upload.requests().size(), 0u);
        EXPECT_TRUE(env.consoleHas("no current user"));
        // NoCallback rows hand no err to the method, so even a method that reports a missing
        // player has nothing to call there.
        bool errGiven = c.expect != Expect::NoCallback;
        if (guard == service::core::Guard::ErrWithoutPlayer && errGiven) {
            EXPECT_EQ(cb.got->errCalls, 1);
            // err comes without a record, as there was no exchange to describe.
            EXPECT_FALSE(cb.got->error);
        } else {
            EXPECT_EQ(cb.got->errCalls, 0);
        }
        EXPECT_EQ(cb.got->okCalls, 0);
        ++checked;
    }
    // Guards against an empty pass: if the filter above skipped nearly all rows, the loop would
    // succeed without having tested much.
    EXPECT_GT(checked, 50);
}

// Two fixed ids are answered from built-in records. Unlike the calls in the table, ok runs inside
// the call here, so the result is checked without running the event loop first.
TEST(ServiceMethods, GetUserFixedIdsAnswerAtOnceWithNothingSent) {
    Env env;
    struct Fixed {
        std::string id;
        Json record;
    };
    const std::vector<Fixed> fixed{
        {SytemUserId,
         {{"FirstName", "Pictowits"}, {"LastName", ""}, {"Picture", "Images/AddQ/sysicon.png"}}},
        {UnknownUserId,
         {{"FirstName", ""}, {"LastName", ""}, {"Picture", "Images/PopUp/player.png"}}},
    };
    for (const auto& f : fixed) {
        Callbacks cb;
        ServerCalls_v2::GetUser(f.id, cb.ok(), cb.err());
        ASSERT_EQ(cb.got->okCalls, 1) << f.id;
        ASSERT_TRUE(cb.got->okValue);
        // Compares the whole record, so an additional field such as an id would fail.
        EXPECT_TRUE(sameJson(f.record, *cb.got->okValue));
    }
    // Gives a request that was started anyway the time to arrive before the count is taken.
    env.settle();
    EXPECT_EQ(env.service.requests().size(), 0u);
}

// Each message is filed under its Type in the table its Group names, and other groups are dropped.
// The argument decides which table is emptied first: 0 both, 1 the login table, 2 the profile
// table; a table not emptied keeps its old entries.
TEST(ServiceMethods, GetErrorMessagesFillsTheTablesByGroup) {
    const Json rows = Json::array({
        {{"Group", "Login"},
         {"Type", "InvalidEmailOrPassword"},
         {"Message", "Wrong e-mail or password"}},
        {{"Group", "Profile"}, {"Type", "EmptyEmail"}, {"Message", "Type your e-mail"}},
        {{"Group", "Other"}, {"Type", "X"}, {"Message", "skipped"}},
    });
    struct Row {
        int group;
        Json loginAfter;
        Json profileAfter;
    };
    // One old entry per table, with a key that the reply doesn't contain. If it is still there
    // after the call, the table was added to; if it is gone, the table was replaced.
    const Json oldLogin{{"GameAgainstBotAlreadyExists", "old"}};
    const Json oldProfile{{"EmptyPassword", "old"}};
    const std::vector<Row> table{
        {0,
         {{"InvalidEmailOrPassword", "Wrong e-mail or password"}},
         {{"EmptyEmail", "Type your e-mail"}}},
        {1,
         {{"InvalidEmailOrPassword", "Wrong e-mail or password"}},
         {{"EmptyPassword", "old"}, {"EmptyEmail", "Type your e-mail"}}},
        {2,
         {{"GameAgainstBotAlreadyExists", "old"},
          {"InvalidEmailOrPassword", "Wrong e-mail or password"}},
         {{"EmptyEmail", "Type your e-mail"}}},
    };
    Env env;
    // The reply holds the same rows for each group number, so the differences between the results
    // come from the client and not from the server.
    env.service.on(Second + "GetErrorMessages", Reply::json(envelope(rows)));
    for (const auto& row : table) {
        SCOPED_TRACE(row.group);
        // Both tables start from the old entries in each round, otherwise the messages of the
        // previous round would hide a missing fill.
        G().LoginErrorMessages = rec::Record(oldLogin);
        G().ProfileErrorMessages = rec::Record(oldProfile);
        Callbacks cb;
        bool tablesFilledBeforeOk = false;
        ServerCalls_v2::GetErrorMessages(
            row.group,
            [&](service::Value) {
                // This ok replaces the recording one, so it has to count the call itself for the
                // wait below to end.
                ++cb.got->okCalls;
                // Looks at the tables from inside ok, because a caller may read the messages
                // there. In each round at least one table must already differ from its old
                // content.
                tablesFilledBeforeOk = G().ProfileErrorMessages.value() != oldProfile ||
                                       G().LoginErrorMessages.value() != oldLogin;
            },
            cb.err());
        ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
        EXPECT_TRUE(tablesFilledBeforeOk);
        EXPECT_TRUE(sameJson(row.loginAfter, G().LoginErrorMessages.value()));
        EXPECT_TRUE(sameJson(row.profileAfter, G().ProfileErrorMessages.value()));
    }
    // A failure leaves both tables as they were.
    env.service.on(Second + "GetErrorMessages", Reply::text("", 500));
    G().LoginErrorMessages = rec::Record(oldLogin);
    // Starts absent rather than empty, so the check at the end can tell whether a failed call
    // created a table.
    G().ProfileErrorMessages = rec::Record();
    Callbacks cb;
    ServerCalls_v2::GetErrorMessages(0, cb.ok(), cb.err());
    ASSERT_TRUE(env.pumpUntil([&] { return cb.got->done(); }));
    EXPECT_EQ(cb.got->errCalls, 1);
    EXPECT_TRUE(sameJson(oldLogin, G().LoginErrorMessages.value()));
    // Still absent: group 0 would empty both tables on success, and a failure must not get as far
    // as that.
    EXPECT_FALSE(G().ProfileErrorMessages.present());
}

}  // namespace
}  // namespace servicetest
