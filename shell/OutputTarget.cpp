/*
 * Tells, before a run writes a file, whether something other than a regular file already stands at
 * that path.
 */
#include "shell/OutputTarget.h"

#include "engine/core/Log.h"

namespace shell {

std::optional<std::string> outputTargetProblem(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a regular file is reported as a link;
    // plain status would see the file behind it and let the path through.
    auto status = std::filesystem::symlink_status(path, ec);
    if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        return std::nullopt;
    const char* what = std::filesystem::is_symlink(status)     ? "a symbolic link"
                       : std::filesystem::is_directory(status) ? "a folder"
                       : std::filesystem::is_fifo(status)      ? "a FIFO"
                       : std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status)
                           ? "a device"
                           : "not a regular file";
    return engine::Log::printable(path.string(), 200) + " is " + what + ": it is left as it is, not replaced";
}

}  // namespace shell
