// The category choice: over the playboard, the match's score card at the top and one row per
// category of the player with both players' victories in it; a tap starts the round.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Display.h"
#include "round/GameRecords.h"
#include "shell/kit/NavigationView.h"

namespace gameround {

class Categories : public NavigationView {
  public:
    static std::shared_ptr<Categories> New(platform::Group* parent = nullptr) {
        return Screen::make<Categories>(parent);
    }
    // Builds the screen for the opponent and returns its group; the flag changes nothing. The
    // caller gives the group its `Close`.
    platform::GroupPtr GetScreen(const Opponent& opponent, bool flag = false);

    // One row per category, in the order shown.
    std::vector<platform::GroupPtr> rows;
    platform::GroupPtr header, scoreGroup;
    bool ready = false;

    // The texts of a row's two lines.
    static std::string myLine(std::optional<int64_t> wins);
    // ": 1 victory", ": 3 victories", ": Rookie victories".
    static std::string opponentPart(const std::string& count);
    // Sorts Cats of User of CurUser in place: catIdToShowFirst's category first when set, then
    // the rest by Order (stable).
    static void orderCategories();

    // Where the rows stand: the first under the score header, 80 apart.
    static constexpr double firstPlace = 80, placeGap = 80;

  protected:
    Categories() = default;

  private:
    void leave();
    void buildHeader(const Opponent& opponent);
    platform::GroupPtr buildRow(const Category& cat, int place);
    void writeOpponentVictories(const platform::GroupPtr& row, const Category& cat);
    void slideIn(int place);
    void startMarker(const platform::GroupPtr& row);
    void onTap(const Category& cat);

    Opponent opponent_;
    std::function<void()> baseLeave_;
};

// The playboard's builder of the category choice: the screen's group for an opponent record.
using CategoriesSlot = std::function<platform::GroupPtr(const rec::Record& opponent)>;
// Fills a slot of that shape with the category choice.
void installCategories(CategoriesSlot& slot);

}  // namespace gameround
