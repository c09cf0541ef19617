#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/RgbaImage.h"
#include "engine/graphics/Texture2D.h"

// Encoded pictures. Decoded textures have their rows bottom-up like every texture; PNG files come out
// as RGBA32, JPEG files as RGB24. Failures give nullptr (or an empty vector) and the reason in *error.
namespace engine::image {

bool isPng(const uint8_t* bytes, size_t size);
bool isJpeg(const uint8_t* bytes, size_t size);

std::shared_ptr<Texture2D> decodePng(const uint8_t* bytes, size_t size, std::string* error = nullptr);
std::shared_ptr<Texture2D> decodeJpeg(const uint8_t* bytes, size_t size, std::string* error = nullptr);
// PNG or JPEG, told apart by their first bytes.
std::shared_ptr<Texture2D> decode(const uint8_t* bytes, size_t size, std::string* error = nullptr);
inline std::shared_ptr<Texture2D> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
    return decode(bytes.data(), bytes.size(), error);
}

std::vector<uint8_t> encodePng(const Texture2D& texture, std::string* error = nullptr);
std::vector<uint8_t> encodePng(const RgbaImage& image, std::string* error = nullptr);
// Writes the picture as a PNG file, whole or not at all.
bool writePng(const std::filesystem::path& path, const RgbaImage& image, std::string* error = nullptr);

}  // namespace engine::image
