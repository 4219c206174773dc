#include "playboard/NewGameMenu.h"

#include "shell/Utils.h"

namespace playboard {

void createNewGameGroup(const BoardGroupPtr&) {
    Utils::Print("createNewGameGroup: the new-game menu comes later");
}

void openCloseNewGameGroup(bool close) {
    Utils::Print("openCloseNewGameGroup", close, ": the new-game menu comes later");
}

bool newGameMenuIsOpen() {
    return false;
}

void ShowCategoriesCon(const rec::Record&, std::function<void()>) {
    Utils::Print("ShowCategoriesCon: the category opener comes later");
}

void ShowFindFriendsCon() {
    Utils::Print("ShowFindFriendsCon: the find-friends opener comes later");
}

void ShowAskForKeyCon() {
    Utils::Print("ShowAskForKeyCon: the ask-for-key opener comes later");
}

void ShowFreshMeatCon() {
    Utils::Print("ShowFreshMeatCon: the new-players opener comes later");
}

}  // namespace playboard
