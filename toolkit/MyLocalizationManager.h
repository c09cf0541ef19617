#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "toolkit/MyCSV.h"

namespace MyClasses {

class MyLocalization;

// Every user-visible text by key, in the language chosen from the device's system language on first use.
// The table is the resource "Configs/LOCALIZATION": a header row of language column titles (the names of
// ELanguage members) and one row per key. A key the table lacks comes back as the key itself.
class MyLocalizationManager {
  public:
    enum class ELanguage {
        NONE = 0,
        de_DE = 1,
        en_US = 2,
        es_ES = 3,
        fr_FR = 4,
        ja_JP = 5,
        ko_KR = 6,
        pt_PT = 7,
        ru_RU = 8,
        vi_VN = 9,
        zh_CN = 10,
        English = 11,
        French = 12,
        Italian = 13,
        German = 14,
        Spanish = 15,
        Br_Portuguese = 16,
        Russian = 17,
    };
    enum class EFormat { CSV = 0, JSON = 1 };
    enum class EMode { AUTO_DETECTION = 0, LOAD_FROM_CACHE = 1 };

    static constexpr ELanguage DEFAULT_LANGUAGE = ELanguage::English;
    static constexpr const char* kTablePath = "Configs/LOCALIZATION";
    static constexpr const char* kCreditsPath = "Configs/CREDITS";
    // The credit line that belongs to the pixel-perfect scaler; shown only while that display is on.
    static constexpr const char* kPixelPerfectCreditLine = "\nIlsa Marwood";

    static EFormat& FORMAT() { return run().FORMAT; }
    static EMode& MODE() { return run().MODE; }

    static std::string LoadKey(const std::string& key);
    static bool CheckKey(const std::string& key);
    static ELanguage Language();
    static void SetLanguage(ELanguage language);
    // "en", "fr", "de", "it", "es", "pt" or "ru".
    static const std::string& LanguageCode();
    static std::string CountryCode();
    static int LanguageIndex() { return mLanguageIndex(); }
    // Loads the table if needed and switches to the language (fm is ignored: FORMAT decides).
    static void LoadLanguage(ELanguage language, EFormat fm);
    // The credits text; one credit line is left out while the pixel-perfect display is off.
    static std::string GetCredits();

    static void Register(MyLocalization& widget);
    static void Unregister(MyLocalization& widget);
    // Re-localises every registered widget that is active, dropping those that no longer exist.
    static void Refresh();
    // Replaces the words marked with prefixLoc (a five-character marker) by the texts of their keys.
    static std::string LocalizeKeys(const std::string& input, const std::string& prefixLoc);

    // The member name of a language ("French"), which is also its column title.
    static std::string_view LanguageName(ELanguage language);
    // The language and code chosen for a system language name ("French", "Dutch", ...).
    static std::pair<ELanguage, std::string> LanguageForSystemLanguage(std::string_view systemLanguage);
    static const std::vector<std::string>& LanguageKeys() { return mLanguageKeys(); }

    // Forgets the language, the table and the widgets, as at the start of a run.
    static void Reset();

  private:
    static void _LoadLanguageAutomatically();
    static void EnsureLanguage();

    static ELanguage& mLanguageType() { return run().mLanguageType; }
    static bool& mLanguageKeysLoaded() { return run().mLanguageKeysLoaded; }
    static std::vector<std::string>& mLanguageKeys() { return run().mLanguageKeys; }
    static int& mLanguageIndex() { return run().mLanguageIndex; }
    static std::optional<std::string>& mLanguageCode() { return run().mLanguageCode; }
    static MyCSV::RowMap& mDictionaryCSV() { return run().mDictionaryCSV; }
    static std::vector<engine::Ref<MyLocalization>>& mListLocalization() { return run().mListLocalization; }

  public:
    // The run state behind the shared values above: one per world, with the values of a fresh start.
    struct Run {
        EFormat FORMAT = EFormat::CSV;
        EMode MODE = EMode::AUTO_DETECTION;
        ELanguage mLanguageType = ELanguage::NONE;
        bool mLanguageKeysLoaded = false;
        std::vector<std::string> mLanguageKeys{};
        int mLanguageIndex = 0;
        std::optional<std::string> mLanguageCode{};
        MyCSV::RowMap mDictionaryCSV{};
        std::vector<engine::Ref<MyLocalization>> mListLocalization{};
    };
    static Run& run() { return engine::World::current().runState<Run>(); }
};

}  // namespace MyClasses
