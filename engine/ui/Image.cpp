/*
 * Draws sprites and raw textures into a widget's screen rectangle, falling back to a flat fill
 * when there is no texture. Both paint methods multiply the tint by the canvas groups' opacity and
 * stop early when nothing would show.
 */
#include "engine/ui/Image.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::setNativeSize() {
    if (!sprite)
        return;
    auto& rt = rectTransform();
    // A sprite at 100 pixels per unit keeps its pixel size; one 64 pixels wide at 50 per unit
    // becomes 128 wide.
    float unit = 100.0f / sprite->pixelsPerUnit();
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = {sprite->rect().width * unit, sprite->rect().height * unit};
}

Rect Image::drawRect(const Canvas& canvas) const {
    Rect r = canvas.worldToScreen(rectTransform().worldRect());
    const auto& shown = activeSprite();
    // The height tests also guard the two divisions below.
    if (!preserveAspect || !shown || shown->rect().height <= 0 || r.height == 0)
        return r;
    float spriteRatio = shown->rect().width / shown->rect().height;
    float rectRatio = r.width / r.height;
    Vector2 pivot = rectTransform().pivot;
    // A sprite wider in shape than the rectangle loses height, otherwise width. A square sprite in
    // a 200 by 100 rectangle gets width 100, and a pivot of 0.5 shifts it right by 50.
    if (spriteRatio > rectRatio) {
        float h = r.width / spriteRatio;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        float w = r.height * spriteRatio;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::paint(UIPainter& p) const {
    Color c = drawColor();
    c.a *= p.groupAlpha;
    if (c.a <= 0)
        return;
    Rect r = drawRect(p.canvas);
    const auto& shown = activeSprite();
    if (shown && shown->texture()) {
        const Texture2D& texture = *shown->texture();
        raster::drawTexture(p.target, r, texture, shown->uvRect(), c, texture.filterMode, p.clip, effect());
    } else {
        raster::fillRect(p.target, r, c, p.clip, effect());
    }
}

void RawImage::paint(UIPainter& p) const {
    Color c = drawColor();
    c.a *= p.groupAlpha;
    if (c.a <= 0)
        return;
    Rect r = p.screenRect(rectTransform());
    if (texture)
        raster::drawTexture(p.target, r, *texture, uvRect, c, texture->filterMode, p.clip, effect());
    else
        raster::fillRect(p.target, r, c, p.clip, effect());
}

}  // namespace engine
