// A thin layer over one SQLite connection. Every value goes in through bound parameters.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace localservice {

class Db;

class Stmt {
  public:
    Stmt(sqlite3* db, const char* sql);
    // A statement of the connection's cache: reset and handed back when this ends.
    Stmt(Db& owner, const char* sql);
    ~Stmt();
    Stmt(Stmt&& o) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt& operator=(Stmt&&) = delete;

    Stmt& bind(int i, int64_t v);
    Stmt& bind(int i, int v) { return bind(i, static_cast<int64_t>(v)); }
    Stmt& bind(int i, double v);
    Stmt& bind(int i, const std::string& v);
    Stmt& bind(int i, const char* v) { return bind(i, std::string(v)); }
    Stmt& bind(int i, std::nullopt_t);
    Stmt& bind(int i, const std::optional<int64_t>& v) {
        return v ? bind(i, *v) : bind(i, std::nullopt);
    }

    // True while a row is there; throws on an error.
    bool step();
    void run();  // steps to the end

    int64_t i64(int col) const;
    double dbl(int col) const;
    std::string text(int col) const;
    bool isNull(int col) const;
    std::optional<int64_t> opt(int col) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
    Db* cacheOwner_ = nullptr;  // set when s_ belongs to that connection's cache
};

class Db {
  public:
    explicit Db(const std::string& path);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql);
    template <typename... A>
    Stmt query(const char* sql, const A&... args) {
        Stmt s(*this, sql);
        int i = 1;
        (s.bind(i++, args), ...);
        return s;
    }
    template <typename... A>
    void run(const char* sql, const A&... args) {
        query(sql, args...).run();
    }
    // The first column of the first row, or nothing.
    template <typename... A>
    std::optional<int64_t> scalar(const char* sql, const A&... args) {
        auto s = query(sql, args...);
        if (!s.step() || s.isNull(0)) return std::nullopt;
        return s.i64(0);
    }
    int64_t lastId() const;
    int changes() const;

  private:
    friend class Stmt;
    // Preparing is most of a small query's cost, so each text is prepared once per connection.
    // A statement still stepping when the same text is asked for again is not shared.
    struct Cached {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
    };
    sqlite3_stmt* takeCached(const char* sql);
    void giveBack(sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    std::mutex cacheMutex_;
    std::unordered_map<std::string, Cached> cache_;
    std::unordered_map<sqlite3_stmt*, Cached*> byStmt_;
};

}  // namespace localservice
