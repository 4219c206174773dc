/*
 * Runs SQL on one SQLite connection through statements that are kept and reused by their text.
 * Db::query makes a Stmt, which borrows the connection's kept statement or, when that one is still
 * out, prepares its own; the destructor tells from cacheOwner_ whether to hand it back or finalize
 * it. SQLite errors on opening, preparing, binding, stepping and exec become std::runtime_error. A
 * borrowed Stmt must end before its Db, because its destructor calls back into it.
 */
#include "localservice/Db.h"

#include <stdexcept>

namespace localservice {

namespace {
[[noreturn]] void fail(sqlite3* db, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}
}  // namespace

Stmt::Stmt(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &s_, nullptr) != SQLITE_OK) fail(db, "prepare");
}

Stmt::Stmt(Db& owner, const char* sql) : db_(owner.db_) {
    s_ = owner.takeCached(sql);
    if (s_) {
        cacheOwner_ = &owner;
    } else if (sqlite3_prepare_v2(db_, sql, -1, &s_, nullptr) != SQLITE_OK) {
        fail(db_, "prepare");
    }
}

Stmt::~Stmt() {
    if (!s_) return;
    if (cacheOwner_)
        cacheOwner_->giveBack(s_);
    else
        sqlite3_finalize(s_);
}

// The source loses s_, so its destructor returns early and the statement is handed back or
// finalized once.
Stmt::Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_), cacheOwner_(o.cacheOwner_) {
    o.s_ = nullptr;
}

Stmt& Stmt::bind(int i, int64_t v) {
    if (sqlite3_bind_int64(s_, i, v) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Stmt& Stmt::bind(int i, double v) {
    if (sqlite3_bind_double(s_, i, v) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Stmt& Stmt::bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be a temporary, as in the const char*
    // overload.
    if (sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

Stmt& Stmt::bind(int i, std::nullopt_t) {
    if (sqlite3_bind_null(s_, i) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

bool Stmt::step() {
    int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Stmt::run() {
    while (step()) {
    }
}

int64_t Stmt::i64(int col) const {
    return sqlite3_column_int64(s_, col);
}
double Stmt::dbl(int col) const {
    return sqlite3_column_double(s_, col);
}
std::string Stmt::text(int col) const {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    // The bytes are counted after sqlite3_column_text, whose conversion can change the length. SQL
    // NULL reads as an empty text; isNull tells the two apart.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col))) : std::string();
}
bool Stmt::isNull(int col) const {
    return sqlite3_column_type(s_, col) == SQLITE_NULL;
}
std::optional<int64_t> Stmt::opt(int col) const {
    if (isNull(col)) return std::nullopt;
    return i64(col);
}

Db::Db(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still leave a handle, which is closed only after its message was
        // copied.
        sqlite3_close(db_);
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
}

Db::~Db() {
    // sqlite3_close refuses while statements are left, so the cached ones go first.
    for (auto& [sql, c] : cache_) sqlite3_finalize(c.stmt);
    sqlite3_close(db_);
}

sqlite3_stmt* Db::takeCached(const char* sql) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto [it, fresh] = cache_.try_emplace(sql);
    Cached& c = it->second;
    if (fresh) {
        if (sqlite3_prepare_v2(db_, sql, -1, &c.stmt, nullptr) != SQLITE_OK) {
            cache_.erase(it);
            fail(db_, "prepare");
        }
        // Pointers to unordered_map elements survive a rehash, so byStmt_ may point into cache_.
        byStmt_[c.stmt] = &c;
    } else if (c.inUse) {
        return nullptr;
    }
    c.inUse = true;
    return c.stmt;
}

void Db::giveBack(sqlite3_stmt* stmt) {
    // The reset happens while inUse is still set, so no other Stmt can take the statement half
    // cleared.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard<std::mutex> lock(cacheMutex_);
    auto it = byStmt_.find(stmt);
    if (it != byStmt_.end()) it->second->inUse = false;
}

void Db::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error("sql: " + why);
    }
}

int64_t Db::lastId() const {
    return sqlite3_last_insert_rowid(db_);
}
int Db::changes() const {
    return sqlite3_changes(db_);
}

}  // namespace localservice
