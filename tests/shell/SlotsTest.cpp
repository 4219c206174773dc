// The slot tables after the start sequence's real install() of every subsystem, with nothing
// filled by a test.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>

#include "shell/base/Globals.h"
#include "shell/base/Slots.h"
#include "shell/start/Main.h"
#include "tests/support/TestRuntime.h"

namespace {

// The screens of the subsystems not built yet; each leaves this list when its subsystem lands.
const std::set<std::string> kNotBuiltYet = {
    "progression.DefaultAnimPopUp",
    "progression.DidYouKnowAnimPopUp",
    "progression.DoubleOrNothingAnimPopUp",
    "progression.MissionUnlockedPUP",
    "progression.MissionLockPUP",
    "progression.MissionProgressLockPUP",
    "progression.ShowChooseDoors",
    "progression.AddAnimationToPool",
    "progression.FirePooledAnimations",
    "progression.BrainCells",
    "progression.AskForKey",
    "progression.GetKeyRequestPUP",
    "progression.GetBlurScreen",
    "progression.showSeeYourMissionAnim",
    "players.HOF",
    "players.HOFClean",
    "players.FreshMeat",
    "players.FreshMeatClean",
    "players.Chats",
    "players.FindFBFriend",
    "players.MyProfileGetScreen",
    "players.ProfileGetScreen",
    "players.ProfileSetUserOnline",
    "shares.ItemPage",
    "shares.AddQ",
    "shares.AddQClean",
    "shares.LikedByMe",
    "shares.LikedMe",
    "shares.AllSharesScreen",
    "settings.Settings",
};

// The hooks of the globals that a screen or scene sets while it shows, not an install().
const std::set<std::string> kSetWhileShown = {"NotificationCB", "DashboardFailedCB", "refreshGame",
                                              "closeCB", "backCB"};

class InstalledSlots : public ::testing::Test {
  protected:
    void SetUp() override {
        resetGlobals();
        runtime = std::make_unique<testing_support::TestRuntime>();
        shell::installSubsystems();
    }
    void TearDown() override {
        resetGlobals();
        runtime.reset();
    }
    std::unique_ptr<testing_support::TestRuntime> runtime;
};

TEST_F(InstalledSlots, EverySlotOfABuiltSubsystemIsFilled) {
    std::set<std::string> empty;
    slots::forEach([&](const char* table, const char* name, const auto& slot) {
        if (!slot) empty.insert(std::string(table) + "." + name);
    });
    // Equal both ways: a slot of a built subsystem left empty, or a listed one now filled.
    EXPECT_EQ(empty, kNotBuiltYet);
}

TEST_F(InstalledSlots, EveryHookAnInstallFillsIsFilled) {
    std::set<std::string> empty;
    forEachHook(G(), [&](const char* name, const auto& hook) {
        if (!hook) empty.insert(name);
    });
    EXPECT_EQ(empty, kSetWhileShown);
}

TEST(SlotTables, EachSlotIsListedOnceAndTheGlobalsResetEmptiesThemAll) {
    std::set<const void*> seen;
    size_t listed = 0;
    slots::forEach([&](const char*, const char*, auto& slot) {
        ++listed;
        seen.insert(&slot);
        using Result = typename std::decay_t<decltype(slot)>::result_type;
        slot = [](auto&&...) { return Result(); };
    });
    EXPECT_EQ(seen.size(), listed) << "a slot listed twice";
    resetGlobals();
    size_t filled = 0;
    slots::forEach([&](const char*, const char*, const auto& slot) { filled += bool(slot); });
    EXPECT_EQ(filled, 0u);
}

}  // namespace
