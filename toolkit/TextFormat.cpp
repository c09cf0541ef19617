/*
 * Turns values and composite formats into text. FormatArg::text() picks the form by the type held,
 * with floating-point numbers going through NumberText, and FormatText puts those texts in place
 * of numbered placeholders. A malformed placeholder is copied as it stands rather than reported as
 * an error.
 */
#include "toolkit/TextFormat.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace MyClasses {

namespace {

// Kept generic because float and double differ in their shortest round-trip digits: 0.1f gives
// "0.1", but widened to double first it would give "0.10000000149011612".
template <class F>
std::string shortest(F value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

// Parses "{index[,alignment][:format]}" starting at format[pos] == '{'; returns the index and moves pos
// past the closing brace, or returns -1 and leaves pos.
long parsePlaceholder(std::string_view format, size_t& pos) {
    size_t i = pos + 1;
    long index = 0;
    size_t digits = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        index = index * 10 + (format[i] - '0');
        // Stops long before the index could overflow a long.
        if (index > 1'000'000)
            return -1;
        ++i;
        ++digits;
    }
    if (digits == 0)
        return -1;
    size_t close = format.find('}', i);
    if (close == std::string_view::npos)
        return -1;
    // Only a comma or colon may follow the digits, so "{0x}" is refused. What follows them is
    // skipped, not applied: "{0:F2}" gives the same text as "{0}".
    if (i != close && format[i] != ',' && format[i] != ':')
        return -1;
    pos = close + 1;
    return index;
}

}  // namespace

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view by) {
    // An empty search text would match at start forever without moving on.
    if (what.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t pos = text.find(what); pos != std::string_view::npos; pos = text.find(what, start)) {
        out.append(text.substr(start, pos - start));
        out.append(by);
        // Continues behind the match in the source text, so inserted text is not searched in this
        // call.
        start = pos + what.size();
    }
    out.append(text.substr(start));
    return out;
}

std::string NumberText(double value) {
    return shortest(value);
}
std::string NumberText(float value) {
    return shortest(value);
}

std::string FormatArg::text() const {
    struct Visitor {
        std::string operator()(std::string_view s) const { return std::string(s); }
        std::string operator()(int64_t n) const { return std::to_string(n); }
        std::string operator()(uint64_t n) const { return std::to_string(n); }
        std::string operator()(Single f) const { return NumberText(f.value); }
        std::string operator()(double d) const { return NumberText(d); }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
    };
    return std::visit(Visitor{}, value_);
}

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args) {
    std::vector<const FormatArg*> list;
    for (const auto& a : args)
        list.push_back(&a);
    std::string out;
    out.reserve(format.size());
    size_t pos = 0;
    while (pos < format.size()) {
        char c = format[pos];
        // Doubled braces are tested before placeholders: with the argument 5, "{{{0}}}" gives
        // "{5}".
        if ((c == '{' || c == '}') && pos + 1 < format.size() && format[pos + 1] == c) {
            out += c;
            pos += 2;
            continue;
        }
        if (c == '{') {
            size_t end = pos;
            long index = parsePlaceholder(format, end);
            // An index with no argument falls through, and its brace is copied literally.
            if (index >= 0 && static_cast<size_t>(index) < list.size()) {
                out += list[static_cast<size_t>(index)]->text();
                pos = end;
                continue;
            }
        }
        out += c;
        ++pos;
    }
    return out;
}

}  // namespace MyClasses
