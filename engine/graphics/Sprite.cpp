/*
 * Builds sprites over a shared texture and converts their pixel rectangle to texture coordinates.
 */
#include "engine/graphics/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    // worldSize() divides by this value, so zero or less is replaced by the default.
    if (pixelsPerUnit <= 0)
        pixelsPerUnit = 100;
    auto sprite = std::shared_ptr<Sprite>(new Sprite(std::move(texture), rect, pivot, pixelsPerUnit));
    if (sprite->texture_)
        sprite->name_ = sprite->texture_->name();
    return sprite;
}

std::shared_ptr<Sprite> Sprite::whole(std::shared_ptr<Texture2D> texture) {
    // The size must be read before the texture is moved away below.
    Rect rect{0, 0, texture ? static_cast<float>(texture->width()) : 0,
              texture ? static_cast<float>(texture->height()) : 0};
    return create(std::move(texture), rect);
}

Rect Sprite::uvRect() const {
    // Without a texture, or with an empty one, the full range is returned and the divisions by
    // zero are avoided.
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0)
        return {0, 0, 1, 1};
    float w = static_cast<float>(texture_->width());
    float h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine
