#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Raster.h"
#include "engine/tween/Fadeable.h"

namespace engine {

class Canvas;
class RectTransform;
class RgbaImage;

// What a widget paints with: the picture, the canvas whose space it lies in, the clip of the masks
// above it and the opacity of its canvas groups.
struct UIPainter {
    RgbaImage& target;
    const Canvas& canvas;
    raster::PixelRect clip;
    float groupAlpha = 1;

    Rect screenRect(const RectTransform& rect) const;
    // Screen pixels per unit of the object's own space.
    float pixelsPerUnit(const SceneObject& object) const;
};

// A widget that draws into its rectangle: image, raw image, text. Its colour is multiplied by a second
// colour, the renderer colour, which the selection transitions of buttons and the cross-fades change.
class Graphic : public Behaviour, public Fadeable {
  public:
    Color color = Color::white();
    bool raycastTarget = true;  // whether pointer hits on it count
    std::shared_ptr<Material> material;

    float alpha() const override { return color.a; }
    void setAlpha(float alpha) override;

    Color rendererColor() const;
    void setRendererColor(Color color);
    float rendererAlpha() const { return rendererColor().a; }
    void setRendererAlpha(float alpha);
    // Moves the renderer colour (or only its alpha) to the target over duration seconds of scaled or
    // unscaled time; a duration of 0 sets it at once.
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha,
                        bool useRGB = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isCrossFading() const;

    // The colour it is drawn in before canvas groups: color times the renderer colour.
    Color drawColor() const;

    RectTransform& rectTransform();
    const RectTransform& rectTransform() const;
    // The nearest enabled canvas on or above the object.
    Canvas* canvas() const;
    ShaderEffect effect() const { return material ? material->effect() : ShaderEffect::None; }

    // Whether a screen point hits it (inside its rectangle by default).
    virtual bool hitTest(Vector2 screenPoint, const Canvas& canvas) const;
    virtual void paint(UIPainter& painter) const = 0;

    void awake() override;

  private:
    double now(bool unscaled) const;

    struct Fade {
        Color from, to;
        double start = 0;
        float duration = 0;
        bool unscaled = false;
        bool active = false;
    };
    mutable Color rendererColor_ = Color::white();
    mutable Fade fade_;
};

}  // namespace engine
