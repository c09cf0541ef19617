#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace testing_support {

// Collects the lines the app's logging facade writes in the current world while it lives (from any thread),
// as "TAG: text" (untagged lines without the prefix). It takes the world's output on construction and gives
// it back on destruction; lines of another world never reach it.
class LogCapture {
  public:
    using Level = MyClasses::OstrineDebug::Level;
    struct Line {
        Level level;
        std::string tag;
        std::string text;
    };

    LogCapture() : sink_(engine::World::current().sharedRunState<MyClasses::OstrineDebug::Sink>()) {
        sink_->set([this](Level level, std::string_view tag, const std::string& text) {
            std::lock_guard guard(mutex_);
            lines_.push_back({level, std::string(tag), text});
        });
    }
    ~LogCapture() { sink_->set(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const {
        std::lock_guard guard(mutex_);
        return lines_;
    }
    // The lines as "TAG: text", or the text alone for an untagged line.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& line : lines())
            out.push_back(line.tag.empty() ? line.text : line.tag + ": " + line.text);
        return out;
    }
    // The error lines, written as texts() writes them.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : lines())
            if (line.level == Level::Error)
                out.push_back(line.tag.empty() ? line.text : line.tag + ": " + line.text);
        return out;
    }
    bool contains(std::string_view part) const {
        for (const auto& text : texts())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
    size_t count(std::string_view part) const {
        size_t n = 0;
        for (const auto& text : texts())
            n += text.find(part) != std::string::npos;
        return n;
    }
    void clear() {
        std::lock_guard guard(mutex_);
        lines_.clear();
    }

  private:
    std::shared_ptr<MyClasses::OstrineDebug::Sink> sink_;
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

}  // namespace testing_support
