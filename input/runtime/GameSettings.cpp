/*
 * Keeps a JSON object in per-run state and copies it to and from one preference key as text.
 * Loading replaces the object in memory, and saving writes it back whole. The clearing functions
 * touch only the store or the disk, so the object in memory outlives them and a later save writes
 * it again.
 */
#include "input/runtime/GameSettings.h"

#include <filesystem>

#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace input {
namespace {

struct Settings {
    std::optional<nlohmann::ordered_json> data = nlohmann::ordered_json::object();
};

}  // namespace

std::optional<nlohmann::ordered_json>& GameSettings::Data() {
    return engine::World::current().runState<Settings>().data;
}

void GameSettings::LoadSettings() {
    auto& data = Data();
    // Reset first, so a missing key leaves an empty object rather than none.
    data = nlohmann::ordered_json::object();
    auto& prefs = engine::World::current().prefs();
    if (!prefs.hasKey(GameSettingKey))
        return;
    // With exceptions off, malformed text comes back as a discarded value; text such as [1] parses
    // but is no object, and both end as none.
    auto parsed = nlohmann::ordered_json::parse(prefs.getString(GameSettingKey), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        data.reset();
    else
        data = std::move(parsed);
    if (!data)
        MyClasses::OstrineDebug::LogError("[GameSetting::LoadSetting] Data is NULL !!!!");
}

void GameSettings::SaveSettings() {
    if (Data())
        engine::World::current().prefs().setString(GameSettingKey, Data()->dump());
}

void GameSettings::ClearCacheGameSetting() {
    auto& prefs = engine::World::current().prefs();
    if (prefs.hasKey(GameSettingKey))
        prefs.deleteKey(GameSettingKey);
}

void GameSettings::ClearAllSettings() {
    engine::World::current().prefs().deleteAll();
}

void GameSettings::ClearSaveFiles() {
    auto folder = engine::World::current().application().persistentDataPath() / "Save";
    for (int n = 0; n < 3; ++n) {
        std::error_code ec;
        // The error_code overload keeps an empty slot from throwing.
        std::filesystem::remove(folder / (std::to_string(n) + ".sav"), ec);
    }
}

}  // namespace input
