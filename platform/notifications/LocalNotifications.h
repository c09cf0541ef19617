#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/journal/CallJournal.h"

namespace engine {
class World;
}

// The local-notification plug-in, as this machine stands in for it: every call is recorded in the journal
// "notifications", and the notifications still pending are kept in <private storage>/platform/
// notifications.json, so that they outlive the run as the device's would. Nothing is shown.
namespace platform::notifications {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

// A notification as the plug-in's custom send takes it.
struct CustomNotification {
    int id = 0;
    int64_t delaySeconds = 0;  // from the moment it is sent
    std::string title;
    std::string message;
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string smallIcon;
    Color smallIconColor;
    std::string largeIcon;
};

// A notification waiting on the device.
struct Pending {
    int id = 0;
    int64_t dueUtcMs = 0;
    std::string title;
    std::string message;
};

class ILocalNotifications {
  public:
    virtual ~ILocalNotifications() = default;
    virtual void Cancel(int id) = 0;
    virtual void CancelAll() = 0;
    virtual void SendNotification(const CustomNotification& notification) = 0;
};

class LocalNotifications final : public ILocalNotifications {
  public:
    // The plug-in's built-in small icon for messages.
    static constexpr const char* kMessageIcon = "ic_message";
    static LocalNotifications& of(engine::World& world);

    void Cancel(int id) override;
    void CancelAll() override;
    void SendNotification(const CustomNotification& notification) override;

    // Pending notifications, soonest first.
    std::vector<Pending> pending() const;
    const std::shared_ptr<journal::CallJournal>& journal() const { return journal_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    void attach(engine::World& world);
    void load();
    void save() const;
    void scheduleSave();

    engine::World* world_ = nullptr;
    std::shared_ptr<journal::CallJournal> journal_;
    std::filesystem::path file_;
    std::vector<Pending> pending_;
    bool savePending_ = false;
};

ILocalNotifications& PluginOf(engine::World& world);

}  // namespace platform::notifications
