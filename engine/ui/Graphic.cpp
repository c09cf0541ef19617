/*
 * Holds what drawable widgets share: tint, cross-fades, canvas lookup and hit testing. A fade has
 * no per-frame update; it is stored as two colours and a start time, and each read of the renderer
 * colour works out the current value from the clock.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Rect UIPainter::screenRect(const RectTransform& rect) const {
    return canvas.worldToScreen(rect.worldRect());
}

float UIPainter::pixelsPerUnit(const SceneObject& object) const {
    // The absolute value keeps the factor positive for an object mirrored by a negative x scale.
    return canvas.screenScale() * std::abs(object.lossyScale().x);
}

void Graphic::awake() {
    RectTransform::of(object());
}

void Graphic::setAlpha(float alpha) {
    color.a = std::clamp(alpha, 0.0f, 1.0f);
}

double Graphic::now(bool unscaled) const {
    const FrameTime& t = world().time();
    return unscaled ? t.unscaledTime : t.time;
}

// Fading from alpha 1 to 0 over 0.5 s from time 10, a read at 10.2 gives t = 0.4 and alpha 0.6.
// The first read at or past the end stores the target and clears the fade, which is why the fields
// are mutable.
Color Graphic::rendererColor() const {
    if (!fade_.active)
        return rendererColor_;
    double elapsed = now(fade_.unscaled) - fade_.start;
    float t = fade_.duration > 0 ? static_cast<float>(elapsed / fade_.duration) : 1.0f;
    if (t >= 1) {
        rendererColor_ = fade_.to;
        fade_.active = false;
        return rendererColor_;
    }
    t = std::max(0.0f, t);
    return {lerp(fade_.from.r, fade_.to.r, t), lerp(fade_.from.g, fade_.to.g, t),
            lerp(fade_.from.b, fade_.to.b, t), lerp(fade_.from.a, fade_.to.a, t)};
}

void Graphic::setRendererColor(Color c) {
    fade_.active = false;
    rendererColor_ = c;
}

void Graphic::setRendererAlpha(float alpha) {
    Color c = rendererColor();
    c.a = alpha;
    setRendererColor(c);
}

// Starts from the colour showing now, so a fade that interrupts another doesn't jump. Channels not
// chosen keep their present value, which also freezes them if the earlier fade was moving them.
void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    Color from = rendererColor();
    Color to = from;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha)
        to.a = target.a;
    if (duration <= 0 || from == to) {
        setRendererColor(to);
        return;
    }
    fade_ = {from, to, now(ignoreTimeScale), duration, ignoreTimeScale, true};
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    crossFadeColor(Color{0, 0, 0, alpha}, duration, ignoreTimeScale, true, false);
}

bool Graphic::isCrossFading() const {
    // Called for its side effect: it closes a fade whose time has run out, which would otherwise
    // still be marked active.
    rendererColor();
    return fade_.active;
}

Color Graphic::drawColor() const {
    Color r = rendererColor();
    return {color.r * r.r, color.g * r.g, color.b * r.b, color.a * r.a};
}

RectTransform& Graphic::rectTransform() {
    return RectTransform::of(object());
}
const RectTransform& Graphic::rectTransform() const {
    return RectTransform::of(object());
}

Canvas* Graphic::canvas() const {
    for (SceneObject* o = &object(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled())
            return c;
    return nullptr;
}

bool Graphic::hitTest(Vector2 point, const Canvas& c) const {
    return c.worldToScreen(rectTransform().worldRect()).contains(point);
}

}  // namespace engine
