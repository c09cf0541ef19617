/*
 * Turns a relative resource path into a file and reads it as text or bytes. locate() rejects
 * unsuitable paths, then tries the main root and, if one is set, the generated root; the loaders
 * pass its empty result on.
 */
#include "engine/core/Resources.h"

#include <algorithm>

#include "engine/core/Files.h"

namespace engine {

namespace {
bool escapes(const std::filesystem::path& relative) {
    // Joining an absolute path to a root would discard the root.
    if (relative.is_absolute())
        return true;
    for (const auto& part : relative)
        if (part == "..")
            return true;
    return false;
}
}  // namespace

std::optional<std::filesystem::path> Resources::locate(std::string_view path) const {
    std::filesystem::path relative(path);
    if (path.empty() || escapes(relative))
        return std::nullopt;
    if (auto found = locateIn(root_, relative))
        return found;
    if (generatedRoot_.empty())
        return std::nullopt;
    return locateIn(generatedRoot_, relative);
}

std::optional<std::filesystem::path> Resources::locateIn(const std::filesystem::path& root,
                                                         const std::filesystem::path& relative) {
    std::filesystem::path exact = root / relative;
    std::error_code ec;
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;

    std::filesystem::path folder = exact.parent_path();
    std::string stem = relative.filename().string();
    std::vector<std::filesystem::path> matches;
    // A missing folder sets ec, which skips the loop and ends in no match.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().stem() == stem)
            matches.push_back(it->path());
    }
    if (matches.empty())
        return std::nullopt;
    // Directory order is unspecified; sorting makes the choice repeatable, so Menu.csv wins over
    // Menu.txt.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

std::optional<std::string> Resources::loadText(std::string_view path) const {
    auto file = locate(path);
    if (!file)
        return std::nullopt;
    return files::readText(*file);
}

std::optional<std::vector<uint8_t>> Resources::loadBytes(std::string_view path) const {
    auto file = locate(path);
    if (!file)
        return std::nullopt;
    return files::readBytes(*file);
}

}  // namespace engine
