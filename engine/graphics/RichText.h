#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A stretch of text in one style.
struct TextRun {
    std::u32string text;
    Color color;
    float size = 0;  // in the text's units
    bool bold = false;
    bool colorTagged = false;  // the colour comes from a <color> tag rather than the text's own colour
};

// The rich-text markup of UI texts: <color=#RRGGBB> or <color=#RRGGBBAA> ... </color>, <size=N> ... </size>
// and <b> ... </b>, nestable. Anything else in angle brackets, and a closing tag without its opening one,
// is shown as it stands.
namespace richtext {

std::vector<TextRun> parse(std::string_view text, Color color, float size, bool bold);
// The text as shown: the markup taken out.
std::string strip(std::string_view text);
// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case); false for anything else.
bool parseHexColor(std::string_view text, Color& color);

}  // namespace richtext

// UTF-8 to code points; a malformed byte becomes U+FFFD.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace engine
