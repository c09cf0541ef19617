#include "engine/graphics/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace engine {

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), mipmaps_(mipmaps) {
    data_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * bytesPerPixel(), 0);
    if (format_ == TextureFormat::RGBA32)
        for (size_t i = 3; i < data_.size(); i += 4)
            data_[i] = 255;
}

bool Texture2D::loadRawTextureData(const uint8_t* bytes, size_t size) {
    if (size != data_.size() || (!bytes && size > 0))
        return false;
    if (size > 0)
        std::memcpy(data_.data(), bytes, size);
    return true;
}

Color32 Texture2D::getPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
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

}  // namespace engine
