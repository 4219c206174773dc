// The row action button: pictures, dimming and arming by type, the start and resume steps,
#include <algorithm>
// nudging, asking for a key and answering a key request.
#include "platform/core/Input.h"
#include "platform/testing/RecordingSocialSdk.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "tests/playboard/GamesFixture.h"

using namespace platform;
using namespace gamestest;
using playboard::PlayButtonType;
using T = std::optional<PlayButtonType>;

namespace {

// Starts from a board without games. No row then brings a button of its own, and a search for
// "playButton" finds what the test placed or what replaced it.
class ButtonTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        arriveWith(Json::array());
    }
    // Changes the current user in place, so call it before building the button under test. The
    // default empty friends list also wipes the friends an earlier case set.
    void setPlayer(int status, Json friends = Json::array()) {
        G().CurUser.User().set("Status", status);
        G().CurUser.set("FriendsUsing", friends);
    }
    // Puts the button straight into the top level instead of a row. Two buttons on screen together
    // need different y values, or a tap meant for one could land on the other.
    playboard::PlayButtonPtr place(T type, const playboard::PlayButtonDataPtr& data,
                                   double y = 200) {
        auto b = playboard::GetNewButton(type, data);
        runtime.rt().topLevel().insert(b);
        b->x = 100, b->y = y;
        return b;
    }
    void tap(const ObjPtr& b) {
        runtime.tap(b);
        // Waits for pending requests to finish, up to 3000 ms, and then runs 100 ms more, so
        // effects of the reply can be checked right after a tap.
        settle(100);
    }
    platform::RecordingSocialSdk& sdk() { return *testing_support::testServices().social; }
    // Stores these notifications and stands in for the key-request pop-up, whose removal
    // action lands in removeNot.
    void storeKeyRequests(const Json& nots) {
        Utils::saveTable({{"Nots", nots}, {"New", 0}}, Utils::notificationsFile);
        // Cleared on each call, so in a loop over cases a set action proves that this case's tap
        // reached the pop-up hook.
        removeNot = nullptr;
        slots::progression().GetKeyRequestPUP = [this](const rec::Record&,
                                                       std::function<void(int64_t)> remove) {
            // The action is kept and not run, which lets a test decide when the request counts as
            // answered, even after the button has left the screen.
            removeNot = std::move(remove);
            return newGroup(nullptr);
        };
    }
    std::function<void(int64_t)> removeNot;
};

TEST_F(ButtonTest, TheTypeTable) {
    // An empty asked value requests the Help button. friendPlays lists friend 5005 among those who
    // play, and asked_before stores an earlier key request to that same friend.
    struct Case {
        const char* name;
        T asked;
        int status;
        bool friendPlays, asked_before;
        const char* picture;
        double w, alpha;
        bool armed;
    };
    // The button drawn can differ from the one asked for. Play at status 2 is 59 wide, dimmed to
    // 0.5 and unarmed, but with friend 5005 in the friends list it becomes the key button: 60
    // wide, alpha 1 and armed. Dimming and arming are separate too: an Ask sent before is dimmed
    // yet armed, while a locked Wait is bright yet unarmed.
    const Case cases[] = {
        {"Play", PlayButtonType::Play, 1, false, false, "Images/PlayB.png", 59, 1, true},
        {"Play, locked", PlayButtonType::Play, 2, false, false, "Images/PlayB.png", 59, 0.5, false},
        {"Play, locked, a friend who plays", PlayButtonType::Play, 2, true, false,
         "Images/Dashboard/key-btn.png", 60, 1, true},
        {"Nudge, locked", PlayButtonType::Nudge, 2, false, false, "Images/Nudge.png", 59, 0.5,
         false},
        {"Wait, locked", PlayButtonType::Wait, 2, false, false, "Images/WaitB.png", 59, 1, false},
        {"Ask", PlayButtonType::Ask, 2, false, false, "Images/Dashboard/key-btn.png", 60, 1, true},
        {"Ask, asked before", PlayButtonType::Ask, 2, false, true, "Images/Dashboard/key-btn.png",
         60, 0.5, true},
        {"HOFAsk, asked before", PlayButtonType::HOFAsk, 2, false, true, "Images/HOF/ask.png", 93,
         0.5, true},
        {"HOFPlay, locked", PlayButtonType::HOFPlay, 2, false, false, "Images/HOF/PlayB.png", 93,
         0.5, false},
        {"HOFWait", PlayButtonType::HOFWait, 1, false, false, "Images/HOF/Wait.png", 94, 1, true},
        {"Help", std::nullopt, 1, false, false, "Images/Dashboard/help.png", 60, 1, true},
        {"Help, locked", std::nullopt, 2, false, false, "Images/Dashboard/help.png", 60, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPlayer(c.status, c.friendPlays ? Json::array({{{"uid", "5005"}}}) : Json::array());
        // Written before the button is built, because it reads the stored requests at that point.
        // The empty map matters as well: without it, a request stored for one case would dim the
        // key buttons of the next.
        playboard::saveKeyRequests(c.asked_before ? std::map<std::string, int>{{"5005", 1}}
                                                  : std::map<std::string, int>{});
        auto data = playboard::playButtonData(rec::Record(Json{{"Ids", "5005"}}));
        auto b = playboard::GetNewButton(c.asked, data);
        ASSERT_TRUE(b && b->picture);
        // The data points back to its button through a weak pointer. Later tests use that link to
        // find the button that took another's place.
        EXPECT_EQ(data->button.lock(), b);
        EXPECT_EQ(b->picture->width(), c.w);
        EXPECT_EQ(b->alpha, c.alpha);
        // The alpha is held twice: origAlpha is the value a row returns to after its delete button
        // has covered the action button.
        EXPECT_EQ(b->origAlpha, c.alpha);
        EXPECT_EQ(b->armed, c.armed);
        // The tap handler exists exactly when the button is armed, so the two must change
        // together.
        EXPECT_EQ(bool(b->tap), c.armed);
        // Height follows from the picture: 36 for the HOF wait picture, 35 for the HOF pictures 93
        // wide, and 52 for the board's own, which are 59 or 60 wide.
        EXPECT_EQ(b->picture->height(), c.picture == std::string("Images/HOF/Wait.png") ? 36
                                        : c.w == 93                                     ? 35
                                                                                        : 52);
    }
}

TEST_F(ButtonTest, TwoTapsWithinTwoSecondsNudgeOnceAndTheButtonTurnsToWait) {
    service.on(kNudge, testing_support::Reply::json(okD(nullptr)));
    rec::Record match(Json(game("2002", true, 2)));
    // The flag is read back through this same record after the taps, so the button has to write to
    // the game it was given and not to a private copy.
    match.set("IsNudge", true);
    auto data = playboard::playButtonData(match);
    auto b = place(PlayButtonType::Nudge, data);
    // The right edge is what a replacement keeps, so it is noted while the nudge button still
    // stands.
    double right = b->x + b->width();
    tap(b);
    tap(b);
    // The first tap sends the nudge and swaps the button; the second adds no request.
    ASSERT_EQ(service.count(kNudge), 1u);
    EXPECT_EQ(Json::parse(service.requestsTo(kNudge)[0].body),
              (Json{{"UserId", "1001"}, {"UserId2", "2002"}}));
    EXPECT_EQ(match.field("IsNudge")->get<bool>(), false);
    EXPECT_EQ(playsOf("new/Buzzer_Reminder.mp3"), 1u);
    EXPECT_TRUE(b->isRemoved());
    auto wait = std::dynamic_pointer_cast<playboard::PlayButton>(runtime.findByName("playButton"));
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->type, PlayButtonType::Wait);
    EXPECT_EQ(wait->x + wait->width(), right);

    // A caller that shows the nudge itself gets its callback instead.
    int called = 0;
    auto own = playboard::playButtonData(rec::Record(Json(game("2003", false, 1))));
    // With a callback set the request still goes out, but the button stays and is not turned into
    // Wait.
    own->nudgeCallback = [&] { ++called; };
    auto b2 = place(PlayButtonType::Nudge, own);
    // Where the replaced button stood, a tap right after is taken for the double tap's second.
    runtime.advance(platform::input::kAfterGoneMs);
    tap(b2);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(b2->isRemoved());
    // Index 1, because the service double keeps counting through the whole test and entry 0 is the
    // nudge to 2002.
    EXPECT_EQ(Json::parse(service.requestsTo(kNudge)[1].body)["UserId2"], "2003");
    // Re-armed after 2000 ms.
    runtime.advance(2100);
    tap(b2);
    EXPECT_EQ(called, 2);
}

// Gives the player categories 1 to 3 with levels 3 to 5, so the category with Id n stands at index
// n - 1 and has level n + 2. The category choice is replaced by a recorder of the opponent it is
// handed.
class StartTest : public ButtonTest {
  protected:
    void SetUp() override {
        ButtonTest::SetUp();
        G().CurUser.User().set("Cats", Json::parse(R"([{"Id": 1, "Name": "One", "Level": 3},
            {"Id": 2, "Name": "Two", "Level": 4}, {"Id": 3, "Name": "Three", "Level": 5}])"));
        service.on(kCategories, testing_support::Reply::json(okD({{"Value", Json::array()}})));
        slots::round().Categories = [this](const rec::Record& o) {
            opponents.push_back(o.value());
            return newGroup(nullptr);
        };
    }
    void start(Json match) {
        tap(place(PlayButtonType::Play, playboard::playButtonData(rec::Record(std::move(match)))));
        // Beyond the tap's own settling, this leaves time for a change of scene to finish before
        // its name is checked.
        runtime.advance(600);
    }
    std::vector<Json> opponents;
};

TEST_F(StartTest, ANewRoundOpensTheCategoryChoice) {
    struct Case {
        const char* name;
        Json record;
        Json opponent;
    };
    // Four ways to end at the category choice. In the State 3 case the player 1001 is in UserIds,
    // so Score 4 becomes scoreMe and Score2 1 becomes score. The third has CurrentGameId 0. The
    // fourth has a running game 7, but its CatId 99 is not among the player's categories 1 to 3,
    // so it cannot be resumed.
    const Case cases[] = {
        {"a friend without a match",
         {{"uid", "5005"}, {"first_name", "Fa"}, {"last_name", "Fb"}, {"Coins", 70}},
         {{"uid", "5005"},
          {"scoreMe", 0},
          {"score", 0},
          {"coins", 70.0},
          {"Name", {{"FName", "Fa"}, {"LName", "Fb"}}}}},
        {"State 3, seen from the first side",
         {{"UserIds", "1001"},
          {"UserId2s", "2002"},
          {"Turn", 1},
          {"State", 3},
          {"Score", 4},
          {"Score2", 1},
          {"OpponentCoins", 9},
          {"OpponentPicture", "p.png"}},
         {{"uid", "2002"},
          {"scoreMe", 4},
          {"score", 1},
          {"Name", {{"FName", ""}, {"LName", ""}}},
          {"coins", 9.0},
          {"FriendPic", "p.png"}}},
        {"no round running",
         {{"UserIds", "2002"},
          {"UserId2s", "1001"},
          {"Turn", 2},
          {"State", 1},
          {"CurrentGameId", 0},
          {"CatId", 1}},
         {{"uid", "2002"},
          {"scoreMe", 0},
          {"score", 0},
          {"Name", {{"FName", ""}, {"LName", ""}}},
          {"coins", 0.0}}},
        {"a category the player no longer has",
         {{"UserIds", "2002"},
          {"UserId2s", "1001"},
          {"Turn", 2},
          {"State", 1},
          {"CurrentGameId", 7},
          {"CatId", 99}},
         {{"uid", "2002"},
          {"scoreMe", 0},
          {"score", 0},
          {"Name", {{"FName", ""}, {"LName", ""}}},
          {"coins", 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder appends, so without this the second case would find two opponents.
        opponents.clear();
        start(c.record);
        ASSERT_EQ(opponents.size(), 1u);
        Json got = opponents[0];
        got.erase("Categories");
        // Both sides are parsed again as plain nlohmann::json, whose objects compare without
        // regard to key order; the expected records place coins and Name in differing order.
        EXPECT_EQ(nlohmann::json::parse(got.dump()), nlohmann::json::parse(c.opponent.dump()));
        // The choice opens over the board, so the scene does not change.
        EXPECT_EQ(runtime.rt().scenes().currentName(), scenes::PlayBoard);
    }
    // One click sound for each of the four cases, counted over the whole loop.
    EXPECT_EQ(playsOf(kClick), 4u);
}

TEST_F(StartTest, AResumeBuildsCurGameAndGoesToItsScene) {
    // cat and lastCat are the category Ids expected in CurGame. An empty lastCat means that the
    // field must be absent, not null.
    struct Case {
        const char* name;
        Json record;
        const char* scene;
        std::optional<int> cat, lastCat;
        int lastLevel = 0;
    };
    // A LastGameId leads to the Stats2 scene first; without one the round opens directly.
    // LastGameCatId alone is enough for LastCat: in the final case 77 matches nothing, so the
    // first category stands in with Level 0.
    const Case cases[] = {
        {"State 2 with a last round",
         {{"State", 2}, {"CatId", 2}, {"LastGameId", 40}, {"LastGameCatId", 3}},
         "StoryBoard.Stats2",
         2,
         3,
         5},
        {"State 2 without a last round", {{"State", 2}, {"CatId", 2}}, "StoryBoard.Game", 2, {}},
        {"the same category twice: its Level 0",
         {{"State", 2}, {"CatId", 1}, {"LastGameId", 40}, {"LastGameCatId", 1}},
         "StoryBoard.Stats2",
         1,
         1},
        {"a last category the player lacks: the first, Level 0",
         {{"State", 1}, {"CatId", 2}, {"LastGameCatId", 77}},
         "StoryBoard.Game",
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has left for another scene, and the buttons belong to the board, so it
        // is brought back and given time to settle.
        show(scenes::PlayBoard);
        runtime.advance(500);
        // Set anew for each case, since two of them write Level 0 into the player's own categories
        // and the next would inherit it.
        G().CurUser.User().set("Cats", Json::parse(R"([{"Id": 1, "Name": "One", "Level": 3},
            {"Id": 2, "Name": "Two", "Level": 4}, {"Id": 3, "Name": "Three", "Level": 5}])"));
        // The player is the second side with Turn 2, so it is their move. Their score of 2 is
        // stored in Score2 and the opponent's 1 in Score; the With check below expects them turned
        // round again. A CurrentGameId other than 0 makes the round one to resume.
        Json r = game("2002", false, 2, 2, 1);
        r["CurrentGameId"] = 12;
        // The case's fields go over the base game, so a State of 2 replaces the State 1 that
        // game() sets.
        for (auto& [k, v] : c.record.items()) r[k] = v;
        // Present before the start, so the last check can tell a cleared LastGame from one that
        // was not there. It is cleared on the way to StoryBoard.Game and kept for Stats2.
        G().LastGame = rec::Record(Json{{"isSee", true}});
        start(r);
        EXPECT_EQ(runtime.rt().scenes().currentName(), c.scene);
        const Json& cur = *G().CurGame.node();
        EXPECT_EQ(cur["Cat"]["Id"], *c.cat);
        EXPECT_EQ(cur.contains("LastCat"), bool(c.lastCat));
        if (c.lastCat) {
            EXPECT_EQ(cur["LastCat"]["Id"], *c.lastCat);
            EXPECT_EQ(cur["LastCat"]["Level"], c.lastLevel) << "a copy taken after the edit";
            const Json& cats = *G().CurUser.User().field("Cats");
            EXPECT_EQ(cats[*c.lastCat - 1]["Level"], c.lastLevel)
                << "the Level 0 stays in the player's own categories";
            // When the round stays in one category, Cat and LastCat describe the same entry, so
            // the Level 0 has to show in both.
            if (c.cat == c.lastCat) {
                EXPECT_EQ(cur["Cat"]["Level"], 0);
            }
        }
        EXPECT_EQ(cur["With"], (Json{{"uid", "2002"},
                                     {"scoreMe", 2},
                                     {"score", 1},
                                     {"Name", {{"FName", "Opp2002"}, {"LName", "X"}}}}));
        EXPECT_EQ(G().LastGame.present(), std::string(c.scene) != "StoryBoard.Stats2");
    }
}

TEST_F(StartTest, AnOpponentOnAnOldAppGetsTheUrgeUpdateScreen) {
    std::vector<std::string> urged;
    slots::board().showUrgeUpdateScreen =
        [&](const std::optional<std::string>& id, const std::optional<std::string>& first,
            const std::optional<std::string>&,
            std::function<void()>) { urged.push_back(id.value_or("") + ":" + first.value_or("")); };
    Json r = game("2002", true, 1);
    // Without this flag the game could be started, as it is the first side's move at Turn 1. The
    // check therefore has to come before the click sound and the category choice, neither of which
    // may happen.
    r["IsOpponentOldVersion"] = true;
    start(r);
    EXPECT_EQ(urged, std::vector<std::string>{"2002:Opp2002"});
    EXPECT_TRUE(opponents.empty());
    EXPECT_EQ(playsOf(kClick), 0u);
}

// A locked player signed in through Facebook, with no key request stored, so a dimmed button can
// come just from what the test itself does.
class AskTest : public ButtonTest {
  protected:
    void SetUp() override {
        ButtonTest::SetUp();
        setPlayer(2);
        G().loginType = Account::Facebook;
        playboard::saveKeyRequests({});
    }
    // using_ says whether the friend already plays. With true a key request is sent and no dialog
    // opens; with false a successful request is followed by the invitation dialog.
    playboard::PlayButtonDataPtr friendData(const std::string& id, std::optional<bool> using_) {
        auto d = playboard::playButtonData(rec::Record(Json{{"Ids", id}}));
        d->Using = using_;
        return d;
    }
};

TEST_F(AskTest, AskingRecordsTheRequestDimsAndAsksOnce) {
    service.on(kRequestKey, testing_support::Reply::json(okD(1)));
    auto a = friendData("5005", true);
    auto b = friendData("6006", true);
    // Built together: each keeps the map it read, both requests stay in the file.
    auto ba = place(PlayButtonType::Ask, a);
    auto bb = place(PlayButtonType::Ask, b, 300);
    tap(ba);
    tap(bb);
    ASSERT_EQ(service.count(kRequestKey), 2u);
    EXPECT_EQ(Json::parse(service.requestsTo(kRequestKey)[0].body),
              (Json{{"fromUserId", "1001"}, {"toUserId", "5005"}}));
    EXPECT_EQ(playboard::loadKeyRequests(), (std::map<std::string, int>{{"5005", 1}, {"6006", 1}}));
    EXPECT_EQ(ba->alpha, 0.5);
    EXPECT_EQ(bb->alpha, 0.5);
    // Runs past the 2000 ms pause after a tap. The next tap is then stopped by the stored request
    // and not by the pause.
    runtime.advance(2100);
    tap(ba);
    EXPECT_EQ(service.count(kRequestKey), 2u) << "asked already";
    // Built again, the button shows dimmed and sends nothing.
    auto again = place(PlayButtonType::Ask, friendData("5005", true));
    EXPECT_EQ(again->alpha, 0.5);
    tap(again);
    EXPECT_EQ(service.count(kRequestKey), 2u);
    EXPECT_TRUE(sdk().dialogs.empty());
}

TEST_F(AskTest, AFailedRequestRecordsNothing) {
    // With a failed request the button stays bright and nothing is stored, so the friend can still
    // be asked. The dialog does not open either, although this friend does not play.
    service.on(kRequestKey, testing_support::Reply::text("", 500));
    auto b = place(PlayButtonType::Ask, friendData("5005", false));
    tap(b);
    EXPECT_EQ(service.count(kRequestKey), 1u);
    EXPECT_TRUE(playboard::loadKeyRequests().empty());
    EXPECT_EQ(b->alpha, 1);
    EXPECT_TRUE(sdk().dialogs.empty());
}

TEST_F(AskTest, AFriendWhoDoesNotPlayIsInvitedWhenTheDialogSendsTheRequest) {
    service.on(kRequestKey, testing_support::Reply::json(okD(1)));
    service.on(kInvite, testing_support::Reply::json(okD(1)));
    struct Case {
        const char* answer;
        size_t invites;
    };
    // A running total, because the service double counts over both passes: 1 after the success
    // answer and still 1 after the cancelled one.
    size_t expected = 0;
    for (const Case& c : {Case{"fbconnect://success?request=1", 1}, Case{"Dialog cancelled", 0}}) {
        SCOPED_TRACE(c.answer);
        sdk().dialogAnswer.response = c.answer;
        // Without this the second pass would find 5005 asked already, send no request and open no
        // dialog.
        playboard::saveKeyRequests({});
        tap(place(PlayButtonType::Ask, friendData("5005", false)));
        settle(500);
        expected += c.invites;
        EXPECT_EQ(service.count(kInvite), expected);
        EXPECT_FALSE(Loader::current()) << "the loader stops either way";
    }
    EXPECT_EQ(sdk().dialogs.size(), 2u);
    EXPECT_EQ(Json::parse(service.requestsTo(kInvite)[0].body)["fid"], "5005");
}

TEST_F(ButtonTest, HelpRemovesTheRequestOfItsFriendAndBecomesPlay) {
    struct Case {
        const char* name;
        Json record;
    };
    // The request names 7007. The first record matches it through Ids and the second through uid,
    // as either may carry the friend's id.
    const Case cases[] = {
        {"by Ids", {{"Ids", "7007"}, {"uid", "fb7"}}},
        {"by uid", {{"Ids", "8008"}, {"uid", "7007"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three entries stand near the one to remove: another type with the same id, a key request
        // without Data, and a key request from 9009. Removal has to match type and id together and
        // cope with the missing Data.
        Json nots = Json::array({
            {{"NType", 1}, {"Data", R"({"id": "7007"})"}},
            {{"NType", 21}},
            {{"NType", 21}, {"Data", R"({"id": "9009"})"}},
            {{"NType", 21}, {"Data", R"({"id": "7007"})"}},
        });
        storeKeyRequests(nots);
        auto data = playboard::playButtonData(rec::Record(c.record));
        data->keyReqNot = Notification(nots[3]);
        auto help = place(std::nullopt, data);
        tap(help);
        ASSERT_TRUE(removeNot);
        // The one-based place of nots[3]; the test after this one passes 1 for nots[0].
        removeNot(4);
        auto left = Utils::GetNotifications().Nots();
        ASSERT_EQ(left.size(), 3u);
        EXPECT_EQ(left[0].NType(), NotificationType::Challenge) << "only a key request goes";
        // Entry 9009 was third and still is, so the remaining notifications keep their order.
        EXPECT_EQ(left[2].otherPlayerId(), "9009");
        EXPECT_TRUE(help->isRemoved());
        // The data's link now leads to the replacement, while help still refers to the button that
        // was removed.
        auto play = data->button.lock();
        ASSERT_TRUE(play);
        EXPECT_EQ(play->type, PlayButtonType::Play);
        // Both cases place their button at the same spot, so the leftover Play button must go
        // before the next Help is tapped.
        play->removeSelf();
    }
}

TEST_F(ButtonTest, AnAnsweredRequestLeavesTheStoreAlsoWhenItsButtonIsGone) {
    Json nots = Json::array({{{"NType", 21}, {"Data", R"({"id": "7007"})"}}});
    storeKeyRequests(nots);
    {
        // The inner block drops the test's own hold on the data, so the stored action has to work
        // without the test keeping it alive.
        auto data = playboard::playButtonData(rec::Record(Json{{"Ids", "7007"}}));
        data->keyReqNot = Notification(nots[0]);
        tap(place(std::nullopt, data));
    }
    ASSERT_TRUE(removeNot);
    // The list the button stood in was rebuilt while the pop-up was up.
    runtime.findByName("playButton")->removeSelf();
    runtime.advance(100);
    removeNot(1);
    EXPECT_TRUE(Utils::GetNotifications().Nots().empty()) << "the answered request stays stored";
    EXPECT_FALSE(runtime.findByName("playButton")) << "no button comes back in a gone row";
}

}  // namespace

namespace {

// Sets everything up by hand and installs just the board module, so the round's scenes are not
// registered. Globals and module state are reset on both sides, which keeps this test apart from
// the others.
TEST(ButtonWithoutRoundScenes, AResumeBuildsCurGameAndStaysOnTheBoard) {
    resetGlobals();
    playboard::resetModule();
    std::vector<std::string> console;
    // The sink refers to the local console vector, so it has to be taken out before the test
    // returns.
    Utils::setConsoleSink([&](const std::string& l) { console.push_back(l); });
    {
        testing_support::TestRuntime t;
        G().DEBUG_MODE = DebugMode::Full;
        initLayoutGlobals();
        playboard::install();
        G().CurUser = UserDashboardData(Json::parse(R"({"User": {"Ids": "1001", "Status": 1,
            "Cats": [{"Id": 1, "Level": 2}]}, "Nots": [], "doNotUpdateData": true})"));
        t.rt().scenes().gotoScene(scenes::PlayBoard);
        t.advance(100);
        // A round that can be resumed: the second side's move, CurrentGameId 5, and CatId 1, which
        // the player has. State 1 with no last round leads to StoryBoard.Game.
        Json match = {{"UserIds", "2002"}, {"UserId2s", "1001"}, {"Turn", 2},
                      {"State", 1},        {"CurrentGameId", 5}, {"CatId", 1}};
        auto b = playboard::GetNewButton(playboard::PlayButtonType::Play,
                                         playboard::playButtonData(rec::Record(match)));
        t.rt().topLevel().insert(b);
        t.tap(b);
        t.advance(600);
        EXPECT_EQ(t.rt().scenes().currentName(), scenes::PlayBoard);
        // CurGame is filled although the scene is missing, so building it does not depend on the
        // change of scene.
        EXPECT_EQ((*G().CurGame.node())["Cat"]["Id"], 1);
        EXPECT_EQ(std::count(console.begin(), console.end(),
                             "PlayButton: StoryBoard.Game is not there yet; staying on the board"),
                  1);
    }
    Utils::setConsoleSink(nullptr);
    playboard::resetModule();
    resetGlobals();
}

}  // namespace
