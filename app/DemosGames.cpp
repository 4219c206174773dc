// The board of a locked player with a dozen games of mixed turns and hints, the shares strip,
// the lock strip and the new-game menu open; no service is asked.
#include "app/Demos.h"
#include "platform/core/Scene.h"
#include "platform/core/Timer.h"
#include "playboard/BoardState.h"
#include "playboard/LockStrip.h"
#include "playboard/NewGameMenu.h"
#include "playboard/PlayBoardScene.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"

using namespace platform;

namespace demos {

// Fills the global player record with twelve generated games and then sends the runtime to the
// board scene. The globals and the board module are reset first, and the player and the
// contributions are stored before the scene change, so the board starts from this data alone. The
// lock strip and the menu come from a timer 400 ms later, because both go over a board that
// already stands.
void buildGames(Runtime& rt) {
    resetGlobals();
    playboard::resetModule();
    initLayoutGlobals();
    rec::Json games = rec::Json::array();
    // Hints are dealt out by i % 4. The null entry stands for a game without a hint.
    const rec::Json hints[] = {{{"Type", 2}, {"IsHOF", true}},
                               {{"Type", 4}, {"Won", true}},
                               {{"Type", 3}, {"Total", 5}, {"Progress", 3}},
                               nullptr};
    for (int i = 0; i < 12; ++i) {
        std::string other = std::to_string(2000 + i);
        // Even games put the player, 1001, in UserIds and odd ones in UserId2s, so both sides of a
        // game are shown. Game 5 has the player second, against 2005, with Turn 3, Score 1 and
        // Score2 2.
        bool first = i % 2 == 0;
        rec::Json g = {{"UserIds", first ? "1001" : other},
                       {"UserId2s", first ? other : "1001"},
                       {"Turn", 1 + i % 3},
                       {"State", 1},
                       {"Score", i % 4},
                       {"Score2", (i + 2) % 5},
                       {"IsNudge", i % 3 == 1},
                       {"OpponentPicture", ""},
                       {"Name", {{"FName", i % 2 ? "Noa" : "Ben"}, {"LName", "Katz"}}}};
        // Games 3, 7 and 11 draw the null entry and get no Hint key at all, rather than a key
        // holding null.
        if (!hints[i % 4].is_null()) g["Hint"] = hints[i % 4];
        games.push_back(g);
    }
    G().CurUser = UserDashboardData(rec::Json{{"User",
                                               {{"Ids", "1001"},
                                                {"FirstName", "Dana"},
                                                {"LastName", "Levi"},
                                                {"TotalLevel", 7},
                                                {"Coins", 1250},
                                                {"Status", 2}}},
                                              {"Games", games},
                                              {"Nots", rec::Json::array()},
                                              {"UserEvents", rec::Json::array()},
                                              {"doNotUpdateData", true}});
    G().LatestContributions = rec::Record(rec::Json::array(
        {{{"ImageURL", ""}, {"Q", {{"Id", 1}}}}, {{"ImageURL", ""}, {"Q", {{"Id", 2}}}}}));
    playboard::install();
    rt.scenes().gotoScene(scenes::PlayBoard);
    timer::performWithDelay(400, [] {
        playboard::createLockStrip();
        playboard::openCloseNewGameGroup(false);
    });
}

}  // namespace demos
