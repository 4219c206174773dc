// The results of a completed round without a service: a fresh win with a pot over 50, its share
// button, the next-round button, and the second challenge's details pane open.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "app/Demos.h"
#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "round/Stats2.h"
#include "shell/base/Globals.h"

using namespace platform;

namespace demos {

namespace {

// A picture in two colours, top and bottom, in the caches folder.
void writeTwoTone(const std::string& fileName, Uint8 r, Uint8 g, Uint8 b) {
    auto path = pathFor(fileName, Folder::Caches);
    if (!path) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 104, 94, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    SDL_Rect low{0, 60, 104, 34};
    SDL_FillRect(s, &low, SDL_MapRGBA(s->format, 70, 140, 60, 255));
    IMG_SavePNG(s, path->c_str());
    SDL_FreeSurface(s);
}

rec::Json challenge(int id, int correct, const std::string& file, const char* first) {
    return {{"Q",
             {{"Id", id},
              {"Answer1", first},
              {"Answer2", "A sunny hill"},
              {"Answer3", "A beach"},
              {"Correct", correct},
              {"AllORNone", 1},
              {"TotalLikes", 87},
              {"IsShowContribute", true},
              {"IsFromFBUser", false},
              {"Image",
               {{"Image1", file},
                {"IsShowContribute", true},
                {"ContributeName", "The city photo archive"},
                {"ContributeURL", "www.example.org/archive"}}}}},
            {"Img", "http://127.0.0.1:9/q.jpg"},
            {"UserLite", {{"Name", "Noa"}, {"LastName", "Ben"}}}};
}

}  // namespace

void buildStats2(Runtime& rt) {
    GlobalState& g = G();
    initLayoutGlobals();
    g.CurUser = UserDashboardData(rec::Json::parse(
        R"({"User":{"Ids":"1001","FirstName":"Me","LastName":"Too","Coins":120,"TotalLevel":4}})"));
    writeTwoTone("demo2_q1.png", 90, 160, 230);
    writeTwoTone("demo2_q2.png", 200, 120, 40);
    writeTwoTone("demo2_q3.png", 150, 90, 180);
    rec::Json round = {
        {"Q1", challenge(11, 1, "demo2_q1.png", "A picnic")},
        {"Q2", challenge(12, 3, "demo2_q2.png", "A market")},
        {"Q3", challenge(13, 4, "demo2_q3.png", "A garden")},
        {"Game",
         {{"Id", 4242},
          {"CategoryId", 5},
          {"UserIds", "2002"},
          {"UserId2s", "1001"},
          {"UserAnswer1", 1},
          {"UserAnswer2", 2},
          {"UserAnswer3", 4},
          {"UserAnswer1Coins", 9},
          {"UserAnswer2Coins", 0},
          {"UserAnswer3Coins", 6},
          {"UserTotalCoins", 15},
          {"User2Answer1", 1},
          {"User2Answer2", 3},
          {"User2Answer3", 4},
          {"User2Answer1Coins", 14},
          {"User2Answer2Coins", 16},
          {"User2Answer3Coins", 8},
          {"User2TotalCoins", 40}}},
        {"UserGame", {{"UserIds", "2002"}, {"UserId2s", "1001"}, {"Score", 4}, {"Score2", 2}}},
        {"FriendTotalCoins", 340}};
    g.CurGame = rec::Record(rec::Json{{"Cat", {{"Id", 5}, {"Name", "Food"}}},
                                      {"With",
                                       {{"uid", "2002"},
                                        {"scoreMe", 2},
                                        {"score", 4},
                                        {"Name", {{"FName", "Dana"}, {"LName", "Lee"}}}}},
                                      {"GameData", round}});

    // The scene as the service's reply would leave it: the list in, the winner laid out.
    auto s = std::make_shared<gameround::Stats2Scene>();
    s->view = std::make_shared<Group>();
    rt.sceneLayer().insert(s->view);
    s->create();
    s->shown = gameround::curGame().GameData();
    gameround::results::Host host;
    host.scrollArea = s->scrollArea;
    host.owner = Owner(s->visit);
    host.detailsEnabled = [] { return gameround::stats2State().detailsEnabled; };
    std::weak_ptr<gameround::Stats2Scene> weak = s;
    host.bottomG = [weak]() -> ObjPtr {
        auto sc = weak.lock();
        return sc ? sc->bottomG : nullptr;
    };
    s->answers = std::make_shared<gameround::results::AnswersList>(std::move(host), s->shown);
    s->answers->showResults();
    s->addScreenObjects(2, 4, 40, 15, 120, 340, std::string("1001"), true);
    // The next round's line and button, as after the player's record and the events.
    rt.advance(2600);
    s->nextT->alpha = 1;
    s->letsPlayB->alpha = 1;
    if (s->answers->panes.size() > 1) s->answers->panes[1]->onRowTap();
    rt.advance(1200);
    // The open pane scrolls the content to its bottom; back at the top the result line, the
    // share button and the score card show with the pane.
    s->scrollArea->scrollToTop(0);
    rt.advance(100);
    // Held by the stage from here on.
    static std::shared_ptr<gameround::Stats2Scene> kept;
    kept = s;
}

}  // namespace demos
