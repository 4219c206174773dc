/*
 * Builds the action button of a player row and carries out its tap. GetNewButton settles type,
 * picture and alpha from the record, the player's status and the key-request file; the tap handler
 * then disarms the button, stores it as the data's `target` and hands over to act, which starts or
 * resumes a game, nudges, asks for a key or answers a request. The shared PlayButtonData links
 * these steps: server and pop-up callbacks keep it alive, while it holds its buttons weakly, so a
 * late answer finds a live button or nothing. A key request enters the file once the server call
 * has succeeded, and buttons built later read it there.
 */
#include "playboard/PlayButton.h"

#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/UserDashboardData.h"
#include "shell/base/Utils.h"
#include "shell/kit/Dialogs.h"
#include "shell/kit/Loader.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/Sounds.h"
#include "social/FB.h"

using namespace platform;
using rec::Json;

namespace playboard {

namespace {

// A tapped button ignores further taps for this many milliseconds, so a double tap starts one
// action.
constexpr double RearmMs = 2000;
// Dimming changes the look alone. A dimmed Ask button still takes taps, and its handler turns the
// repeated request down.
constexpr double Dimmed = 0.5;

struct Look {
    const char* picture;
    double w, h;
};

// No type means the Help picture. The return after the switch is reached for a number outside the
// enum, which then looks like Wait. Widths differ between the pictures, which is why replaceButton
// lines up right edges.
Look lookOf(std::optional<PlayButtonType> type) {
    if (!type) return {"Images/Dashboard/help.png", 60, 52};
    switch (*type) {
        case PlayButtonType::HOFPlay:
            return {"Images/HOF/PlayB.png", 93, 35};
        case PlayButtonType::HOFNudge:
            return {"Images/HOF/Nudge.png", 93, 35};
        case PlayButtonType::HOFWait:
            return {"Images/HOF/Wait.png", 94, 36};
        case PlayButtonType::HOFAsk:
            return {"Images/HOF/ask.png", 93, 35};
        case PlayButtonType::Play:
            return {"Images/PlayB.png", 59, 52};
        case PlayButtonType::Nudge:
            return {"Images/Nudge.png", 59, 52};
        case PlayButtonType::Wait:
            return {"Images/WaitB.png", 59, 52};
        case PlayButtonType::Ask:
            return {"Images/Dashboard/key-btn.png", 60, 52};
    }
    return {"Images/WaitB.png", 59, 52};
}

bool playerLocked() {
    return G().CurUser.User().Status() == UserStatus::Locked;
}

std::optional<std::string> myId() {
    return G().CurUser.User().Ids();
}

bool isAsk(std::optional<PlayButtonType> t) {
    return t == PlayButtonType::Ask || t == PlayButtonType::HOFAsk;
}

// The Ask kinds are left out because their alpha depends on the key-request file instead, and the
// Wait kinds keep full alpha even for a locked player.
bool dimmedWhenLocked(std::optional<PlayButtonType> t) {
    return t == PlayButtonType::Play || t == PlayButtonType::HOFPlay ||
           t == PlayButtonType::Nudge || t == PlayButtonType::HOFNudge;
}

// The order of the keys is their priority: the first one whose field reads as text wins, and
// nullopt means that none did.
std::optional<std::string> firstText(const rec::Record& r,
                                     std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (auto v = rec::asText(r.field(k))) return v;
    return std::nullopt;
}

// Two absent ids do not count as equal. Without that, a record with no CatId would match a
// category that has no Id.
bool sameId(const std::optional<rec::WireId>& a, const std::optional<rec::WireId>& b) {
    return a && b && a->text() == b->text();
}

// A match or a friend as the player sees it.
struct Side {
    std::optional<std::string> id;
    int64_t myScore = 0, score = 0;
    std::optional<int64_t> Turn;
};

// A record with a player1 and neither `Ids` nor `uid` is a match and is turned round to the
// player's point of view by seenBy. Anything else is read as a friend's row. Missing scores become
// 0, but a missing Turn stays absent, because startOrResume takes that as having nothing to
// resume.
Side sideOf(const rec::Record& record) {
    Side s;
    auto game = viewAs<UserGame>(record);
    bool isMatch = !record.field("Ids") && !record.field("uid") && game.player1();
    if (isMatch) {
        PlayerSideGame seen = game.seenBy(myId());
        s.id = seen.opponentId;
        s.myScore = seen.myScore.value_or(0);
        s.score = seen.opponentScore.value_or(0);
        s.Turn = seen.Turn;
    } else {
        // In a friend's row Score belongs to the other player and Score2 to the player.
        s.id = otherPlayerId(record);
        s.score = game.Score().value_or(0);
        s.myScore = game.Score2().value_or(0);
        s.Turn = game.Turn();
    }
    return s;
}

// Keeps the right edge in place: an old button at x 200 with width 59 and a new one of width 60
// give x 199. Nothing happens when either button is null or the old one has left its group.
void replaceButton(const PlayButtonPtr& old, const PlayButtonPtr& with) {
    if (!old || !with) return;
    Group* parent = old->parent();
    if (!parent) return;
    with->x = old->x + old->width() - with->width();
    with->y = old->y;
    // The new button goes in at the old one's index, so it takes over its place in the drawing
    // order. This has to come before removeSelf, after which the old button has no index to ask
    // for.
    parent->insert(parent->indexOf(old.get()), with);
    old->removeSelf();
}

// ---- start or resume ----

rec::Json opponentOf(const Side& s, const rec::Record& record, bool withPicture) {
    // An unknown id is written as a null `uid`, so the key is there in either case. Coins and
    // picture are added for the category choice but not for CurGame; coins fall back from `Coins`
    // to `OpponentCoins` to 0.
    Json o = Json::object();
    o["uid"] = s.id ? Json(*s.id) : Json();
    o["scoreMe"] = s.myScore;
    o["score"] = s.score;
    if (const Json* name = record.field("Name")) o["Name"] = *name;
    if (withPicture) {
        auto g = viewAs<UserGame>(record);
        auto coins = rec::asNumber(g.field("Coins"));
        if (!coins) coins = rec::asNumber(g.field("OpponentCoins"));
        o["coins"] = coins.value_or(0);
        if (auto pic = g.OpponentPicture()) o["FriendPic"] = *pic;
    }
    return o;
}

void openCategoryChoice(const Side& s, const rec::Record& record) {
    rec::Record opponent(opponentOf(s, record, true));
    if (auto& open = slots::board().ShowCategoriesCon)
        open(opponent, {});
    else
        Utils::Print("PlayButton: no category choice to open");
}

// Goes to the category choice unless the record leads to a category the player has. In that case
// it fills CurGame and changes the scene.
void startOrResume(const PlayButtonDataPtr& data) {
    rec::Record record = data->record;
    PersonName name = record.sub<PersonName>("Name");
    // The parts of a `Name` object win over the flat fields, and a name found in neither place
    // becomes an empty string. Both parts are then written back as one `Name` object, the form
    // that opponentOf passes on.
    std::string first =
        name.FName().value_or(firstText(record, {"FirstName", "first_name"}).value_or(""));
    std::string last =
        name.LName().value_or(firstText(record, {"LastName", "last_name"}).value_or(""));
    record.set("Name", Json{{"FName", first}, {"LName", last}});

    Side s = sideOf(record);
    auto game = viewAs<UserGame>(record);
    // Decided before the click sound and any game state: an opponent flagged as having an old
    // version brings up the update prompt at most. A missing flag does not stop the game.
    if (game.IsOpponentOldVersion() == true) {
        if (auto& urge = slots::board().showUrgeUpdateScreen) urge(s.id, first, last, {});
        return;
    }
    Sounds::onClick();
    auto gameId = game.CurrentGameId();
    bool noRound = gameId && (gameId->text() == "0");
    // Nothing can be resumed without a Turn, in State 3 or with the game id "0". A missing game id
    // alone does not count as no round.
    if (!s.Turn || game.State() == 3 || noRound) return openCategoryChoice(s, record);

    User user = G().CurUser.User();
    std::vector<Category> cats = user.Cats();
    auto state = game.State();
    auto catId = game.CatId();
    auto lastCatId = game.LastGameCatId();
    std::optional<size_t> cat, lastCat;
    // Outside State 1 the last game's category is a first guess for `cat`, which the next loop
    // overrides if CatId is found. With categories 5 and 8 and LastGameCatId 8, no CatId leaves
    // `cat` on 8, while CatId 5 moves it to 5 and makes 8 the `lastCat`.
    if (game.LastGameId() && lastCatId && state != 1)
        for (size_t i = 0; i < cats.size() && !cat; ++i)
            if (sameId(cats[i].Id(), lastCatId)) cat = i;
    // Because of the else, a category that matches both ids sets `cat` alone; the block below then
    // fills `lastCat`.
    for (size_t i = 0; i < cats.size(); ++i) {
        if (sameId(cats[i].Id(), catId))
            cat = i;
        else if (sameId(cats[i].Id(), lastCatId))
            lastCat = i;
    }
    if (!cat) return openCategoryChoice(s, record);
    // Reached when both ids name the same category, or when the player does not have the last one.
    // The first case finds it again here; in the second the first category stands in.
    if (!lastCat && lastCatId) {
        for (size_t i = 0; i < cats.size() && !lastCat; ++i)
            if (sameId(cats[i].Id(), lastCatId)) lastCat = i;
        if (!lastCat && !cats.empty()) lastCat = 0;
        // The round scene reads this Level from the player's own category.
        if (lastCat) cats[*lastCat].setLevel(0);
    }

    Json cur = Json::object();
    if (state) cur["State"] = *state;
    cur["Cat"] = cats[*cat].value();
    if (lastCat) cur["LastCat"] = cats[*lastCat].value();
    cur["With"] = opponentOf(s, record, false);
    G().CurGame = rec::Record(std::move(cur));
    // State 2 with a last game opens the results scene, and LastGame is emptied first so that no
    // earlier result is left in it. State 2 without a last game goes straight to the game scene.
    const bool results = state == 2 && game.LastGameId();
    if (results) G().LastGame = rec::Record();
    const std::string& scene = results ? scenes::Stats2 : scenes::Game;
    if (!scenes::goTo(scene))
        Utils::Print("PlayButton: " + scene + " is not there yet; staying on the board");
}

// ---- nudge ----

void nudge(const PlayButtonDataPtr& data, bool hof) {
    rec::Record record = data->record;
    record.set("IsNudge", false);
    if (data->nudgeCallback) {
        data->nudgeCallback();
    } else {
        // Built without data, so its tap does no more than disarm and re-arm it.
        auto wait = GetNewButton(hof ? PlayButtonType::HOFWait : PlayButtonType::Wait, nullptr);
        replaceButton(data->target.lock(), wait);
    }
    Sounds::play("new/Buzzer_Reminder.mp3");
    auto game = viewAs<UserGame>(record);
    // The match's second player is tried first, then the first if the second is absent or is the
    // player, and then the ids of a friend's row. For player 7 with UserIds 9 and UserId2s 7 the
    // nudge goes to 9.
    auto other = game.UserId2s();
    if (!other || other == myId()) other = game.UserIds();
    if (!other) other = otherPlayerId(record);
    ServerCalls::Nudge(
        other.value_or(""), [](service::Value) { Utils::Print("Nudge sent"); },
        [](const service::ServiceError*) { Utils::Print("Nudge failed"); });
    if (hof && data->reloadHof) data->reloadHof();
}

// ---- ask for a key ----

// Also the alpha it comes back to after a swipe: once asked it must not look as if it could ask.
void dim(const PlayButtonDataPtr& data) {
    if (auto b = data->button.lock()) b->alpha = b->origAlpha = Dimmed;
}

// Recorded in the file as it stands now, so that requests other buttons made since stay.
void recordRequest(const std::string& id) {
    auto now = loadKeyRequests();
    now[id] = 1;
    saveKeyRequests(now);
}

// Runs the Facebook invitation behind a loader. The loader has to be stopped on each way out: an
// answer, a failure, or a call that was not taken up.
void inviteThroughKey(const std::string& id) {
    auto loader = Utils::StartLoader(250);
    User me = G().CurUser.User();
    std::string name = me.FirstName().value_or("") + " " + me.LastName().value_or("");
    auto fb = FB::Create(FB::PermissionsTypes::Publish);
    bool taken = fb->InviteFriendThroughKey(
        id, name,
        [id, loader](const std::string& answer) {
            Utils::stopLoader(loader);
            // An answer counts as a sent invitation when it contains "request="; an empty or
            // cancelled one ends here without telling the server.
            if (answer.empty() || answer == "Dialog cancelled" ||
                answer.find("request=") == std::string::npos)
                return;
            ServerCalls::InviteFriend(
                id, [](service::Value) { Utils::Print("InviteFriend recorded"); },
                [](const service::ServiceError*) { Utils::Print("InviteFriend failed"); });
        },
        [loader](const FB::Failure&) { Utils::stopLoader(loader); }, loader);
    if (!taken) Utils::stopLoader(loader);
}

// `atBuild` is the copy of the request file made when the button was built. Success adds the id to
// it, so later taps on this button return at once.
void ask(const PlayButtonDataPtr& data,
         const std::shared_ptr<std::map<std::string, int>>& atBuild) {
    auto id = otherPlayerId(data->record);
    if (!id || atBuild->count(*id)) return;
    ServerCalls::RequestKey(
        *id,
        [data, atBuild, id = *id](service::Value) {
            (*atBuild)[id] = 1;
            recordRequest(id);
            dim(data);
            // An unset `Using` does not match: the invitation follows for a caller that explicitly
            // said false.
            if (data->Using == false) inviteThroughKey(id);
        },
        [](const service::ServiceError* e) { Utils::ShowGenericReachabilityError(e); });
}

// Reads `Ids` alone and looks into the file at each tap, so a request made through another button
// stops this one too.
void hofAsk(const PlayButtonDataPtr& data) {
    auto id = rec::asUserId(data->record.field("Ids"));
    if (!id || loadKeyRequests().count(*id)) return;
    ServerCalls::RequestKey(
        *id,
        [data, id = *id](service::Value) {
            // Written before reloadHof runs, so Ask buttons built by that reload find the request
            // and come out dimmed.
            recordRequest(id);
            dim(data);
            if (data->reloadHof) data->reloadHof();
        },
        [](const service::ServiceError* e) { Utils::ShowGenericReachabilityError(e); });
}

// ---- answer a key request ----

bool fromFriend(const Notification& n, const rec::Record& record) {
    if (n.NType() != NotificationType::KeyRequest) return false;
    auto sender = n.otherPlayerId();
    if (!sender) return false;
    for (const char* key : {"uid", "Ids"})
        if (auto id = rec::asUserId(record.field(key)); id && *id == *sender) return true;
    return false;
}

void help(const PlayButtonDataPtr& data) {
    auto& open = slots::progression().GetKeyRequestPUP;
    if (!open) return slots::logMissing("PlayButton", "KeyRequestPUP");
    rec::Record note = data->keyReqNot ? rec::Record(data->keyReqNot->value()) : rec::Record();
    // Held by the pop-up: the answered request leaves the store even when the button's row has
    // gone meanwhile; only a button still standing is replaced.
    open(note, [d = data](int64_t) {
        // The list is read when the pop-up is answered, not when it opens, because positions may
        // have shifted in between.
        auto nots = Utils::GetNotifications().Nots();
        for (size_t i = 0; i < nots.size(); ++i) {
            if (!nots[i].Data()) continue;
            if (!fromFriend(nots[i], d->record)) continue;
            // Positions count from 1, so index 0 is deleted as 1. Entries skipped above still
            // count. The return below matters, because after a deletion the indexes in `nots` no
            // longer fit the store.
            Utils::DeleteNotification(static_cast<int64_t>(i + 1));
            d->keyReqNot.reset();
            auto old = d->target.lock();
            // Asking for Play goes through GetNewButton's own rules, so a locked player may get an
            // Ask button here.
            if (old && old->parent()) replaceButton(old, GetNewButton(PlayButtonType::Play, d));
            return;
        }
    });
}

void act(std::optional<PlayButtonType> type, const PlayButtonDataPtr& data,
         const std::shared_ptr<std::map<std::string, int>>& atBuild) {
    // The absent type must be handled first, since the switch reads the optional's value.
    if (!type) return help(data);
    switch (*type) {
        case PlayButtonType::Play:
        case PlayButtonType::HOFPlay:
            return startOrResume(data);
        case PlayButtonType::Nudge:
            return nudge(data, false);
        case PlayButtonType::HOFNudge:
            return nudge(data, true);
        case PlayButtonType::Ask:
            return ask(data, atBuild);
        case PlayButtonType::HOFAsk:
            return hofAsk(data);
        case PlayButtonType::Wait:
        case PlayButtonType::HOFWait:
            return;
    }
}

}  // namespace

std::optional<std::string> otherPlayerId(const rec::Record& record) {
    std::optional<std::string> id;
    for (const char* key : {"Ids", "uid", "UserIds"})
        if ((id = rec::asUserId(record.field(key)))) break;
    // For player 7 with UserIds 7 and UserId2s 9 the result is 9. If UserId2s gives no id, the
    // player's own id is returned.
    if (id && id == myId())
        if (auto second = rec::asUserId(record.field("UserId2s"))) id = second;
    return id;
}

// A missing or malformed table gives an empty map. Entries with a value other than 1 are dropped:
// 5 -> 1 and 6 -> 0 load as 5 alone.
std::map<std::string, int> loadKeyRequests() {
    std::map<std::string, int> out;
    auto table = Utils::loadTable(Utils::keysTableFile);
    if (!table || !table->is_object()) return out;
    for (auto it = table->begin(); it != table->end(); ++it)
        if (auto v = rec::asInt(&it.value()); v == 1) out[it.key()] = 1;
    return out;
}

// The table is made from the given map alone, so to add one id, load the current map first as
// recordRequest does.
void saveKeyRequests(const std::map<std::string, int>& requests) {
    Json table = Json::object();
    for (const auto& [id, v] : requests) table[id] = v;
    Utils::saveTable(table, Utils::keysTableFile);
}

PlayButtonPtr GetNewButton(std::optional<PlayButtonType> type, const PlayButtonDataPtr& data) {
    rec::Record record = data ? data->record : rec::Record();
    auto id = otherPlayerId(record);
    bool locked = playerLocked();
    // Must come before alpha, picture and arming are chosen, as they follow the final type.
    // HOFPlay is not converted.
    if (type == PlayButtonType::Play && locked && id && Utils::isFBFriend(*id))
        type = PlayButtonType::Ask;

    // Shared between the tap handler and the server callback in ask, so that both see the same
    // map. It stays empty for the kinds that do not ask.
    auto atBuild = std::make_shared<std::map<std::string, int>>();
    double alpha = 1;
    if (isAsk(type)) {
        *atBuild = loadKeyRequests();
        if (id && atBuild->count(*id)) alpha = Dimmed;
    } else if (locked && dimmedWhenLocked(type)) {
        alpha = Dimmed;
    }

    Look look = lookOf(type);
    auto button = std::make_shared<PlayButton>();
    button->name = "playButton";
    button->type = type;
    button->picture = newImageRect(button.get(), look.picture, look.w, look.h);
    button->alpha = button->origAlpha = alpha;
    // The data remembers the newest button built from it, so after a replacement dim reaches the
    // new one.
    if (data) data->button = button;

    auto status = G().CurUser.User().Status();
    // Ask works in every status; the other kinds need an Open or missing status. An unarmed button
    // returns before a tap handler is set.
    button->armed = !status || status == UserStatus::Open || isAsk(type);
    if (!button->armed) return button;
    // The button owns its tap handler, so a strong pointer captured in it would form a cycle and
    // the button would not be freed.
    std::weak_ptr<PlayButton> weak = button;
    button->tap = [weak, type, data, atBuild](TapEvent&) {
        auto b = weak.lock();
        if (!b || !b->armed) return true;
        b->armed = false;
        if (data) data->target = b;
        timer::performWithDelay(
            RearmMs,
            [weak] {
                if (auto again = weak.lock()) again->armed = true;
            },
            1, b);
        if (type == PlayButtonType::Wait || type == PlayButtonType::HOFWait) return true;
        if (!data) return true;
        act(type, data, atBuild);
        return true;
    };
    return button;
}

}  // namespace playboard
