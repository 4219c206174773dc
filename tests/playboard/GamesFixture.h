// The board with games: rows of the list, their buttons and the service double's paths.
#pragma once

#include <string>
#include <vector>

#include "playboard/GamesList.h"
#include "playboard/PlayButton.h"
#include "tests/playboard/BoardFixture.h"
#include "tests/shell/CacheFixture.h"

namespace gamestest {

using boardtest::Json;
using platform::ObjPtr;

inline const std::string kDelete = "/AppService.svc/DeleteGame";
inline const std::string kNudge = "/AppService.svc/Nudge";
inline const std::string kRequestKey = "/AppService.svc/SendUnlockKeyRequest";
inline const std::string kInvite = "/AppService.svc/InviteFriend";
inline const std::string kSearch = "/AppService.svc/SearchNewOpponent";
inline const std::string kCategories = "/AppPictowService.svc/GetUserCategories";

inline Json okD(const Json& d) {
    return {{"d", d}};
}

// A game of the player "1001" with opponent `other`; first says which side the player is.
inline Json game(const std::string& other, bool first, int turn, int myScore = 0,
                 int theirScore = 0) {
    Json g = {{"Turn", turn}, {"State", 1}, {"Name", {{"FName", "Opp" + other}, {"LName", "X"}}}};
    g["UserIds"] = first ? "1001" : other;
    g["UserId2s"] = first ? other : "1001";
    g["Score"] = first ? myScore : theirScore;
    g["Score2"] = first ? theirScore : myScore;
    return g;
}

class GamesTest : public boardtest::BoardTest {
  protected:
    static Json withGames(const Json& games, int status = 1) {
        Json r = record();
        r["Games"] = games;
        r["User"]["Status"] = status;
        return r;
    }
    // The board with these games, every row drawn and every picture in place.
    void arriveWith(Json games, int status = 1) {
        servePictures(games);
        arrive(withGames(games, status));
        settle();
    }
    // Each game's picture on the service double, once per path.
    void servePictures(Json& games) {
        for (Json& g : games) {
            if (g.contains("OpponentPicture")) continue;
            std::string path = "/pics/" + g["UserIds"].get<std::string>() +
                               g["UserId2s"].get<std::string>() + ".png";
            g["OpponentPicture"] = service.base() + path;
            service.on(path, pictureReply(76, 76));
        }
    }
    void settle(double ms = 1500) {
        runtime.runUntil([] { return platform::http::pending() == 0; }, 3000);
        runtime.advance(ms);
    }
    Utils::UserListPtr list() const {
        auto b = board();
        return b ? std::dynamic_pointer_cast<Utils::UserList>(b->usersScroller) : nullptr;
    }
    Utils::UserListRowPtr row(int position) const {
        auto l = list();
        return l ? l->row(position) : nullptr;
    }
    playboard::PlayButtonPtr buttonOf(int position) const {
        auto r = row(position);
        return r ? playboard::gamesRowParts(*r).currB.lock() : nullptr;
    }
    std::shared_ptr<platform::ImageObject> delOf(int position) const {
        auto r = row(position);
        return r ? playboard::gamesRowParts(*r).delB.lock() : nullptr;
    }
    // A sideways drag across the middle of a row's background.
    void swipe(int position, double dx) {
        auto r = row(position);
        ASSERT_TRUE(r && r->bg);
        platform::Rect2 b = r->bg->contentBounds();
        double x = b.x + b.w / 2 - 40, y = b.y + 29;
        runtime.drag(x, y, x + dx, y, 100, 5);
        runtime.advance(400);
    }
    std::vector<std::string> texts(const platform::Group& g) const {
        std::vector<std::string> out;
        for (auto& t : textsOf(g)) out.push_back(t->text());
        return out;
    }
};

}  // namespace gamestest
