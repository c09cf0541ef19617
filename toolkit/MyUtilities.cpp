/*
 * Provides static helpers that look up scene objects by name, hash files, expand macros, clean up
 * text, convert delimited text to numbers and vectors and back, and run a job on a detached
 * thread. List conversions share one path: the text is split at each separator with empty fields
 * kept, each field goes to ParseInteger or ParseFloating, and the first bad field throws out of
 * the whole call. Digests are computed as raw bytes first and then turned into hexadecimal text.
 * The text functions keep no state between calls, and the lookups return pointers into the scene
 * tree.
 */
#include "toolkit/MyUtilities.h"

#include <openssl/evp.h>

#include <charconv>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace MyClasses {

namespace {

using engine::SceneObject;

// Gathers the children not marked destroyed, in child order. A null root gives an empty list, so
// callers need no null check of their own.
std::vector<SceneObject*> liveChildren(const SceneObject* root) {
    std::vector<SceneObject*> list;
    if (!root)
        return list;
    for (auto* child : root->children())
        if (!child->isDestroyed())
            list.push_back(child);
    return list;
}

// Recurses through live children, so everything under a destroyed child is passed over as well. If
// root holds A and then X, and A holds another X, the one below A is returned, because A's subtree
// is finished before the next child is compared.
SceneObject* findBelow(const SceneObject& root, std::string_view name) {
    for (auto* child : liveChildren(&root)) {
        if (child->name() == name)
            return child;
        if (auto* found = findBelow(*child, name))
            return found;
    }
    return nullptr;
}

std::optional<std::vector<unsigned char>> digest(const std::filesystem::path& file, const EVP_MD* type) {
    std::error_code ec;
    // The error_code form turns a missing path or a failed query into false instead of an
    // exception. Directories give no digest either.
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::ios_base::failure("cannot open " + file.string());
    // The smart pointer frees the context on every way out, including the throws below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), type, nullptr) != 1)
        throw std::runtime_error("digest unavailable");
    char buffer[1 << 16];
    // The last read usually comes up short: it sets the fail bit yet leaves bytes in the buffer,
    // and gcount() keeps the loop going for them. A file of 100000 bytes is taken as 65536 and
    // then 34464. An empty file never enters the loop and gets the digest of no bytes.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        EVP_DigestUpdate(context.get(), buffer, static_cast<size_t>(in.gcount()));
        if (in.eof())
            break;
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error from a normal
    // finish.
    if (in.bad())
        throw std::ios_base::failure("cannot read " + file.string());
    // Sized for the longest digest OpenSSL produces, then cut to the length it reports: 16 bytes
    // for MD5, 20 for SHA-1.
    std::vector<unsigned char> bytes(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), bytes.data(), &length);
    bytes.resize(length);
    return bytes;
}

// Passes a missing digest on as a missing text, so the public hash methods need no check. With
// dashes, n bytes give 3n - 1 characters, hence 47 for the 16 bytes of MD5.
std::optional<std::string> hexText(const std::optional<std::vector<unsigned char>>& bytes, bool dashes) {
    if (!bytes)
        return std::nullopt;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes->size(); ++i) {
        if (dashes && i > 0)
            text += '-';
        // High four bits first: 0xD4 gives index 13, 'D', then index 4, '4'.
        text += kDigits[(*bytes)[i] >> 4];
        text += kDigits[(*bytes)[i] & 0xF];
    }
    return text;
}

// Decodes the UTF-8 character at text[pos]; returns its length (1 for a stray byte).
size_t decode(std::string_view text, size_t pos, char32_t& cp) {
    auto b = static_cast<unsigned char>(text[pos]);
    // The top bits of the first byte give the length: 110 means two bytes, 1110 three, 11110 four.
    // Other bytes from 0x80 up, continuation bytes among them, count as one.
    size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken as a single byte, which keeps the loop
    // below from reading past the end.
    if (pos + length > text.size())
        length = 1;
    if (length == 1) {
        cp = b;
        return 1;
    }
    // Keeps the payload bits of the first byte: 5, 4 or 3 of them for lengths 2, 3 and 4. For E3
    // 80 80 the mask is 0x0F, and cp goes from 0x3 to 0xC0 to 0x3000, the last value isWhiteSpace
    // lists.
    cp = b & (0x7F >> length);
    for (size_t i = 1; i < length; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return length;
}

// The white space of regular expressions' \s: the ASCII controls 9 to 13, the blank, U+0085 and the Unicode
// separators.
bool isWhiteSpace(char32_t cp) {
    return (cp >= 9 && cp <= 13) || cp == ' ' || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

// Covers ASCII only and ignores the locale. The range from '\t' to '\r' is the codes 9 to 13.
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Only narrows the view, so the result still points into the caller's text. A field of nothing but
// blanks ends up empty.
std::string_view trimmed(std::string_view field) {
    while (!field.empty() && isBlank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back()))
        field.remove_suffix(1);
    return field;
}

// The fields are views into text and must not outlive it. There is one more field than there are
// separators, so "1,2," gives "1", "2" and "", and the number parsers then reject that last field.
std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char split) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t pos = text.find(split); pos != std::string_view::npos; pos = text.find(split, start)) {
        fields.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// Checks each field against T's own limits, so the cast cannot change the value: for uint8_t "255"
// passes and "256" throws.
template <class T>
std::vector<T> integers(std::string_view text, char split) {
    std::vector<T> values;
    for (auto field : splitKeepingEmpty(text, split))
        values.push_back(static_cast<T>(MyUtilities::ParseInteger(
            field, std::numeric_limits<T>::min(), static_cast<int64_t>(std::numeric_limits<T>::max()))));
    return values;
}

// Has float fields parsed directly as float, so a number too large for float throws. The way
// through double and back to float loses nothing.
template <class T>
std::vector<T> floatings(std::string_view text, char split) {
    std::vector<T> values;
    for (auto field : splitKeepingEmpty(text, split))
        values.push_back(static_cast<T>(MyUtilities::ParseFloating(field, std::is_same_v<T, float>)));
    return values;
}

// Takes each number's text from FormatArg and puts merge only between values, so an empty vector
// gives an empty text.
template <class T>
std::string joined(const std::vector<T>& values, char merge) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += merge;
        text += FormatArg(values[i]).text();
    }
    return text;
}

}  // namespace

SceneObject* MyUtilities::FindRootObject(std::string_view name) {
    // Asking first allows calls while no world exists; a missing world and a missing active scene
    // both read as not found.
    if (!engine::World::hasCurrent())
        return nullptr;
    auto* scene = engine::World::current().activeScene();
    if (!scene)
        return nullptr;
    for (auto* root : scene->rootObjects())
        if (root->name() == name)
            return root;
    return nullptr;
}

// Looks one level deep only, whereas FindObject searches the whole subtree.
SceneObject* MyUtilities::FindChildObject(const SceneObject* root, std::string_view name) {
    for (auto* child : liveChildren(root))
        if (child->name() == name)
            return child;
    return nullptr;
}

SceneObject* MyUtilities::FindObject(const SceneObject* root, std::string_view name) {
    return root ? findBelow(*root, name) : nullptr;
}

std::vector<SceneObject*> MyUtilities::FindActiveChildObjects(const SceneObject* root) {
    std::vector<SceneObject*> active;
    for (auto* child : liveChildren(root))
        if (child->activeSelf())
            active.push_back(child);
    return active;
}

std::optional<std::string> MyUtilities::HashMD5(const std::filesystem::path& file) {
    return hexText(digest(file, EVP_md5()), true);
}

std::optional<std::string> MyUtilities::HashMD5Hex(const std::filesystem::path& file) {
    return hexText(digest(file, EVP_md5()), false);
}

std::optional<std::string> MyUtilities::HashSHA1(const std::filesystem::path& file) {
    return hexText(digest(file, EVP_sha1()), true);
}

std::optional<std::string> MyUtilities::HashSHA1Hex(const std::filesystem::path& file) {
    return hexText(digest(file, EVP_sha1()), false);
}

// Alternates a character scan with replacements over the whole text: once a key is complete, every
// occurrence of its macro is replaced in one round. With a = "x{b}" and b = "y", "{a}!" becomes
// "x{b}!" and then "xy!".
std::string MyUtilities::ReplaceTextMacros(const std::string& input,
                                           const std::map<std::string, std::string>& table, char begin,
                                           char end) {
    enum class State { Outside, Inside, Closed };
    std::string work = input;
    std::string key;
    State state = State::Outside;
    int rounds = 0;
    bool stopped = false;
    auto replace = [&] {
        // Both limits are tested before a replacement, so the text can pass kMaxMacroText by what
        // one round adds. The size limit is needed besides the count because a value that holds
        // its own macro twice doubles the number of macros each round.
        if (rounds >= kMaxMacroRounds || work.size() >= kMaxMacroText) {
            if (!stopped)
                MyClasses::OstrineDebug::LogError(
                    "[MyUtilities] ReplaceTextMacros(): macros keep coming back, stopped");
            stopped = true;
            return;
        }
        auto found = table.find(key);
        work = ReplaceAll(work, std::string(1, begin) + key + end,
                          found != table.end() ? found->second : "[" + key + "_missing]");
        ++rounds;
    };
    for (size_t i = 0; i < work.size() && !stopped;) {
        char c = work[i];
        if (state == State::Outside) {
            if (c == begin)
                state = State::Inside;
        } else if (state == State::Inside) {
            if (c == end)
                state = State::Closed;
            else
                key += c;
        } else {
            // The character after the closing one triggers the replacement. It is not consumed,
            // since the scan restarts at 0 in the changed text, and the key must be emptied or the
            // next one would be appended to it.
            replace();
            key.clear();
            state = State::Outside;
            i = 0;
            continue;
        }
        ++i;
    }
    if (!key.empty() && !stopped)
        replace();
    return work;
}

std::string MyUtilities::RemoveQuotationMarks(const std::string& text) {
    // The length test keeps a lone quote from counting as both the opening and the closing mark.
    if (text.size() > 1 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// Walks by characters rather than bytes, since some white space takes two or three bytes in UTF-8.
// A single white-space character is kept as it is: "a\tb" stays unchanged, while "a\t b" becomes
// "a b".
std::string MyUtilities::NormalizeWhitespaces(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t runStart = pos, runCount = 0;
        char32_t cp = 0;
        size_t length = decode(text, pos, cp);
        while (pos < text.size() && isWhiteSpace(cp)) {
            pos += length;
            ++runCount;
            // decode reads text[pos], so it must not be called at the end of the text.
            if (pos < text.size())
                length = decode(text, pos, cp);
        }
        if (runCount >= 2) {
            out += ' ';
        } else if (runCount == 1) {
            out.append(text, runStart, pos - runStart);
        } else {
            out.append(text, pos, length);
            pos += length;
        }
    }
    return out;
}

// Gathers the digits as an unsigned magnitude and applies the sign last, because the lowest
// int64_t has a magnitude one above the highest. The range test expects min <= 0 <= max, which the
// limits passed by integers meet. Only digits may follow the sign, so "- 5" and "+-5" throw.
int64_t MyUtilities::ParseInteger(std::string_view field, int64_t min, int64_t max) {
    std::string_view digits = trimmed(field);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty())
        throw std::invalid_argument("not a number: \"" + std::string(field) + "\"");
    uint64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("not a number: \"" + std::string(field) + "\"");
        // Tested before the multiplication, so that magnitude * 10 + 9 cannot wrap around and pass
        // the range test as a small number.
        if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10)
            throw std::out_of_range("number out of range: " + std::string(field));
        magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
    // Avoids negating min directly, which would overflow for the lowest int64_t. For min = -128
    // this is 127 + 1 = 128; for min = 0 the limit is 0, so "-0" is still accepted.
    uint64_t negativeLimit = min < 0 ? static_cast<uint64_t>(-(min + 1)) + 1 : 0;
    bool fits = negative ? magnitude <= negativeLimit : magnitude <= static_cast<uint64_t>(max);
    if (!fits)
        throw std::out_of_range("number out of range: " + std::string(field));
    // A magnitude of 2^63 does not fit int64_t, so one is taken off before the cast and again
    // after the negation: 128 gives -127 - 1 = -128.
    if (negative)
        return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
    return static_cast<int64_t>(magnitude);
}

double MyUtilities::ParseFloating(std::string_view field, bool single) {
    std::string_view text = trimmed(field);
    // from_chars takes a leading minus but no plus, so the plus is removed here. Emptying the text
    // for "+-1" makes it fail below; otherwise it would be read as -1.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            text = {};
    }
    double value = 0;
    std::from_chars_result result{};
    // Parsing as float applies float's range: "1e39" is out of range here but valid as a double.
    if (single) {
        float f = 0;
        result = std::from_chars(text.data(), text.data() + text.size(), f);
        value = f;
    } else {
        result = std::from_chars(text.data(), text.data() + text.size(), value);
    }
    // Comparing ptr with the end rejects trailing characters, as in "1.5x". This test comes before
    // the range test, so "1e999x" is reported as not a number and "1e999" as out of range.
    if (text.empty() || result.ec == std::errc::invalid_argument || result.ptr != text.data() + text.size())
        throw std::invalid_argument("not a number: \"" + std::string(field) + "\"");
    if (result.ec == std::errc::result_out_of_range)
        throw std::out_of_range("number out of range: " + std::string(field));
    return value;
}

// Copies the views into strings, so the result does not depend on text staying alive.
std::vector<std::string> MyUtilities::Split(std::string_view text, char separator) {
    auto fields = splitKeepingEmpty(text, separator);
    return {fields.begin(), fields.end()};
}

std::string MyUtilities::Trim(std::string_view text) {
    return std::string(trimmed(text));
}

std::vector<uint8_t> MyUtilities::ConvertStringToArrayByte(std::string_view t, char s) {
    return integers<uint8_t>(t, s);
}
std::vector<int8_t> MyUtilities::ConvertStringToArraySByte(std::string_view t, char s) {
    return integers<int8_t>(t, s);
}
std::vector<int16_t> MyUtilities::ConvertStringToArrayShort(std::string_view t, char s) {
    return integers<int16_t>(t, s);
}
std::vector<uint16_t> MyUtilities::ConvertStringToArrayUShort(std::string_view t, char s) {
    return integers<uint16_t>(t, s);
}
std::vector<int32_t> MyUtilities::ConvertStringToArrayInt(std::string_view t, char s) {
    return integers<int32_t>(t, s);
}
std::vector<uint32_t> MyUtilities::ConvertStringToArrayUInt(std::string_view t, char s) {
    return integers<uint32_t>(t, s);
}
std::vector<float> MyUtilities::ConvertStringToArrayFloat(std::string_view t, char s) {
    return floatings<float>(t, s);
}
std::vector<double> MyUtilities::ConvertStringToArrayDouble(std::string_view t, char s) {
    return floatings<double>(t, s);
}

// Fields after the second are ignored without being parsed.
engine::Vector2 MyUtilities::ConvertStringToVector2(std::string_view text, char split) {
    auto fields = splitKeepingEmpty(text, split);
    if (fields.size() < 2)
        throw std::out_of_range("a 2D vector needs 2 fields: \"" + std::string(text) + "\"");
    return {static_cast<float>(ParseFloating(fields[0], true)),
            static_cast<float>(ParseFloating(fields[1], true))};
}

engine::Vector3 MyUtilities::ConvertStringToVector3(std::string_view text, char split) {
    auto fields = splitKeepingEmpty(text, split);
    if (fields.size() < 3)
        throw std::out_of_range("a 3D vector needs 3 fields: \"" + std::string(text) + "\"");
    return {static_cast<float>(ParseFloating(fields[0], true)),
            static_cast<float>(ParseFloating(fields[1], true)),
            static_cast<float>(ParseFloating(fields[2], true))};
}

// Splits into items first and components second, so the two separators must differ: with the same
// one, each item would hold a single field and throw. An empty text or a trailing itemSplit gives
// an empty item, which throws too. The 3D form works the same way.
std::vector<engine::Vector2> MyUtilities::ConvertStringToArrayVector2(std::string_view text, char itemSplit,
                                                                      char componentSplit) {
    std::vector<engine::Vector2> vectors;
    for (auto item : splitKeepingEmpty(text, itemSplit))
        vectors.push_back(ConvertStringToVector2(item, componentSplit));
    return vectors;
}

std::vector<engine::Vector3> MyUtilities::ConvertStringToArrayVector3(std::string_view text, char itemSplit,
                                                                      char componentSplit) {
    std::vector<engine::Vector3> vectors;
    for (auto item : splitKeepingEmpty(text, itemSplit))
        vectors.push_back(ConvertStringToVector3(item, componentSplit));
    return vectors;
}

// The stream holds its own copy and may outlive text.
std::istringstream MyUtilities::ConvertStringToStream(std::string_view text) {
    return std::istringstream(std::string(text), std::ios::in | std::ios::binary);
}

std::string MyUtilities::ConvertArrayIntToString(const std::vector<int32_t>& values, char merge) {
    return joined(values, merge);
}

std::string MyUtilities::ConvertArrayFloatToString(const std::vector<float>& values, char merge) {
    return joined(values, merge);
}

void MyUtilities::Swap(int& a, int& b) {
    std::swap(a, b);
}

// Moves both functions into the thread and detaches it, so the caller cannot join it and learns of
// the end only through completed, which runs on the new thread as well. Whatever the functions
// capture by reference must outlive that thread.
void MyUtilities::StartThread(std::function<void()> job, std::function<void()> completed) {
    std::thread([job = std::move(job), completed = std::move(completed)] {
        // An exception leaving a thread's function ends the process, so those of the job stop
        // here. Types outside std::exception carry no what() text and are not logged.
        try {
            if (job)
                job();
        } catch (const std::exception& e) {
            MyClasses::OstrineDebug::LogError(std::string("[MyUtilities] StartThread(): job failed: ") + e.what());
            return;
        } catch (...) {
            return;
        }
        if (completed)
            completed();
    }).detach();
}

void MyUtilities::DrawDebugLine(engine::Vector3, engine::Vector3, engine::Color, float) {}
void MyUtilities::DrawDebugLine(engine::Vector3, engine::Vector3, float, engine::Color, float) {}
void MyUtilities::DrawDebugCircle(engine::Vector3, engine::Vector3, float, engine::Color, float) {}
void MyUtilities::DrawDebugArc(engine::Vector3, engine::Vector3, engine::Vector3, float, float, engine::Color,
                               float) {}

}  // namespace MyClasses
