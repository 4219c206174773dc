// The score card: the player's card at the left and the opponent's at the right, each with its
// picture, name and rounds won, after a round with each side's brain cells; a tap flips a card to
// show that player's balance after the round.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Display.h"
#include "shell/base/Enums.h"

namespace gameround::ScoreView {

// The fourteen arguments of a card pair, in the callers' order.
struct Options {
    std::string myId{};
    std::optional<std::string> friendId{};
    std::string friendName{};
    // Receives the cards, the balance boxes and "VS"; required.
    platform::GroupPtr parent{};
    double myCoins = 0;
    double friendCoins = 0;
    double myBalance = 0;
    double friendBalance = 0;
    double myScore = 0;
    double friendScore = 0;
    // The brain-cell row on both cards; without it names and scores stand 10 lower.
    bool showCoins = false;
    // Given only together with showCoins.
    std::optional<GameResult> result{};
    // How far both cards stand in from the sides, beyond 5.
    double inset = 0;
    // The opponent's picture address; by friendId when absent.
    std::optional<std::string> friendPicPath{};
};

// One card. Its origin is the card's centre, so that it flips in place. `nameT` is its name text
// (`name` is the display name every object has).
class Card : public platform::Group {
  public:
    std::shared_ptr<platform::TextObject> nameT, score, coinsT;
    std::shared_ptr<platform::ImageObject> coins, cardPic, crown;
};
using CardPtr = std::shared_ptr<Card>;

// The hidden balance box over a card; its text carries `number`, the balance the caller gave.
class BalanceBox : public platform::Group {
  public:
    std::shared_ptr<platform::TextObject> text;
};
using BalanceBoxPtr = std::shared_ptr<BalanceBox>;

// The pair the module holds: building a new one replaces it.
struct Pair {
    std::weak_ptr<Card> me, friendCard;
    std::weak_ptr<BalanceBox> myBox, friendBox;
    std::weak_ptr<platform::TextObject> vs;
    std::weak_ptr<platform::Group> parent;
    double myCoins = 0, friendCoins = 0;
    std::optional<GameResult> result;
    double inset = 0;
};
const Pair& held();

// A card is flipped; shared by every pair. Building a pair clears both.
extern bool meInTransition;
extern bool friendInTransition;

// Builds a pair into options.parent; the caller places the group. Nothing without a parent.
void GetScreen(const Options& options);

// Flips the card to the box showing `number` of text plus amount for one second; onDone at the
// end, also when the pair was removed meanwhile.
void ShowTotalCoins(const CardPtr& card, const BalanceBoxPtr& box,
                    const std::shared_ptr<platform::TextObject>& text, double amount,
                    std::function<void()> onDone);

// Card size and the top of the cards in the parent.
inline constexpr double cardWidth = 137, cardHeight = 76, cardsTop = 120;

}  // namespace gameround::ScoreView
