/*
 * Sizes, fills and reads or writes one flat byte buffer, four bytes a pixel, row after row.
 */
#include "engine/graphics/RgbaImage.h"

#include <algorithm>

namespace engine {

void RgbaImage::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    // Earlier contents are dropped; every pixel starts as transparent black.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
}

void RgbaImage::clear(Color32 c) {
    if (pixels_.empty())
        return;
    uint8_t* p = pixels_.data();
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    // Doubling copies fill the buffer in a handful of memcpy calls.
    size_t filled = 4;
    // Each pass copies what is already filled, and the min trims the last copy: for 12 bytes,
    // filled goes 4, 8, then 12.
    while (filled < pixels_.size()) {
        size_t n = std::min(filled, pixels_.size() - filled);
        std::copy_n(p, n, p + filled);
        filled += n;
    }
}

Color32 RgbaImage::pixel(int x, int row) const {
    if (x < 0 || row < 0 || x >= width_ || row >= height_)
        return {0, 0, 0, 0};
    // Widened before multiplying, so a large picture's index does not overflow int.
    const uint8_t* p = &pixels_[(static_cast<size_t>(row) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void RgbaImage::setPixel(int x, int row, Color32 c) {
    if (x < 0 || row < 0 || x >= width_ || row >= height_)
        return;
    uint8_t* p = &pixels_[(static_cast<size_t>(row) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace engine
