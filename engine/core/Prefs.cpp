#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
enum ValueType { kInt = 0, kFloat = 1, kText = 2 };

bool exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        Log::error(std::string("preference store: ") + (message ? message : sqlite3_errstr(rc)));
        sqlite3_free(message);
        return false;
    }
    return true;
}
}  // namespace

Prefs::~Prefs() {
    close();
}

bool Prefs::open(const std::filesystem::path& file) {
    close();
    values_.clear();
    pending_.clear();
    clearPending_ = false;
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    if (openFile(file) && load())
        return true;

    close();
    std::filesystem::path aside = file.string() + ".corrupt";
    Log::error("preference store " + file.string() + " is unreadable; moved to " + aside.string() +
               " and started afresh");
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix, ec);
    values_.clear();
    if (openFile(file) && load())
        return true;
    close();
    Log::error("preference store " + file.string() + " cannot be opened; values are kept in memory only");
    return false;
}

bool Prefs::openFile(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db_, 2000);
    return exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") &&
           exec(db_,
                "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
                "ivalue INTEGER, fvalue REAL, svalue TEXT)");
}

bool Prefs::load() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", -1, &stmt, nullptr) !=
        SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        switch (sqlite3_column_int(stmt, 1)) {
            case kInt:
                values_[key] = sqlite3_column_int(stmt, 2);
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(stmt, 3));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
                values_[key] = std::string(text ? text : "");
            }
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

void Prefs::close() {
    if (!db_)
        return;
    save();
    sqlite3_close(db_);
    db_ = nullptr;
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Prefs::getFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Prefs::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void Prefs::setInt(const std::string& key, int value) {
    set(key, value);
}
void Prefs::setFloat(const std::string& key, float value) {
    set(key, value);
}
void Prefs::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

void Prefs::set(const std::string& key, Value value) {
    values_[key] = std::move(value);
    pending_[key] = true;
}

bool Prefs::hasKey(const std::string& key) const {
    return values_.count(key) > 0;
}

void Prefs::deleteKey(const std::string& key) {
    if (values_.erase(key))
        pending_[key] = false;
}

void Prefs::deleteAll() {
    values_.clear();
    pending_.clear();
    clearPending_ = true;
}

bool Prefs::save() {
    if (!dirty())
        return true;
    if (!db_)
        return false;
    if (!exec(db_, "BEGIN IMMEDIATE"))
        return false;
    bool ok = !clearPending_ || exec(db_, "DELETE FROM prefs");
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3, ?4, ?5)", -1, &upsert,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr) == SQLITE_OK;
    for (const auto& [key, present] : pending_) {
        if (!ok)
            break;
        sqlite3_stmt* stmt = present ? upsert : remove;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (present) {
            const Value& v = values_.at(key);
            sqlite3_bind_int(stmt, 2, static_cast<int>(v.index()));
            if (auto* i = std::get_if<int>(&v))
                sqlite3_bind_int(stmt, 3, *i);
            if (auto* f = std::get_if<float>(&v))
                sqlite3_bind_double(stmt, 4, *f);
            if (auto* s = std::get_if<std::string>(&v))
                sqlite3_bind_text(stmt, 5, s->c_str(), -1, SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (ok && exec(db_, "COMMIT")) {
        pending_.clear();
        clearPending_ = false;
        return true;
    }
    exec(db_, "ROLLBACK");
    Log::error(std::string("preference store: save failed: ") + sqlite3_errmsg(db_));
    return false;
}

}  // namespace engine
