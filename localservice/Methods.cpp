// Every method of the wire with the keys its body carries. Methods whose screens come later
// answer an empty success of their reply's shape.
#include <charconv>
#include <cmath>

#include "localservice/Api.h"

namespace localservice {

// Throws when the key is absent, null or of another type, so an optional key has to be asked for
// with has first. Names match by exact spelling: Id, id and userId are three different keys.
std::string Ctx::text(const std::string& k) const {
    auto it = body.find(k);
    if (it == body.end() || !it->is_string()) throw BadInput("key " + k + " must be a text");
    return it->get<std::string>();
}

// Reads JSON numbers directly and form fields from their text, since a form's body holds texts. 7,
// 7.0 and "7" all give 7, while 7.5, "7 " and true throw BadInput. Ranges are left to the
// handlers.
int64_t Ctx::num(const std::string& k) const {
    auto it = body.find(k);
    if (it == body.end()) throw BadInput("missing key " + k);
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_number_unsigned()) {
        auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(INT64_MAX)) throw BadInput("key " + k + " is too large");
        return static_cast<int64_t>(v);
    }
    if (it->is_number_float()) {
        double v = it->get<double>();
        // Up to 9e15 a double still holds every whole number exactly (that ends at 2^53, about
        // 9.007e15), so the cast below loses nothing: 3.0 becomes 3 and 3.5 is refused.
        if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9e15)
            throw BadInput("key " + k + " must be a whole number");
        return static_cast<int64_t>(v);
    }
    if (it->is_string()) {  // a form's field
        auto s = it->get<std::string>();
        int64_t v = 0;
        // from_chars stops at the first character that does not fit, so end is compared with the
        // end of the text to refuse "12a". It skips no spaces and takes no plus sign; ec reports a
        // text without digits or a value beyond int64_t. "-5" is accepted.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc() || end != s.data() + s.size() || s.empty())
            throw BadInput("field " + k + " must be a whole number");
        return v;
    }
    throw BadInput("key " + k + " must be a number");
}

namespace {

// Short forms for the key lists in methodTable. Numbers in a multipart form are listed there as T,
// because they arrive as texts and num parses them later.
constexpr JType T = JType::Text;
constexpr JType N = JType::Number;
constexpr JType B = JType::Bool;
constexpr JType S = JType::Scalar;

// A key the body may leave out. Keys written in the table without this helper get required = true
// from the struct's default.
Key opt(std::string name, JType t) {
    return {std::move(name), t, false};
}

// Makes a handler that gives the same payload whatever the body holds. The lambda keeps its own
// copy of v, made when the table is built, and copies it again into each Result, so one reply
// cannot change the next.
std::function<Result(Ctx&)> answer(Json v) {
    return [v](Ctx&) { return Result::with(v); };
}

// Leaves the value absent, which differs from answer(null), where a value is present and is JSON
// null.
Result nothing(Ctx&) {
    return Result::none();
}

Result routing(Ctx& c) {
    // All three names lead to the same address, given without a scheme. The version and param keys
    // are not read here.
    Json hosts = {{"Domain", c.address}, {"Domain1", c.address}, {"Static", c.address}};
    // dump turns the object into a text, so the payload is a JSON string with JSON inside, which
    // the receiver has to parse a second time.
    return Result::with(hosts.dump());
}

Result clientLog(Ctx& c) {
    // Level "warn" with message "no sound" gives "client log [warn] no sound".
    c.st.log().line("client log [" + c.text("level") + "] " + c.text("message"));
    return Result::with(nullptr);
}

Result errorMessages(Ctx& c) {
    int64_t g = c.num("errorGroup");
    // Tested on the 64-bit value before the cast to int, so 4294967296 is refused rather than cut
    // down to 0.
    if (g < 0 || g > 2) return c.fail("key errorGroup must be 0, 1 or 2");
    return Result::with(errorMessagesJson(static_cast<int>(g)));
}

// Checks two fields of the form and stores nothing. Success in this family is the status alone, so
// no payload is returned.
Result uploadQuestion(Ctx& c) {
    // Called only for the exception: "12" passes and "abc" throws BadInput. The number itself is
    // dropped, so its range is not checked.
    c.num("catId");
    c.num("answer");
    return Result::none();
}

}  // namespace

// Builds the table anew on each call, along with payloads such as countriesJson(), which answer
// then holds. A row's key list and its handler must use the same names: text and num throw
// BadInput for a key that is absent, so a rename has to be made in both places. Keys that are
// listed but not read, such as reason and type of AddCoins, matter only to the body check.
std::vector<Method> methodTable() {
    // The payload for calls that report success and have no data to give.
    const Json null = nullptr;
    // Spelled out as an array, because a default Json would be null and not [].
    const Json list = Json::array();
    using F = Family;
    // A row is family, path, keys, handler and, for the multipart forms SignUp, AddProfileImage
    // and AddQuestion, a last true; elsewhere form keeps its default of false. An empty key list,
    // as for GetCountries, asks for no keys. A braced payload made only of pairs that start with a
    // text becomes an object, so {{"Messages", Json::array()}} is {"Messages": []}. Paths and keys
    // are wire names, so a changed spelling, even of anser1, changes what the client has to send.
    return {
        // First service: matches, rounds and boosters.
        {F::First, "DeleteGame", {{"UserId", T}, {"UserId2", T}}, deleteGame},
        {F::First, "Nudge", {{"UserId", T}, {"UserId2", T}}, nudge},
        {F::First, "LoadGame", {{"id", T}, {"activeGameId", N}}, loadGame},
        {F::First,
         "UseTool",
         {{"id", T}, {"activeGameId", N}, {"toolId", N}, {"questionId", N}, opt("opponentId", T)},
         useTool},
        {F::First, "GetUserTools", {{"userId", T}}, getUserTools},
        {F::First, "SearchNewOpponent", {{"id", T}}, searchNewOpponent},
        // Server events and notifications.
        {F::First,
         "MarkUserEventAsShown",
         {{"eventId", N}, opt("interactionStatus", N)},
         markUserEventAsShown},
        {F::First, "ClearNotifications", {{"Id", T}, {"UpTo", N}}, clearNotifications},
        // Other players.
        {F::First, "GetFriendData", {{"friendId", T}}, answer(Json::object())},
        {F::First, "GetFreshMeat", {{"Id", T}}, answer(list)},
        {F::First, "GetBadges", {{"Id", T}}, answer(Json::object())},
        {F::First, "UpdateCountry", {{"UserId", T}, {"CountryId", N}}, updateCountry},
        // Reference tables.
        {F::First, "GetAllCategories", {{"userId", T}}, getAllCategories},
        {F::First, "GetCountries", {}, answer(countriesJson())},
        {F::First, "GetLevelTable", {}, answer(levelTableJson())},
        // Level lock, keys, doors and payment.
        {F::First, "SendUnlockKeyRequest", {{"fromUserId", T}, {"toUserId", T}}, answer(null)},
        {F::First, "AddUnlockKey", {{"fromUserId", T}, {"toUserId", T}}, answer(null)},
        {F::First, "AddUnlockPayment", {{"UserId", T}, {"Coins", N}}, answer(null)},
        {F::First, "SetUnlockUser", {{"userId", T}}, answer(null)},
        {F::First, "UnlockedOptionFailure", {{"userId", T}}, answer(null)},
        // Challenges, likes, comments.
        {F::First,
         "GetQuestionLikes",
         {{"Id", N}},
         answer({{"Likes", Json::array()}, {"Comments", Json::array()}})},
        {F::First, "GetFBUserQuestionLike", {{"FBUserId", T}, {"QId", N}}, answer(0)},
        {F::First, "SetQuestionLike", {{"FBUserId", T}, {"QId", N}, {"status", N}}, answer(null)},
        {F::First, "GetFBUserQuestions", {{"Id", T}}, answer(list)},
        {F::First, "GetFBUserLikes", {{"Id", T}}, answer(list)},
        {F::First, "GetLikedMe", {{"Id", T}}, answer(list)},
        {F::First, "RemoveQuestion", {{"userid", T}, {"questionId", N}}, answer(null)},
        {F::First,
         "AddComment",
         {{"FBUserId", T}, {"questionId", N}, {"comment", T}},
         answer(null)},
        {F::First, "RemoveComment", {{"commentId", S}}, answer(null)},
        {F::First, "UserReport", {{"Id", T}, {"qid", N}, {"reason", S}}, answer(null)},
        {F::First, "GetLatestContributions", {}, answer(list)},
        // Chat.
        {F::First, "GetConversationsBoard", {{"Id", T}}, answer(list)},
        {F::First,
         "GetConversationMessages",
         {{"uid", T}, {"uid2", T}},
         answer({{"Messages", Json::array()}})},
        {F::First,
         "AddChatMessage",
         {{"sender", T}, {"receiver", T}, {"message", T}, {"isFriend", B}, {"isBase64", B}},
         answer(null)},
        {F::First, "BlockChat", {{"uid", T}, {"uid2", T}, {"isBlock", B}}, answer(null)},
        {F::First, "DeleteChatMessage", {{"uid", T}, {"id", S}}, answer(null)},
        {F::First, "DeleteAllChatMessages", {{"uid", T}, {"uid2", T}}, answer(null)},
        {F::First,
         "UpdateChatWithFriendsOnly",
         {{"uid", T}, {"isChatWithFriendsOnly", B}},
         answer(null)},
        // Hall of fame, friends, campaign, the server-side log.
        {F::First,
         "GetHOFFriends",
         {{"id", T}, {"countryId", N}, opt("categoryId", N), {"Ids", T}},
         answer({{"HOFF", Json::array()},
                 {"HOFC", Json::array()},
                 {"HOFG", Json::array()},
                 {"HOFUC", Json::array()},
                 {"CountryRate", 0},
                 {"GlobalRate", 0},
                 {"ContributionRate", 0}})},
        {F::First, "ValidateUsers", {{"id", T}, {"ids", T}}, answer(list)},
        {F::First,
         "UpdateUserFriends",
         {{"id", T}, {"fids", T}, opt("isNewUser", B)},
         answer({{"Value", Json::array()}})},
        {F::First, "InviteFriend", {{"id", T}, {"fid", T}}, answer(null)},
        {F::First,
         "UserReceiveCampaign",
         {{"uid", T}, {"campaign", S}, {"isClicked", B}},
         answer(null)},
        {F::First, "ClientLog", {{"id", T}, {"message", T}, {"level", T}}, clientLog},

        // Second service.
        {F::Second, "GetRouting", {{"version", N}, {"param", T}}, routing},
        {F::Second, "PasswordRecovery", {{"toMail", T}}, passwordRecovery},
        {F::Second,
         "UpdatePassword",
         {{"userId", T}, {"oldPassword", T}, {"newPassword", T}},
         updatePassword},
        {F::Second, "SendeMailConfirmation", {{"toMail", T}}, sendMailConfirmation},
        {F::Second,
         "UpdateUserName",
         {{"userId", T}, {"firstName", T}, {"lastName", T}},
         updateUserName},
        {F::Second, "UpdateGender", {{"userId", T}, {"gender", T}}, updateGender},
        {F::Second, "UpdateEmail", {{"userId", T}, {"mail", T}}, updateEmail},
        {F::Second, "FacebookConnect", {{"userId", T}, {"facebookId", T}}, facebookConnect},
        {F::Second, "GetErrorMessages", {{"errorGroup", N}}, errorMessages},
        {F::Second, "GetUser", {{"userId", T}}, getUser},
        {F::Second, "GetUserCategories", {{"userId", T}}, getUserCategories},
        {F::Second, "GetUserDashboardData", {{"userId", T}, {"qty", T}}, getUserDashboardData},
        {F::Second, "GetUserEvents", {{"userId", T}}, getUserEvents},
        {F::Second, "GetCategoryRank", {}, answer(categoryRanksJson())},
        {F::Second,
         "CreateUserGame",
         {{"id", T}, {"withId", T}, {"categoryId", N}},
         createUserGame},
        {F::Second,
         "UpdateActiveGame",
         {{"id", T},
          {"activeGameId", N},
          {"FBUserId", T},
          {"FBUserId2", T},
          {"Answer1", N},
          {"Answer2", N},
          {"Answer3", N},
          {"totalCoins", N},
          {"Answer1Coins", N},
          {"Answer2Coins", N},
          {"Answer3Coins", N}},
         updateActiveGame},
        {F::Second,
         "AddCoins",
         {{"userId", T}, {"coins", N}, {"reason", T}, {"type", T}},
         addCoins},
        {F::Second, "CatMeow", {{"userId", T}}, nothing},
        {F::Second,
         "GetAllShares",
         {{"userId", T}, {"tab", N}, opt("categoryId", N)},
         answer(list)},

        // Handlers.
        {F::Handler,
         "login",
         {{"Account", N},
          {"Email", T},
          opt("Password", T),
          {"appVersion", N},
          {"device_id", T},
          {"os", N},
          opt("id", T),
          opt("first_name", T),
          opt("last_name", T),
          opt("gender", T),
          opt("location", T)},
         login},
        {F::Handler,
         "SignUp",
         {{"first_name", T},
          {"last_name", T},
          {"device_id", T},
          {"appversion", T},
          {"os", T},
          {"gender", T},
          {"email", T},
          {"password", T},
          {"countryId", T}},
         signUp,
         true},
        {F::Handler, "AddProfileImage", {{"userId", T}}, addProfileImage, true},

        // The upload host.
        {F::Upload,
         "AddQuestion",
         {{"Id", T},
          {"catId", T},
          {"answer", T},
          {"describe", T},
          {"anser1", T},
          {"anser2", T},
          {"anser3", T},
          {"isShow", T},
          {"maskX", T},
          {"maskY", T},
          {"maskW", T},
          {"maskH", T}},
         uploadQuestion,
         true},
    };
}

}  // namespace localservice
