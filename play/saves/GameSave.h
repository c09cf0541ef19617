#pragma once

#include <string>

#include "emulation/IGameSaveSlots.h"

namespace engine {
class Behaviour;
}

namespace play {

// The save slots of the game. What it does so far: the copy of the saves for an under-age user at
// start-up; the battery-memory path and the slot the next play session loads. The slot files, their data
// and the save and load roads come with the play subsystem.
class GameSave : public emulation::IGameSaveSlots {
  public:
    // The account manager's one GameSave (nullptr while there is no account manager).
    static GameSave* Instance();
    // The account manager publishes its GameSave when it wakes; it is gone with its owner.
    static void SetInstance(GameSave* save, engine::Behaviour& owner);

    // The first start as an under-age user begins with a copy of the saves made before ("Save/" to
    // "Save_Underage/", files directly in the folder); once the under-age folder exists the two stay apart.
    void CopyFolderSaveToSaveUnderage();

    // The folder of the slot files: "Save/" under the private storage, "Save_Underage/" for an under-age
    // user.
    std::string GetRootPath() const;
    // The battery memory: the root folder's "Bram.sav".
    std::string GetBramSlotPath() override;
    // The slot file the next play session loads; empty for a fresh start.
    std::string CurFilePath() const override { return mCurFilePath; }
    void SetCurFilePath(std::string path) override { mCurFilePath = std::move(path); }

  private:
    std::string mCurFilePath;
};

}  // namespace play
