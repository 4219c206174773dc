/*
 * Holds the one GlobalState that G() hands out, together with the code that resets it, works out
 * its layout values, tests and clears the do-not-refresh flags, and keeps the chat notify
 * listeners. The listener list is two vectors kept in step, a record and its signal connection at
 * the same position. The free functions at the end act on the list inside the shared state. The
 * layout values stay at 0 until initLayoutGlobals runs, and a reset takes them back to 0.
 */
#include "shell/base/Globals.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "shell/base/Slots.h"

namespace {
// Built on the first call, so code that runs during static initialisation elsewhere can already
// reach it.
GlobalState& storage() {
    static GlobalState g;
    return g;
}
}  // namespace

GlobalState& G() {
    return storage();
}

void resetGlobals() {
    // Assigns into the same object, so references taken from G() earlier stay valid and now read
    // the start values.
    storage() = GlobalState{};
    slots::reset();
}

std::string DebugModeStr(DebugMode m) {
    switch (m) {
        case DebugMode::None:
            return "Production no log";
        case DebugMode::Log:
            return "Production with log";
        case DebugMode::NoLog99:
            return "99 no log";
        case DebugMode::Full:
            return "99 with log";
        case DebugMode::PreProd:
            return "Pre - Production no log";
        case DebugMode::PreProdLog:
            return "Pre - Production with log";
    }
    return {};
}

void initLayoutGlobals() {
    GlobalState& g = G();
    // Without a runtime the height is 568, which puts the tab bar at 568 - 52 = 516.
    double height = platform::Runtime::exists() ? platform::rt().contentHeight() : 568;
    g.tabBarY = height - tabBarHeight;
    // The content is stretched over the whole screen, so the screen's origin is the content's.
    g.topCut = 0;
    g.LeftCut = 0;
    bool raised = platform::Runtime::exists() && !platform::rt().device().isAndroid() &&
                  !platform::rt().device().isSimulator();
    g.fontfixH = raised ? 3 : 0;
}

bool noRefreshBlocked() {
    const GlobalState& g = G();
    return !(g.doNotRefreshShareScr || g.doNotRefreshFBScr || g.doNotRefreshHOFScr ||
             g.doNotRefreshQlikes || g.doNotRefreshChat || g.doNotRefreshMission ||
             g.doNotRefreshTab || g.doNotRefreshTutorial || g.doNotRefreshItemPage ||
             g.doNotRefreshCatsPage);
}

void clearRefreshFlagsOnResume() {
    GlobalState& g = G();
    // The share, mission and cats page flags are left alone, so a refresh held by one of them
    // stays blocked after a resume.
    g.doNotRefreshFBScr = false;
    g.doNotRefreshHOFScr = false;
    g.doNotRefreshQlikes = false;
    g.doNotRefreshChat = false;
    g.doNotRefreshTab = false;
    g.doNotRefreshTutorial = false;
    g.doNotRefreshItemPage = false;
}

void clearAllRefreshFlags() {
    clearRefreshFlagsOnResume();
    GlobalState& g = G();
    g.doNotRefreshShareScr = false;
    g.doNotRefreshMission = false;
    g.doNotRefreshCatsPage = false;
}

void ChatNotifyListeners::insert(const ChatNotifyListenerPtr& listener) {
    records_.push_back(listener);
    connections_.push_back(signal_.connect([listener] {
        // Read when told: the record may have been given another function meanwhile.
        if (!listener || !listener->cbFunc) return;
        // Called through a copy, so a callback that replaces or empties cbFunc does not destroy
        // the function it is running in.
        auto fn = listener->cbFunc;
        fn(listener->param);
    }));
}

void ChatNotifyListeners::removeFirst(const ChatNotifyListenerPtr& listener) {
    auto it = std::find(records_.begin(), records_.end(), listener);
    if (it == records_.end()) return;
    auto i = it - records_.begin();
    // Moved out first and destroyed at the end of the function, when both vectors are in step
    // again.
    auto gone = std::move(connections_[static_cast<size_t>(i)]);
    connections_.erase(connections_.begin() + i);
    records_.erase(it);
}

void ChatNotifyListeners::clear() {
    // Tests the list afresh on each turn; a pair has left both vectors before its connection is
    // destroyed.
    while (!records_.empty()) {
        auto gone = std::move(connections_.back());
        connections_.pop_back();
        records_.pop_back();
    }
}

void ChatNotifyListeners::notify() const {
    signal_.emit();
}

void insertContainerToChatNotifyListeners(const ChatNotifyListenerPtr& listener) {
    G().chatNotifyListeners.insert(listener);
}

void removeContainerFromChatNotifyListeners(const ChatNotifyListenerPtr& listener) {
    G().chatNotifyListeners.removeFirst(listener);
}

void EmptyChatNotifyListeners() {
    G().chatNotifyListeners.clear();
}
