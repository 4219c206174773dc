// The playboard as a log-in leaves it: a player with a dashboard record marked doNotUpdateData,
// no games yet, two unread conversations; no service is asked.
#include "app/Demos.h"
#include "platform/core/Scene.h"
#include "playboard/BoardState.h"
#include "playboard/MessageScreens.h"
#include "playboard/Openers.h"
#include "playboard/PlayBoardScene.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"

using namespace platform;

namespace demos {

void buildPlayboard(Runtime& rt) {
    resetGlobals();
    playboard::resetModule();
    initLayoutGlobals();
    G().CurUser = UserDashboardData(rec::Json::parse(R"({
        "User": {"Ids": "1001", "FirstName": "Dana", "LastName": "Levi", "TotalLevel": 7,
                 "Coins": 1250, "Status": 1},
        "Games": [], "Nots": [], "UserEvents": [], "ConversationsNum": 2,
        "doNotUpdateData": true})"));
    playboard::install();
    rt.scenes().gotoScene(scenes::PlayBoard);
}

namespace {

// The board already standing, as it does when these screens open over it.
void boardShown(Runtime& rt) {
    buildPlayboard(rt);
    rt.scenes().applyPending();
}

}  // namespace

ScreenDemos boardScreens() {
    using enum Way;
    ScreenDemos d;
    const std::vector<Way> ways = {CloseButton, RemoveObject, SceneChange, RemovedAncestor};
    d["connecthint"] = {boardShown,
                        [](Runtime&) { StandaloneScreens::getConnectToFBHIntScreen({}); },
                        "closeControl", ways};
    d["betterthanfriends"] = {boardShown,
                              [](Runtime&) { StandaloneScreens::getCanYouBetterThenFriends({}); },
                              "closeControl", ways};
    d["boosthint"] = {boardShown, [](Runtime&) { StandaloneScreens::getBoostHIntScreen({}); },
                      "closeControl", ways};
    // Through the board's opener, which makes it one of the board's screens.
    d["urgeupdate"] = {boardShown,
                       [](Runtime&) { playboard::showUrgeUpdateScreen("2002", "Noa", "Bar", {}); },
                       "closeControl",
                       {CloseButton, RemoveObject, SweptPlainly, SceneChange, RemovedAncestor}};
    return d;
}

}  // namespace demos
