#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace MyClasses {

// The toolkit's logger: a master switch, a level filter and a tag filter in front of the app's logging
// facade (untagged form there; a tag here becomes "[tag] " in front of the content). The switches, the
// filters and the shared line builder are run state of the current world (Run below): every world starts
// with the logger off and the initial filters. Main thread only.
class MyLogger {
  public:
    enum class ELevel { Info = 1, Warning = 2, Error = 3, FatalError = 4 };

    static bool& ENABLE_LOG() { return run().ENABLE_LOG; }
    static bool& ENABLE_LOG_LEVEL() { return run().ENABLE_LOG_LEVEL; }
    static ELevel& LOG_LEVEL() { return run().LOG_LEVEL; }
    static bool& ENBLE_LOG_TAG() { return run().ENBLE_LOG_TAG; }
    // An unset entry matches a missing tag.
    static std::vector<std::optional<std::string>>& TAGS() { return run().TAGS; }

    static void Log(std::string_view content, ELevel level);
    static void Log(ELevel level, std::string_view content) { Log(content, level); }
    // Written once for every entry of TAGS equal to the tag; a missing tag is written as "null".
    static void Log(const std::optional<std::string>& tag, std::string_view content);

  private:
    struct Run {
        bool ENABLE_LOG = false;
        bool ENABLE_LOG_LEVEL = true;
        ELevel LOG_LEVEL = ELevel::Info;
        bool ENBLE_LOG_TAG = true;
        std::vector<std::optional<std::string>> TAGS = {std::nullopt, "Control"};
        std::string mStringBuilder;
    };
    static Run& run();
    static void _Log(std::string_view content, const std::optional<std::string>& tag);
};

}  // namespace MyClasses
