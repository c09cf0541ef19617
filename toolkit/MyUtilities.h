#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "toolkit/TextFormat.h"

namespace engine {
class SceneObject;
}

namespace MyClasses {

// Small operations that the app and the toolkit share: lookups in the scene tree by name, file digests,
// text macros, text clean-up, delimited numbers and vectors, and a job on a new thread.
//
// The number parsers split at every split character, keeping empty fields, and parse each field whole
// (surrounding white space and a sign allowed; the floating-point ones also take a decimal point and an
// exponent). A field that is empty or not a number throws std::invalid_argument, one outside the element
// type's range std::out_of_range; no partial array is returned.
class MyUtilities {
  public:
    // Lookups compare names exactly and take the first match in child order.
    static engine::SceneObject* FindRootObject(std::string_view name);
    static engine::SceneObject* FindChildObject(const engine::SceneObject* root, std::string_view name);
    // Depth first, each child before its own subtree; the root's own name is not compared.
    static engine::SceneObject* FindObject(const engine::SceneObject* root, std::string_view name);
    // The direct children whose own active flag is set, whatever their parents' state.
    static std::vector<engine::SceneObject*> FindActiveChildObjects(const engine::SceneObject* root);

    // Upper-case hexadecimal digests of a file's bytes; none when the file does not exist. A file that
    // exists but cannot be read throws std::ios_base::failure.
    static std::optional<std::string> HashMD5(const std::filesystem::path& file);     // "D4-1D-..." (47)
    static std::optional<std::string> HashMD5Hex(const std::filesystem::path& file);  // 32 digits
    static std::optional<std::string> HashSHA1(
        const std::filesystem::path& file);  // pairs joined by "-" (59)
    static std::optional<std::string> HashSHA1Hex(const std::filesystem::path& file);  // 40 digits

    // Replaces every macro (a key between begin and end) by the table's value, or by "[" + key +
    // "_missing]" when the table lacks it; after each replacement the scan starts again from the first
    // character, so values are scanned too. A value that keeps bringing back macros stops being expanded
    // after kMaxMacroRounds replacements or once the text reaches kMaxMacroText bytes.
    static std::string ReplaceTextMacros(const std::string& input,
                                         const std::map<std::string, std::string>& table, char begin,
                                         char end);
    // The same with whole numbers as well as texts for values (numbers written in decimal). A named table
    // only: a braced list still picks the texts-only form.
    using MacroTable = std::map<std::string, std::variant<std::string, int64_t>>;
    template <std::integral Number>
    static std::string ReplaceTextMacros(
        const std::string& input, const std::map<std::string, std::variant<std::string, Number>>& table,
        char begin, char end) {
        std::map<std::string, std::string> texts;
        for (const auto& [key, value] : table)
            texts[key] = std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                    : std::to_string(std::get<Number>(value));
        return ReplaceTextMacros(input, texts, begin, end);
    }
    static constexpr int kMaxMacroRounds = 1000;
    static constexpr size_t kMaxMacroText = 1 << 20;

    // The text without one pair of enclosing double quotes, else the text itself.
    static std::string RemoveQuotationMarks(const std::string& text);
    // Every run of two or more white-space characters becomes one blank.
    static std::string NormalizeWhitespaces(const std::string& text);
    // The fields between separators, empty ones kept ("a,,b" gives "a", "", "b"; "" gives one empty field).
    static std::vector<std::string> Split(std::string_view text, char separator);
    // The text without the blanks, tabs and line ends around it.
    static std::string Trim(std::string_view text);

    static std::vector<uint8_t> ConvertStringToArrayByte(std::string_view text, char split);
    static std::vector<int8_t> ConvertStringToArraySByte(std::string_view text, char split);
    static std::vector<int16_t> ConvertStringToArrayShort(std::string_view text, char split);
    static std::vector<uint16_t> ConvertStringToArrayUShort(std::string_view text, char split);
    static std::vector<int32_t> ConvertStringToArrayInt(std::string_view text, char split);
    static std::vector<uint32_t> ConvertStringToArrayUInt(std::string_view text, char split);
    static std::vector<float> ConvertStringToArrayFloat(std::string_view text, char split);
    static std::vector<double> ConvertStringToArrayDouble(std::string_view text, char split);
    static engine::Vector2 ConvertStringToVector2(std::string_view text, char split);
    static engine::Vector3 ConvertStringToVector3(std::string_view text, char split);
    static std::vector<engine::Vector2> ConvertStringToArrayVector2(std::string_view text, char itemSplit,
                                                                    char componentSplit);
    static std::vector<engine::Vector3> ConvertStringToArrayVector3(std::string_view text, char itemSplit,
                                                                    char componentSplit);

    // The text as UTF-8 bytes without a byte-order mark, positioned at its start.
    static std::istringstream ConvertStringToStream(std::string_view text);

    static std::string ConvertArrayIntToString(const std::vector<int32_t>& values, char merge);
    static std::string ConvertArrayFloatToString(const std::vector<float>& values, char merge);
    template <class T>
    static std::vector<std::string> ConvertListObjectToArrayString(const std::vector<T>& values) {
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const auto& v : values)
            texts.push_back(FormatArg(v).text());
        return texts;
    }

    static void Swap(int& a, int& b);

    // Runs the job, then the completion (if any), on a new thread, and returns at once. A job that throws
    // skips the completion.
    static void StartThread(std::function<void()> job, std::function<void()> completed = nullptr);

    // Debug-drawing hooks; they draw nothing.
    static void DrawDebugLine(engine::Vector3 from, engine::Vector3 to, engine::Color color, float duration);
    static void DrawDebugLine(engine::Vector3 from, engine::Vector3 direction, float distance,
                              engine::Color color, float duration);
    static void DrawDebugCircle(engine::Vector3 centre, engine::Vector3 up, float radius, engine::Color color,
                                float duration);
    static void DrawDebugArc(engine::Vector3 centre, engine::Vector3 forward, engine::Vector3 up,
                             float radius, float arcAngle, engine::Color color, float duration);

    // One field of the number family on its own.
    static int64_t ParseInteger(std::string_view field, int64_t min, int64_t max);
    static double ParseFloating(std::string_view field, bool single);
};

}  // namespace MyClasses
