#include "engine/core/LogMarkup.h"

#include <array>

namespace engine {

namespace {

// The length of the markup tag at the start of text, or 0 when text does not start with one.
size_t markupTagLength(std::string_view text) {
    static constexpr std::array<std::string_view, 4> kNames = {"color", "size", "b", "i"};
    if (text.size() < 3 || text[0] != '<')
        return 0;
    size_t close = text.find('>');
    if (close == std::string_view::npos)
        return 0;
    std::string_view name = text.substr(1, close - 1);
    if (name.starts_with('/'))
        name.remove_prefix(1);
    else if (size_t equals = name.find('='); equals != std::string_view::npos && equals > 0)
        name = name.substr(0, equals);
    for (auto known : kNames)
        if (name == known)
            return close + 1;
    return 0;
}

}  // namespace

std::string withoutLogMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (size_t tag = markupTagLength(text.substr(i))) {
            i += tag;
            continue;
        }
        out += text[i++];
    }
    return out;
}

}  // namespace engine
