#include "playboard/GamesList.h"

#include "shell/Utils.h"

namespace playboard {

void createGamesList(const BoardGroupPtr&) {
    Utils::Print("createGamesList: the games list comes later");
}

}  // namespace playboard
