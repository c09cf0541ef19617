#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace input {

// One record per controller met in the run: which control number acts as each of the eight physical
// keys the game reads, and whether its vertical axis is inverted. The current record follows the active
// hardware controller. The whole configuration converts to and from its stored form.
class ControllerConfig {
  public:
    static constexpr const char* kNonDevice = "non-device";
    static constexpr const char* kUnknownDevice = "Unknown Device";
    static constexpr const char* kPresetResource = "Configs/controller_mapping";
    static constexpr const char* kKeyNames[8] = {"A", "B", "X", "Y", "L1", "L2", "R1", "R2"};

    class GameController {
      public:
        GameController() = default;
        explicit GameController(std::string name) : Name(std::move(name)) {}
        explicit GameController(const nlohmann::ordered_json& data) { LoadJSON(data); }

        std::string Name;
        int A = 0, B = 0, C = 0, X = 0, Y = 0, Z = 0, L1 = 0, L2 = 0, R1 = 0, R2 = 0;
        bool IsReverseY = false;

        // The field of one of the eight key names; nullptr for other names.
        int* key(const std::string& name);
        int keyValue(const std::string& name) const {
            return const_cast<GameController*>(this)->key(name)
                       ? *const_cast<GameController*>(this)->key(name)
                       : 0;
        }

        nlohmann::ordered_json SaveJSON() const;
        // Fills the record from a stored record (bare numbers) or a preset (number, comma, key name; the
        // names go into the remapping's name table). Values that cannot be read are logged and left as
        // they were. readName false keeps the record's name (a preset never renames its device).
        void LoadJSON(const nlohmann::ordered_json& data, bool readName = true);
    };

    // The one configuration: the account manager's.
    static ControllerConfig* Instance();

    // The record of the current name, made when missing.
    GameController* CurrentController();
    // Makes that device current, creating its record when missing.
    void SetController(const std::string& name);
    // The first record with exactly that name, or nullptr.
    GameController* GetController(const std::string& name);

    // The persistent data folder followed by "/controller.txt".
    static std::string FILE_PATH();

    const nlohmann::ordered_json& SaveJSON();
    void LoadJSON(const nlohmann::ordered_json* data);
    void LoadJSON(const nlohmann::ordered_json& data) { LoadJSON(&data); }

    const std::string& currentControllerName() const { return mCurrentControllerName; }
    const std::vector<GameController>& controllers() const { return mListController; }

  private:
    GameController _GetControllerDefaultSetting(const std::string& name);
    void readPresets();

    std::string mCurrentControllerName = kNonDevice;
    std::vector<GameController> mListController;
    std::optional<nlohmann::ordered_json> mRawData;
    std::optional<nlohmann::ordered_json> mControllerData;
    bool presetsRead_ = false;
    std::optional<size_t> mCurrentController;
};

}  // namespace input
