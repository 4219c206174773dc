#include "social/FB.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

#include "platform/core/Guard.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/widget/Button.h"
#include "service/MATWrapper.h"
#include "service/ServerCalls.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"

namespace FB {

namespace {

using platform::SocialEvent;

// The failure callback of the latest `GetUser`, of any object; `generation` tells which call
// installed it, so that call's end forgets only its own.
struct LoginFailure {
    Err cb;
    int generation = 0;
};
LoginFailure& loginFailure() {
    static LoginFailure f;
    return f;
}

void forgetLoginFailure(int generation) {
    if (loginFailure().generation == generation) loginFailure().cb = nullptr;
}

// Calls a copy: a callback may start the object's next command, which replaces the original
// while it runs.
template <class Fn, class... Args>
void callCopy(const Fn& fn, Args&&... args) {
    if (!fn) return;
    Fn copy = fn;
    copy(std::forward<Args>(args)...);
}

bool allDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::optional<std::string> textOf(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key)) return std::nullopt;
    return rec::asText(&obj[key]);
}

Json socialUserFrom(const Json& reply) {
    Json u = Json::object();
    for (const char* key : {"id", "first_name", "last_name", "gender"})
        if (auto v = textOf(reply, key)) u[key] = *v;
    if (reply.is_object() && reply.contains("location"))
        if (auto name = textOf(reply["location"], "name")) u["location"] = *name;
    if (auto v = textOf(reply, "email")) u["email"] = *v;
    return u;
}

std::optional<Account> storedLoginType() {
    if (!G().settings) return std::nullopt;
    auto v = G().settings->get(Utils::LoginType);
    if (!v) return std::nullopt;
    auto n = rec::asInt(&*v);
    if (!n || *n < 0 || *n > 3) return std::nullopt;
    return static_cast<Account>(*n);
}

// Bare digits after "uid": become a JSON text, so long ids keep every digit.
std::string quoteUids(const std::string& text) {
    static const std::regex bare("\"uid\":([0-9]+)");
    return std::regex_replace(text, bare, "\"uid\":\"$1\"");
}

// The rows of a friends query reply; absent when the reply is not a good one.
std::optional<Json> friendRows(const platform::HttpEvent& e) {
    if (e.isError || e.status != 200) return std::nullopt;
    auto decoded = platform::parseJson(quoteUids(e.response));
    if (!decoded || !decoded->is_object()) return std::nullopt;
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

Json boxList(const platform::BoxPtr& box) {
    if (!box) return Json::array();
    auto v = box->get(BoxKeys::Users);
    return v && v->is_array() ? *v : Json::array();
}

bool hasUid(const Json& list, const Json& record) {
    auto uid = textOf(record, "uid");
    for (const Json& r : list)
        if (textOf(r, "uid") == uid) return true;
    return false;
}

void newFriendsCheck(const Json& latest) {
    Json previous = boxList(G().FriendsPlaying);
    if (previous.empty()) return;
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

// A whole number from 1 to n, from the runtime's seeded random.
std::string r(int64_t n) {
    std::uniform_int_distribution<int64_t> pick(1, n);
    return std::to_string(pick(platform::rt().random()));
}

bool isEmailAccount() {
    return G().loginType == Account::Pictowits;
}

bool settingIsFalse(const std::string& key) {
    if (!G().settings) return false;
    auto v = G().settings->get(key);
    return v && v->is_boolean() && !v->get<bool>();
}

void showConnectScreen() {
    if (slots::login().showFBConnectScreen)
        slots::login().showFBConnectScreen(std::nullopt);
    else
        Utils::writeConsole("No connect screen to show");
}

std::string actionsText(const std::string& name) {
    return platform::toJsonText(Json::array({{{"name", name}, {"link", Utils::FacebookPageURL}}}));
}

}  // namespace

std::vector<std::string> permissionsFor(std::optional<PermissionsTypes> type) {
    if (type == PermissionsTypes::Publish) return {"publish_stream", "publish_actions"};
    if (type == PermissionsTypes::AllInfo)
        return {"publish_stream", "publish_actions", "user_likes", "email"};
    return {};
}

const std::string& appId() {
    static const std::string id = Utils::FacebookAppId;
    return id;
}

ObjectPtr Create(std::optional<PermissionsTypes> permissionsType) {
    return std::make_shared<Object>(permissionsFor(permissionsType));
}

platform::SocialListener Object::listener() {
    // Holds the object: one its caller dropped lives until its command has finished.
    return [self = shared_from_this()](const SocialEvent& e) { self->fbListener(e); };
}

void Object::login() {
    platform::socialSdk().login(appId(), permissions_, listener());
}

bool Object::GetUser(std::function<void(const SocialUser&)> ok, Err err) {
    int generation = ++loginFailure().generation;
    loginFailure().cb = err;
    successCB_ = [ok, generation](const Json& reply) {
        forgetLoginFailure(generation);
        if (ok) ok(SocialUser(socialUserFrom(reply)));
    };
    errorCB_ = [err, generation](const Failure& f) {
        forgetLoginFailure(generation);
        if (err) err(f);
    };
    fbCommand_ = fbCommands::GET_USER_INFO;
    if (Utils::isSimulator()) {
        Json fixed{{"id", "1000012345678901"},
                   {"first_name", "Sim"},
                   {"last_name", "Player"},
                   {"gender", "male"},
                   {"link", "https://www.facebook.invalid/sim.player"},
                   {"locale", "en_US"},
                   {"picture", {{"data", {{"url", "https://pictures.pictowits.invalid/me.jpg"}}}}}};
        auto cb = successCB_;
        platform::timer::performWithDelay(100, [cb, fixed] { cb(fixed); });
        return true;
    }
    login();
    return true;
}

bool Object::GetUserFriendsUsing(Ok ok, Err err) {
    // Called only by the object itself, so it holds no reference to it.
    successCB_ = [this](const Json& rows) { friendsUsingFlow(rows); };
    friendsOk_ = ok;
    errorCB_ = err;
    fbCommand_ = fbCommands::GET_USER_FRIENDS_USING;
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
    ++simulatorFriendsCalls_;
    callCopy(successCB_, rows);
}

void Object::friendsUsingFlow(Json rows) {
    auto ok = friendsOk_;
    auto err = errorCB_;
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
            Json kept = Json::array();
            for (const Json& row : rows)
                if (ids.count(textOf(row, "uid").value_or(""))) kept.push_back(row);
            setFriendsUsing(kept);
            ServerCalls::UpdateUserFriends(
                [kept, finish](service::Value reply) {
                    Json latest = valueList(reply);
                    Json withIds = kept;
                    for (size_t i = 0; i < withIds.size() && i < latest.size(); ++i) {
                        const Json& r = latest[i];
                        if (!r.is_object()) continue;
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
    auto self = shared_from_this();
    auto failed = [self](const platform::HttpEvent& e) { callCopy(self->errorCB_, e); };
    const User user = G().CurUser.User();
    auto socialId = Utils::getFbAccountId(user);
    if (!socialId && user) socialId = user.Ids();
    if (!socialId || !allDigits(*socialId)) {
        // Only digits may go into the query text.
        platform::HttpEvent none;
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

void Object::runCommand(const std::string& token) {
    if (!fbCommand_) return;
    switch (*fbCommand_) {
        case fbCommands::GET_USER_INFO:
            platform::socialSdk().request("me", "GET", {}, listener());
            break;
        case fbCommands::GET_USER_FRIENDS_USING:
            friendsQuery(token, true);
            break;
        case fbCommands::GET_USER_FRIENDS_NOT_USING:
            friendsQuery(token, false);
            break;
        case fbCommands::POST:
            runPost(false);
            break;
        case fbCommands::USER_START_PLAY:
            runPost(true);
            break;
        case fbCommands::INVITE_FRIEND:
            openInvitation(false);
            break;
        case fbCommands::INVITE_FRIEND_THROUGH_KEY:
            openInvitation(true);
            break;
    }
}

void Object::fbListener(const SocialEvent& e) {
    if (e.type == "session") {
        if (e.phase == "logout") return;
        if (e.phase != "login") {
            G().loginType = storedLoginType();
            platform::socialSdk().logout();
            if (G().loginType != Account::FacebookPictowitsTransition && G().settings)
                G().settings->set(Utils::isLoginPref, std::nullopt);
            if (auto cb = std::exchange(loginFailure().cb, nullptr)) cb(std::monostate{});
            return;
        }
        runCommand(e.token);
        fbCommand_.reset();
        return;
    }
    bool known = e.type == "request" || e.type == "dialog";
    if (!known && !e.isError) return;
    // The command ends before its callbacks run, so one they start on this object stays.
    fbCommand_.reset();
    if (e.type == "request") {
        if (e.isError) return callCopy(errorCB_, e);
        auto decoded = platform::parseJson(e.response);
        if (!decoded || !decoded->is_object()) return callCopy(errorCB_, e);
        if (decoded->contains("error")) {
            platform::socialSdk().logout();
            return callCopy(errorCB_, e);
        }
        return callCopy(successCB_, *decoded);
    }
    if (e.type == "dialog") {
        if (dialogSuccessCB_) return callCopy(dialogSuccessCB_, e.response);
        if (G().dialogLoader) G().dialogLoader = Utils::stopLoader(G().dialogLoader);
        return;
    }
    auto dialogErr = dialogErrorCB_;
    callCopy(errorCB_, e);
    callCopy(dialogErr, e);
}

std::string rankText(int64_t rank) {
    std::string place = rank == 1   ? "1st"
                        : rank == 2 ? "2nd"
                        : rank == 3 ? "3rd"
                                    : std::to_string(rank) + "th";
    return "I'm ranked " + place + " place";
}

std::shared_ptr<platform::Group> showConfirmation(const std::string& message) {
    auto lines = Utils::split(message, "@@");
    auto closeAlert = [](const std::weak_ptr<Utils::AlertBox>& box) {
        Sounds::onClick();
        if (auto b = box.lock()) Utils::removeObject(b->parentPtr());
    };
    auto alert = Utils::Alert(
        {.title = "",
         .text = "",
         .colour = platform::Color::rgba(0, 0, 0),
         .builder =
             [lines, closeAlert](const Utils::AlertBoxPtr& box, double y, double cx) {
                 std::weak_ptr<Utils::AlertBox> weakBox = box;
                 platform::widget::ButtonOptions o;
                 o.width = 22;
                 o.height = 22;
                 o.left = box->width() - o.width - 5;
                 o.top = 22;
                 o.defaultFile = "Images/Alerts/Close.png";
                 o.onRelease = [weakBox, closeAlert](const platform::TouchEvent&) {
                     closeAlert(weakBox);
                 };
                 auto close = platform::widget::newButton(box.get(), o);
                 close->name = "postedClose";
                 for (size_t i = 0; i < lines.size(); ++i) {
                     double top = i == 0 ? y : y + 40 + 30 * static_cast<double>(i - 1);
                     auto t = platform::newText(box.get(), lines[i], cx, top, GameFont, 18);
                     t->anchorX = 0.5;
                     t->anchorY = 0;
                     if (i == 0)
                         t->setTextColor(63, 192, 4);
                     else
                         t->setTextColor(255, 255, 255);
                 }
             },
         .stayOpen = true,
         .sizeExtra = {40, 40}});
    std::weak_ptr<Utils::AlertBox> weakBox = alert->box();
    alert->installHook(G().closeCB, [weakBox, closeAlert] { closeAlert(weakBox); });
    return alert;
}

void Object::startCommand(const std::optional<std::string>& message) {
    if (message) showConfirmation(*message);
    if (Utils::isSimulator()) return;
    login();
}

bool Object::post(const std::string& header, const std::string& description,
                  const std::string& picture, const std::string& actionText, Ok ok, Err err,
                  const std::optional<std::string>& message) {
    successCB_ = std::move(ok);
    errorCB_ = std::move(err);
    commandData_.set("header", header);
    commandData_.set("description", description);
    commandData_.set("picture", picture);
    commandData_.set("actionText", actionText);
    fbCommand_ = fbCommands::POST;
    startCommand(message);
    return true;
}

bool Object::ShareChallenge(const Text& answer1, const Text& answer2, const Text& answer3,
                            const Text& answer4, const Text& pictureAddress, const Text& header,
                            const Text& actionText, bool showConfirmation, Ok ok, Err err) {
    // A missing caption or picture: nothing is sent.
    if (!answer1 || !answer2 || !answer3 || !answer4 || !pictureAddress || !header || !actionText)
        return true;
    std::string description =
        *answer1 + ", " + *answer2 + ", " + *answer3 + " or " + *answer4 + "?";
    // An address that has a query already takes the picture options after it.
    std::string picture = *pictureAddress +
                          (pictureAddress->find('?') == std::string::npos ? "?" : "&") +
                          "watermark=cl&width=300&height=300&mode=crop&fbimagecache=" + r(10000);
    return post(*header, description, picture, *actionText, std::move(ok), std::move(err),
                showConfirmation ? std::optional<std::string>(postedMessage) : std::nullopt);
}

bool Object::FirstTimeHOF(const std::string& firstName, const std::string& countryName, Ok ok,
                          Err err) {
    if (isEmailAccount()) return false;
    if (settingIsFalse("FBautoposts")) return false;
    if (G().settings) {
        auto done = G().settings->get("HOFPost");
        if (done && !done->is_null() && !(done->is_boolean() && !done->get<bool>())) return false;
        // Once per device, even when the post then fails.
        G().settings->set("HOFPost", platform::BoxValue(true));
    }
    return post(
        firstName + " is officially one of the best Pictowits players in " + countryName + "!",
        "Working hard on conquering the rest of the world.",
        service::staticURL("/fb/FirstTimeHOF.jpg?fbimagecache=" + r(10000)), "Pictowits.",
        std::move(ok), std::move(err), std::nullopt);
}

bool Object::AutoPost(const FeedPost& feedPost, Ok ok, Err err) {
    if (isEmailAccount()) return false;
    if (settingIsFalse("FBautoposts")) return false;
    commandData_.set("link", feedPost.Link());
    return post(feedPost.Header().value_or(""), feedPost.Description().value_or(""),
                feedPost.Picture().value_or(""), feedPost.Action().value_or(""), std::move(ok),
                std::move(err), std::nullopt);
}

bool Object::shareGameResult(GameResult, const std::string& opponentName, Ok ok, Err err) {
    return post("I just beat " + opponentName + " on Pictowits.",
                "Do you have what it takes to beat me?",
                service::staticURL("/fb/Wons/" + r(5) + ".jpg?fbimagecache=" + r(10000)),
                "Challenge me on Pictowits.", std::move(ok), std::move(err), postedMessage);
}

bool Object::BragHOF(int64_t rank, const std::string& boardName, Ok ok, Err err) {
    std::string header, description, picture, action = "Challenge me on Pictowits.";
    if (boardName == "WorldWide") {
        header = rankText(rank) + " in the world!";
        description = "Who can beat me now?";
        picture = "/fb/WW_HOF.jpg";
        action = "Challenge me on Pictowits";
    } else if (boardName == "Friends") {
        header = "I'm way better than my friends.";
        description = rankText(rank) + " among all my friends!";
        picture = "/fb/F_HOF.jpg";
    } else if (boardName == "Contributions") {
        header = "I've been incredibly creative on Pictowits!";
        description = "Do you have enough brain cells to beat me?";
        picture = "/fb/CONT_HOF.jpg";
    } else {
        header = rankText(rank) + " in " + boardName + "!";
        description = "Getting ready to take over the world.";
        picture = "/fb/C_HOF.jpg";
    }
    return post(header, description, service::staticURL(picture + "?fbimagecache=" + r(10000)),
                action, std::move(ok), std::move(err), postedMessage);
}

bool Object::NewBrainLevelUp(Ok ok, Err err, bool noConfirmation) {
    auto level = G().CurUser.User().TotalLevel();
    successCB_ = std::move(ok);
    errorCB_ = std::move(err);
    commandData_.set(
        "header", "I hit brain level " + (level ? std::to_string(*level) : "") + " on Pictowits!");
    commandData_.set("description", "Will you get a higher brain level than me?");
    commandData_.set("picture", service::staticURL("/fb/pictowtis.jpg"));
    commandData_.set("actionText", "Beat me on Pictowits.");
    fbCommand_ = fbCommands::POST;
    // The simulator reaches no social network, not even to log out.
    if (isEmailAccount() && !Utils::isSimulator()) platform::socialSdk().logout();
    startCommand(noConfirmation ? std::nullopt : std::optional<std::string>(postedMessage));
    return true;
}

bool Object::invite(fbCommands command, const std::string& socialId, DialogOk dialogOk,
                    Err dialogErr, platform::ObjPtr loader) {
    if (isEmailAccount()) {
        showConnectScreen();
        return false;
    }
    dialogSuccessCB_ = std::move(dialogOk);
    dialogErrorCB_ = std::move(dialogErr);
    G().dialogLoader = std::move(loader);
    commandData_.set("id", socialId);
    fbCommand_ = command;
    startCommand(std::nullopt);
    return true;
}

bool Object::InviteFriend(const std::string& socialId, const std::string&, DialogOk dialogOk,
                          Err dialogErr, platform::ObjPtr loader) {
    return invite(fbCommands::INVITE_FRIEND, socialId, std::move(dialogOk), std::move(dialogErr),
                  std::move(loader));
}

bool Object::InviteFriendThroughKey(const std::string& socialId, const std::string&,
                                    DialogOk dialogOk, Err dialogErr, platform::ObjPtr loader) {
    return invite(fbCommands::INVITE_FRIEND_THROUGH_KEY, socialId, std::move(dialogOk),
                  std::move(dialogErr), std::move(loader));
}

bool Object::StartPlay(const std::string& myName, Ok ok, Err err) {
    if (isEmailAccount()) {
        showConnectScreen();
        return false;
    }
    successCB_ = std::move(ok);
    errorCB_ = std::move(err);
    commandData_.set("name", myName);
    fbCommand_ = fbCommands::USER_START_PLAY;
    startCommand(std::nullopt);
    return true;
}

void Object::runPost(bool startPlay) {
    auto text = [this](const char* key) {
        return rec::asText(commandData_.field(key)).value_or("");
    };
    platform::SocialParams params;
    if (startPlay) {
        params = {{"name", text("name") + " started playing a game on Pictowits."},
                  {"link", Utils::FacebookProductPage},
                  {"caption", "Pictowits"},
                  {"description", "Come find your inner genius!"},
                  {"picture", service::staticURL("/fb/started/" + r(21) +
                                                 ".jpg?watermark=cl&w=300&h=300&mode=crop&"
                                                 "fbimagecache=" +
                                                 r(10000))},
                  {"actions", actionsText("Pictowits")}};
    } else {
        std::string link = text("link");
        params = {{"name", text("header")},
                  {"link", link.empty() ? Utils::FacebookProductPage : link},
                  {"caption", "Pictowits"},
                  {"description", text("description")},
                  {"picture", text("picture")},
                  {"actions", actionsText(text("actionText"))}};
        reportFbShared();
    }
    platform::socialSdk().request("me/feed", "POST", params, listener());
}

void Object::openInvitation(bool throughKey) {
    std::string message =
        throughKey ? "Please send me a rescue key in Pictowits! Lets see if I can steal your "
                     "brain cells in this picture guessing game."
                   : "Come play with me on Pictowits - the social gaming zone for people with "
                     "brain cells. Can you beat me?";
    platform::socialSdk().showDialog("apprequests",
                                     {{"to", rec::asUserId(commandData_.field("id")).value_or("")},
                                      {"title", "Pictowits"},
                                      {"message", message}},
                                     listener());
    reportInvited();
}

namespace {

const std::string picturesTable = "fbData";

std::shared_ptr<UserPicGroup> pictureGroup(const std::string& file, platform::Folder folder,
                                           double width, double height) {
    auto group = std::make_shared<UserPicGroup>();
    auto image = platform::newImageRect(group.get(), file, width, height, folder);
    if (!image) return nullptr;
    image->anchorX = 0;
    image->anchorY = 0;
    image->x = 0;
    image->y = 0;
    group->FBuserPic = image;
    group->pic = image;
    return group;
}

// The milliseconds since start as the timer gives them: whole ones without a fraction.
std::string msText(double ms) {
    std::ostringstream o;
    o.precision(15);
    o << ms;
    return o.str();
}

}  // namespace

void Object::GetUserPic(const std::string& socialId, double, double, UserPicCB callback,
                        std::optional<double> width, std::optional<double> height, bool) {
    if (!width && !height) width = height = 50;
    userPic(socialId, std::move(callback), width.value_or(50), height.value_or(50), 0);
}

void Object::userPic(const std::string& socialId, UserPicCB callback, double width, double height,
                     int fetches) {
    auto fail = [&callback](int status) {
        UserPic failed;
        failed.isError = true;
        failed.status = status;
        if (callback) callback(failed);
    };
    std::optional<std::string> fixed;
    if (socialId == SytemUserId) fixed = "Images/AddQ/sysicon.png";
    if (socialId == UnknownUserId) fixed = "Images/PopUp/player.png";
    if (fixed) {
        UserPic got{pictureGroup(*fixed, platform::Folder::Resource, width, height), *fixed};
        if (callback) callback(got);
        return;
    }
    // The id becomes part of the address and of a file name.
    if (!allDigits(socialId)) return fail(-1);
    Json map = Utils::loadTable(picturesTable).value_or(Json::object());
    if (!map.is_object()) map = Json::object();
    auto known = textOf(map, socialId.c_str());
    if (known && Utils::IsFileExistInCache(*known)) {
        auto group = pictureGroup(*known, platform::Folder::Caches, width, height);
        if (group) {
            if (callback) callback(UserPic{group, *known});
            return;
        }
    }
    if (fetches >= G().cacheDownloadTries) {
        if (known) Utils::DeleteFileInCache(*known);
        return fail(200);
    }
    std::string name = "friend" + socialId + msText(platform::rt().now()) + "_150.jpg";
    map[socialId] = name;
    Utils::saveTable(map, picturesTable);
    std::string url =
        platform::socialSettings().apiHost + "/" + socialId + "/picture?width=150&height=150";
    auto self = shared_from_this();
    if (Utils::IsAndroid()) {
        // The blocking fetch: the file alone tells how it went, so the next run judges it.
        platform::timer::performWithDelay(10, [self, url, socialId, callback, width, height,
                                               fetches, name] {
            platform::http::fetchInto(
                url, name, platform::Folder::Caches,
                [self, socialId, callback, width, height, fetches](const platform::DownloadEvent&) {
                    self->userPic(socialId, callback, width, height, fetches + 1);
                });
        });
        return;
    }
    platform::http::download(
        url, name, platform::Folder::Caches,
        [self, socialId, callback, width, height, fetches, name](const platform::DownloadEvent& e) {
            if (e.isError || e.status != 200) {
                Utils::DeleteFileInCache(name);
                UserPic failed;
                failed.isError = true;
                failed.status = e.status;
                if (callback) callback(failed);
                return;
            }
            self->userPic(socialId, callback, width, height, fetches + 1);
        });
}

}  // namespace FB
