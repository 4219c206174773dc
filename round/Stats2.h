// The results of a completed round, "StoryBoard.Stats2": both players' answers and brain cells,
// who won the round and took the pot, the score card, and the way on to the next round. A fresh
// result sends the player's answers first; a replay shows the previous round as the service
// recorded it, and leads into the opponent's new round.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "platform/widget/Button.h"
#include "platform/widget/ScrollView.h"
#include "round/AnswersList.h"
#include "round/GameRecords.h"
#include "shell/base/Enums.h"
#include "shell/kit/Loader.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/UIUtils.h"
#include "social/FB.h"

namespace gameround {

// Registers the scene and fills G().updateStat2Evenets.
void installStats2();

// What the scene's module keeps for the app's run; the display is rebuilt at each creation.
struct Stats2State {
    bool IsLastGame = false;
    bool isJustLocked = false;
    bool showGameShareButton = false;
    Loader::OverlayPtr newLoaderAnim;
    bool detailsEnabled = false;
    bool connAlertShown = false;
};
Stats2State& stats2State();

inline const std::string connectionTitle = "Connection Problems";
inline const std::string connectionText =
    "Err....Your internet connection is too slow at the moment. Try playing again shortly!";

// Win for the player's id, Lose for the round row's other player, else Tie.
GameResult decideResult(const Game& game, const std::optional<std::string>& winnerId,
                        const std::string& myId);

class Stats2Scene : public SceneBase {
  public:
    // Runs the entry again (again), or takes the loaded current round's previous round as
    // LastGame and then enters again.
    void AfterLoad(bool again, const rec::Json& current = {});

    platform::GroupPtr header, backB, bottomG, scoreGroup;
    platform::ObjPtr logoRect;
    platform::widget::ScrollViewPtr scrollArea;
    UIUtils::BalanceGroupPtr balanceGroup;
    std::shared_ptr<platform::TextObject> lastRoundT, resultT, nextT;
    platform::widget::ButtonPtr letsPlayB, shareB;
    results::AnswersListPtr answers;
    // The round shown.
    GameData shown;
    GameResult result = GameResult::Tie;
    // The social-network object of the share, kept while it posts.
    FB::ObjectPtr fb;

    void addScreenObjects(double myScore, double friendScore, double myCoins, double friendCoins,
                          double myBalance, double friendBalance,
                          const std::optional<std::string>& winnerId, bool isNew);
    void rebuildBalanceGroup();

  private:
    void build() override;
    void entered() override;
    void buildHeader();
    void buildScrollArea();
    void entering();
    void loadCurrentRound();
    void sendAnswers(double myScore, double friendScore, double myCoins, double friendCoins,
                     double myBalance, double friendBalance);
    void buildShareButton(double top);
    void buildBottom(bool isNew);
    void showNextRound(bool isNew);
    void leave(bool isNew);
    void makeAnswersList();
    // The loader of this visit shows: a second entry starts none.
    bool loaderShown_ = false;
};

// The scene while it shows, else null.
std::shared_ptr<Stats2Scene> currentStats2();

// The global function of the same name: lays out the result on the scene that shows.
void addScreenObjects(double myScore, double friendScore, double myCoins, double friendCoins,
                      double myBalance, double friendBalance,
                      const std::optional<std::string>& winnerId, bool isNew);

// Fetches the player's server events and walks this scene's places on its view; onDone, when
// given, as soon as the walk has started. Nothing happens without the scene, or on a failure.
void updateStat2Evenets(std::function<void()> onDone);

}  // namespace gameround
