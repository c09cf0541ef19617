#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Behaviour.h"

namespace input {

// The player's choice of which physical controller keys press which console buttons. Only its static
// tables are used; they live for the run (in the world's run state).
//   buttonData:  the name table of the current controller: control number (decimal text) -> key name,
//                plus "Name" -> the device's name, in insertion order.
//   mappingData: the mapping table: button code ("BTN_A", ...) -> key names (primary, secondary), in the
//                order of the file it came from.
class ActiveController : public engine::Behaviour {
  public:
    using NameTable = std::vector<std::pair<std::string, std::string>>;
    using MappingTable = std::vector<std::pair<std::string, std::vector<std::string>>>;

    static constexpr const char* kDefaultResource = "Configs/button_mapping";
    static constexpr const char* kNone = "NONE";

    static NameTable& buttonData();
    static MappingTable& mappingData();
    // True while the controller mapping dialog is open.
    static bool& isInMappingMode();
    // The settings folder followed by "/custom_button_mapping.txt".
    static std::string savedMappingFile();

    // Rebuilds the mapping table from the defaults (loadDefault, or no user file) or the user's file. A
    // user file that cannot be read as a JSON object, or is nested too deeply, is logged and the defaults
    // are used; the file stays. An entry that is not text is logged and takes the default's keys.
    static void LoadMappingData(bool loadDefault);
    // Writes the mapping table to the user's file (atomically). False when it could not be written.
    static bool SaveMappingData();

    static std::string GetButtonNameFromID(int id);
    static std::string GetButtonIDFromName(const std::string& name);
    // Adds id -> name to the name table unless the id is already in it.
    static void AddMappingWithName(int id, const std::string& name);
    static void PrintControllerMapping();

    // The user's file and the default resource, parsed; nullopt when missing or not a JSON object.
    static std::optional<nlohmann::ordered_json> LoadPlayerRAWMappingData();
    static std::optional<nlohmann::ordered_json> LoadDefaultRAWMappingData();

    // The entry of a code, or nullptr.
    static std::vector<std::string>* mappingOf(const std::string& code);
};

}  // namespace input
