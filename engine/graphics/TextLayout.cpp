/*
 * Turns text into glyphs placed in a box with y growing upwards from its bottom edge. The text
 * becomes a flat list of styled characters with their advances, which is broken into lines,
 * measured, cut to the box height if asked, and then placed by the alignment. Lines are index
 * ranges into that list, so it must not change once they are made.
 */
#include "engine/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/RichText.h"

namespace engine {

namespace {

struct Char {
    char32_t code;
    Color color;
    int pixels;
    Font* font;
    float advance = 0;  // including the kerning towards the next character of the line
};

struct Line {
    size_t begin, end;  // chars [begin, end)
    float width = 0;    // without trailing spaces
    float ascent = 0;
    float height = 0;
};

std::vector<Char> styledChars(std::string_view text, const TextSettings& s) {
    std::vector<TextRun> runs = s.richText
                                    ? richtext::parse(text, s.color, s.fontSize, s.bold)
                                    : std::vector<TextRun>{{decodeUtf8(text), s.color, s.fontSize, s.bold}};
    std::vector<Char> chars;
    for (const auto& run : runs) {
        int pixels = std::max(1, static_cast<int>(std::lround(run.size * s.pixelsPerUnit)));
        Font* font = Fonts::get(s.fontName, run.bold);
        // Characters of a run whose font is not found are left out of the layout.
        if (!font)
            continue;
        // A tagged colour keeps the text's own opacity, so that fading the text fades every part of it.
        Color color = run.colorTagged ? Color{run.color.r, run.color.g, run.color.b, run.color.a * s.color.a}
                                      : run.color;
        for (char32_t c : run.text)
            chars.push_back({c, color, pixels, font});
    }
    for (size_t i = 0; i < chars.size(); ++i) {
        Char& c = chars[i];
        // A line break keeps an advance of zero and is never looked up as a glyph.
        if (c.code == U'\n')
            continue;
        c.advance = c.font->glyph(c.code, c.pixels).advance;
        // Kerning applies only between characters of the same font and pixel size.
        if (i + 1 < chars.size() && chars[i + 1].font == c.font && chars[i + 1].pixels == c.pixels)
            c.advance += c.font->kerning(c.code, chars[i + 1].code, c.pixels);
    }
    return chars;
}

std::vector<Line> breakLines(const std::vector<Char>& chars, const TextSettings& s) {
    std::vector<Line> lines;
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    size_t start = 0;
    float x = 0;
    size_t lastSpace = SIZE_MAX;
    auto widthOf = [&](size_t from, size_t to) {
        float w = 0;
        for (size_t k = from; k < to; ++k)
            w += chars[k].advance;
        return w;
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i].code;
        if (c == U'\n') {
            lines.push_back({start, i});
            start = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        float advance = chars[i].advance;
        // A space never causes a wrap, so spaces may hang over the edge. Requiring i > start puts
        // at least one character on each wrapped line, however narrow the box.
        if (wrap && c != U' ' && i > start && x + advance > s.width + 0.01f) {
            // Breaking at a space drops that space from both lines; a word with no space before it
            // on the line is split at i.
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                lines.push_back({start, lastSpace});
                start = lastSpace + 1;
            } else {
                lines.push_back({start, i});
                start = i;
            }
            // Characters after the space have moved to the new line and must be counted again.
            // With advances of 10 and a width of 40, "ab cd" overflows at d: the first line is
            // "ab", and x restarts at 10 for the c.
            x = widthOf(start, i);
            lastSpace = SIZE_MAX;
        }
        if (c == U' ')
            lastSpace = i;
        x += advance;
    }
    // Added unconditionally, so empty text still gives one line and a final line break gives an
    // empty last one.
    lines.push_back({start, chars.size()});
    return lines;
}

void measure(Line& line, const std::vector<Char>& chars, const TextSettings& s) {
    size_t end = line.end;
    // Trailing spaces are left out of the width, so centred and right-aligned lines are placed by
    // their visible text.
    while (end > line.begin && chars[end - 1].code == U' ')
        --end;
    for (size_t k = line.begin; k < end; ++k)
        line.width += chars[k].advance;
    Font* base = Fonts::get(s.fontName, s.bold);
    int basePixels = std::max(1, static_cast<int>(std::lround(s.fontSize * s.pixelsPerUnit)));
    // An empty line has no characters to measure and takes its height from the base font.
    if (line.begin == line.end && base) {
        line.ascent = base->ascender(basePixels);
        line.height = base->lineHeight(basePixels) * s.lineSpacing;
        return;
    }
    for (size_t k = line.begin; k < line.end; ++k) {
        line.ascent = std::max(line.ascent, chars[k].font->ascender(chars[k].pixels));
        line.height = std::max(line.height, chars[k].font->lineHeight(chars[k].pixels) * s.lineSpacing);
    }
}

int column(TextAnchor a) {
    // The anchors are taken as a grid of three by three: value 5 is column 2 (right), row 1
    // (middle).
    return static_cast<int>(a) % 3;
}
int row(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace

TextLayoutResult layoutText(std::string_view text, const TextSettings& s) {
    TextLayoutResult result;
    std::vector<Char> chars = styledChars(text, s);
    std::vector<Line> lines = breakLines(chars, s);
    for (auto& line : lines)
        measure(line, chars, s);

    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        float used = 0;
        size_t fit = 0;
        // Stops at the first line that does not fit, so smaller lines after it are dropped too.
        while (fit < lines.size() && used + lines[fit].height <= s.height + 0.5f)
            used += lines[fit++].height;
        lines.resize(fit);
    }
    for (const auto& line : lines) {
        result.height += line.height;
        result.width = std::max(result.width, line.width);
    }
    result.lineCount = static_cast<int>(lines.size());

    // For a box 100 high and text 40 high, top is 100, 70 or 40.
    float top = row(s.alignment) == 0   ? s.height
                : row(s.alignment) == 1 ? (s.height + result.height) / 2
                                        : result.height;
    float lineTop = std::round(top);
    for (const auto& line : lines) {
        // Only the baseline is rounded; lineTop keeps its fraction, so rounding errors do not add
        // up from line to line.
        float baseline = std::round(lineTop - line.ascent);
        float x = column(s.alignment) == 0   ? 0
                  : column(s.alignment) == 1 ? (s.width - line.width) / 2
                                             : s.width - line.width;
        x = std::round(x);
        for (size_t k = line.begin; k < line.end; ++k) {
            const Char& c = chars[k];
            // Spaces only move x. The result stores the glyph's address, so the font's glyph must
            // outlive it.
            if (c.code != U' ')
                result.glyphs.push_back({&c.font->glyph(c.code, c.pixels), x, baseline, c.color});
            x += c.advance;
        }
        lineTop -= line.height;
    }
    return result;
}

}  // namespace engine
