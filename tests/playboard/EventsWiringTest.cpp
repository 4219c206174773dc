// The event modules as the board's install connects them: the chain over the real board, the
// element pop-up through the shell's hook, and the board's sweep and refresh check around it.
#include "platform/draw/Picture.h"
#include "playboard/PopUp.h"
#include "playboard/Registry.h"
#include "shell/base/Slots.h"
#include "shell/start/SystemEvents.h"
#include "tests/playboard/BoardFixture.h"

using namespace boardtest;

namespace {

const std::string kMark = "/AppService.svc/MarkUserEventAsShown";

class EventsWiringTest : public BoardTest {
  protected:
    // The reply is registered before a test brings the board up, because events already sitting in
    // the arriving record are acknowledged during that arrival.
    void SetUp() override {
        BoardTest::SetUp();
        service.on(kMark, testing_support::Reply::json({{"d", nullptr}}));
    }
    static Json popUpEvent(int id) {
        Json list =
            Json::array({{{"Type", 1}, {"Text", "Well done"}, {"FontType", "2"}, {"FontSize", 20}},
                         {{"Type", 3}, {"Text", "Go on"}, {"FontType", "2"}, {"FontSize", 18}}});
        // Message is a string, not an array: the two parts are serialized to JSON text, so an
        // event holds JSON inside JSON.
        return {{"Id", id},
                {"EventType", wire(EventPlaceType::Mission)},
                {"EventActionType", wire(EventType::NewMission)},
                {"Code", "WIN_GAMES"},
                {"Message", platform::toJsonText(list)}};
    }
    bool anyTextHas(const std::string& part) const {
        for (auto& t : runtime.allTexts())
            if (t->text().find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<Json> acks() {
        std::vector<Json> out;
        // A request whose body is not JSON enters as a null value, so the exact comparisons below
        // fail on it instead of passing over it.
        for (auto& r : service.requestsTo(kMark)) out.push_back(r.json.value_or(Json()));
        return out;
    }
};

}  // namespace

TEST_F(EventsWiringTest, TheChainRunsOverTheBoardAndThePopUpHoldsItsRefreshes) {
    Json value = record();
    value["UserEvents"] = Json::array({popUpEvent(11),
                                       {{"Id", 12},
                                        {"EventType", wire(EventPlaceType::OnLoginPopup)},
                                        {"EventActionType", wire(EventType::InviteConnected)}}});
    arrive(value);
    // Stops at the first acknowledgement, or after 3000 ms. The further 50 ms gives the chain time
    // to go on wrongly to event 12, which the exact list of acknowledgements would then show.
    runtime.runUntil([&] { return service.count(kMark) >= 1; }, 3000);
    runtime.advance(50);

    ASSERT_NE(runtime.findByName("PopUP"), nullptr);
    EXPECT_FALSE(anyTextHas("Invite friends")) << "the invite waits for the pop-up";
    ASSERT_TRUE(G().checkDoNotRefreshFlags);
    EXPECT_TRUE(G().checkDoNotRefreshFlags()) << "the pop-up holds the board's refresh";
    EXPECT_EQ(acks(), std::vector<Json>{Json({{"eventId", 11}})});
    EXPECT_TRUE(runtime.saveScreenshot(testing_support::TestRuntime::outputDir() +
                                       "/events-board-popup.png"));

    // Pressing the button closes the pop-up and releases the chain: event 12 is shown and
    // acknowledged second, and the refresh check turns false.
    ASSERT_TRUE(runtime.tapName("popUpButton"));
    runtime.runUntil([&] { return service.count(kMark) >= 2; }, 3000);
    runtime.advance(50);
    EXPECT_EQ(runtime.findByName("PopUP"), nullptr);
    EXPECT_FALSE(G().checkDoNotRefreshFlags());
    EXPECT_TRUE(anyTextHas("Invite friends"));
    EXPECT_EQ(acks(), (std::vector<Json>{Json({{"eventId", 11}}), Json({{"eventId", 12}})}));
}

TEST_F(EventsWiringTest, TheShellsPopUpHookRegistersWithTheBoardsSweep) {
    arrive();
    ASSERT_TRUE(slots::board().PopUPNew);
    // The call goes through the slot and not to the pop-up module directly, so the test covers
    // what install put there.
    slots::board().PopUPNew(shell::foundMeEvent(), false, {}, std::nullopt);
    runtime.frame();
    ASSERT_NE(runtime.findByName("PopUP"), nullptr);
    EXPECT_TRUE(anyTextHas("You found me!"));
    EXPECT_EQ(runtime.findByName("popUpClose"), nullptr);
    // The found-me picture is the app's own, as every code picture is.
    auto pic = std::dynamic_pointer_cast<platform::ImageObject>(runtime.findByName("popUpPicture"));
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->picture(), nullptr);
    EXPECT_FALSE(pic->picture()->placeholder);

    // The pop-up is still up here and its button has not been tapped, so its absence one frame
    // later is the sweep's work.
    G().removeAllCons(true);
    runtime.frame();
    EXPECT_EQ(runtime.findByName("PopUP"), nullptr);
}

TEST_F(EventsWiringTest, TheChainOpensTheAskForKeyScreenThatProgressionFillsIn) {
    // Progression fills the board's slot; the chain takes the screen from there.
    int built = 0;
    GroupPtr screen;
    // Counts the builds and keeps the group, so that the test can ask for its parent after the
    // chain has taken it.
    slots::progression().AskForKey = [&]() -> GroupPtr {
        ++built;
        screen = platform::newGroup(nullptr);
        screen->name = "askForKey";
        return screen;
    };
    // Set before the arrival, since the chain looks at it while the board comes up. It reads false
    // afterwards, and one build is expected.
    G().AfterFBConnectShowAskKey = true;
    arrive();
    runtime.advance(50);
    EXPECT_EQ(built, 1);
    EXPECT_FALSE(G().AfterFBConnectShowAskKey);
    ASSERT_NE(screen, nullptr);
    // The builder names no parent, so finding the board there shows that the chain inserted the
    // screen.
    EXPECT_EQ(screen->parent(), board().get()) << "over the board";
}
