#include "play/DialogSaveLoad.h"

#include <cstdio>

#include "account/AccountManager.h"
#include "app/GameConfigs.h"
#include "app/SceneOpener.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "play/saves/GameSave.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyTime.h"

namespace play {

namespace {

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

int slotNumber(int place) {
    return place + 3 * app::GameConfigs::indexGame();
}

std::string localDate(int64_t utcMs) {
    const int64_t offset = engine::World::current().clock().localOffsetSeconds(utcMs);
    auto at = MyClasses::DateTime::FromUnixMilliseconds(utcMs, MyClasses::DateTimeKind::Local, offset);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", at.Day(), at.Month(), at.Year(),
                  at.Hour(), at.Minute(), at.Second());
    return buffer;
}

}  // namespace

std::string DialogSaveLoad::SlotText(int place) const {
    auto* saves = GameSave::Instance();
    const int n = slotNumber(place);
    std::string label = text("_SAVE_SLOT") + " " + std::to_string(place + 1) + ": ";
    if (!saves || !saves->IsExist(n))
        return label + text("_SAVE_SLOT_EMPTY");
    return label + localDate(saves->GetSlotModifyTime(n));
}

void DialogSaveLoad::RefreshSlots() {
    engine::Ref<engine::Text>* texts[] = {&txtSlot1, &txtSlot2, &txtSlot3};
    for (int place = 0; place < 3; ++place) {
        if (auto* label = texts[place]->get())
            label->setText(SlotText(place));
    }
}

void DialogSaveLoad::OnOpen(const std::string& data) {
    BaseGameDialog::OnOpen(data);
    mIsSaveMode = data != "load";
    if (auto* title = txtTitle.get())
        title->setText(text(mIsSaveMode ? "_SAVE_TITLE" : "_LOAD_TITLE"));
    if (auto* saves = GameSave::Instance()) {
        engine::Ref<DialogSaveLoad> self(this);
        saves->OnSaveUpdateTimeChanged = [self] {
            if (auto* dialog = self.get())
                dialog->RefreshSlots();
        };
    }
    RefreshSlots();
}

void DialogSaveLoad::OnClose(const std::string& data) {
    if (auto* saves = GameSave::Instance())
        saves->OnSaveUpdateTimeChanged = nullptr;
    BaseGameDialog::OnClose(data);
}

void DialogSaveLoad::OnSlotClicked(int place) {
    if (IsClosing() || mSaving || place < 0 || place > 2)
        return;
    auto* saves = GameSave::Instance();
    if (!saves)
        return;
    const int n = slotNumber(place);
    if (mIsSaveMode) {
        auto* accounts = account::AccountManager::Instance();
        if (!accounts)
            return;
        mSaving = true;
        engine::Ref<DialogSaveLoad> self(this);
        accounts->SaveGame(n, [self](bool saved) {
            auto* dialog = self.get();
            if (!dialog)
                return;
            dialog->mSaving = false;
            dialog->RefreshSlots();
            if (dialog->onSaveCompleted)
                dialog->onSaveCompleted(saved ? "True" : "False");
        });
        return;
    }
    if (!saves->IsExist(n))
        return;
    saves->SetCurFilePath(saves->GetSlotPath(n));
    saves->CheatEnabled = saves->GetSlotCheatStatus(n);
    OnCloseClicked(std::string(BUTTON_ACTION_POSITIVE));
    if (auto* opener = object().getComponent<app::SceneOpener>())
        opener->OpenScene(kPlayScene);
    else
        world().loadScene(kPlayScene);
}

void DialogSaveLoad::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogSaveLoad>("DialogSaveLoad")
        .inherits<app::BaseGameDialog>()
        .field("txtTitle", &DialogSaveLoad::txtTitle)
        .field("txtSlot1", &DialogSaveLoad::txtSlot1)
        .field("txtSlot2", &DialogSaveLoad::txtSlot2)
        .field("txtSlot3", &DialogSaveLoad::txtSlot3)
        .method("OnSlot1Clicked", &DialogSaveLoad::OnSlot1Clicked)
        .method("OnSlot2Clicked", &DialogSaveLoad::OnSlot2Clicked)
        .method("OnSlot3Clicked", &DialogSaveLoad::OnSlot3Clicked);
}

}  // namespace play
