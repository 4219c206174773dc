// Reply bodies through the decoding the service methods apply to them: the first service hands on
// `d`, the second service and the handlers judge the envelope and take its message, GetUser hands
// on Value of d; then the reply views, and what the game does at once with a dashboard (its
// notifications merged into the store, its categories moved under User).
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/store/Files.h"
#include "service/ServerCalls_v2.h"
#include "service/ServiceRecords.h"
#include "shell/base/Globals.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/UserDashboardData.h"
#include "shell/base/Utils.h"

namespace {

using service::Json;
using service::Value;

template <class V>
void rowsOf(const Value& v) {
    for (const auto& row : service::ListOf<V>(v).rows()) fuzz::walk(row);
}

void readReplyViews(const Value& v) {
    service::HOFData hof(v);
    for (const auto& e : hof.HOFF()) (void)e.Ids(), (void)e.HOF(), (void)e.Coins();
    (void)hof.HOFC().size(), (void)hof.CountryRate(), (void)hof.LatestUpdate();
    service::QuestionLikes likes(v);
    (void)likes.Q().Q().Id(), (void)likes.Q().Q().Image().IsShowContribute(),
        (void)likes.Cat().Name();
    for (const auto& c : likes.Comments()) (void)c.Ids(), (void)c.UserIds(), (void)c.Comment();
    for (const auto& l : likes.Likes()) (void)l.Ids(), (void)l.IsOnline();
    service::Conversation chat(v);
    (void)chat.ConversationData().IsBlock(), (void)chat.ConversationData().IsRobot();
    for (const auto& m : chat.Messages()) (void)m.Id(), (void)m.Senders(), (void)m.Type();
    service::FriendData fd(v);
    (void)fd.User().CountryId(), (void)fd.User().TotalLevel();
    service::ActiveGameResult game(v);
    (void)game.Ids(), (void)game.isJustLocked();
    for (const auto& q : service::FBUserQuestions(v).rows())
        (void)q.Q().Q().Status(), (void)q.CatName();
    for (const auto& l : service::FBUserLikes(v).rows())
        (void)l.QuestionId(), (void)l.Question().TotalLikes();
    rowsOf<service::ConversationEntry>(v);
    rowsOf<service::UserTool>(v);
    rowsOf<service::ErrorMessageEntry>(v);
    rowsOf<service::ShareTile>(v);
    rowsOf<service::UserSummary>(v);
}

// What the dashboard reply sets off: it becomes the current player, its notifications are merged
// into the stored ones, its categories move under User.
void takeDashboard(const Value& v) {
    platform::files::remove(Utils::tableFileName(Utils::notificationsFile),
                            platform::Folder::Documents);
    G().CurUser = UserDashboardData(*v);
    (void)Utils::SetNotifications(G().CurUser.field("Nots"));
    G().CurUser.moveCategoriesToCats();
    Utils::RemoveUnnecessaryNotifications();
    fuzz::walk(Utils::GetNotifications());
    G().CurUser = UserDashboardData();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::useScratchDataRoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = platform::parseJson(fuzz::text(data, size));
    if (!parsed) return 0;
    auto body = std::make_shared<Json>(std::move(*parsed));

    // The second service and the handlers.
    service::ServiceResponse envelope(body);
    (void)ServerCalls_v2::isSuccessResponse(body.get());
    (void)envelope.d().IsSuccess(), (void)envelope.d().Message();
    service::ServiceError e;
    e.kind = service::ServiceError::Kind::Rejected;
    e.Message =
        rec::asText(body->is_object() && body->contains("Message") ? &(*body)["Message"] : nullptr);
    e.body = body;
    (void)e.messageToShow();
    e.Message.reset();
    (void)e.messageToShow();

    // What each family hands to ok: the whole body, d of it, Value of d.
    Value d, valueOfD;
    if (const Json* n = envelope.field("d")) d = std::make_shared<Json>(*n);
    if (const Json* n = envelope.d().Value().node()) valueOfD = std::make_shared<Json>(*n);
    for (const Value& v : {body, d, valueOfD}) {
        if (!v) continue;
        readReplyViews(v);
        takeDashboard(v);
    }
    return 0;
}
