// The records of a game about to start or being played, the round record the service sends, and
// the side rule that tells which answer fields of a round belong to the player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "service/ServiceRecords.h"
#include "shell/base/Record.h"
#include "shell/base/UserDashboardData.h"

namespace gameround {

using service::Question;
using service::QuestionEntry;

// The other player of a game about to be started.
struct Opponent : rec::Record {
    using Record::Record;
    REC_USERID(uid)
    REC_NUMBER(scoreMe)
    REC_NUMBER(score)
    REC_NUMBER(coins)
    REC_SUB(PersonName, Name)
    REC_TEXT(FriendPic)
    REC_LIST(Category, Categories)
};

// A booster the opponent used against the player.
struct OpponentTool : rec::Record {
    using Record::Record;
    REC_INT(QuestionNum)
    REC_INT(Id)
};

// The round row: ids, players, both sides' answers and brain cells.
struct Game : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_ID(CategoryId)
    REC_USERID(UserIds)
    REC_USERID(UserId2s)
    REC_USERID(WinnerIds)
};

// One round as the service sends it, with what the client adds (CurQ, CorrectCount, isSee).
struct GameData : rec::Record {
    using Record::Record;
    REC_SUB(QuestionEntry, Q1)
    REC_SUB(QuestionEntry, Q2)
    REC_SUB(QuestionEntry, Q3)
    REC_SUB(::gameround::Game, Game)
    REC_SUB(::UserGame, UserGame)
    REC_LIST(OpponentTool, OpponentTools)
    GameData LastGame() const { return sub<GameData>("LastGame"); }
    REC_INT(FriendTotalCoins)
    REC_INT(CurQ)
    REC_INT(CorrectCount)
    REC_BOOL(isSee)

    // Q1, Q2 or Q3; absent for any other n.
    QuestionEntry question(int n) const;
};

// What a round record lacks to be played: each of Q1 to Q3 with its picture (Img) and the
// captions of its first three buttons (Answer1 to Answer3 of Q), as "Q2.Img, Q3". Empty when
// nothing is missing.
std::string missingForPlay(const GameData& round);

// The game being started or played.
struct CurGame : rec::Record {
    using Record::Record;
    REC_SUB(Category, Cat)
    REC_SUB(Category, LastCat)
    REC_INT(State)
    REC_BOOL(isNewGame)
    REC_SUB(Opponent, With)
    REC_SUB(::gameround::GameData, GameData)
};

// Views over G().CurGame and G().LastGame, sharing them.
CurGame curGame();
GameData lastGame();

// A round id of 0, as a number or as a text.
bool isZeroId(const std::optional<rec::WireId>& id);

// The player's own fields of a round row: those beginning "User" without a digit when UserIds of
// the row is the signed-in player, else those beginning "User2". Nothing of the other side is
// read or written through it.
class PlayerSide {
  public:
    explicit PlayerSide(Game game);
    bool isFirstPlayer() const { return first_; }
    // "UserAnswer2" or "User2Answer2" for rest "Answer2".
    std::string field(const std::string& rest) const;

    std::optional<int64_t> answer(int n) const;
    void setAnswer(int n, int64_t caption);
    std::optional<int64_t> cells(int n) const;
    void setCells(int n, int64_t cells);
    // An absent total counts from 0.
    int64_t total() const;
    void setTotal(int64_t total);

  private:
    Game game_;
    bool first_;
};

}  // namespace gameround
