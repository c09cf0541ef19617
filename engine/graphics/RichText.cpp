/*
 * Turns marked-up UTF-8 text into styled runs of code points, or into the same text without its
 * markup. Both results come from one walk over the bytes, which reads tags, tracks the open ones
 * and hands over each shown stretch with the style in force, so parsing and stripping agree on
 * what counts as a tag. Tags are looked for before decoding, which works because '<' never occurs
 * inside a multi-byte UTF-8 sequence.
 */
#include "engine/graphics/RichText.h"

#include <charconv>
#include <optional>

namespace engine {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte tell how many bytes follow: 0xE2 >> 4 is 0xE, so two. A
        // stray continuation byte matches no pattern and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the text, so the reads below stay in
        // range. Only one byte is skipped, and the next is tried as a fresh start.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte, and each following byte adds six. E2
        // 82 AC gives 0x2, then 0x82, then 0x20AC.
        char32_t code = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// The number of bytes grows with the code point; 0x20AC falls in the three-byte range and becomes
// E2 82 AC.
std::string encodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace richtext {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

enum class TagKind { Color, Size, Bold };

struct Tag {
    TagKind kind;
    bool closing;
    size_t length;  // characters of the whole tag, brackets included
    Color color;
    float size = 0;
};

std::string_view unquote(std::string_view v) {
    // Only a matching pair of quotes is removed; a lone or mismatched quote stays and makes the
    // value fail to parse.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// The tag that starts at text[0] ('<'), if it is one of ours.
std::optional<Tag> readTag(std::string_view text) {
    size_t end = text.find('>');
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view body = text.substr(1, end - 1);
    Tag tag{TagKind::Bold, false, end + 1, {}, 0};
    if (!body.empty() && body.front() == '/') {
        tag.closing = true;
        body.remove_prefix(1);
        if (body == "color")
            tag.kind = TagKind::Color;
        else if (body == "size")
            tag.kind = TagKind::Size;
        else if (body == "b")
            tag.kind = TagKind::Bold;
        else
            return std::nullopt;
        return tag;
    }
    if (body == "b")
        return tag;
    if (body.starts_with("color=")) {
        tag.kind = TagKind::Color;
        if (!parseHexColor(unquote(body.substr(6)), tag.color))
            return std::nullopt;
        return tag;
    }
    if (body.starts_with("size=")) {
        tag.kind = TagKind::Size;
        std::string_view value = unquote(body.substr(5));
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), tag.size);
        // The number must use up the whole value, so "12px" is refused and its tag is shown as
        // text.
        if (ec != std::errc() || ptr != value.data() + value.size() || tag.size <= 0)
            return std::nullopt;
        return tag;
    }
    return std::nullopt;
}

struct Style {
    Color color;
    float size;
    bool bold;
    bool colorTagged = false;
};

// Walks the text, calling onText for shown characters (with the style in force) and keeping the tag stacks.
template <class OnText>
void walk(std::string_view text, Style base, OnText&& onText) {
    std::vector<Color> colors;
    std::vector<float> sizes;
    int bold = 0;
    auto style = [&] {
        // The innermost open colour and size win, and popping one brings back the one around it.
        // Bold is a depth, and closing tags cannot switch off a bold base style.
        return Style{colors.empty() ? base.color : colors.back(), sizes.empty() ? base.size : sizes.back(),
                     base.bold || bold > 0, !colors.empty()};
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto tag = readTag(text.substr(i))) {
                bool used = true;
                if (!tag->closing) {
                    if (tag->kind == TagKind::Color)
                        colors.push_back(tag->color);
                    else if (tag->kind == TagKind::Size)
                        sizes.push_back(tag->size);
                    else
                        ++bold;
                } else if (tag->kind == TagKind::Color && !colors.empty()) {
                    colors.pop_back();
                } else if (tag->kind == TagKind::Size && !sizes.empty()) {
                    sizes.pop_back();
                } else if (tag->kind == TagKind::Bold && bold > 0) {
                    --bold;
                } else {
                    // A closing tag with nothing to close is left unconsumed and falls through to
                    // be shown as text.
                    used = false;
                }
                if (used) {
                    i += tag->length;
                    continue;
                }
            }
        }
        // The search starts one past i, so a '<' that is not a tag is shown and the loop still
        // advances. Such a '<' also starts a new piece: "a<c" arrives as "a" and "<c".
        size_t next = text.find('<', i + 1);
        if (next == std::string_view::npos)
            next = text.size();
        onText(text.substr(i, next - i), style());
        i = next;
    }
}

}  // namespace

bool parseHexColor(std::string_view text, Color& color) {
    if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9))
        return false;
    // Alpha stays 255 when only six digits are given. "#FF8000" yields 255, 128, 0, 255; color is
    // written only once all digits have proved valid.
    int values[4] = {0, 0, 0, 255};
    for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        int hi = hexDigit(text[1 + k * 2]), lo = hexDigit(text[2 + k * 2]);
        if (hi < 0 || lo < 0)
            return false;
        values[k] = hi * 16 + lo;
    }
    color = {values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, values[3] / 255.0f};
    return true;
}

std::vector<TextRun> parse(std::string_view text, Color color, float size, bool bold) {
    std::vector<TextRun> runs;
    walk(text, Style{color, size, bold}, [&](std::string_view part, const Style& s) {
        // Neighbouring pieces of equal style are joined into one run. A change in colorTagged
        // alone also splits, since the layout treats the opacity of tagged colours differently.
        // The run is fetched again below because emplace_back may move the vector's elements.
        TextRun& last = runs.empty() ? runs.emplace_back() : runs.back();
        if (!last.text.empty() && (last.color != s.color || last.size != s.size || last.bold != s.bold ||
                                   last.colorTagged != s.colorTagged))
            runs.emplace_back();
        TextRun& run = runs.back();
        run.text += decodeUtf8(part);
        run.color = s.color;
        run.size = s.size;
        run.bold = s.bold;
        run.colorTagged = s.colorTagged;
    });
    return runs;
}

std::string strip(std::string_view text) {
    std::string out;
    // The style passed in has no effect here; the shown bytes are copied without being decoded.
    walk(text, Style{Color::white(), 1, false}, [&](std::string_view part, const Style&) { out += part; });
    return out;
}

}  // namespace richtext

}  // namespace engine
