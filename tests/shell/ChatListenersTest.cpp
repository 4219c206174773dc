/*
 * Tests how the global list of chat listeners behaves while it is being told: order, duplicates,
 * null callbacks, and changes made by a callback in the middle of a round. A test builds records,
 * puts them in the list with the insert function and calls notify, then compares what the
 * callbacks noted down. The list lives in the globals, which the fixture resets around each test.
 */
#include <gtest/gtest.h>

#include "shell/base/Globals.h"
#include "tests/support/TestRuntime.h"

namespace {

class ChatListenersTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
    testing_support::TestRuntime t;
};

ChatNotifyListenerPtr record(std::function<void(const std::any&)> fn, std::string param) {
    return std::make_shared<ChatNotifyListener>(ChatNotifyListener{std::move(fn), param});
}

}  // namespace

TEST_F(ChatListenersTest, NotifyTellsEachEntryInListOrder) {
    std::vector<std::string> calls;
    auto note = [&](const std::any& p) { calls.push_back(std::any_cast<std::string>(p)); };
    auto a = record(note, "a"), b = record(note, "b");
    // An entry may carry no function. Calling an empty std::function throws, so notify has to pass
    // over this one and still reach b.
    auto silent = record(nullptr, "none");
    insertContainerToChatNotifyListeners(a);
    insertContainerToChatNotifyListeners(silent);
    insertContainerToChatNotifyListeners(b);
    // The same pointer may stand in the list twice and is then told twice.
    insertContainerToChatNotifyListeners(a);
    G().chatNotifyListeners.notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(ChatListenersTest, AnEntryRemovedWhileTheyAreToldIsNotCalled) {
    std::vector<std::string> calls;
    auto b = record([&](const std::any&) { calls.push_back("b"); }, "");
    auto a = record(
        [&](const std::any&) {
            calls.push_back("a");
            removeContainerFromChatNotifyListeners(b);
        },
        "");
    insertContainerToChatNotifyListeners(a);
    insertContainerToChatNotifyListeners(b);
    G().chatNotifyListeners.notify();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    ASSERT_EQ(G().chatNotifyListeners.size(), 1u);
    EXPECT_EQ(G().chatNotifyListeners[0], a);
}

TEST_F(ChatListenersTest, EmptyingThemWhileTheyAreToldStopsTheRest) {
    int calls = 0;
    auto empties = record(
        [&](const std::any&) {
            ++calls;
            EmptyChatNotifyListeners();
        },
        "");
    // Adding 100 makes a stray call show up as 101 instead of 1.
    auto later = record([&](const std::any&) { calls += 100; }, "");
    insertContainerToChatNotifyListeners(empties);
    insertContainerToChatNotifyListeners(later);
    G().chatNotifyListeners.notify();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(G().chatNotifyListeners.empty());
}
