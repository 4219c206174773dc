/*
 * Stores players, matches, rounds, questions and notifications in one SQLite file and turns its
 * rows into plain structs. The constructor creates the schema and seeds a new file in one
 * transaction. Tx and ReadTx both lock m_: a Tx works on the main connection, a ReadTx on one
 * borrowed from a pool of idle readers, and db() picks between them by thread-local pointers. The
 * query and save methods take no lock themselves, so callers wrap them in one of the two. Changes
 * to a struct reach the file only through the save methods.
 */
#include "localservice/State.h"

#include <filesystem>
#include <stdexcept>

namespace localservice {

namespace fs = std::filesystem;

namespace {

// Runs at each start, and IF NOT EXISTS leaves existing tables as they are, so a column added here
// does not reach files already created. In matches, lo and hi hold the smaller and larger player
// row, so UNIQUE allows one match per pair whoever is p1. In rounds, the a, c and total1 columns
// belong to side 0, and b, d and total2 to side 1.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  row INTEGER PRIMARY KEY,
  ids TEXT UNIQUE,
  email TEXT UNIQUE COLLATE NOCASE,
  pass_hash TEXT,
  social_id TEXT UNIQUE,
  first_name TEXT NOT NULL DEFAULT '',
  last_name TEXT NOT NULL DEFAULT '',
  gender INTEGER NOT NULL DEFAULT 1,
  country_id INTEGER NOT NULL DEFAULT 1,
  picture TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL DEFAULT 0,
  cannons INTEGER NOT NULL DEFAULT 0,
  app_version INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL DEFAULT '',
  os INTEGER NOT NULL DEFAULT 1,
  is_bot INTEGER NOT NULL DEFAULT 0,
  accuracy REAL NOT NULL DEFAULT 0,
  created INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS categories (id INTEGER PRIMARY KEY, name TEXT NOT NULL, ord INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS questions (
  id INTEGER PRIMARY KEY, cat_id INTEGER NOT NULL, answer1 TEXT, answer2 TEXT, answer3 TEXT,
  correct INTEGER NOT NULL, picture TEXT NOT NULL, contributor_first TEXT, contributor_last TEXT);
CREATE TABLE IF NOT EXISTS wins (
  user_row INTEGER NOT NULL, cat_id INTEGER NOT NULL, wins INTEGER NOT NULL,
  PRIMARY KEY (user_row, cat_id));
CREATE TABLE IF NOT EXISTS matches (
  id INTEGER PRIMARY KEY,
  p1 INTEGER NOT NULL, p2 INTEGER NOT NULL,
  lo INTEGER NOT NULL, hi INTEGER NOT NULL,
  turn INTEGER NOT NULL, state INTEGER NOT NULL,
  current_round INTEGER NOT NULL DEFAULT 0, cat_id INTEGER NOT NULL DEFAULT 0,
  last_round INTEGER, last_cat INTEGER,
  score1 INTEGER NOT NULL DEFAULT 0, score2 INTEGER NOT NULL DEFAULT 0,
  nudged1 INTEGER NOT NULL DEFAULT 0, nudged2 INTEGER NOT NULL DEFAULT 0,
  updated INTEGER NOT NULL DEFAULT 0,
  UNIQUE (lo, hi));
CREATE TABLE IF NOT EXISTS rounds (
  id INTEGER PRIMARY KEY, match_id INTEGER NOT NULL, cat_id INTEGER NOT NULL,
  first INTEGER NOT NULL, second INTEGER NOT NULL,
  q1 INTEGER NOT NULL, q2 INTEGER NOT NULL, q3 INTEGER NOT NULL,
  a1 INTEGER, a2 INTEGER, a3 INTEGER, c1 INTEGER, c2 INTEGER, c3 INTEGER, total1 INTEGER,
  played1 INTEGER NOT NULL DEFAULT 0,
  b1 INTEGER, b2 INTEGER, b3 INTEGER, d1 INTEGER, d2 INTEGER, d3 INTEGER, total2 INTEGER,
  played2 INTEGER NOT NULL DEFAULT 0,
  winner INTEGER);
CREATE TABLE IF NOT EXISTS tools_used (
  round_id INTEGER NOT NULL, user_row INTEGER NOT NULL, tool_id INTEGER NOT NULL,
  question_num INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS notifications (
  id INTEGER PRIMARY KEY, to_user INTEGER NOT NULL, ntype INTEGER NOT NULL, data TEXT NOT NULL,
  created INTEGER NOT NULL, acked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS user_events (
  id INTEGER PRIMARY KEY, user_row INTEGER NOT NULL, event_type INTEGER NOT NULL,
  action_type INTEGER NOT NULL, code TEXT NOT NULL, message TEXT NOT NULL,
  shown INTEGER NOT NULL DEFAULT 0);
)SQL";

// readUser reads these by position, so both must change together. The null text columns become
// empty strings, and the trailing FROM lets callers append just a WHERE clause.
const char* const kUserColumns =
    "row, ids, ifnull(email,''), ifnull(pass_hash,''), ifnull(social_id,''), first_name, "
    "last_name, gender, country_id, picture, coins, cannons, app_version, is_bot, accuracy FROM "
    "users ";

// Needs a statement whose last step() returned a row.
User readUser(Stmt& s) {
    User u;
    u.row = s.i64(0);
    u.ids = s.text(1);
    u.email = s.text(2);
    u.passHash = s.text(3);
    u.socialId = s.text(4);
    u.firstName = s.text(5);
    u.lastName = s.text(6);
    u.gender = static_cast<int>(s.i64(7));
    u.countryId = static_cast<int>(s.i64(8));
    u.picture = s.text(9);
    u.coins = s.i64(10);
    u.cannons = s.i64(11);
    u.appVersion = static_cast<int>(s.i64(12));
    u.bot = s.i64(13) != 0;
    u.accuracy = s.dbl(14);
    return u;
}

// last_round and last_cat are left nullable on purpose, since readMatch reads them as optionals.
// lo and hi serve only lookups and are not loaded.
const char* const kMatchColumns =
    "id, p1, p2, turn, state, current_round, cat_id, last_round, last_cat, score1, score2, "
    "nudged1, nudged2, updated FROM matches ";

Match readMatch(Stmt& s) {
    Match m;
    m.id = s.i64(0);
    m.p1 = s.i64(1);
    m.p2 = s.i64(2);
    m.turn = static_cast<int>(s.i64(3));
    m.state = static_cast<int>(s.i64(4));
    m.currentRound = s.i64(5);
    m.catId = static_cast<int>(s.i64(6));
    m.lastRound = s.opt(7);
    m.lastCat = s.opt(8);
    m.score1 = static_cast<int>(s.i64(9));
    m.score2 = static_cast<int>(s.i64(10));
    m.nudged1 = s.i64(11) != 0;
    m.nudged2 = s.i64(12) != 0;
    m.updated = s.i64(13);
    return m;
}

// 32-bit FNV-1a, used instead of std::hash because its result does not depend on the standard
// library, so a label keeps its random stream. The product wraps modulo 2^32, and an empty label
// gives 2166136261. Reading unsigned char keeps bytes above 127 from being sign-extended.
uint32_t fnv1a(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// The callers' c_str() points into a temporary that lives only until the end of the query()
// statement. Values are bound through "?", so the where text is fixed SQL.
std::string userQuery(const char* where) {
    return std::string("SELECT ") + kUserColumns + where;
}

}  // namespace

// The comma expression creates the folder before the database opens, because SQLite creates a
// missing file but not its folder. It reads options_, which must therefore be declared before db_.
State::State(StateOptions options, Log& log)
    : options_(std::move(options)),
      log_(log),
      db_((fs::create_directories(options_.dataDir),
           (fs::path(options_.dataDir) / "localservice.sqlite").string())) {
    if (!options_.clockMs)
        options_.clockMs = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    // With a write-ahead log, readers on their own connections keep seeing the last commit while a
    // write is under way. The mode is stored in the file, so reader connections need not set it.
    db_.exec("PRAGMA journal_mode=WAL");
    // Syncs the log on each commit, so a committed move survives a power cut.
    db_.exec("PRAGMA synchronous=FULL");
    // SQLite ignores this setting inside a transaction, so it comes before the Tx. It holds per
    // connection, which is why ReadTx sets it too.
    db_.exec("PRAGMA foreign_keys=ON");
    fs::create_directories(dataPath("outbox"));
    fs::create_directories(dataPath("pictures"));
    // One transaction covers schema and seed: if seeding breaks off halfway, everything rolls back
    // and the next start begins afresh.
    Tx tx(*this);
    createSchema();
    // Only the presence of the key counts, so a file that is already seeded keeps its content when
    // started with another seed number.
    if (!db_.scalar("SELECT count(*) FROM meta WHERE key='seeded'").value_or(0)) seedContent();
    tx.commit();
}

std::string State::dataPath(const std::string& name) const {
    return (fs::path(options_.dataDir) / name).string();
}

namespace {
// The read connection of the ReadTx this thread is in, and its state.
thread_local State* tReadState = nullptr;
thread_local Db* tReadConn = nullptr;
}  // namespace

// Comparing with this matters when one thread uses two States: the second must not query through
// the first one's read connection.
Db& State::db() {
    return tReadState == this && tReadConn ? *tReadConn : db_;
}

// Reuses an idle connection or opens a new one, so the pool grows with the number of simultaneous
// readers. The outer pointers are saved so that the destructor can restore them after nested use.
State::ReadTx::ReadTx(State& s)
    : s_(s), lock_(s.m_), outerState_(tReadState), outerConn_(tReadConn) {
    {
        // This mutex guards just the idle list and is released before a connection is opened.
        std::lock_guard<std::mutex> g(s.readersMutex_);
        if (!s.idleReaders_.empty()) {
            conn_ = std::move(s.idleReaders_.back());
            s.idleReaders_.pop_back();
        }
    }
    if (!conn_) {
        conn_ = std::make_unique<Db>(s.dataPath("localservice.sqlite"));
        // Makes SQLite refuse writes here, so a save method called inside a ReadTx fails instead
        // of changing data.
        conn_->exec("PRAGMA query_only=1");
        conn_->exec("PRAGMA foreign_keys=ON");
    }
    // A plain BEGIN is deferred: the snapshot is fixed by the first read, and later reads in this
    // transaction see the same data.
    conn_->exec("BEGIN");
    // Set last, because the destructor does not run when the constructor throws, and the pointers
    // would then be left dangling.
    tReadState = &s, tReadConn = conn_.get();
}

State::ReadTx::~ReadTx() {
    tReadState = outerState_, tReadConn = outerConn_;
    try {
        conn_->exec("COMMIT");
    } catch (...) {
        return;  // a connection in an unknown state is not kept
    }
    // The connection returns to the pool only after its COMMIT; with a transaction still open, the
    // next BEGIN on it would fail.
    std::lock_guard<std::mutex> g(s_.readersMutex_);
    s_.idleReaders_.push_back(std::move(conn_));
}

// IMMEDIATE takes SQLite's write lock at once, so a transaction that reads first and writes later
// cannot fail when it upgrades its lock.
State::Tx::Tx(State& s) : s_(s), lock_(s.m_) {
    s_.db_.exec("BEGIN IMMEDIATE");
}

// Without a completed commit() the changes are rolled back, also when an exception unwinds the
// scope. Errors are swallowed because throwing during unwinding would end the process.
State::Tx::~Tx() {
    if (!done_) {
        try {
            s_.db_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

// done_ is set only after COMMIT succeeds, so a failed one still leads to the rollback. m_ stays
// locked until the Tx is destroyed.
void State::Tx::commit() {
    s_.db_.exec("COMMIT");
    done_ = true;
}

void State::createSchema() {
    db_.exec(kSchema);
}

// Expects the constructor's open Tx.
void State::seedContent() {
    int order = 1;
    for (auto& c : seedCategories()) {
        db().run("INSERT INTO categories (id, name, ord) VALUES (?, ?, ?)", c.id, c.name, order++);
        for (size_t i = 0; i < c.challenges.size(); ++i) {
            auto& ch = c.challenges[i];
            // The id is category * 100 + index + 1, so the third challenge of category 3 gets 303.
            // With consecutive category ids this leaves room for 100 challenges each; the 101st
            // would collide with the first of the next category.
            db().run(
                "INSERT INTO questions (id, cat_id, answer1, answer2, answer3, correct, picture, "
                "contributor_first, contributor_last) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                static_cast<int64_t>(c.id * 100 + static_cast<int>(i) + 1), c.id, ch.answers[0],
                ch.answers[1], ch.answers[2], ch.correct,
                challengePicturePath(c.id, static_cast<int>(i)), ch.contributorFirst,
                ch.contributorLast);
        }
    }
    int n = 0;
    for (auto& b : seedBots()) {
        // Each bot draws from its own stream, chosen by its position in the list, so bots appended
        // at the end leave the accuracy of earlier ones unchanged.
        auto r = rng("bot", n++);
        User u;
        u.firstName = b.firstName;
        u.lastName = b.lastName;
        u.gender = b.gender;
        u.countryId = b.countryId;
        u.picture = "/profile/default_male.png";
        u.coins = 500;
        u.bot = true;
        u.accuracy = std::uniform_real_distribution<double>(0.45, 0.85)(r);
        addUser(u);
    }
    db().run("INSERT INTO meta (key, value) VALUES ('seeded', ?)", std::to_string(options_.seed));
}

// Ignores u.row and u.ids, which are assigned here, and returns the new row. Call it inside a Tx:
// the insert and the update that fills in ids must commit together.
int64_t State::addUser(const User& u) {
    // Empty text is stored as NULL because a UNIQUE column accepts many NULLs but only one empty
    // string, and the seeded bots have neither email nor social id.
    auto optText = [](const std::string& s) -> std::optional<std::string> {
        if (s.empty()) return std::nullopt;
        return s;
    };
    auto s = db().query(
        "INSERT INTO users (email, pass_hash, social_id, first_name, last_name, gender, "
        "country_id, picture, coins, cannons, app_version, is_bot, accuracy, created) VALUES (?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int i = 1;
    // Binds parameters 1 to 3, so the list must follow the order of the first three columns; the
    // fixed numbers below carry on from 4.
    for (auto& t : {optText(u.email), optText(u.passHash), optText(u.socialId)}) {
        if (t)
            s.bind(i++, *t);
        else
            s.bind(i++, std::nullopt);
    }
    s.bind(4, u.firstName);
    s.bind(5, u.lastName);
    s.bind(6, u.gender);
    s.bind(7, u.countryId);
    s.bind(8, u.picture);
    s.bind(9, u.coins);
    s.bind(10, u.cannons);
    s.bind(11, u.appVersion);
    s.bind(12, u.bot ? 1 : 0);
    s.bind(13, u.accuracy);
    s.bind(14, nowSec());
    s.run();
    int64_t row = db().lastId();
    // ids is derived from the row number, so it can be filled in only after the insert: row 7
    // becomes "100000007".
    db().run("UPDATE users SET ids = ? WHERE row = ?", std::to_string(100000000 + row), row);
    return row;
}

std::optional<User> State::userByIds(const std::string& ids) {
    auto s = db().query(userQuery("WHERE ids = ?").c_str(), ids);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

std::optional<User> State::userByRow(int64_t row) {
    auto s = db().query(userQuery("WHERE row = ?").c_str(), row);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

// The column is declared NOCASE, so ASCII letters match in either case, while other letters must
// match exactly.
std::optional<User> State::userByEmail(const std::string& email) {
    auto s = db().query(userQuery("WHERE email = ?").c_str(), email);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

// Unlike the email, this comparison is case-sensitive.
std::optional<User> State::userBySocialId(const std::string& socialId) {
    auto s = db().query(userQuery("WHERE social_id = ?").c_str(), socialId);
    if (!s.step()) return std::nullopt;
    return readUser(s);
}

std::vector<User> State::bots() {
    std::vector<User> out;
    auto s = db().query(userQuery("WHERE is_bot = 1 ORDER BY row").c_str());
    while (s.step()) out.push_back(readUser(s));
    return out;
}

std::optional<Match> State::matchById(int64_t id) {
    auto s = db().query((std::string("SELECT ") + kMatchColumns + "WHERE id = ?").c_str(), id);
    if (!s.step()) return std::nullopt;
    return readMatch(s);
}

// The arguments may come in either order: 7 and 3 are both times looked up as lo 3, hi 7. The
// UNIQUE constraint means there is at most one such row.
std::optional<Match> State::matchBetween(int64_t a, int64_t b) {
    auto s =
        db().query((std::string("SELECT ") + kMatchColumns + "WHERE lo = ? AND hi = ?").c_str(),
                   std::min(a, b), std::max(a, b));
    if (!s.step()) return std::nullopt;
    return readMatch(s);
}

// Latest update first; the id settles ties, so the order stays the same between calls.
std::vector<Match> State::matchesOf(int64_t row) {
    std::vector<Match> out;
    auto s = db().query((std::string("SELECT ") + kMatchColumns +
                         "WHERE p1 = ? OR p2 = ? ORDER BY updated DESC, id")
                            .c_str(),
                        row, row);
    while (s.step()) out.push_back(readMatch(s));
    return out;
}

// Writes only what changes during play; new values in p1 or p2 are not stored. The caller sets
// m.updated, on which the order in matchesOf depends. An unknown id updates no row and goes
// unnoticed here.
void State::saveMatch(const Match& m) {
    db().run(
        "UPDATE matches SET turn = ?, state = ?, current_round = ?, cat_id = ?, last_round = ?, "
        "last_cat = ?, score1 = ?, score2 = ?, nudged1 = ?, nudged2 = ?, updated = ? WHERE id = ?",
        m.turn, m.state, m.currentRound, m.catId, m.lastRound, m.lastCat, m.score1, m.score2,
        m.nudged1 ? 1 : 0, m.nudged2 ? 1 : 0, m.updated, m.id);
}

// Nulls in the answer, coin and total columns are read as 0, so played, not a zero, tells whether
// a side has had its turn.
std::optional<Round> State::roundById(int64_t id) {
    auto s = db().query(
        "SELECT id, match_id, cat_id, first, second, q1, q2, q3, ifnull(a1,0), ifnull(a2,0), "
        "ifnull(a3,0), ifnull(c1,0), ifnull(c2,0), ifnull(c3,0), ifnull(total1,0), played1, "
        "ifnull(b1,0), ifnull(b2,0), ifnull(b3,0), ifnull(d1,0), ifnull(d2,0), ifnull(d3,0), "
        "ifnull(total2,0), played2, winner FROM rounds WHERE id = ?",
        id);
    if (!s.step()) return std::nullopt;
    Round r;
    r.id = s.i64(0);
    r.matchId = s.i64(1);
    r.catId = static_cast<int>(s.i64(2));
    r.first = s.i64(3);
    r.second = s.i64(4);
    for (int i = 0; i < 3; ++i) r.questions[i] = s.i64(5 + i);
    for (int side = 0; side < 2; ++side) {
        // Each side takes eight columns: three answers, three coins, the total and played. Side 0
        // fills 8 to 15 and side 1 fills 16 to 23, which leaves the winner at 24.
        int base = 8 + side * 8;
        for (int i = 0; i < 3; ++i) {
            r.side[side].answers[i] = static_cast<int>(s.i64(base + i));
            r.side[side].coins[i] = static_cast<int>(s.i64(base + 3 + i));
        }
        r.side[side].total = static_cast<int>(s.i64(base + 6));
        r.side[side].played = s.i64(base + 7) != 0;
    }
    r.winner = s.opt(24);
    return r;
}

// Updates an existing round, leaving its match, category, players and questions alone. The zeros
// that roundById read from nulls are written back as zeros, so a null answer is no lasting sign of
// an unplayed side.
void State::saveRound(const Round& r) {
    // An id of 0 means the round was never given a row; the UPDATE would match nothing and lose
    // the result silently.
    if (!r.id) throw std::logic_error("saveRound without an id");
    auto& a = r.side[0];
    auto& b = r.side[1];
    db().run(
        "UPDATE rounds SET a1 = ?, a2 = ?, a3 = ?, c1 = ?, c2 = ?, c3 = ?, total1 = ?, played1 = "
        "?, "
        "b1 = ?, b2 = ?, b3 = ?, d1 = ?, d2 = ?, d3 = ?, total2 = ?, played2 = ?, winner = ? WHERE "
        "id = ?",
        a.answers[0], a.answers[1], a.answers[2], a.coins[0], a.coins[1], a.coins[2], a.total,
        a.played ? 1 : 0, b.answers[0], b.answers[1], b.answers[2], b.coins[0], b.coins[1],
        b.coins[2], b.total, b.played ? 1 : 0, r.winner, r.id);
}

std::optional<Question> State::questionById(int64_t id) {
    auto s = db().query(
        "SELECT id, cat_id, answer1, answer2, answer3, correct, picture, contributor_first, "
        "contributor_last FROM questions WHERE id = ?",
        id);
    if (!s.step()) return std::nullopt;
    Question q;
    q.id = s.i64(0);
    q.catId = static_cast<int>(s.i64(1));
    for (int i = 0; i < 3; ++i) q.answers[i] = s.text(2 + i);
    // Counted from 1, so 2 means answers[1]; 4 stands for "None" and has no entry in answers.
    q.correct = static_cast<int>(s.i64(5));
    q.picture = s.text(6);
    q.contributorFirst = s.text(7);
    q.contributorLast = s.text(8);
    return q;
}

// An unknown category gives an empty list, so check before drawing from it.
std::vector<int64_t> State::questionsOf(int catId) {
    std::vector<int64_t> out;
    auto s = db().query("SELECT id FROM questions WHERE cat_id = ? ORDER BY id", catId);
    while (s.step()) out.push_back(s.i64(0));
    return out;
}

// Follows the order of the seed list, not the ids.
std::vector<std::pair<int, std::string>> State::categories() {
    std::vector<std::pair<int, std::string>> out;
    auto s = db().query("SELECT id, name FROM categories ORDER BY ord");
    while (s.step()) out.emplace_back(static_cast<int>(s.i64(0)), s.text(1));
    return out;
}

// A player without a row for the category has no wins yet.
int State::winsIn(int64_t user, int catId) {
    return static_cast<int>(
        db().scalar("SELECT wins FROM wins WHERE user_row = ? AND cat_id = ?", user, catId)
            .value_or(0));
}

// Over no rows, sum() returns NULL rather than 0, hence the fallback.
int State::totalWins(int64_t user) {
    return static_cast<int>(
        db().scalar("SELECT sum(wins) FROM wins WHERE user_row = ?", user).value_or(0));
}

// The row is part of the caller's transaction and vanishes if that rolls back. Invalid UTF-8 in
// the data is replaced, since an exception here would undo the caller's other changes too.
void State::notify(int64_t toUser, int type, const Json& data) {
    db().run("INSERT INTO notifications (to_user, ntype, data, created) VALUES (?, ?, ?, ?)",
             toUser, type, data.dump(-1, ' ', false, Json::error_handler_t::replace), nowSec());
}

// The same seed, label, a and b give the same sequence whatever was drawn before, because no
// generator is shared. seed_seq keeps only 32 bits of each value, so 64-bit numbers go in as two
// halves: 1 enters as 1 and 0, 4294967297 as 1 and 1.
std::mt19937_64 State::rng(const std::string& label, int64_t a, int64_t b) const {
    std::seed_seq seq{static_cast<uint32_t>(options_.seed),
                      static_cast<uint32_t>(options_.seed >> 32),
                      fnv1a(label),
                      static_cast<uint32_t>(a),
                      static_cast<uint32_t>(a >> 32),
                      static_cast<uint32_t>(b),
                      static_cast<uint32_t>(b >> 32)};
    return std::mt19937_64(seq);
}

}  // namespace localservice
