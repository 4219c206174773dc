// The answers list of a completed round: the three challenges one under the other with both
// players' marks and brain cells, the two sums under them, and each row's details pane.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Display.h"
#include "platform/core/Lifetime.h"
#include "platform/widget/ScrollView.h"
#include "round/ChallengeDetails.h"
#include "round/GameRecords.h"
#include "shell/kit/UserList.h"

namespace gameround::results {

// One challenge of the round with both sides' answers and cells.
struct ResultRow {
    QuestionEntry Q;
    // 1 to 4 the caption chosen, 5 a time-out.
    std::optional<int64_t> A, A2;
    int64_t Acoins = 0, Acoins2 = 0;
    double rowHeight = 58;
};

// Rows 1 to 3 of a round, the player's side by the round row's own ids.
std::vector<ResultRow> resultRows(const GameData& round);

// Each side's per-challenge cells added up; they need not match the round totals.
struct Sums {
    int64_t me = 0, other = 0;
};
Sums sumsOf(const std::vector<ResultRow>& rows);
// The list leaves room for the share button: my sum above the other, both at least 50.
bool roomForShare(const Sums& sums);

inline constexpr double listWidth = 296, rowWidth = 284, rowHeight = 58;

// What the scene lends the list.
struct Host {
    std::weak_ptr<platform::widget::ScrollView> scrollArea{};
    // Owns the list's timers and transitions.
    platform::Owner owner{};
    std::function<bool()> detailsEnabled{};
    // The next-round group as it stands when a pane moves the lower part; may be null.
    std::function<platform::ObjPtr()> bottomG{};
};

class AnswersList {
  public:
    AnswersList(Host host, GameData round);

    // Builds the list into the scrolling content and lets the rows come in; sets and gives
    // whether the layout has room for the share button. Nothing once the content is gone.
    bool showResults();
    // The list view of the rows, hidden until their turn.
    Utils::UserListPtr GetRows(double top);
    // Fetches the round's three pictures into the cache, all at once; onAll after the third,
    // onFailed once per picture that cannot be fetched.
    void fetchPictures(std::function<void()> onAll, std::function<void()> onFailed);
    // Moves the lower part of the scene to its resting place plus h for a details pane.
    void toggleBottomG(double h);

    std::vector<ResultRow> rows;
    Sums sums;
    Utils::UserListPtr list;
    platform::ObjPtr dropDownlistBG, fixedBG, LsumBG, RsumBG;
    std::shared_ptr<platform::TextObject> meSumT, friendSumT;
    std::vector<ChallengeDetailsPtr> panes;

  private:
    void buildRow(int position, const Utils::UserListRowPtr& row);
    void letRowsIn();

    Host host_;
    GameData round_;
};
using AnswersListPtr = std::shared_ptr<AnswersList>;

}  // namespace gameround::results
