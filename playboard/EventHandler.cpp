/*
 * Sorts the user's events into one bucket per place and walks a bucket one event at a time.
 * UpdateUserEventList has to run first, since the walk reads the buckets it writes into CurUser.
 * handleEvents copies a bucket, walkFrom passes each event through handleEvent to dispatch, and
 * dispatch opens the first fitting row of a table. The row gets a continuation that runs once: it
 * notes the event in CompletedEvents and moves on, and a row that never calls it ends the walk
 * there. After the last event the pooled animations run, then the caller's callback.
 */
#include "playboard/EventHandler.h"

#include <algorithm>
#include <utility>

#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/core/Timer.h"
#include "platform/net/Http.h"
#include "playboard/MessageScreens.h"
#include "playboard/PlayboardAlerts.h"
#include "playboard/PopUp.h"
#include "service/MATWrapper.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Loader.h"
#include "shell/kit/Sounds.h"
#include "social/FB.h"

using platform::GroupPtr;
using rec::Json;

namespace playboard {

void installEvents() {
    // Puts the walk and the pop-up behind global hooks, through which code can call them without
    // including them.
    G().handleEvents = [](EventPlaceType place, int index, const GroupPtr& parent,
                          std::function<void()> onDone) {
        EventHandler::handleEvents(place, index, parent, std::move(onDone));
    };
    slots::board().PopUPNew = PopUP::open;
}

}  // namespace playboard

namespace EventHandler {

namespace {

struct Place {
    EventPlaceType place;
    const char* bucket;
};
// bucketName, places and UpdateUserEventList all read this table. A place missing here has no
// bucket, so its events are logged and left out; a new place also needs a case in handleEvent and
// a row in rows().
const Place kPlaces[] = {
    {EventPlaceType::OnLogin, "OnLoginEvents"},
    {EventPlaceType::OnPopupOnWin, "OnPopUpWinEvents"},
    {EventPlaceType::OnLoginPopup, "OnLoginPopupEvents"},
    {EventPlaceType::OnHeaderTip, "OnHeaderTipEvents"},
    {EventPlaceType::OnSuccessAnimations, "OnSuccessAnimationsEvents"},
    {EventPlaceType::Mission, "MissionEvents"},
    {EventPlaceType::EndMission, "EndMissionEvents"},
    {EventPlaceType::OnFlag, "OnFlagEvents"},
    {EventPlaceType::OnAutoPost, "OnAutoPostEvents"},
};

// The root of `CurUser` when there is a record to write into.
Json* curUser() {
    Json* root = G().CurUser.node();
    return root && root->is_object() ? root : nullptr;
}

// The pointer leads into CurUser itself and is for use at once: UpdateUserEventList replaces the
// whole Events object, which leaves older pointers dangling.
Json* bucketOf(EventPlaceType place) {
    std::string name = bucketName(place);
    Json* root = curUser();
    if (name.empty() || !root) return nullptr;
    auto events = root->find("Events");
    if (events == root->end() || !events->is_object()) return nullptr;
    auto list = events->find(name);
    return list != events->end() && list->is_array() ? &*list : nullptr;
}

Json* completedEvents() {
    Json* root = curUser();
    if (!root) return nullptr;
    auto it = root->find("CompletedEvents");
    return it != root->end() && it->is_array() ? &*it : nullptr;
}

std::string idText(const UserEvent& e) {
    auto id = e.Id();
    return id ? id->text() : "nil";
}

// A continuation that runs once however often a screen calls it.
Continuation once(Continuation fn) {
    // Shared, because copying a std::function copies what it captured: with a plain bool each copy
    // would count for itself and the walk could advance twice. It is set before fn runs, so a call
    // from inside fn is ignored too.
    auto called = std::make_shared<bool>(false);
    return [called, fn = std::move(fn)] {
        if (*called) return;
        *called = true;
        if (fn) fn();
    };
}

// ---------------------------------------------------------------- the handlers' table

struct Ctx {
    // References only, good until dispatch returns. A row that waits for a timer or a download
    // must copy event and next, as the RateApp row and didYouKnow do.
    const UserEvent& event;
    const GroupPtr& parent;
    const Continuation& next;
};

void logEvent(const Ctx& c, const std::string& what) {
    auto place = c.event.EventType();
    auto action = c.event.EventActionType();
    Utils::Print(what, "Id", idText(c.event), "place", place ? wire(*place) : -1, "action",
                 action ? wire(*action) : -1, "code", c.event.Code().value_or(""));
}

// What the handler needs is not in the event: nothing opens and the walk goes on.
void skipMalformed(const Ctx& c, const std::string& why) {
    logEvent(c, "Skipped a malformed event (" + why + "):");
    c.next();
}

// A screen of another subsystem; while its slot is empty the walk goes on.
template <class Slot, class... A>
void viaSlot(const char* name, const Slot& slot, const Ctx& c, A&&... args) {
    // next is called here only when the slot is empty. Otherwise the row must pass it among args,
    // or the walk stops after this screen.
    if (!slot) {
        logEvent(c, std::string(name) + " is not there; going on after the event");
        c.next();
        return;
    }
    slot(std::forward<A>(args)...);
}

void openPopUp(const Ctx& c, bool closeButton, Continuation cont,
               std::optional<std::string> customImg = std::nullopt) {
    auto list = c.event.elements();
    // A skipped event calls c.next and not cont, so the walk goes on even for a row that passes an
    // empty cont.
    if (!list) return skipMalformed(c, "its Message is no element list");
    // Without the close button only a button ends the pop-up; none would leave the board covered.
    if (!closeButton && std::none_of(list->begin(), list->end(), [](const PopUpElement& e) {
            return e.Type() == PopUpElementsType::Button;
        }))
        return skipMalformed(c, "its pop-up has no button and no close button");
    PopUP::New(c.event, closeButton, std::move(cont), std::move(customImg));
}

void noteCatMeow(const Ctx& c) {
    if (c.event.Code() != "CAT_MEOW") return;
    // Without a settings store the mark lives in the global alone.
    if (G().settings)
        G().settings->set(SettingKeys::CatMeowMissionActive, platform::BoxValue(true));
    G().catMeowMissionActive = true;
}

// The progress lock brings its own lock record; the countdown runs on from the one in force.
bool replaceLockRecord(const Ctx& c) {
    const Json* info = c.event.Data().LockUserInfo().node();
    if (!info || !info->is_object()) return false;
    LockedInfo current = G().CurUser.ExtInfo().LockedInfo();
    std::optional<Json> startCount, remaind;
    // StartCount decides for both values. With a lock in force that has 40 seconds left and a new
    // record that says 90, the new record ends up with 40. With no StartCount both stay unset, and
    // unset is what gets written below.
    if (current.StartCount()) {
        // Copied by value, since v points into the record that the set below replaces.
        if (const Json* v = current.field("StartCount")) startCount = *v;
        if (const Json* v = current.field("RemaindSeconds")) remaind = *v;
    }
    Json ext = Json::object();
    ext["LockedInfo"] = *info;
    // Replaces ExtInfo as a whole; LockedInfo is its only member afterwards.
    G().CurUser.set("ExtInfo", ext);
    // Fetched again after the set, because current was read from the record just replaced.
    LockedInfo fresh = G().CurUser.ExtInfo().LockedInfo();
    fresh.set("StartCount", startCount);
    fresh.set("RemaindSeconds", remaind);
    return true;
}

void didYouKnow(const Ctx& c) {
    auto list = c.event.elements();
    std::optional<std::string> address;
    if (list && list->size() >= 2) address = (*list)[1].Text();
    if (!address || address->empty()) return skipMalformed(c, "no address in its second element");
    auto loader = Utils::StartLoader(platform::rt().contentHeight() / 2);
    // Copies for the download's callback, which runs after the Ctx and its references are gone.
    UserEvent event = c.event;
    Continuation next = c.next;
    // The download's result is not looked at: after a failure the loader also stops and the pop-up
    // opens, so the walk cannot hang on the network.
    auto finish = [event, next, loader](const platform::DownloadEvent&) {
        Utils::stopLoader(loader);
        auto& slot = slots::progression().DidYouKnowAnimPopUp;
        if (!slot) {
            Utils::Print("DidYouKnowAnimPopUp is not there; going on after event", idText(event));
            return next();
        }
        slot(event, false, next);
    };
    std::string fileName = Utils::getFileNameFromPath(address);
    // The name comes out of the event's address. One that is not plain is never handed to the
    // download as a file name; finish runs directly, so the pop-up still opens.
    if (!platform::isPlainFileName(fileName)) {
        Utils::Print("Refused cache file name:", fileName);
        return finish(platform::DownloadEvent{});
    }
    platform::http::download(*address, fileName, platform::Folder::Caches, finish);
}

void autoPost(const Ctx& c) {
    auto post = c.event.decodedMessage();
    if (!post || !post->is_object()) return skipMalformed(c, "its Message is no post");
    auto fb = FB::Create(FB::PermissionsTypes::Publish);
    fb->AutoPost(
        FB::FeedPost(std::move(*post)), [](const Json&) {}, [](const FB::Failure&) {});
    // Does not wait for the post: both of its callbacks are empty, and the walk goes on whether it
    // succeeds or fails.
    c.next();
}

using E = ::EventType;
using P = EventPlaceType;

struct Row {
    P place;
    std::vector<E> actions;  // empty: any action
    const char* code;        // null: any code not named by an earlier row
    void (*open)(const Ctx&);
};

// When each row calls its continuation is noted beside it; "never" ends the walk there.
const std::vector<Row>& rows() {
    // Rows are tried from the top, so a row with a code must stand above the row without one for
    // the same place and action. Swapped, a NewMission with code "LOCK" would open the plain
    // pop-up.
    static const std::vector<Row> table = {
        // when the alert closes
        {P::OnLogin,
         {E::VersionUpgrade},
         nullptr,
         [](const Ctx& c) { playboard::showNewVersionAlert(c.next); }},
        // when the alert closes
        {P::OnPopupOnWin,
         {E::RateApp},
         nullptr,
         [](const Ctx& c) {
             // Opens after half a second; the captures are copies because the Ctx is gone by then.
             platform::timer::performWithDelay(500, [event = c.event, next = c.next] {
                 playboard::showRateUsAlert(next, event);
             });
         }},
        // when the alert closes
        {P::OnPopupOnWin,
         {E::FBLikeUs},
         nullptr,
         [](const Ctx& c) { playboard::showLikeUsAlert(c.next, c.event); }},
        // the X, or once the brain-cell screen has slid out
        {P::OnPopupOnWin,
         {E::GetBrainCells},
         nullptr,
         [](const Ctx& c) { StandaloneScreens::getBoostHIntScreen(c.next); }},
        // the X only
        {P::OnLoginPopup,
         {E::InviteConnected},
         nullptr,
         [](const Ctx& c) { StandaloneScreens::getCanYouBetterThenFriends(c.next); }},
        // the X only
        {P::OnLoginPopup,
         {E::InviteNotConnected},
         nullptr,
         [](const Ctx& c) { StandaloneScreens::getConnectToFBHIntScreen(c.next); }},
        // when the pop-up ends
        {P::OnHeaderTip,
         {E::NewMission},
         "LOCK",
         [](const Ctx& c) {
             viaSlot("MissionLockPUP", slots::progression().MissionLockPUP, c, c.event, c.next);
         }},
        // when the pop-up ends
        {P::OnHeaderTip,
         {E::NewProgressMission},
         "LOCK",
         [](const Ctx& c) {
             // The record is replaced before the pop-up opens, so the new lock is already in
             // CurUser when it shows.
             if (!replaceLockRecord(c)) return skipMalformed(c, "no LockUserInfo in its Data");
             viaSlot("MissionProgressLockPUP", slots::progression().MissionProgressLockPUP, c,
                     c.event, c.next);
         }},
        // never
        {P::OnHeaderTip,
         {E::NewMission, E::NewProgressMission},
         nullptr,
         [](const Ctx& c) {
             noteCatMeow(c);
             // The empty continuation makes this tip the last of its walk: neither the events
             // behind it nor the done callback run, unless the event is skipped as malformed.
             openPopUp(c, true, {});
         }},
        // at once
        {P::OnSuccessAnimations,
         {},
         nullptr,
         [](const Ctx& c) {
             // Only collects the animation; walkFrom starts the pool when a walk reaches its end.
             if (auto& pool = slots::progression().AddAnimationToPool)
                 pool(c.event);
             else
                 logEvent(c, "AddAnimationToPool is not there; not pooled:");
             c.next();
         }},
        // when the lock pop-up ends
        {P::Mission,
         {E::NewMission},
         "LOCK",
         [](const Ctx& c) {
             // The only row that uses the parent, which is why handleMissionPopup is the one entry
             // that passes it on.
             viaSlot("showLockAnimation", slots::board().showLockAnimation, c, c.event, c.parent,
                     c.next);
         }},
        // when its button is tapped; never through its X or the back key
        {P::Mission,
         {E::NewMission},
         nullptr,
         [](const Ctx& c) {
             noteCatMeow(c);
             openPopUp(c, true, c.next);
         }},
        // when its button is tapped
        {P::EndMission,
         {E::BrainLevelUp},
         "BADGE",
         [](const Ctx& c) {
             auto level = G().CurUser.User().TotalLevel();
             // Level 12 gives the awards path followed by "12.png"; without a level only ".png"
             // follows the path.
             openPopUp(c, false, c.next,
                       G().LevelAwardsPath + (level ? std::to_string(*level) : "") + ".png");
         }},
        // when it ends
        {P::EndMission,
         {E::BrainLevelUp},
         "UNLOCK",
         [](const Ctx& c) {
             viaSlot("MissionUnlockedPUP", slots::progression().MissionUnlockedPUP, c, c.event,
                     c.next);
         }},
        // when it ends
        {P::EndMission, {E::BrainLevelUp}, "KNOW", didYouKnow},
        // when it ends
        {P::EndMission,
         {E::BrainLevelUp},
         "DEFAULT",
         [](const Ctx& c) {
             viaSlot("DefaultAnimPopUp", slots::progression().DefaultAnimPopUp, c, c.event, false,
                     c.next);
         }},
        // when it ends
        {P::EndMission,
         {E::BrainLevelUp},
         "DOUBLE_OR_NOTHING",
         [](const Ctx& c) {
             viaSlot("DoubleOrNothingAnimPopUp", slots::progression().DoubleOrNothingAnimPopUp, c,
                     c.event, false, c.next);
         }},
        // when the tooltip has gone; never while the splash postpones it
        {P::OnFlag,
         {E::HeaderTip},
         nullptr,
         [](const Ctx& c) {
             // Cleared first, so the flag tells about this attempt alone. When the splash is up it
             // is set again and next is not called, which stops the walk and whatever waits behind
             // it.
             G().SeeYourMissionAnimDelayed = false;
             if (G().splashScreen && !G().splashScreen->isRemoved()) {
                 G().SeeYourMissionAnimDelayed = true;
                 Utils::Print("see your mission tip waits for the splash");
                 return;
             }
             viaSlot("ShowSeeYourMissionAnim", slots::board().ShowSeeYourMissionAnim, c, c.next);
         }},
        // at once
        {P::OnAutoPost, {E::AutoPost}, nullptr, autoPost},
    };
    return table;
}

void dispatch(P place, const UserEvent& event, const GroupPtr& parent, Continuation next) {
    Ctx c{event, parent, next};
    // Neither this return nor the fall through the table calls next, so in both cases the walk
    // ends.
    if (event.EventType() != place) return logEvent(c, "Event of another place:");
    auto action = event.EventActionType();
    auto code = event.Code();
    // A Mission event with action NewMission and code "CAT_MEOW" fails the "LOCK" row on its code
    // and opens the row without one.
    for (const Row& row : rows()) {
        if (row.place != place) continue;
        // An event without an action fits only a row whose action list is empty.
        if (!row.actions.empty() && (!action || std::find(row.actions.begin(), row.actions.end(),
                                                          *action) == row.actions.end()))
            continue;
        if (row.code && code != row.code) continue;
        row.open(c);
        return;
    }
    logEvent(c, "No handler for the event; the walk ends:");
}

// ---------------------------------------------------------------- the walk

struct Walk {
    EventPlaceType place;
    Json list;  // its own copy: acknowledgements and rebuilds do not move it
    GroupPtr parent;
    Continuation done;
};

void walkFrom(const std::shared_ptr<Walk>& w, size_t position) {
    // Positions count from 1. With two events, 1 and 2 read list[0] and list[1] and 3 ends the
    // walk; an empty bucket ends at position 1.
    if (position > w->list.size()) {
        // An empty callback is replaced by one that does nothing, so done can be passed on or
        // called without a check.
        Continuation done = w->done ? w->done : [] {};
        // The slot takes over done, and this function does not call it as well.
        if (auto& fire = slots::progression().FirePooledAnimations) return fire(w->parent, done);
        slots::logMissing("the event walk", "FirePooledAnimations");
        return done();
    }
    UserEvent event(w->list[position - 1]);
    // A row that finishes at once calls this before handleEvent returns. The next event is then
    // opened from inside this one's call, and this one is reported to the service after it.
    handleEvent(w->place, event, w->parent, once([w, position, copy = event.value()] {
                    // Looked up when the event ends, not when it opens, since CurUser may have
                    // been rebuilt while a screen was up.
                    if (Json* completed = completedEvents()) completed->push_back(copy);
                    walkFrom(w, position + 1);
                }));
}

void readCategoryToShowFirst(const UserEvent& event) {
    if (event.Code() != "WIN_GAMES_CAT") return;
    auto decoded = event.decodedMessage();
    if (!decoded) return;
    rec::Record list(std::move(*decoded));
    // Each image overwrites the one before, so with several the last one's Text decides.
    for (const PopUpElement& e : list.elements<PopUpElement>())
        if (e.Type() == PopUpElementsType::Image)
            G().catIdToShowFirst = rec::asInt(e.field("Text"));
}

}  // namespace

std::string bucketName(EventPlaceType place) {
    for (const Place& p : kPlaces)
        if (p.place == place) return p.bucket;
    // Empty text means the place has no bucket; bucketOf and UpdateUserEventList test for it.
    return "";
}

const std::vector<EventPlaceType>& places() {
    static const std::vector<EventPlaceType> all = [] {
        std::vector<EventPlaceType> v;
        for (const Place& p : kPlaces) v.push_back(p.place);
        return v;
    }();
    return all;
}

void UpdateUserEventList(const Json* events) {
    // Built aside with an array for each place, so a place without events has an empty list and
    // not a missing one. events may point into CurUser, as it does for the board's calls, so
    // CurUser is not written before the loop is done.
    Json buckets = Json::object();
    for (const Place& p : kPlaces) buckets[p.bucket] = Json::array();
    G().catIdToShowFirst = std::nullopt;
    if (events && events->is_array()) {
        for (const Json& entry : *events) {
            if (!entry.is_object()) {
                Utils::Print("ERROR!! an event that is no record:", entry);
                continue;
            }
            UserEvent event(entry);
            auto place = event.EventType();
            std::string name = place ? bucketName(*place) : "";
            if (name.empty()) {
                const Json* type = event.field("EventType");
                Utils::Print("ERROR!! no array for the event type " +
                             (type ? platform::toJsonText(*type) : std::string("nil")));
            } else {
                buckets[name].push_back(entry);
            }
            // Runs whatever the place, even for an event that found no bucket.
            readCategoryToShowFirst(event);
        }
    }
    // Without a user record the buckets are dropped, but the category chosen above stays.
    if (!curUser()) return;
    G().CurUser.set("Events", std::move(buckets));
    // Starts the count of finished events anew; the board's chain reads this list to decide on the
    // OnFlag walk.
    G().CurUser.set("CompletedEvents", Json::array());
}

Json getEventsArrByType(EventPlaceType place) {
    const Json* list = bucketOf(place);
    // Returns a copy, and a missing bucket looks the same as one without events.
    return list ? *list : Json::array();
}

void handleEvents(EventPlaceType place, int position, const GroupPtr& parent, Continuation done) {
    auto w =
        std::make_shared<Walk>(Walk{place, getEventsArrByType(place), parent, std::move(done)});
    // 0 and negative positions start at the first event; one past the end goes straight to the
    // closing step.
    walkFrom(w, static_cast<size_t>(std::max(position, 1)));
}

void handleEvent(EventPlaceType place, const UserEvent& event, const GroupPtr& parent,
                 Continuation next) {
    switch (place) {
        case P::OnLogin:
            handleOnLoginEvent(event, std::move(next));
            break;
        case P::OnPopupOnWin:
            handleOnPopupOnWin(event, std::move(next));
            break;
        case P::OnLoginPopup:
            handleOnLoginPopupEvent(event, std::move(next));
            break;
        case P::OnHeaderTip:
            handleOnHeaderTip(event, std::move(next));
            break;
        case P::OnSuccessAnimations:
            handleOnSuccessAnimationsEvent(event, std::move(next));
            break;
        case P::Mission:
            handleMissionPopup(event, parent, std::move(next));
            break;
        case P::EndMission:
            handleEndMissionPopup(event, std::move(next));
            break;
        case P::OnFlag:
            handleOnFlagEvent(event, std::move(next));
            break;
        case P::OnAutoPost:
            handleOnAutoPostEvent(event, std::move(next));
            break;
        default:
            // next is not called, so an unknown place ends the walk, though the event is still
            // reported below.
            Utils::Print("ERROR!! no handler for the place", wire(place));
            break;
    }
    // Runs as soon as the handler returns, often with the screen still open: the service learns
    // that the event was shown, not that it was finished.
    dismissEvent(event);
}

void dismissEvent(const UserEvent& event, std::optional<AlertActionType> status) {
    auto id = event.Id();
    if (!event || !id) return;
    auto action = event.EventActionType();
    // These two are reported only together with a status, so the plain call from handleEvent
    // leaves them unreported.
    if (!status && (action == E::RateApp || action == E::FBLikeUs)) return;
    auto place = event.EventType();
    // Header tips are not reported and stay in their bucket, so a later walk can open them again.
    if (place == P::OnHeaderTip) {
        Utils::Print("no dismiss for OnHeaderTip events !");
        return;
    }
    std::optional<int> interaction;
    if (status) interaction = wire(*status);
    ServerCalls::MarkUserEventAsShown(
        *id,
        [copy = event.value(), place](service::Value) {
            if (!place) return;
            // Runs when the service has confirmed, and finds the bucket afresh because it may have
            // been rebuilt since. The walk is not disturbed, as it goes through its own copy.
            // After an error the event stays in the bucket.
            if (Json* bucket = bucketOf(*place)) Utils::removeElementFromArr(*bucket, copy);
        },
        [](const service::ServiceError*) {}, interaction);
}

// This entry and its siblings fix the place and leave the choice of row to dispatch; only the two
// mission entries do something before that.
void handleOnLoginEvent(const UserEvent& event, Continuation next) {
    dispatch(P::OnLogin, event, nullptr, std::move(next));
}
void handleOnPopupOnWin(const UserEvent& event, Continuation next) {
    dispatch(P::OnPopupOnWin, event, nullptr, std::move(next));
}
void handleOnLoginPopupEvent(const UserEvent& event, Continuation next) {
    dispatch(P::OnLoginPopup, event, nullptr, std::move(next));
}
void handleOnHeaderTip(const UserEvent& event, Continuation next) {
    dispatch(P::OnHeaderTip, event, nullptr, std::move(next));
}
void handleOnSuccessAnimationsEvent(const UserEvent& event, Continuation next) {
    dispatch(P::OnSuccessAnimations, event, nullptr, std::move(next));
}
void handleMissionPopup(const UserEvent& event, const GroupPtr& parent, Continuation next) {
    // UpdateUserEventList may have set a category; it holds only until a mission event is handled,
    // and is dropped even if no row fits.
    G().catIdToShowFirst = std::nullopt;
    dispatch(P::Mission, event, parent, std::move(next));
}
void handleEndMissionPopup(const UserEvent& event, Continuation next) {
    // Not tied to a code: a level-up whose code has no row still gets its sound and its report
    // before dispatch ends the walk.
    if (event.EventType() == P::EndMission && event.EventActionType() == E::BrainLevelUp) {
        Sounds::play("new/trumpets fanfar.mp3");
        reportLevelUp();
    }
    dispatch(P::EndMission, event, nullptr, std::move(next));
}
void handleOnFlagEvent(const UserEvent& event, Continuation next) {
    dispatch(P::OnFlag, event, nullptr, std::move(next));
}
void handleOnAutoPostEvent(const UserEvent& event, Continuation next) {
    // autoPost goes on at once, so a bucket of three well-formed posts starts all three within a
    // single handleEvents call.
    dispatch(P::OnAutoPost, event, nullptr, std::move(next));
}

}  // namespace EventHandler
