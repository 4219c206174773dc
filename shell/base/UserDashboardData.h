// The signed-in player's dashboard record and its parts, as views over the service's JSON.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/base/Enums.h"
#include "shell/base/Record.h"

struct Category : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_TEXT(Name)
    REC_INT(Level)
    REC_INT(Wins)
    REC_INT(Order)
    REC_TEXT(RankName)
};

struct LinkedAccount : rec::Record {
    using Record::Record;
    REC_TEXT(Name)
    REC_USERID(Ids)
};

struct Hint : rec::Record {
    using Record::Record;
    std::optional<HintType> Type() const { return enumOf<HintType>(field("Type")); }
    REC_INT(CategoryId)
    REC_BOOL(IsHOF)
    REC_INT(Progress)
    REC_INT(Total)
    REC_BOOL(Won)
};

struct PersonName : rec::Record {
    using Record::Record;
    REC_TEXT(FName)
    REC_TEXT(LName)
};

// One match as the player sees it: the opponent is the other side, Turn 2 is the player's move.
struct PlayerSideGame {
    std::optional<std::string> opponentId;
    std::optional<int64_t> opponentScore, myScore;
    std::optional<int64_t> Turn;
    bool isMyMove() const { return Turn == 2; }
};

struct UserGame : rec::Record {
    using Record::Record;
    REC_USERID(UserIds)
    REC_USERID(OpponentId)
    REC_USERID(UserId2s)
    REC_INT(Turn)
    REC_INT(Score)
    REC_INT(Score2)
    REC_INT(OpponentScore)
    REC_INT(MyScore)
    REC_INT(State)
    REC_ID(CurrentGameId)
    REC_ID(CatId)
    REC_ID(LastGameId)
    REC_ID(LastGameCatId)
    REC_SUB(PersonName, Name)
    REC_TEXT(OpponentName)
    REC_TEXT(OpponentPicture)
    REC_INT(OpponentCoins)
    REC_BOOL(IsOpponentOnline)
    REC_BOOL(IsOpponentOldVersion)
    REC_BOOL(IsNudge)
    REC_BOOL(HasNewMessage)
    REC_INT(NumOfNewMessages)
    REC_SUB(::Hint, Hint)

    // Player 1: `UserIds`, or `OpponentId` where it is absent.
    std::optional<std::string> player1() const;
    // Player 1's and player 2's scores, with their fallbacks.
    std::optional<int64_t> score1() const;
    std::optional<int64_t> score2() const;
    // The readers' rule; the stored record is left as it is.
    PlayerSideGame seenBy(const std::optional<std::string>& myId) const;
    // Seen by the signed-in player.
    PlayerSideGame seenByPlayer() const;
};

struct LockedInfo : rec::Record {
    using Record::Record;
    REC_INT(StartCount)
    // The lock's remaining seconds as text; "0" once the countdown has run out.
    REC_TEXT(RemaindSeconds)
};

struct ExtInfo : rec::Record {
    using Record::Record;
    REC_SUB(::LockedInfo, LockedInfo)
};

struct Campaign : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_INT(Type)
    REC_TEXT(Action)
    REC_TEXT(Picture)
    // An in-app action's number, sent as a number or as a numeric text.
    std::optional<int64_t> ActionNumber() const { return intField("Action"); }
};

struct Badges : rec::Record {
    using Record::Record;
    REC_INT(ContributionsNum)
    REC_INT(currentBrainLevel)
    REC_LIST(rec::Record, CatLevels)
};

// A social-network friend as far as the foundation reads one.
struct Friend : rec::Record {
    using Record::Record;
    REC_USERID(uid)
    REC_USERID(Ids)
    REC_TEXT(first_name)
    REC_TEXT(last_name)
    REC_TEXT(pic_square)
    REC_TEXT(Picture)
    REC_BOOL(IsOnline)
    REC_INT(Coins)
};

struct User : rec::Record {
    using Record::Record;
    REC_USERID(Ids)
    REC_TEXT(FirstName)
    REC_TEXT(LastName)
    REC_TEXT(Email)
    std::optional<::Gender> Gender() const { return enumOf<::Gender>(field("Gender")); }
    void setGender(std::optional<::Gender> g) {
        set("Gender", g ? std::optional<rec::Json>(wire(*g)) : std::nullopt);
    }
    REC_ID(CountryId)
    REC_TEXT(Picture)
    REC_INT(Coins)
    REC_INT(TotalLevel)
    std::optional<UserStatus> Status() const { return enumOf<UserStatus>(field("Status")); }
    void setStatus(std::optional<UserStatus> s) {
        set("Status", s ? std::optional<rec::Json>(wire(*s)) : std::nullopt);
    }
    REC_BOOL(IsNewUser)
    REC_BOOL(IsChatFriendsOnly)
    // A number or a text of digits.
    REC_NUMBER(AppVersion)
    REC_LIST(LinkedAccount, Accounts)
    REC_LIST(Category, Cats)
};

struct UserDashboardData : rec::Record {
    using Record::Record;
    REC_SUB(::User, User)
    REC_LIST(UserGame, Games)
    REC_LIST(rec::Record, Nots)
    REC_LIST(rec::Record, UserEvents)
    REC_SUB(::ExtInfo, ExtInfo)
    REC_SUB(::Campaign, Campaign)
    REC_SUB(::Badges, Badges)
    REC_INT(ConversationsNum)
    REC_TEXT(LastCachePicUpdate)
    REC_ID(LatestPublishedQuestionId)
    REC_LIST(Category, Categories)
    REC_LIST(Friend, FriendsUsing)
    REC_LIST(Friend, FriendsNotUsing)
    REC_BOOL(doNotUpdateData)
    REC_INT(CountryRate)
    REC_INT(GlobalRate)
    REC_INT(ContributionRate)
    REC_BOOL(WrongDoorChose)

    // Moves the record's `Categories` to `Cats` of `User`, leaving `Categories` absent.
    void moveCategoriesToCats();
};
