#pragma once

#include <optional>

#include <nlohmann/json.hpp>

namespace input {

// The game's small settings dictionary, kept as JSON text in the preference store under "GameSetting".
// Data() is none after a load of a stored text that is not a JSON object.
class GameSettings {
  public:
    static constexpr const char* GameSettingKey = "GameSetting";

    static std::optional<nlohmann::ordered_json>& Data();

    static void LoadSettings();
    // Stores Data(); nothing when it is none.
    static void SaveSettings();
    static void ClearCacheGameSetting();
    static void ClearAllSettings();
    // Deletes the save files of slots 0, 1 and 2.
    static void ClearSaveFiles();
};

}  // namespace input
