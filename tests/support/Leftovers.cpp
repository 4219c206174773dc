/*
 * Counts what the running runtime and the global state still hold into a plain value that tests
 * can compare and print. The figures are totals, so one timer ended and another started in between
 * compare as equal.
 */
#include "tests/support/Leftovers.h"

#include "platform/core/Runtime.h"
#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "platform/testing/RecordingNativeUI.h"
#include "shell/base/Globals.h"

namespace testing_support {

Leftovers leftovers() {
    Leftovers l;
    auto& rt = platform::rt();
    l.timers = rt.timers().activeCount();
    l.transitions = rt.transitions().runningCount();
    l.enterFrame = rt.enterFrameCount();
    // With any other native UI the cast gives null and alerts stays 0.
    if (auto* ui = dynamic_cast<platform::RecordingNativeUI*>(&platform::native()))
        l.alerts = ui->openAlertCount();
    l.connections = platform::liveConnections();
    const GlobalState& g = G();
    // Each hook becomes set or not set, and adding a true adds 1, so two set hooks give 2. The
    // list is written out by hand: a hook added to the globals counts only once it is named here,
    // and the same holds for the flags below.
    for (bool set : {bool(g.NotificationCB), bool(g.refreshGame), bool(g.removeAllCons),
                     bool(g.UpdateLatestShares), bool(g.updateStat2Evenets),
                     bool(g.ShowCategoriesCon), bool(g.ShowFindFriendsCon), bool(g.ShowAddQ),
                     bool(g.ShowHOF), bool(g.ShowFreshMeatCon), bool(g.closeCB), bool(g.backCB)})
        l.hooks += set;
    for (bool set :
         {g.doNotRefreshShareScr, g.doNotRefreshFBScr, g.doNotRefreshHOFScr, g.doNotRefreshQlikes,
          g.doNotRefreshChat, g.doNotRefreshMission, g.doNotRefreshTab, g.doNotRefreshTutorial,
          g.doNotRefreshItemPage, g.doNotRefreshCatsPage})
        l.flags += set;
    return l;
}

void PrintTo(const Leftovers& l, std::ostream* os) {
    *os << "{timers " << l.timers << ", transitions " << l.transitions << ", enterFrame "
        << l.enterFrame << ", alerts " << l.alerts << ", connections " << l.connections
        << ", hooks " << l.hooks << ", flags " << l.flags << "}";
}

}  // namespace testing_support
