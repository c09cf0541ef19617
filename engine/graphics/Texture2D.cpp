/*
 * Keeps a picture as one packed byte array, row after row, and reads it back by pixel or by
 * texture coordinate. Both sample overloads turn coordinates into pixel indices, bring them into
 * range with the wrap mode and fetch colours through getPixel. Writes outside the picture are
 * ignored, while reads outside it take the nearest edge pixel. Writing pixels here leaves the
 * version count alone, so a caller announces its changes with apply().
 */
#include "engine/graphics/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), mipmaps_(mipmaps) {
    // The casts come before the multiplication, so a large picture does not overflow int. A
    // negative side has already become 0 and gives an empty array.
    data_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * bytesPerPixel(), 0);
    // Bytes 3, 7, 11 and so on are alpha, so a new RGBA32 texture starts opaque black.
    if (format_ == TextureFormat::RGBA32)
        for (size_t i = 3; i < data_.size(); i += 4)
            data_[i] = 255;
}

bool Texture2D::loadRawTextureData(const uint8_t* bytes, size_t size) {
    if (size != data_.size() || (!bytes && size > 0))
        return false;
    // memcpy must not be given a null pointer even for zero bytes, and an empty texture may be
    // loaded from null.
    if (size > 0)
        std::memcpy(data_.data(), bytes, size);
    return true;
}

Color32 Texture2D::getPixel(int x, int y) const {
    // Needs at least one pixel: with a width of 0 the upper bound would be -1, below the lower
    // one. Sampling checks for this first.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // In an RGB24 texture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    return {p[0], p[1], p[2], format_ == TextureFormat::RGB24 ? uint8_t(255) : p[3]};
}

void Texture2D::setPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * bytesPerPixel()];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    if (format_ == TextureFormat::RGBA32)
        p[3] = c.a;
}

void Texture2D::fill(Color32 c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            setPixel(x, y, c);
}

namespace {
int wrap(int i, int size, WrapMode mode) {
    if (mode == WrapMode::Repeat) {
        // The remainder keeps the sign of i: with size 4, -1 gives -1 and then 3, the last pixel.
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);
}
}  // namespace

Color32 Texture2D::sample(float u, float v) const {
    return sample(u, v, filterMode);
}

Color32 Texture2D::sample(float u, float v, FilterMode filter) const {
    if (width_ == 0 || height_ == 0)
        return {0, 0, 0, 0};
    float x = u * static_cast<float>(width_);
    float y = v * static_cast<float>(height_);
    if (filter == FilterMode::Point) {
        return getPixel(wrap(static_cast<int>(std::floor(x)), width_, wrapMode),
                        wrap(static_cast<int>(std::floor(y)), height_, wrapMode));
    }
    // Bilinear: texel centres sit at half-integer coordinates.
    x -= 0.5f;
    y -= 0.5f;
    // With width 4, u = 0.5 gives x = 1.5, so columns 1 and 2 count half each. floor, unlike a
    // plain cast, also rounds negatives down: u = 0 gives x = -0.5, x0 = -1 and fx = 0.5.
    int x0 = static_cast<int>(std::floor(x));
    int y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0);
    float fy = y - static_cast<float>(y0);
    Color32 c00 = getPixel(wrap(x0, width_, wrapMode), wrap(y0, height_, wrapMode));
    Color32 c10 = getPixel(wrap(x0 + 1, width_, wrapMode), wrap(y0, height_, wrapMode));
    Color32 c01 = getPixel(wrap(x0, width_, wrapMode), wrap(y0 + 1, height_, wrapMode));
    Color32 c11 = getPixel(wrap(x0 + 1, width_, wrapMode), wrap(y0 + 1, height_, wrapMode));
    auto mix = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        float top = a + (b - a) * fx;
        float bottom = c + (d - c) * fx;
        return static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
    };
    return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
            mix(c00.a, c10.a, c01.a, c11.a)};
}

}  // namespace engine
