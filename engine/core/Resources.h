#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Resources that ship with the app, by path below the resources folder and without extension
// ("Configs/LOCALIZATION" finds Configs/LOCALIZATION.csv, .txt, ... or a file of exactly that name).
class Resources {
  public:
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }

    // The file a resource path stands for, if any. Paths that leave the resources folder find nothing.
    std::optional<std::filesystem::path> locate(std::string_view path) const;
    std::optional<std::string> loadText(std::string_view path) const;
    std::optional<std::vector<uint8_t>> loadBytes(std::string_view path) const;

  private:
    std::filesystem::path root_;
};

}  // namespace engine
