/*
 * Writes log lines to standard error and, while a capture runs, also keeps them in memory. One
 * mutex guards the echo flag, the capture flag and the stored lines, so lines() may be used only
 * with it held. The mutex is not recursive: nothing called under it may log.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/LogMarkup.h"

namespace engine {

namespace {
// Process-wide, under mutex(): the engine log is the process's standard error, whichever world writes.
bool echo = true;
bool capturing = false;
std::vector<LogLine>& lines() {
    static std::vector<LogLine> all;
    return all;
}
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}
}  // namespace

std::mutex& Log::mutex() {
    // A local static is built on first use, so logging works even from the initialisers of other
    // static objects.
    static std::mutex m;
    return m;
}

void Log::write(LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex());
    if (echo)
        std::fprintf(stderr, "%s%s\n", prefix(level), withoutLogMarkup(text).c_str());
    if (capturing)
        lines().push_back({level, text});
}

void Log::setEcho(bool toStderr) {
    std::lock_guard lock(mutex());
    echo = toStderr;
}

void Log::startCapture() {
    std::lock_guard lock(mutex());
    capturing = true;
    lines().clear();
}

std::vector<LogLine> Log::captured() {
    std::lock_guard lock(mutex());
    return lines();
}

bool Log::capturedContains(const std::string& fragment) {
    std::lock_guard lock(mutex());
    for (const auto& line : lines())
        if (line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

void Log::stopCapture() {
    std::lock_guard lock(mutex());
    // The lines are discarded as well, so captured() has to be read before this call.
    capturing = false;
    lines().clear();
}

std::string Log::printable(std::string_view text, size_t maxChars) {
    std::string out;
    size_t i = 0;
    for (; i < text.size() && out.size() < maxChars; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, are not taken for negative
        // values below 0x20.
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            // The high four bits come first: a newline, 0x0a, becomes \x0a. The limit is tested
            // once per input byte, so an escape begun below it is written whole.
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i < text.size())
        out += "...";
    return out;
}

}  // namespace engine
