#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

// Secrets of the app (sign-in tokens) in a file of their own in the private storage, readable by the
// user alone (mode 0600), sealed with a key kept beside it (as the phone's keystore would keep it) and
// replaced whole on every change, so that a crash leaves the old or the new file. A file that cannot be
// read as a store reads as empty. Values never reach the log.
class SecureStore {
  public:
    explicit SecureStore(std::filesystem::path file);

    // The store of the world's private storage ("<private storage>/secure/secrets").
    static std::filesystem::path DefaultFile(const std::filesystem::path& privateStorage);

    std::optional<std::string> get(const std::string& key) const;
    bool set(const std::string& key, const std::string& value);
    bool erase(const std::string& key);
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path keyFile() const;
    void load();
    bool save() const;

    std::filesystem::path file_;
    std::map<std::string, std::string> values_;
};

}  // namespace platform
