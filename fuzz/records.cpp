// The record views over arbitrary JSON: every reader on every node through sub-record and list
// views, the dashboard views the game reads first, and their setters.
#include "fuzz/FuzzSupport.h"
#include "shell/base/NotificationStore.h"
#include "shell/base/UserDashboardData.h"

namespace {

// Results are thrown away because a getter passes by coming back at all, so a getter left out here
// is simply not exercised.
void readUser(const User& u) {
    (void)u.Ids(), (void)u.FirstName(), (void)u.LastName(), (void)u.Email(), (void)u.Gender();
    (void)u.CountryId(), (void)u.Picture(), (void)u.Coins(), (void)u.TotalLevel();
    (void)u.Status(), (void)u.IsNewUser(), (void)u.IsChatFriendsOnly(), (void)u.AppVersion();
    // The loops run only for elements the input really holds. The views inside are reached through
    // the user, as the game would reach them.
    for (const auto& a : u.Accounts()) (void)a.Name(), (void)a.Ids();
    for (const auto& c : u.Cats()) (void)c.Id(), (void)c.Level(), (void)c.Wins(), (void)c.Order();
}

// One game is looked at as player "1001" and again with no player at all, so the side-dependent
// code runs with and without a viewer.
void readGame(const UserGame& g) {
    (void)g.player1(), (void)g.score1(), (void)g.score2();
    (void)g.seenBy(std::string("1001")).isMyMove();
    (void)g.seenBy(std::nullopt);
    (void)g.CurrentGameId(), (void)g.CatId(), (void)g.LastGameId(), (void)g.State();
    (void)g.Name().FName(), (void)g.OpponentName(), (void)g.NumOfNewMessages();
    Hint h = g.Hint();
    (void)h.Type(), (void)h.CategoryId(), (void)h.Progress(), (void)h.Total(), (void)h.Won();
}

void readNotification(const Notification& n) {
    (void)n.Id(), (void)n.NType(), (void)n.Data(), (void)n.ElapsedSeconds(), (void)n.TimeAgo();
    (void)n.receiveTime(), (void)n.otherPlayerId();
}

}  // namespace

// Text that does not parse ends the run early. Everything after it works on one tree shared by
// `root` and `d`.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = platform::parseJson(fuzz::text(data, size));
    if (!json) return 0;
    rec::Record root(std::move(*json));
    fuzz::walk(root);

    // Built from the owner of `root`, not from a second parse, so the setters further down also
    // change what `root` sees.
    UserDashboardData d(root.owner());
    readUser(d.User());
    for (const auto& g : d.Games()) readGame(g);
    for (const auto& n : d.Nots()) readNotification(Notification(n.value()));
    (void)d.ExtInfo().LockedInfo().StartCount();
    (void)d.Campaign().Id(), (void)d.Campaign().Type(), (void)d.Badges().CatLevels().size();
    for (const auto& f : d.FriendsUsing()) (void)f.uid(), (void)f.Ids();
    (void)d.LatestPublishedQuestionId(), (void)d.ConversationsNum(), (void)d.doNotUpdateData();
    // The whole input is read as one notification too, so its top-level fields reach these getters
    // without being nested in a dashboard list.
    readNotification(Notification(root.value()));

    // Setters change the shared record; a view taken before still reads it.
    User u = d.User();
    // The setters must stay after the reads above, which are meant to see the input as it arrived.
    // `u` is taken before them on purpose.
    d.moveCategoriesToCats();
    u.setFirstName("Ann");
    u.setCoins(7);
    d.setConversationsNum(std::nullopt);
    readUser(u);
    // The second walk goes over the tree as the setters left it, including any fields they added
    // or moved.
    fuzz::walk(root);
    (void)platform::toJsonText(*root.owner());
    return 0;
}
