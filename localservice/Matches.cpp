// Matches and rounds: who moves, what a round holds, how it is decided, and the bots' play.
#include <algorithm>

#include "localservice/Api.h"

namespace localservice {

namespace {

enum NotificationKind { kChallenge = 1, kNudge = 3 };

// The cannon's entry is not read as a price: useTool takes a cannon from the player's stock
// instead of coins. Entry 0 lets the ids serve as indexes.
const int kBoosterPrice[] = {0, 15, 8, 8, 10, 0};  // by booster id 1 to 5
const int kCannon = 5;
const int kDevil = 1;

Json aboutUser(const User& from, const std::string& text) {
    return {{"id", from.ids},
            {"text", text},
            {"FirstName", from.firstName},
            {"LastName", from.lastName}};
}

// Deleted rounds are not counted, so the replacement for an unplayed round gets the same number in
// startRound's draw.
int64_t roundsIn(State& st, int64_t matchId) {
    return st.db().scalar("SELECT count(*) FROM rounds WHERE match_id = ?", matchId).value_or(0);
}

// A new round of the match, started by `first` in the category, with three challenges drawn.
Round startRound(State& st, Match& m, int64_t first, int catId) {
    auto pool = st.questionsOf(catId);
    // The draw is keyed by the match and the number this round will have: with two rounds stored,
    // that is 3.
    auto r = st.rng("round", m.id, roundsIn(st, m.id) + 1);
    std::shuffle(pool.begin(), pool.end(), r);
    Round round;
    round.matchId = m.id;
    round.catId = catId;
    round.first = first;
    round.second = m.other(first);
    // at() throws when the category holds fewer than three challenges; createUserGame refuses such
    // a category before it comes here.
    for (int i = 0; i < 3; ++i) round.questions[i] = pool.at(static_cast<size_t>(i));
    st.db().run(
        "INSERT INTO rounds (match_id, cat_id, first, second, q1, q2, q3) VALUES (?, ?, ?, ?, ?, "
        "?, ?)",
        m.id, catId, round.first, round.second, round.questions[0], round.questions[1],
        round.questions[2]);
    // Read straight after the insert, before another insert on the connection changes it.
    round.id = st.db().lastId();
    m.currentRound = round.id;
    m.catId = catId;
    // State 1 is a round whose starter has not answered, 2 a round waiting for the second side, 3
    // no round running. The match changes only in memory here, so the caller must still call
    // saveMatch; the round's row is already stored.
    m.state = 1;
    m.turn = first == m.p1 ? 1 : 2;
    m.nudged1 = m.nudged2 = false;
    m.updated = st.nowMs();
    return round;
}

// Leaves the match's currentRound as it was; both callers go on to startRound, which sets a new
// one.
void deleteRound(State& st, int64_t roundId) {
    st.db().run("DELETE FROM tools_used WHERE round_id = ?", roundId);
    st.db().run("DELETE FROM rounds WHERE id = ?", roundId);
}

// The first player's answers are in: the round waits for the other side.
void passToSecond(State& st, Match& m, const Round& round, std::vector<int64_t>& botMatches) {
    m.state = 2;
    m.turn = round.second == m.p1 ? 1 : 2;
    m.nudged1 = m.nudged2 = false;
    m.updated = st.nowMs();
    auto from = st.userByRow(round.first);
    auto to = st.userByRow(round.second);
    // Bots get no notification; the id added to botMatches tells the caller that a bot has to
    // move.
    if (from && to && !to->bot)
        st.notify(to->row, kChallenge,
                  aboutUser(*from, from->firstName + " challenged you to a new round!"));
    if (to && to->bot) botMatches.push_back(m.id);
}

// Both sides played: the higher total wins the round and takes the pot; equal totals tie. The
// player who answered last starts the next round.
void decide(State& st, Match& m, Round& round) {
    int t1 = round.side[0].total, t2 = round.side[1].total;
    // Totals of 30 and 18 give 48 coins to round.first. Totals of 20 and 20 leave the winner at 0,
    // and then no coins, score or win are added.
    int64_t winner = t1 > t2 ? round.first : t2 > t1 ? round.second : 0;
    round.winner = winner;
    if (winner) {
        st.db().run("UPDATE users SET coins = coins + ? WHERE row = ?",
                    static_cast<int64_t>(t1 + t2), winner);
        (winner == m.p1 ? m.score1 : m.score2) += 1;
        st.db().run(
            "INSERT INTO wins (user_row, cat_id, wins) VALUES (?, ?, 1) ON CONFLICT (user_row, "
            "cat_id) DO UPDATE SET wins = wins + 1",
            winner, round.catId);
    }
    // m.turn is left alone: it still names the second player, and in state 3 the mover is the one
    // createUserGame lets start.
    m.state = 3;
    m.currentRound = 0;
    m.lastRound = round.id;
    m.lastCat = round.catId;
    m.nudged1 = m.nudged2 = false;
    m.updated = st.nowMs();
}

// A bot's answers: right with its accuracy, and then quick or slow; else a wrong caption or
// the time running out.
void botAnswers(State& st, const User& bot, Round& round) {
    auto r = st.rng("answers", round.id, bot.row);
    std::uniform_real_distribution<double> chance(0, 1);
    Side& s = round.of(bot.row);
    s.total = 0;
    for (int i = 0; i < 3; ++i) {
        auto q = st.questionById(round.questions[i]);
        // When the question cannot be found, caption 1 counts as the right one.
        int correct = q ? q->correct : 1;
        // With an accuracy of 0.8, about 80% of the answers are right, 3% (0.2 x 0.15) run out of
        // time, stored as answer 5, and 17% are wrong captions.
        if (chance(r) < bot.accuracy) {
            s.answers[i] = correct;
            s.coins[i] = std::uniform_int_distribution<int>(4, 16)(r);
        } else if (chance(r) < 0.15) {
            s.answers[i] = 5;
            s.coins[i] = 0;
        } else {
            int wrong = std::uniform_int_distribution<int>(1, 3)(r);
            // Steps over the right caption: with correct at 2, the draws 1, 2 and 3 become 1, 3
            // and 4.
            s.answers[i] = wrong >= correct ? wrong + 1 : wrong;
            s.coins[i] = 0;
        }
        s.total += s.coins[i];
    }
    s.played = true;
}

// Copies of the three records: changes to the round and the match reach the database only through
// saveRound and saveMatch.
struct Mine {
    User me;
    Round round;
    Match match;
};

// The caller's running round, when `activeGameId` is one the caller still has to play; else
// `why` says what is wrong.
std::optional<Mine> myOpenRound(Ctx& c, const char* userKey, std::string& why) {
    // The lookups come first, then the chain below reports the first thing wrong. Its order
    // matters, because later tests dereference what earlier ones found present.
    auto me = c.st.userByIds(c.text(userKey));
    auto round = c.st.roundById(c.num("activeGameId"));
    auto m = round ? c.st.matchById(round->matchId) : std::nullopt;
    if (!me)
        why = std::string("no player with this ") + userKey;
    else if (!round || (round->first != me->row && round->second != me->row))
        why = "no round of this player with this activeGameId";
    else if (!m || m->currentRound != round->id || m->mover() != me->row)
        why = "the round is not waiting for this player";
    else if (round->of(me->row).played)
        why = "the round was played already";
    else
        return Mine{*me, *round, *m};
    return std::nullopt;
}

}  // namespace

Result searchNewOpponent(Ctx& c) {
    State::Tx tx(c.st);
    auto me = c.st.userByIds(c.text("id"));
    if (!me) return c.fail("no player with this id");
    // Players who already share a match with the caller, on either side of it, are left out, and
    // so are rows without ids.
    std::vector<int64_t> free;
    auto s = c.st.db().query(
        "SELECT row FROM users WHERE row <> ?1 AND ids IS NOT NULL AND row NOT IN (SELECT p1 FROM "
        "matches WHERE p2 = ?1 UNION SELECT p2 FROM matches WHERE p1 = ?1) ORDER BY row",
        me->row);
    while (s.step()) free.push_back(s.i64(0));
    // Nobody left is a success with a null payload. Returning here also keeps free.size() - 1
    // below from wrapping around.
    if (free.empty()) return Result::with(nullptr);
    auto r = c.st.rng("search", me->row, static_cast<int64_t>(c.st.matchesOf(me->row).size()));
    auto pick = c.st.userByRow(free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(r)]);
    return Result::with(userSummaryOf(c.st, *pick, c));
}

Result createUserGame(Ctx& c) {
    State::Tx tx(c.st);
    auto me = c.st.userByIds(c.text("id"));
    if (!me) return c.fail("no player with this id");
    auto opp = c.st.userByIds(c.text("withId"));
    if (!opp || opp->row == me->row) return c.fail("no opponent with this withId");
    int catId = static_cast<int>(c.num("categoryId"));
    if (c.st.questionsOf(catId).size() < 3) return c.fail("no category with this categoryId");
    auto m = c.st.matchBetween(me->row, opp->row);
    if (!m) {
        // A new match starts in state 3 with turn 1, so its creator, as p1, is the mover and may
        // start a round at once. lo and hi hold the pair by size: creator 9 and opponent 4 give p1
        // 9, p2 4, lo 4 and hi 9.
        c.st.db().run(
            "INSERT INTO matches (p1, p2, lo, hi, turn, state, updated) VALUES (?, ?, ?, ?, 1, 3, "
            "?)",
            me->row, opp->row, std::min(me->row, opp->row), std::max(me->row, opp->row),
            c.st.nowMs());
        m = c.st.matchById(c.st.db().lastId());
    } else if (m->mover() != me->row) {
        return c.fail("the match waits for the opponent's move");
    } else if (m->state == 2) {
        // Starting over here would drop a round the opponent has already played.
        return c.fail("the match waits for this player's answers to the opponent's round");
    } else if (m->state == 1) {
        // A round started and left unplayed gives way to the new one.
        deleteRound(c.st, m->currentRound);
    }
    Round round = startRound(c.st, *m, me->row, catId);
    c.st.saveMatch(*m);
    Json data = gameDataOf(c.st, round, me->row, c, true);
    tx.commit();
    return Result::with(data);
}

Result loadGame(Ctx& c) {
    State::Tx tx(c.st);
    auto me = c.st.userByIds(c.text("id"));
    if (!me) return c.fail("no player with this id");
    // Unlike myOpenRound, this accepts rounds that are over or wait for the other side, as long as
    // the caller is one of the two players.
    auto round = c.st.roundById(c.num("activeGameId"));
    if (!round || (round->first != me->row && round->second != me->row))
        return c.fail("no round of this player with this activeGameId");
    return Result::with(gameDataOf(c.st, *round, me->row, c, true));
}

Result updateActiveGame(Ctx& c) {
    State::Tx tx(c.st);
    std::string why;
    auto mine = myOpenRound(c, "id", why);
    if (!mine) return c.fail(why);
    // These names refer into mine, so a bad Answer3 returns before anything from Answer1 is
    // stored.
    auto& [me, round, m] = *mine;
    auto p1 = c.st.userByRow(m.p1);
    auto p2 = c.st.userByRow(m.p2);
    // The ids are compared in the match's order, p1 then p2, whichever of the two is calling.
    if (!p1 || !p2 || c.text("FBUserId") != p1->ids || c.text("FBUserId2") != p2->ids)
        return c.fail("FBUserId and FBUserId2 are not the players of this match");
    Side& side = round.of(me.row);
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i + 1);
        int64_t answer = c.num("Answer" + n), coins = c.num("Answer" + n + "Coins");
        // 5 is the time running out, as in botAnswers; 1 to 4 are captions.
        if (answer < 1 || answer > 5) return c.fail("key Answer" + n + " must be 1 to 5");
        if (coins < 0 || coins > 16) return c.fail("key Answer" + n + "Coins must be 0 to 16");
        side.answers[i] = static_cast<int>(answer);
        side.coins[i] = static_cast<int>(coins);
    }
    int64_t total = c.num("totalCoins");
    if (total < 0 || total > 1000) return c.fail("key totalCoins must be 0 to 1000");
    side.total = static_cast<int>(total);
    side.played = true;
    Json result = {{"isJustLocked", false}};
    // The first side's answers hand the round on. The second side's settle it at once, and Ids
    // then names the winner, or is empty on a tie.
    if (me.row == round.first) {
        passToSecond(c.st, m, round, c.botMatches);
    } else {
        decide(c.st, m, round);
        auto w = *round.winner ? c.st.userByRow(*round.winner) : std::nullopt;
        result["Ids"] = w ? w->ids : "";
    }
    // Saved only now, because decide and passToSecond fill in the winner, scores and turn in
    // memory.
    c.st.saveRound(round);
    c.st.saveMatch(m);
    tx.commit();
    return Result::with(result);
}

// A payload of 1 means the booster was paid for and recorded, 0 that this player may not use it or
// cannot pay. Unknown ids and values out of range are failures instead.
Result useTool(Ctx& c) {
    State::Tx tx(c.st);
    std::string why;
    auto mine = myOpenRound(c, "id", why);
    if (!mine) return c.fail(why);
    auto& [me, round, m] = *mine;
    int64_t tool = c.num("toolId");
    if (tool < 1 || tool > 5) return c.fail("key toolId must be 1 to 5");
    int64_t question = c.num("questionId");
    auto at = std::find(std::begin(round.questions), std::end(round.questions), question);
    if (at == std::end(round.questions)) return c.fail("the round has no such questionId");
    // Counted from 1: with questions 40, 7 and 12, questionId 7 gives 2.
    int num = static_cast<int>(at - std::begin(round.questions)) + 1;
    // Only the round's first player may curse: the other side plays the challenges afterwards.
    if (tool == kDevil && me.row != round.first) return Result::with(0);
    if (tool == kCannon) {
        if (me.cannons <= 0) return Result::with(0);
        c.st.db().run("UPDATE users SET cannons = cannons - 1 WHERE row = ?", me.row);
    } else {
        int price = kBoosterPrice[tool];
        // Booster 4 costs 10: a player with 10 coins ends at 0, one with 9 gets the payload 0 and
        // nothing is written.
        if (me.coins < price) return Result::with(0);
        c.st.db().run("UPDATE users SET coins = coins - ? WHERE row = ?", price, me.row);
    }
    c.st.db().run(
        "INSERT INTO tools_used (round_id, user_row, tool_id, question_num) VALUES (?, ?, ?, ?)",
        round.id, me.row, tool, num);
    tx.commit();
    return Result::with(1);
}

Result getUserTools(Ctx& c) {
    State::ReadTx tx(c.st);
    auto me = c.st.userByIds(c.text("userId"));
    if (!me) return c.fail("no player with this userId");
    // Json::array makes the outer level a list and the pairs inside become one object, as in
    // [{"name": "Cannon Booster", "Qty": 3}]. The other boosters have no stock, since they are
    // paid in coins when used.
    return Result::with(Json::array({{{"name", "Cannon Booster"}, {"Qty", me->cannons}}}));
}

Result nudge(Ctx& c) {
    State::Tx tx(c.st);
    auto me = c.st.userByIds(c.text("UserId"));
    auto other = c.st.userByIds(c.text("UserId2"));
    if (!me || !other) return c.fail("no match between UserId and UserId2");
    auto m = c.st.matchBetween(me->row, other->row);
    if (!m) return c.fail("no match between UserId and UserId2");
    // A reference into m, so saveMatch stores the change. Each side has one nudge until a round
    // starts, passes on or is decided, which clears both flags. A second nudge, or one on the
    // caller's own turn, does nothing and still succeeds.
    bool& nudged = me->row == m->p1 ? m->nudged1 : m->nudged2;
    if (m->mover() == other->row && !nudged) {
        nudged = true;
        c.st.saveMatch(*m);
        if (!other->bot)
            c.st.notify(other->row, kNudge, aboutUser(*me, me->firstName + " nudged you."));
    }
    tx.commit();
    return Result::with(nullptr);
}

Result deleteGame(Ctx& c) {
    State::Tx tx(c.st);
    auto me = c.st.userByIds(c.text("UserId"));
    auto other = c.st.userByIds(c.text("UserId2"));
    if (!me || !other) return c.fail("no players with these UserId and UserId2");
    // A missing match is a success too, so deleting twice gives the same reply.
    if (auto m = c.st.matchBetween(me->row, other->row)) {
        // Runs while the rounds are still there, since the subquery finds the boosters through
        // them. Coins and wins earned in the match stay.
        c.st.db().run(
            "DELETE FROM tools_used WHERE round_id IN (SELECT id FROM rounds WHERE match_id = ?)",
            m->id);
        c.st.db().run("DELETE FROM rounds WHERE match_id = ?", m->id);
        c.st.db().run("DELETE FROM matches WHERE id = ?", m->id);
    }
    tx.commit();
    return Result::with(nullptr);
}

Result addCoins(Ctx& c) {
    State::Tx tx(c.st);
    auto me = c.st.userByIds(c.text("userId"));
    if (!me) return c.fail("no player with this userId");
    // A negative amount takes coins away but stops at zero: 10 coins with -25 leave 0.
    c.st.db().run("UPDATE users SET coins = max(0, coins + ?) WHERE row = ?", c.num("coins"),
                  me->row);
    tx.commit();
    return Result::none();
}

// In state 2 the bot answers the opponent's round, which decides it, and then opens and plays a
// round of its own; in states 1 and 3 it only does the latter. Either way the match ends up in
// state 2, waiting for the other player.
bool playBotMove(State& st, int64_t matchId) {
    State::Tx tx(st);
    auto m = st.matchById(matchId);
    if (!m) return false;
    auto bot = st.userByRow(m->mover());
    if (!bot || !bot->bot) return false;
    std::vector<int64_t> ignored;
    if (m->state == 2) {
        auto round = st.roundById(m->currentRound);
        if (!round) return false;
        botAnswers(st, *bot, *round);
        // Leaves state 3 with the turn still the bot's, so the code below goes on to the bot's own
        // round.
        decide(st, *m, *round);
        st.saveRound(*round);
    }
    if (m->state == 1) deleteRound(st, m->currentRound);
    // The bot's next round, in a category of its choosing.
    auto cats = st.categories();
    auto r = st.rng("category", m->id, roundsIn(st, m->id));
    int catId = cats.at(std::uniform_int_distribution<size_t>(0, cats.size() - 1)(r)).first;
    Round round = startRound(st, *m, bot->row, catId);
    botAnswers(st, *bot, round);
    st.saveRound(round);
    passToSecond(st, *m, round, ignored);
    st.saveMatch(*m);
    tx.commit();
    // Logged after the commit, so the line does not report a move whose commit threw.
    st.log().line("bot " + bot->ids + " played in match " + std::to_string(matchId));
    return true;
}

std::vector<int64_t> matchesWaitingOnBots(State& st) {
    State::Tx tx(st);
    std::vector<int64_t> out;
    // Turn 1 means p1 moves, otherwise p2, so the join finds the mover. The state is not filtered,
    // because playBotMove deals with 1, 2 and 3.
    auto s = st.db().query(
        "SELECT m.id FROM matches m JOIN users u ON u.row = (CASE m.turn WHEN 1 THEN m.p1 ELSE "
        "m.p2 END) WHERE u.is_bot = 1 ORDER BY m.id");
    while (s.step()) out.push_back(s.i64(0));
    return out;
}

}  // namespace localservice
