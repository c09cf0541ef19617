#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "toolkit/TextFormat.h"

namespace engine {
class SceneObject;
}

namespace app {

// The app's logging facade. Callers pass a tag naming their area ("OSR", "ACCOUNT", "SAVELOAD", ...) and a
// message or a composite format ("{0}"). The shipping configuration writes nothing: with no output set,
// every call returns at once without turning its message or arguments into text. A development
// configuration (and the tests) may set an output that receives each line.
class OstrineDebug {
  public:
    enum class Level { Log, Warning, Error };
    using FormatArg = MyClasses::FormatArg;
    using Args = std::initializer_list<FormatArg>;
    // Receives the level, the tag ("" for untagged calls) and the text of each line.
    using Output = std::function<void(Level, std::string_view tag, const std::string& text)>;

    static void Log(FormatArg message) { write(Level::Log, {}, message); }
    static void Log(FormatArg message, const engine::SceneObject* /*context*/) {
        write(Level::Log, {}, message);
    }
    static void Log(std::string_view tag, FormatArg message) { write(Level::Log, tag, message); }
    static void Log(std::string_view tag, FormatArg message, const engine::SceneObject* /*context*/) {
        write(Level::Log, tag, message);
    }
    static void LogFormat(std::string_view format, Args args) { writeFormat(Level::Log, {}, format, args); }
    static void LogFormat(std::string_view tag, std::string_view format, Args args) {
        writeFormat(Level::Log, tag, format, args);
    }

    static void LogError(FormatArg message) { write(Level::Error, {}, message); }
    static void LogError(std::string_view tag, FormatArg message) { write(Level::Error, tag, message); }
    static void LogError(FormatArg message, const engine::SceneObject* /*context*/,
                         std::string_view /*calledClass*/) {
        write(Level::Error, {}, message);
    }
    static void LogErrorFormat(std::string_view format, Args args) {
        writeFormat(Level::Error, {}, format, args);
    }
    static void LogErrorFormat(std::string_view tag, std::string_view format, Args args) {
        writeFormat(Level::Error, tag, format, args);
    }

    static void LogWarning(FormatArg message, const engine::SceneObject* /*context*/,
                           std::string_view /*calledClass*/) {
        write(Level::Warning, {}, message);
    }
    static void LogWarning(FormatArg message, std::string_view /*calledClass*/) {
        write(Level::Warning, {}, message);
    }
    static void LogWarningFormat(std::string_view format, Args args) {
        writeFormat(Level::Warning, {}, format, args);
    }

    // Loads the tag filter text from the resource "Configs/debugTags" (empty when it is missing).
    static void Initialise();
    static const std::string& tagsList() { return tagsList_; }
    static bool ignoreUntaggedLogs() { return tagsList_.find("_*") != std::string::npos; }

    // Sets (or, with nullptr, removes) the output. Not for the shipping configuration.
    static void SetOutput(Output output) {
        std::lock_guard lock(outputMutex_);
        output_ = std::move(output);
        hasOutput_ = static_cast<bool>(output_);
    }

  private:
    static void write(Level level, std::string_view tag, const FormatArg& message) {
        if (!hasOutput_)
            return;
        emit(level, tag, message.text());
    }
    static void writeFormat(Level level, std::string_view tag, std::string_view format, Args args) {
        if (!hasOutput_)
            return;
        emit(level, tag, MyClasses::FormatText(format, args));
    }
    static void emit(Level level, std::string_view tag, const std::string& text) {
        std::lock_guard lock(outputMutex_);
        if (output_)
            output_(level, tag, text);
    }

    static inline std::string tagsList_;
    static inline std::atomic<bool> hasOutput_{false};
    static inline std::mutex outputMutex_;
    static inline Output output_;
};

}  // namespace app
