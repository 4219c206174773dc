// The game's enums. Values that come from the wire and no enumerator names are kept as their
// number: every enum has an int underlying type, so fromWire<E>(n) holds any n.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/base/Record.h"

// ---- Debug modes ----
enum class DebugMode : int {
    None = 1,
    Log = 2,
    NoLog99 = 3,
    Full = 4,
    PreProd = 5,
    PreProdLog = 6
};
// Display names, in the order the picker lists them; empty for other values.
std::string DebugModeStr(DebugMode m);

// ---- Playboard tabs ----
enum class TabBarButtonIds : int {
    TabBarButtonPlayBoard = 1,
    TabBarButtonAllShares = 2,
    TabBarButtonChat = 3,
    TabBarButtonNots = 4,
    TabBarButtonSettings = 5,
};

// ---- Kinds of stored notifications (no 26 and 27) ----
enum class NotificationType : int {
    Challenge = 1,
    LvlUp = 2,
    Nudge = 3,
    LikeMe = 4,
    ApproveContribute = 5,
    Invite = 6,
    UnlockedMeAndFriends = 7,
    NudgeSecond = 8,
    Message = 9,
    MessageLowVersion = 10,
    NewBrainLevelAward = 11,
    NewShareAward = 12,
    NewCatMasterAward = 13,
    CountryHOF = 14,
    WorldHOF = 15,
    FriendsHOF = 16,
    SharesHOF = 17,
    FriendJoin = 18,
    Comment = 19,
    CommentLowVersion = 20,
    KeyRequest = 21,
    ChallengeWhileLocked = 22,
    NudgeWhileLocked = 23,
    KeyResponce = 24,
    KeyResponceAndUnlock = 25,
    KeyReqHaveOldVer = 28,
    AuthorHasCommented = 29,
    BrainLevelCompleted = 30,
};

// ---- Kinds of server events (no 1 and 27; SharesHOF/FriendsHOF differ from NotificationType) ----
enum class EventType : int {
    LvlUp = 2,
    Nudge = 3,
    LikeMe = 4,
    ApproveContribute = 5,
    InviteConnected = 6,
    InviteNotConnected = 7,
    NudgeSecond = 8,
    Message = 9,
    BrainLevelUp = 10,
    NewBrainLevelAward = 11,
    NewShareAward = 12,
    NewCatMasterAward = 13,
    CountryHOF = 14,
    WorldHOF = 15,
    SharesHOF = 16,
    FriendsHOF = 17,
    FriendJoin = 18,
    Comment = 19,
    HasCommentAndUpdate = 20,
    KeyRequest = 21,
    ChallengeWhileLocked = 22,
    NudgeWhileLocked = 23,
    KeyResponce = 24,
    KeyResponceAndUnlock = 25,
    LevelLocked = 26,
    UnlockedByPayment = 28,
    VersionUpgrade = 29,
    RateApp = 30,
    FBLikeUs = 31,
    ShareAwordAndShareHOF = 32,
    DoorOption = 33,
    StatWHOF = 34,
    StatCHOF = 35,
    StatLockLevel = 36,
    StatBrainLevelAward = 37,
    StatContribution = 38,
    StatBrainLevelUp = 39,
    HeaderTip = 40,
    GetBrainCells = 41,
    PasswordRecovery = 42,
    NewMission = 43,
    NewProgressMission = 44,
    AutoPost = 45,
};

// ---- Places where server events show ----
enum class EventPlaceType : int {
    OnLogin = 1,
    OnPopupOnWin = 4,
    OnLoginPopup = 5,
    OnHeaderTip = 6,
    OnSuccessAnimations = 8,
    Mission = 9,
    EndMission = 11,
    OnFlag = 12,
    OnAutoPost = 13,
};

// ---- Kinds of category pictures: the value is the folder on the static-content host ----
namespace CategoryImgType {
inline const std::string Main = "main";
inline const std::string Game = "game";
inline const std::string Master = "master";
inline const std::string FbMaster = "fb_master";
inline const std::string FbProdigy = "fb_prodigy";
inline const std::string Stat1 = "stat1";
inline const std::string GameBlue = "gameBlue";
}  // namespace CategoryImgType

enum class AlertActionType : int { NeverAgain = 1, Later = 2, Completed = 3 };

enum class Account : int {
    Pictowits = 0,
    Facebook = 1,
    FacebookPictowits = 2,
    FacebookPictowitsTransition = 3,
};
enum class UserStatus : int { Open = 1, Locked = 2 };
enum class Gender : int { Male = 1, Female = 2 };
enum class ErrorGroup : int { All = 0, Login = 1, Profile = 2 };
enum class CategoryRank : int { Rookie = 0, Master = 1, Star = 2, SuperStar = 3 };
enum class PopUpElementsType : int {
    Title = 1,
    Text = 2,
    Button = 3,
    Image = 4,
    Progress = 5,
    Success = 6,
    Failure = 7,
    Space = 8,
    ShareButton = 9,
};
enum class PopUpButtonActionType : int { None = 0, NextMission = 1, GoPlay = 3 };
enum class GameResult : int { None = 0, Win = 1, Lose = 2, Tie = 3 };
enum class HintType : int { None = 0, Category = 1, HOF = 2, Progress = 3, Win = 4 };
enum class UserListBGType : int { None = 0, TopAndBottom = 1, All = 2 };
enum class LoaderPriority : int { Low = 0, Medium = 1, High = 2 };
enum class QuestionStatus : int {
    All = 0,
    Running = 1,
    New = 2,
    NewFBUser = 3,
    Review = 4,
    ContentOk = 10,
    Declined = 11,
    Legal = 20,
    LegalApproved = 21,
    LegalDeclined = 22,
    Approved = 30,
    UserReport = 98,
    Removed = 99,
};

// The profile error types are texts; each is also the key of its message.
namespace ProfileErrorType {
inline const std::string DuplicateEmail = "DuplicateEmail";
inline const std::string DuplicateFacebookId = "DuplicateFacebookId";
inline const std::string OldPasswordNotMatch = "OldPasswordNotMatch";
inline const std::string EmptyLocation = "EmptyLocation";
inline const std::string LessThan6Characters = "LessThan6Characters";
inline const std::string EmptyPassword = "EmptyPassword";
inline const std::string EmailNotValid = "InvalidCharacters";
inline const std::string EmptyEmail = "EmptyEmail";
inline const std::string EmptyLastName = "EmptyLastName";
inline const std::string EmptyFirstName = "EmptyFirstName";
}  // namespace ProfileErrorType

// ---- Wire values ----
template <class E>
constexpr E fromWire(int64_t n) {
    return static_cast<E>(static_cast<int>(n));
}
template <class E>
constexpr int wire(E e) {
    return static_cast<int>(e);
}
// The enum value of a record field; absent when the field holds no whole number.
template <class E>
std::optional<E> enumOf(const rec::Json* v) {
    auto n = rec::asInt(v);
    if (!n) return std::nullopt;
    return fromWire<E>(*n);
}
