#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/Font.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    std::string fontName{Fonts::kDefaultName};
    float fontSize = 14;      // in text units
    float pixelsPerUnit = 1;  // screen pixels per text unit
    bool bold = false;
    Color color = Color::black();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float width = 0, height = 0;  // the box, in pixels
    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

struct PlacedGlyph {
    const Glyph* glyph;
    float x, y;  // pen position on the baseline, in pixels from the box's bottom-left corner
    Color color;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;
    int lineCount = 0;
    float width = 0;   // widest line, pixels
    float height = 0;  // all shown lines, pixels
};

// Places the characters of a text in a box: rich-text styles, line breaks at "\n" and, when wrapping, at
// spaces (a word longer than the box is broken between characters), alignment, and dropping the lines
// that do not fit when truncating.
TextLayoutResult layoutText(std::string_view text, const TextSettings& settings);

}  // namespace engine
