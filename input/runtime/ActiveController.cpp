/*
 * Keeps the tables that link controller keys to console buttons and moves the mapping between
 * memory and its JSON file. Loading takes the user's file or the default resource, passes it
 * through parseObject, and splits each "primary,secondary" text into names; saving joins them
 * again. The tables sit in the world's run state, so they are shared by all callers and do not
 * belong to an instance. Lookups are linear scans that respect insertion order, and the mapping is
 * empty until LoadMappingData has run.
 */
#include "input/runtime/ActiveController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace input {
namespace {

struct Tables {
    ActiveController::NameTable buttonData;
    ActiveController::MappingTable mappingData;
    bool isInMappingMode = false;
};

Tables& tables() {
    return engine::World::current().runState<Tables>();
}

// Missing text gives nullopt without a log line, since having no user file is normal; text that is
// present but unusable is logged under the name in what.
std::optional<nlohmann::ordered_json> parseObject(const std::optional<std::string>& text,
                                                  const std::string& what) {
    if (!text)
        return std::nullopt;
    // Nested without limit the parser would recurse until the stack runs out.
    if (!engine::json::depthWithin(*text)) {
        MyClasses::OstrineDebug::LogError("CONTROL", "the button mapping in " + what + " is nested too deeply");
        return std::nullopt;
    }
    // The false turns exceptions off: malformed text comes back as a discarded value, which the
    // next check catches.
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        MyClasses::OstrineDebug::LogError("CONTROL", "the button mapping in " + what + " is not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

// Cuts at each comma and trims nothing: "A,B" gives {"A", "B"}, "A," gives {"A", ""} and an empty
// text gives one empty name, so the result has at least one element.
std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

std::string lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ActiveController::NameTable& ActiveController::buttonData() {
    return tables().buttonData;
}

ActiveController::MappingTable& ActiveController::mappingData() {
    return tables().mappingData;
}

bool& ActiveController::isInMappingMode() {
    return tables().isInMappingMode;
}

std::string ActiveController::savedMappingFile() {
    return app::GameConfigs::SETTING_PATH() + "/custom_button_mapping.txt";
}

std::optional<nlohmann::ordered_json> ActiveController::LoadPlayerRAWMappingData() {
    return parseObject(engine::files::readText(savedMappingFile()), savedMappingFile());
}

std::optional<nlohmann::ordered_json> ActiveController::LoadDefaultRAWMappingData() {
    return parseObject(engine::World::current().resources().loadText(kDefaultResource), kDefaultResource);
}

void ActiveController::LoadMappingData(bool loadDefault) {
    auto& table = mappingData();
    table.clear();
    std::optional<nlohmann::ordered_json> data;
    // With the error code, a path that cannot be examined counts as no user file instead of
    // throwing.
    std::error_code ec;
    if (!loadDefault && std::filesystem::exists(savedMappingFile(), ec))
        data = LoadPlayerRAWMappingData();
    if (!data)
        data = LoadDefaultRAWMappingData();
    // With neither source readable the table stays empty, as it was cleared above.
    if (!data)
        return;
    std::optional<nlohmann::ordered_json> defaults;
    for (const auto& [code, value] : data->items()) {
        if (value.is_string()) {
            table.emplace_back(code, splitNames(value.get<std::string>()));
            continue;
        }
        // Not a key list: the button keeps its default keys.
        MyClasses::OstrineDebug::LogError("CONTROL", "the button mapping of " + code + " is not text");
        // Read at the first bad entry and kept for later ones. A code whose default is missing or
        // not text gets no entry at all.
        if (!defaults)
            defaults = LoadDefaultRAWMappingData();
        if (defaults && defaults->contains(code) && defaults->at(code).is_string())
            table.emplace_back(code, splitNames(defaults->at(code).get<std::string>()));
    }
}

bool ActiveController::SaveMappingData() {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Two names at most are written: {"A", "B"} becomes "A,B", and a third would be dropped. An
    // empty list is written as an empty text, which loads back as one empty name.
    for (const auto& [code, names] : mappingData()) {
        if (names.size() >= 2)
            out[code] = names[0] + "," + names[1];
        else
            out[code] = names.empty() ? std::string() : names[0];
    }
    return engine::files::writeAtomic(savedMappingFile(), out.dump());
}

// An unknown id gives a "not found (...)" text, not an empty one, so a caller cannot test for
// emptiness.
std::string ActiveController::GetButtonNameFromID(int id) {
    std::string key = std::to_string(id);
    for (const auto& [k, name] : buttonData())
        if (k == key)
            return name;
    return "not found (" + key + ")";
}

std::string ActiveController::GetButtonIDFromName(const std::string& name) {
    std::string wanted = lower(name);
    std::optional<std::string> found;
    // The comparison ignores case, and the scan runs to the end, so among equal names the last one
    // added wins.
    for (const auto& [k, n] : buttonData())
        if (lower(n) == wanted)
            found = k;
    return found ? *found : "not found (" + name + ")";
}

void ActiveController::AddMappingWithName(int id, const std::string& name) {
    std::string key = std::to_string(id);
    auto& table = buttonData();
    if (std::none_of(table.begin(), table.end(), [&](const auto& e) { return e.first == key; }))
        table.emplace_back(key, name);
}

void ActiveController::PrintControllerMapping() {
    for (const auto& [k, name] : buttonData())
        MyClasses::OstrineDebug::Log("CONTROL", k + " : " + name);
}

// The pointer reaches into the table itself: edits through it change the mapping, and it dangles
// once LoadMappingData rebuilds the table.
std::vector<std::string>* ActiveController::mappingOf(const std::string& code) {
    for (auto& [c, names] : mappingData())
        if (c == code)
            return &names;
    return nullptr;
}

}  // namespace input
