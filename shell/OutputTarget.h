#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace shell {

// Why a file the run writes (a screenshot) may not go to that path: it exists and is not a regular file
// (a FIFO, a device, a folder or a symbolic link), which the write, as it replaces the file whole, would
// replace. Nothing when the path is missing or a regular file.
std::optional<std::string> outputTargetProblem(const std::filesystem::path& path);

}  // namespace shell
