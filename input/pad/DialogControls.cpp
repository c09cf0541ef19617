/*
 * Runs three help dialogs about the pad controls, showing or hiding picture objects and opening
 * further dialogs by template path. The first two fetch the game manager in awake, which their
 * buttons later need to reach the dialog opener. On each enable they read the stored button layout
 * again and switch their pictures to match. The third neither reads that setting nor opens
 * anything.
 */
#include "input/pad/DialogControls.h"

#include "app/DialogOpener.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"

namespace input {

namespace {

// An empty reference is skipped, so a dialog that lacks one of its pictures still works.
void show(engine::Ref<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.get())
        o->setActive(shown);
}

// A manager that was set beforehand is kept. The lookup may find none, which
// openThroughGameManager checks for at each click.
void takeGameManager(app::BaseGameScene& dialog) {
    if (!dialog.GameManager())
        dialog.SetGameManager(dialog.world().container().tryResolve<app::GameManager>());
}

// With no manager, or a manager without an opener, the click does nothing.
void openThroughGameManager(app::BaseGameScene& dialog, const std::string& path) {
    app::GameManager* manager = dialog.GameManager();
    if (app::DialogOpener* opener = manager ? manager->DIALOG_OPENER() : nullptr)
        opener->OpenDialog(path, "");
}

}  // namespace

int StoredButtonLayout(engine::World& world) {
    return world.prefs().getInt(app::GameConfigs::KEY_BUTTON_LAYOUT, 6);
}

// ---- DialogControls ----

void DialogControls::SetButtonLayout(int layout) {
    // Both objects are set on each call, so exactly one is meant to show: 3 gives true and false,
    // 6 gives false and true.
    show(layout3, layout == 3);
    show(layout6, layout != 3);
}

void DialogControls::OpenHandheldControllerInstruction() {
    open(handheldTemplate);
}

void DialogControls::OpenCustomizeControlInstruction() {
    open(customizeInstructionTemplate);
}

void DialogControls::OnButtonCustomizeClicked() {
    open(advancedControlTemplate);
}

void DialogControls::open(const std::string& path) {
    openThroughGameManager(*this, path);
}

void DialogControls::awake() {
    takeGameManager(*this);
}

void DialogControls::onEnable() {
    BaseGameDialog::onEnable();
    // Read on enable rather than in awake, so a layout stored while the page was disabled shows
    // the next time it is enabled.
    SetButtonLayout(StoredButtonLayout(world()));
}

void DialogControls::RegisterTemplateType() {
    using Self = DialogControls;
    // The compiler checks the member pointers but not the quoted names, so a renamed member needs
    // its text checked by hand.
    engine::ComponentTypes::define<Self>("DialogControls")
        .inherits<app::BaseGameDialog>()
        .field("handheldTemplate", &Self::handheldTemplate)
        .field("customizeInstructionTemplate", &Self::customizeInstructionTemplate)
        .field("advancedControlTemplate", &Self::advancedControlTemplate)
        .field("layout3", &Self::layout3)
        .field("layout6", &Self::layout6)
        .method("OpenHandheldControllerInstruction", &Self::OpenHandheldControllerInstruction)
        .method("OpenCustomizeControlInstruction", &Self::OpenCustomizeControlInstruction)
        .method("OnButtonCustomizeClicked", &Self::OnButtonCustomizeClicked)
        .method("OnClickDPad", &Self::OnClickDPad)
        .method("OnClickLockDPad", &Self::OnClickLockDPad);
}

// ---- DialogControlsHandheld ----

void DialogControlsHandheld::SetButtonLayout(int layout) {
    // Only exactly 6 shows the row, whereas DialogControls treats any value but 3 as six-button.
    show(secondLine, layout == 6);
}

void DialogControlsHandheld::OnBtnBackClicked() {
    // The argument is the text "true", not a boolean.
    OnCloseClicked(std::string("true"));
}

void DialogControlsHandheld::OnCustomizeButtonClicked() {
    openThroughGameManager(*this, mappingTemplate);
}

void DialogControlsHandheld::awake() {
    takeGameManager(*this);
}

void DialogControlsHandheld::onEnable() {
    BaseGameDialog::onEnable();
    SetButtonLayout(StoredButtonLayout(world()));
}

void DialogControlsHandheld::RegisterTemplateType() {
    using Self = DialogControlsHandheld;
    engine::ComponentTypes::define<Self>("DialogControlsHandheld")
        .inherits<app::BaseGameDialog>()
        .field("mappingTemplate", &Self::mappingTemplate)
        .field("secondLine", &Self::secondLine)
        .method("OnBtnBackClicked", &Self::OnBtnBackClicked)
        .method("OnCustomizeButtonClicked", &Self::OnCustomizeButtonClicked);
}

// ---- DialogCustomizeControlInstruction ----

void DialogCustomizeControlInstruction::onEnable() {
    BaseGameDialog::onEnable();
    // All three are set each time, so the result does not depend on which were active before.
    show(layout_Combo, false);
    show(layout_3, false);
    show(layout_6, true);
}

void DialogCustomizeControlInstruction::RegisterTemplateType() {
    using Self = DialogCustomizeControlInstruction;
    engine::ComponentTypes::define<Self>("DialogCustomizeControlInstruction")
        .inherits<app::BaseGameDialog>()
        .field("layout_3", &Self::layout_3)
        .field("layout_6", &Self::layout_6)
        .field("layout_Combo", &Self::layout_Combo);
}

}  // namespace input
