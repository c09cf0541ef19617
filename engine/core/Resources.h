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
// Resources the build generates (the ROM images) sit in a folder of their own, looked in after the root.
class Resources {
  public:
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    const std::filesystem::path& root() const { return root_; }
    void setGeneratedRoot(std::filesystem::path root) { generatedRoot_ = std::move(root); }
    const std::filesystem::path& generatedRoot() const { return generatedRoot_; }

    // The file a resource path stands for, if any. Paths that leave the resources folder find nothing.
    std::optional<std::filesystem::path> locate(std::string_view path) const;
    std::optional<std::string> loadText(std::string_view path) const;
    std::optional<std::vector<uint8_t>> loadBytes(std::string_view path) const;

  private:
    static std::optional<std::filesystem::path> locateIn(const std::filesystem::path& root,
                                                         const std::filesystem::path& relative);

    std::filesystem::path root_;
    std::filesystem::path generatedRoot_;
};

}  // namespace engine
