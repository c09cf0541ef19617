#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The engine log. Thread-safe; lines go to stderr (unless muted) and to the listeners. The terminal gets a
// line without its rich-text markup (LogMarkup.h); the captured lines keep it, for a viewer that renders it.
// Lines that would come every frame or every pointer move go through debugLog() (DebugLog.h).
class Log {
  public:
    static void info(const std::string& text) { write(LogLevel::Info, text); }
    static void warning(const std::string& text) { write(LogLevel::Warning, text); }
    static void error(const std::string& text) { write(LogLevel::Error, text); }
    static void write(LogLevel level, const std::string& text);

    static void setEcho(bool toStderr);
    // Keeps every line from now on, for tests to inspect.
    static void startCapture();
    static std::vector<LogLine> captured();
    static bool capturedContains(const std::string& fragment);
    static void stopCapture();

    // Text from outside made fit for a message: control bytes escaped as \xNN, cut after maxChars
    // characters with "..." added.
    static std::string printable(std::string_view text, size_t maxChars = std::string::npos);

  private:
    static std::mutex& mutex();
};

}  // namespace engine
