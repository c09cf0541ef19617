#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace engine {

// A picture of 8-bit RGBA pixels, four bytes a pixel, rows from the TOP of the picture down (as a window
// surface or a PNG file wants them). Screen coordinates elsewhere in the engine have their origin at the
// bottom-left; atScreen() reads a pixel by them.
class RgbaImage {
  public:
    RgbaImage() = default;
    RgbaImage(int width, int height) { resize(width, height); }

    void resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    size_t stride() const { return static_cast<size_t>(width_) * 4; }
    uint8_t* data() { return pixels_.data(); }
    const uint8_t* data() const { return pixels_.data(); }
    const std::vector<uint8_t>& bytes() const { return pixels_; }

    void clear(Color32 color);
    // Row 0 is the top row; out-of-range reads give transparent black.
    Color32 pixel(int x, int row) const;
    void setPixel(int x, int row, Color32 color);
    // x from the left, y from the bottom.
    Color32 atScreen(int x, int y) const { return pixel(x, height_ - 1 - y); }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
