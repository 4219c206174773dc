// The playboard as a log-in leaves it: a player with a dashboard record marked doNotUpdateData,
// no games yet, two unread conversations; no service is asked.
#include "app/Demos.h"
#include "platform/core/Scene.h"
#include "playboard/BoardState.h"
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

}  // namespace demos
