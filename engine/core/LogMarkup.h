#pragma once

#include <string>
#include <string_view>

namespace engine {

// A log line as the terminal shows it: the rich-text markup a line may carry for a log viewer
// (<color=...>, <size=...>, <b>, <i> and their closing tags) taken out; other text in angle brackets
// stays as it is.
std::string withoutLogMarkup(std::string_view text);

}  // namespace engine
