/*
 * Fetches the player's friends from the social network, those who play and those who don't, and
 * reconciles the playing ones with the game service. A public call stores its callbacks and
 * command, then logs in; friendsQuery sends the query with a token and hands the checked rows to
 * successCB_. For playing friends that callback is friendsUsingFlow, which has the service
 * validate the ids and update its list, stores the results in G().CurUser and the shared boxes,
 * and then calls the caller's own callback. On the simulator made-up rows replace the log-in and
 * the query.
 */
#include <regex>
#include <set>

#include "platform/core/Guard.h"
#include "platform/core/Json.h"
#include "platform/core/Timer.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "social/FB.h"
#include "social/FBDetail.h"

namespace FB {

using namespace detail;

namespace {

// Bare digits after "uid": become a JSON text, so long ids keep every digit.
std::string quoteUids(const std::string& text) {
    // The digits must follow the colon directly, so "uid":123 becomes "uid":"123" while an id
    // already in quotes is left alone.
    static const std::regex bare("\"uid\":([0-9]+)");
    return std::regex_replace(text, bare, "\"uid\":\"$1\"");
}

// The rows of a friends query reply; absent when the reply is not a good one.
std::optional<Json> friendRows(const platform::HttpEvent& e) {
    if (e.isError || e.status != 200) return std::nullopt;
    auto decoded = platform::parseJson(quoteUids(e.response));
    if (!decoded || !decoded->is_object()) return std::nullopt;
    // A reply object without "data" means no friends and gives an empty list; a "data" that is not
    // an array counts as a failure.
    if (!decoded->contains("data")) return Json::array();
    const Json& data = (*decoded)["data"];
    if (!data.is_array()) return std::nullopt;
    Json rows = Json::array();
    // An id that is not all digits could add entries to the service's comma-joined lists.
    for (const Json& row : data) {
        auto uid = textOf(row, "uid");
        if (uid && allDigits(*uid)) rows.push_back(row);
    }
    return rows;
}

// A missing box, a missing value and a value that is not a list all read as an empty list, so
// callers can loop without checks.
Json boxList(const platform::BoxPtr& box) {
    if (!box) return Json::array();
    auto v = box->get(BoxKeys::Users);
    return v && v->is_array() ? *v : Json::array();
}

// Compares optional texts, so a record without a uid matches an entry that has none either.
bool hasUid(const Json& list, const Json& record) {
    auto uid = textOf(record, "uid");
    for (const Json& r : list)
        if (textOf(r, "uid") == uid) return true;
    return false;
}

// Must run before FriendsPlaying is overwritten, because the old content of that box is what the
// latest list is compared with.
void newFriendsCheck(const Json& latest) {
    Json previous = boxList(G().FriendsPlaying);
    // Without an earlier list there is nothing to compare with, and every friend would be
    // announced as new.
    if (previous.empty()) return;
    // Starts from the new friends already waiting, so they stay in the box when later ones join
    // them.
    Json added = boxList(G().NewFriendsPlaying);
    // Known by `uid`, in both lists: the service's records change (online, brain cells) while
    // the friend stays the same.
    for (auto it = latest.rbegin(); it != latest.rend(); ++it)
        if (!hasUid(previous, *it) && !hasUid(added, *it)) added.push_back(*it);
    if (added.empty()) return;
    if (G().settings) G().settings->set("HaveNewFriendsPlaying", platform::BoxValue(true));
    if (G().NewFriendsPlaying) G().NewFriendsPlaying->set(BoxKeys::Users, added);
}

Json valueList(const service::Value& reply) {
    if (reply && reply->is_object() && reply->contains("Value") && (*reply)["Value"].is_array())
        return (*reply)["Value"];
    return Json::array();
}

void setFriendsUsing(const Json& rows) {
    if (G().CurUser) G().CurUser.set("FriendsUsing", rows);
}

// The error is copied out of the pointer, and a null pointer becomes the empty alternative, so the
// callback gets a Failure either way.
Failure serviceFailure(const service::ServiceError* e) {
    if (e) return *e;
    return std::monostate{};
}

// Simulator stand-ins: ids of digits, short names, HTTPS pictures.
Json simulatorRow(int i) {
    return Json{{"uid", std::to_string(100000000000000 + i)},
                {"first_name", "Friend" + std::to_string(i)},
                {"last_name", "Test"},
                {"pic_square", "https://pictures.pictowits.invalid/" + std::to_string(i) + ".jpg"}};
}

// The first call gives 40 rows over 30 ids, so the first ten ids come twice. Calls 1 to 4 give 2,
// 4, 7 and 13 rows, and later calls stay at 13.
Json simulatorFriendsList(int call) {
    Json rows = Json::array();
    if (call == 0) {
        // A long list in which some ids repeat.
        for (int i = 0; i < 40; ++i) rows.push_back(simulatorRow(i % 30));
        return rows;
    }
    static const int sizes[] = {2, 4, 7, 13};
    int n = sizes[std::min(call, 4) - 1];
    for (int i = 0; i < n; ++i) rows.push_back(simulatorRow(100 + i));
    return rows;
}

}  // namespace

bool Object::GetUserFriendsUsing(Ok ok, Err err) {
    // Called only by the object itself, so it holds no reference to it.
    successCB_ = [this](const Json& rows) { friendsUsingFlow(rows); };
    // The caller's callback waits here because successCB_ is taken by the step in between,
    // friendsUsingFlow.
    friendsOk_ = ok;
    errorCB_ = err;
    fbCommand_ = fbCommands::GET_USER_FRIENDS_USING;
    // The callbacks must be stored by now: the simulator path calls successCB_ at once, before
    // this method returns.
    if (Utils::isSimulator()) {
        simulatorFriendsUsing();
        return true;
    }
    login();
    return true;
}

bool Object::GetUserFriendsNotUsing(Ok ok, Err err) {
    successCB_ = ok;
    errorCB_ = err;
    fbCommand_ = fbCommands::GET_USER_FRIENDS_NOT_USING;
    if (Utils::isSimulator()) {
        // Holds only a copy of the callback, so neither the object nor its later commands affect
        // this answer.
        platform::timer::performWithDelay(1000, [ok] {
            if (ok) ok(Json::array({simulatorRow(900)}));
        });
        return true;
    }
    login();
    return true;
}

void Object::simulatorFriendsUsing() {
    Json rows = simulatorFriendsList(simulatorFriendsCalls_);
    // Counted before the callback runs, so a callback that asks again gets the next list and not
    // the same one.
    ++simulatorFriendsCalls_;
    callCopy(successCB_, rows);
}

void Object::friendsUsingFlow(Json rows) {
    // Copied now because the service answers later, when another command may have replaced both
    // members. The lambdas below therefore hold no reference to the object.
    auto ok = friendsOk_;
    auto err = errorCB_;
    // The caller receives the service's whole reply, not just its list; a null reply is passed on
    // as JSON null.
    auto finish = [ok](service::Value reply, const Json& latest) {
        newFriendsCheck(latest);
        if (G().FriendsPlaying) G().FriendsPlaying->set(BoxKeys::Users, latest);
        if (ok) ok(reply ? *reply : Json());
    };
    auto updateErr = [err](const service::ServiceError* e) {
        if (err) err(serviceFailure(e));
    };
    ServerCalls::ValidateUsers(
        rows,
        [rows, finish, updateErr](service::Value valid) {
            // The payload is the list of ids itself, not a result record.
            std::set<std::string> ids;
            if (valid && valid->is_array())
                for (const Json& id : *valid)
                    if (auto t = rec::asUserId(&id)) ids.insert(*t);
            // Filters in the order of the query, so the kept rows stay sorted by first name.
            Json kept = Json::array();
            for (const Json& row : rows)
                if (ids.count(textOf(row, "uid").value_or(""))) kept.push_back(row);
            // Stored before the update, so the validated rows remain in CurUser if that request
            // fails.
            setFriendsUsing(kept);
            ServerCalls::UpdateUserFriends(
                [kept, finish](service::Value reply) {
                    Json latest = valueList(reply);
                    Json withIds = kept;
                    // Pairs by position, which relies on the service answering in the order of the
                    // rows. With five rows and three records, the last two rows keep just their
                    // social fields.
                    for (size_t i = 0; i < withIds.size() && i < latest.size(); ++i) {
                        const Json& r = latest[i];
                        if (!r.is_object()) continue;
                        // The service's ids are kept under two keys, PtwIds and Ids, beside the
                        // social uid.
                        if (r.contains("Ids")) withIds[i]["PtwIds"] = r["Ids"];
                        for (const char* key : {"Ids", "Picture", "IsOnline", "Coins"})
                            if (r.contains(key)) withIds[i][key] = r[key];
                    }
                    setFriendsUsing(withIds);
                    finish(reply, latest);
                },
                updateErr);
        },
        [rows, finish, updateErr](const service::ServiceError*) {
            // A failed validation does not end the flow: it goes on with the unfiltered rows, and
            // then CurUser takes the service's records as they are, without merging.
            setFriendsUsing(rows);
            ServerCalls::UpdateUserFriends(
                [finish](service::Value reply) {
                    Json latest = valueList(reply);
                    setFriendsUsing(latest);
                    finish(reply, latest);
                },
                updateErr);
        });
}

void Object::friendsQuery(const std::string& token, bool playing) {
    // The reference held by the callbacks keeps the object alive until the reply arrives.
    auto self = shared_from_this();
    auto failed = [self](const platform::HttpEvent& e) { callCopy(self->errorCB_, e); };
    const User user = G().CurUser.User();
    auto socialId = Utils::getFbAccountId(user);
    if (!socialId && user) socialId = user.Ids();
    if (!socialId || !allDigits(*socialId)) {
        // Only digits may go into the query text.
        platform::HttpEvent none;
        // Reported on a later turn, so the error callback does not run inside this call, just as
        // with a request that fails.
        platform::later([failed, none] { failed(none); });
        return;
    }
    std::string query =
        "SELECT uid, first_name, last_name, pic_square FROM user WHERE uid IN (SELECT uid2 FROM "
        "friend WHERE uid1 = " +
        *socialId + ") AND is_app_user = " + (playing ? "1" : "0") + " order by first_name asc";
    std::string url = platform::socialSettings().apiHost +
                      "/fql?q=" + Utils::urlencode(query).value_or("") +
                      "&format=json&access_token=" + token;
    platform::http::request(url, "GET", {}, "", [self, failed](const platform::HttpEvent& e) {
        auto rows = friendRows(e);
        if (!rows) return failed(e);
        callCopy(self->successCB_, *rows);
    });
}

}  // namespace FB
