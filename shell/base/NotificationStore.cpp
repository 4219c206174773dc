/*
 * Keeps the notifications in one table file; a change loads the table, edits its JSON and saves it
 * again, so the functions here hold no copy between calls. SetNotifications merges a dashboard
 * list into `Nots`, files likes and approved contributions a second time in `Likes` or `Cont`, and
 * raises `New`. Most functions load through loadStore, which fills in missing parts, while the two
 * deletions take the table as it is and do nothing when it has no `Nots` list. The sweep of
 * challenges and nudges also depends on the games in G().CurUser.
 */
#include "shell/base/NotificationStore.h"

#include <algorithm>
#include <limits>

#include "platform/core/Runtime.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"

using rec::Json;

std::optional<std::string> Notification::otherPlayerId() const {
    const Json* data = field("Data");
    if (!data) return std::nullopt;
    // `Data` may be an object or the JSON text of one: with an id of 42 both give "42".
    if (data->is_object()) return rec::asUserId(data->contains("id") ? &(*data)["id"] : nullptr);
    if (!data->is_string()) return std::nullopt;
    auto decoded = platform::parseJson(data->get_ref<const std::string&>());
    if (!decoded || !decoded->is_object() || !decoded->contains("id")) return std::nullopt;
    return rec::asUserId(&(*decoded)["id"]);
}

namespace Utils {

namespace {

// The stored table, made whole: three lists (an empty map counts as an empty list) and `New`.
Json loadStore() {
    auto t = loadTable(notificationsFile);
    Json store = t && t->is_object() ? *t : Json::object();
    for (const char* list : {"Nots", "Likes", "Cont"})
        if (!store.contains(list) || !store[list].is_array()) store[list] = Json::array();
    // Indexing adds a null `New` when there is none; asInt refuses null, so it ends as 0.
    Json& fresh = store["New"];
    // A count past what a signed 64-bit number holds stays at the most it can hold.
    if (fresh.is_number_unsigned() && !rec::asInt(&fresh))
        fresh = std::numeric_limits<int64_t>::max();
    else if (!rec::asInt(&fresh))
        fresh = 0;
    return store;
}

// Seconds since the epoch at which a notification this old was made: an age below 0 counts as
// none, one beyond the clock as made at the epoch.
int64_t madeAt(int64_t now, std::optional<double> elapsed) {
    double age = elapsed.value_or(0);
    if (!(age > 0)) return now;
    // With now = 1000, an age of 30.7 gives 970 and an age of 2000 gives 0. The min keeps a clock
    // that is itself below 0 from being moved forward, and the test keeps the cast below in range.
    if (age >= static_cast<double>(now)) return std::min<int64_t>(now, 0);
    return now - static_cast<int64_t>(age);
}

// An entry without an `Id` is not taken for a duplicate, so it is added each time it arrives.
bool sameId(const Json& list, const Json& n) {
    return n.is_object() && n.contains("Id") && IsIdInArr(n["Id"], &list, "Id");
}

std::optional<int64_t> kindOf(const Json& n) {
    if (!n.is_object() || !n.contains("NType")) return std::nullopt;
    return rec::asInt(&n["NType"]);
}

bool waitsForPlayer(const std::optional<std::string>& otherId) {
    const auto& cur = G().CurUser;
    // No id or no current user counts as not waiting, which RemoveUnnecessaryNotifications answers
    // with a deletion.
    if (!otherId || !cur) return false;
    for (const UserGame& g : cur.Games()) {
        if (g.UserIds() != otherId && g.UserId2s() != otherId) continue;
        if (g.seenByPlayer().isMyMove()) return true;
    }
    return false;
}

}  // namespace

NotificationStore GetNotifications() {
    return NotificationStore(loadStore());
}

std::optional<Notification> SetNotifications(const Json* list) {
    // With nothing to merge, the call only drops the low-version notices, and only once the user
    // record has an AppVersion above 0.
    if (!list || !list->is_array() || list->empty()) {
        const auto& cur = G().CurUser;
        auto version = cur ? cur.User().AppVersion() : std::nullopt;
        if (!version || *version <= 0) return std::nullopt;
        Json store = loadStore();
        Json& nots = store["Nots"];
        bool changed = false;
        for (size_t i = nots.size(); i-- > 0;) {
            auto k = kindOf(nots[i]);
            if (k == wire(NotificationType::MessageLowVersion) ||
                k == wire(NotificationType::CommentLowVersion)) {
                nots.erase(i);
                changed = true;
            }
        }
        if (changed) saveTable(store, notificationsFile);
        return std::nullopt;
    }

    Json store = loadStore();
    const int64_t now = platform::Runtime::exists() ? platform::rt().wallTime() : 0;
    Json incoming = *list;
    // Runs from last to first because each entry goes in at the front: merging [A, B] into [C]
    // gives [B, C], then [A, B, C], so the incoming order is kept.
    for (size_t i = incoming.size(); i-- > 0;) {
        Json& n = incoming[i];
        if (!n.is_object()) continue;
        auto elapsed = rec::asNumber(n.contains("ElapsedSeconds") ? &n["ElapsedSeconds"] : nullptr);
        n["receiveTime"] = madeAt(now, elapsed);
        // Counted ahead of the duplicate test, so an entry that arrives again raises `New` without
        // being stored twice.
        int64_t count = rec::asInt(&store["New"]).value_or(0);
        if (count < std::numeric_limits<int64_t>::max()) store["New"] = count + 1;
        auto kind = kindOf(n);
        const char* own = kind == wire(NotificationType::LikeMe)              ? "Likes"
                          : kind == wire(NotificationType::ApproveContribute) ? "Cont"
                                                                              : nullptr;
        // A like or an approved contribution is looked up in its own list, not in `Nots`. One
        // deleted from `Nots` still has its copy there, so receiving it again does not bring it
        // back.
        Json& check = own ? store[own] : store["Nots"];
        if (sameId(check, n)) continue;
        if (own) store[own].insert(store[own].begin(), n);
        store["Nots"].insert(store["Nots"].begin(), n);
    }
    saveTable(store, notificationsFile);
    // The first incoming entry is returned even when it was a duplicate; if it is an object it
    // carries its receiveTime.
    return Notification(incoming[0]);
}

void DeleteNotification(int64_t position) {
    auto t = loadTable(notificationsFile);
    if (!t || !t->is_object() || !t->contains("Nots") || !(*t)["Nots"].is_array()) return;
    Json& nots = (*t)["Nots"];
    // The lower bound is tested before the cast, since a negative position would turn into a huge
    // unsigned one.
    if (position < 1 || static_cast<size_t>(position) > nots.size()) return;
    nots.erase(static_cast<size_t>(position - 1));
    saveTable(*t, notificationsFile);
}

bool DeleteNotification(const Json& entry) {
    auto t = loadTable(notificationsFile);
    if (!t || !t->is_object() || !t->contains("Nots") || !(*t)["Nots"].is_array()) return false;
    Json& nots = (*t)["Nots"];
    // Applied to copies of both sides, so an entry the tab has marked still equals its stored form
    // and the stored entries keep their keys.
    auto withoutTabKeys = [](Json n) {
        if (n.is_object())
            for (const char* k : {"i", "rowHeight", "isHidden"}) n.erase(k);
        return n;
    };
    const bool byId = entry.is_object() && entry.contains("Id") && !entry["Id"].is_null();
    const Json plain = withoutTabKeys(entry);
    for (size_t k = 0; k < nots.size(); ++k) {
        // Wrapped in a list of one so that ids are compared by IsIdInArr, as they are when
        // merging.
        const Json one = Json::array({nots[k]});
        bool same = byId ? IsIdInArr(entry["Id"], &one, "Id") : withoutTabKeys(nots[k]) == plain;
        if (!same) continue;
        nots.erase(k);
        saveTable(*t, notificationsFile);
        return true;
    }
    return false;
}

void RemoveUnnecessaryNotifications() {
    NotificationStore store = GetNotifications();
    // These views read the table loaded here and do not follow the file, which each deletion below
    // loads and saves anew.
    auto nots = store.Nots();
    // From the end, so the positions still to visit stay valid after each deletion.
    for (size_t i = nots.size(); i-- > 0;) {
        auto kind = nots[i].NType();
        if (kind != NotificationType::Challenge && kind != NotificationType::Nudge) continue;
        if (!waitsForPlayer(nots[i].otherPlayerId()))
            DeleteNotification(static_cast<int64_t>(i + 1));
    }
}

void NotificationsClear(int64_t kind) {
    Json store = loadStore();
    switch (kind) {
        case 1:
            store["Likes"] = Json::array();
            break;
        case 2:
            store["Cont"] = Json::array();
            break;
        case 3:
            store["Nots"] = Json::array();
            break;
        default:
            store["New"] = 0;
            break;
    }
    saveTable(store, notificationsFile);
}

std::optional<Notification> getKeyReqNot(const std::string& userId) {
    for (const Notification& n : GetNotifications().Nots()) {
        // Merging puts new entries in front, so the first match is the one merged last.
        if (n.NType() == NotificationType::KeyRequest && n.otherPlayerId() == userId)
            return Notification(n.value());
    }
    return std::nullopt;
}

}  // namespace Utils
