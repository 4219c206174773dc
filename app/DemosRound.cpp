// The round scene without a service: the cover over a laid-out first challenge, and a challenge
// at its sixth tick with a devil tile and the cannon.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/Demos.h"
#include "platform/core/Display.h"
#include "platform/core/Paths.h"
#include "round/GameScene.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace demos {

namespace {

// A photo-like picture: sky, a hill and a sun.
void writePhoto(const std::string& fileName, int w, int h) {
    auto path = pathFor(fileName, Folder::Caches);
    if (!path) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The ridge is a sine wave around 65% of the height. At 484 high it runs about 39
            // pixels either side of 315, and one wave is about 377 pixels wide.
            double hill = h * 0.65 + std::sin(x / 60.0) * h * 0.08;
            double sx = x - w * 0.75, sy = y - h * 0.25;
            Uint8 r = 90, g = 160, b = 230;
            // Green fades by one for every four pixels below the ridge. At the demo's size it
            // stays above 90, well inside a byte.
            if (y > hill) r = 70, g = Uint8(150 - (y - hill) / 4), b = 60;
            // Squared distances are compared, which saves a root. The limit is a radius of about
            // 0.11 of the height, some 53 pixels at 484. The sun is tested last, so it would paint
            // over the hill.
            if (sx * sx + sy * sy < h * h * 0.012) r = 250, g = 210, b = 60;
            px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, 255);
        }
    IMG_SavePNG(s, path->c_str());
    SDL_FreeSurface(s);
}

std::shared_ptr<gameround::GameScene> buildScene(Runtime& rt, int cannons) {
    GlobalState& g = G();
    initLayoutGlobals();
    g.CurUser = UserDashboardData(rec::Json::parse(
        R"({"User":{"Ids":"1001","FirstName":"Me","LastName":"Too","Coins":120,"TotalLevel":4}})"));
    g.CurGame = rec::Record(rec::Json::parse(
        R"({"Cat":{"Id":5,"Name":"Food","Level":3},"isNewGame":true,
            "With":{"uid":"2002","Name":{"FName":"Dana","LName":"Lee"}}})"));
    // The name has to match Image1 in the question below, and the file must exist before the scene
    // asks for it.
    writePhoto("demo_challenge.png", 576, 484);
    // The shared round state is reset before the scene is made; the cannons, round data and ready
    // flags are written after that so that they last.
    gameround::resetRoundState();
    auto s = std::make_shared<gameround::GameScene>();
    s->view = std::make_shared<Group>();
    // The view is created and put in the scene layer by hand, since no scene change does it here,
    // and create comes after.
    rt.sceneLayer().insert(s->view);
    s->create();
    auto& st = gameround::state();
    st.cannonQty = cannons;
    // One question serves as Q1, Q2 and Q3, so a single picture file is enough for the whole
    // round.
    rec::Json q = {{"Q",
                    {{"Id", 11},
                     {"Answer1", "A picnic"},
                     {"Answer2", "A sunny hill"},
                     {"Answer3", "A beach"},
                     {"Correct", 2},
                     {"AllORNone", 2},
                     {"Image", {{"Image1", "demo_challenge.png"}}}}}};
    st.roundData = gameround::GameData(
        rec::Json{{"Q1", q},
                  {"Q2", q},
                  {"Q3", q},
                  {"Game", {{"Id", 1}, {"UserIds", "1001"}}},
                  {"UserGame", {{"State", 1}, {"CurrentGameId", 0}}},
                  {"OpponentTools", rec::Json::array({{{"QuestionNum", 1}, {"Id", 1}}})},
                  {"CurQ", 1}});
    // Nothing is downloaded, so the pictures are marked ready by hand and AfterLoad is called
    // directly, as the end of a load would do.
    st.pictureReady = {true, true, true, true};
    s->AfterLoad(false);
    return s;
}

}  // namespace

// The stage keeps the scene: its work refers to it until the stage goes.
void buildRound(Runtime& rt) {
    rt.topLevel().data["roundDemo"] = buildScene(rt, 0);
}

// Builds the round with two cannons, takes away the cover's groups and plays six ticks by hand, so
// the result does not depend on a running clock.
std::shared_ptr<gameround::GameScene> buildChallengeScene(Runtime& rt) {
    auto s = buildScene(rt, 2);
    // Past the cover, without starting the clock: six ticks' worth, one a devil.
    s->balanceGroup = Utils::removeObject(s->balanceGroup);
    // Assigning the result back replaces the scene's handle, so it does not go on pointing at the
    // removed group.
    s->TapToPlayG = Utils::removeObject(s->TapToPlayG);
    s->topHeaderG = Utils::removeObject(s->topHeaderG);
    auto& st = gameround::state();
    // The devil flag and its sequence are set before the loop, so they hold from the first
    // uncovered tile.
    st.devilActive = true;
    st.devilSeq = {3, 8, 9, 10, 7};
    for (int k = 1; k <= 6; ++k) {
        // Coins fall by one a tick, from 15 at the first to 10 at the sixth.
        st.curCoins = 16 - k;
        s->uncoverTile();
    }
    // The loop changes only the number in the state, so the counter's text is brought up to it
    // here.
    s->CoinsCounter->setText(std::to_string(st.curCoins));
    rt.advance(600);
    return s;
}

void buildChallenge(Runtime& rt) {
    // The same key as in buildRound, so on one stage the later scene would take the earlier one's
    // place.
    rt.topLevel().data["roundDemo"] = buildChallengeScene(rt);
}

}  // namespace demos
