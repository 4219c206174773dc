// One challenge: the picture under sixteen tiles, the clock and its countdown, the answer, the
// result, the 3-2-1 into the next challenge and the hand-off after the third.
#include <algorithm>
#include <cmath>

#include "platform/core/Lifetime.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transition.h"
#include "platform/draw/Picture.h"
#include "round/GameScene.h"
#include "service/ServerCalls_v2.h"
#include "shell/base/Enums.h"
#include "shell/base/Globals.h"
#include "shell/base/Utils.h"
#include "shell/kit/Cache.h"
#include "shell/kit/Sounds.h"
#include "shell/kit/UtilsDisplay.h"

using namespace platform;

namespace gameround {

// Captions and answer numbers of the upper three buttons, top to bottom as shown. layoutChallenge
// overwrites them for each challenge; the fourth button has no record here.
AnsData ans1data, ans2data, ans3data;

namespace {

const std::string kTickSound = "new/16sqr_Single_Option3.mp3";
const std::string kCountdownSound = "new/CountDownClock321_Option1.mp3";
// The gap between two ticks once the clock is running. The wait before the first tick is longer
// and is chosen in startClock.
constexpr double kTickMs = 1100;

// Shifts a draw that starts at 1 up into the wanted range: for draw(2, 3) a drawn 1 becomes 2 and
// a drawn 2 becomes 3.
int draw(int from, int to) {
    return from - 1 + static_cast<int>(Utils::getRand(1, to - from + 1)[0]);
}

// A missing answer text gives an empty caption. Numbers outside 1 to 3 are read as the fourth
// button, whose word depends on AllORNone.
std::string captionText(const Question& q, int a) {
    switch (a) {
        case 1:
            return q.Answer1().value_or("");
        case 2:
            return q.Answer2().value_or("");
        case 3:
            return q.Answer3().value_or("");
        default:
            return q.AllORNone() == 2 ? "None" : "All";
    }
}

// How the right or the chosen caption reads once the answer shows.
std::string shownCaption(const Question& q, int a) {
    if (a == 4) return q.AllORNone() == 1 ? "All" : "None";
    return captionText(q, a);
}

// Needs both a stored answer and a known correct one, so a challenge not answered yet counts as
// wrong. So does a run-out clock, which is stored as 5, a number no button has.
bool rightAnswer(const GameData& rd, int n) {
    PlayerSide side(rd.Game());
    auto answer = side.answer(n);
    auto correct = rd.question(n).Q().Correct();
    return answer && correct && *answer == *correct;
}

TransitionParams params(double time) {
    TransitionParams p;
    p.time = time;
    return p;
}

}  // namespace

// r is the answer that goes on top and s picks one of the two orders left for the others, so the
// six orders can all come up: r = 2 with s = 1 gives 2, 1, 3, and with s = 2 it gives 2, 3, 1.
// Answers with a colon in the first text keep their own order whatever was drawn.
std::array<int, 3> captionOrder(const std::string& answer1, int r, int s) {
    if (answer1.find(':') != std::string::npos) return {1, 2, 3};
    switch (r) {
        case 3:
            return s == 1 ? std::array<int, 3>{3, 2, 1} : std::array<int, 3>{3, 1, 2};
        case 2:
            return s == 1 ? std::array<int, 3>{2, 1, 3} : std::array<int, 3>{2, 3, 1};
        default:
            return s == 2 ? std::array<int, 3>{1, 2, 3} : std::array<int, 3>{1, 3, 2};
    }
}

// The digits name the picture, so a strip must exist for the string passed in: "101" leads to
// Images/Game/101.png.
std::string resultStripFile(const std::string& digits) {
    return "Images/Game/" + digits + ".png";
}

// A round without a current number counts as standing at challenge 1, the same fallback the other
// methods here use.
QuestionEntry GameScene::currentQuestion() const {
    GameData rd = state().roundData;
    return rd.question(static_cast<int>(rd.CurQ().value_or(1)));
}

// Steps and the numbers in tilesOrder start at 1, while the keys of gridData start at "0", hence
// the two subtractions: if the first entry of tilesOrder is 7, step 1 finds the tile "6". A step
// outside the order gives null, which the caller must check.
TilePtr GameScene::tileAtStep(int step) const {
    const auto& order = state().tilesOrder;
    if (step < 1 || step > static_cast<int>(order.size())) return nullptr;
    auto it = gridData.find(std::to_string(order[static_cast<size_t>(step - 1)] - 1));
    return it == gridData.end() ? nullptr : it->second;
}

// Finds a button by its name, so the "A" plus number given in layoutChallenge must stay in step
// with this. The result is null before the answers are built and for 5, the number of a run-out
// clock.
AnswerButtonPtr GameScene::answerButton(int a) const {
    if (!Answers) return nullptr;
    for (const auto& c : Answers->children())
        if (c && c->name == "A" + std::to_string(a))
            return std::dynamic_pointer_cast<AnswerButton>(c);
    return nullptr;
}

namespace {
void showCount(GameScene& s) {
    if (!s.CoinsCounter) return;
    s.CoinsCounter->setText(std::to_string(state().curCoins));
    // The icon is placed from the measured width of the number, so this must follow setText: a
    // number 20 wide puts the icon at 240, where its 26 leave a gap of 2 before the digits.
    if (s.coinsIcon) s.coinsIcon->x = 288 - s.CoinsCounter->width() - 28;
}

// One digit of the 3-2-1, then the next 700 ms later; the end function runs when 1 has grown.
void digitStep(std::weak_ptr<Group> weak, Owner owner, std::function<void()> onEnd, int d) {
    auto g = weak.lock();
    // If the group has gone in the meantime, the chain ends here and the end function does not
    // run.
    if (!g) return;
    while (g->numChildren() > 0) g->child(1)->removeSelf();
    auto pic = newImageRect(g.get(), "Images/" + std::to_string(d) + ".png", 47, 56);
    pic->name = "digit" + std::to_string(d);
    pic->anchorX = pic->anchorY = 0.5;
    pic->x = 0, pic->y = 28;
    pic->alpha = 0.6;
    Sounds::play("new/16sqr_Single_Option3.mp3");
    TransitionParams grow;
    grow.time = 600;
    grow.alpha = 1;
    grow.xScale = grow.yScale = 0.8;
    // The digits start 700 ms apart and grow for 600, so the end function runs 2 * 700 + 600 =
    // 2000 ms after the 3 appears.
    if (d == 1) grow.onComplete = [onEnd](const ObjPtr&) { onEnd(); };
    transition::to(pic, grow, owner);
    if (d > 1)
        timer::performWithDelay(
            700, [weak, owner, onEnd, d] { digitStep(weak, owner, onEnd, d - 1); }, 1, owner);
}
}  // namespace

// Builds one challenge for the current number: picture, tiles over it, coins over the tiles, then
// the answers. The order of creation is the order of stacking, so moving a block would cover
// another. Everything goes under screenGroup, which lets nextChallenge clear the lot by removing
// that one group.
void GameScene::layoutChallenge() {
    GlobalState& g = G();
    RoundState& st = state();
    GameData rd = st.roundData;
    int n = static_cast<int>(rd.CurQ().value_or(1));
    QuestionEntry entry = rd.question(n);
    Question q = entry.Q();

    screenGroup = newGroup(nullptr);
    view->insert(view->indexOf(background.get()) + 1, screenGroup);
    screenGroup->name = "screenGroup";
    screenGroup->x = g.LeftCut;
    screenGroup->y = g.topCut + (g.isIphone5 ? 20 : 0);

    pictureGroup = newGroup(screenGroup.get());
    pictureGroup->x = (rt().contentWidth() - 288) / 2;
    pictureGroup->y = 5;
    // Without a file name, or when the image can't be made, the picture is left out and the tiles
    // and answers are still built.
    if (auto file = q.Image().Image1()) {
        if (auto pic = newImageRect(pictureGroup.get(), *file, 288, 242, Folder::Caches))
            pic->name = "challengePicture";
    }
    st.heldPicture[n] = nullptr;

    gridData.clear();
    auto catId = curGame().Cat().Id();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            auto tile = std::make_shared<Tile>();
            pictureGroup->insert(tile);
            // Keys run down the columns: column 2, row 1 is "9" and stands at x 144, y 60.5. In
            // tilesOrder the same tile is number 10.
            std::string key = std::to_string(4 * c + r);
            tile->name = "tile" + key;
            // Four columns of 72 and four rows of 60.5 cover the picture's 288 by 242 exactly.
            tile->x = 72 * c, tile->y = 60.5 * r;
            tile->BG = newRoundedRect(tile.get(), 1, 1, 70, 58.5, 2);
            tile->BG->setStrokeWidth(1);
            tile->BG->setStrokeColor(0, 0, 0);
            // A checkerboard, which makes eight of the sixteen tiles blue; only those ask for the
            // category picture.
            bool blue = (r + c) % 2 == 0;
            if (blue)
                tile->BG->setFillColor(62, 184, 254);
            else
                tile->BG->setFillColor(255);
            gridData[key] = tile;
            if (blue && catId) {
                std::weak_ptr<Tile> weak = tile;
                // The picture can arrive long after the tile was made, so the tile is held weakly.
                // Nothing is placed if it has gone, if the result is empty or if its devil flag is
                // set by then.
                Utils::GetRemoteCatPic(*catId, 66, 50,
                                       whileShown(Owner(tile),
                                                  [this, weak](const Utils::CacheResult& res) {
                                                      auto t = weak.lock();
                                                      if (!t || !res.target || t->devil) return;
                                                      res.target->anchorX = res.target->anchorY =
                                                          0.5;
                                                      res.target->x = 36, res.target->y = 30.25;
                                                      res.target->name = "catPic";
                                                      t->insert(res.target);
                                                      t->catPic = res.target;
                                                      // Up to eight tiles write this, and the last arrival
                                                      // stays.
                                                      catPicture = res.target->picture();
                                                  }),
                                       CategoryImgType::Game);
            }
        }

    auto coinsBG = newImageRect(pictureGroup.get(), "Images/GameCoinsBG.png", 63, 35);
    coinsBG->x = 288 - 63, coinsBG->y = 0;
    // The "16" is a stand-by text that showCount replaces a few lines on. Anchored at its right
    // end, the number grows to the left from 288.
    CoinsCounter = newText(pictureGroup.get(), "16", 288, 17.5, TextFontBold, 18);
    CoinsCounter->anchorX = 1, CoinsCounter->anchorY = 0.5;
    CoinsCounter->setTextColor(0, 0, 0);
    CoinsCounter->name = "CoinsCounter";
    coinsIcon = newImageRect(pictureGroup.get(), "Images/GameCoins.png", 26, 18);
    coinsIcon->y = 8.5;
    showCount(*this);

    Answers = newGroup(screenGroup.get());
    Answers->name = "Answers";
    Answers->x = (rt().contentWidth() - 292) / 2;
    // The 226 is the height of the answer block: the last button starts at 44 + 3 * 48 = 188 and
    // is 38 high. The group's own y is taken off because Answers lies inside it; with topCut 0
    // both screen kinds give 252, just below the picture's end at 247.
    Answers->y = (g.isIphone5 ? 498 : 478) - 226 - screenGroup->y;
    // Made hidden, as it shares its room with the boosters until an answer is given.
    GameSteps = newGroup(Answers.get());
    GameSteps->isVisible = false;
    boostersG = getBoostersPanel(entry);
    Answers->insert(boostersG);
    boostersG->x = 1, boostersG->y = 0;

    std::array<int, 3> order{1, 2, 3};
    std::string first = q.Answer1().value_or("");
    if (first.find(':') == std::string::npos) {
        int r = draw(1, 3);
        // s depends on r: 2 or 3 when r is 1, otherwise 1 or 2. captionOrder counts on these
        // ranges.
        int s = r == 1 ? draw(2, 3) : draw(1, 2);
        order = captionOrder(first, r, s);
    }
    AnsData* records[] = {&ans1data, &ans2data, &ans3data};
    for (int i = 0; i < 4; ++i) {
        // The first three buttons are shuffled while number 4 stays at the bottom. The number
        // belongs to the answer and not to the place, so with the order 3, 1, 2 a tap on the top
        // button answers 3 and can be compared with the correct number directly.
        int a = i < 3 ? order[static_cast<size_t>(i)] : 4;
        auto b = std::make_shared<AnswerButton>();
        Answers->insert(b);
        b->name = "A" + std::to_string(a);
        b->a = a;
        b->caption = captionText(q, a);
        b->y = 44 + 48 * i;
        if (i < 3) *records[i] = AnsData{b->caption, a};
        widget::ButtonOptions o;
        o.defaultFile = o.overFile = "Images/GameAnswerB.png";
        o.width = 292, o.height = 38;
        o.label = b->caption;
        o.font = TextFont;
        o.fontSize = 16;
        o.labelColorDefault = o.labelColorOver = Color{255, 255, 255, 255};
        o.onRelease = [this, a](const TouchEvent&) {
            Sounds::onClick();
            AnswerClick(a);
        };
        b->button = widget::newButton(b.get(), o);
    }
}

void GameScene::startClock() {
    ticks = 0;
    auto level = curGame().Cat().Level();
    // Levels 1 and 2 wait half a second longer for the first tick; a category without a level gets
    // the shorter wait.
    double first = level && *level <= 2 ? 2500 : 2000;
    double startedAt = rt().now();
    timer::performWithDelay(
        first, [this, startedAt, first] { tick(startedAt, first); }, 1, Owner(visit));
}

// One beat of the clock: it takes a coin, though never below 1, uncovers a tile and plans the next
// beat. An answer ends it, because the pending beat finds isAnswered set and plans no other.
void GameScene::tick(double startedAt, double first) {
    RoundState& st = state();
    if (!view || st.isAnswered) return;
    ++ticks;
    st.curCoins = std::max(1, st.curCoins - 1);
    showCount(*this);
    Sounds::play(kTickSound);
    // The step is counted apart from the ticks, so it has its own limit of 16, the number of
    // tiles.
    if (st.uncoverStep <= 16) uncoverTile();
    // With a first wait of 2500 the sixteenth tick falls at 2500 + 15 * 1100 = 19000 ms. The
    // countdown then adds three seconds before the challenge is closed.
    if (ticks >= 16) {
        Sounds::play(kCountdownSound);
        startCountdown();
        return;
    }
    // Due from the start, so frames never add up to a drift.
    double due = startedAt + first + ticks * kTickMs;
    // If the first tick was due at 2500 and ran at 2530, the second is due at 3600 and waits 1070.
    // An overdue tick gets a delay of 0, never a negative one.
    timer::performWithDelay(
        std::max(0.0, due - rt().now()), [this, startedAt, first] { tick(startedAt, first); }, 1,
        Owner(visit));
}

void GameScene::uncoverTile() {
    RoundState& st = state();
    // Once the tiles are blown the step stands still as well.
    if (st.tilesBlown) return;
    auto tile = tileAtStep(st.uncoverStep);
    // A step listed in devilSeq turns its tile into a devil tile instead of fading it, as long as
    // the devil is active.
    bool devil = st.devilActive && std::find(st.devilSeq.begin(), st.devilSeq.end(),
                                             st.uncoverStep) != st.devilSeq.end();
    if (tile) {
        if (devil) {
            makeDevilTile(tile);
        } else {
            auto p = params(500);
            p.alpha = 0;
            transition::to(tile, p, Owner(visit));
        }
    }
    // Moves on even when no tile belongs to the step, so a short tilesOrder can't hold up the
    // clock.
    ++st.uncoverStep;
}

namespace {
// The white bubble of the countdown and the booster messages.
class Bubble : public Group {
  public:
    std::shared_ptr<RoundedRectObject> box;
    std::shared_ptr<TextObject> label;
    // Fits the box to the text and centres it again, so new texts must come through here and not
    // go to the label directly. A label 85 wide gives a box 100 wide starting at -50.
    void setText(const std::string& t) {
        label->setText(t);
        double w = label->width() + 15, h = label->height() + 4;
        box->setSize(w, h);
        box->x = -w / 2;
        label->x = 0, label->y = 2;
    }
};

std::shared_ptr<Bubble> newBubble(Group* parent, const std::string& text, double y) {
    auto b = std::make_shared<Bubble>();
    parent->insert(b);
    b->name = "bubble";
    b->x = G().LeftCut + rt().contentWidth() / 2;
    b->y = y;
    // The size of 10 by 10 is provisional; the setText at the end sets the real one, and needs
    // both box and label to exist.
    b->box = newRoundedRect(b.get(), 0, 0, 10, 10, 3);
    b->box->setFillColor(255, 255, 255, 214);
    b->label = newText(b.get(), text, 0, 2, TextFont, 15);
    b->label->anchorX = 0.5;
    b->label->setTextColor(0, 0, 0);
    b->setText(text);
    return b;
}
}  // namespace

void GameScene::showBubble(const std::string& text, double y, double lifeMs) {
    auto b = newBubble(view.get(), text, y);
    std::weak_ptr<Bubble> weak = b;
    timer::performWithDelay(
        lifeMs,
        [weak] {
            if (auto s = weak.lock()) s->removeSelf();
        },
        1, Owner(visit));
}

void GameScene::startCountdown() {
    auto bubble = newBubble(view.get(), "Tap somthing! Anything! 3..", 180);
    bubble->name = "countdown";
    countdown = bubble;
    std::weak_ptr<Bubble> weak = bubble;
    // Fires once a second, three times: the first adds "2..", the second "1..", and the third
    // closes the challenge.
    timer::performWithDelay(
        1000,
        [this, weak](TimerEvent& e) {
            auto b = weak.lock();
            if (state().isAnswered || e.count == 3) {
                if (b) b->removeSelf();
                // No button has the number 5, so AnswerClick books a miss without a chosen button.
                if (!state().isAnswered) AnswerClick(5);
                return;
            }
            if (b) b->setText(b->label->text() + (e.count == 1 ? "2.." : "1.."));
        },
        3, Owner(visit));
}

// One digit per challenge up to the current one, 1 for right and 0 for wrong: right, wrong, right
// gives "101". The current answer must be stored first, or its digit would be 0.
std::string GameScene::resultStripName() const {
    GameData rd = state().roundData;
    std::string digits;
    int n = static_cast<int>(rd.CurQ().value_or(1));
    for (int k = 1; k <= n; ++k) digits += rightAnswer(rd, k) ? '1' : '0';
    return resultStripFile(digits);
}

// Closes the challenge, for a tapped button as for a run-out clock: books the answer and the
// coins, shows the result and starts what follows. Setting isAnswered early makes a second call
// return at once and stops the clock.
void GameScene::AnswerClick(int a) {
    RoundState& st = state();
    if (st.isAnswered) return;
    auto chosen = answerButton(a);
    // A button marked as removed is no answer, and the challenge stays open.
    if (chosen && chosen->isRemoved) return;
    st.isAnswered = true;
    GlobalState& g = G();

    // Swallows touches and taps while the result shows; nextChallenge takes it away again.
    blocker = Utils::hitArea(view.get(), g.LeftCut, g.topCut, 360, 570);
    blocker->blocksInput = true;
    blocker->touch = [](TouchEvent&) { return true; };
    blocker->tap = [](TapEvent&) { return true; };
    blocker->name = "answerBlocker";

    GameData rd = st.roundData;
    int n = static_cast<int>(rd.CurQ().value_or(1));
    Question q = rd.question(n).Q();
    PlayerSide side(rd.Game());
    // Stored before the strip and the step marks are made, since both read the answer back through
    // rightAnswer.
    side.setAnswer(n, a);
    // No button has the number 0, so without a known correct answer the reply counts as wrong and
    // no green button appears.
    int correct = static_cast<int>(q.Correct().value_or(0));
    bool right = a == correct;
    if (right) {
        Sounds::play("new/Winning.mp3");
        rd.setCorrectCount(rd.CorrectCount().value_or(0) + 1);
        // The coins still left on the counter are the gain: an answer with 9 left adds 9 to the
        // total and puts 9 in this challenge's cell, while a miss leaves the total and puts 0.
        side.setTotal(side.total() + st.curCoins);
        side.setCells(n, st.curCoins);
    } else {
        Sounds::play("new/Wrong Ans 1.mp3");
        side.setCells(n, 0);
    }
    for (int k = 1; k <= 4; ++k)
        if (k != correct && k != a)
            if (auto b = answerButton(k)) b->alpha = 0.5;
    if (right)
        if (auto b = answerButton(a)) b->alpha = 1;

    // Hides the real button and draws a plain group in its place. The green one is 10 higher, so
    // it starts 5 further up to keep the same middle: 87 + 24 equals 92 + 19.
    auto replace = [this, &q](const AnswerButtonPtr& b, bool green) -> GroupPtr {
        if (!b) return nullptr;
        auto r = newGroup(Answers.get());
        r->name = green ? "correctButton" : "wrongButton";
        double w = green ? 302 : 292, h = green ? 48 : 38;
        r->x = green ? -6 : b->x;
        r->y = green ? b->y - 5 : b->y;
        newImageRect(r.get(),
                     green ? "Images/GameAnswerCorrectB.png" : "Images/GameAnswerWrongB.png", w, h);
        auto t = newText(r.get(), shownCaption(q, b->a), w / 2, h / 2, TextFont, 16);
        t->anchorX = t->anchorY = 0.5;
        t->setTextColor(255, 255, 255);
        b->isVisible = false;
        return r;
    };
    auto green = replace(answerButton(correct), true);
    if (!right && a != 5) replace(chosen, false);
    if (right && green) {
        gainAnim = Utils::CreateCoinsAnimation(Answers.get(), 0, 0, st.curCoins);
        gainAnim->xScale = gainAnim->yScale = 0.6;
        gainAnim->x = green->x + 302 - 10 - gainAnim->contentWidth() / 2;
        gainAnim->y = green->y + 12 + gainAnim->contentHeight() / 2;
        gainAnim->play();
    }

    // Shows the whole picture at once, whichever tiles were still covering it.
    for (auto& [key, tile] : gridData) tile->alpha = 0;

    // The strip of right and wrong answers so far.
    if (auto strip = newImage(view.get(), resultStripName())) {
        strip->name = "resultStrip";
        // Keeps a wide strip within 300: one of 600 gets 0.5, and the scales below are multiplied
        // by it.
        double f = strip->width() > 300 ? 300 / strip->width() : 1;
        strip->anchorX = strip->anchorY = 0.5;
        strip->x = g.LeftCut + rt().contentWidth() / 2, strip->y = 220;
        strip->xScale = strip->yScale = 0.5 * f;
        strip->alpha = 0;
        Owner owner(visit);
        auto grow = params(500);
        grow.xScale = grow.yScale = 0.85 * f;
        grow.y = 180;
        grow.alpha = 1;
        // The strip grows for 500 ms, stands for 500, stretches for 250 and fades for 250, so it
        // has removed itself after 1500 ms.
        grow.onComplete = [owner, f](const ObjPtr& o) {
            timer::performWithDelay(
                500,
                [o, owner, f] {
                    auto full = params(250);
                    full.xScale = f;
                    full.onComplete = [owner, f](const ObjPtr& o2) {
                        auto out = params(250);
                        out.xScale = out.yScale = 0.5 * f;
                        out.alpha = 0;
                        out.onComplete = [](const ObjPtr& o3) { o3->removeSelf(); };
                        transition::to(o2, out, owner);
                    };
                    transition::to(o, full, owner);
                },
                1, owner);
        };
        transition::to(strip, grow, owner);
    }

    // After the third challenge there is no next one to count down to; the result stays for 2.5
    // seconds and the round is handed on.
    if (n >= 3) {
        timer::performWithDelay(
            2500, [this] { handOn(); }, 1, Owner(visit));
        return;
    }
    createGameStep();
    GameSteps->isVisible = true;
    if (boostersG) boostersG->isVisible = false;
    showNextIn([this] { nextChallenge(); });
}

void GameScene::handOn() {
    GameData rd = state().roundData;
    // The round goes into the current game before the scene changes, and without waiting for the
    // server.
    curGame().set("GameData", rd.value());
    Owner owner(visit);
    // Both outcomes of the request end in this step, so a failed call doesn't hold the player
    // here. If the visit has ended by then, no scene is opened.
    auto next = [rd, owner] {
        whileShown(owner, [rd] {
            goToSceneOrBoard(rd.UserGame().State() == 2 ? scenes::Stats2 : scenes::Stats1);
        })();
    };
    auto me = G().CurUser.User().Ids().value_or("");
    ServerCalls_v2::GetUser(
        me,
        [next](service::Value v) {
            // An empty reply leaves the balance alone but still moves on.
            if (v) {
                service::UserSummary u(v);
                if (auto coins = u.Coins())
                    G().CurUser.User().setCoins(static_cast<int64_t>(std::llround(*coins)));
            }
            next();
        },
        [next](const service::ServiceError*) {
            // The results scene sends the answers; the balance stays as it was.
            Utils::Print("round: the balance could not be fetched after the round");
            next();
        });
}

void GameScene::createGameStep() {
    while (GameSteps->numChildren() > 0) GameSteps->child(1)->removeSelf();
    GameData rd = state().roundData;
    int n = static_cast<int>(rd.CurQ().value_or(1));
    auto mark = [&rd](int k) { return rightAnswer(rd, k) ? std::string("V") : std::string("X"); };
    // AnswerClick calls this after challenge 1 or 2 only, hence the two patterns. A right first
    // answer gives V, lit arrow, 2, plain arrow, 3.
    std::vector<std::string> names =
        n == 1 ? std::vector<std::string>{mark(1), "ArrOn", "2", "Arr", "3"}
               : std::vector<std::string>{mark(1), "ArrOn", mark(2), "ArrOn", "3"};
    double x = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        bool arrow = i % 2 == 1;
        double w = arrow ? 14 : 35, h = arrow ? 10 : 35;
        auto pic = newImageRect(GameSteps.get(), "Images/Steps/Step" + names[i] + ".png", w, h);
        pic->x = x, pic->y = arrow ? (35 - 10) / 2.0 : 0;
        pic->name = "Step" + names[i];
        x += w + 2;
    }
    // Takes off the gap after the last picture: 3 * 35 + 2 * 14 + 4 * 2 = 141.
    double width = x - 2;
    // The row is placed inside Answers, so that group's x has to come off the screen position.
    GameSteps->x = rt().contentWidth() / 2 - 10 - Answers->x - width / 2;
    GameSteps->y = 5;
}

// Leads from the answer to the next challenge in 4500 ms: 500 until the group is made, 1500 of
// waiting, 500 of fading in and 2000 for the digits.
void GameScene::showNextIn(std::function<void()> onEnd) {
    Owner owner(visit);
    timer::performWithDelay(
        500,
        [this, owner, onEnd] {
            GlobalState& g = G();
            NextIn = newGroup(view.get());
            NextIn->name = "NextIn";
            NextIn->x = g.LeftCut + rt().contentWidth() / 2;
            NextIn->y = g.topCut + 80;
            NextIn->alpha = 0;
            // Stands in for the 3 during the fade; digitStep clears it and puts its own digit on
            // the same middle.
            auto digit = newImageRect(NextIn.get(), "Images/3.png", 47, 56);
            digit->x = -23.5;
            std::weak_ptr<Group> weak = NextIn;
            timer::performWithDelay(
                1500,
                [weak, owner, onEnd] {
                    auto group = weak.lock();
                    if (!group) return;
                    auto fade = params(500);
                    fade.alpha = 1;
                    fade.onComplete = [weak, owner, onEnd](const ObjPtr&) {
                        digitStep(weak, owner, onEnd, 3);
                    };
                    transition::to(group, fade, owner);
                },
                1, owner);
        },
        1, owner);
}

void GameScene::nextChallenge() {
    RoundState& st = state();
    // The number must move first, because the layout of the next challenge reads it.
    st.roundData.setCurQ(st.roundData.CurQ().value_or(1) + 1);
    gainAnim = Utils::removeObject(gainAnim);
    NextIn = Utils::removeObject(NextIn);
    blocker = Utils::removeObject(blocker);
    screenGroup = Utils::removeObject(screenGroup);
    resetChallengeState();
    AfterLoad(false);
}

}  // namespace gameround
