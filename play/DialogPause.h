#pragma once

#include <functional>
#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace play {

// The pause menu. So far: its five buttons with their callbacks, the high score shown when it opens, and
// whether an ad may show when it closes; the rest comes with the pause-menu work.
class DialogPause : public app::BaseGameDialog {
  public:
    using Callback = std::function<void(const std::string&)>;

    engine::Ref<engine::Text> txtHighScore;
    Callback onResumeButtonClicked;
    Callback onMainButtonClicked;
    Callback onShareButtonClicked;
    Callback onSaveButtonClicked;
    Callback onOptionsButtonClicked;
    bool AllowShowAds = true;

    // Closes the menu and resumes the game.
    void OnResumeClicked();
    void OnMainClicked();
    void OnShareClicked();
    // Saving goes through the play scene's save dialog.
    void OnSaveClicked();
    void OnOptionsClicked();

    void OnOpen(const std::string& data) override;

    static void RegisterTemplateType();
};

}  // namespace play
