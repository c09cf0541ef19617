#pragma once

namespace engine {
class Behaviour;
}

namespace play {

// The save slots of the game. What it does so far: the copy of the saves for an under-age user at
// start-up; the slot files, their data and the save and load roads come with the play subsystem.
class GameSave {
  public:
    // The account manager's one GameSave (nullptr while there is no account manager).
    static GameSave* Instance();
    // The account manager publishes its GameSave when it wakes; it is gone with its owner.
    static void SetInstance(GameSave* save, engine::Behaviour& owner);

    // The first start as an under-age user begins with a copy of the saves made before ("Save/" to
    // "Save_Underage/", files directly in the folder); once the under-age folder exists the two stay apart.
    void CopyFolderSaveToSaveUnderage();
};

}  // namespace play
