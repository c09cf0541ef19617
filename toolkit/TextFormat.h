#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace MyClasses {

// One value handed to a composite format ("{0} of {1}") or to a log call. Holds the value as given and
// turns it into text only when asked, so that a call whose output is switched off costs nothing.
class FormatArg {
  public:
    FormatArg(std::nullptr_t) : value_(std::string_view()) {}
    FormatArg(const char* text) : value_(text ? std::string_view(text) : std::string_view()) {}
    FormatArg(std::string_view text) : value_(text) {}
    FormatArg(const std::string& text) : value_(std::string_view(text)) {}
    FormatArg(bool flag) : value_(flag) {}
    FormatArg(char c) : value_(static_cast<int64_t>(c)) {}
    template <std::signed_integral I>
    FormatArg(I number) : value_(static_cast<int64_t>(number)) {}
    template <std::unsigned_integral U>
    FormatArg(U number) : value_(static_cast<uint64_t>(number)) {}
    FormatArg(float number) : value_(Single{number}) {}
    FormatArg(double number) : value_(number) {}

    // Texts as they stand, integers in decimal, floating point in the shortest form that reads back the
    // same value, flags as "True" / "False".
    std::string text() const;

  private:
    struct Single {
        float value;
    };
    std::variant<std::string_view, int64_t, uint64_t, Single, double, bool> value_;
};

// Fills the placeholders {0}, {1}, ... of a composite format with the texts of the arguments; "{{" and
// "}}" stand for single braces. A placeholder's alignment and format parts ("{0,5:D2}") are ignored; a
// placeholder without an argument, or one that does not parse, is kept as it stands.
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

// The text with every occurrence of what replaced by by, scanning left to right without rescanning
// replacements; an empty what changes nothing.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view by);

// Shortest text of a number that reads back as the same value ("0.1", "1E+20").
std::string NumberText(double value);
std::string NumberText(float value);

}  // namespace MyClasses
