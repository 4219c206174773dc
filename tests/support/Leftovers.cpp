#include "tests/support/Leftovers.h"

#include "platform/core/Runtime.h"
#include "platform/core/Signal.h"
#include "platform/core/Timer.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "platform/testing/RecordingNativeUI.h"
#include "playboard/EventHandler.h"
#include "playboard/Screens.h"
#include "shell/base/Globals.h"

namespace testing_support {

Leftovers leftovers() {
    Leftovers l;
    auto& rt = platform::rt();
    l.timers = rt.timers().activeCount();
    l.transitions = rt.transitions().runningCount();
    l.enterFrame = rt.enterFrameCount();
    if (auto* ui = dynamic_cast<platform::RecordingNativeUI*>(&platform::native()))
        l.alerts = ui->openAlertCount();
    l.connections = platform::liveConnections();
    const GlobalState& g = G();
    auto set = [](const auto&... hook) { return (size_t{bool(hook)} + ...); };
    l.hooks = set(g.NotificationCB, g.refreshGame, g.removeAllCons, g.UpdateLatestShares,
                  g.updateStat2Evenets, g.ShowCategoriesCon, g.ShowFindFriendsCon, g.ShowAddQ,
                  g.ShowHOF, g.ShowFreshMeatCon, g.ShowMyProfile, g.ShowAskForKeyCon,
                  g.ShowTutorial, g.ShowLikedMeCon, g.showUrgeUpdateScreen, g.closeCB, g.backCB,
                  g.insertScreenToCntainersArr, g.handleEvents, g.showTabaBar, g.getBalanceGroup,
                  g.checkDoNotRefreshFlags, g.updateNotifications, g.MyProfileGetScreen,
                  g.ProfileGetScreen, g.ProfileSetUserOnline, g.PopUPNew, g.showFBConnectScreen);
    const auto& s = playboard::screens();
    l.hooks += set(s.HOF, s.HOFClean, s.FreshMeat, s.FreshMeatClean, s.Chats, s.FindFBFriend,
                   s.AskForKey, s.AddQ, s.AddQClean, s.LikedByMe, s.LikedMe, s.AllSharesScreen,
                   s.Settings, s.Categories, s.Notifications, s.Wizard, s.getUrgeUpdateScreen,
                   s.handleEvents, s.showCampaign, s.UpdateUserEventList, s.ItemPage,
                   s.GetKeyRequestPUP, s.GetBlurScreen, s.showSeeYourMissionAnim);
    const auto& e = playboard::eventSlots();
    l.hooks += set(e.DefaultAnimPopUp, e.DidYouKnowAnimPopUp, e.DoubleOrNothingAnimPopUp,
                   e.MissionUnlockedPUP, e.MissionLockPUP, e.MissionProgressLockPUP,
                   e.ShowChooseDoors, e.AddAnimationToPool, e.FirePooledAnimations, e.BrainCells,
                   e.AskForKey, e.showLockAnimation, e.ShowSeeYourMissionAnim, e.createLockStrip,
                   e.removeLockStrip, e.hideLock, e.ShowLikedMeCon, e.ShowTutorial);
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
