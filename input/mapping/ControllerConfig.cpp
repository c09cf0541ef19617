/*
 * Keeps a record of button ids for each controller name and supplies the record of the controller
 * in use. CurrentController resolves the current name and, through SetController, creates a
 * missing record from the presets or, when no preset names the device, from built-in ids. The
 * presets are read once, on first need. Building a default record also resets the button names
 * shared through ActiveController. SaveJSON and LoadJSON convert the current name and the list to
 * and from JSON without touching a file themselves.
 */
#include "input/mapping/ControllerConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "app/GameConfigs.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "input/mapping/ControllerConfigHolder.h"
#include "input/runtime/ActiveController.h"
#include "toolkit/OstrineDebug.h"

namespace input {
namespace {

// The casts to unsigned char are required, since isspace is undefined for negative char values
// such as bytes of UTF-8 text.
std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// A string gives its content without quotes and other values their JSON text, so the number 19 and
// the string "19" both read as 19.
std::string textOf(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The whole text must be a number: "19" and " 19 " give 19, while "19x", "1.5", an empty text or
// one too large for int give no value. Trimming is needed because from_chars does not skip spaces.
std::optional<int> parseInt(const std::string& text) {
    std::string t = trim(text);
    int value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return value;
}

// Takes a JSON boolean or the words in any case, so "True" counts as true; a number such as 1
// gives no value.
std::optional<bool> parseBool(const nlohmann::ordered_json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    std::string t = trim(textOf(value));
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true")
        return true;
    if (t == "false")
        return false;
    return std::nullopt;
}

}  // namespace

// Maps a key name to its field. LoadJSON and the default settings use the result without a null
// check, so each name in kKeyNames needs a branch here.
int* ControllerConfig::GameController::key(const std::string& name) {
    if (name == "A")
        return &A;
    if (name == "B")
        return &B;
    if (name == "X")
        return &X;
    if (name == "Y")
        return &Y;
    if (name == "L1")
        return &L1;
    if (name == "L2")
        return &L2;
    if (name == "R1")
        return &R1;
    if (name == "R2")
        return &R2;
    return nullptr;
}

nlohmann::ordered_json ControllerConfig::GameController::SaveJSON() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["Name"] = Name;
    out["A"] = A;
    out["B"] = B;
    out["X"] = X;
    out["Y"] = Y;
    out["L1"] = L1;
    out["L2"] = L2;
    out["R1"] = R1;
    out["R2"] = R2;
    out["InvertY"] = IsReverseY;
    return out;
}

// Overwrites just the keys that the data contains, so a partial object keeps the other ids. A
// value may carry a button name after a comma: "96,Jump" stores 96 and registers "Jump" for it.
void ControllerConfig::GameController::LoadJSON(const nlohmann::ordered_json& data, bool readName) {
    if (!data.is_object())
        return;
    if (readName && data.contains("Name"))
        Name = textOf(data["Name"]);
    for (const char* keyName : kKeyNames) {
        if (!data.contains(keyName))
            continue;
        std::string text = textOf(data[keyName]);
        size_t comma = text.find(',');
        auto id = parseInt(text.substr(0, comma));
        if (!id) {
            MyClasses::OstrineDebug::LogError(
                "CONTROL", std::string("controller value of ") + keyName + " is not a number: " + text);
            // A bad number is logged and skipped, leaving the earlier id of that key and going on
            // with the rest.
            continue;
        }
        *key(keyName) = *id;
        if (comma != std::string::npos)
            ActiveController::AddMappingWithName(*id, text.substr(comma + 1));
    }
    // Unlike the keys, a missing or unreadable InvertY does not keep its earlier value but becomes
    // false.
    IsReverseY = false;
    if (data.contains("InvertY")) {
        if (auto flag = parseBool(data["InvertY"]))
            IsReverseY = *flag;
        else
            MyClasses::OstrineDebug::LogError(
                "CONTROL", "controller value of InvertY is not a boolean: " + textOf(data["InvertY"]));
    }
}

ControllerConfig* ControllerConfig::Instance() {
    return ControllerConfigHolder::Config();
}

std::string ControllerConfig::FILE_PATH() {
    return engine::World::current().application().persistentDataPath().string() + "/controller.txt";
}

// The pointer leads into the vector, so it must not be kept across SetController, which may
// append, or LoadJSON, which clears the list.
ControllerConfig::GameController* ControllerConfig::GetController(const std::string& name) {
    for (auto& record : mListController)
        if (record.Name == name)
            return &record;
    return nullptr;
}

ControllerConfig::GameController* ControllerConfig::CurrentController() {
    // The cached place is an index, which survives growth of the vector, and it is trusted only
    // while it is in range and the record there still has the current name.
    if (mCurrentController && *mCurrentController < mListController.size() &&
        mListController[*mCurrentController].Name == mCurrentControllerName)
        return &mListController[*mCurrentController];
    // Adds a record when the name has none, so the search below has something to find.
    SetController(mCurrentControllerName);
    mCurrentController.reset();
    for (size_t i = 0; i < mListController.size(); ++i)
        if (mListController[i].Name == mCurrentControllerName) {
            mCurrentController = i;
            return &mListController[i];
        }
    return nullptr;
}

void ControllerConfig::SetController(const std::string& name) {
    if (!GetController(name))
        mListController.push_back(_GetControllerDefaultSetting(name));
    mCurrentControllerName = name;
}

void ControllerConfig::readPresets() {
    // Set before reading, so a failed read is not repeated for each new controller.
    presetsRead_ = true;
    std::string path = app::GameConfigs::SETTING_PATH() + "/updated_controller_mapping.txt";
    std::optional<std::string> text;
    std::error_code ec;
    // An updated file takes the place of the bundled resource. If that file exists but is empty or
    // unreadable, the bundled one is not tried and the built-in ids apply.
    if (std::filesystem::exists(path, ec))
        text = engine::files::readText(path);
    else
        text = engine::World::current().resources().loadText(kPresetResource);
    if (!text || text->empty())
        return;
    // Parsing is told not to throw; broken text comes back as a discarded value and is handled
    // with the other wrong shapes.
    auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("Android") ||
        !parsed["Android"].is_object()) {
        MyClasses::OstrineDebug::LogError("CONTROL",
                                    "the controller presets are not readable; the built-in ones are used");
        return;
    }
    mControllerData = parsed["Android"];
}

ControllerConfig::GameController ControllerConfig::_GetControllerDefaultSetting(const std::string& name) {
    GameController record(name);
    if (!presetsRead_)
        readPresets();
    bool matched = false;
    if (mControllerData) {
        for (const auto& [label, preset] : mControllerData->items()) {
            if (!preset.is_object() || !preset.contains("_model"))
                continue;
            std::string models = textOf(preset["_model"]);
            size_t start = 0;
            // Splits the model list at each bar and trims the parts, so "Pad One | Pad Two" serves
            // both names. The comparison is exact, including case.
            while (start <= models.size()) {
                size_t bar = models.find('|', start);
                std::string model =
                    trim(models.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
                if (model == name) {
                    auto& names = ActiveController::buttonData();
                    // The names are reset before LoadJSON, because it registers the names the
                    // preset carries. The search goes on after a match, so a later preset for the
                    // same name is laid over the earlier one.
                    names.clear();
                    names.emplace_back("Name", name);
                    // A preset serves devices by name: it never renames the record.
                    record.LoadJSON(preset, false);
                    matched = true;
                }
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
        }
    }
    if (!matched) {
        // The unknown device differs from named ones in A, B, X and Y; the shoulder ids are the
        // same for both.
        bool unknown = name == kUnknownDevice;
        record.A = unknown ? 500 : 19;
        record.B = unknown ? 501 : 20;
        record.X = unknown ? 513 : 21;
        record.Y = unknown ? 502 : 22;
        record.L1 = 17;
        record.L2 = 15;
        record.R1 = 18;
        record.R2 = 16;
        record.IsReverseY = false;
        auto& names = ActiveController::buttonData();
        names.clear();
        names.emplace_back("Name", name);
        // Pairs each id as text with its key name, so A with id 19 is listed as "19" and "A".
        for (const char* keyName : kKeyNames)
            names.emplace_back(std::to_string(*record.key(keyName)), keyName);
    }
    return record;
}

// The reference leads to a member that the next call rebuilds, so a caller that needs the result
// longer must copy it.
const nlohmann::ordered_json& ControllerConfig::SaveJSON() {
    if (!mRawData)
        mRawData.emplace(nlohmann::ordered_json::object());
    *mRawData = nlohmann::ordered_json::object();
    (*mRawData)["CurrentControllerName"] = mCurrentControllerName;
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& record : mListController)
        list.push_back(record.SaveJSON());
    (*mRawData)["ListController"] = std::move(list);
    return *mRawData;
}

// A missing name or list leaves the present one unchanged, whereas a list entry that is not an
// array empties the records.
void ControllerConfig::LoadJSON(const nlohmann::ordered_json* data) {
    if (!data || !data->is_object())
        return;
    if (data->contains("CurrentControllerName"))
        mCurrentControllerName = textOf((*data)["CurrentControllerName"]);
    if (!data->contains("ListController"))
        return;
    const auto& list = (*data)["ListController"];
    mListController.clear();
    // The cached index belonged to the list just cleared.
    mCurrentController.reset();
    if (list.is_array())
        for (const auto& element : list)
            mListController.emplace_back(element);
    // Drops one kNonDevice record, the last in the list, when there are others beside it. A list
    // holding nothing else keeps it.
    if (mListController.size() > 1) {
        for (size_t i = mListController.size(); i-- > 0;)
            if (mListController[i].Name == kNonDevice) {
                mListController.erase(mListController.begin() + static_cast<long>(i));
                break;
            }
    }
}

}  // namespace input
