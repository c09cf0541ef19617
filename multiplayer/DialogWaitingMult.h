#pragma once

#include <functional>
#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace multiplayer {

enum class DIALOGWAITINSTATE { WAITING = 0, PAUSE = 1, INTERRUPT = 2, WRONGROM = 3 };

// The dialog an online match shows while it waits for the other player. So far: its state and the data
// each state reloads it with, and the quit callback; the countdown and its buttons come with the match.
class DialogWaitingMult : public app::BaseGameDialog {
  public:
    engine::Ref<engine::Text> txtContent;
    std::function<void(const std::string&)> OnQuitClickCB;

    DIALOGWAITINSTATE CurrentStateDialog() const { return state_; }
    void SetCurrentStateDialog(DIALOGWAITINSTATE state);
    // The data the dialog was last loaded with.
    const std::string& Data() const { return data_; }
    static std::string DataOf(DIALOGWAITINSTATE state);

    void OnOpen(const std::string& data) override;
    void OnQuitClicked();

    static void RegisterTemplateType();

  private:
    DIALOGWAITINSTATE state_ = DIALOGWAITINSTATE::WAITING;
    std::string data_;
};

}  // namespace multiplayer
