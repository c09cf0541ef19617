/*
 * Runs the dialog for arranging the on-screen controls, whose editing surface and labels are
 * separate objects created from templates and owned by the dialog. OnOpen builds these once
 * through setUp, start fills the drop-down lists from the stored preferences, and from then on the
 * handlers pass each choice to the editor, where it can be previewed. The two reset questions
 * share askReset, which hides and locks the controls until one of the answers calls controlsBack.
 * The ways of leaving end in destroyEditor, after which the handlers find no editor and skip their
 * work on it.
 */
#include "input/editor/DialogAdvancedControlSettings.h"

#include "app/AppServices.h"
#include "app/Dialog2Buttons.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "input/editor/AdvancedControlEditor.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/pad/HapticTouch.h"
#include "toolkit/MyLocalizationManager.h"

namespace input {

namespace {

using CLM = ControlLayoutManager;
using MyClasses::MyLocalizationManager;

std::string text(const char* key) {
    return MyLocalizationManager::LoadKey(key);
}

// The order of the keys matters, because the position of an option is the number its handler
// receives: the vibration index is used directly as the vibration mode, while the layout index is
// translated to 3 or 6. Old options are cleared first, so filling a list twice does not double it.
void setOptions(engine::Dropdown* choice, std::initializer_list<const char*> keys) {
    if (!choice)
        return;
    choice->clearOptions();
    std::vector<std::string> texts;
    for (const char* key : keys)
        texts.push_back(text(key));
    choice->addOptions(texts);
}

void setActive(engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get())
        o->setActive(active);
}

}  // namespace

// ---- Set-up ----

bool DialogAdvancedControlSettings::MainMenuPresent() const {
    const app::GameManager* manager = GameManager();
    return manager && manager->MainMenuScene() != nullptr;
}

bool DialogAdvancedControlSettings::PlayScenePresent() const {
    return world().findObjectOfType<app::IPlayGameScene>() != nullptr;
}

void DialogAdvancedControlSettings::awake() {
    // The template's captions are localisation keys.
    for (auto* label : object().getComponentsInChildren<engine::Text>(true))
        if (label->text().starts_with("_"))
            ShowTextOfKey(label);
}

// The surface and the layout are prepared before the base class handles the opening.
void DialogAdvancedControlSettings::OnOpen(const std::string& data) {
    setUp();
    BaseGameDialog::OnOpen(data);
}

// Creates what the dialog needs outside its own object and applies the stored layout. The flag is
// set at the start, so opening the dialog again neither creates second copies nor attaches the
// labels twice.
void DialogAdvancedControlSettings::setUp() {
    if (setUpDone_)
        return;
    setUpDone_ = true;

    // The background is solid black over the main menu and 80 percent black elsewhere, so that the
    // scene below stays faintly visible.
    if (engine::Image* bg = bgImg.get())
        bg->color = {0, 0, 0, MainMenuPresent() ? 1.0f : 0.8f};

    auto& templates = engine::Templates::of(world());
    engine::InstantiateOptions options;
    options.inject = true;
    // A reference that is already filled is kept; a template is instantiated just for an empty
    // one. If that yields no object, the reference stays empty and the later steps skip the
    // editor.
    if (!btnEditor) {
        if (engine::SceneObject* copy = templates.instantiate(editorTemplate, nullptr, options)) {
            copy->setPosition({0, 0, 100});
            btnEditor = copy->getComponent<AdvancedControlEditor>();
        }
        if (AdvancedControlEditor* editor = btnEditor.get()) {
            if (!editor->controlLayoutManager)
                editor->controlLayoutManager = world().findObjectOfType<CLM>();
            // The surface starts hidden; the delayed call further down shows it after kShowDelay,
            // 0.4 seconds.
            setActive(editor->panel, false);
        }
    }
    if (!uiOverlay) {
        if (engine::SceneObject* copy = templates.instantiate(labelsTemplate, nullptr, options)) {
            copy->setPosition({0, 0, 100});
            uiOverlay = copy->getComponent<AdvancedControlOverlay>();
            // The labels are drawn by the editor's own camera so that they line up with its
            // controls, which is why the editor is created first. The main camera is used when
            // there is no editor.
            if (auto* canvas = copy->getComponent<engine::Canvas>())
                canvas->worldCamera = btnEditor ? btnEditor->ViewCamera() : engine::Camera::main(world());
        }
    }

    // ShowAdvancedControlSettings looks the editor up when it runs, so a call that arrives after
    // destroyEditor does nothing.
    CallActionDelay(engine::bindRef(this, &DialogAdvancedControlSettings::ShowAdvancedControlSettings),
                    static_cast<float>(kShowDelay));

    // The dimming object is found by name in the world and does not belong to the dialog. Over the
    // play scene it is switched off while editing; the leaving handlers switch it on again through
    // setDimOverlay.
    overlay = world().find(kOverlayName);
    if (overlay && PlayScenePresent())
        overlay->setActive(false);

    // Controls and labels are paired by index, so both lists must keep the same order and there
    // must be a label entry for each control entry. Empty controls are skipped without shifting
    // the pairs that follow.
    if (AdvancedControlEditor* editor = btnEditor.get(); editor && uiOverlay) {
        auto controls = editor->Controls();
        auto labels = uiOverlay->Labels();
        for (size_t i = 0; i < controls.size(); ++i)
            if (controls[i])
                controls[i]->AddOverlay(labels[i]);
    }

    // Falls back to six buttons when nothing is stored, replacing the field's initial 3.
    layout = world().prefs().getInt(CLM::KEY_BUTTON_LAYOUT, 6);

    // Moves the vibration list under the other parent when one is given; clearing the local
    // position puts it at that parent's origin instead of keeping its old offset.
    if (engine::Dropdown* haptic = hapticSelect.get(); haptic && hapticDropdownSecondaryLocation) {
        haptic->object().setParent(hapticDropdownSecondaryLocation.get());
        haptic->object().localPosition = {};
    }
    if (engine::Dropdown* choice = layoutSelect.get())
        choice->object().setActive(true);

    // While initialised is still false this makes no selection sound, so the stored layout is
    // applied silently.
    SetButtonLayout(layout);

    // Lets a close through the back button clean up the surface too, as that path does not pass
    // through the dialog's own close handler.
    onClosePopDialogAction =
        engine::bindRef(this, &DialogAdvancedControlSettings::OnPhysicalBackButtonPressed);
}

// Fills the lists and selects the stored values. Each list gets its options before its value, and
// the values are set without notification, so showing what is stored does not count as a choice by
// the player.
void DialogAdvancedControlSettings::start() {
    BaseGameDialog::start();
    auto& prefs = world().prefs();
    setActive(controlLayoutEditorUI, true);
    setActive(opacityEditorUI, false);

    setOptions(styleSelect.get(), {"_ADVANCED_CONTROL_MODERN", "_ADVANCED_CONTROL_ARCADE"});
    if (engine::Dropdown* choice = styleSelect.get())
        choice->setValueWithoutNotify(prefs.getInt(CLM::KEY_CONTROLLER_STYLE, 0));

    setOptions(hapticSelect.get(), {"_HAPTIC_OFF", "_HAPTIC_WEAK", "_HAPTIC_STRONG"});
    if (engine::Dropdown* choice = hapticSelect.get())
        choice->setValueWithoutNotify(prefs.getInt(HapticTouch::KEY_VIBRATION_MODE, HapticTouch::OFF));
    // Needed because the silent change above does not run OnHapticIntensitySelected, which
    // otherwise rewrites the caption.
    showHapticCaption();

    setOptions(layoutSelect.get(), {"_ADVANCED_CONTROL_3_BUTTONS", "_ADVANCED_CONTROL_6_BUTTONS"});
    // Index 0 is three buttons and index 1 is six: a stored 3 selects 0, and any other number
    // selects 1. OnButtonLayoutSelected is the reverse mapping, so the two must change together.
    if (engine::Dropdown* choice = layoutSelect.get())
        choice->setValueWithoutNotify(prefs.getInt(CLM::KEY_BUTTON_LAYOUT, 6) == 3 ? 0 : 1);
    // From here on SetButtonLayout plays its sound and onEnable shows the surface at once.
    initialised = true;
}

void DialogAdvancedControlSettings::update() {
    BaseGameDialog::update();
    // Under a confirmation every control stays disabled.
    if (!IsForeground())
        return;
    // Checked on each update, because dragging can create or remove an overlap at any moment. It
    // also corrects OnBecomeForeground, which enables the confirm button along with everything
    // else.
    if (AdvancedControlEditor* editor = btnEditor.get())
        if (engine::Button* confirm = confirmButton.get())
            confirm->setInteractable(!editor->TestOverlap());
}

void DialogAdvancedControlSettings::onEnable() {
    BaseGameDialog::onEnable();
    // Shown again after another dialog hid it: the surface comes back with it.
    if (initialised && btnEditor)
        ShowAdvancedControlSettings();
}

// The surface is not part of the dialog's own object, so it has to be hidden explicitly when the
// dialog is disabled.
void DialogAdvancedControlSettings::onDisable() {
    HideAdvancedControlSettings();
    BaseGameDialog::onDisable();
}

void DialogAdvancedControlSettings::onDestroy() {
    // However the dialog goes, the editing surface goes with it.
    destroyEditor();
    BaseGameDialog::onDestroy();
}

// Positions are set before the panel becomes active, so the controls do not appear in their former
// places first.
void DialogAdvancedControlSettings::ShowAdvancedControlSettings() {
    AdvancedControlEditor* editor = btnEditor.get();
    if (!editor)
        return;
    editor->SetOverlayPosition(layout);
    setActive(editor->panel, true);
}

void DialogAdvancedControlSettings::HideAdvancedControlSettings() {
    if (AdvancedControlEditor* editor = btnEditor.get())
        setActive(editor->panel, false);
}

void DialogAdvancedControlSettings::OnBecomeBackground() {
    BaseGameDialog::OnBecomeBackground();
    setButtonsInteractable(false);
}

void DialogAdvancedControlSettings::OnBecomeForeground() {
    BaseGameDialog::OnBecomeForeground();
    setButtonsInteractable(true);
}

// Switches the selectables found under the dialog, drop-down lists and sliders as well as buttons.
// The controls on the editing surface are not reached this way; askReset locks those separately.
void DialogAdvancedControlSettings::setButtonsInteractable(bool interactable) {
    for (auto* selectable : object().getComponentsInChildren<engine::Selectable>(true))
        selectable->setInteractable(interactable);
}

// ---- Choices ----

void DialogAdvancedControlSettings::OnControllerStyleSelected(int value) {
    if (AdvancedControlEditor* editor = btnEditor.get())
        editor->SetControllerStyle(value);
}

// Builds the caption as label, colon and chosen text. An index outside the options, for example in
// an empty list, leaves the part after the colon empty.
void DialogAdvancedControlSettings::showHapticCaption() {
    engine::Dropdown* choice = hapticSelect.get();
    if (!choice)
        return;
    int value = choice->value();
    std::string option =
        value >= 0 && static_cast<size_t>(value) < choice->options.size() ? choice->options[value].text : "";
    if (engine::Text* caption = choice->captionText.get())
        caption->setText(text("_HAPTIC_LABEL") + ": " + option);
}

// The new strength is set as a temporary mode so it can be felt while editing;
// OnConfirmButtonPressed is what saves it.
void DialogAdvancedControlSettings::OnHapticIntensitySelected(int value) {
    showHapticCaption();
    HapticTouch::SetTemporaryVibrationMode(value);
}

void DialogAdvancedControlSettings::OnButtonLayoutSelected(int value) {
    SetButtonLayout(value == 1 ? 6 : 3);
}

// Shows the chosen layout in the editor and swaps the two backgrounds. Any number other than 6
// shows the three-button background, so exactly one of the two is meant to be active.
void DialogAdvancedControlSettings::SetButtonLayout(int layoutType) {
    if (AdvancedControlEditor* editor = btnEditor.get())
        editor->ShowLayout(layoutType);
    setActive(buttonLayout_6_bg, layoutType == 6);
    setActive(buttonLayout_3_bg, layoutType != 6);
    if (initialised)
        PlayInterfaceSound(app::SFX_ID::SELECT);
}

void DialogAdvancedControlSettings::OnSwitchSideButtonPressed() {
    if (AdvancedControlEditor* editor = btnEditor.get())
        editor->SwitchSide();
    PlayInterfaceSound(app::SFX_ID::SELECT);
}

// ---- Reset ----

void DialogAdvancedControlSettings::setDimOverlay(bool shown) {
    if (engine::SceneObject* dim = overlay.get())
        dim->setActive(shown);
}

// Asks for confirmation of a reset, with the two handlers given as member pointers so that both
// pages can use the same question. The controls are hidden and locked meanwhile and the dimming
// object is shown, so both handlers must call controlsBack and setDimOverlay(false), or the editor
// stays unusable after the answer.
void DialogAdvancedControlSettings::askReset(void (DialogAdvancedControlSettings::*yes)(const std::string&),
                                             void (DialogAdvancedControlSettings::*no)(const std::string&)) {
    if (AdvancedControlEditor* editor = btnEditor.get()) {
        editor->SetAllButtonsVisibility(false);
        editor->SetDraggableStatus(false);
    }
    if (app::GameManager* manager = GameManager())
        manager->Dialogs().OpenYesNo({.title = text("_ADVANCED_CONTROL_CONFIRM_RESET_TITLE"),
                                      .content = text("_ADVANCED_CONTROL_CONFIRM_RESET"),
                                      .positiveButtonName = text("_DIALOG_BUTTON_YES"),
                                      .negativeButtonName = text("_DIALOG_BUTTON_NO"),
                                      .onPositive = engine::bindRef(this, yes),
                                      .onNegative = engine::bindRef(this, no),
                                      .keepParentVisible = true});
    setDimOverlay(true);
}

void DialogAdvancedControlSettings::controlsBack() {
    if (AdvancedControlEditor* editor = btnEditor.get()) {
        editor->SetAllButtonsVisibility(true);
        editor->SetDraggableStatus(true);
    }
}

void DialogAdvancedControlSettings::OnResetButtonPressed() {
    askReset(&DialogAdvancedControlSettings::ResetAllButtonPositions,
             &DialogAdvancedControlSettings::OnCancel);
}

// Restores the controls first and then resets their place and size. The button layout and the pad
// style keep their current choice.
void DialogAdvancedControlSettings::ResetAllButtonPositions(const std::string& /*data*/) {
    setDimOverlay(false);
    controlsBack();
    if (AdvancedControlEditor* editor = btnEditor.get()) {
        editor->ResetButtonPosition();
        editor->ResetButtonScale();
    }
    // Vibration back to off for the editor's pulses and on the page; stored only by a confirm.
    HapticTouch::SetTemporaryVibrationMode(HapticTouch::OFF);
    // Set without notification, so the caption has to be refreshed by hand afterwards.
    if (engine::Dropdown* choice = hapticSelect.get())
        choice->setValueWithoutNotify(HapticTouch::OFF);
    showHapticCaption();
}

void DialogAdvancedControlSettings::OnCancel(const std::string& /*data*/) {
    setDimOverlay(false);
    controlsBack();
}

// ---- Opacity page ----

void DialogAdvancedControlSettings::OpenOpacityEditorUI() {
    // Over the play scene the background is taken away so the opacity can be judged against the
    // game; OpenControlLayoutEditorUI switches it on again in every case.
    if (PlayScenePresent())
        if (engine::Image* bg = bgImg.get())
            bg->setEnabled(false);
    setActive(controlLayoutEditorUI, false);
    setActive(opacityEditorUI, true);
    // Opacity is stored from 0 to 1 and shown in percent: a stored 0.75 puts the slider at 75, and
    // with nothing stored it stands at 100.
    if (engine::Slider* slider = opacitySlider.get())
        slider->setValue(world().prefs().getFloat(CLM::KEY_CONTROLLER_OPACITY, 1) * 100);
    PlayInterfaceSound(app::SFX_ID::OPEN);
    if (auto* navigation = app::IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

void DialogAdvancedControlSettings::OpenControlLayoutEditorUI() {
    if (engine::Image* bg = bgImg.get())
        bg->setEnabled(true);
    setActive(controlLayoutEditorUI, true);
    setActive(opacityEditorUI, false);
    // Both lists redraw their shown value, as their page has just been activated again.
    if (engine::Dropdown* choice = layoutSelect.get())
        choice->refreshShownValue();
    if (engine::Dropdown* choice = styleSelect.get())
        choice->refreshShownValue();
    if (auto* navigation = app::IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

// Previews the opacity on the surface, 40 on the slider becoming 0.4, without writing the
// preference.
void DialogAdvancedControlSettings::OnOpacityValueChanged(float value) {
    if (AdvancedControlEditor* editor = btnEditor.get())
        editor->UpdateOpacity(value / 100);
}

void DialogAdvancedControlSettings::OnConfirmOpacityPressed() {
    // Written before the page changes, dividing by 100 to return to the stored range.
    if (engine::Slider* slider = opacitySlider.get())
        world().prefs().setFloat(CLM::KEY_CONTROLLER_OPACITY, slider->value() / 100);
    OpenControlLayoutEditorUI();
    PlayInterfaceSound(app::SFX_ID::SELECT);
}

void DialogAdvancedControlSettings::OnResetOpacityPressed() {
    askReset(&DialogAdvancedControlSettings::ResetOpacity,
             &DialogAdvancedControlSettings::OnResetOpacityCancelled);
}

// The slider is moved without notification, so the editor is told the full opacity directly. The
// preference keeps its old value until the opacity page is confirmed.
void DialogAdvancedControlSettings::ResetOpacity(const std::string& /*data*/) {
    controlsBack();
    if (engine::Slider* slider = opacitySlider.get())
        slider->setValueWithoutNotify(100);
    if (AdvancedControlEditor* editor = btnEditor.get())
        editor->UpdateOpacity(1);
    setDimOverlay(false);
}

void DialogAdvancedControlSettings::OnResetOpacityCancelled(const std::string& /*data*/) {
    controlsBack();
    setDimOverlay(false);
}

// ---- Leaving ----

void DialogAdvancedControlSettings::destroyEditor() {
    if (AdvancedControlEditor* editor = btnEditor.get())
        world().destroy(editor->object());
    if (AdvancedControlOverlay* labels = uiOverlay.get())
        world().destroy(labels->object());
    btnEditor.reset();
    uiOverlay.reset();
}

void DialogAdvancedControlSettings::OnConfirmButtonPressed() {
    // A second press while the dialog is closing must not store or close again.
    if (IsClosing())
        return;
    AdvancedControlEditor* editor = btnEditor.get();
    // Overlapping controls are never stored, however the press arrives.
    if (editor && editor->TestOverlap())
        return;
    // The editor has to apply its settings before destroyEditor removes it. Without an editor the
    // vibration choice is still saved and the dialog still closes.
    if (editor)
        editor->ApplySettings();
    if (engine::Dropdown* choice = hapticSelect.get())
        HapticTouch::SaveVibrationSetting(choice->value());
    OnDoneClicked("");
    destroyEditor();
    setDimOverlay(true);
}

// Leaves without ApplySettings and without saving the vibration choice, so the edits on the
// surface are dropped with it.
void DialogAdvancedControlSettings::OnCloseButtonPressed() {
    if (IsClosing())
        return;
    setDimOverlay(true);
    OnDoneClicked("");
    destroyEditor();
}

// Called through onClosePopDialogAction. It cleans up but does not call OnDoneClicked, unlike the
// dialog's own buttons.
void DialogAdvancedControlSettings::OnPhysicalBackButtonPressed(engine::SceneObject& /*sender*/) {
    setDimOverlay(true);
    HideAdvancedControlSettings();
    destroyEditor();
}

void DialogAdvancedControlSettings::RegisterTemplateType() {
    using Self = DialogAdvancedControlSettings;
    // The strings are the names by which templates refer to fields and handlers, so renaming one
    // here breaks the templates that use it. The editor and label references are left out because
    // setUp fills them, and the reset answers because askReset passes them directly.
    engine::ComponentTypes::define<Self>("DialogAdvancedControlSettings")
        .inherits<app::BaseGameDialog>()
        .field("editorTemplate", &Self::editorTemplate)
        .field("labelsTemplate", &Self::labelsTemplate)
        .field("bgImg", &Self::bgImg)
        .field("styleSelect", &Self::styleSelect)
        .field("hapticSelect", &Self::hapticSelect)
        .field("layoutSelect", &Self::layoutSelect)
        .field("confirmButton", &Self::confirmButton)
        .field("controlLayoutEditorUI", &Self::controlLayoutEditorUI)
        .field("opacityEditorUI", &Self::opacityEditorUI)
        .field("opacitySlider", &Self::opacitySlider)
        .field("buttonLayout_6_bg", &Self::buttonLayout_6_bg)
        .field("buttonLayout_3_bg", &Self::buttonLayout_3_bg)
        .field("hapticDropdownSecondaryLocation", &Self::hapticDropdownSecondaryLocation)
        .method("OnControllerStyleSelected", &Self::OnControllerStyleSelected)
        .method("OnHapticIntensitySelected", &Self::OnHapticIntensitySelected)
        .method("OnButtonLayoutSelected", &Self::OnButtonLayoutSelected)
        .method("OnSwitchSideButtonPressed", &Self::OnSwitchSideButtonPressed)
        .method("OnResetButtonPressed", &Self::OnResetButtonPressed)
        .method("OpenOpacityEditorUI", &Self::OpenOpacityEditorUI)
        .method("OpenControlLayoutEditorUI", &Self::OpenControlLayoutEditorUI)
        .method("OnOpacityValueChanged", &Self::OnOpacityValueChanged)
        .method("OnConfirmOpacityPressed", &Self::OnConfirmOpacityPressed)
        .method("OnResetOpacityPressed", &Self::OnResetOpacityPressed)
        .method("OnConfirmButtonPressed", &Self::OnConfirmButtonPressed)
        .method("OnCloseButtonPressed", &Self::OnCloseButtonPressed);
}

}  // namespace input
