// The stand-in's whole state: one SQLite file, one connection, one writer at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <shared_mutex>
#include <string>
#include <vector>

#include "localservice/Db.h"
#include "localservice/Log.h"
#include "localservice/Seed.h"

namespace localservice {

struct User {
    int64_t row = 0;
    std::string ids;  // the id on the wire: a text of digits
    std::string email, firstName, lastName, picture, socialId, passHash;
    int gender = 1, countryId = 1, appVersion = 0;
    int64_t coins = 0, cannons = 0;
    bool bot = false;
    double accuracy = 0;
};

struct Match {
    int64_t id = 0;
    int64_t p1 = 0, p2 = 0;  // user rows
    int turn = 1;            // 1: p1 moves, 2: p2 moves
    int state = 3;           // 1 play the started round, 2 answer the opponent's round, 3 start one
    int64_t currentRound = 0;
    int catId = 0;
    std::optional<int64_t> lastRound;
    std::optional<int64_t> lastCat;
    int score1 = 0, score2 = 0;
    bool nudged1 = false, nudged2 = false;  // p1 / p2 nudged since the other side's move began
    int64_t updated = 0;
    int64_t mover() const { return turn == 1 ? p1 : p2; }
    int64_t other(int64_t row) const { return row == p1 ? p2 : p1; }
};

struct Side {
    int answers[3] = {0, 0, 0};
    int coins[3] = {0, 0, 0};
    int total = 0;
    bool played = false;
};

struct Round {
    int64_t id = 0, matchId = 0;
    int catId = 0;
    int64_t first = 0, second = 0;  // user rows: who started it, who answers it
    int64_t questions[3] = {0, 0, 0};
    Side side[2];                   // [0] first player, [1] second
    std::optional<int64_t> winner;  // user row; 0 a tie; absent until both played
    Side& of(int64_t row) { return side[row == first ? 0 : 1]; }
};

struct Question {
    int64_t id = 0;
    int catId = 0;
    std::string answers[3];
    int correct = 1;
    std::string picture, contributorFirst, contributorLast;
};

struct StateOptions {
    std::string dataDir;
    uint64_t seed = 1;
    int passwordIterations = 600000;
    std::function<int64_t()> clockMs;  // wall-clock milliseconds
};

class State {
  public:
    State(StateOptions options, Log& log);

    // A write transaction under the one lock; rolls back unless committed.
    class Tx {
      public:
        explicit Tx(State& s);
        ~Tx();
        Tx(const Tx&) = delete;
        Tx& operator=(const Tx&) = delete;
        void commit();

      private:
        State& s_;
        std::unique_lock<std::shared_mutex> lock_;
        bool done_ = false;
    };

    // A read under the shared lock, on a connection of its own, so that reads run side by side;
    // the connection refuses writes. Writes wait for every read to end, and reads for a write.
    class ReadTx {
      public:
        explicit ReadTx(State& s);
        ~ReadTx();
        ReadTx(const ReadTx&) = delete;
        ReadTx& operator=(const ReadTx&) = delete;

      private:
        State& s_;
        std::shared_lock<std::shared_mutex> lock_;
        std::unique_ptr<Db> conn_;
        State* outerState_;
        Db* outerConn_;
    };

    // The connection of the transaction this thread holds.
    Db& db();
    Log& log() { return log_; }
    const StateOptions& options() const { return options_; }
    int64_t nowMs() const { return options_.clockMs(); }
    int64_t nowSec() const { return nowMs() / 1000; }
    std::string dataPath(const std::string& name) const;

    // Look-ups; callers hold a Tx.
    std::optional<User> userByIds(const std::string& ids);
    std::optional<User> userByRow(int64_t row);
    std::optional<User> userByEmail(const std::string& email);
    std::optional<User> userBySocialId(const std::string& socialId);
    std::vector<User> bots();
    std::optional<Match> matchById(int64_t id);
    std::optional<Match> matchBetween(int64_t a, int64_t b);
    std::vector<Match> matchesOf(int64_t row);
    void saveMatch(const Match& m);
    std::optional<Round> roundById(int64_t id);
    void saveRound(const Round& r);
    std::optional<Question> questionById(int64_t id);
    std::vector<int64_t> questionsOf(int catId);
    std::vector<std::pair<int, std::string>> categories();  // id, name, in order
    int winsIn(int64_t user, int catId);
    int totalWins(int64_t user);

    int64_t addUser(const User& u);  // returns its row; sets its wire id
    void notify(int64_t toUser, int type, const Json& data);

    // A random source that depends only on the seed and the given labels, so that the same
    // moves give the same draws whatever the timing.
    std::mt19937_64 rng(const std::string& label, int64_t a, int64_t b = 0) const;

  private:
    void createSchema();
    void seedContent();

    StateOptions options_;
    Log& log_;
    std::shared_mutex m_;
    Db db_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Db>> idleReaders_;
};

}  // namespace localservice
