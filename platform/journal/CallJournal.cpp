/*
 * Keeps recorded calls in memory and mirrors them to a file as lines of JSON. journalOf hands out
 * one shared journal per world and name. record and both calls overloads take the journal's own
 * mutex, and readers get copies, so a list handed out does not change while others record. The
 * memory half does not depend on the file: once a write fails, only the file half stops.
 */
#include "platform/journal/CallJournal.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace platform::journal {

namespace {

// The name becomes part of a file name, so dots and separators are refused: "push" passes, "a/b"
// and an empty name do not.
bool isPlainName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
}

// The journals of one world, by name.
struct Journals {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<CallJournal>> byName;
};

}  // namespace

CallJournal::CallJournal(std::filesystem::path file) : file_(std::move(file)) {}

void CallJournal::record(const std::string& operation, nlohmann::json arguments) {
    std::lock_guard lock(mutex_);
    // Copied, not moved, because the line for the file still needs the arguments.
    calls_.push_back({operation, arguments});
    if (file_.empty() || fileFailed_)
        return;
    if (!out_.is_open()) {
        // The error is not looked at here: without the folder the open fails, and the stream check
        // below catches that.
        std::error_code ec;
        std::filesystem::create_directories(file_.parent_path(), ec);
        out_.open(file_, std::ios::app | std::ios::binary);
    }
    nlohmann::json line = {{"op", operation}, {"args", std::move(arguments)}};
    // Each line reaches the file at once, so a reader (or a run that is killed) sees every call so far.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
    if (!out_) {
        fileFailed_ = true;
        engine::Log::warning("The journal " + file_.string() + " cannot be written; calls stay in memory");
    }
}

std::vector<Call> CallJournal::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<Call> CallJournal::calls(const std::string& operation) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> found;
    for (const auto& call : calls_)
        if (call.operation == operation)
            found.push_back(call);
    return found;
}

std::shared_ptr<CallJournal> journalOf(engine::World& world, const std::string& name) {
    if (!isPlainName(name))
        throw std::invalid_argument("a journal's name is letters, digits, '-' and '_'");
    auto journals = world.sharedRunState<Journals>();
    // Held over both lookup and creation, so two threads asking for a new name get the same
    // journal.
    std::lock_guard lock(journals->mutex);
    auto& journal = journals->byName[name];
    if (!journal) {
        const auto& storage = world.application().persistentDataPath();
        journal = std::make_shared<CallJournal>(storage.empty() ? std::filesystem::path()
                                                                : storage / "platform" / (name + ".jsonl"));
    }
    return journal;
}

}  // namespace platform::journal
