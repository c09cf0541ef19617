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

namespace MyClasses {

// The app's logging facade. Callers pass a tag naming their area ("OSR", "ACCOUNT", "SAVELOAD", ...) and a
// message or a composite format ("{0}"). The shipping configuration writes nothing: with no output set,
// every call returns at once without turning its message or arguments into text. A development
// configuration (and the tests, through tests/support/LogCapture.h) may set an output that receives each
// line. The output and the tag filter text are run state of the current world: a new world starts with
// neither. The output calls come from any thread; Initialise and tagsList() are for the main thread.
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
    static const std::string& tagsList();
    static bool ignoreUntaggedLogs() { return tagsList().find("_*") != std::string::npos; }

    // Sets (or, with nullptr, removes) the current world's output; once it returns, the output it replaced
    // is not called again. Not for the shipping configuration.
    static void SetOutput(Output output);

    // Where a world's lines go; shared with the threads that log for the world, which may hold it a little
    // longer than the world lives.
    class Sink {
      public:
        ~Sink();
        void set(Output output);
        void emit(Level level, std::string_view tag, const std::string& text);

      private:
        std::mutex mutex_;  // held while the output runs, so that set() waits for a line being written
        Output output_;
    };

  private:
    static void write(Level level, std::string_view tag, const FormatArg& message) {
        if (liveOutputs_.load(std::memory_order_relaxed) == 0)
            return;
        emit(level, tag, message.text());
    }
    static void writeFormat(Level level, std::string_view tag, std::string_view format, Args args) {
        if (liveOutputs_.load(std::memory_order_relaxed) == 0)
            return;
        emit(level, tag, MyClasses::FormatText(format, args));
    }
    static void emit(Level level, std::string_view tag, const std::string& text);

    // How many outputs are set, in all worlds: a call returns at once while there is none. Only a count,
    // so it is process-wide; a world's output goes with the world and takes its count with it.
    static inline std::atomic<int> liveOutputs_{0};
};

}  // namespace MyClasses
