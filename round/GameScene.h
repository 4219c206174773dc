// The round scene "StoryBoard.Game": the cover and the round's loading, three picture challenges
// under sixteen tiles with the falling brain-cell count, and the boosters.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Timer.h"
#include "platform/widget/Button.h"
#include "round/GameRecords.h"
#include "shell/kit/Loader.h"
#include "shell/kit/NumberAnimations.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/UIUtils.h"

namespace gameround {

// Registers the round scene.
void install();

// Ids shared with the service (toolId of UseTool, Id of OpponentTools).
enum class BoosterTypes : int {
    DevilBooster = 1,
    SpeedBooster = 2,
    MagicBooster = 3,
    BlowBooster = 4,
    CannonBooster = 5,
};
int boosterPrice(BoosterTypes type);

// What the scene keeps for the app's run; its display is rebuilt at each creation.
struct RoundState {
    GameData roundData;
    int curCoins = 16;
    std::vector<int64_t> tilesOrder;
    int uncoverStep = 1;
    bool isLoading = true;
    bool isAnswered = false;
    bool devilActive = false;
    std::vector<int64_t> devilSeq;
    bool devilSoundPending = true;
    bool tilesBlown = false;
    double spentCoins = 0;
    int cannonQty = 0;
    int loadRetries = 0;
    bool isHandlingLoadError = false;
    Loader::OverlayPtr loader;
    // Per challenge (index 1 to 3): the picture is in the caches folder, and its decode, held
    // until the challenge is laid out.
    std::array<bool, 4> pictureReady{};
    std::array<platform::PicturePtr, 4> heldPicture{};
};
RoundState& state();
// The state as the app has it at start; tests call it between cases.
void resetRoundState();
// curCoins 16, new tilesOrder and devilSeq, uncoverStep 1, and the per-challenge flags.
void resetChallengeState();

class Tile : public platform::Group {
  public:
    std::shared_ptr<platform::RoundedRectObject> BG;
    std::shared_ptr<platform::ImageObject> catPic, devil;
};
using TilePtr = std::shared_ptr<Tile>;

class AnswerButton : public platform::Group {
  public:
    int a = 0;
    bool isRemoved = false;
    std::string caption;
    platform::widget::ButtonPtr button;
};
using AnswerButtonPtr = std::shared_ptr<AnswerButton>;

class BoosterButton : public platform::Group {
  public:
    BoosterTypes type = BoosterTypes::MagicBooster;
    bool isRemoved = false;
    bool insufficientCoins = false;
    // Parts the animations move.
    std::shared_ptr<platform::ImageObject> icon, stars, plunger, smile, bomb, ball;
    std::shared_ptr<platform::TextObject> count;
    Utils::CoinsAnimationPtr price;
    void dim();
};
using BoosterButtonPtr = std::shared_ptr<BoosterButton>;

class BoostersPanel : public platform::Group {
  public:
    BoosterButtonPtr cannon, wand, tnt, devil;
};
using BoostersPanelPtr = std::shared_ptr<BoostersPanel>;

// A record of one caption on the first three buttons.
struct AnsData {
    std::string label;
    int a = 0;
};
extern AnsData ans1data, ans2data, ans3data;

class GameScene : public SceneBase {
  public:
    // ---- loading and cover ----
    void loadRound();
    void AfterLoad(bool flag = false);
    void LoadGameImgs(GameData record, std::function<void()> onFirstReady, bool forRound = true);
    void onTapToPlay();
    void backAction();

    // ---- challenge play ----
    void layoutChallenge();
    void startClock();
    void AnswerClick(int caption);
    void createGameStep();
    void showNextIn(std::function<void()> onEnd);
    // The 3-2-1's pictures and the result strip's name for the challenges played so far.
    std::string resultStripName() const;

    // ---- boosters ----
    BoostersPanelPtr getBoostersPanel(const QuestionEntry& q);
    void checkForActiveBoosters();
    void remove2answers();
    void blowAllTiles();
    void makeDevilTile(const TilePtr& tile);
    void useWand(bool byCannon = false);
    void useTNT(bool byCannon = false);
    void useDevil();
    void useCannon();
    void showRedGlow();
    // Decodes the pictures the boosters' effects show off the loop, at the display's pixels,
    // and holds them for the visit, so that no frame of an effect waits on a decode or a stretch.
    void holdBoosterPictures();

    // Uncovers the tile of the present step, as the clock does.
    void uncoverTile();
    TilePtr tileAtStep(int step) const;
    AnswerButtonPtr answerButton(int a) const;
    QuestionEntry currentQuestion() const;

    platform::GroupPtr screenGroup, pictureGroup, Answers, GameSteps, TapToPlayG, AfterLoadG,
        topHeaderG, NextIn, countdown, glow;
    platform::ObjPtr background, blocker;
    std::function<void()> AfterLoadGShow;
    BoostersPanelPtr boostersG;
    std::map<std::string, TilePtr> gridData;
    std::shared_ptr<platform::TextObject> CoinsCounter;
    std::shared_ptr<platform::ImageObject> coinsIcon;
    UIUtils::BalanceGroupPtr balanceGroup;
    Utils::CoinsAnimationPtr gainAnim;
    std::shared_ptr<platform::ImageObject> coverCatPic;
    platform::ObjPtr backBRect;
    // Held while the visit lasts, so later tiles share one decode.
    platform::PicturePtr catPicture;
    std::vector<platform::PicturePtr> boosterPictures;
    int ticks = 0;

  private:
    void build() override;
    void entered() override;
    void left() override;
    void buildCover();
    void buildHeader();
    void onRoundRecord(const rec::Json& record);
    static void urgeUpdate(const platform::Owner& owner);
    void loadFailed();
    // The connection alert, then the board.
    void connectionAlert();
    void tick(double startedAt, double first);
    void startCountdown();
    void handOn();
    void nextChallenge();
    void showBubble(const std::string& text, double y, double lifeMs);
    void sendUseTool(BoosterTypes type, std::function<void(service::Value)> ok);
    // Lays out a challenge whose picture was still coming, once it is there.
    std::function<void()> waitingLayout_;
};

// The caption numbers of the first three buttons: 1, 2, 3 when answer1 holds ":", else the order
// that the draws r (1 to 3) and s (1 to 2 for r 2 and 3, 2 to 3 for r 1) pick.
std::array<int, 3> captionOrder(const std::string& answer1, int r, int s);
// The result strip's picture for the digits of the challenges played ("Images/Game/10.png").
std::string resultStripFile(const std::string& digits);

// The pictures the boosters' effects show once a challenge is laid out, held by each visit.
std::vector<std::string> boosterEffectPictures();

// The round scene while it shows, else null.
std::shared_ptr<GameScene> currentGameScene();

// Goes to a results scene by name, or to the board when that scene is not there yet.
void goToSceneOrBoard(const std::string& name);

}  // namespace gameround
