/*
 * Keeps a single GlobalState and hands it out by reference, so a change made through G() is seen
 * by each later reader. The helpers below work on that same object: they compute its layout
 * values, test or clear its refresh flags and edit its list of chat listeners.
 */
#include "shell/Globals.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace {
GlobalState& storage() {
    static GlobalState g;
    return g;
}
}  // namespace

GlobalState& G() {
    return storage();
}

void resetGlobals() {
    // Assigns into the same object, so references taken from G() earlier stay valid and see the
    // fresh values.
    storage() = GlobalState{};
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
    // Reached by a number that no enumerator names, which fromWire can produce.
    return {};
}

void initLayoutGlobals() {
    GlobalState& g = G();
    // Without a runtime a height of 568 stands in, so tabBarY is still set.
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

// Leaves the flags for ShareScr, Mission and CatsPage as they are; clearAllRefreshFlags clears
// those too.
void clearRefreshFlagsOnResume() {
    GlobalState& g = G();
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

void insertContainerToChatNotifyListeners(const ChatNotifyListenerPtr& listener) {
    G().chatNotifyListeners.push_back(listener);
}

void removeContainerFromChatNotifyListeners(const ChatNotifyListenerPtr& listener) {
    auto& l = G().chatNotifyListeners;
    // Takes out the first match only: a listener inserted twice stays in once.
    auto it = std::find(l.begin(), l.end(), listener);
    if (it != l.end()) l.erase(it);
}

void EmptyChatNotifyListeners() {
    auto& l = G().chatNotifyListeners;
    while (!l.empty()) l.pop_back();
}
