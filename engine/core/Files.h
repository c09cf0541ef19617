#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::files {

// Writes the whole file or nothing: a temporary file beside it, flushed to disk, then renamed over it.
// Creates missing folders. Returns false (and logs) on failure, leaving any old file untouched; a path
// that exists and is not a regular file (a FIFO, a device, a symbolic link) is refused, never replaced.
bool writeAtomic(const std::filesystem::path& path, std::string_view bytes);
bool writeAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

std::optional<std::string> readText(const std::filesystem::path& path);
std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& path);

}  // namespace engine::files
