#include "play/DialogPause.h"

#include "app/GameManager.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "play/PlayGameScene.h"

namespace play {

namespace {
PlayGameScene* playScene() {
    return engine::World::current().findObjectOfType<PlayGameScene>();
}
}  // namespace

void DialogPause::OnOpen(const std::string& data) {
    BaseGameDialog::OnOpen(data);
    if (auto* scene = playScene(); scene && txtHighScore)
        txtHighScore->setText(std::to_string(scene->GetTessaroHighScore()));
}

void DialogPause::OnResumeClicked() {
    auto resume = onResumeButtonClicked;
    OnCloseClicked(std::string(BUTTON_ACTION_POSITIVE));
    if (resume)
        resume("");
}

void DialogPause::OnMainClicked() {
    if (onMainButtonClicked)
        onMainButtonClicked("");
}

void DialogPause::OnShareClicked() {
    if (onShareButtonClicked)
        onShareButtonClicked("");
}

void DialogPause::OnSaveClicked() {
    if (onSaveButtonClicked)
        onSaveButtonClicked("");
    if (auto* scene = playScene())
        scene->SaveAndCloseWhenCompleted();
}

void DialogPause::OnOptionsClicked() {
    if (onOptionsButtonClicked)
        onOptionsButtonClicked("");
}

void DialogPause::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogPause>("DialogPause")
        .inherits<app::BaseGameDialog>()
        .field("txtHighScore", &DialogPause::txtHighScore)
        .method("OnResumeClicked", &DialogPause::OnResumeClicked)
        .method("OnMainClicked", &DialogPause::OnMainClicked)
        .method("OnShareClicked", &DialogPause::OnShareClicked)
        .method("OnSaveClicked", &DialogPause::OnSaveClicked)
        .method("OnOptionsClicked", &DialogPause::OnOptionsClicked);
}

}  // namespace play
