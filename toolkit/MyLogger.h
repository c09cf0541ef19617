#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MyClasses {

// The toolkit's logger: a master switch, a level filter and a tag filter in front of the app's logging
// facade (untagged form there; a tag here becomes "[tag] " in front of the content).
class MyLogger {
  public:
    enum class ELevel { Info = 1, Warning = 2, Error = 3, FatalError = 4 };

    static inline bool ENABLE_LOG = false;
    static inline bool ENABLE_LOG_LEVEL = true;
    static inline ELevel LOG_LEVEL = ELevel::Info;
    static inline bool ENBLE_LOG_TAG = true;
    // An unset entry matches a missing tag.
    static inline std::vector<std::optional<std::string>> TAGS = {std::nullopt, "Control"};

    static void Log(std::string_view content, ELevel level);
    static void Log(ELevel level, std::string_view content) { Log(content, level); }
    // Written once for every entry of TAGS equal to the tag; a missing tag is written as "null".
    static void Log(const std::optional<std::string>& tag, std::string_view content);

  private:
    static void _Log(std::string_view content, const std::optional<std::string>& tag);
    static inline std::string mStringBuilder;
};

}  // namespace MyClasses
