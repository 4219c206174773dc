// The server-event pipeline against the service double: the handlers' table, the walk, the
// buckets and the board's event chain.
#include <algorithm>

#include "platform/core/Input.h"
#include "playboard/Campaign.h"
#include "playboard/EventHandler.h"
#include "shell/base/Slots.h"
#include "tests/playboard/EventsFixture.h"

using namespace platform;
using rec::Json;
using P = EventPlaceType;
using E = EventType;

namespace {

class EventsPipelineTest : public EventsTest {
  protected:
    // Matches a part of a text, so a case can name a few words of a longer message.
    bool anyTextHas(const std::string& part) const {
        for (auto& t : runtime.allTexts())
            if (t->text().find(part) != std::string::npos) return true;
        return false;
    }
    bool called(const std::string& name) const {
        return std::count(standIns.calls.begin(), standIns.calls.end(), name) > 0;
    }
    // settle(0) waits for transfers still under way before the records are cleared; the other way
    // round, a late acknowledgement of the last case would count for the next one.
    void reset() {
        clearScreens();
        standIns = {};
        pool.clear();
        done = 0;
        settle(0);
        service.clearRecords();
    }
};

}  // namespace

TEST_F(EventsPipelineTest, TheHandlersTable) {
    // The picture named by the "know" message comes from the loopback static host, so the case
    // needs no outside server.
    statics.on("/pics/know1.png", testing_support::Reply::text(std::string(300, 'x')));
    const Json lockData = {{"LockUserInfo", {{"RemaindSeconds", "50"}, {"StartCount", 10}}}};
    const Json knowList =
        Json::array({{{"Type", 1}, {"Text", "Did you know?"}},
                     {{"Type", 4}, {"Text", statics.base() + "/pics/know1.png"}}});
    const Json post = {{"Header", "I did it"}, {"Description", "d"}, {"Link", "http://x.invalid"}};
    // A row with atOnce and goesOn both false is a walk that stops at its event: done stays 0.
    // That says nothing of the acknowledgement, as "login, other action" stops and still sends
    // one.
    struct Case {
        const char* name;
        P place;
        std::optional<E> action;
        const char* code;
        Json message;
        const char* opens;  // a text part, a stand-in, "PopUP", or "" for nothing
        const char* end;    // "standIn", a name to tap, or "" when nothing is to be ended
        bool atOnce;        // the walk went on before anything was ended
        bool goesOn;        // the walk went on in the end
        size_t acks;
    };
    // The fixture's event() turns this list into JSON text, the form in which "Message" reaches
    // the handlers.
    const Json list = popUpList();
    // Rows worth comparing: "mission, button" and "mission, X" open the same pop-up and send one
    // acknowledgement, but the X ends the walk without going on. "success animation" counts 2, one
    // from the walk and one from the fixture's animation player, which dismisses the pooled event
    // again. The header tips count 0.
    const Case cases[] = {
        {"new version",
         P::OnLogin,
         E::VersionUpgrade,
         "",
         {},
         "New features!",
         "alertClose",
         false,
         true,
         1},
        {"login, other action", P::OnLogin, E::LvlUp, "", {}, "", "", false, false, 1},
        {"rate us",
         P::OnPopupOnWin,
         E::RateApp,
         "",
         {},
         "Enjoying Pictowits?",
         "alertClose",
         false,
         true,
         0},
        {"like us",
         P::OnPopupOnWin,
         E::FBLikeUs,
         "",
         {},
         "We like you, winner!",
         "alertClose",
         false,
         true,
         0},
        {"boost",
         P::OnPopupOnWin,
         E::GetBrainCells,
         "",
         {},
         "Get a boost",
         "closeControl",
         false,
         true,
         1},
        {"invite",
         P::OnLoginPopup,
         E::InviteConnected,
         "",
         {},
         "Invite friends",
         "closeControl",
         false,
         true,
         1},
        {"connect",
         P::OnLoginPopup,
         E::InviteNotConnected,
         "",
         {},
         "Connect to Facebook",
         "closeControl",
         false,
         true,
         1},
        {"tip, lock",
         P::OnHeaderTip,
         E::NewMission,
         "LOCK",
         {},
         "MissionLockPUP",
         "standIn",
         false,
         true,
         0},
        {"tip, progress lock",
         P::OnHeaderTip,
         E::NewProgressMission,
         "LOCK",
         {},
         "MissionProgressLockPUP",
         "standIn",
         false,
         true,
         0},
        {"tip, mission", P::OnHeaderTip, E::NewMission, "WIN_GAMES", list, "PopUP", "popUpButton",
         false, false, 0},
        {"tip, other action", P::OnHeaderTip, E::HeaderTip, "", {}, "", "", false, false, 0},
        {"success animation",
         P::OnSuccessAnimations,
         E::NewCatMasterAward,
         "",
         {},
         "AddAnimationToPool",
         "",
         true,
         true,
         2},
        {"mission, lock",
         P::Mission,
         E::NewMission,
         "LOCK",
         {},
         "showLockAnimation",
         "standIn",
         false,
         true,
         1},
        {"mission, button", P::Mission, E::NewMission, "WIN_GAMES", list, "PopUP", "popUpButton",
         false, true, 1},
        {"mission, X", P::Mission, E::NewMission, "WIN_GAMES", list, "PopUP", "popUpClose", false,
         false, 1},
        {"badge", P::EndMission, E::BrainLevelUp, "BADGE", list, "PopUP", "popUpButton", false,
         true, 1},
        {"unlock",
         P::EndMission,
         E::BrainLevelUp,
         "UNLOCK",
         {},
         "MissionUnlockedPUP",
         "standIn",
         false,
         true,
         1},
        {"know", P::EndMission, E::BrainLevelUp, "KNOW", knowList, "DidYouKnowAnimPopUp", "standIn",
         false, true, 1},
        {"default",
         P::EndMission,
         E::BrainLevelUp,
         "DEFAULT",
         {},
         "DefaultAnimPopUp",
         "standIn",
         false,
         true,
         1},
        {"double",
         P::EndMission,
         E::BrainLevelUp,
         "DOUBLE_OR_NOTHING",
         {},
         "DoubleOrNothingAnimPopUp",
         "standIn",
         false,
         true,
         1},
        {"end mission, other code",
         P::EndMission,
         E::BrainLevelUp,
         "OTHER",
         {},
         "",
         "",
         false,
         false,
         1},
        {"flag",
         P::OnFlag,
         E::HeaderTip,
         "",
         {},
         "ShowSeeYourMissionAnim",
         "standIn",
         false,
         true,
         1},
        {"auto-post", P::OnAutoPost, E::AutoPost, "", post, "", "", true, true, 1},
        {"auto-post, other action", P::OnAutoPost, E::Message, "", post, "", "", false, false, 1},
    };
    // The id grows with the rows, 101 for the first, so the body check at the end also proves that
    // the acknowledgement names this row's event.
    int id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        Json e = event(++id, c.place, c.action, c.code, c.message);
        // The countdown is added by code, so the rows of three places (header tip, mission,
        // progress lock) share it without a column of their own.
        if (std::string(c.code) == "LOCK") e["Data"] = lockData;
        setEvents({e});
        walk(c.place);
        // 600 ms is more than the half second the rate-us alert waits; a shorter wait would find
        // nothing opened in that row.
        settle(600);

        std::string opens = c.opens;
        if (opens.empty()) {
            EXPECT_EQ(runtime.findByName("PopUP"), nullptr);
            EXPECT_EQ(runtime.findByName("alertClose"), nullptr);
            EXPECT_EQ(runtime.findByName("whiteBGMessageScreen"), nullptr);
            EXPECT_TRUE(standIns.pending.empty());
        } else if (opens == "PopUP") {
            EXPECT_NE(runtime.findByName("PopUP"), nullptr);
        } else {
            EXPECT_TRUE(anyTextHas(opens) || called(opens)) << opens;
        }
        // Read before anything is ended: a walk that runs on behind an open screen shows up here
        // as 1 instead of 0.
        EXPECT_EQ(done, c.atOnce ? 1 : 0);

        std::string end = c.end;
        if (end == "standIn") {
            EXPECT_TRUE(standIns.finish());
        } else if (!end.empty()) {
            EXPECT_TRUE(runtime.tapName(end)) << end;
        }
        // Ending a screen may itself send requests, so they must land before the acknowledgements
        // are counted.
        settle();
        EXPECT_EQ(done, c.goesOn ? 1 : 0);

        auto sent = acks();
        ASSERT_EQ(sent.size(), c.acks);
        // The whole body is compared, so an extra field such as interactionStatus would fail here.
        for (auto& body : sent) EXPECT_EQ(body, Json({{"eventId", id}}));
    }
}

TEST_F(EventsPipelineTest, TheRateUsAlertComesHalfASecondAfterItsEvent) {
    // The second event is there to show whether the walk waits for the first alert.
    setEvents({event(1, P::OnPopupOnWin, E::RateApp), event(2, P::OnPopupOnWin, E::FBLikeUs)});
    walk(P::OnPopupOnWin);
    // 450 ms is still short of the half second; the further 100 ms makes 550 and passes it.
    runtime.advance(450);
    EXPECT_EQ(runtime.findText("Enjoying Pictowits?"), nullptr);
    runtime.advance(100);
    EXPECT_NE(runtime.findText("Enjoying Pictowits?"), nullptr);
    EXPECT_EQ(runtime.findText("We like you, winner!"), nullptr) << "the walk waits for it";
    ASSERT_TRUE(runtime.tapName("remindMeLater"));
    EXPECT_NE(runtime.findText("We like you, winner!"), nullptr);
    settle();
    // The later button is reported as interactionStatus 2. Comparing the whole list also shows
    // that the second alert, still open, has sent nothing.
    EXPECT_EQ(acks(), std::vector<Json>{Json({{"eventId", 1}, {"interactionStatus", 2}})});
}

TEST_F(EventsPipelineTest, TheBucketsOfARecord) {
    // The Text of the Type 4 element gives the category to show first, here 12.
    const Json winCat = Json::array({{{"Type", 4}, {"Text", "12"}}, {{"Type", 1}, {"Text", "x"}}});
    // Seven entries go in and four reach a bucket: the string and the number are no records, and
    // place 3 has no bucket. Event 5 has the category code too, but its message can't be parsed;
    // it keeps its place in the bucket and leaves the 12 of event 4 alone.
    setEvents({event(1, P::Mission, E::NewMission, "A"), Json("no record"), Json(7),
               event(2, fromWire<P>(3), E::NewMission), event(3, P::Mission, E::NewMission, "B"),
               event(4, P::OnFlag, E::HeaderTip, "WIN_GAMES_CAT", winCat),
               event(5, P::EndMission, E::BrainLevelUp, "WIN_GAMES_CAT", "{not json")});
    EXPECT_EQ(bucketSize(P::Mission), 2u);
    EXPECT_EQ(bucketSize(P::OnFlag), 1u);
    EXPECT_EQ(bucketSize(P::EndMission), 1u);
    size_t total = 0;
    // Summing over every place shows that the event without a bucket did not end up in another
    // one.
    for (P place : EventHandler::places()) total += bucketSize(place);
    EXPECT_EQ(total, 4u);
    EXPECT_TRUE(consoleHas("ERROR!! no array for the event type 3"));
    EXPECT_EQ(G().catIdToShowFirst, 12);
    const Json* completed = G().CurUser.field("CompletedEvents");
    // The list of completed events has to be there, though empty, before the first walk adds to
    // it.
    ASSERT_TRUE(completed && completed->is_array());
    EXPECT_TRUE(completed->empty());

    // The walk of a mission event clears the category again.
    walk(P::Mission);
    // Neither mission event carries a category code; walking a mission is enough to clear it.
    EXPECT_EQ(G().catIdToShowFirst, std::nullopt);

    // A new record drops the buckets; a missing list gives none.
    logIn(R"({"User": {"Ids": "1001"}})");
    EXPECT_EQ(bucketSize(P::Mission), 0u);
    // A null list must be accepted and leave empty buckets, with the "Events" field still in the
    // record.
    EventHandler::UpdateUserEventList(nullptr);
    EXPECT_EQ(bucketSize(P::Mission), 0u);
    EXPECT_NE(G().CurUser.field("Events"), nullptr);
}

TEST_F(EventsPipelineTest, AnEmptyBucketEndsAtOnceOrAfterThePool) {
    setEvents({});
    walk(P::Mission);
    EXPECT_EQ(done, 1);

    std::function<void()> poolDone;
    // This player keeps the continuation instead of calling it, so the time between the start of
    // the pool and its end can be looked at.
    slots::progression().FirePooledAnimations = [&](const GroupPtr&, std::function<void()> d) {
        poolDone = d;
    };
    walk(P::OnLogin);
    // Still 1 from the mission walk: the login walk waits for the pool to be done, even with an
    // empty bucket.
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(poolDone);
    poolDone();
    EXPECT_EQ(done, 2);

    // Without the animation player the walk still ends, and says what was missing.
    slots::progression().FirePooledAnimations = nullptr;
    walk(P::OnLogin);
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(consoleHas("the event walk: FirePooledAnimations not built yet"));
}

TEST_F(EventsPipelineTest, TwoPopUpsShowOnceEachThoughTheFirstAckLandsFirst) {
    setEvents({event(1, P::Mission, E::NewMission, "A", popUpList("First")),
               event(2, P::Mission, E::NewMission, "B", popUpList("Second"))});
    walk(P::Mission);
    // Lets the first acknowledgement land while its pop-up is still open. That takes event 1 out
    // of the bucket in the middle of the walk; a walk that went on by position in the shrunken
    // bucket would pass over the second event.
    settle();
    ASSERT_EQ(acks().size(), 1u);
    EXPECT_EQ(bucketSize(P::Mission), 1u);  // the first left its bucket
    EXPECT_NE(runtime.findText("First"), nullptr);
    EXPECT_EQ(runtime.findText("Second"), nullptr);
    ASSERT_TRUE(runtime.tapName("popUpButton"));
    settle();
    EXPECT_EQ(runtime.findText("First"), nullptr);
    EXPECT_NE(runtime.findText("Second"), nullptr);
    // The second pop-up's button stands where the first's was: a tap right after is dropped.
    runtime.advance(platform::input::kAfterGoneMs);
    ASSERT_TRUE(runtime.tapName("popUpButton"));
    settle();
    // Nothing is shown again after the second button, and done is 1 for the walk as a whole, not
    // one for each pop-up.
    EXPECT_EQ(runtime.findByName("PopUP"), nullptr);
    EXPECT_EQ(done, 1);
    auto sent = acks();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], Json({{"eventId", 2}}));
    const Json* completed = G().CurUser.field("CompletedEvents");
    ASSERT_TRUE(completed);
    // Both events count as completed, in step with the two acknowledgements.
    EXPECT_EQ(completed->size(), 2u);
}

TEST_F(EventsPipelineTest, HeaderTipsAndUnknownPlacesAreNeverAcknowledged) {
    setEvents({event(1, P::OnHeaderTip, E::NewMission, "LOCK"),
               event(2, fromWire<P>(99), E::NewMission)});
    // Walks twice without filling the bucket again: a tip is not dismissed, so it stays there and
    // opens a second time. The calls go through the hook in G() instead of the fixture's walk().
    for (int tap = 0; tap < 2; ++tap) {
        G().handleEvents(P::OnHeaderTip, 1, board, [this] { ++done; });
        ASSERT_TRUE(standIns.finish());
    }
    settle();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(standIns.calls, (std::vector<std::string>{"MissionLockPUP", "MissionLockPUP"}));
    EXPECT_TRUE(acks().empty());
    EXPECT_TRUE(consoleHas("no dismiss for OnHeaderTip events !"));
    // Still 1 after two walks, which is what lets the tip come back.
    EXPECT_EQ(bucketSize(P::OnHeaderTip), 1u);
}

TEST_F(EventsPipelineTest, AMalformedEventBetweenTwoGoodOnesIsSkipped) {
    struct Case {
        const char* name;
        P place;
        E action;
        const char* code;
        Json message;
    };
    // event() passes a string message on unchanged, so the broken texts reach the handler as
    // written, while the arrays are turned into valid JSON text that lacks a needed element.
    const Case cases[] = {
        {"a pop-up that is no list", P::Mission, E::NewMission, "A", Json("{\"Type\": 1}")},
        {"a pop-up that is no JSON", P::Mission, E::NewMission, "A", Json("[{")},
        {"know without a second element", P::EndMission, E::BrainLevelUp, "KNOW",
         Json::array({{{"Type", 1}, {"Text", "t"}}})},
        {"an auto-post that is no record", P::OnAutoPost, E::AutoPost, "", Json("[1, 2]")},
        // Without a close button only a button ends it: the board would stay covered.
        {"a level badge without a button", P::EndMission, E::BrainLevelUp, "BADGE",
         Json::array({{{"Type", 1}, {"Text", "Level 8!"}}, {{"Type", 4}, {"Text", "1"}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearScreens();
        standIns = {};
        done = 0;
        settle(0);
        service.clearRecords();
        // Two events of the place that show a stand-in each, around the malformed one.
        auto goodOne = [&](int id) {
            if (c.place == P::Mission) return event(id, P::Mission, E::NewMission, "LOCK");
            if (c.place == P::EndMission)
                return event(id, P::EndMission, E::BrainLevelUp, "DEFAULT");
            return event(id, P::OnAutoPost, E::AutoPost, "", Json::object());
        };
        setEvents({goodOne(1), event(2, c.place, c.action, c.code, c.message), goodOne(3)});
        walk(c.place);
        while (standIns.finish()) settle(0);
        settle();
        // One end for the whole walk: the malformed event neither stopped it nor ended it twice.
        EXPECT_EQ(done, 1);
        EXPECT_EQ(runtime.findByName("PopUP"), nullptr);
        // Three, not two: the skipped event is acknowledged like the good ones.
        EXPECT_EQ(acks().size(), 3u);
        // The log line has to name event 2 as well as the reason, with a tab between key and
        // value, so a complaint about a good event would not pass.
        EXPECT_TRUE(std::any_of(console.begin(), console.end(), [](const std::string& l) {
            return l.find("Skipped a malformed event") != std::string::npos &&
                   l.find("Id\t2") != std::string::npos;
        }));
        if (c.place != P::OnAutoPost) {
            EXPECT_EQ(standIns.calls.size(), 2u);
        }
    }
}

TEST_F(EventsPipelineTest, AnEmptySlotGoesOnAtOnce) {
    slots::reset();
    setEvents({event(1, P::EndMission, E::BrainLevelUp, "DEFAULT"),
               event(2, P::EndMission, E::BrainLevelUp, "UNLOCK")});
    walk(P::EndMission);
    // With no screen to wait for, the walk passes both events and ends before walk() returns.
    EXPECT_EQ(done, 1);
    // Once for each event: the sound does not depend on the slot being filled.
    EXPECT_EQ(playsOf("new/trumpets fanfar.mp3"), 2u);
    EXPECT_TRUE(std::any_of(console.begin(), console.end(), [](const std::string& l) {
        return l.find("DefaultAnimPopUp is not there") != std::string::npos;
    }));
}

TEST_F(EventsPipelineTest, TheProgressLockKeepsTheCountdownInForce) {
    // "Old" and "Other" are there to show what is lost: the new lock data replaces the record
    // instead of being merged into it.
    G().CurUser.set(
        "ExtInfo", Json{{"LockedInfo", {{"StartCount", 500}, {"RemaindSeconds", "40"}, {"Old", 1}}},
                        {"Other", 2}});
    Json e = event(1, P::OnHeaderTip, E::NewProgressMission, "LOCK");
    // Brings a new level and a fresh countdown of 900 seconds, which must not restart the 40
    // already running.
    e["Data"] = {{"LockUserInfo", {{"Level", 8}, {"RemaindSeconds", "900"}}}};
    setEvents({e});
    walk(P::OnHeaderTip);
    // Level 8 comes from the event, while "40" and 500 are carried over from the old record. The
    // 900 is dropped, and so are "Old" and "Other".
    EXPECT_EQ(
        G().CurUser.ExtInfo().value(),
        Json({{"LockedInfo", {{"Level", 8}, {"RemaindSeconds", "40"}, {"StartCount", 500}}}}));

    // Nothing to keep: both absent.
    G().CurUser.set("ExtInfo", Json{{"LockedInfo", {{"RemaindSeconds", "40"}}}});
    // The tip is still in its bucket, so the same event is handled again. The old record now has
    // no StartCount, and then neither the old 40 nor the event's 900 is taken: Level is all that
    // stays.
    walk(P::OnHeaderTip);
    EXPECT_EQ(G().CurUser.ExtInfo().value(), Json({{"LockedInfo", {{"Level", 8}}}}));
}

TEST_F(EventsPipelineTest, CatMeowMissionsAreRemembered) {
    setEvents({event(1, P::Mission, E::NewMission, "CAT_MEOW", popUpList())});
    walk(P::Mission);
    // The mission is noted twice, in G() and in the settings, and its pop-up still opens as for
    // other mission codes.
    EXPECT_TRUE(G().catMeowMissionActive);
    EXPECT_EQ(G().settings->get(SettingKeys::CatMeowMissionActive), BoxValue(true));
    EXPECT_NE(runtime.findByName("PopUP"), nullptr);
}

// ---------------------------------------------------------------- the board's chain

namespace {

// Runs the board's own chain over several places. chain() takes the events from "UserEvents"
// itself, so these tests set that field and don't rebuild the buckets first.
class EventsChainTest : public EventsPipelineTest {
  protected:
    void chain() { playboard::handleEvents(board); }
    // Keeps the order of the calls and any repeats, and drops the names not asked for, such as the
    // lock strip calls a chain may add.
    std::vector<std::string> shownOf(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (auto& c : standIns.calls)
            if (std::find(names.begin(), names.end(), c) != names.end()) out.push_back(c);
        return out;
    }
};

}  // namespace

TEST_F(EventsChainTest, DoorsAfterTheMissionsWhenTheCountdownHasRunOut) {
    // A locked player with 0 seconds left is what leads to the doors; the flags and later events
    // set below must then stay untouched.
    G().CurUser.User().setStatus(UserStatus::Locked);
    G().CurUser.set("ExtInfo", Json{{"LockedInfo", {{"RemaindSeconds", "0"}}}});
    G().needsLockAlert = true;
    G().AfterPlayShowShare = true;
    G().CurUser.set("UserEvents", Json::array({event(1, P::Mission, E::NewMission, "LOCK"),
                                               event(2, P::EndMission, E::BrainLevelUp, "UNLOCK"),
                                               event(3, P::OnLoginPopup, E::InviteConnected),
                                               event(4, P::OnFlag, E::HeaderTip)}));
    int addQ = 0;
    slots::board().ShowAddQ = [&] { ++addQ; };
    chain();
    // The end-mission event opens before the mission event though it is second in the list: the
    // chain goes by place, not by the order of the record.
    EXPECT_EQ(standIns.calls, (std::vector<std::string>{"removeLockStrip", "createLockStrip",
                                                        "hideLock", "MissionUnlockedPUP"}));
    // No settle is needed between the steps, as the next screen opens inside the continuation of
    // the last.
    ASSERT_TRUE(standIns.finish());
    EXPECT_EQ(standIns.calls.back(), "showLockAnimation");
    ASSERT_TRUE(standIns.finish());
    EXPECT_EQ(standIns.calls.back(), "ShowChooseDoors");
    EXPECT_FALSE(G().needsLockAlert);
    EXPECT_EQ(addQ, 0);
    // The share flag is still set because the pass ended at the doors before reaching it; the
    // login pop-up is not reached either.
    EXPECT_TRUE(G().AfterPlayShowShare);
    EXPECT_EQ(runtime.findText("Invite friends"), nullptr);
}

TEST_F(EventsChainTest, TheAfterPlayAndAfterConnectFlags) {
    // flag points to a member of GlobalState, so one loop body can set and check a different flag
    // for each row. goesOn tells whether the pass continues to the login pop-ups after the screen.
    struct Case {
        const char* name;
        bool GlobalState::*flag;
        const char* opened;
        bool goesOn;
    };
    const Case cases[] = {
        {"share", &GlobalState::AfterPlayShowShare, "ShowAddQ", false},
        {"hall of fame", &GlobalState::AfterPlayShowHOF, "ShowHOF", false},
        {"find friends", &GlobalState::AfterFBConnectShowFindFriend, "ShowFindFriendsCon", false},
        {"ask for a key", &GlobalState::AfterFBConnectShowAskKey, "AskForKey", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        fillStandIns();
        std::vector<std::string> opened;
        slots::board().ShowAddQ = [&] { opened.push_back("ShowAddQ"); };
        slots::board().ShowHOF = [&] { opened.push_back("ShowHOF"); };
        slots::board().ShowFindFriendsCon = [&] { opened.push_back("ShowFindFriendsCon"); };
        GroupPtr askForKey;
        slots::progression().AskForKey = [&] {
            opened.push_back("AskForKey");
            // Made without the board as parent, so finding the board as its parent later proves
            // that the chain put it there.
            askForKey = newGroup(nullptr);
            return askForKey;
        };
        G().*c.flag = true;
        // A marker: the invite appears if the pass goes on past the flag's screen, and stays away
        // if that screen ends it.
        G().CurUser.set("UserEvents", Json::array({event(1, P::OnLoginPopup, E::InviteConnected)}));
        chain();
        EXPECT_EQ(opened, std::vector<std::string>{c.opened});
        // The flag is used up, so the next pass would not open the same screen again.
        EXPECT_FALSE(G().*c.flag);
        EXPECT_EQ(runtime.findText("Invite friends") != nullptr, c.goesOn);
        if (askForKey) {
            EXPECT_EQ(askForKey->parent(), board.get());
            ASSERT_TRUE(askForKey->Close);
        }
    }
}

TEST_F(EventsChainTest, TheTipWalksOnlyWhileNothingHasCompleted) {
    struct Case {
        const char* name;
        std::vector<Json> events;
        bool tip;
    };
    // The like-us event is in every row to show that the prompts come with or without the tip. One
    // completed auto-post or success animation is enough to keep the tip away.
    const Case cases[] = {
        {"nothing completed",
         {event(1, P::OnFlag, E::HeaderTip), event(2, P::OnPopupOnWin, E::FBLikeUs)},
         true},
        {"one auto-post",
         {event(1, P::OnFlag, E::HeaderTip),
          event(3, P::OnAutoPost, E::AutoPost, "", Json::object()),
          event(2, P::OnPopupOnWin, E::FBLikeUs)},
         false},
        {"one success animation",
         {event(1, P::OnFlag, E::HeaderTip), event(3, P::OnSuccessAnimations, E::WorldHOF),
          event(2, P::OnPopupOnWin, E::FBLikeUs)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        G().CurUser.set("UserEvents", Json(c.events));
        chain();
        // The tip has to show in exactly the rows that expect it, so a missing tip fails as well
        // as an unwanted one.
        EXPECT_EQ(!shownOf({"ShowSeeYourMissionAnim"}).empty(), c.tip);
        if (c.tip) {
            // The prompts wait for the tip.
            EXPECT_EQ(runtime.findText("We like you, winner!"), nullptr);
            // Ending the tip lets the prompts follow; in the other two rows they are there without
            // this step.
            ASSERT_TRUE(standIns.finish());
        }
        EXPECT_NE(runtime.findText("We like you, winner!"), nullptr);
    }
}

TEST_F(EventsChainTest, TheSplashPostponesTheTipAndEndsThePass) {
    // Any group will do as the splash: the chain sees that one is there and puts the tip off.
    G().splashScreen = newGroup(nullptr);
    G().CurUser.set("UserEvents", Json::array({event(1, P::OnFlag, E::HeaderTip),
                                               event(2, P::OnLoginPopup, E::InviteConnected)}));
    chain();
    EXPECT_TRUE(G().SeeYourMissionAnimDelayed);
    EXPECT_TRUE(shownOf({"ShowSeeYourMissionAnim"}).empty());
    // Gives a late prompt time to appear, so that its absence means the pass has ended, and lets
    // the acknowledgement land.
    settle();
    EXPECT_EQ(runtime.findText("Invite friends"), nullptr);
    // One acknowledgement for two events, although neither the tip nor the invite was shown.
    EXPECT_EQ(acks().size(), 1u);
}

TEST_F(EventsChainTest, TheLastStepClearsTheLockAlert) {
    G().needsLockAlert = true;
    G().CurUser.set("UserEvents", Json::array({event(1, P::OnLogin, E::VersionUpgrade)}));
    chain();
    // The version alert is still open, so the chain has not reached its last step and the flag
    // must hold.
    EXPECT_TRUE(G().needsLockAlert);
    ASSERT_TRUE(runtime.tapName("alertClose"));
    // Closing the alert runs the rest of the chain within the tap, with no clock time in between.
    EXPECT_FALSE(G().needsLockAlert);
    EXPECT_TRUE(standIns.pending.empty());
}
