/*
 * Filters messages by level or by tag and passes the accepted ones to OstrineDebug. Both public
 * overloads read the switches from the current world's run state first, then hand over to _Log,
 * which adds the tag prefix.
 */
#include "toolkit/MyLogger.h"

#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace MyClasses {

MyLogger::Run& MyLogger::run() {
    return engine::World::current().runState<Run>();
}

void MyLogger::Log(std::string_view content, ELevel level) {
    const auto& state = run();
    if (!state.ENABLE_LOG || !state.ENABLE_LOG_LEVEL || level < state.LOG_LEVEL)
        return;
    _Log(content, std::nullopt);
}

void MyLogger::Log(const std::optional<std::string>& tag, std::string_view content) {
    const auto& state = run();
    if (!state.ENABLE_LOG || !state.ENBLE_LOG_TAG)
        return;
    for (const auto& entry : state.TAGS)
        if (entry == tag)
            _Log(content, tag ? *tag : std::string("null"));
}

void MyLogger::_Log(std::string_view content, const std::optional<std::string>& tag) {
    if (!tag) {
        MyClasses::OstrineDebug::Log(content);
        return;
    }
    // The buffer is shared by all tagged lines of this world, so it must be emptied before each
    // one.
    auto& line = run().mStringBuilder;
    line.clear();
    line.append("[").append(*tag).append("] ").append(content);
    MyClasses::OstrineDebug::Log(line);
}

}  // namespace MyClasses
