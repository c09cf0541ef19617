/*
 * Reads whole files into memory and replaces files in one step. A write goes to a uniquely named
 * temporary file in the target's own folder, so that the closing rename stays on one file system.
 * A file that cannot be opened reads as an empty optional.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine::files {

namespace {
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // One call may take only part of the data: if it accepts 6 of 10 bytes, data moves on by 6
        // and 4 remain.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

bool writeAtomic(const std::filesystem::path& path, std::string_view bytes) {
    // The rename would replace whatever the path names: a FIFO, a device or a link is left alone.
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        Log::error("cannot write " + path.string() + ": it exists and is not a regular file");
        return false;
    }
    std::error_code ec;
    // The error is not checked here, since mkstemp then fails on the missing folder and that is
    // logged.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::string tmp = path.string() + ".tmp-XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        Log::error("cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    // mkstemp creates the file with mode 0600, so wider read permission is set here. The fsync
    // must come before the rename, or a crash could leave the final name on incomplete data.
    bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        Log::error("cannot write " + path.string() + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
    }
    return ok;
}

bool writeAtomic(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return writeAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::optional<std::vector<uint8_t>> readBytes(const std::filesystem::path& path) {
    auto text = readText(path);
    if (!text)
        return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

}  // namespace engine::files
