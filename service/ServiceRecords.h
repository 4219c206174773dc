// The records the service methods take and hand on: request records that screens fill, thin views
// over the decoded replies, and what an error callback gets.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Paths.h"
#include "shell/base/Record.h"

namespace service {

using Json = rec::Json;

// A decoded reply value; empty when the reply carried none (a JSON null counts as none).
using Value = std::shared_ptr<Json>;

// What an error callback gets; the callbacks receive a null pointer for "no value" (no player
// logged in, and the chat methods that fail without one).
struct ServiceError {
    enum class Kind {
        Exchange,  // the platform's record of the failed exchange
        Rejected,  // a decoded reply whose IsSuccess is false
    };
    Kind kind = Kind::Exchange;
    int status = -1;
    bool isError = true;
    std::string response;
    std::optional<std::string> Message;
    // The decoded reply (Rejected only).
    Value body;

    // Message, else Message of d of the decoded reply.
    std::optional<std::string> messageToShow() const;
};

using Ok = std::function<void(Value)>;
using Err = std::function<void(const ServiceError*)>;

// What a reader needs Value of d to be.
enum class Shape { Any, Object, List, Text };

// Value of d of a second-service reply. Empty, with one log line that names `who`, when the
// reply is absent or not JSON, has no d object, its Value is absent or null, or is not of the
// shape asked for.
std::optional<Json> valueOf(const Json* reply, std::string_view who, Shape shape = Shape::Any);
inline std::optional<Json> valueOf(const Value& reply, std::string_view who,
                                   Shape shape = Shape::Any) {
    return valueOf(reply.get(), who, shape);
}
// The same for the reply's text.
std::optional<Json> valueOf(std::string_view replyText, std::string_view who,
                            Shape shape = Shape::Any);

// ---- Request records ----

struct LoginParams {
    std::optional<int> account;
    std::optional<std::string> email;
    std::optional<std::string> pass;
    std::optional<std::string> id;
    std::optional<std::string> first_name;
    std::optional<std::string> last_name;
    std::optional<std::string> gender;
    std::optional<std::string> location;
};

struct SignUpParams {
    std::optional<std::string> fName;
    std::optional<std::string> lName;
    std::optional<std::string> email;
    std::optional<std::string> pass;
    std::optional<rec::WireId> location;
    std::optional<std::string> gender;
    std::optional<std::string> Img;
    platform::Folder baseDir = platform::Folder::Temporary;
};

struct ContributionForm {
    std::optional<rec::WireId> CatId;
    std::optional<int> Answer;
    std::optional<std::string> Anser1;
    std::optional<std::string> Anser2;
    std::optional<std::string> Anser3;
    std::optional<std::string> describe;
    std::optional<bool> isShow;
    std::optional<double> maskX;
    std::optional<double> maskY;
    // A file of the caches folder.
    std::optional<std::string> Img;
};

// ---- Reply records ----

// A record whose root is a list: each element as a view of type V.
template <class V>
struct ListOf : rec::Record {
    using Record::Record;
    std::vector<V> rows() const {
        std::vector<V> out;
        const Json* l = node();
        if (!l || !l->is_array()) return out;
        for (size_t i = 0; i < l->size(); ++i) out.push_back(element<V>(i));
        return out;
    }
};

struct NameOnly : rec::Record {
    using Record::Record;
    REC_TEXT(Name)
};

struct UserSummary : rec::Record {
    using Record::Record;
    REC_USERID(Ids)
    REC_TEXT(FirstName)
    REC_TEXT(LastName)
    REC_TEXT(Picture)
    REC_NUMBER(Coins)
    REC_NUMBER(TotalLevel)
    REC_BOOL(IsOnline)
};

struct FriendDataUser : rec::Record {
    using Record::Record;
    REC_NUMBER(TotalLevel)
    REC_NUMBER(Coins)
    REC_ID(CountryId)
};

struct FriendData : rec::Record {
    using Record::Record;
    REC_SUB(FriendDataUser, User)
};

struct ImageInfo : rec::Record {
    using Record::Record;
    REC_BOOL(IsShowContribute)
    REC_TEXT(Image1)
    REC_TEXT(ContributeName)
    REC_TEXT(ContributeURL)
};

struct Question : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_INT(Status)
    REC_TEXT(StatusComent)
    REC_NUMBER(TotalLikes)
    REC_ID(ImageId)
    REC_SUB(ImageInfo, Image)
    REC_TEXT(Answer1)
    REC_TEXT(Answer2)
    REC_TEXT(Answer3)
    REC_TEXT(Answer4)
    REC_INT(Correct)
    REC_INT(AllORNone)
    REC_USERID(CreatedByFBUsers)
    REC_TEXT(UserFName)
    REC_TEXT(UserLName)
    REC_TEXT(UserPicture)
    REC_NUMBER(UserCoins)
    REC_BOOL(IsOnline)
    REC_BOOL(IsShowContribute)
    REC_BOOL(IsFromFBUser)
};

struct UserLite : rec::Record {
    using Record::Record;
    REC_TEXT(Name)
    REC_TEXT(LastName)
};

struct QuestionEntry : rec::Record {
    using Record::Record;
    REC_SUB(Question, Q)
    REC_TEXT(Img)
    REC_TEXT(contDate)
    REC_SUB(service::UserLite, UserLite)
};

struct UserQuestion : rec::Record {
    using Record::Record;
    REC_SUB(QuestionEntry, Q)
    REC_TEXT(CatName)
};
using FBUserQuestions = ListOf<UserQuestion>;

struct LikedQuestion : rec::Record {
    using Record::Record;
    REC_NUMBER(TotalLikes)
};

struct LikeRow : rec::Record {
    using Record::Record;
    REC_ID(QuestionId)
    REC_ID(Id)
    REC_USERID(Ids)
    REC_TEXT(FirstName)
    REC_TEXT(LastName)
    REC_INT(Gender)
    REC_BOOL(IsShowContribute)
    REC_TEXT(ImageURL)
    REC_TEXT(Image)
    REC_SUB(NameOnly, Category)
    REC_SUB(LikedQuestion, Question)
    REC_TEXT(timeAgo)
};
using FBUserLikes = ListOf<LikeRow>;

struct QuestionLike : rec::Record {
    using Record::Record;
    REC_USERID(Ids)
    REC_TEXT(FirstName)
    REC_TEXT(LastName)
    REC_TEXT(Picture)
    REC_TEXT(ImageURL)
    REC_BOOL(IsOnline)
};

struct QuestionComment : rec::Record {
    using Record::Record;
    REC_ID(Ids)
    REC_USERID(UserIds)
    REC_TEXT(FirstName)
    REC_TEXT(LastName)
    REC_TEXT(Picture)
    REC_TEXT(ImageURL)
    REC_BOOL(IsOnline)
    REC_TEXT(TimeAgo)
    REC_TEXT(Comment)
};

struct QuestionLikes : rec::Record {
    using Record::Record;
    REC_SUB(QuestionEntry, Q)
    REC_SUB(NameOnly, Cat)
    REC_LIST(QuestionLike, Likes)
    REC_LIST(QuestionComment, Comments)
};

struct HOFEntry : rec::Record {
    using Record::Record;
    REC_USERID(Ids)
    REC_NUMBER(HOF)
    REC_TEXT(FirstName)
    REC_TEXT(LastName)
    REC_NUMBER(TotalLevel)
    REC_NUMBER(TotalCont)
    REC_NUMBER(Coins)
    REC_TEXT(Picture)
    REC_BOOL(IsOnline)
};

struct HOFData : rec::Record {
    using Record::Record;
    REC_LIST(HOFEntry, HOFF)
    REC_LIST(HOFEntry, HOFC)
    REC_LIST(HOFEntry, HOFG)
    REC_LIST(HOFEntry, HOFUC)
    REC_NUMBER(CountryRate)
    REC_NUMBER(GlobalRate)
    REC_NUMBER(ContributionRate)
    REC_TEXT(LatestUpdate)
};

struct ConversationFlags : rec::Record {
    using Record::Record;
    REC_BOOL(IsRobot)
    REC_BOOL(IsBlock)
    REC_BOOL(IsBlock2)
    REC_BOOL(IsChatFriendsOnly2)
};

struct ChatMessage : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_TEXT(Message)
    REC_USERID(Senders)
    REC_TEXT(TimeAgo)
    REC_INT(Type)
};

struct Conversation : rec::Record {
    using Record::Record;
    REC_SUB(ConversationFlags, ConversationData)
    REC_LIST(ChatMessage, Messages)
};

struct ConversationEntry : rec::Record {
    using Record::Record;
    REC_USERID(Ids)
    REC_TEXT(Picture)
    REC_BOOL(IsOnline)
    REC_TEXT(ShortName)
    REC_BOOL(HasNewMsg)
    REC_BOOL(IsIncoming)
    REC_TEXT(TimeAgo)
    REC_TEXT(LastMsg)
};

struct UserTool : rec::Record {
    using Record::Record;
    REC_TEXT(name)
    REC_NUMBER(Qty)
};

struct ActiveGameResult : rec::Record {
    using Record::Record;
    REC_USERID(Ids)
    REC_BOOL(isJustLocked)
};

struct ErrorMessageEntry : rec::Record {
    using Record::Record;
    REC_TEXT(Group)
    REC_TEXT(Type)
    REC_TEXT(Message)
};

struct ShareTile : rec::Record {
    using Record::Record;
    REC_ID(Id)
    REC_TEXT(picture)
    REC_ID(CategoryId)
};

// The second service's envelope: d holds IsSuccess, Message and Value.
struct ServiceResult : rec::Record {
    using Record::Record;
    REC_BOOL(IsSuccess)
    REC_TEXT(Message)
    rec::Record Value() const { return sub("Value"); }
};

struct ServiceResponse : rec::Record {
    using Record::Record;
    REC_SUB(ServiceResult, d)
};

// The whole envelope of GetUserCategories; the list stands at Value of d.
struct UserCategories : ServiceResponse {
    using ServiceResponse::ServiceResponse;
};

}  // namespace service
