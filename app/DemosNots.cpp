// The notifications tab with mixed rows, its empty panel, and a page of the tutorial, each over a
// stand-in of the board's header and tab bar.
#include <string>

#include "app/Demos.h"
#include "platform/core/Display.h"
#include "playboard/Notifications.h"
#include "playboard/Tutorial.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/Utils.h"

using namespace platform;

namespace demos {

namespace {

// The board's bar above the tab and its tab bar below it.
void boardFrame(Runtime& rt) {
    Group& top = rt.topLevel();
    auto bar = newRect(&top, 0, 0, rt.contentWidth(), navigationBarHeight);
    bar->setFillColor(30, 30, 40);
    auto title = newText(&top, "Pictowits", rt.contentWidth() / 2, 10, GameFont, 20);
    title->anchorX = 0.5;
    title->setTextColor(255, 255, 255);
    // The strip is placed by its top edge, so subtracting its own height makes it end exactly at
    // the bottom of the screen.
    auto tabs =
        newRect(&top, 0, rt.contentHeight() - tabBarHeight, rt.contentWidth(), tabBarHeight);
    tabs->setFillColor(20, 20, 20);
}

void logInDemoPlayer(bool isNew) {
    // The whole record is replaced, leaving just the User part; the two notification demos differ
    // here only in IsNewUser.
    G().CurUser = UserDashboardData(
        Json{{"User", {{"Ids", "1001"}, {"FirstName", "Dana"}, {"IsNewUser", isNew}}}});
}

void storeNotifications(const Json& nots, int64_t fresh) {
    // Likes and Cont are written as empty arrays so that the saved table has all its lists. The
    // count in New should match the one given to openTab: both demos pass the same number to each,
    // 2 and 0.
    Utils::saveTable(
        Json{{"Nots", nots}, {"Likes", Json::array()}, {"Cont", Json::array()}, {"New", fresh}},
        Utils::notificationsFile);
}

Json notification(int id, NotificationType kind, const Json& data, const char* timeAgo,
                  int64_t receiveTime) {
    // Data is stored as JSON text inside the record, not as a nested object.
    Json n = {{"Id", id}, {"NType", wire(kind)}, {"Data", platform::toJsonText(data)}};
    // A null timeAgo or a zero receiveTime leaves its key out altogether, which is how the rows
    // without a time are made.
    if (timeAgo) n["TimeAgo"] = timeAgo;
    if (receiveTime) n["receiveTime"] = receiveTime;
    return n;
}

// The tab behind the board's bar and tab bar.
Build openTab(int64_t fresh) {
    // The count is captured by value because the returned function runs after openTab has ended.
    return [fresh](Runtime&) {
        auto screen = playboard::Notifications::New();
        screen->GetScreen(fresh);
        // The frame is already on the stage by now, so the tab is sent behind it and the two bars
        // cover its edges.
        screen->toBack();
    };
}

}  // namespace

ScreenDemos notsScreens() {
    using enum Way;
    ScreenDemos d;
    d["nots"] = {
        [](Runtime& rt) {
            resetGlobals();
            initLayoutGlobals();
            logInDemoPlayer(false);
            // Wall time is in seconds: the first row's now - 150 is two and a half minutes ago,
            // and 3 * 86400 is three days.
            const int64_t now = rt.wallTime();
            using T = NotificationType;
            // The rows cover the mixes of time fields: the first three have both, the fourth only
            // the text, and the fifth neither.
            Json nots = Json::array({
                notification(1, T::Challenge,
                             {{"id", SytemUserId}, {"text", "Omer challenged you!"}}, "2 min",
                             now - 150),
                notification(
                    2, T::LikeMe,
                    {{"id", SytemUserId},
                     {"text", "Noa and 3 others liked your photo of a lighthouse at dusk."},
                     {"imageId", 77}},
                    "1 hour", now - 3 * 3600),
                notification(3, T::KeyRequest,
                             {{"id", SytemUserId}, {"text", "Yael needs a key to unlock level 5."}},
                             "3 days", now - 3 * 86400),
                notification(4, T::ApproveContribute,
                             {{"text", "Your challenge was approved!"}, {"Q", {{"Id", 12}}}},
                             "1 week", 0),
                notification(5, T::WorldHOF,
                             {{"id", SytemUserId}, {"text", "You made the world's top 100."}},
                             nullptr, 0),
            });
            // The table is saved in the preparing step, so it is on disk before the tab opens.
            storeNotifications(nots, 2);
            boardFrame(rt);
        },
        openTab(2),
        "",
        {RemoveObject, SceneChange, RemovedAncestor}};
    // A new player with nothing stored gives the empty panel. The closing ways are copied from the
    // nots entry, which must be filled in first; looked up earlier, it would be created with no
    // ways.
    d["nots-empty"] = {[](Runtime& rt) {
                           resetGlobals();
                           initLayoutGlobals();
                           logInDemoPlayer(true);
                           storeNotifications(Json::array(), 0);
                           boardFrame(rt);
                       },
                       openTab(0), "", d["nots"].ways};
    // The opener moves the wizard on one slide from where it starts. The last part names what some
    // ways of closing leave behind: one function tells whether closeCB is still set, the other
    // clears it.
    d["tutorial"] = {[](Runtime&) {
                         resetGlobals();
                         initLayoutGlobals();
                     },
                     [](Runtime&) {
                         // No callback is passed in, so the tutorial has nothing of the demo's to
                         // call when it ends.
                         auto wizard = playboard::Wizard::GetScreen(false, {});
                         wizard->slides()->nextItem();
                     },
                     "tutorialSkip",
                     {CloseButton, BackKey, RemoveObject, Sweep, SceneChange, RemovedAncestor},
                     {{"closeCB",
                       "its close action leaves one that does nothing",
                       {CloseButton, BackKey, Sweep},
                       [] { return bool(G().closeCB); },
                       [] { G().closeCB = nullptr; }}}};
    return d;
}

}  // namespace demos
