#pragma once

#include <functional>
#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace play {

// The save/load dialog: the current game's three slots, each with its save date or "empty". Opened with
// "save" it saves the running game into the pressed slot and reports "True" or "False" to onSaveCompleted;
// opened with "load" a pressed slot that holds a save becomes the slot the next play session loads, and the
// play scene opens.
class DialogSaveLoad : public app::BaseGameDialog {
  public:
    using Callback = std::function<void(const std::string&)>;
    static constexpr const char* kPlayScene = "Game";

    engine::Ref<engine::Text> txtTitle;
    engine::Ref<engine::Text> txtSlot1;
    engine::Ref<engine::Text> txtSlot2;
    engine::Ref<engine::Text> txtSlot3;
    Callback onSaveCompleted;

    bool IsSaveMode() const { return mIsSaveMode; }
    // The slot texts: "Slot k + 1: dd/MM/yyyy HH:mm:ss" in local time, or "Slot k + 1: empty".
    void RefreshSlots();
    std::string SlotText(int place) const;
    void OnSlotClicked(int place);
    void OnSlot1Clicked() { OnSlotClicked(0); }
    void OnSlot2Clicked() { OnSlotClicked(1); }
    void OnSlot3Clicked() { OnSlotClicked(2); }

    void OnOpen(const std::string& data) override;
    void OnClose(const std::string& data) override;

    static void RegisterTemplateType();

  private:
    bool mIsSaveMode = true;
    bool mSaving = false;
};

}  // namespace play
