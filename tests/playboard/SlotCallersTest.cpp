// Every caller of a slot reaches the one screen that fills it: each slot is filled once, then
// each of its callers is driven as a player or the board would.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "playboard/Campaign.h"
#include "playboard/Notifications.h"
#include "playboard/PlayBoardScene.h"
#include "playboard/PlayButton.h"
#include "playboard/Tutorial.h"
#include "shell/base/Slots.h"
#include "tests/playboard/GamesFixture.h"

using namespace platform;
using namespace gamestest;
using T = NotificationType;

namespace {

// All rows of the table run on the one board that SetUp arrives at, so the drives take off the
// tab, button or tutorial they insert before the next caller runs. The shared picture is there for
// the strip whose thumb the first row taps.
class SlotCallersTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        service.on("/shares/1.png", pictureReply(88, 74));
        G().LatestContributions = rec::Record(
            Json::array({{{"ImageURL", service.base() + "/shares/1.png"}, {"Q", {{"Id", 101}}}}}));
        arriveWith(Json::array({game("2002", true, 1)}));
    }

    // The notifications tab acting on one stored notification of that kind.
    void touchNotification(T kind, const Json& data) {
        // Data goes in as JSON text inside the entry, not as a nested object: an imageId of 5
        // arrives as a string that holds the object.
        Json entry = {{"Id", 1}, {"NType", wire(kind)}, {"Data", platform::toJsonText(data)}};
        auto tab = playboard::Notifications::New();
        board()->insert(tab->GetScreen(0));
        tab->notificationTouched(entry, 1);
        runtime.advance(50);
        tab->removeSelf();
    }
    // The board's event chain with nothing to walk, after the flag that picks its last step.
    void chainAfter(bool& flag) {
        // Taken by reference so that the field of G() itself is up before handleEvents runs;
        // setting a copy would not reach the chain.
        flag = true;
        slots::board().handleEvents();
        runtime.advance(50);
    }
    void tapName(const std::string& name) {
        ASSERT_TRUE(runtime.tapName(name)) << name;
        runtime.advance(50);
    }

    // The slots keep references to these counts. A map does not move its values when keys are
    // added, so the count of an early row stays valid while later rows are entered.
    std::map<std::string, int> hits;
};

// A builder of a screen's group that counts its calls under the slot's name.
template <class Slot>
void count(Slot& slot, int& hits) {
    // The open parameter list accepts whatever a slot is called with, so one helper fits slots of
    // different signatures. The empty group gives the caller a real object to go on with.
    slot = [&hits](auto&&...) {
        ++hits;
        return newGroup(nullptr);
    };
}
// For slots that return nothing; the builder slots need `count`, because this lambda has no group
// to hand back.
template <class Slot>
void countStep(Slot& slot, int& hits) {
    slot = [&hits](auto&&...) { ++hits; };
}

TEST_F(SlotCallersTest, EveryCallerOfASlotReachesTheScreenThatFilledIt) {
    struct Caller {
        const char* name;
        // The count is read as soon as this returns, so a drive has to wait out the delay before
        // the slot is called: 350 ms are allowed for the new player's board and 250 ms for the
        // campaign's tutorial.
        std::function<void()> drive;
    };
    struct Row {
        const char* slot;
        std::function<void(int& hits)> fill;
        std::vector<Caller> callers;
    };
    // A slot stays filled for the rows after its own. If a later caller reaches it too, that
    // raises the earlier slot's count and not the one being checked.
    const Row rows[] = {
        {"ItemPage",
         [](int& h) { count(slots::shares().ItemPage, h); },
         {{"the shares strip", [this] { tapName("sharesThumb"); }},
          {"a like notification",
           [this] {
               touchNotification(T::LikeMe, {{"imageId", 5}});
           }}}},
        {"GetKeyRequestPUP",
         [](int& h) { count(slots::progression().GetKeyRequestPUP, h); },
         {{"the Help button",
           [this] {
               auto data = playboard::playButtonData(rec::Record(Json{{"Ids", "7007"}}));
               // The notification carries the same id, 7007, as the button's own data, and a tap
               // on a button holding it has to reach GetKeyRequestPUP.
               data->keyReqNot = Notification(
                   Json{{"NType", wire(T::KeyRequest)}, {"Data", R"({"id": "7007"})"}});
               auto button = playboard::GetNewButton(std::nullopt, data);
               runtime.rt().topLevel().insert(button);
               button->x = 100, button->y = 200;
               runtime.tap(button);
               runtime.advance(100);
               button->removeSelf();
           }},
          {"a key-request notification",
           [this] {
               touchNotification(T::KeyRequest, {{"id", "2001"}});
           }}}},
        {"AskForKey",
         [](int& h) { count(slots::progression().AskForKey, h); },
         {{"the new-game menu",
           [] {
               // Set before the menu is opened and left in place, so the next caller, the chain
               // after connecting, runs with it too.
               G().loginType = Account::Facebook;
               slots::board().ShowAskForKeyCon();
           }},
          {"the chain after connecting", [this] { chainAfter(G().AfterFBConnectShowAskKey); }}}},
        {"UpdateUserEventList",
         [](int& h) { countStep(slots::board().UpdateUserEventList, h); },
         {{"a refresh held by a flag",
           [] {
               // With the flag up, the callback has to end in UpdateUserEventList. The flag goes
               // down again so that later callers are not held by it.
               G().doNotRefreshTab = true;
               G().NotificationCB();
               G().doNotRefreshTab = false;
           }},
          {"the tutorial's last page",
           [this] {
               auto w = playboard::Wizard::GetScreen(false, {});
               runtime.rt().topLevel().insert(w);
               for (int n = 1; n < playboard::Wizard::pageCount; ++n) w->slides()->nextItem();
               runtime.advance(500);
               tapName("tutorialAction");
               // No Close is set on this wizard, so the drive removes it itself and leaves nothing
               // over the board.
               w->removeSelf();
           }}}},
        {"ShowTutorial",
         [](int& h) { countStep(slots::board().ShowTutorial, h); },
         {{"a new player's board",
           [this] {
               playboard::ShowNewUser();
               runtime.advance(350);
           }},
          {"the campaign's tutorial",
           [this] {
               // The number picks the action: 9 leads to the tutorial, 3 to the hall of fame, and
               // 6 and 8 both to ShowLikedMeCon.
               playboard::runCampaignAction(9);
               runtime.advance(250);
           }}}},
        {"ShowLikedMeCon",
         [](int& h) { countStep(slots::board().ShowLikedMeCon, h); },
         {{"the campaign's photos I liked", [] { playboard::runCampaignAction(6); }},
          {"the campaign's who liked my photos", [] { playboard::runCampaignAction(8); }}}},
        {"ShowHOF",
         [](int& h) { countStep(slots::board().ShowHOF, h); },
         {{"the campaign's hall of fame", [] { playboard::runCampaignAction(3); }},
          {"a hall-of-fame notification", [this] { touchNotification(T::WorldHOF, {}); }},
          {"the chain after a round", [this] { chainAfter(G().AfterPlayShowHOF); }}}},
        {"ProfileGetScreen",
         [](int& h) { count(slots::players().ProfileGetScreen, h); },
         {{"an invitation notification",
           [this] {
               touchNotification(T::Invite, {{"id", "2001"}, {"FirstName", "Noa"}});
           }}}},
        {"MyProfileGetScreen",
         [](int& h) { count(slots::players().MyProfileGetScreen, h); },
         {{"the board's header", [] { slots::board().ShowMyProfile(); }},
          {"an award notification", [this] { touchNotification(T::NewShareAward, {}); }}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        int& h = hits[row.slot];
        row.fill(h);
        for (const Caller& caller : row.callers) {
            SCOPED_TRACE(caller.name);
            int before = h;
            caller.drive();
            // The rise must be exactly one, so a caller that reaches the slot twice fails like one
            // that misses it. Counts run on within a row: the three callers of ShowHOF take it
            // from 0 to 3. EXPECT lets the remaining callers run after a failure.
            EXPECT_EQ(h, before + 1);
        }
    }
}

}  // namespace
