/*
 * Rebinds console buttons by editing the table in ActiveController directly. OnBindButtonPressed
 * stores a button code and place, turns capture on and opens the prompt; the key name then arrives
 * at ApplyNewControllerButton, which writes it or swaps it with the place already holding it.
 * Because edits land in the table at once, confirm checks and saves it, while closing reloads it.
 * The dialogs share GameInputController: isKeyBindingEnabled marks capture, and isEnableUpdate is
 * held off while the prompt is fresh. Capture ends through endBinding, the prompt's close action
 * or the mapping dialog going away.
 */
#include "input/mapping/DialogControllerMapping.h"

#include <cstdlib>

#include "app/DialogConfirmation.h"
#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "app/IMenuNavigation.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/GameInputController.h"
#include "platform/controls/Controls.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace input {
namespace {

using MyClasses::MyLocalizationManager;

std::string key(const char* k) {
    return MyLocalizationManager::LoadKey(k);
}

// An empty reference is passed over, so a row may lack one of its texts.
void show(engine::Ref<engine::Text>& text, const std::string& value, engine::Color colour) {
    if (engine::Text* t = text.get()) {
        t->setText(value);
        t->color = colour;
    }
}

// On the keyboard a key name reads as the key that acts as it ("Z" for the pad's A); a pad's names read
// as they are.
std::string shownName(engine::World& world, const std::string& name) {
    auto& controls = controls::Controls::of(world);
    const controls::InputDevice* keyboard = controls.KeyboardDevice();
    // Names are translated only while the keyboard is the active device. kNone is returned as it
    // is, because it names no control to look up.
    if (!keyboard || controls.ActiveDevice() != keyboard || name == ActiveController::kNone)
        return name;
    // atoi does not throw on text without a number, it gives 0, and the lookup then runs for
    // control type 0.
    int id = std::atoi(ActiveController::GetButtonIDFromName(name).c_str());
    auto keys = controls.KeyboardKeysOf(static_cast<controls::ControlType>(id));
    // When several keys act as the control, only the first is shown; with none, the pad's own name
    // stays.
    return keys.empty() ? name : keys.front();
}

// Fills a list of references from an array of object paths. The work is handed to ctx.later, so
// list, j and ctx, all captured by reference, must still exist when it runs. Clearing first makes
// a repeated run replace the entries instead of adding to them.
template <class T>
void readRefList(std::vector<engine::Ref<T>>& list, const engine::TemplateJson& j,
                 engine::TemplateContext& ctx, engine::Component& owner) {
    ctx.later(engine::bindRef(&owner, [&list, j, &ctx](engine::Component&) {
        list.clear();
        if (!j.is_array())
            ctx.fail("expected a list of object paths");
        for (const auto& path : j)
            list.emplace_back(engine::detail::resolveReference<T>(path, ctx));
    }));
}

}  // namespace

// ---- ButtonMappingCell ----

void ButtonMappingCell::RegisterTemplateType() {
    using Self = ButtonMappingCell;
    // A cell only holds data: SetKeyMap reads its code and writes its two key texts. The code has
    // to match an entry in the ActiveController table, otherwise both places show kNone.
    engine::ComponentTypes::define<Self>("ButtonMappingCell")
        .field("code", &Self::code)
        .field("label", &Self::label)
        .field("primaryKey", &Self::primaryKey)
        .field("secondaryKey", &Self::secondaryKey);
}

// ---- DialogButtonRecognition ----

void DialogButtonRecognition::awake() {
    ShowTextOfKey(txtTitle.get());
    ShowTextOfKey(txtButtonDone.get());
}

// Only the presence of the word is tested. The number behind it in kPromptData is not read here;
// the wait comes from kEnableDelay. Data without the word schedules nothing, so whoever opens the
// prompt that way must let the input controller run itself.
void DialogButtonRecognition::OnLoaded(const std::string& data) {
    if (data.find("showbuttondelay") == std::string::npos)
        return;
    CallActionDelay(engine::bindRef(this, &DialogButtonRecognition::EnableMapping), kEnableDelay);
}

// Ends the pause that OnBindButtonPressed sets after opening the prompt. Until this runs,
// isEnableUpdate stays false.
void DialogButtonRecognition::EnableMapping() {
    if (auto* controller = GameInputController::Instance())
        controller->isEnableUpdate = true;
}

void DialogButtonRecognition::SetActiveButton(bool active) {
    // The field refers to the caption, so the object to show or hide is its parent, the button
    // itself.
    if (engine::Text* done = txtButtonDone.get())
        if (engine::SceneObject* button = done->object().parent())
            button->setActive(active);
    if (auto* navigation = app::IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

void DialogButtonRecognition::OnButtonClicked() {
    if (IsClosing())
        return;
    // The action is copied before the call, so a callback that replaces or clears the member does
    // not destroy the function while it runs.
    if (auto action = loadingCancelAction)
        action("cancel");
    OnCloseClicked(std::string("true"));
}

void DialogButtonRecognition::FinishedLoading(const std::string& /*data*/) {
    OnCloseClicked(std::string("true"));
}

void DialogButtonRecognition::RegisterTemplateType() {
    using Self = DialogButtonRecognition;
    engine::ComponentTypes::define<Self>("DialogButtonRecognition")
        .inherits<app::BaseGameDialog>()
        .field("txtTitle", &Self::txtTitle)
        .field("txtButtonDone", &Self::txtButtonDone)
        .method("OnButtonClicked", &Self::OnButtonClicked)
        .method("EnableMapping", &Self::EnableMapping)
        .method("ShowActiveButton", &Self::ShowActiveButton)
        .method("SetActiveButton", &Self::SetActiveButton)
        .method("FinishedLoading", &Self::FinishedLoading);
}

// ---- DialogControllerButtonSelection ----

void DialogControllerButtonSelection::SelectButton(const std::string& keyName) {
    if (IsClosing())
        return;
    if (auto* mapping = dialogControllerMapping.get())
        mapping->ApplyNewControllerButton(keyName);
    OnCloseClicked(std::string());
}

void DialogControllerButtonSelection::RegisterTemplateType() {
    using Self = DialogControllerButtonSelection;
    engine::ComponentTypes::define<Self>("DialogControllerButtonSelection")
        .inherits<app::BaseGameDialog>()
        .field("dialogControllerMapping", &Self::dialogControllerMapping)
        .method("SelectButton", &Self::SelectButton);
}

// ---- DialogControllerMapping ----

void DialogControllerMapping::awake() {
    // The template's captions are localisation keys; the key places are drawn from the table.
    for (auto* text : object().getComponentsInChildren<engine::Text>(true))
        if (text->text().starts_with("_"))
            ShowTextOfKey(text);
}

// Prepares the dialog each time it is shown: buttons usable, secondary parts shown or hidden by
// useSecondaryButtonMap, rows redrawn when mapping mode is entered.
void DialogControllerMapping::onEnable() {
    BaseGameDialog::onEnable();
    ActiveButton(true);
    for (auto& part : secondaryButtonList)
        if (auto* o = part.get())
            o->setActive(useSecondaryButtonMap);
    SetCanBeClosedIndirectly(false);
    // onDisable clears this flag, so showing the dialog again after it was hidden redraws the rows
    // from the table.
    if (!ActiveController::isInMappingMode()) {
        RefreshDisplayedButtonMapping();
        ActiveController::isInMappingMode() = true;
    }
    // Edits are already in the shared table, so a close that runs this action has to reload it to
    // drop them.
    closeAction = engine::bindRef(this, &DialogControllerMapping::RevertChanges);
    // Rows 4, 5 and 6 are switched on here, stopping early when the list is shorter: with five
    // rows only row 4 is touched.
    for (size_t row = 4; row < 7 && row < buttonMappingList.size(); ++row)
        if (auto* cell = buttonMappingList[row].get())
            cell->object().setActive(true);
}

void DialogControllerMapping::onDisable() {
    ActiveController::isInMappingMode() = false;
    ActiveButton(false);
    BaseGameDialog::onDisable();
}

void DialogControllerMapping::OnClose(const std::string& data) {
    endCapture();
    BaseGameDialog::OnClose(data);
}

void DialogControllerMapping::onDestroy() {
    endCapture();
    BaseGameDialog::onDestroy();
}

void DialogControllerMapping::endCapture() {
    // Capture ends with the dialog (hidden under its prompt it still waits for the key): the next key
    // belongs to the game again.
    if (auto* controller = GameInputController::Instance())
        if (controller->dialogControllerMapping.get() == this || !controller->dialogControllerMapping)
            controller->isKeyBindingEnabled = false;
}

// Yellow marks a place with a key and grey an empty place beside a filled one. Both turn red when
// neither has a key, which is the state ValidateBindingSetting refuses for BTN_ codes.
std::pair<engine::Color, engine::Color> DialogControllerMapping::RowColours(const std::string& primary,
                                                                            const std::string& secondary) {
    bool p = primary != ActiveController::kNone, s = secondary != ActiveController::kNone;
    if (!p && !s)
        return {kRed, kRed};
    if (!p)
        return {kGrey, kYellow};
    if (!s)
        return {kYellow, kGrey};
    return {kYellow, kYellow};
}

// Redraws one row from the table. A row outside the list or an empty cell is ignored, and a button
// with no entry, or with fewer than two names, shows kNone in the places it lacks.
void DialogControllerMapping::SetKeyMap(int row) {
    if (row < 0 || row >= static_cast<int>(buttonMappingList.size()))
        return;
    ButtonMappingCell* cell = buttonMappingList[static_cast<size_t>(row)].get();
    if (!cell)
        return;
    std::string primary = ActiveController::kNone, secondary = ActiveController::kNone;
    if (auto* names = ActiveController::mappingOf(cell->code)) {
        if (!names->empty())
            primary = (*names)[0];
        if (names->size() > 1)
            secondary = (*names)[1];
    }
    // Colours are chosen from the stored names, before shownName may turn them into keyboard
    // names, because the test for an empty place compares with kNone.
    auto [pc, sc] = RowColours(primary, secondary);
    show(cell->primaryKey, shownName(world(), primary), pc);
    show(cell->secondaryKey, shownName(world(), secondary), sc);
}

void DialogControllerMapping::RefreshDisplayedButtonMapping() {
    for (int row = 0; row < static_cast<int>(buttonMappingList.size()); ++row)
        SetKeyMap(row);
}

void DialogControllerMapping::ActiveButton(bool interactable) {
    for (auto* button : object().getComponentsInChildren<engine::Button>(true))
        button->setInteractable(interactable);
}

// Registers this dialog with the input controller as the one being bound. The string parameter
// gives it the same form as DisableMappingMode, which serves as a close action.
void DialogControllerMapping::EnableMappingMode(const std::string& /*unused*/) {
    if (auto* controller = GameInputController::Instance()) {
        controller->isEnableUpdate = true;
        controller->isKeyBindingEnabled = true;
        controller->dialogControllerMapping = this;
    }
}

void DialogControllerMapping::DisableMappingMode(const std::string& /*unused*/) {
    if (auto* controller = GameInputController::Instance())
        controller->isKeyBindingEnabled = false;
}

// Starts a binding from a code and a place joined by a dash: "BTN_A-1" gives code "BTN_A" and
// place 1, the secondary key. Without a dash the whole text is the code and the place is 0.
void DialogControllerMapping::OnBindButtonPressed(const std::string& codeAndPlace) {
    size_t dash = codeAndPlace.find('-');
    activeButtonCode = codeAndPlace.substr(0, dash);
    activeButtonMappingIndex = 0;
    if (dash != std::string::npos) {
        try {
            // stoi throws both on text that is no number and on one too large for int; either way
            // the primary place is used.
            activeButtonMappingIndex = std::stoi(codeAndPlace.substr(dash + 1));
        } catch (const std::exception&) {
            activeButtonMappingIndex = 0;
        }
    }
    // The place later indexes a vector and sizes it, so anything outside 0 and 1 falls back to 0.
    if (activeButtonMappingIndex < 0 || activeButtonMappingIndex > 1)
        activeButtonMappingIndex = 0;
    EnableMappingMode({});

    app::DialogOpener* opener = GameManager() ? GameManager()->DIALOG_OPENER() : nullptr;
    auto* prompt =
        opener ? dynamic_cast<DialogButtonRecognition*>(opener->OpenDialog(promptTemplate, kPromptData))
               : nullptr;
    // Capture was switched on before the prompt was opened. Without a prompt it must go off again,
    // or the next key would be taken as a binding with nothing on screen asking for it.
    if (!prompt) {
        DisableMappingMode({});
        return;
    }
    dialogBtnRecognition = prompt;

    // Takes what follows the first underscore, so "BTN_A" gives "A" and the caption key
    // "_CONTROLS_FUNCTION_A". A code without an underscore gives an empty part, since substr
    // accepts a start equal to the size.
    std::string part = activeButtonCode.substr(activeButtonCode.find('_') == std::string::npos
                                                   ? activeButtonCode.size()
                                                   : activeButtonCode.find('_') + 1);
    std::string function = part == "REWIND" ? key("_REWIND_HEADER")
                                            : MyLocalizationManager::LoadKey("_CONTROLS_FUNCTION_" + part);
    if (engine::Text* title = prompt->txtTitle.get())
        title->setText(MyClasses::FormatText(key("_CONTROL_REMAP_BIND_KEY"),
                                             {"\n<color=#FFEB04>\"" + function + "\"</color>"}));
    // Dismissing the prompt without pressing a key must also end capture, so its close action does
    // that.
    prompt->closeAction = engine::bindRef(this, &DialogControllerMapping::DisableMappingMode);
    prompt->SetCanBeClosedIndirectly(true);
    // This has to follow EnableMappingMode, which sets the flag to true. The prompt's delayed
    // EnableMapping turns it on again.
    if (auto* controller = GameInputController::Instance())
        controller->isEnableUpdate = false;
}

// Common end of a direct write and a swap. Rows are redrawn from the changed table, then the codes
// are cleared so a later key cannot reach the old target.
void DialogControllerMapping::endBinding() {
    RefreshDisplayedButtonMapping();
    activeButtonCode.clear();
    duplicateButtonCode.clear();
    activeButtonMappingIndex = 0;
    duplicateButtonMappingIndex = 0;
    DisableMappingMode({});
}

// Gives the key to the active place. The table is searched first: a free key is written directly,
// while a key in use goes through SwapButtons so that it does not end up bound twice.
void DialogControllerMapping::ApplyNewControllerButton(const std::string& keyName) {
    duplicateButtonCode.clear();
    pressedButtonName = keyName;
    duplicateButtonMappingIndex = -1;
    int places = useSecondaryButtonMap ? 2 : 1;
    // Primary places are searched before secondary ones, and the search does not stop at a hit, so
    // the last match is the one kept. Codes without "BTN_" are left out and can share a key with a
    // button.
    for (int i = 0; i < places; ++i)
        for (const auto& [code, names] : ActiveController::mappingData()) {
            if (code.find("BTN_") == std::string::npos)
                continue;
            if (static_cast<int>(names.size()) > i && names[static_cast<size_t>(i)] == keyName) {
                duplicateButtonCode = code;
                duplicateButtonMappingIndex = i;
            }
        }
    // Closing the prompt can run its close action, which only turns capture off. The active code
    // and place survive it and still name the target below.
    if (auto* prompt = dialogBtnRecognition.get())
        if (!prompt->IsClosing())
            prompt->OnCloseClicked(std::string());
    dialogBtnRecognition.reset();

    if (duplicateButtonCode.empty()) {
        if (auto* names = ActiveController::mappingOf(activeButtonCode)) {
            // A short list is padded with kNone up to the wanted place: one name and place 1 grow
            // it to two entries before the write.
            if (static_cast<int>(names->size()) <= activeButtonMappingIndex)
                names->resize(static_cast<size_t>(activeButtonMappingIndex) + 1, ActiveController::kNone);
            (*names)[static_cast<size_t>(activeButtonMappingIndex)] = keyName;
        }
        endBinding();
    } else {
        SwapButtons({});
    }
}

// Exchanges the pressed key with whatever the active place held. If BTN_A has "A", BTN_B has "B"
// and the player presses "B" for BTN_A, BTN_A gets "B" and BTN_B gets "A". An empty active place
// hands over kNone, which can leave the other button without a key until another is bound.
void DialogControllerMapping::SwapButtons(const std::string& /*unused*/) {
    auto* active = ActiveController::mappingOf(activeButtonCode);
    auto* duplicate = ActiveController::mappingOf(duplicateButtonCode);
    if (active && duplicate) {
        auto place = static_cast<size_t>(activeButtonMappingIndex);
        if (active->size() <= place)
            active->resize(place + 1, ActiveController::kNone);
        // The old name is copied, because the next line overwrites it and the other place still
        // needs it.
        std::string old = (*active)[place];
        (*active)[place] = pressedButtonName;
        auto dupPlace = static_cast<size_t>(duplicateButtonMappingIndex);
        // Both pointers stay valid: the table is not resized here.
        if (duplicate->size() <= dupPlace)
            duplicate->resize(dupPlace + 1, ActiveController::kNone);
        // If the key was already in the chosen place, both places are the same and nothing is
        // handed back. The same button with different places still swaps its primary and secondary
        // keys.
        if (!(duplicate == active && dupPlace == place))
            (*duplicate)[dupPlace] = old;
    }
    endBinding();
}

// A button passes with a key in either place, so an empty primary beside a filled secondary is
// accepted. One BTN_ entry with neither is enough to fail; other codes are not checked.
bool DialogControllerMapping::ValidateBindingSetting() const {
    for (const auto& [code, names] : ActiveController::mappingData()) {
        if (code.find("BTN_") == std::string::npos)
            continue;
        std::string first = names.empty() ? ActiveController::kNone : names[0];
        std::string second = names.size() > 1 ? names[1] : ActiveController::kNone;
        if (first == ActiveController::kNone && second == ActiveController::kNone)
            return false;
    }
    return true;
}

// A failed check leaves the dialog open with the edits in place and explains the problem in a
// confirmation dialog.
void DialogControllerMapping::OnConfirmButtonPressed() {
    if (IsClosing())
        return;
    if (ValidateBindingSetting()) {
        if (auto* controller = GameInputController::Instance())
            controller->SetButtonMapping();
        // Saving comes before closing because this dialog's close action reloads the table, which
        // could otherwise drop the edits.
        ActiveController::SaveMappingData();
        OnCloseClicked(std::string());
        return;
    }
    if (GameManager())
        GameManager()->Dialogs().OpenConfirmation({.title = key("_CONTROL_REMAP_ERROR"),
                                                   .content = key("_CONTROL_REMAP_ERROR_KEY_UNBINDED"),
                                                   .contentAnchor = engine::TextAnchor::UpperCenter,
                                                   .logFailures = true});
}

// The buttons are disabled while the question is open, so each outcome has to enable them again:
// yes after resetting, no at once, and the last line when the question could not be opened.
void DialogControllerMapping::OnResetButtonPressed() {
    if (IsClosing())
        return;
    ActiveButton(false);
    auto again = engine::bindRef(
        this, [](DialogControllerMapping& dialog, const std::string&) { dialog.ActiveButton(true); });
    auto reset = engine::bindRef(this, [](DialogControllerMapping& dialog, const std::string& data) {
        dialog.ResetMapping(data);
        dialog.ActiveButton(true);
    });
    if (!GameManager() ||
        !GameManager()->Dialogs().OpenYesNo({.title = key("_ADVANCED_CONTROL_CONFIRM_RESET_TITLE"),
                                             .content = key("_ADVANCED_CONTROL_CONFIRM_RESET"),
                                             .positiveButtonName = key("_DIALOG_BUTTON_YES"),
                                             .negativeButtonName = key("_DIALOG_BUTTON_NO"),
                                             .onPositive = reset,
                                             .onNegative = again,
                                             .keepParentVisible = true}))
        ActiveButton(true);
}

// Changes the table and the rows but calls no save; OnConfirmButtonPressed does that.
void DialogControllerMapping::ResetMapping(const std::string& /*unused*/) {
    ActiveController::LoadMappingData(true);
    RefreshDisplayedButtonMapping();
}

void DialogControllerMapping::OnCloseButtonPressed() {
    if (IsClosing())
        return;
    RevertChanges({});
    OnCloseClicked(std::string());
}

void DialogControllerMapping::RevertChanges(const std::string& /*unused*/) {
    ActiveController::LoadMappingData(false);
}

void DialogControllerMapping::OpenCustomiseControlGuide() {
    // The guide is optional: with no template set, the button does nothing.
    if (guideTemplate.empty() || !GameManager())
        return;
    if (auto* opener = GameManager()->DIALOG_OPENER())
        opener->OpenDialog(guideTemplate, "");
}

void DialogControllerMapping::RegisterTemplateType() {
    using Self = DialogControllerMapping;
    // The strings are the names by which templates reach these members, so renaming a member must
    // leave its string alone. The two lists use readRefList because their values are arrays of
    // object paths.
    engine::ComponentTypes::define<Self>("DialogControllerMapping")
        .inherits<app::BaseGameDialog>()
        .field("useSecondaryButtonMap", &Self::useSecondaryButtonMap)
        .member("buttonMappingList",
                [](Self& self, const engine::TemplateJson& j, engine::TemplateContext& ctx) {
                    readRefList(self.buttonMappingList, j, ctx, self);
                })
        .member("secondaryButtonList",
                [](Self& self, const engine::TemplateJson& j, engine::TemplateContext& ctx) {
                    readRefList(self.secondaryButtonList, j, ctx, self);
                })
        .field("dialogControllerButtonSelection", &Self::dialogControllerButtonSelection)
        .field("guideTemplate", &Self::guideTemplate)
        .field("promptTemplate", &Self::promptTemplate)
        .method("OnBindButtonPressed", &Self::OnBindButtonPressed)
        .method("ApplyNewControllerButton", &Self::ApplyNewControllerButton)
        .method("OnConfirmButtonPressed", &Self::OnConfirmButtonPressed)
        .method("OnResetButtonPressed", &Self::OnResetButtonPressed)
        .method("OnCloseButtonPressed", &Self::OnCloseButtonPressed)
        .method("OpenCustomiseControlGuide", &Self::OpenCustomiseControlGuide);
}

}  // namespace input
