// The boosters panel of a challenge, what each booster does, the devil tiles, and the round
// scene's kept state.
#include <algorithm>
#include <array>

#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transition.h"
#include "platform/device/NativeUI.h"
#include "platform/draw/Picture.h"
#include "round/GameScene.h"
#include "service/ServerCalls.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround {

// The one RoundState lives here from first use. Callers keep references to it, which stay valid
// across resets because a reset assigns into the same object.
RoundState& state() {
    static RoundState s;
    return s;
}

// Wipes the whole round, including spentCoins, cannonQty and roundData, then fills in the starting
// values for the first challenge.
void resetRoundState() {
    state() = RoundState{};
    resetChallengeState();
}

// Resets what belongs to one challenge. spentCoins, cannonQty and roundData are left alone on
// purpose of the split: they carry over from one challenge to the next within a round.
void resetChallengeState() {
    RoundState& st = state();
    st.isAnswered = false;
    st.curCoins = 16;
    st.tilesOrder = Utils::getRand(16, 16);
    st.uncoverStep = 1;
    st.devilSoundPending = true;
    st.devilActive = false;
    st.tilesBlown = false;
    st.devilSeq = Utils::getRand(5, 10);
}

// The price shown on a button, compared with the player's means and added to spentCoins after use,
// so the three agree. The cannon costs 0 coins because it is paid for from cannonQty instead.
int boosterPrice(BoosterTypes type) {
    switch (type) {
        case BoosterTypes::DevilBooster:
            return 15;
        case BoosterTypes::SpeedBooster:
            return 8;
        case BoosterTypes::MagicBooster:
            return 8;
        case BoosterTypes::BlowBooster:
            return 10;
        case BoosterTypes::CannonBooster:
            return 0;
    }
    return 0;
}

// Changes the look only. Whether a booster can still be used is decided by isRemoved, which the
// callers set themselves.
void BoosterButton::dim() {
    alpha = 0.6;
}

namespace {

const std::string kMagicSound = "Boosters/MagicSoundFX2.mp3";
const std::string kBombSound = "Boosters/BombSoundFX1.mp3";
const std::string kSatanSound = "Boosters/SatanSoundFX1.mp3";

const std::string kGlowUp = "Images/Boosters/Devil/red-glow_up.jpg";
const std::string kGlowMiddle = "Images/Boosters/Devil/red-glow_middle.jpg";
const std::string kGlowMiddleSmall = "Images/Boosters/Devil/red-glow_middle4.png";
const std::string kGlowBottom = "Images/Boosters/Devil/red-glow_bottom.jpg";
const std::string kDevilTile = "Images/Boosters/devil-green.png";
const std::string kWandGlow = "Images/blur-bg-fo-btn.png";
const std::string kCannonBall = "Images/Boosters/canon/ball2.png";

std::string starFrame(int k) {
    return "Images/Boosters/Magic/" + std::to_string(k) + ".png";
}
std::string cannonFrame(int f) {
    return "Images/Boosters/canon/" + std::to_string(f) + ".png";
}

// Sets the duration alone; a caller then fills in just the properties its transition should move.
TransitionParams params(double time) {
    TransitionParams p;
    p.time = time;
    return p;
}

// With both anchors at 0.5, x and y name the middle of the picture. The useWand and useCannon
// frame swaps set the same anchors, so a new frame lands exactly on the old one.
std::shared_ptr<ImageObject> centred(Group* parent, const std::string& file, double w, double h,
                                     double x, double y) {
    auto img = newImageRect(parent, file, w, h);
    img->anchorX = img->anchorY = 0.5;
    img->x = x, img->y = y;
    return img;
}

}  // namespace

// Raises devilActive if the opponent used the devil on the current question. It never lowers the
// flag; resetChallengeState does that, so the reset has to come before the panel is built.
void GameScene::checkForActiveBoosters() {
    RoundState& st = state();
    auto n = st.roundData.CurQ();
    for (const auto& t : st.roundData.OpponentTools())
        if (t.QuestionNum() == n && t.Id() == static_cast<int>(BoosterTypes::DevilBooster))
            st.devilActive = true;
}

BoostersPanelPtr GameScene::getBoostersPanel(const QuestionEntry&) {
    checkForActiveBoosters();
    RoundState& st = state();
    // What is left to spend: the stored balance less what this round has already used. With 20
    // coins and 8 spent, 12 remain, so the wand (8) and the TNT (10) are open and the devil (15)
    // is refused.
    double means = static_cast<double>(G().CurUser.User().Coins().value_or(0)) - st.spentCoins;
    auto panel = std::make_shared<BoostersPanel>();
    panel->name = "boostersG";
    // A cannon in stock makes room for a fourth button. Without it the three buttons start at 0,
    // 97 and 194; with it the cannon is at 0 and the others at 74, 147 and 220.
    bool small = st.cannonQty > 0;
    double w = small ? 72 : 97;

    auto button = [&](BoosterTypes type, double x, const std::string& name) {
        auto b = std::make_shared<BoosterButton>();
        panel->insert(b);
        b->type = type;
        b->name = name;
        b->x = x;
        if (type == BoosterTypes::CannonBooster) {
            newImageRect(b.get(), "Images/Boosters/pink-btn_small.png", 73, 38);
        } else {
            newImageRect(
                b.get(),
                small ? "Images/Boosters/yellow-btn_small.png" : "Images/Boosters/yellow-btn.png",
                w, 38);
            if (!small) centred(b.get(), "Images/white-sep.png", 1, 27, w / 2, 19);
        }
        // The type is captured by value, since the enclosing lambda's parameter is gone by the
        // time of a tap. Refused buttons keep this handler too; the use methods turn them away by
        // checking isRemoved.
        b->tap = [this, type](TapEvent&) {
            switch (type) {
                case BoosterTypes::MagicBooster:
                    useWand();
                    break;
                case BoosterTypes::BlowBooster:
                    useTNT();
                    break;
                case BoosterTypes::DevilBooster:
                    useDevil();
                    break;
                case BoosterTypes::CannonBooster:
                    useCannon();
                    break;
                default:
                    break;
            }
            return true;
        };
        return b;
    };
    auto price = [&](const BoosterButtonPtr& b) {
        int p = boosterPrice(b->type);
        b->price = Utils::CreateBoostCoinsAnimation(b.get(), p, small);
        // Placed by measured bounds, because the width depends on the price. The right edge ends 6
        // short of the button's, and the middle sits at 19, half of the button's height of 38.
        auto box = b->price->localBounds();
        b->price->x = w - 6 - (box.x + box.w);
        b->price->y = 19 - (box.y + box.h / 2);
    };
    // forWant records that only a lack of coins closed the button. useCannon reads it: the cannon
    // still fires the effect of a wand or TNT the player could not afford, but not of one already
    // used.
    auto refuse = [](const BoosterButtonPtr& b, bool forWant) {
        b->dim();
        b->isRemoved = true;
        b->insufficientCoins = forWant;
    };

    double x = 0;
    if (small) {
        panel->cannon = button(BoosterTypes::CannonBooster, 0, "cannon");
        auto& c = panel->cannon;
        c->icon = centred(c.get(), cannonFrame(1), 39, 23, 22, 19);
        c->bomb = centred(c.get(), "Images/Boosters/canon/canon_bomb.png", 21, 28, 55, 19);
        c->count = newText(c.get(), std::to_string(st.cannonQty), 55, 19, TextFont, 12);
        c->count->anchorX = c->count->anchorY = 0.5;
        c->count->setTextColor(0, 0, 0);
        c->count->name = "cannonCount";
        // The cannon itself is free, so it is refused only when more has been spent than the
        // balance holds.
        if (means < 0) refuse(c, false);
        x = 74;
    }
    double step = small ? 73 : 97;
    panel->wand = button(BoosterTypes::MagicBooster, x, "wand");
    panel->wand->icon =
        centred(panel->wand.get(), "Images/Boosters/Magic/magic-stick.png", 26, 24, 20, 19);
    panel->wand->stars = centred(panel->wand.get(), starFrame(1), 26, 24, 20, 19);
    price(panel->wand);
    if (means < boosterPrice(BoosterTypes::MagicBooster)) refuse(panel->wand, true);

    panel->tnt = button(BoosterTypes::BlowBooster, x + step, "tnt");
    panel->tnt->icon = centred(panel->tnt.get(), "Images/Boosters/Blow/box.png", 26, 21, 20, 22);
    panel->tnt->plunger =
        centred(panel->tnt.get(), "Images/Boosters/Blow/stick.png", 16, 12, 20, 6);
    panel->tnt->plunger->setMask("Images/Boosters/Blow/stickMask.png");
    price(panel->tnt);
    if (means < boosterPrice(BoosterTypes::BlowBooster)) refuse(panel->tnt, true);

    panel->devil = button(BoosterTypes::DevilBooster, x + 2 * step, "devil");
    panel->devil->icon =
        centred(panel->devil.get(), "Images/Boosters/Devil/devil.png", 36, 26, 22, 19);
    panel->devil->smile =
        centred(panel->devil.get(), "Images/Boosters/Devil/smile.png", 6, 4, 21, 24);
    // The smile starts turned away and lower down; useDevil turns it upright and lifts it when the
    // curse succeeds.
    panel->devil->smile->rotation = -100;
    price(panel->devil);
    // The devil also needs the user's game to be in state 1, however many coins there are. It
    // passes false because the cannon never fires the devil.
    if (means < boosterPrice(BoosterTypes::DevilBooster) || st.roundData.UserGame().State() != 1)
        refuse(panel->devil, false);
    return panel;
}

// Reports a use for the current question. The ok callback is moved into the call, so nothing here
// may use it afterwards.
void GameScene::sendUseTool(BoosterTypes type, std::function<void(service::Value)> ok) {
    GameData rd = state().roundData;
    auto running = rd.UserGame().CurrentGameId();
    // The running game's id wins if it is present and not zero; otherwise the id of the round's
    // game is used, and 0 if that is absent as well.
    rec::WireId id = running && !isZeroId(running)
                         ? *running
                         : rd.Game().Id().value_or(rec::WireId::ofNumber(0));
    auto qid = currentQuestion().Q().Id().value_or(rec::WireId::ofNumber(0));
    std::optional<std::string> opponent;
    // Only the devil is aimed at someone, so for the other boosters the opponent stays empty.
    if (type == BoosterTypes::DevilBooster) opponent = curGame().With().uid();
    ServerCalls::UseTool(id, static_cast<int>(type), qid, std::move(ok), {}, opponent);
}

namespace {
// Counts the price as spent once the service has taken the use.
std::function<void(service::Value)> charge(BoosterTypes type) {
    // Looks up state() when the reply comes, not when the request is sent, so the amount goes to
    // the round state as it is then. For the cannon it adds 0.
    return [type](service::Value) { state().spentCoins += boosterPrice(type); };
}

// A used booster dims the cannon once the other of the wand and the TNT is used too.
void dimCannonAfter(const BoostersPanel& panel, const BoosterButton& other) {
    // Both callers set their own isRemoved first, so finding the other one removed means the
    // cannon has nothing of its own left to add. The panel has no cannon when cannonQty was zero.
    if (other.isRemoved && panel.cannon && !panel.cannon->isRemoved) {
        panel.cannon->dim();
        panel.cannon->isRemoved = true;
    }
}
}  // namespace

// The wand has two ways in. A tap marks the button, plays its animations and sends the use;
// byCannon skips all that, because useCannon has already marked the button and sent its own
// request.
void GameScene::useWand(bool byCannon) {
    auto panel = boostersG;
    if (!panel || !panel->wand) return;
    auto wand = panel->wand;
    if (!byCannon) {
        if (wand->isRemoved) return;
        // Set before anything is started, so a second tap during the one-second fade returns early
        // and sends nothing.
        wand->isRemoved = true;
        if (panel->tnt) dimCannonAfter(*panel, *panel->tnt);
        if (wand->price) wand->price->play(0);
        std::weak_ptr<ImageObject> stars = wand->stars;
        // Ticks 1 to 4 show star frames 2 to 5 at 100 to 400 ms, and tick 5 takes the stars away
        // at 500 ms. The panel itself drew frame 1.
        for (int k = 1; k <= 5; ++k)
            timer::performWithDelay(
                100 * k,
                [w = std::weak_ptr<BoosterButton>(wand), k] {
                    auto b = w.lock();
                    if (!b || !b->stars) return;
                    if (k == 5) {
                        b->stars = Utils::removeObject(b->stars);
                        return;
                    }
                    auto next = newImageRect(b.get(), starFrame(k + 1), 26, 24);
                    next->anchorX = next->anchorY = 0.5;
                    // The position is copied before the old frame is removed, and b->stars is then
                    // pointed at the new one so that the next tick finds it.
                    next->x = b->stars->x, next->y = b->stars->y;
                    b->stars->removeSelf();
                    b->stars = next;
                },
                1, Owner(visit));
        auto fade = params(1000);
        fade.alpha = 0.6;
        transition::to(wand, fade, Owner(visit));
        sendUseTool(BoosterTypes::MagicBooster, charge(BoosterTypes::MagicBooster));
    }
    Sounds::play(kMagicSound);
    remove2answers();
}

void GameScene::remove2answers() {
    // A wand fired by the cannon gets here about 600 ms after the tap, and the player may have
    // answered by then.
    if (state().isAnswered) return;
    int correct = static_cast<int>(currentQuestion().Q().Correct().value_or(0));
    int taken = 0;
    Owner owner(visit);
    // Three candidates are drawn because one of them may be the correct answer. With 2, 4, 1 drawn
    // and 4 correct, 2 and 1 are faded; with 1, 2, 3 drawn, the count of two stops the loop after
    // 2.
    for (int64_t a : Utils::getRand(3, 4)) {
        if (a == correct) continue;
        auto b = answerButton(static_cast<int>(a));
        // An answer without a button is passed over and does not count towards the two.
        if (!b) continue;
        b->isRemoved = true;
        auto glow = newImageRect(Answers.get(), kWandGlow, 317, 63);
        glow->x = b->x - 13, glow->y = b->y - 13;
        glow->name = "wandGlow";
        std::weak_ptr<ImageObject> weakG = glow;
        // The button dims in three steps while the glow goes out, in again and out again.
        const double alphas[] = {0.8, 0.7, 0.6};
        const double glowAlphas[] = {0, 1, 0};
        for (int k = 0; k < 3; ++k) {
            auto fade = params(500);
            fade.delay = 500 * k;
            fade.alpha = alphas[k];
            transition::to(b, fade, owner);
            auto flash = params(500);
            flash.delay = 500 * k;
            flash.alpha = glowAlphas[k];
            transition::to(glow, flash, owner);
        }
        // 1500 ms is the length of the three 500 ms steps, so the glow goes once its last fade is
        // over.
        timer::performWithDelay(
            1500,
            [weakG] {
                if (auto g = weakG.lock()) g->removeSelf();
            },
            1, owner);
        if (++taken == 2) break;
    }
}

// Like useWand, a tap marks, animates and sends, while byCannon goes straight to the blast. Both
// ways end in blowAllTiles.
void GameScene::useTNT(bool byCannon) {
    auto panel = boostersG;
    if (!panel || !panel->tnt) return;
    auto tnt = panel->tnt;
    Owner owner(visit);
    if (!byCannon) {
        if (tnt->isRemoved) return;
        tnt->isRemoved = true;
        if (panel->wand) dimCannonAfter(*panel, *panel->wand);
        Sounds::play(kBombSound);
        if (tnt->price) tnt->price->play(0);
        if (tnt->plunger) {
            auto down = params(300);
            down.y = 10;
            // The mask is shifted along with the plunger, so the part of the stick that is visible
            // changes as it goes down.
            down.maskY = -6;
            std::weak_ptr<BoosterButton> weak = tnt;
            down.onComplete = [weak, owner](const ObjPtr&) {
                auto b = weak.lock();
                if (!b) return;
                // Plunger and box rock together, each with its own chain: 100 ms to 10 degrees,
                // 200 ms to -20, then straight. Both chains end in dim(), which may run twice
                // because it just sets alpha.
                for (const ObjPtr& part : {ObjPtr(b->plunger), ObjPtr(b->icon)}) {
                    auto rock = params(100);
                    rock.rotation = 10;
                    rock.onComplete = [weak, owner](const ObjPtr& o) {
                        auto back = params(200);
                        back.rotation = -20;
                        back.onComplete = [weak](const ObjPtr& o2) {
                            o2->rotation = 0;
                            if (auto bb = weak.lock()) bb->dim();
                        };
                        transition::to(o, back, owner);
                    };
                    transition::to(part, rock, owner);
                }
            };
            transition::to(tnt->plunger, down, owner);
        }
        sendUseTool(BoosterTypes::BlowBooster, charge(BoosterTypes::BlowBooster));
    }
    state().tilesBlown = true;
    blowAllTiles();
}

// Turns a tile into a devil tile. Calling it again for the same tile is harmless: the picture is
// added only if the tile has none.
void GameScene::makeDevilTile(const TilePtr& tile) {
    RoundState& st = state();
    if (!tile) return;
    // One sound per challenge, however many tiles turn; resetChallengeState arms it again.
    if (st.devilSoundPending) {
        Sounds::play(kSatanSound);
        st.devilSoundPending = false;
    }
    tile->catPic = Utils::removeObject(tile->catPic);
    if (tile->BG) tile->BG->setFillColor(255);
    if (!tile->devil) {
        tile->devil = centred(tile.get(), kDevilTile, 62, 46, 36, 30.25);
        tile->devil->name = "devil";
    }
}

// Goes through the tiles by uncover step. Each ordinary tile waits 200 ms, rocks for 200 ms and
// falls for 300 ms, while devil tiles turn in place and stay. Steps without a tile are skipped.
void GameScene::blowAllTiles() {
    RoundState& st = state();
    native().vibrate();
    Owner owner(visit);
    for (int i = 1; i <= 16; ++i) {
        auto tile = tileAtStep(i);
        if (!tile) continue;
        // devilSeq holds uncover steps, not tile positions, so it is compared with i.
        if (st.devilActive &&
            std::find(st.devilSeq.begin(), st.devilSeq.end(), i) != st.devilSeq.end()) {
            makeDevilTile(tile);
            continue;
        }
        // Taken before the tile moves. After the fall the tile is put back at this height with
        // alpha 0, so it is hidden but in its place.
        double homeY = tile->y;
        std::weak_ptr<Tile> weak = tile;
        timer::performWithDelay(
            200,
            [weak, owner, homeY] {
                auto t = weak.lock();
                if (!t) return;
                const double angles[] = {5, -5, 5, -5};
                // The handles are kept so that the next timer can cancel the rocks; they are
                // copied into its lambda, which outlives this array.
                std::array<TransitionHandle, 4> rocks{};
                for (int k = 0; k < 4; ++k) {
                    auto rock = params(50);
                    rock.delay = 50 * k;
                    rock.rotation = angles[k];
                    rocks[k] = transition::to(t, rock, owner);
                }
                timer::performWithDelay(
                    200,
                    [weak, owner, homeY, rocks] {
                        auto t2 = weak.lock();
                        if (!t2) return;
                        // The last rock ends in this very frame, after the timers: without this it
                        // would tilt the tile again and it would fall askew.
                        for (auto h : rocks) transition::cancel(h);
                        t2->rotation = 0;
                        auto fall = params(300);
                        fall.y = 250;
                        fall.onComplete = [homeY](const ObjPtr& o) {
                            o->y = homeY;
                            o->alpha = 0;
                        };
                        transition::to(t2, fall, owner);
                    },
                    1, owner);
            },
            1, owner);
    }
}

// Unlike the wand and the TNT, the devil shows its result only after the reply, since the reply
// decides between curse and refusal. Just the sound and the isRemoved mark come at once.
void GameScene::useDevil() {
    auto panel = boostersG;
    if (!panel || !panel->devil || panel->devil->isRemoved) return;
    auto devil = panel->devil;
    devil->isRemoved = true;
    Sounds::play(kSatanSound);
    Owner owner(visit);
    std::string name = curGame().With().Name().FName().value_or("");
    std::weak_ptr<BoosterButton> weak = devil;
    sendUseTool(BoosterTypes::DevilBooster, [this, owner, weak, name](service::Value v) {
        // Done outside whileShown, so the coins are counted even if the scene has been left before
        // the reply arrives.
        state().spentCoins += boosterPrice(BoosterTypes::DevilBooster);
        // whileShown returns a wrapped function, and the trailing () calls it at once; the wrapper
        // serves here as the check that the scene visit still lasts.
        whileShown(owner, [this, owner, weak, name, v] {
            // Once its challenge has gone, a reply only counts: nothing shows over a later one.
            if (Owner(weak).gone()) return;
            auto b = weak.lock();
            // A reply of -1 means the curse did not take, so the button dims without the price
            // animation, the smile or the glow.
            if (v && rec::asInt(v.get()) == -1) {
                showBubble("Oh man! " + name + " needs an update first.", 200, 2000);
                if (b) b->dim();
                return;
            }
            if (b && b->price) b->price->play(0);
            if (b && b->smile) {
                auto turn = params(600);
                turn.rotation = 0;
                turn.x = 21, turn.y = 17;
                turn.onComplete = [weak](const ObjPtr&) {
                    if (auto bb = weak.lock()) bb->dim();
                };
                transition::to(b->smile, turn, owner);
            }
            showBubble("Muhahaha! You've cursed " + name, 200, 2000);
            showRedGlow();
        })();
    });
}

// The glow, the devil tiles, the wand's stars and glow, the cannon's frames (its first comes
// back at the end) and its ball.
std::vector<std::string> boosterEffectPictures() {
    std::vector<std::string> files = {kGlowUp,    kGlowMiddle, kGlowMiddleSmall, kGlowBottom,
                                      kDevilTile, kWandGlow,   kCannonBall};
    // Star frame 1 is left out because the panel draws it when it is built.
    for (int k = 2; k <= 5; ++k) files.push_back(starFrame(k));
    for (int f = 1; f <= 12; ++f) files.push_back(cannonFrame(f));
    return files;
}

// Decodes the effect pictures ahead of use and keeps the results in boosterPictures for as long as
// the scene holds them. A picture that fails to decode arrives as null and is left out.
void GameScene::holdBoosterPictures() {
    Owner owner(visit);
    for (const auto& file : boosterEffectPictures())
        decodePictureAsync(file, Folder::Resource,
                           whileShown(owner,
                                      [this](PicturePtr p) {
                                          if (p) boosterPictures.push_back(std::move(p));
                                      }),
                           true);
}

// The red glow around the picture and the answers, under the challenge's layer.
void GameScene::showRedGlow() {
    if (!screenGroup || screenGroup->isRemoved()) return;
    Owner owner(visit);
    glow = newGroup(nullptr);
    // Inserting at the index of screenGroup pushes that group one place up, so the glow comes
    // directly beneath it.
    view->insert(view->indexOf(screenGroup.get()), glow);
    glow->name = "redGlow";
    glow->x = screenGroup->x, glow->y = screenGroup->y;
    glow->alpha = 0;
    newImageRect(glow.get(), kGlowUp, 320, 254);
    bool small = boostersG && boostersG->cannon;
    double top = Answers ? Answers->y : 252;
    auto middle = small ? newImageRect(glow.get(), kGlowMiddleSmall, 305, 52)
                        : newImageRect(glow.get(), kGlowMiddle, 320, 47);
    middle->y = top - 4;
    // Four strips, one per answer row, 48 apart. With top at 252 they lie at 294, 342, 390 and
    // 438.
    for (int k = 0; k < 4; ++k) {
        auto row = newImageRect(glow.get(), kGlowBottom, 320, 41);
        row->y = top + 44 + 48 * k - 2;
    }
    const double alphas[] = {1, 0, 1, 0};
    // Two flashes of 400 ms each: in, out, in, out. The fourth step removes the glow, so it must
    // stay the last.
    for (int k = 0; k < 4; ++k) {
        auto f = params(200);
        f.delay = 200 * k;
        f.alpha = alphas[k];
        if (k == 3) f.onComplete = [](const ObjPtr& o) { o->removeSelf(); };
        transition::to(glow, f, owner);
    }
}

// Fires the wand and the TNT for one shot. Which of them fire is settled at the tap; the effects
// follow when the ball has flown, about 600 ms later (50 + 100 + 350 + 100).
void GameScene::useCannon() {
    auto panel = boostersG;
    if (!panel || !panel->cannon || panel->cannon->isRemoved) return;
    auto cannon = panel->cannon;
    cannon->isRemoved = true;
    // Each effect fires unless its own booster was used already.
    auto takes = [](const BoosterButtonPtr& b) {
        if (!b) return false;
        if (!b->isRemoved) {
            b->dim();
            b->isRemoved = true;
            return true;
        }
        // An already closed button fires only if it was closed for lack of coins; one that was
        // really used returns false.
        return b->insufficientCoins;
    };
    // Evaluated one by one and kept in variables, because takes() also closes the button. The
    // values travel through the callbacks below, where isRemoved could no longer tell who closed
    // it.
    bool blow = takes(panel->tnt);
    bool wand = takes(panel->wand);
    sendUseTool(BoosterTypes::CannonBooster, charge(BoosterTypes::CannonBooster));

    Owner owner(visit);
    std::weak_ptr<BoosterButton> weak = cannon;
    // Frames 2 to 12 run from 50 to 550 ms; step 13 brings frame 1 back at 600 ms and dims the
    // button then.
    for (int f = 2; f <= 13; ++f)
        timer::performWithDelay(
            50 * (f - 1),
            [weak, f] {
                auto b = weak.lock();
                if (!b || !b->icon) return;
                int frame = f <= 12 ? f : 1;
                auto next = newImageRect(b.get(), cannonFrame(frame), 39, 23);
                next->anchorX = next->anchorY = 0.5;
                next->x = b->icon->x, next->y = b->icon->y;
                b->icon->removeSelf();
                b->icon = next;
                if (frame == 1) b->dim();
            },
            1, owner);
    timer::performWithDelay(
        50,
        [this, weak, owner, blow, wand] {
            auto b = weak.lock();
            if (!b || !b->bomb) return;
            if (b->count) b->count->isVisible = false;
            double bx = b->bomb->x;
            auto tilt = params(100);
            tilt.rotation = 35;
            tilt.xScale = tilt.yScale = 0.6;
            tilt.x = bx - 7;
            tilt.onComplete = [this, weak, owner, bx, blow, wand](const ObjPtr& o) {
                o->isVisible = false;
                // The bomb gets its original shape and place back while hidden, so that it can
                // simply be shown again when the ball is gone.
                o->rotation = 0, o->xScale = o->yScale = 1, o->x = bx;
                auto b2 = weak.lock();
                if (!b2) return;
                b2->ball = newImageRect(b2.get(), kCannonBall, 30, 40);
                b2->ball->anchorX = b2->ball->anchorY = 0.5;
                b2->ball->x = bx, b2->ball->y = 19;
                b2->ball->xScale = b2->ball->yScale = 0.3;
                b2->ball->name = "cannonBall";
                timer::performWithDelay(
                    350,
                    [this, weak, owner, blow, wand] {
                        auto b3 = weak.lock();
                        if (!b3 || !b3->ball) return;
                        Sounds::play(kBombSound);
                        auto fly = params(100);
                        fly.x = 250, fly.y = -100;
                        fly.rotation = 135;
                        fly.xScale = fly.yScale = 1;
                        fly.onComplete = [this, weak, blow, wand](const ObjPtr& ball) {
                            ball->removeSelf();
                            auto b4 = weak.lock();
                            RoundState& st = state();
                            // One shot leaves the stock when the flight ends, and the floor of 0
                            // keeps the count from going negative.
                            st.cannonQty = std::max(0, st.cannonQty - 1);
                            if (b4) {
                                b4->ball = nullptr;
                                if (b4->bomb) b4->bomb->isVisible = true;
                                if (b4->count) {
                                    b4->count->setText(std::to_string(st.cannonQty));
                                    b4->count->isVisible = true;
                                }
                            }
                            // Passing true matters: useCannon has already set isRemoved on both
                            // buttons, so a call without it would return at once.
                            if (wand) useWand(true);
                            if (blow) useTNT(true);
                        };
                        transition::to(b3->ball, fly, owner);
                    },
                    1, owner);
            };
            transition::to(b->bomb, tilt, owner);
        },
        1, owner);
}

}  // namespace gameround
