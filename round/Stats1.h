// The results after starting a round, "StoryBoard.Stats1": the answers go to the service, the
// three challenges come in one by one with the brain cells won on each, then their sum and
// "Challenges sent to" the opponent, with the way back to the board.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "platform/widget/Button.h"
#include "platform/widget/ScrollView.h"
#include "round/ChallengeDetails.h"
#include "round/GameRecords.h"
#include "shell/kit/SceneBase.h"
#include "shell/kit/UIUtils.h"
#include "shell/kit/UserList.h"

namespace gameround {

// Registers the scene.
void installStats1();

// One row of a challenges list.
struct ResultRow {
    QuestionEntry Q;
    // 1 to 4 the caption chosen, 5 a time-out.
    std::optional<int64_t> A;
    int64_t Acoins = 0;
    double rowHeight = 65;
};

// What the scene keeps for the app's run; its display is rebuilt at each creation.
struct Stats1State {
    GameData round;
    bool detailsEnabled = false;
};
Stats1State& stats1State();

inline const std::string saveFailedTitle = "Error";
inline const std::string saveFailedText =
    "Your last game wasn't saved, please check your internet connection.";

// The right caption of a challenge: the one numbered Correct, or for 4 "None" when AllORNone is
// 2, else "All".
std::string rightCaption(const service::Question& q);

class Stats1Scene : public SceneBase {
  public:
    // Moves the lower part of the scene by h for a details pane (0: back to rest).
    void toggleBottomG(double h);

    platform::widget::ScrollViewPtr scrollArea;
    platform::GroupPtr bottomG, backB;
    platform::ObjPtr dropDownlistBG, sumBG, logoRect, backBRect;
    std::shared_ptr<platform::TextObject> sumT, sentT, titleT;
    platform::GroupPtr friendPic;
    platform::widget::ButtonPtr goToPlayboard;
    Utils::UserListPtr list;
    std::vector<ResultRow> rows;
    std::vector<ChallengeDetailsPtr> panes;
    UIUtils::BalanceGroupPtr balanceGroup;

  private:
    void build() override;
    void entered() override;
    void sendAnswers();
    // The answers did not reach the service: the line that says they were sent, and the
    // opponent's picture beside it, never show.
    void answersNotSent();
    void buildHeader();
    void buildContent();
    void buildRow(int position, const Utils::UserListRowPtr& row);
    void buildBottom(double top);
    void present();
    void showAll();
    bool notSent_ = false;
};

// The scene while it shows, else null.
std::shared_ptr<Stats1Scene> currentStats1();

}  // namespace gameround
