#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

// What a stand-in for a phone service would have sent: every call it took, in order, kept in memory and
// appended as one JSON line each to <private storage>/platform/<name>.jsonl. Nothing leaves the machine.
namespace platform::journal {

struct Call {
    std::string operation;
    nlohmann::json arguments;
};

// The journal of one stand-in. Calls may come from any thread.
class CallJournal {
  public:
    // The file the lines go to; an empty path keeps the calls in memory only.
    explicit CallJournal(std::filesystem::path file);

    void record(const std::string& operation, nlohmann::json arguments = nlohmann::json::object());
    std::vector<Call> calls() const;
    // The calls of one operation, in order.
    std::vector<Call> calls(const std::string& operation) const;
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::ofstream out_;  // opened at the first call, kept open
    bool fileFailed_ = false;
};

// The journal named name of a world (made on first use, under the world's private storage as it is then;
// shared, so a worker thread may keep it). name is one of the stand-ins' own names: letters, digits, '-'
// and '_' only.
std::shared_ptr<CallJournal> journalOf(engine::World& world, const std::string& name);

}  // namespace platform::journal
