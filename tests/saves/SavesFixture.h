/*
 * Builds the world that the save tests run in, with an account manager, the slots reached through
 * GameSave and a core that writes small files instead of emulating. The constructor installs a
 * factory, and when the host asks it for a core, the fixture keeps plain pointers to the object it
 * hands over. Saves made through the slots then end in that core, which records the path. The
 * helpers set the age, the network state and the slot files, and they must run before the action
 * that reads them.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "account/AccountManager.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "saves/GameSave.h"
#include "tests/emulation_host/HostFixture.h"

namespace saves_test {

// A core that writes a small state file when asked to save, and remembers where.
class WritingEmulator : public emulation_host_test::RecordingEmulator {
  public:
    // The path is recorded before the result is looked at, so a refused save also counts in
    // savedPaths. The number in the text makes successive states differ: "state 1", then "state
    // 2".
    bool SaveGame(const std::string& path) override {
        savedPaths.push_back(path);
        if (!saveResult)
            return false;
        return engine::files::writeAtomic(path, std::string("state ") + std::to_string(savedPaths.size()));
    }
    std::vector<std::string> savedPaths;
};

// A world with the account manager (owner of the slots) and the game manager; the host comes on demand.
class SavesFixture : public emulation_host_test::HostFixture {
  public:
    SavesFixture() {
        accounts = &engine::SceneObject::create("Accounts").addComponent<account::AccountManager>();
        world().container().bind<app::IAccountState>(*accounts);
        world().runState<emulation::EmulatorFactory>().create = [this] {
            // The caller owns the core; core and fake merely point at it. They are set when the
            // factory runs, so core is null until a host has been made.
            auto made = std::make_unique<WritingEmulator>();
            core = made.get();
            fake = made.get();
            return made;
        };
    }
    ~SavesFixture() override {
        // A test that never needed a host has none to destroy.
        if (host)
            destroyHost();
    }

    saves::GameSave& saves() { return *saves::GameSave::Instance(); }
    std::filesystem::path root() { return world().application().persistentDataPath(); }
    void age(int years) { world().prefs().setInt(app::GameConfigs::KEY_USER_AGE, years); }
    void online(bool connected) {
        world().application().setInternetReachability(
            connected ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                      : engine::NetworkReachability::NotReachable);
    }
    void slotFile(int slot, const std::string& bytes) {
        engine::files::writeAtomic(saves().GetSlotPath(slot), bytes);
    }
    std::string slotText(int slot) {
        // The marker tells a missing file from an empty one, which reads as "".
        return engine::files::readText(saves().GetSlotPath(slot)).value_or("<none>");
    }

    account::AccountManager* accounts = nullptr;
    WritingEmulator* core = nullptr;
};

}  // namespace saves_test
