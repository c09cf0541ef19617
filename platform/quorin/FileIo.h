#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quorin {

// Writes the whole file or nothing: a temporary file beside it, flushed, then renamed over it. Creates
// missing folders. False on any failure, leaving an existing file as it was.
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes);

enum class ReadStatus { Ok, Missing, Failed };
struct ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::vector<uint8_t> bytes;
};
// Reads a whole file, refusing files larger than `maxBytes`.
ReadResult readWholeFile(const std::string& path, size_t maxBytes);

// One line on standard error, prefixed with the module's name.
void logLine(const std::string& text);

}  // namespace quorin
