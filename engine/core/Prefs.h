#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Clock;

// The preference store: int, float and text values by key, kept in SQLite in the private storage.
// Values are cached in memory; changes reach the file on save(), on application pause and quit, and at
// the end of every frame that changed something, so a killed process loses at most the current frame.
class Prefs {
  public:
    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (or creates) the store. Only a file that is not a store of ours (not a database, a damaged
    // header, another schema) is moved aside to "<file>.corrupt" and replaced by a fresh store. A store
    // that cannot be used now (held by another process past the busy time-out, a full disk, a read-only
    // folder, an I/O error) stays untouched on disk: its values are read if they can be and the run
    // keeps every value in memory only, which the log says once. Returns false in that case.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    // The values live in memory for this run only (the store on disk could not be written).
    bool memoryOnly() const { return memoryOnly_; }

    // The clock that spaces out retries after a failed save (the system's monotonic time without one).
    void setClock(const Clock* clock) { clock_ = clock; }
    // How long an open or a save waits for another process that holds the store.
    void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes pending changes to the file; true when everything is on disk. After a failed save the
    // next attempt waits at least a second.
    bool save();
    bool dirty() const { return !pending_.empty() || clearPending_; }

    static constexpr double kRetrySeconds = 1.0;

  private:
    // Closes the database without saving (close() saves first).
    void closeHandle();
    using Value = std::variant<int, float, std::string>;
    struct Failure {
        int code = 0;  // SQLite's primary result code
        std::string message;
        bool damaged() const;
    };
    std::optional<Failure> openFile(const std::filesystem::path& file);
    std::optional<Failure> load();
    std::optional<Failure> write();
    bool readOnlyCopy(const std::filesystem::path& file, std::string& why);
    void moveAside(const std::filesystem::path& file);
    bool recoverDamaged();
    bool saveNow(bool force);
    double now() const;
    void set(const std::string& key, Value value);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    const Clock* clock_ = nullptr;
    int busyTimeoutMs_ = 2000;
    bool memoryOnly_ = false;
    std::optional<double> failedAt_;
    std::string lastFailure_;
    std::map<std::string, Value> values_;
    std::map<std::string, bool> pending_;  // key -> present (false: deleted)
    bool clearPending_ = false;
};

}  // namespace engine
