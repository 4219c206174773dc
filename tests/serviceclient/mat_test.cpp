// The usage reports: the five facts in order, only with a bridge, and never a failure towards
// the caller.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/testing/RecordingBridges.h"
#include "service/MATWrapper.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "tests/support/TestRuntime.h"

namespace {

using platform::RecordingMATHandler;

struct Reports : ::testing::Test {
    testing_support::TestRuntime runtime;
    // Shared between the fixture and the platform, so a test can read the recorded calls after the
    // reports have used the bridge.
    std::shared_ptr<RecordingMATHandler> bridge = std::make_shared<RecordingMATHandler>();
    std::vector<std::string> console;

    void SetUp() override {
        resetGlobals();
        Utils::setConsoleSink([this](const std::string& l) { console.push_back(l); });
        platform::setMATHandler(bridge);
        // The player behind the expected facts: "1001" is the user id, and the social id comes
        // from the Ids of the FACEBOOK account, not from the user's own.
        G().CurUser = UserDashboardData(
            Json{{"User",
                  {{"Ids", "1001"},
                   {"TotalLevel", 7},
                   {"Coins", 1200},
                   {"Accounts", Json::array({{{"Name", "FACEBOOK"}, {"Ids", "5551234"}}})}}}});
        G().loginType = Account::Facebook;
    }
    void TearDown() override {
        // The sink captures this fixture and must not outlive it.
        Utils::setConsoleSink(nullptr);
        platform::useDesktopBridges();
        resetGlobals();
    }
};

struct ReportCase {
    std::string function;
    void (*report)();
};

// The names are those the bridge records and may differ from the report's own, as with
// reportGameStart and "gameStarted".
const std::vector<ReportCase> allReports = {
    {"login", reportLogin},           {"gameStarted", reportGameStart},
    {"sharePhoto", reportSharePhoto}, {"chatStarted", reportChatStarted},
    {"fbShared", reportFbShared},     {"levelUp", reportLevelUp},
    {"liked", reportLiked},           {"commented", reportCommented},
    {"invited", reportInvited},
};

TEST_F(Reports, EachCallsItsBridgeFunctionWithTheFiveFacts) {
    // The new-game flag is needed even though most reports ignore the game; without it
    // reportGameStart would stay silent and its row would fail.
    G().CurGame = rec::Record(Json{{"isNewGame", true}, {"Cat", {{"Id", 14}}}});
    for (const auto& c : allReports) {
        SCOPED_TRACE(c.function);
        bridge->calls.clear();
        c.report();
        // Must be an ASSERT, because the next line reads the first element.
        ASSERT_EQ(bridge->calls.size(), 1u);
        const auto& call = bridge->calls[0];
        EXPECT_EQ(call.function, c.function);
        EXPECT_EQ(call.report.userId, "1001");
        EXPECT_EQ(call.report.socialId, "5551234");
        EXPECT_EQ(call.report.loginType, 1);
        EXPECT_EQ(call.report.level, 7);
        EXPECT_EQ(call.report.coins, 1200);
        // Only the game report carries a category, here the Id 14 of the game's Cat; for the
        // others it has to be absent.
        if (c.function == "gameStarted")
            EXPECT_EQ(call.categoryId, Json(14));
        else
            EXPECT_FALSE(call.categoryId);
    }
    EXPECT_TRUE(console.empty());
}

TEST_F(Reports, WithoutTheBridgeNothingHappens) {
    platform::setMATHandler(nullptr);
    G().CurUser = UserDashboardData();  // would be logged if the facts were gathered
    G().CurGame = rec::Record(Json{{"State", 1}});
    for (const auto& c : allReports) c.report();
    EXPECT_TRUE(console.empty());
}

TEST_F(Reports, AnEmailPlayerReportsNoSocialIdAndAnAbsentLoginKind) {
    // An empty account list and a null one have to give the same report.
    for (Json accounts : {Json::array(), Json(nullptr)}) {
        SCOPED_TRACE(accounts.dump());
        bridge->calls.clear();
        // TotalLevel is left out on purpose; the report then gives level 0 and is still sent.
        G().CurUser = UserDashboardData(Json{{"User", {{"Ids", "1002"}, {"Accounts", accounts}}}});
        // With no login kind set, the report's field stays empty instead of carrying some number.
        G().loginType.reset();
        reportLiked();
        ASSERT_EQ(bridge->calls.size(), 1u);
        EXPECT_EQ(bridge->calls[0].report.socialId, "");
        EXPECT_FALSE(bridge->calls[0].report.loginType);
        EXPECT_EQ(bridge->calls[0].report.level, 0);
    }
}

TEST_F(Reports, OnlyANewGameIsReported) {
    struct GameCase {
        std::string label;
        rec::Record game;
        bool reported;
    };
    // Either sign is enough. The first game has State 2 but the flag, the second has no flag but
    // State 1, and both are reported. An empty record is passed over like a continued game.
    std::vector<GameCase> cases = {
        {"new by flag", rec::Record(Json{{"isNewGame", true}, {"State", 2}}), true},
        {"new by state", rec::Record(Json{{"State", 1}}), true},
        {"continued", rec::Record(Json{{"State", 2}, {"isNewGame", false}}), false},
        {"no game", rec::Record(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        bridge->calls.clear();
        G().CurGame = c.game;
        reportGameStart();
        EXPECT_EQ(bridge->calls.size(), c.reported ? 1u : 0u);
    }
}

class ThrowingBridge : public RecordingMATHandler {
  public:
    // Only this function throws; the others still record as in the base class.
    void commented(const platform::MATReport&) override { throw std::runtime_error("bridge down"); }
};

TEST_F(Reports, AFailureIsLoggedAndTheCallerGoesOn) {
    platform::setMATHandler(std::make_shared<ThrowingBridge>());
    EXPECT_NO_THROW(reportCommented());
    ASSERT_EQ(console.size(), 1u);
    EXPECT_NE(console[0].find("bridge down"), std::string::npos);

    platform::setMATHandler(bridge);
    // An empty player makes the report fail while the facts are gathered, before the bridge is
    // reached. So the bridge records nothing and the console grows from one line to two.
    G().CurUser = UserDashboardData();
    EXPECT_NO_THROW(reportLogin());
    EXPECT_TRUE(bridge->calls.empty());
    EXPECT_EQ(console.size(), 2u);
}

}  // namespace
