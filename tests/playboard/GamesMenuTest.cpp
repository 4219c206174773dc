// The new-game menu, its entries, the random search and the openers it reaches.
#include "playboard/NewGameMenu.h"
#include "shell/base/Slots.h"
#include "shell/kit/Loader.h"
#include "tests/playboard/GamesFixture.h"

using namespace platform;
using namespace gamestest;

namespace {

// Fixture for tests that tap through the new-game menu. SetUp puts recording lambdas into the
// slots behind the menu entries, so a test taps an entry and then compares the opened and
// opponents lists with what it expects.
class MenuTest : public GamesTest {
  protected:
    void SetUp() override {
        GamesTest::SetUp();
        // Keeps the record the opener passes on, so a test can check its fields. The returned
        // group has a name, which lets findByName prove that it was really put on display.
        slots::round().Categories = [this](const rec::Record& o) {
            opponents.push_back(o.value());
            auto g = newGroup(nullptr);
            g->name = "categoriesStandIn";
            return g;
        };
        // One lambda body serves three slots. It captures the slot pointer by value, because the
        // loop variable is gone when the slot is called, and compares that pointer to tell which
        // opener ran.
        for (auto* slot : {&slots::players().FindFBFriend, &slots::progression().AskForKey,
                           &slots::players().FreshMeat})
            *slot = [this, slot] {
                opened.push_back(slot == &slots::players().FindFBFriend    ? "FindFBFriend"
                                 : slot == &slots::progression().AskForKey ? "AskForKey"
                                                                           : "FreshMeat");
                return newGroup(nullptr);
            };
        slots::board().ShowHOF = [this] { opened.push_back("HOF"); };
        slots::login().showFBConnectScreen = [this](const std::optional<std::string>& text) {
            opened.push_back("connect: " + text.value_or(""));
        };
        // With a Facebook login the friend and key entries reach their openers directly. Another
        // account type is sent to the connect screen first.
        G().loginType = Account::Facebook;
    }
    void openMenu() {
        ASSERT_TRUE(runtime.tapName("newGameButton"));
        // The 700 ms outlast the menu's fade, during which a further tap would be ignored. A
        // failed ASSERT here ends only this helper, not the test that called it.
        runtime.advance(700);
        ASSERT_TRUE(playboard::newGameMenuIsOpen());
    }
    void entry(const std::string& name) {
        ASSERT_TRUE(runtime.tapName(name));
        settle(200);
    }
    std::vector<Json> opponents;
    std::vector<std::string> opened;
};

TEST_F(MenuTest, OpeningMovesTheListDownAndClosingMovesItBack) {
    arriveWith(Json::array({game("2002", true, 1)}));
    auto con = board()->ActiveGamesCon;
    double y = con->y;
    openMenu();
    EXPECT_EQ(con->y, y + 210);
    EXPECT_EQ(runtime.findByName("NewGameGroup")->alpha, 1);
    // A second tap within the fade is ignored.
    ASSERT_TRUE(runtime.tapName("menuTopStrip"));
    runtime.advance(100);
    ASSERT_TRUE(runtime.tapName("newGameButton"));
    runtime.advance(100);
    EXPECT_FALSE(playboard::newGameMenuIsOpen());
    runtime.advance(600);
    EXPECT_EQ(con->y, y);
    EXPECT_EQ(runtime.findByName("NewGameGroup")->alpha, 0);
    // Three taps give three clicks: the ignored tap still makes its sound although it changes
    // nothing.
    EXPECT_EQ(playsOf(kClick), 3u);
}

TEST_F(MenuTest, TheEntriesOfAnOpenAndOfALockedPlayer) {
    struct Case {
        int status;
        std::vector<std::string> opened;
        double dimmed;
    };
    // Status 1 is the open player, status 2 the locked one. The same three taps give the locked
    // player a key request in place of the friend finder, nothing for menuFreshMeat, and the
    // unchanged HOF entry.
    for (const Case& c :
         {Case{1, {"FindFBFriend", "FreshMeat", "HOF"}, 1}, Case{2, {"AskForKey", "HOF"}, 0.5}}) {
        SCOPED_TRACE(c.status);
        opened.clear();
        arriveWith(Json::array({game("2002", true, 1)}), c.status);
        for (const char* name : {"menuFindFriends", "menuFreshMeat", "menuHOF"}) {
            openMenu();
            entry(name);
            // Each turn has to start from a closed menu with its fade finished, or the tap in
            // openMenu would not open it.
            playboard::openCloseNewGameGroup(true);
            runtime.advance(700);
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(runtime.findByName("menuFreshMeat")->alpha, c.dimmed);
        EXPECT_EQ(runtime.findByName("menuRandom")->alpha, c.dimmed);
        if (c.status == 2) {
            // Counted before openMenu, whose own tap makes one click. A total of clicks + 1
            // therefore shows that the dimmed random entry stayed silent.
            size_t clicks = playsOf(kClick);
            openMenu();
            entry("menuRandom");
            EXPECT_EQ(service.count(kSearch), 0u);
            EXPECT_EQ(playsOf(kClick), clicks + 1) << "only the header button's click";
        }
        // Leaves the board, so that the next case arrives afresh with its own status.
        show("StoryBoard.login");
    }
}

TEST_F(MenuTest, TheRandomSearchFoundNoneOrFailed) {
    arriveWith(Json::array({game("2002", true, 1)}));
    service.on(kCategories, testing_support::Reply::json(okD({{"Value", Json::array()}})));
    // The queued replies are used up in order, one per tap on menuRandom: a player found, an empty
    // answer, then a server error.
    service.queue(kSearch,
                  testing_support::Reply::json(okD(
                      {{"Ids", "3003"}, {"FirstName", "Ra"}, {"LastName", "Nd"}, {"Coins", 40}})));
    service.queue(kSearch, testing_support::Reply::json(okD(nullptr)));
    service.queue(kSearch, testing_support::Reply::text("", 500));

    openMenu();
    entry("menuRandom");
    settle(200);
    EXPECT_EQ(Json::parse(service.requestsTo(kSearch)[0].body), (Json{{"id", "1001"}}));
    EXPECT_EQ(playsOf("new/Dice roll sound Shorted.mp3"), 1u);
    ASSERT_EQ(opponents.size(), 1u);
    // The flat reply is reshaped for the opener: Ids becomes uid, Coins becomes coins, and
    // FirstName and LastName move into Name as FName and LName. The uid 3003 then goes out as
    // userId in the categories request.
    EXPECT_EQ(opponents[0]["uid"], "3003");
    EXPECT_EQ(opponents[0]["coins"], 40.0);
    EXPECT_EQ(opponents[0]["Name"], (Json{{"FName", "Ra"}, {"LName", "Nd"}}));
    EXPECT_EQ(Json::parse(service.requestsTo(kCategories)[0].body)["userId"], "3003");
    EXPECT_TRUE(runtime.findByName("categoriesStandIn"));
    EXPECT_FALSE(Loader::current());

    playboard::openCloseNewGameGroup(true);
    runtime.advance(700);
    openMenu();
    entry("menuRandom");
    settle(200);
    EXPECT_TRUE(runtime.findText("We kinda ran out of available"));
    EXPECT_TRUE(runtime.findText("players for you. Invite someone?"));
    // The invite button closes the alert and leads to the same friend finder as the menu's own
    // entry.
    entry("randomInvite");
    EXPECT_FALSE(runtime.findByName("noOpponentAlert"));
    EXPECT_EQ(opened, std::vector<std::string>{"FindFBFriend"});

    runtime.advance(700);
    openMenu();
    entry("menuRandom");
    settle(200);
    // The third search was sent but failed. Unlike the empty answer it shows no alert, and it
    // still takes the loader away and adds no opponent.
    EXPECT_EQ(service.count(kSearch), 3u);
    EXPECT_FALSE(runtime.findByName("noOpponentAlert"));
    EXPECT_FALSE(Loader::current());
    EXPECT_EQ(opponents.size(), 1u);
}

TEST_F(MenuTest, AnEmailPlayerIsAskedToConnectFirst) {
    arriveWith(Json::array({game("2002", true, 1)}));
    G().loginType = Account::Pictowits;
    playboard::ShowFindFriendsCon();
    // Only the friend finder leaves a flag to resume after connecting; the key request leaves its
    // flag unset.
    EXPECT_TRUE(G().AfterFBConnectShowFindFriend);
    playboard::ShowAskForKeyCon();
    EXPECT_FALSE(G().AfterFBConnectShowAskKey);
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  "connect: Connect to Facebook to find them easily and steal their brain cells.",
                  "connect: Connect to Facebook to find them easily and ask them for a key."}));

    // Without the connect screen each says so, and opens nothing else.
    slots::login().showFBConnectScreen = nullptr;
    opened.clear();
    playboard::ShowFindFriendsCon();
    playboard::ShowAskForKeyCon();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(logged("ShowFindFriendsCon: showFBConnectScreen not built yet"), 1u);
    EXPECT_EQ(logged("ShowAskForKeyCon: showFBConnectScreen not built yet"), 1u);
}

TEST_F(MenuTest, TheCategoryChoiceWaitsForItsSlotAndForTheCategories) {
    arriveWith(Json::array({game("2002", true, 1)}));
    service.on(kCategories, testing_support::Reply::text("", 500));
    rec::Record o(Json{{"uid", "4004"}});
    playboard::ShowCategoriesCon(o, {});
    settle(200);
    // The categories are fetched before the screen opens, so one failed request leaves opponents
    // empty.
    EXPECT_EQ(service.count(kCategories), 1u);
    EXPECT_TRUE(opponents.empty()) << "a failure opens nothing";
    // The slot is checked before the request goes out: with it empty the count stays at 1 and only
    // the log line is added.
    slots::round().Categories = nullptr;
    playboard::ShowCategoriesCon(o, {});
    settle(200);
    EXPECT_EQ(service.count(kCategories), 1u) << "no screen to open: nothing is asked";
    EXPECT_EQ(logged("ShowCategoriesCon: Categories not built yet"), 1u);
}

}  // namespace
