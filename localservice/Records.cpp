// The records the replies carry, built from the state as one player sees them.
#include <algorithm>

#include "localservice/Api.h"

namespace localservice {

namespace {

// Integer division drops the remainder, so the text names one whole unit: 119 seconds gives "1
// minute ago", 7200 gives "2 hours ago" and 90000 gives "1 day ago". Days are the largest unit.
std::string timeAgo(int64_t seconds) {
    if (seconds < 60) return "just now";
    auto unit = [](int64_t n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s") + " ago";
    };
    if (seconds < 3600) return unit(seconds / 60, "minute");
    if (seconds < 86400) return unit(seconds / 3600, "hour");
    return unit(seconds / 86400, "day");
}

// Reading leaves acked unchanged, so the same rows come back on the next call until something else
// acknowledges them.
Json notificationsOf(State& st, const User& u) {
    Json list = Json::array();
    auto s = st.db().query(
        "SELECT id, ntype, data, created FROM notifications WHERE to_user = ? AND acked = 0 ORDER "
        "BY id DESC",
        u.row);
    while (s.step()) {
        // A created time later than nowSec() would give a negative span; it is raised to 0 and
        // reads "just now".
        int64_t elapsed = std::max<int64_t>(0, st.nowSec() - s.i64(3));
        list.push_back({{"Id", s.i64(0)},
                        {"NType", s.i64(1)},
                        {"Data", s.text(2)},
                        {"ElapsedSeconds", elapsed},
                        {"TimeAgo", timeAgo(elapsed)}});
    }
    return list;
}

// Runs oldest first, unlike the notifications, so events can be handled in id order. The shown
// flag is only read here, not set.
Json eventsOf(State& st, const User& u) {
    Json list = Json::array();
    auto s = st.db().query(
        "SELECT id, event_type, action_type, code, message FROM user_events WHERE user_row = ? AND "
        "shown = 0 ORDER BY id",
        u.row);
    while (s.step())
        list.push_back({{"Id", s.i64(0)},
                        {"EventType", s.i64(1)},
                        {"EventActionType", s.i64(2)},
                        {"Code", s.text(3)},
                        {"Message", s.text(4)}});
    return list;
}

}  // namespace

Json categoriesOf(State& st, const User& u) {
    Json list = Json::array();
    int order = 1;
    for (auto& [id, name] : st.categories()) {
        // One count feeds Wins, Level and RankName, so the three agree: 9 wins give level 4 and
        // "Master".
        int wins = st.winsIn(u.row, id);
        list.push_back({{"Id", id},
                        {"Name", name},
                        {"Level", categoryLevel(wins)},
                        {"Wins", wins},
                        {"Order", order++},
                        {"RankName", rankName(wins)}});
    }
    return list;
}

// IsOnline comes straight from the bot flag, so bots show as online and human players as offline.
Json userSummaryOf(State& st, const User& u, const Ctx& c) {
    return {{"Ids", u.ids},           {"FirstName", u.firstName},
            {"LastName", u.lastName}, {"Picture", c.url(u.picture)},
            {"Coins", u.coins},       {"TotalLevel", brainLevel(st.totalWins(u.row))},
            {"IsOnline", u.bot}};
}

// Describes a match for one viewer. The ids and scores keep the stored p1, p2 order whoever is
// looking, while the nudge flag and the opponent fields depend on the viewer.
Json userGameOf(State& st, const Match& m, int64_t viewer, const Ctx& c) {
    auto p1 = st.userByRow(m.p1);
    auto p2 = st.userByRow(m.p2);
    // A viewer who is not p1 is taken to be p2, here and for the nudge flag, so callers should
    // pass the row of one of the two players.
    auto opp = viewer == m.p1 ? p2 : p1;
    bool viewerNudged = viewer == m.p1 ? m.nudged1 : m.nudged2;
    Json g = {{"UserIds", p1 ? p1->ids : ""},
              {"UserId2s", p2 ? p2->ids : ""},
              {"Turn", m.turn},
              {"Score", m.score1},
              {"Score2", m.score2},
              {"State", m.state},
              {"CurrentGameId", m.currentRound},
              {"CatId", m.catId},
              {"IsOpponentOldVersion", false},
              {"IsNudge", m.mover() != viewer && !viewerNudged},
              {"HasNewMessage", false},
              {"NumOfNewMessages", 0}};
    // Optional parts are left out rather than sent as null: the last round and category when
    // unset, and the opponent fields when that user cannot be found.
    if (m.lastRound) g["LastGameId"] = *m.lastRound;
    if (m.lastCat) g["LastGameCatId"] = *m.lastCat;
    if (opp) {
        g["Name"] = {{"FName", opp->firstName}, {"LName", opp->lastName}};
        g["OpponentPicture"] = c.url(opp->picture);
        g["OpponentCoins"] = opp->coins;
        g["IsOpponentOnline"] = opp->bot;
    }
    return g;
}

// Builds the full record of a round: questions, both sides' answers and coins, the match around
// it, the opponent's tools and, if withLast is set, the round before.
Json gameDataOf(State& st, const Round& r, int64_t viewer, const Ctx& c, bool withLast) {
    Json data;
    for (int i = 0; i < 3; ++i) {
        auto q = st.questionById(r.questions[i]);
        // A missing question leaves a gap and the others keep their numbers: without the second,
        // the keys are Q1 and Q3.
        if (!q) continue;
        // Keeps just the file name: "/questions/3/7.jpg" gives "7.jpg". Without a slash, npos + 1
        // wraps to 0 and the whole text is kept.
        Json image = {{"Image1", q->picture.substr(q->picture.rfind('/') + 1)},
                      {"IsShowContribute", true},
                      {"ContributeName", q->contributorFirst + " " + q->contributorLast},
                      {"ContributeURL", ""}};
        Json question = {{"Id", q->id},
                         {"Answer1", q->answers[0]},
                         {"Answer2", q->answers[1]},
                         {"Answer3", q->answers[2]},
                         {"Correct", q->correct},
                         {"AllORNone", 2},
                         {"Image", image},
                         {"IsShowContribute", true},
                         {"IsFromFBUser", false},
                         {"CreatedByFBUsers", "99999999999999999999"},
                         {"TotalLikes", 0}};
        data["Q" + std::to_string(i + 1)] = {
            {"Q", question},
            {"Img", c.url(q->picture)},
            {"contDate", ""},
            {"UserLite", {{"Name", q->contributorFirst}, {"LastName", q->contributorLast}}}};
    }
    auto first = st.userByRow(r.first);
    auto second = st.userByRow(r.second);
    Json game = {{"Id", r.id},
                 {"CategoryId", r.catId},
                 {"UserIds", first ? first->ids : ""},
                 {"UserId2s", second ? second->ids : ""}};
    // With no value set, WinnerIds is absent. A value that tests false, or a row with no user,
    // gives an empty WinnerIds, so a reader can tell the two states apart.
    if (r.winner) {
        auto w = *r.winner ? st.userByRow(*r.winner) : std::nullopt;
        game["WinnerIds"] = w ? w->ids : "";
    }
    // The prefixes follow the order of r.side and form keys such as UserAnswer1, UserAnswer1Coins
    // and User2TotalCoins.
    const char* prefixes[2] = {"User", "User2"};
    for (int s = 0; s < 2; ++s) {
        std::string p = prefixes[s];
        for (int i = 0; i < 3; ++i) {
            game[p + "Answer" + std::to_string(i + 1)] = r.side[s].answers[i];
            game[p + "Answer" + std::to_string(i + 1) + "Coins"] = r.side[s].coins[i];
        }
        game[p + "TotalCoins"] = r.side[s].total;
    }
    data["Game"] = game;
    if (auto m = st.matchById(r.matchId)) data["UserGame"] = userGameOf(st, *m, viewer, c);
    // Serves both the tools query and FriendTotalCoins, which is the opponent's overall balance
    // and not the coins won in this round.
    int64_t opponent = viewer == r.first ? r.second : r.first;
    Json tools = Json::array();
    auto s = st.db().query(
        "SELECT question_num, tool_id FROM tools_used WHERE round_id = ? AND user_row = ? AND "
        "tool_id = 1 ORDER BY rowid",
        r.id, opponent);
    while (s.step()) tools.push_back({{"QuestionNum", s.i64(0)}, {"Id", s.i64(1)}});
    if (!tools.empty()) data["OpponentTools"] = tools;
    if (auto o = st.userByRow(opponent)) data["FriendTotalCoins"] = o->coins;
    if (withLast) {
        // The match's round before this one.
        auto prev = st.db().scalar(
            "SELECT id FROM rounds WHERE match_id = ? AND id < ? ORDER BY id DESC LIMIT 1",
            r.matchId, r.id);
        // Passing false stops the recursion after one step, so LastGame never holds a LastGame of
        // its own. The first round of a match has no earlier id and gets no such key.
        if (prev)
            if (auto pr = st.roundById(*prev))
                data["LastGame"] = gameDataOf(st, *pr, viewer, c, false);
    }
    return data;
}

// Gathers what one player sees at the start into a single reply, using the helpers above for
// games, notifications, events and categories.
Json dashboardOf(State& st, const User& u, const Ctx& c) {
    Json user = {{"Ids", u.ids},
                 {"FirstName", u.firstName},
                 {"LastName", u.lastName},
                 {"Email", u.email},
                 {"Gender", u.gender},
                 {"CountryId", u.countryId},
                 {"Picture", c.url(u.picture)},
                 {"Coins", u.coins},
                 {"TotalLevel", brainLevel(st.totalWins(u.row))},
                 {"Status", 1},
                 {"IsChatFriendsOnly", false},
                 {"AppVersion", u.appVersion}};
    // The order matchesOf returns matters, because the partition below keeps it within each of its
    // two groups.
    auto matches = st.matchesOf(u.row);
    // A player is new until the first match.
    user["IsNewUser"] = matches.empty();
    Json accounts = Json::array();
    if (!u.socialId.empty()) accounts.push_back({{"Name", "FACEBOOK"}, {"Ids", u.socialId}});
    user["Accounts"] = accounts;
    // The player's own moves first, then the matches waiting on the opponent; newest first in each.
    std::stable_partition(matches.begin(), matches.end(),
                          [&](const Match& m) { return m.mover() == u.row; });
    // By now matches waiting on this player lead: if B and D of A, B, C, D are theirs to move, the
    // list reads B, D, A, C.
    Json games = Json::array();
    for (auto& m : matches) games.push_back(userGameOf(st, m, u.row, c));
    return {{"User", user},
            {"Games", games},
            {"Nots", notificationsOf(st, u)},
            {"UserEvents", eventsOf(st, u)},
            {"ConversationsNum", 0},
            {"LastCachePicUpdate", "1"},
            {"Categories", categoriesOf(st, u)}};
}

Result getUserEvents(Ctx& c) {
    // Stays in scope until the return, so it spans both the user lookup and the events query.
    State::Tx tx(c.st);
    auto u = c.st.userByIds(c.text("userId"));
    if (!u) return c.fail("no player with this userId");
    // The events are not marked as shown, so asking twice can return the same ones.
    return Result::with(eventsOf(c.st, *u));
}

}  // namespace localservice
