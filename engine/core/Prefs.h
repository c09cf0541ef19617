#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

// The preference store: int, float and text values by key, kept in SQLite in the private storage.
// Values are cached in memory; changes reach the file on save(), on application pause and quit, and at
// the end of every frame that changed something, so a killed process loses at most the current frame.
class Prefs {
  public:
    Prefs() = default;
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Opens (or creates) the store. A file that is not a readable store is moved aside to
    // "<file>.corrupt", reported in the log, and replaced by a fresh store. Returns false only when no
    // store could be opened at all; the values then live in memory for this run.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    // Writes pending changes to the file; true when everything is on disk.
    bool save();
    bool dirty() const { return !pending_.empty() || clearPending_; }

  private:
    using Value = std::variant<int, float, std::string>;
    bool openFile(const std::filesystem::path& file);
    bool load();
    void set(const std::string& key, Value value);

    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::map<std::string, bool> pending_;  // key -> present (false: deleted)
    bool clearPending_ = false;
};

}  // namespace engine
