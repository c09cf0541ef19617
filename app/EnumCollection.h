#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace app {

// The holder of enumerations that several subsystems share.
class EnumCollection {
  public:
    // The rows of the settings dialog, built in ascending order.
    enum class SettingsType {
        GameCenter = 0,
        GooglePlus = 1,
        Invite = 2,
        CloudSave = 3,
        Music = 5,
        GraphicFilter = 6,
        GraphicSetting = 7,
        ControlSettings = 8,
        GameVersion = 9,
        Notification = 10,
        Information = 11,
        SendMessage = 12,
    };
    // Push-message topics, named by their member names.
    enum class SubscribedTopic { Under_13 = 0, Equal_Or_Greater_Than_13 = 1, Payers = 2, App_Version = 4 };
};

// The member names of an enumeration, for parsing and printing by name. Specialised per enumeration.
template <class E>
struct EnumNames;

template <>
struct EnumNames<EnumCollection::SettingsType> {
    using E = EnumCollection::SettingsType;
    static constexpr std::string_view typeName = "SettingsType";
    static constexpr std::array<std::pair<std::string_view, E>, 12> members{{
        {"GameCenter", E::GameCenter},
        {"GooglePlus", E::GooglePlus},
        {"Invite", E::Invite},
        {"CloudSave", E::CloudSave},
        {"Music", E::Music},
        {"GraphicFilter", E::GraphicFilter},
        {"GraphicSetting", E::GraphicSetting},
        {"ControlSettings", E::ControlSettings},
        {"GameVersion", E::GameVersion},
        {"Notification", E::Notification},
        {"Information", E::Information},
        {"SendMessage", E::SendMessage},
    }};
};

template <>
struct EnumNames<EnumCollection::SubscribedTopic> {
    using E = EnumCollection::SubscribedTopic;
    static constexpr std::string_view typeName = "SubscribedTopic";
    static constexpr std::array<std::pair<std::string_view, E>, 4> members{{
        {"Under_13", E::Under_13},
        {"Equal_Or_Greater_Than_13", E::Equal_Or_Greater_Than_13},
        {"Payers", E::Payers},
        {"App_Version", E::App_Version},
    }};
};

// The member name of a value ("" for a value without a name).
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [name, member] : EnumNames<E>::members)
        if (member == value)
            return name;
    return {};
}

}  // namespace app
