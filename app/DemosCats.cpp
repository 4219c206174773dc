// The category choice, the results after starting a round with a details pane open, and the
// score card after a won round, without a service.
#include <SDL.h>
#include <SDL_image.h>

#include <memory>
#include <string>

#include "app/Demos.h"
#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "round/Categories.h"
#include "round/GameScene.h"
#include "round/ScoreCard.h"
#include "round/Stats1.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"

using namespace platform;

namespace demos {

namespace {

// A flat picture with a lighter band across its middle, in the caches folder.
void writeFlatPicture(const std::string& fileName, int w, int h, Uint8 r, Uint8 g, Uint8 b) {
    // The path is checked before the surface is made, so neither early return has anything to
    // free. In both cases no file is written, and the caller is not told.
    auto path = pathFor(fileName, Folder::Caches);
    if (!path) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // For a height of 96 the band starts at row 32 and is 32 rows high, the middle third.
    SDL_Rect band{0, h / 3, w, h / 3};
    // Halving a channel and adding 127 lightens it without leaving byte range: 79 becomes 166, and
    // 255 becomes 254.
    SDL_FillRect(
        s, &band,
        SDL_MapRGBA(s->format, Uint8(r / 2 + 127), Uint8(g / 2 + 127), Uint8(b / 2 + 127), 255));
    // The data is PNG whatever the file name ends in, which matters for the category pictures,
    // whose names carry a suffix after ".png".
    IMG_SavePNG(s, path->c_str());
    SDL_FreeSurface(s);
}

// The categories are pasted into the JSON text as they are, without quoting, so the argument must
// itself be valid JSON, such as "[]" for none. Unlike the set-up of the base screen, this one does
// not reset the globals first; it replaces the current user and leaves the rest. The id "1001" is
// the one the round and score card data below use for the player.
void signIn(const char* cats) {
    initLayoutGlobals();
    G().CurUser = UserDashboardData(rec::Json::parse(
        std::string(R"({"User":{"Ids":"1001","FirstName":"Me","LastName":"Too","Coins":120,)"
                    R"("TotalLevel":4,"Cats":)") +
        cats + "}}"));
}

// Stands in for a scene that has to be registered but has nothing to show.
class Empty : public Scene {};

}  // namespace

ScreenDemos categoryScreens() {
    using enum Way;
    ScreenDemos d;
    d["categories"] = {
        [](Runtime&) {
            // The Order values differ from the order of the list: Food has 1, Movies 2 and Animals
            // 3. A mix-up of the two would therefore show in the picture.
            signIn(R"([{"Id":1,"Name":"Animals","Wins":1,"Order":3},
                                      {"Id":2,"Name":"Food","Wins":4,"Order":1},
                                      {"Id":3,"Name":"Movies","Wins":0,"Order":2},
                                      {"Id":4,"Name":"Sports","Wins":12,"Order":5},
                                      {"Id":5,"Name":"Music","Wins":2,"Order":4},
                                      {"Id":6,"Name":"Places","Wins":7,"Order":6},
                                      {"Id":-1,"Name":"Random","Wins":3,"Order":7}])");
            // Id 5 is Music, which is first neither in the list nor by its Order of 4.
            G().catIdToShowFirst = 5;
            const Uint8 shades[][3] = {{79, 138, 60}, {200, 120, 40}, {60, 90, 180},
                                       {180, 50, 60}, {120, 60, 160}, {40, 150, 150}};
            // Ids start at 1 and the shades at index 0, hence id - 1. The loop must not run past
            // the six shades. Random, with Id -1, gets no picture. The file name includes
            // lastCachePicTime, so that value must not change between this step and the opening of
            // the screen.
            for (int id = 1; id <= 6; ++id)
                writeFlatPicture("catgame" + std::to_string(id) + ".png_" + G().lastCachePicTime,
                                 128, 96, shades[id - 1][0], shades[id - 1][1], shades[id - 1][2]);
        },
        [](Runtime&) {
            // The opponent has wins for just three of the categories, which gives different pairs:
            // Animals is level at 1 to 1, Food is 4 to 9 and Music 2 to 0. The others have no
            // entry on the opponent's side.
            auto opponent = gameround::Opponent(rec::Json::parse(
                R"({"uid":"2002","scoreMe":3,"score":5,"coins":340,
                                   "Name":{"FName":"Alexandrina","LName":"Lee"},
                                   "Categories":[{"Id":1,"Wins":1},{"Id":2,"Wins":9},
                                                 {"Id":5,"Wins":0}]})"));
            gameround::Categories::New()->GetScreen(opponent, false);
        },
        "backButton",
        {CloseButton, BackKey, RemoveObject, SweptPlainly, SceneChange, RemovedAncestor}};
    return d;
}

void buildStats1(Runtime& rt) {
    signIn("[]");
    // Makes one question record. The id, the right answer's number, the picture file and the first
    // answer vary; the rest is the same for the three questions.
    auto q = [](int id, int correct, const std::string& file, const char* a1) {
        return rec::Json{{"Q",
                          {{"Id", id},
                           {"Answer1", a1},
                           {"Answer2", "A sunny hill"},
                           {"Answer3", "A beach"},
                           {"Correct", correct},
                           {"AllORNone", 2},
                           {"TotalLikes", 1234},
                           {"IsShowContribute", true},
                           {"IsFromFBUser", true},
                           {"CreatedByFBUsers", "3003"},
                           {"Image",
                            {{"Image1", file},
                             {"IsShowContribute", true},
                             {"ContributeName", "The city photo archive of Springfield"},
                             {"ContributeURL", "www.example.org/archive"}}}}},
                         {"Img", "http://127.0.0.1:9/q.jpg"},
                         {"UserLite", {{"Name", "Noa"}, {"LastName", "Ben"}}}};
    };
    // The pictures are written before the scene opens, under the names that the question records
    // carry as Image1.
    writeFlatPicture("demo_q1.png", 104, 94, 90, 160, 230);
    writeFlatPicture("demo_q2.png", 104, 94, 200, 120, 40);
    writeFlatPicture("demo_q3.png", 104, 94, 60, 150, 80);
    // The parts of this record have to agree with each other. The right answers are 1, 3 and 4 and
    // the player gave 1, 5 and 4, so the first and third match and CorrectCount is 2. The coins
    // add up the same way: 11 + 0 + 7 = 18, the UserTotalCoins. The ids "1001" and "2002" are the
    // signed-in player and the opponent named under "With".
    G().CurGame = rec::Record(
        rec::Json{{"Cat", {{"Id", 5}, {"Name", "Food"}}},
                  {"isNewGame", true},
                  {"With", {{"uid", "2002"}, {"Name", {{"FName", "Dana"}, {"LName", "Lee"}}}}},
                  {"GameData",
                   {{"Q1", q(11, 1, "demo_q1.png", "A picnic")},
                    {"Q2", q(12, 3, "demo_q2.png", "A market")},
                    {"Q3", q(13, 4, "demo_q3.png", "A garden")},
                    {"Game",
                     {{"Id", 4242},
                      {"CategoryId", 5},
                      {"UserIds", "1001"},
                      {"UserId2s", "2002"},
                      {"UserAnswer1", 1},
                      {"UserAnswer2", 5},
                      {"UserAnswer3", 4},
                      {"UserAnswer1Coins", 11},
                      {"UserAnswer2Coins", 0},
                      {"UserAnswer3Coins", 7},
                      {"UserTotalCoins", 18}}},
                    {"UserGame", {{"UserIds", "1001"}, {"UserId2s", "2002"}, {"State", 1}}},
                    {"CorrectCount", 2}}}});
    auto& all = rt.scenes();
    // The check keeps a play board that is already registered; the empty scene fills the name only
    // when nothing else does.
    if (!all.isRegistered(scenes::PlayBoard))
        all.registerScene(scenes::PlayBoard, [] { return std::make_shared<Empty>(); });
    // The results scene has to be installed before gotoScene() can go to it by name.
    gameround::installStats1();
    all.gotoScene(scenes::Stats1);
    rt.advance(3200);
    // The second pane, index 1, is opened by the same call a tap on its row makes. This comes
    // after the advance, so that the scene has had time to build its panes; with no scene, or
    // fewer than two panes, nothing is opened.
    if (auto s = gameround::currentStats1(); s && s->panes.size() > 1) s->panes[1]->onRowTap();
}

void buildScoreCard(Runtime& rt) {
    signIn("[]");
    auto bg = newRect(&rt.topLevel(), 0, 0, rt.contentWidth(), rt.contentHeight());
    bg->setFillColor(255);
    // A won round as the results show it, and below it the pair of the category choice.
    auto won = newGroup(&rt.topLevel());
    won->y = -30;
    // One set of options serves both cards. The ids, balances and scores carry over to the second
    // card, so a field that should differ there must be set again before the second call.
    gameround::ScoreView::Options o;
    o.myId = "1001";
    o.friendId = "2002";
    o.friendName = "Dana L.";
    o.parent = won;
    o.myCoins = 23, o.friendCoins = 31;
    o.myBalance = 120, o.friendBalance = 340;
    o.myScore = 2, o.friendScore = 4;
    o.showCoins = true;
    o.result = GameResult::Win;
    o.inset = 8;
    gameround::ScoreView::GetScreen(o);
    auto before = newGroup(&rt.topLevel());
    before->y = 150;
    o.parent = before;
    o.myCoins = o.friendCoins = 0;
    o.showCoins = false;
    // The result is optional, and clearing it is what turns the second card into one without an
    // outcome. Leaving it would carry the win over from the first card.
    o.result.reset();
    o.inset = 0;
    // A longer name than on the first card shows how the card copes with the width.
    o.friendName = "Bartholomew L.";
    gameround::ScoreView::GetScreen(o);
    // Past the slide and the count.
    rt.advance(2000);
}

}  // namespace demos
