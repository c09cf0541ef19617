/*
 * Looks up translated texts in a CSV table whose first row names the languages. LoadLanguage reads
 * the table once, finds the language's column and stores the choice; LoadKey then picks that
 * column from the key's row. Lookups first call EnsureLanguage, which chooses by the system
 * language while none is set. The table, column and language live in shared run state that Reset
 * replaces.
 */
#include "toolkit/MyLocalizationManager.h"

#include <array>

#include "engine/core/World.h"
#include "platform/region/DeviceRegion.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace MyClasses {

namespace {

using ELanguage = MyLocalizationManager::ELanguage;

// Indexed by the enum's numeric value, so the order must follow the enum; value 12 gives "French".
// LoadLanguage compares these names with the table's header cells, so the spelling must match
// those too.
constexpr std::array<std::string_view, 18> kLanguageNames = {
    "NONE",  "de_DE", "en_US",   "es_ES",  "fr_FR",   "ja_JP",  "ko_KR",   "pt_PT",         "ru_RU",
    "vi_VN", "zh_CN", "English", "French", "Italian", "German", "Spanish", "Br_Portuguese", "Russian"};

// The pixel-perfect display setting of the screen filter, read straight from the store because the toolkit
// sits below the video code.
bool pixelPerfectOn() {
    // A missing setting reads as 0 and counts as off.
    return engine::World::current().prefs().getInt("KEY_PIXEL_PERFECT", 0) == 1;
}

}  // namespace

std::string_view MyLocalizationManager::LanguageName(ELanguage language) {
    // A negative value becomes a huge index here, so the one range test covers both ends.
    auto index = static_cast<size_t>(language);
    return index < kLanguageNames.size() ? kLanguageNames[index] : std::string_view();
}

std::pair<ELanguage, std::string> MyLocalizationManager::LanguageForSystemLanguage(std::string_view system) {
    if (system == "French")
        return {ELanguage::French, "fr"};
    if (system == "German")
        return {ELanguage::German, "de"};
    if (system == "Italian")
        return {ELanguage::Italian, "it"};
    if (system == "Portuguese")
        return {ELanguage::Br_Portuguese, "pt"};
    if (system == "Russian")
        return {ELanguage::Russian, "ru"};
    if (system == "Spanish")
        return {ELanguage::Spanish, "es"};
    // Names are compared exactly; anything not listed above, such as "Japanese", falls back to the
    // default language.
    return {DEFAULT_LANGUAGE, "en"};
}

void MyLocalizationManager::_LoadLanguageAutomatically() {
    auto [language, code] =
        LanguageForSystemLanguage(engine::World::current().application().info().systemLanguage);
    mLanguageCode() = code;
    LoadLanguage(language, FORMAT());
}

void MyLocalizationManager::EnsureLanguage() {
    if (mLanguageType() == ELanguage::NONE)
        _LoadLanguageAutomatically();
}

void MyLocalizationManager::LoadLanguage(ELanguage language, EFormat) {
    MyClasses::OstrineDebug::Log("OSR", "LOAD LANGUAGE");
    // The flag is set only after a successful read, so a missing table is tried again at the next
    // LoadLanguage.
    if (!mLanguageKeysLoaded()) {
        auto text = engine::World::current().resources().loadText(kTablePath);
        if (!text) {
            MyClasses::OstrineDebug::LogError(
                std::string("[MyLocalizationManager] LoadLanguage(): Could not find file \"") + kTablePath +
                "\"");
        } else {
            std::string_view body = *text;
            // Drops the UTF-8 byte order mark, which would otherwise become part of the first
            // cell.
            if (body.substr(0, 3) == "\xEF\xBB\xBF")
                body.remove_prefix(3);
            // The header row is kept, because its cells are the language names. The token is the
            // two characters backslash and n as written in the table.
            mDictionaryCSV() = MyCSV::DeserializeByRowAndRowName(body, false, ',', '"', "\\n");
            // The map has already taken off the first cell here and in every other row, so columns
            // line up. Header "Key,English,French" gives French index 1, and row "PLAY,Play,Jouer"
            // has "Jouer" at index 1. No later row may repeat the header's first cell, since it
            // would replace the header.
            mLanguageKeys() =
                mDictionaryCSV().empty() ? std::vector<std::string>() : mDictionaryCSV().front().second;
            mLanguageKeysLoaded() = true;
        }
    }
    std::string_view name = LanguageName(language);
    for (size_t i = 0; i < mLanguageKeys().size(); ++i) {
        if (mLanguageKeys()[i] == name) {
            mLanguageIndex() = static_cast<int>(i);
            break;
        }
    }
    SetLanguage(language);
}

MyLocalizationManager::ELanguage MyLocalizationManager::Language() {
    EnsureLanguage();
    return mLanguageType();
}

// Stores the choice and saves it, but does not move the column index; changing the texts takes
// LoadLanguage.
void MyLocalizationManager::SetLanguage(ELanguage language) {
    mLanguageType() = language;
    auto& prefs = engine::World::current().prefs();
    prefs.setInt("Localization", static_cast<int>(language));
    prefs.save();
}

const std::string& MyLocalizationManager::LanguageCode() {
    if (!mLanguageCode())
        _LoadLanguageAutomatically();
    return *mLanguageCode();
}

std::string MyLocalizationManager::CountryCode() {
    // The settings belong to the current world, so without one the answer is empty.
    if (!engine::World::hasCurrent())
        return "";
    return platform::region::CountryCode(engine::World::current().settings());
}

std::string MyLocalizationManager::LoadKey(const std::string& key) {
    EnsureLanguage();
    const auto* row = mDictionaryCSV().find(key);
    // An unknown key, an unset column or a row too short for the column gives back the key itself,
    // so the gap is visible on screen.
    if (!row || mLanguageIndex() < 0 || static_cast<size_t>(mLanguageIndex()) >= row->size())
        return key;
    return (*row)[static_cast<size_t>(mLanguageIndex())];
}

bool MyLocalizationManager::CheckKey(const std::string& key) {
    EnsureLanguage();
    return mDictionaryCSV().contains(key);
}

std::string MyLocalizationManager::GetCredits() {
    auto text = engine::World::current().resources().loadText(kCreditsPath);
    if (!text) {
        MyClasses::OstrineDebug::LogError(
            std::string("[MyLocalizationManager] GetCredits(): Could not find file \"") + kCreditsPath +
            "\"");
        return "";
    }
    if (!pixelPerfectOn())
        *text = ReplaceAll(*text, kPixelPerfectCreditLine, "");
    return *text;
}

// Replaces marked keys word by word, splitting at blanks only. Each word is written back with a
// blank after it, so the result is the input's length in blanks plus one: "a b" comes back as "a b
// ".
std::string MyLocalizationManager::LocalizeKeys(const std::string& input, const std::string& prefixLoc) {
    constexpr size_t kMarkerLength = 5;
    constexpr std::string_view kColorEnd = "</color>";
    std::string output;
    size_t start = 0;
    while (start <= input.size()) {
        size_t blank = input.find(' ', start);
        std::string word =
            input.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        size_t marker = prefixLoc.empty() ? std::string::npos : word.find(prefixLoc);
        if (marker != std::string::npos) {
            // Always removes five characters, so prefixLoc must be exactly that long. Only the
            // first marker in a word is handled.
            word.erase(marker, kMarkerLength);
            std::string rest = word.substr(marker);
            std::string key;
            // The key runs up to the closing colour tag, or else loses one final comma or full
            // stop. With prefix "#LOC#", "#LOC#PLAY," leaves "PLAY,", looks up "PLAY" and keeps
            // the comma after the translation.
            if (size_t close = rest.find(kColorEnd); close != std::string::npos)
                key = rest.substr(0, close);
            else if (!rest.empty() && (word.back() == ',' || word.back() == '.'))
                key = rest.substr(0, rest.size() - 1);
            else
                key = rest;
            if (!key.empty())
                word = ReplaceAll(word, key, LoadKey(key));
        }
        output += word;
        output += ' ';
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return output;
}

void MyLocalizationManager::Reset() {
    // Drops the table along with the chosen language; the saved preference is not touched.
    run() = Run{};
}

}  // namespace MyClasses
