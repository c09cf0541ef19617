/*
 * Keeps typed key-value pairs in a map and mirrors them to one SQLite table. Opening loads every
 * usable row into the map; getters read the map alone, while setters and deletions change it and
 * note the key as pending. A save turns the pending notes into a single transaction and forgets
 * them only once it has committed. Failures travel as an optional Failure, whose code decides
 * between replacing a damaged file and leaving the file alone. When the store cannot be used, the
 * handle is closed and left null, which is what later saves test.
 */
#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// These numbers are stored in the type column and must match the order of the alternatives in
// Value, because write() stores v.index() there. Reordering either one would misread rows already
// on disk.
enum ValueType { kInt = 0, kFloat = 1, kText = 2 };

std::string describe(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : nullptr;
    // The connection's message may belong to an older call when rc came from elsewhere.
    if (!message || (db && sqlite3_errcode(db) != rc))
        message = sqlite3_errstr(rc);
    return message;
}

// Runs one statement (or several); the failure carries the message of the statement that failed.
int run(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = message ? message : sqlite3_errstr(rc);
    // SQLite allocates the message, so it has to be released here; a null pointer is accepted.
    sqlite3_free(message);
    // The low byte is the primary result code, the form Failure::damaged() compares: the extended
    // code 266 (SQLITE_IOERR_READ) becomes 10 (SQLITE_IOERR).
    return rc & 0xff;
}

// "file:" address for sqlite3_open_v2 with SQLITE_OPEN_URI.
std::string fileUri(const std::filesystem::path& file, const char* query) {
    std::string uri = "file:";
    for (unsigned char c : std::filesystem::absolute(file).string()) {
        // Unescaped, '?' would start the query, '#' the fragment and '%' an escape. The byte is
        // unsigned, so both hex digits index within 0..15: '#' (0x23) becomes "%23".
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + query;
}
}  // namespace

bool Prefs::Failure::damaged() const {
    // These codes let open() replace the file and make saveNow() try recoverDamaged(). Any other
    // code, such as busy or disk full, leaves the file in place. SQLITE_SCHEMA is also what load()
    // reports for a table with other columns.
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_SCHEMA;
}

Prefs::~Prefs() {
    close();
}

bool Prefs::open(const std::filesystem::path& file) {
    // Has to come first: it saves pending changes to the previously opened file, and the lines
    // below discard them.
    close();
    values_.clear();
    pending_.clear();
    clearPending_ = false;
    memoryOnly_ = false;
    failedAt_.reset();
    lastFailure_.clear();
    file_ = file;
    // The error is not examined, since a folder that is still missing makes openFile() fail with
    // its own code.
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);

    auto failure = openFile(file);
    if (failure && failure->damaged()) {
        // The handle is closed before the files are renamed. The values go too, because load() may
        // have read some rows before it met the damage.
        closeHandle();
        values_.clear();
        Log::error("preference store " + file.string() + " is unreadable (" + failure->message +
                   "); moved to " + file.string() + ".corrupt and started afresh");
        moveAside(file);
        failure = openFile(file);
    }
    if (!failure)
        return true;

    // Not ours to repair: the file stays as it is and the run works on memory values.
    closeHandle();
    values_.clear();
    std::string why;
    bool read = readOnlyCopy(file, why);
    memoryOnly_ = true;
    Log::error("preference store " + file.string() + " cannot be written (" + failure->message + "); " +
               (read ? "its values are used read-only" : "its values could not be read (" + why + ")") +
               " and changes are kept in memory for this run");
    return false;
}

std::optional<Prefs::Failure> Prefs::openFile(const std::filesystem::path& file) {
    // Even a failed open usually leaves a handle in db_. It is needed for the message, and the
    // caller then releases it with closeHandle().
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return Failure{rc & 0xff, describe(db_, rc)};
    sqlite3_extended_result_codes(db_, 0);
    // Set before the first statement, since the switch to WAL may already have to wait for another
    // process's lock.
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    std::string error;
    // SQLite reads the file only when a statement needs it, so a file that is not a database shows
    // up here and not at the open above.
    if ((rc = run(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", &error)) != SQLITE_OK)
        return Failure{rc, error};
    // SQLite may fall back to a read-only connection when the file is write-protected, and still
    // report success. Without this test the problem would surface only at the first save.
    if (sqlite3_db_readonly(db_, "main") == 1)
        return Failure{SQLITE_READONLY, "the file is read-only"};
    if ((rc = run(db_,
                  "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, type INTEGER NOT NULL, "
                  "ivalue INTEGER, fvalue REAL, svalue TEXT)",
                  &error)) != SQLITE_OK)
        return Failure{rc, error};
    return load();
}

std::optional<Prefs::Failure> Prefs::load() {
    sqlite3_stmt* stmt = nullptr;
    int rc =
        sqlite3_prepare_v2(db_, "SELECT key, type, ivalue, fvalue, svalue FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        // The table exists (it was just created if missing), so a plain error is another schema.
        Failure failure{rc & 0xff, describe(db_, rc)};
        // Recoding the error makes damaged() true, so open() moves the foreign table's file aside.
        if (failure.code == SQLITE_ERROR)
            failure.code = SQLITE_SCHEMA;
        return failure;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // SQLite allows NULL in a TEXT PRIMARY KEY, so such rows can exist; they are counted and
        // left out.
        if (!keyText || sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
            ++skipped;
            continue;
        }
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_int(stmt, 1)) {
            case kInt:
                values_[key] = sqlite3_column_int(stmt, 2);
                break;
            case kFloat:
                values_[key] = static_cast<float>(sqlite3_column_double(stmt, 3));
                break;
            // Takes kText and any unknown type number alike; a NULL text becomes an empty string.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 4));
                values_[key] = std::string(text ? text : "");
            }
        }
    }
    std::optional<Failure> failure;
    // The loop ends on completion or on an error, and the message is read before finalizing. Rows
    // read before an error stay in values_, so callers clear them on failure.
    if (rc != SQLITE_DONE)
        failure = Failure{rc & 0xff, describe(db_, rc)};
    sqlite3_finalize(stmt);
    if (skipped > 0)
        Log::warning("preference store: skipped " + std::to_string(skipped) + " row(s) without a key");
    return failure;
}

bool Prefs::readOnlyCopy(const std::filesystem::path& file, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        why = "no file";
        return false;
    }
    // A plain read-only connection first; a folder where the shared-memory file cannot be made needs
    // the immutable form, which is exact only while no write-ahead log is waiting beside the file.
    std::vector<std::string> uris = {fileUri(file, "?mode=ro")};
    auto walSize = std::filesystem::file_size(file.string() + "-wal", ec);
    // A missing log sets ec and counts the same as an empty one. A log with content rules the
    // immutable form out, as its changes would be missed.
    if (ec || walSize == 0)
        uris.push_back(fileUri(file, "?immutable=1"));
    for (const auto& uri : uris) {
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        std::optional<Failure> failure;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db_, busyTimeoutMs_);
            values_.clear();
            failure = load();
        } else {
            failure = Failure{rc & 0xff, describe(db_, rc)};
        }
        // Closed after success as well: only the values are wanted, and a null db_ makes saveNow()
        // refuse to write.
        closeHandle();
        if (!failure)
            return true;
        why = failure->message;
        values_.clear();
    }
    return false;
}

// Needs the database closed. Errors are ignored, so a file that could not be moved is met again by
// the openFile() that follows.
void Prefs::moveAside(const std::filesystem::path& file) {
    std::error_code ec;
    std::string aside = file.string() + ".corrupt";
    std::filesystem::rename(file, aside, ec);
    // The log and shared-memory files belong to the database beside them, so they move along and
    // cannot be paired with the fresh store. Older ones under the target name are removed first,
    // in case the current file has none to replace them.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::remove(aside + suffix, ec);
        std::filesystem::rename(file.string() + suffix, aside + suffix, ec);
    }
}

void Prefs::closeHandle() {
    // Accepts null. Statements must be finalized before this, or SQLite refuses to close and the
    // connection leaks.
    sqlite3_close(db_);
    db_ = nullptr;
}

void Prefs::close() {
    if (!db_)
        return;
    // Forced, because waiting out the retry delay would lose the changes.
    saveNow(true);
    closeHandle();
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    // A value of another type gives the default and is not converted: after setFloat("a", 2),
    // getInt("a", 5) returns 5. The other getters follow the same rule.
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
    // Only the key is noted; write() fetches the value at save time, so repeated sets of one key
    // cost one row. Each key marked true must exist in values_, which write() relies on.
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
    // Earlier notes are covered by emptying the table. Keys set afterwards are noted anew, and
    // write() applies them after that deletion.
    pending_.clear();
    clearPending_ = true;
}

double Prefs::now() const {
    if (clock_)
        return clock_->monotonicSeconds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Prefs::save() {
    return saveNow(false);
}

bool Prefs::saveNow(bool force) {
    if (!dirty())
        return true;
    if (!db_)
        return false;  // memory only; the log said so when the store was opened
    double t = now();
    // After a failure at 10.0, an attempt at 10.4 is refused and one at 11.0 goes ahead. A time
    // before the failure, as after a change of clock, does not block the save.
    if (!force && failedAt_ && t - *failedAt_ < kRetrySeconds && t >= *failedAt_)
        return false;
    auto failure = write();
    if (failure && failure->damaged()) {
        if (recoverDamaged())
            return true;
    }
    if (!failure) {
        if (failedAt_)
            Log::info("preference store: saved again");
        failedAt_.reset();
        lastFailure_.clear();
        return true;
    }
    failedAt_ = t;
    // Retries may fail the same way every second, so a message is logged only when it differs from
    // the last one.
    if (failure->message != lastFailure_)
        Log::error("preference store: save failed: " + failure->message);
    lastFailure_ = failure->message;
    return false;
}

std::optional<Prefs::Failure> Prefs::write() {
    std::string error;
    // Takes the write lock at once, so a competing process is waited for here and not halfway
    // through the changes.
    int rc = run(db_, "BEGIN IMMEDIATE", &error);
    if (rc != SQLITE_OK)
        return Failure{rc, error};
    std::optional<Failure> failure;
    // Must precede the upserts, or it would erase the values set after deleteAll().
    if (clearPending_ && (rc = run(db_, "DELETE FROM prefs", &error)) != SQLITE_OK)
        failure = Failure{rc, error};
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    if (!failure &&
        ((rc = sqlite3_prepare_v2(db_,
                                  "INSERT OR REPLACE INTO prefs (key, type, ivalue, fvalue, svalue) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5)",
                                  -1, &upsert, nullptr)) != SQLITE_OK ||
         (rc = sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?1", -1, &remove, nullptr)) !=
             SQLITE_OK))
        failure = Failure{rc & 0xff, describe(db_, rc)};
    for (const auto& [key, present] : pending_) {
        if (failure)
            break;
        sqlite3_stmt* stmt = present ? upsert : remove;
        sqlite3_reset(stmt);
        // Resetting keeps old bindings. Without clearing them, an int row written after a text row
        // would also carry that text in svalue.
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (present) {
            const Value& v = values_.at(key);
            sqlite3_bind_int(stmt, 2, static_cast<int>(v.index()));
            if (auto* i = std::get_if<int>(&v))
                sqlite3_bind_int(stmt, 3, *i);
            if (auto* f = std::get_if<float>(&v))
                sqlite3_bind_double(stmt, 4, *f);
            if (auto* s = std::get_if<std::string>(&v))
                sqlite3_bind_text(stmt, 5, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        }
        if ((rc = sqlite3_step(stmt)) != SQLITE_DONE)
            failure = Failure{rc & 0xff, describe(db_, rc)};  // read now: the rollback resets it
    }
    // Both are finalized before COMMIT so that no statement is still active; a statement that was
    // never prepared is null, which is accepted.
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (!failure && (rc = run(db_, "COMMIT", &error)) != SQLITE_OK)
        failure = Failure{rc, error};
    if (!failure) {
        pending_.clear();
        clearPending_ = false;
        return std::nullopt;
    }
    // SQLite rolls back by itself on some errors. Autocommit is 0 only while the transaction is
    // still open, as after a busy COMMIT.
    if (sqlite3_get_autocommit(db_) == 0)
        run(db_, "ROLLBACK", nullptr);
    return failure;
}

// Checks the file before giving it up, then rebuilds it from memory. True means that every value
// has been written to the fresh store; false leaves saveNow() to report the failure.
bool Prefs::recoverDamaged() {
    sqlite3_stmt* stmt = nullptr;
    std::string verdict = "not checked";
    if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &stmt, nullptr) == SQLITE_OK) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            verdict = text ? text : "";
        } else {
            verdict = describe(db_, rc);
        }
    }
    sqlite3_finalize(stmt);
    // The contents are sound, so the file stays and the failed save is retried like any other.
    if (verdict == "ok")
        return false;

    // Every value the run knows goes into a fresh store; the damaged file is kept for inspection.
    closeHandle();
    Log::error("preference store " + file_.string() + " cannot be written (" + verdict + "); moved to " +
               file_.string() + ".corrupt and its values carried into a fresh store");
    moveAside(file_);
    // Set aside because openFile() loads rows into values_; the run's own values then replace
    // whatever it read.
    auto values = std::move(values_);
    values_.clear();
    auto failure = openFile(file_);
    values_ = std::move(values);
    pending_.clear();
    clearPending_ = false;
    // The fresh file has no rows, so every key has to be written and not just the recent changes.
    // Old deletions have nothing left to delete.
    for (const auto& entry : values_)
        pending_[entry.first] = true;
    if (!failure)
        failure = write();
    if (!failure)
        return true;
    closeHandle();
    memoryOnly_ = true;
    Log::error("preference store " + file_.string() + " cannot be opened afresh (" + failure->message +
               "); values are kept in memory for this run");
    return false;
}

}  // namespace engine
