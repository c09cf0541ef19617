#include "toolkit/MyLogger.h"

#include "toolkit/OstrineDebug.h"

namespace MyClasses {

void MyLogger::Log(std::string_view content, ELevel level) {
    if (!ENABLE_LOG || !ENABLE_LOG_LEVEL || level < LOG_LEVEL)
        return;
    _Log(content, std::nullopt);
}

void MyLogger::Log(const std::optional<std::string>& tag, std::string_view content) {
    if (!ENABLE_LOG || !ENBLE_LOG_TAG)
        return;
    for (const auto& entry : TAGS)
        if (entry == tag)
            _Log(content, tag ? *tag : std::string("null"));
}

void MyLogger::_Log(std::string_view content, const std::optional<std::string>& tag) {
    if (!tag) {
        app::OstrineDebug::Log(content);
        return;
    }
    mStringBuilder.clear();
    mStringBuilder.append("[").append(*tag).append("] ").append(content);
    app::OstrineDebug::Log(mStringBuilder);
}

}  // namespace MyClasses
