// Each box is its own SQLite file in the documents folder ("<name>.sqlite"), so a damaged
// file costs only that box. Every set is one autocommitted statement with synchronous=FULL:
// durable when it returns, and a crash leaves the old or the new value.
#include "platform/store/Box.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

// Another process holds the file: wait this long at most, so opening a box never holds up the
// loop for long.
constexpr int kBusyWaitMs = 200;

enum class Opened { Sound, Busy, Damaged, Unusable };

// What a failed statement says about the file.
Opened judge(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Opened::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Opened::Damaged;
        default:
            return Opened::Unusable;
    }
}

// Opens the file and makes sure it is a sound box; db is null unless it is.
Opened openChecked(const std::string& path, sqlite3*& db) {
    db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Opened result = Opened::Sound;
    if (rc != SQLITE_OK) {
        result = judge(rc);
    } else {
        sqlite3_busy_timeout(db, kBusyWaitMs);
        rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db,
                              "CREATE TABLE IF NOT EXISTS kv "
                              "(key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)",
                              nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            result = judge(rc);
        } else {
            Statement check(db, "PRAGMA quick_check");
            rc = check ? sqlite3_step(check.s) : sqlite3_errcode(db);
            if (rc != SQLITE_ROW) {
                result = judge(rc);
            } else {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.s, 0));
                if (!text || std::string(text) != "ok") result = Opened::Damaged;
            }
        }
    }
    if (result != Opened::Sound) {
        sqlite3_close(db);
        db = nullptr;
    }
    return result;
}

class SqliteBox : public Box {
  public:
    SqliteBox(const std::string& name, std::string path) : path_(std::move(path)) {
        name_ = name;
        std::error_code ec;
        // SQLite takes an empty file for a new database; a box file is never empty once made.
        bool wasEmpty = fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec;
        Opened opened = openChecked(path_, db_);
        if (opened == Opened::Sound && wasEmpty)
            log("box \"" + name + "\" was damaged (its file was empty) and starts afresh");
        if (opened == Opened::Damaged) {
            log("box \"" + name + "\" was damaged and starts afresh");
            fs::rename(path_, path_ + ".damaged", ec);
            fs::remove(path_ + "-journal", ec);
            opened = openChecked(path_, db_);
        }
        if (opened == Opened::Busy)
            log("box \"" + name + "\" is in use by another process; its values last only this run");
        else if (opened != Opened::Sound)
            log("box \"" + name + "\" cannot be opened; its values last only this run");
    }
    ~SqliteBox() override { close(); }

    void close() {
        std::lock_guard<std::mutex> lock(m_);
        if (db_ && !waiting_.empty()) {
            writeWaiting();
            if (!waiting_.empty())
                log("box \"" + name_ + "\" closed with " + std::to_string(waiting_.size()) +
                    " values it could not save");
        }
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        closed_ = true;
    }

    std::optional<BoxValue> get(const std::string& key) const override {
        std::lock_guard<std::mutex> lock(m_);
        if (closed_) return std::nullopt;
        if (!db_) {
            auto it = memory_.find(key);
            return it == memory_.end() ? std::nullopt : std::optional<BoxValue>(it->second);
        }
        if (auto w = waiting_.find(key); w != waiting_.end()) return w->second;
        Statement st(db_, "SELECT value FROM kv WHERE key = ?1");
        if (!st) return std::nullopt;
        sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st.s) != SQLITE_ROW) return std::nullopt;
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
        if (!text) return std::nullopt;
        auto v = parseJson(text);
        if (!v || v->is_null()) return std::nullopt;
        return v;
    }

    void set(const std::string& key, const std::optional<BoxValue>& value) override {
        std::lock_guard<std::mutex> lock(m_);
        bool removing = !value || value->is_null();
        if (closed_) {
            log("box \"" + name_ + "\" is closed; a value was not saved");
            return;
        }
        if (!db_) {
            if (removing)
                memory_.erase(key);
            else
                memory_[key] = *value;
            return;
        }
        // What the file cannot take yet (another process holds it) waits here, is read back from
        // here, and goes in with the next write or at close.
        waiting_[key] = removing ? std::nullopt : value;
        writeWaiting();
    }

    std::vector<std::string> keys() const override {
        std::lock_guard<std::mutex> lock(m_);
        std::vector<std::string> out;
        if (!db_) {
            for (auto& [k, v] : memory_) out.push_back(k);
            return out;
        }
        std::set<std::string> found;
        Statement st(db_, "SELECT key FROM kv ORDER BY key");
        while (st && sqlite3_step(st.s) == SQLITE_ROW)
            if (auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)))
                found.emplace(key);
        for (auto& [key, value] : waiting_) {
            if (value)
                found.insert(key);
            else
                found.erase(key);
        }
        out.assign(found.begin(), found.end());
        return out;
    }

  private:
    int writeOne(const std::string& key, const std::optional<BoxValue>& value) {
        if (!value) {
            Statement st(db_, "DELETE FROM kv WHERE key = ?1");
            if (!st) return sqlite3_errcode(db_);
            sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            return sqlite3_step(st.s);
        }
        // A player's text may be broken UTF-8; dump() would throw on it.
        std::string text = value->dump(-1, ' ', false, BoxValue::error_handler_t::replace);
        Statement st(db_, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)");
        if (!st) return sqlite3_errcode(db_);
        sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st.s, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return sqlite3_step(st.s);
    }

    // While another process holds the file, the first refusal ends the round: every further
    // write would wait as long again.
    void writeWaiting() {
        bool allWritten = true;
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            int rc = writeOne(it->first, it->second);
            if (rc == SQLITE_DONE) {
                it = waiting_.erase(it);
                continue;
            }
            allWritten = false;
            bool busy = judge(rc) == Opened::Busy;
            if (!waitLogged_) {
                waitLogged_ = true;
                log("box \"" + name_ + "\" " +
                    (busy ? std::string("is in use by another process")
                          : "could not save a value: " + std::string(sqlite3_errmsg(db_))) +
                    "; its new values wait in memory");
            }
            if (busy) return;
            ++it;
        }
        if (allWritten) waitLogged_ = false;
    }

    std::string path_;
    mutable std::mutex m_;
    sqlite3* db_ = nullptr;
    bool closed_ = false;
    std::map<std::string, BoxValue> memory_;  // only when the file cannot be used this run
    std::map<std::string, std::optional<BoxValue>> waiting_;  // absent: a removal
    bool waitLogged_ = false;
};

std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::shared_ptr<SqliteBox>>& registry() {
    static std::map<std::string, std::shared_ptr<SqliteBox>> r;
    return r;
}

}  // namespace

std::shared_ptr<Box> Box::open(const std::string& name) {
    auto path = pathFor(name + ".sqlite", Folder::Documents);
    if (!path || !isPlainFileName(name)) {
        log("refused to open a box with a name that is not a plain name");
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    auto& slot = registry()[*path];
    if (!slot) slot = std::make_shared<SqliteBox>(name, *path);
    return slot;
}

void closeAllBoxes() {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (auto& [path, box] : registry()) box->close();
    registry().clear();
}

}  // namespace platform
