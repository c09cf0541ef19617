/*
 * Turns the compiled JSON text into the shared values of the current world's Run, and answers a
 * few questions from preferences and device facts. LoadConfig() drives the loading: values pass
 * through GetValue() as text, and numbers and lists are then parsed from that text. Order counts
 * there, because ChooseRomImage() needs the language and name lists and ReplaceEmoji() needs the
 * reminder texts. Failed number parsing is caught close to where it happens, so one bad entry does
 * not stop the rest from loading.
 */
#include "app/GameConfigs.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/ConfigString.h"
#include "engine/core/World.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace app {

namespace {

using MyClasses::MyUtilities;

engine::World& world() {
    return engine::World::current();
}

// Bytes above 0x7F pass through unchanged, which keeps UTF-8 text intact whatever the locale.
std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Upper case for ASCII and the Latin-1 letters (U+00E0 to U+00FE but the division sign), enough for the
// language names.
std::string latinUpper(const std::string& text) {
    std::string out = asciiUpper(text);
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        auto lead = static_cast<unsigned char>(out[i]);
        auto next = static_cast<unsigned char>(out[i + 1]);
        // In UTF-8 these letters are 0xC3 and a second byte, with the capital 0x20 lower: é is C3
        // A9 and becomes C3 89.
        if (lead == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7)
            out[i + 1] = static_cast<char>(next - 0x20);
    }
    return out;
}

// The bounds keep the cast to int lossless. Callers here wrap it in a try block and choose their
// own fallback.
int parseInt(const std::string& text) {
    return static_cast<int>(MyUtilities::ParseInteger(text, INT32_MIN, INT32_MAX));
}

// Code points from 50,000 up; in UTF-16 these are the units from 50,000 up, since both halves of a
// surrogate pair lie above that.
bool isRemovedCodePoint(const std::string& text, size_t pos, size_t& length) {
    auto b = static_cast<unsigned char>(text[pos]);
    // The high bits of the lead byte give the length: 110 means two bytes, 1110 three and 11110
    // four. A stray continuation byte counts as one.
    length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts as one byte, which keeps the reads below
    // inside the string.
    if (pos + length > text.size())
        length = 1;
    // Two bytes reach only U+07FF, which is 2047 and far below the limit.
    if (length < 3)
        return false;
    if (length == 4)
        return true;
    // Joins four bits of the lead byte with six from each of the next two: EC 8D 90 gives 0xC350,
    // exactly 50,000, the first one removed.
    char32_t cp = ((b & 0x0F) << 12) | ((static_cast<unsigned char>(text[pos + 1]) & 0x3F) << 6) |
                  (static_cast<unsigned char>(text[pos + 2]) & 0x3F);
    return cp >= 50000;
}

}  // namespace

std::string GameConfigs::SETTING_PATH() {
    return world().application().persistentDataPath().string() + "/Settings";
}

std::string GameConfigs::ROMLanguageCode() {
    // An unset key reads as "EN", which ChooseRomImage() treats the same as a stored "EN".
    return world().prefs().getString(KEY_ROM_LANGUAGE_CODE, "EN");
}

void GameConfigs::SetROMLanguageCode(const std::string& code) {
    world().prefs().setString(KEY_ROM_LANGUAGE_CODE, code);
}

int GameConfigs::indexGame() {
    return world().prefs().getInt(KEY_INDEX_GAME, 0);
}

void GameConfigs::SetIndexGame(int index) {
    world().prefs().setInt(KEY_INDEX_GAME, index);
}

std::string GameConfigs::GetValue(const std::string& key, const nlohmann::json& dict) {
    auto it = dict.find(key);
    if (it == dict.end()) {
        MyClasses::OstrineDebug::LogError("CONTROL",
                               MyClasses::FormatText("ERROR - NO CONFIG FOUND FOR KEY {0}", {key}));
        return "";
    }
    if (it->is_string())
        return it->get<std::string>();
    // A null value is present, so it gives empty text without the error logged for a missing key.
    if (it->is_null())
        return "";
    // A JSON true becomes "True", which does not satisfy the comparisons with "1" in LoadConfig().
    if (it->is_boolean())
        return it->get<bool>() ? "True" : "False";
    // A number gives its JSON text, so 1 and "1" in the document read alike.
    return it->dump();
}

void GameConfigs::LoadConfig() {
    // Sized before parsing, so ReadLocalNotifications() can write by index and there are seven
    // records even if the document does not parse.
    localNotificationData().assign(7, LocalNotificationData{});
    // The false argument turns parse exceptions off; malformed text gives a discarded value, which
    // is_object() rejects.
    nlohmann::json dict = nlohmann::json::parse(ConfigString::value, nullptr, false);
    if (dict.is_object()) {
        gameKey() = GetValue("gameKey", dict);
        gameAlias() = GetValue("gameAlias", dict);
        gameName() = GetValue("gameName", dict);
        try {
            // Assigned only after the conversion succeeds, so on a failure the list keeps its
            // former content, at first a single 0.
            hiScoreAddress() = MyUtilities::ConvertStringToArrayUInt(GetValue("hiscoreAddress", dict), ',');
        } catch (const std::exception& e) {
            MyClasses::OstrineDebug::LogError("OSR",
                                   std::string("[LoadConfig] - Cannot read hiscoreAddress: ") + e.what());
        }
        MyClasses::OstrineDebug::Log("hi score parsed with length: " + std::to_string(hiScoreAddress().size()));
        isDecimal() = GetValue("hiscoreDecimal", dict) == "1";
        isShort() = GetValue("hiscoreIsShort", dict) == "1";
        romLanguages() = MyClasses::MyUtilities::Split(GetValue("selectedRomLanguages", dict), ',');
        romNames() = MyClasses::MyUtilities::Split(GetValue("selectedRomName", dict), ',');
        ChooseRomImage();
        iOS_AppId() = GetValue("iOS_AppId", dict);
        android_AppId() = GetValue("android_AppID", dict);
        android_gameID() = GetValue("Android_gameId", dict);
        iOS_gameID() = GetValue("iOS_gameId", dict);
        iOS_leaderboardName() = GetValue("iOS_LeaderboardName", dict);
        xpromo_router() = GetValue("XPromo_Router", dict);
        ReadDynamicStartButton(dict);
        ReadLocalNotifications(dict);
        ReplaceEmoji();
        facebookAppID() = GetValue("FacebookAppID", dict);
        facebookAppLinkURL() = GetValue("FacebookAppLinkURL", dict);
        facebookAppImageURL() = GetValue("FacebookAppImageURL", dict);
        GameCode() = GetValue("GameCode", dict);
        std::string port = GetValue("Port", dict);
        try {
            Port() = port.empty() ? 0 : static_cast<uint32_t>(MyUtilities::ParseInteger(port, 0, UINT32_MAX));
        } catch (const std::exception& e) {
            MyClasses::OstrineDebug::LogError("OSR", std::string("[LoadConfig] - Cannot read Port: ") + e.what());
            Port() = 0;
        }
    }
    // Set even when the document did not parse: it says that loading ran, not that values were
    // found.
    configLoaded() = true;
    GameClientVersion() = internalGetClientVersion();
}

void GameConfigs::ChooseRomImage() {
    // Remains the choice when fewer than two languages are offered, the lists differ in length, or
    // the device language is not offered.
    std::string code = "EN";
    if (romLanguages().size() >= 2 && romNames().size() == romLanguages().size()) {
        std::string device = asciiLower(MyClasses::MyLocalizationManager::LanguageCode());
        bool found = false;
        for (const auto& language : romLanguages())
            if (asciiLower(language) == device) {
                found = true;
                break;
            }
        if (found) {
            std::string stored = ROMLanguageCode();
            // With device code "de" offered and "EN" stored or nothing stored, "DE" is stored and
            // the name becomes "ROMs/R_DE". Any other stored code wins over the device language.
            if (stored == "EN") {
                code = asciiUpper(device);
                SetROMLanguageCode(code);
            } else {
                code = stored;
            }
        }
    } else if (romLanguages().size() == romNames().size()) {
        MyClasses::OstrineDebug::LogError("ROM", "romLaguages < 1, use default US ROM");
    } else {
        MyClasses::OstrineDebug::LogError("ROM", "CONFIG ERROR: LANGUAGES AND ROM NAMES INDICES DO NOT MATCH");
    }
    // The result replaces its own pattern, so the first call uses up the {0} slot;
    // ResetToInitialValues() brings it back.
    selectedRomName() = MyClasses::FormatText(selectedRomName(), {code});
}

void GameConfigs::ReadDynamicStartButton(const nlohmann::json& dict) {
    if (!dict.contains("dynamicStartButton"))
        return;
    try {
        useDynamicStartButton() = parseInt(GetValue("dynamicStartButton", dict)) > 0;
        gameModeAddress() = parseInt(GetValue("gameModeAddress", dict));
        for (const auto& part : MyClasses::MyUtilities::Split(GetValue("actionModeList", dict), ';'))
            if (!part.empty())
                actionModeList().push_back(parseInt(part));
    } catch (const std::exception&) {
        MyClasses::OstrineDebug::LogError("OSR", "[LoadConfig] - Cannot config start button");
        // Numbers ahead of the bad one are already stored, so the feature is switched off and the
        // partly filled list dropped.
        useDynamicStartButton() = false;
        actionModeList().clear();
    }
}

// Each value reads "N-u-hh:mm:ss": a count, a unit ("h" hours, anything else days) and a time of day. A
// missing or malformed value leaves its record as created.
void GameConfigs::ReadLocalNotifications(const nlohmann::json& dict) {
    const std::string& productName = world().application().info().productName;
    for (int n = 1; n <= 7; ++n) {
        std::string key = "local_notification_" + std::to_string(n);
        std::string value = GetValue(key, dict);
        if (value.empty())
            continue;
        try {
            auto fields = MyClasses::MyUtilities::Split(value, '-');
            if (fields.size() != 3)
                throw std::invalid_argument("not N-u-hh:mm:ss");
            auto time = MyClasses::MyUtilities::Split(fields[2], ':');
            if (time.size() != 3)
                throw std::invalid_argument("not hh:mm:ss");
            // Dividing the limits by 86400 ensures that the multiplication below cannot overflow
            // 64 bits.
            int64_t count = MyUtilities::ParseInteger(fields[0], INT64_MIN / 86400, INT64_MAX / 86400);
            // Built aside and moved in last, so a failure midway leaves no half-filled record.
            LocalNotificationData record;
            // In seconds: a count of 2 gives 7200 with "h" and 172800 otherwise.
            record.delay = count * (fields[1] == "h" ? 3600 : 86400);
            record.hour = parseInt(time[0]);
            record.minute = parseInt(time[1]);
            record.second = parseInt(time[2]);
            record.title = productName;
            record.content =
                MyClasses::MyLocalizationManager::LoadKey("_LOCAL_NOTIFICATION_" + std::to_string(n));
            localNotificationData()[static_cast<size_t>(n - 1)] = std::move(record);
        } catch (const std::exception& e) {
            MyClasses::OstrineDebug::LogError("OSR",
                                   "[LoadConfig] - Cannot read " + key + " \"" + value + "\": " + e.what());
        }
    }
}

void GameConfigs::ReplaceEmoji() {
    if (!removeEmoji())
        return;
    for (auto& record : localNotificationData()) {
        std::string cleaned;
        const std::string& text = record.content;
        // The call sets length to at least 1 on every path, and the loop then steps by it past
        // kept and removed characters alike.
        for (size_t pos = 0, length = 0; pos < text.size(); pos += length)
            if (!isRemovedCodePoint(text, pos, length))
                cleaned.append(text, pos, length);
        record.content = std::move(cleaned);
    }
}

std::string GameConfigs::GetLanguage(const std::string& languageCode, bool toUpper) {
    std::string code = asciiLower(languageCode);
    // Codes not listed, "en" among them, fall through to "English". The trailing spaces are part
    // of the returned names.
    std::string name = code == "es"   ? "Español "
                       : code == "fr" ? "Français"
                       : code == "de" ? "Deutsch "
                       : code == "jp" ? "Japanese"
                       : code == "eu" ? "European"
                       : code == "??" ? "????"
                                      : "English";
    // Plain ASCII rules would leave the ñ and ç of these names in lower case.
    return toUpper ? latinUpper(name) : name;
}

int GameConfigs::internalGetClientVersion() {
    std::string digits;
    // The parts are joined without padding, so 1.10.0 gives 1100.
    for (char c : world().application().info().version)
        if (c != '.')
            digits += c;
    try {
        return parseInt(digits);
    } catch (const std::exception&) {
        return 0;
    }
}

float GameConfigs::GetScreenSize() {
    const auto& info = world().application().info();
    // A density of 0 is replaced by 96, which also keeps the division defined.
    float dpi = info.dpi == 0 ? 96.0f : info.dpi;
    auto w = static_cast<float>(info.screenWidth), h = static_cast<float>(info.screenHeight);
    return std::sqrt(w * w + h * h) / dpi;
}

bool GameConfigs::IsTablet() {
    // 1200 by 1600 pixels have a diagonal of 2000: at 320 dpi that is 6.25 inches, a tablet, and
    // at 400 dpi 5 inches, not one.
    return GetScreenSize() >= 6.0f;
}

std::string GameConfigs::Fill2Digits(int digit) {
    return digit <= 9 ? "0" + std::to_string(digit) : std::to_string(digit);
}

// Looks at top-level keys only and counts a key once, however often the keyword occurs in it.
int GameConfigs::FindKeyOccurence(const std::string& keyword, const nlohmann::json& dict) {
    if (!dict.is_object())
        return 0;
    int count = 0;
    for (const auto& item : dict.items())
        if (item.key().find(keyword) != std::string::npos)
            ++count;
    return count;
}

// Looked up on each call, so the accessors follow a change of the current world; a reference kept
// from one still points into the earlier world's Run.
GameConfigs::Run& GameConfigs::run() {
    return engine::World::current().runState<Run>();
}

void GameConfigs::ResetToInitialValues() {
    // Assigns into the existing Run, so references to the Run itself stay valid. Stored
    // preferences are not touched.
    run() = Run{};
}

}  // namespace app
