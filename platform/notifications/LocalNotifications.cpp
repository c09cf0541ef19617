/*
 * Keeps a world's pending notifications in a list and mirrors that list to a JSON file. The first
 * call of of() attaches the instance and loads what the file holds. Cancel, CancelAll and
 * SendNotification first journal the call, then change the list and ask for a save, which runs
 * later as a main-thread task. The list has no lock and that task reads it, so changes belong on
 * the main thread too.
 */
#include "platform/notifications/LocalNotifications.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace platform::notifications {

LocalNotifications& LocalNotifications::of(engine::World& world) {
    auto& plugin = world.runState<LocalNotifications>();
    // A null world_ marks an instance that is not attached yet, so the file is loaded once per
    // instance.
    if (!plugin.world_)
        plugin.attach(world);
    return plugin;
}

void LocalNotifications::attach(engine::World& world) {
    world_ = &world;
    journal_ = journal::journalOf(world, "notifications");
    // Without storage file_ stays empty, which turns load and save into no-ops.
    const auto& storage = world.application().persistentDataPath();
    if (!storage.empty())
        file_ = storage / "platform" / "notifications.json";
    load();
}

// What an earlier run left pending; a file that cannot be read counts as none.
void LocalNotifications::load() {
    if (file_.empty())
        return;
    auto text = engine::files::readText(file_);
    if (!text)
        return;
    auto stored = engine::json::parseUntrusted(*text);
    if (!stored.is_array()) {
        engine::Log::warning("The pending notifications in " + file_.string() + " are unreadable; none kept");
        return;
    }
    for (const auto& entry : stored) {
        // An entry without a whole-number id and due time is skipped alone; the others are kept.
        // The object test comes first because value() throws on other kinds of JSON.
        if (!entry.is_object() || !entry.value("id", nlohmann::json()).is_number_integer() ||
            !entry.value("dueUtcMs", nlohmann::json()).is_number_integer())
            continue;
        pending_.push_back({entry["id"].get<int>(), entry["dueUtcMs"].get<int64_t>(),
                            entry.value("title", std::string()), entry.value("message", std::string())});
    }
}

void LocalNotifications::save() const {
    if (file_.empty())
        return;
    nlohmann::json out = nlohmann::json::array();
    for (const auto& p : pending_)
        out.push_back({{"id", p.id}, {"dueUtcMs", p.dueUtcMs}, {"title", p.title}, {"message", p.message}});
    // Text that is not valid UTF-8 gets replacement characters; with the default handler dump
    // would throw.
    engine::files::writeAtomic(file_, out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The file is written once a frame at most: a set of reminders replaced at once is one write.
void LocalNotifications::scheduleSave() {
    if (savePending_)
        return;
    // Cleared again by the task just before it writes, so a change made after that write posts a
    // new one.
    savePending_ = true;
    world_->mainThread().post([world = world_] {
        auto& plugin = of(*world);
        plugin.savePending_ = false;
        plugin.save();
    });
}

void LocalNotifications::Cancel(int id) {
    journal_->record("Cancel", {{"id", id}});
    // An unknown id is still journaled but changes nothing, so no write is asked for.
    auto removed = std::erase_if(pending_, [id](const Pending& p) { return p.id == id; });
    if (removed > 0)
        scheduleSave();
}

void LocalNotifications::CancelAll() {
    journal_->record("CancelAll");
    if (pending_.empty())
        return;
    pending_.clear();
    scheduleSave();
}

void LocalNotifications::SendNotification(const CustomNotification& n) {
    // The due time is absolute, so it still holds in a later run: sent at 1,000,000 ms with a
    // delay of 90 s, it is 1,090,000.
    const int64_t due = world_->clock().utcNowMs() + n.delaySeconds * 1000;
    journal_->record(
        "SendNotification",
        {{"id", n.id},
         {"delaySeconds", n.delaySeconds},
         {"dueUtcMs", due},
         {"title", n.title},
         {"message", n.message},
         {"sound", n.sound},
         {"vibrate", n.vibrate},
         {"lights", n.lights},
         {"smallIcon", n.smallIcon},
         {"smallIconColor", {n.smallIconColor.r, n.smallIconColor.g, n.smallIconColor.b, n.smallIconColor.a}},
         {"largeIcon", n.largeIcon}});
    // Sending an id that is already pending replaces the earlier entry.
    std::erase_if(pending_, [&](const Pending& p) { return p.id == n.id; });
    pending_.push_back({n.id, due, n.title, n.message});
    scheduleSave();
}

std::vector<Pending> LocalNotifications::pending() const {
    // Sorts a copy, so pending_ keeps the order of sending, and the stable sort keeps that order
    // among equal due times. Entries whose time has passed stay listed until they are cancelled or
    // replaced.
    auto sorted = pending_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Pending& a, const Pending& b) { return a.dueUtcMs < b.dueUtcMs; });
    return sorted;
}

ILocalNotifications& PluginOf(engine::World& world) {
    return LocalNotifications::of(world);
}

}  // namespace platform::notifications
