#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TextureFormat { RGB24, RGBA32 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(Color32, Color32) = default;
};

// A picture in memory. Rows run from the bottom of the picture up (row 0 is the bottom row), as the
// emulator core hands its frames over.
class Texture2D {
  public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmaps = false);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    size_t bytesPerPixel() const { return format_ == TextureFormat::RGB24 ? 3 : 4; }
    bool hasMipmaps() const { return mipmaps_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    // Replaces the pixels with raw bytes in this texture's format; false (texture unchanged) when the
    // size does not match width * height * bytesPerPixel.
    bool loadRawTextureData(const uint8_t* bytes, size_t size);
    const std::vector<uint8_t>& rawData() const { return data_; }
    std::vector<uint8_t>& rawData() { return data_; }
    // Marks the pixels as changed (what an upload to the graphics card would be).
    void apply() { ++version_; }
    uint64_t version() const { return version_; }

    Color32 getPixel(int x, int y) const;
    void setPixel(int x, int y, Color32 color);
    void fill(Color32 color);
    // The colour at texture coordinates (u, v), (0, 0) the bottom-left corner and (1, 1) the top-right,
    // by this texture's filter and wrap modes.
    Color32 sample(float u, float v) const;
    Color32 sample(float u, float v, FilterMode filter) const;

  private:
    int width_;
    int height_;
    TextureFormat format_;
    bool mipmaps_;
    std::string name_;
    std::vector<uint8_t> data_;
    uint64_t version_ = 0;
};

}  // namespace engine
