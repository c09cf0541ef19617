#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct Options {
    double seconds = 5.0;
    std::filesystem::path dataDir;
    std::filesystem::path resourcesDir;
    std::vector<std::string> settings;  // key=value
    bool help = false;
};

// Parses the arguments; on a bad one returns nullopt and puts the reason in error.
std::optional<Options> parseCommandLine(const std::vector<std::string>& args, std::string& error);
std::string usage();
std::filesystem::path defaultDataDir();

}  // namespace shell
