/*
 * Turns a text widget's fields into placed glyphs and draws them into the painter's target. The
 * fields are gathered into one settings value, which drives both the cached layout at screen scale
 * that painting uses and the uncached measurements at one pixel per unit. The cache is mutable
 * state behind const methods, so painting can refill it.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/graphics/RichText.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Text::Text() {
    color = {50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1};
}

std::string Text::visibleText() const {
    return supportRichText ? richtext::strip(text_) : text_;
}

TextSettings Text::settings(float pixelsPerUnit) const {
    TextSettings s;
    s.fontName = font;
    s.fontSize = static_cast<float>(fontSize);
    s.pixelsPerUnit = pixelsPerUnit;
    s.bold = fontStyle == FontStyle::Bold;
    s.color = color;
    s.alignment = alignment;
    s.richText = supportRichText;
    s.lineSpacing = lineSpacing;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    // The box is handed over in pixels: 100 units at 2 pixels per unit become 200.
    Vector2 size = rectTransform().size();
    s.width = size.x * pixelsPerUnit;
    s.height = size.y * pixelsPerUnit;
    return s;
}

const TextLayoutResult& Text::layout(float pixelsPerUnit) const {
    TextSettings s = settings(pixelsPerUnit);
    // The fields are public and change without notice, so a stale layout is found by comparison.
    // The settings don't hold the text, hence its own check.
    if (!cached_ || s != cachedSettings_ || text_ != cachedText_) {
        layout_ = layoutText(text_, s);
        cachedSettings_ = s;
        cachedText_ = text_;
        cached_ = true;
    }
    return layout_;
}

float Text::preferredWidth() const {
    TextSettings s = settings(1);
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return layoutText(text_, s).width;
}

// Horizontal wrapping stays as set, so with Wrap the height depends on the rect's current width;
// settle the width first.
float Text::preferredHeight() const {
    TextSettings s = settings(1);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return layoutText(text_, s).height;
}

void Text::paint(UIPainter& p) const {
    Color tint = rendererColor();
    float fade = tint.a * p.groupAlpha;
    if (fade <= 0 || text_.empty())
        return;
    float ppu = p.pixelsPerUnit(object());
    if (ppu <= 0)
        return;
    Rect box = p.screenRect(rectTransform());
    const TextLayoutResult& placed = layout(ppu);
    float left = std::round(box.x), bottom = std::round(box.y);
    for (const PlacedGlyph& g : placed.glyphs) {
        const Glyph& glyph = *g.glyph;
        if (glyph.coverage.empty())
            continue;
        Color c{g.color.r * tint.r, g.color.g * tint.g, g.color.b * tint.b, g.color.a * fade};
        if (effect() == ShaderEffect::Grayscale)
            c.r = c.g = c.b = c.r * 0.299f + c.g * 0.587f + c.b * 0.114f;
        int x = static_cast<int>(std::lround(left + g.x)) + glyph.left;
        int top = static_cast<int>(std::lround(bottom + g.y)) + glyph.top;
        // y grows upwards, so the glyph's lower edge is passed: top 20 and height 12 give 8.
        raster::drawCoverage(p.target, x, top - glyph.height, glyph.width, glyph.height,
                             glyph.coverage.data(), c, p.clip);
    }
}

}  // namespace engine
