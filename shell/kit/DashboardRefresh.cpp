/*
 * Refreshes the player's dashboard record and, when its picture version changes, warms the picture
 * cache. UpdateUserData first sends rounds still unsent, then either takes the record already held
 * or asks the service, and both ways end in setUserData, which replaces CurUser and derives
 * opponents, lock start and notifications from it. The global flag updatingUserData guards both
 * functions, so UpdateUserData has to clear it just before it hands a record over. setUserData
 * also runs checkIfNeedCacheChange, which schedules cacheImages; that spreads its fetches over
 * timers. The list of latest contributions is renewed beside this by a request of its own.
 */
#include "shell/kit/DashboardRefresh.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "service/ServerCalls.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/ImageView.h"
#include "shell/kit/TextBoxesComponent.h"

namespace {

// Without a runtime the name is empty, so callers can compare scenes without checking for one
// first.
std::string currentScene() {
    return platform::Runtime::exists() ? platform::rt().scenes().currentName() : std::string();
}

// `Id` of `Q` of the first entry of a list of contributions, as a text.
std::optional<std::string> firstQuestionId(const Json* list) {
    // Every missing or misshapen level gives nullopt, which callers read as "no question known"
    // rather than as an error.
    if (!list || !list->is_array() || list->empty()) return std::nullopt;
    const Json& first = list->front();
    if (!first.is_object()) return std::nullopt;
    auto q = first.find("Q");
    if (q == first.end() || !q->is_object()) return std::nullopt;
    auto id = q->find("Id");
    if (id == q->end()) return std::nullopt;
    // Going through WireId yields the same text form that updateLatestContributions compares with
    // the id in the user record.
    auto wire = rec::WireId::from(&*id);
    return wire ? std::optional<std::string>(wire->text()) : std::nullopt;
}

// An absent node or one that is no array counts as empty too.
bool isEmptyList(const rec::Record& r) {
    const Json* n = r.node();
    return !n || !n->is_array() || n->empty();
}

// Falls back to the raw response when the error carries no message to show; a null error gives
// "nil".
std::string describe(const service::ServiceError* e) {
    if (!e) return "nil";
    return "status " + std::to_string(e->status) + " " + e->messageToShow().value_or(e->response);
}

// The callback runs only while the app is active and the playboard is the current scene; otherwise
// the failure is just in the log.
void tellRefreshFailed() {
    GlobalState& g = G();
    if (g.DashboardFailedCB && !g.IsSuspended && currentScene() == scenes::PlayBoard)
        g.DashboardFailedCB();
}

// The id of the first stored notification, or none for an empty result, goes to the service before
// the playboard is told. setUserData calls this with updatingUserData still set, so a refresh
// started directly from NotificationCB would be dropped.
void storeNotifications(const Json* list) {
    GlobalState& g = G();
    auto first = Utils::SetNotifications(list);
    ServerCalls::ClearNotifications(first ? first->Id() : std::nullopt);
    if (g.NotificationCB && !g.IsSuspended && currentScene() == scenes::PlayBoard)
        g.NotificationCB();
}

// Does nothing for an absent record or while updatingUserData is set, hence callers clear the flag
// first. The flag is then held until the end, so that nothing called from here starts a second
// refresh over a half-updated CurUser.
void setUserData(UserDashboardData record) {
    GlobalState& g = G();
    if (!record.present() || g.updatingUserData) return;
    g.updatingUserData = true;

    // FriendsUsing is carried over from the old record to the new one. It has to be copied out
    // before CurUser is replaced, as the pointer leads into the old record.
    std::optional<Json> friends;
    if (g.CurUser.present())
        if (const Json* f = g.CurUser.field("FriendsUsing")) friends = *f;
    g.CurUser = record;
    g.CurUser.set("FriendsUsing", friends);

    // Needs the new CurUser in place, since it reads the announced version from there.
    checkIfNeedCacheChange();

    auto own = g.CurUser.User().Ids();
    for (const UserGame& game : g.CurUser.Games()) {
        auto first = game.UserIds();
        // The opponent is whichever side of the game is not the player: with own id 7, a game of 7
        // against 9 gives 9, and so does one of 9 against 7. When the own id is unknown, the first
        // side is taken. The entry stored holds nothing but the id and replaces an earlier one for
        // the same user.
        auto opponent = own && first == own ? game.UserId2s() : first;
        if (opponent) g.DashboardUsers[*opponent] = rec::Record(Json{{"Ids", *opponent}});
    }

    LockedInfo lock = g.CurUser.ExtInfo().LockedInfo();
    // The lock's start is stamped with the local wall time at which this record is taken in.
    if (lock.present() && platform::Runtime::exists())
        lock.setStartCount(platform::rt().wallTime());

    if (const Json* nots = g.CurUser.field("Nots")) storeNotifications(nots);
    g.updatingUserData = false;
}

// Asks for the list only when the newest published question differs from the first one held, or
// when either is unknown.
void updateLatestContributions() {
    GlobalState& g = G();
    auto latest = g.CurUser.present() ? g.CurUser.LatestPublishedQuestionId() : std::nullopt;
    auto held = firstQuestionId(g.LatestContributions.node());
    if (latest && held && *held == latest->text()) return;

    ServerCalls::GetLatestContributions(
        [](service::Value list) {
            GlobalState& g = G();
            if (!list || !list->is_array()) {
                Utils::Print("GetLatestContributions errCB", "the reply holds no list");
                return;
            }
            // Noted before the list is replaced below, because UpdateLatestShares runs only when
            // there was nothing to show until now.
            bool wasEmpty = isEmptyList(g.LatestContributions);
            if (wasEmpty)
                g.needsShowContributions = true;
            else if (!list->empty() &&
                     firstQuestionId(g.LatestContributions.node()) != firstQuestionId(list.get()))
                g.needsShowContributions = true;
            // The flag is not cleared here. While it is still set from an earlier reply, a list
            // with the same first question is stored and saved again as well.
            if (g.needsShowContributions) {
                g.LatestContributions = rec::Record(Json(*list));
                Utils::saveTable(*list, Utils::contributionsFile);
            }
            if (wasEmpty && g.UpdateLatestShares) g.UpdateLatestShares();
        },
        [](const service::ServiceError* e) {
            Utils::Print("GetLatestContributions errCB", describe(e));
        });
}

// The dashboard record a reply brings: `Value` of `d`, with its `User`.
std::optional<Json> dashboardOf(const service::Value& reply) {
    auto value = service::valueOf(reply, "GetUserDashboardData", service::Shape::Object);
    if (!value) return std::nullopt;
    auto user = value->find("User");
    if (user == value->end() || !user->is_object()) return std::nullopt;
    return *value;
}

// ---- the prefetch ----

const char* const levelAwardNames[] = {"1",   "5",   "10",  "25",  "50",  "100", "115", "135",
                                       "150", "165", "180", "200", "215", "235", "250", "265",
                                       "280", "300", "315", "335", "350", "365", "380", "400",
                                       "415", "435", "450", "465", "480", "500"};
// Thirty names; cacheImages runs through them twice, plain and with "_d".
constexpr int levelAwardCount = sizeof(levelAwardNames) / sizeof(levelAwardNames[0]);
constexpr double awardSize = 65;

// A picture view that is never shown: it fills the cache and goes once its picture is in.
void prefetchPicture(const std::string& url, ImageView::Type type) {
    // Only the Custom type is given a size, 65 by 65; the Dynamic one is created without.
    auto view = type == ImageView::Type::Custom
                    ? ImageView::newWithPath(url, type, awardSize, awardSize)
                    : ImageView::newWithPath(url, type);
    view->view->alpha = 0;
    // The callback holds the group weakly, so it does not keep it alive and does nothing if the
    // group has already gone.
    std::weak_ptr<platform::Group> group = view->view;
    view->ShowImg([group] {
        if (auto g = group.lock()) g->removeSelf();
    });
}

void prefetchBothSizes(const std::string& url) {
    prefetchPicture(url, ImageView::Type::Dynamic);
    prefetchPicture(url, ImageView::Type::Custom);
}

std::string lowerCase(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The rank names whose awards exist (every rank but Rookie), in table order.
std::vector<std::string> awardedRankNames() {
    std::vector<std::string> names;
    for (const rec::Record& row : G().CategoryRanks.elements()) {
        auto order = rec::asInt(row.field("RankOrder"));
        auto name = rec::asText(row.field("Name"));
        // A row without a name is skipped, while one without a RankOrder is kept, since an absent
        // order does not equal Rookie.
        if (!name || order == static_cast<int64_t>(CategoryRank::Rookie)) continue;
        names.push_back(lowerCase(*name));
    }
    return names;
}

// One rank per firing, four pictures each, once the rank table is there.
void prefetchRankAwards(const std::string& categoryId) {
    struct Progress {
        std::vector<std::string> ranks;
        int tries = 0;
        size_t next = 0;
    };
    // Shared by all firings of the timer below, which repeats without limit (count 0) and
    // therefore has to cancel itself on both ways out.
    auto p = std::make_shared<Progress>();
    platform::timer::performWithDelay(
        100,
        [categoryId, p](platform::TimerEvent& e) {
            if (p->ranks.empty()) {
                if (!isEmptyList(G().CategoryRanks)) p->ranks = awardedRankNames();
                if (p->ranks.empty()) {
                    // With the default of 100 tries at 100 ms the timer gives up after about 10
                    // seconds without a usable rank.
                    if (++p->tries >= PICTOWITS_CATEGORY_RANK_TRIES)
                        platform::timer::cancel(e.handle);
                    return;
                }
            }
            std::string base = "/cats/newAwards/" + categoryId + "/" + p->ranks[p->next];
            prefetchBothSizes(service::staticURL(base + ".png"));
            prefetchBothSizes(service::staticURL(base + "-gray.png"));
            // The firing that finds the table also fetches the first rank, so five ranks take five
            // firings from then on.
            if (++p->next >= p->ranks.size()) platform::timer::cancel(e.handle);
        },
        0);
}

}  // namespace

// Drops the call if a refresh is running. From here on, every path has to clear updatingUserData
// again, or no later refresh would get through.
void UpdateUserData() {
    GlobalState& g = G();
    if (g.updatingUserData) {
        Utils::Print("UpdateUserData in progress RETURN.");
        return;
    }
    TextBoxesComponent::isEditing = false;
    g.updatingUserData = true;
    static bool resent = false;
    // exchange reads and resets the mark in one step, so only the call made from the resend
    // callback skips the resend.
    if (!std::exchange(resent, false) && ServerCalls_v2::HasUnsentRounds()) {
        // A round played while the service was away goes first, so that the dashboard asked
        // for next knows it and does not offer the round again; the log-in's record predates it.
        if (g.CurUser.present()) g.CurUser.setdoNotUpdateData(false);
        ServerCalls_v2::ResendUnsentRounds([] {
            // Released first, as the nested call would otherwise return at its own check.
            G().updatingUserData = false;
            // Once per refresh: a round the service still cannot take waits for the next one.
            resent = true;
            UpdateUserData();
        });
        return;
    }
    Utils::printTimeStamp("Before GetUserDashboardData");

    if (g.CurUser.present() && g.CurUser.doNotUpdateData().value_or(false)) {
        checkIfNeedCacheChange();
        // setUserData returns at once while the flag is set, so it is released before the call.
        g.updatingUserData = false;
        setUserData(g.CurUser);
        // Cleared after use, so the held record stands in for one refresh and the next one asks
        // the service.
        g.CurUser.setdoNotUpdateData(false);
        platform::timer::performWithDelay(10, [] { updateLatestContributions(); });
        return;
    }

    ServerCalls_v2::GetUserDashboardData(
        [](service::Value reply) {
            Utils::printTimeStamp("After GetUserDashboardData");
            // Cleared before the reply is examined, so the failure path leaves the way open for a
            // retry and setUserData accepts the record.
            G().updatingUserData = false;
            auto value = dashboardOf(reply);
            if (!value) {
                Utils::Print("ServerCalls.GetUserData CB error:", "the reply holds no dashboard");
                tellRefreshFailed();
                return;
            }
            UserDashboardData record{std::move(*value)};
            record.moveCategoriesToCats();
            setUserData(record);
        },
        [](const service::ServiceError* e) {
            G().updatingUserData = false;
            Utils::Print("ServerCalls.GetUserData CB error:", describe(e));
            tellRefreshFailed();
        });
    // Started beside the dashboard request, not from its callback, so it may still compare with
    // the record held before.
    updateLatestContributions();
}

void checkIfNeedCacheChange() {
    GlobalState& g = G();
    // A record without a version, or no record at all, counts as version "1".
    std::string announced =
        g.CurUser.present() ? g.CurUser.LastCachePicUpdate().value_or("1") : std::string("1");
    if (announced == g.lastCachePicTime) return;
    // The old version has to move to prev before it is overwritten: going from "1" to "2" leaves
    // prev "1" and last "2". Since last is set at once, a second call with the same record returns
    // early and schedules no second prefetch.
    g.prevCachePicTime = g.lastCachePicTime;
    g.lastCachePicTime = announced;
    if (g.settings) {
        g.settings->set(Utils::prevCachePicTime, g.prevCachePicTime);
        g.settings->set(Utils::lastCachePicTime, g.lastCachePicTime);
    }
    platform::timer::performWithDelay(5000, [] { cacheImages(); });
}

void cacheImages() {
    using platform::timer::performWithDelay;
    // The categories as they stand now: a later refresh does not change what is fetched.
    std::vector<std::optional<rec::WireId>> cats;
    // Categories without an id keep their place, so that the timer's count stays a valid index;
    // they are skipped when their turn comes.
    for (const Category& c : G().CurUser.User().Cats()) cats.push_back(c.Id());

    // The check for an empty list is needed because a repeat count of 0 means endless, as
    // prefetchRankAwards uses it, and the index would then run past the end.
    if (!cats.empty())
        performWithDelay(
            100,
            [cats](platform::TimerEvent& e) {
                const auto& id = cats[static_cast<size_t>(e.count - 1)];
                if (!id) return;
                // Only the cached file is wanted, so the object delivered with it is removed at
                // once.
                auto drop = [](const Utils::CacheResult& r) {
                    if (r.target) r.target->removeSelf();
                };
                Utils::GetRemoteCatPic(*id, 140, 140, drop, CategoryImgType::Game);
                Utils::GetRemoteCatPic(*id, 170, 130, drop, CategoryImgType::GameBlue);
            },
            static_cast<int>(cats.size()));

    performWithDelay(3000, [] {
        // Without routing there is no award host: every one of these fetches would fail.
        if (G().LevelAwardsPath.empty()) {
            Utils::Print("cacheImages: no level awards path, level awards not fetched");
            return;
        }
        performWithDelay(
            100,
            [](platform::TimerEvent& e) {
                // count starts at 1. Firings 1 to 30 fetch the plain names, 31 to 60 the "_d"
                // ones: firing 31 gives k = 30, index 0 and the name "1_d". At 100 ms each, the
                // run takes about 6 seconds.
                int k = e.count - 1;
                std::string name = levelAwardNames[k % levelAwardCount];
                if (k >= levelAwardCount) name += "_d";
                std::string url = G().LevelAwardsPath + name + ".png";
                prefetchPicture(url, ImageView::Type::Dynamic);
                prefetchPicture(url, ImageView::Type::Custom);
            },
            2 * levelAwardCount);
    });

    performWithDelay(5000, [] {
        performWithDelay(
            100,
            [](platform::TimerEvent& e) {
                static const char* const shareAwards[] = {"10", "25", "50"};
                std::string base = std::string("/awards/shares/") + shareAwards[e.count - 1];
                prefetchPicture(service::staticURL(base + ".png"), ImageView::Type::Custom);
                prefetchPicture(service::staticURL(base + "_d.png"), ImageView::Type::Custom);
            },
            3);
    });

    // Each category starts its own timer, so their rank awards are fetched side by side, four
    // pictures per category and firing.
    performWithDelay(7000, [cats] {
        for (const auto& id : cats)
            if (id) prefetchRankAwards(id->text());
    });
}
