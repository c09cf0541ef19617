#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "engine/core/Ref.h"

namespace engine {
class World;
}

namespace play {

// A slot flow: what a press on a slot of the save/load dialog sets going. A small state machine that
// checks the connection and the sign-in, asks before overwriting, and then has the account manager save,
// load or upload. The dialog makes one flow per mode, hands every slot press to OnStartFlow, and calls
// UpdateFlow once per engine frame, so a state set by a dialog's callback is acted on at the next frame.
//
// Flows are held in a shared_ptr; the callbacks they hand to dialogs and to the account manager keep a
// weak reference, so an answer that comes after the flow was replaced is dropped.
class DataGameFlow : public std::enable_shared_from_this<DataGameFlow> {
  public:
    using CBOnComplete = std::function<void(bool)>;

    explicit DataGameFlow(engine::World& world);
    virtual ~DataGameFlow();
    DataGameFlow(const DataGameFlow&) = delete;
    DataGameFlow& operator=(const DataGameFlow&) = delete;

    // Keeps the completion callback.
    void Init(CBOnComplete callback);

    virtual void OnStartFlow(int index) { mCurSlotIndex = index; }
    virtual void OnCompleteFlow(bool status);
    virtual void OnResetFlow() {}
    virtual void UpdateFlow() {}

    int CurSlotIndex() const { return mCurSlotIndex; }

    // The data string of the overwrite questions: {"slot":"k"} with the slot place k.
    static std::string SlotData(int place);

  protected:
    // The slot number of place k in the current game.
    static int SlotNumber(int place);
    static bool IsConnect();
    static bool IsUnderAge();
    static std::string Text(const char* key);

    app::GameManager* Manager() const;
    // "Save slot k + 1?" with Save and Cancel; closing it leaves the save/load dialog open. Save runs
    // onSave; Cancel and the close button end the flow.
    void AskOverwrite(bool backKeyCloses, std::function<void(const std::string&)> onSave);

    engine::Ref<app::GameManager> gameManager;
    CBOnComplete cbOnComplete;
    int mCurSlotIndex = 0;
};

// Mode "save": saves the running game into the pressed slot (or, offline, into the offline slot).
class SaveDataGameFlow : public DataGameFlow {
  public:
    enum class SaveGameFlow {
        NONE = 0,
        START_SAVE = 1,
        CHECKING_SIGNIN = 2,
        CHECKING_SHOW_ADS = 3,
        SHOW_ADS = 4,
        SAVE = 5,
        FORCE_SAVE = 6
    };

    using DataGameFlow::DataGameFlow;

    void OnStartFlow(int index) override;
    void OnResetFlow() override { saveGameFlow = SaveGameFlow::NONE; }
    // Takes the pending state, clears it, and acts on the state taken.
    void UpdateFlow() override;
    void OnSaveButtonClicked(int) {}

    SaveGameFlow State() const { return saveGameFlow; }

  private:
    void Validate();
    void CheckOverwrite();
    void Save();
    void OnSaved(bool status);

    SaveGameFlow saveGameFlow = SaveGameFlow::NONE;
    engine::Ref<app::DialogLoading> dialogLoading;
};

// Mode "load": makes the pressed slot the one the next play session starts from, and starts it.
class LoadDataGameFlow : public DataGameFlow {
  public:
    enum class LoadGameFlow {
        NONE = 0,
        START_LOAD = 1,
        CHECKING_SIGNIN = 2,
        SHOW_ADS = 3,
        LOAD = 4,
        FORCE_LOAD = 5
    };

    using DataGameFlow::DataGameFlow;

    void OnStartFlow(int index) override;
    void OnResetFlow() override;
    // Acts on the pending state only when it differs from the state last acted on.
    void UpdateFlow() override;
    void OnLoadDataGameFlowComplete() { loadGameFlow = LoadGameFlow::LOAD; }

    LoadGameFlow State() const { return loadGameFlow; }
    LoadGameFlow CurrentState() const { return currentGameFlow; }

  private:
    void Validate();
    void Load();

    LoadGameFlow loadGameFlow = LoadGameFlow::NONE;
    LoadGameFlow currentGameFlow = LoadGameFlow::NONE;
};

// Mode "uploadLocalSave": puts the offline save into the pressed cloud slot. The slot place is used as
// it is, without the game offset, for the question and for the upload.
class UploadDataGameFlow : public DataGameFlow {
  public:
    enum class UploadGameFlow { NONE = 0, START_UPLOAD = 1, CHECKING_FILE_EXIST = 2, UPLOAD = 3 };

    using DataGameFlow::DataGameFlow;

    void OnStartFlow(int index) override;
    void OnResetFlow() override { uploadGameFlow = UploadGameFlow::NONE; }
    void UpdateFlow() override;

    UploadGameFlow State() const { return uploadGameFlow; }

  private:
    void Upload();
    void OnUploaded(bool status);

    UploadGameFlow uploadGameFlow = UploadGameFlow::NONE;
};

}  // namespace play
