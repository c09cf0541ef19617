#pragma once

#include <memory>

#include "engine/graphics/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite tinted by the colour, or the flat colour when there is no sprite.
class Image : public Graphic {
  public:
    std::shared_ptr<Sprite> sprite;
    // Shown instead of sprite while set (what a button's sprite-swap transition uses).
    std::shared_ptr<Sprite> overrideSprite;
    bool preserveAspect = false;  // fit the sprite's shape inside the rectangle, placed by the pivot

    // Sizes the rectangle to the sprite's pixels.
    void setNativeSize();
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // The screen rectangle the picture covers (smaller than the widget's when keeping the aspect).
    Rect drawRect(const Canvas& canvas) const;

    void paint(UIPainter& painter) const override;
};

// A texture, or the part of it given by uvRect, stretched over the rectangle.
class RawImage : public Graphic {
  public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    void paint(UIPainter& painter) const override;
};

// Clips the drawing and the pointer hits of everything below it to its rectangle.
class RectMask2D : public Behaviour {};

}  // namespace engine
