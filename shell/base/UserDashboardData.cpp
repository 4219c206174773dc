/*
 * Works out one match from the viewer's side, filling gaps from fallback fields and swapping the
 * two players where needed, and moves the category list into the user part of the dashboard
 * record.
 */
#include "shell/base/UserDashboardData.h"

#include "shell/base/Globals.h"

std::optional<std::string> UserGame::player1() const {
    if (auto p = UserIds()) return p;
    return OpponentId();
}

std::optional<int64_t> UserGame::score1() const {
    if (auto s = Score()) return s;
    return OpponentScore();
}

std::optional<int64_t> UserGame::score2() const {
    if (auto s = Score2()) return s;
    return MyScore();
}

PlayerSideGame UserGame::seenBy(const std::optional<std::string>& myId) const {
    PlayerSideGame g;
    auto p1 = player1();
    if (p1 && myId && *p1 == *myId) {
        g.opponentId = UserId2s();
        g.opponentScore = score2();
        g.myScore = score1();
        // Turned round for player 1, so that 2 means the viewer's move in both branches: a stored
        // 1 becomes 2, and any other value, or none, becomes 1.
        g.Turn = Turn() == 1 ? 2 : 1;
    } else {
        g.opponentId = p1;
        g.opponentScore = score1();
        g.myScore = score2();
        g.Turn = Turn();
    }
    return g;
}

PlayerSideGame UserGame::seenByPlayer() const {
    const auto& cur = G().CurUser;
    return seenBy(cur ? cur.User().Ids() : std::nullopt);
}

void UserDashboardData::moveCategoriesToCats() {
    const rec::Json* cats = field("Categories");
    const rec::Json* user = field("User");
    // With no User to hold them the categories stay, rather than being thrown away.
    if (!cats || !user || !user->is_object()) return;
    // Copied before the erase, which removes the value `cats` points to.
    rec::Json moved = *cats;
    erase("Categories");
    User().set("Cats", std::move(moved));
}
