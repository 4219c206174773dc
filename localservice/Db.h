// A thin layer over one SQLite connection. Every value goes in through bound parameters.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

namespace localservice {

class Stmt {
  public:
    Stmt(sqlite3* db, const char* sql);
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
        Stmt s(db_, sql);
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
    sqlite3* db_ = nullptr;
};

}  // namespace localservice
