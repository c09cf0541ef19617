/*
 * Takes an age from an on-screen keypad and decides what follows from it. What is typed is kept in
 * the text field itself, and UpdateButtons() reads it from there to switch delete and OK.
 * SubmitAge() stores the age, tells the collectors when the user is under age, and then branches
 * on the active scene: the age gate moves on to the main menu or to the close action, while the
 * settings show a notice and leave the user in place.
 */
#include "consent/DialogAgeGate.h"

#include "app/DialogConfirmation.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "consent/AgeGatePolicy.h"
#include "consent/AgeGateScene.h"
#include "consent/ConsentCollectors.h"
#include "consent/UserAge.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/MyAssetManager.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyUtilities.h"

namespace consent {

using app::GameConfigs;
using MyClasses::MyLocalizationManager;

namespace {

// Cuts blanks from both ends: " 7 " gives begin 1 and end 1, so one character, "7". Text made of
// blanks alone has to return early, since substr() throws when it starts at npos.
std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

std::string activeSceneName() {
    auto* scene = engine::World::current().activeScene();
    return scene ? scene->name() : "";
}

// With changeLook false the button is still switched but the image keeps its material. A null
// material takes the grey off again.
void setLook(engine::Button* button, engine::Image* image, bool enabled, bool changeLook) {
    if (button)
        button->setInteractable(enabled);
    if (image && changeLook)
        image->material = enabled ? nullptr : MyClasses::MyAssetManager::Get2DGrayScale();
}

}  // namespace

std::string DialogAgeGate::Input() const {
    auto* text = ageInput.get();
    return text ? text->text() : "";
}

void DialogAgeGate::SetInput(const std::string& text) {
    if (auto* input = ageInput.get())
        input->setText(text);
}

// Compares the whole trimmed text, so "07" passes while "0" and "00" do not.
bool DialogAgeGate::CanSubmit(const std::string& input) {
    std::string trimmed = trim(input);
    return !trimmed.empty() && trimmed != "0" && trimmed != "00";
}

void DialogAgeGate::onEnable() {
    std::string scene = activeSceneName();
    // The field is filled in advance only where an existing age is being changed. A stored -1
    // counts as no age and leaves the field alone.
    if (scene == "MainMenu" || scene == "Game") {
        int age = StoredUserAge();
        if (age != -1)
            SetInput(std::to_string(age));
    }
}

void DialogAgeGate::OnUpdateDialog() {
    UpdateButtons();
}

void DialogAgeGate::UpdateButtons() {
    if (Input().empty()) {
        setLook(deleteButton.get(), deleteButtonImage.get(), false, true);
        setLook(okButton.get(), okButtonImage.get(), false, true);
        return;
    }
    setLook(deleteButton.get(), deleteButtonImage.get(), true, true);
    // "0" and "00" keep OK off, and its look as it was.
    bool submit = CanSubmit(Input());
    // Passing submit twice means that a refused input never touches the image. Typing "0" into the
    // empty field leaves OK grey from the empty case; a following "5" makes "05", which switches
    // OK on and clears the grey.
    setLook(okButton.get(), okButtonImage.get(), submit, submit);
}

void DialogAgeGate::AddValueToInputField(const std::string& digit) {
    std::string input = Input();
    // The length is tested before the digit is added: "1" takes a "7" and becomes "17", and a
    // third digit is then ignored. The sound plays in either case.
    if (input.size() < kMaxDigits && digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9')
        SetInput(input + digit);
    PlayInterfaceSound(app::SFX_ID::SELECT);
}

void DialogAgeGate::ClearValueFromInputField(const std::string& /*value*/) {
    SetInput("");
    PlayInterfaceSound(app::SFX_ID::CANCEL);
}

void DialogAgeGate::SubmitAge() {
    // The input is tested again here, so the method does not rely on the button's state. A press
    // while the dialog is closing does nothing.
    if (IsClosing() || !CanSubmit(Input()))
        return;
    int age = static_cast<int>(MyClasses::MyUtilities::ParseInteger(trim(Input()), 0, 99));
    // IsUnderAge() takes no age of its own, so the new one has to be stored before it is asked.
    SetUserAge(age);
    if (IsUnderAge())
        ConsentCollectors::UnderAgeEntered();
    AgeGatePolicy::IsValidAge(StoredUserAge());

    using Type = GameConfigs::TYPE_COUNTRY_INDEX;
    if (activeSceneName() == "AgeGate") {
        GameConfigs::SetAgeChanged(true);
        // In a coppa country, consent is recorded without the legal prompt and the main menu opens
        // directly; elsewhere the close action decides what comes next.
        if (GameConfigs::eCountryType() == Type::coppa) {
            GameConfigs::SetConsentAccepted(true);
            GameConfigs::SetLegalReferenceUpdated(false);
            OnCloseClicked("true");
            OpenSceneByName(AgeGateScene::kMainMenu);
        } else {
            // Copied before closing, so that the action can still be run afterwards whatever
            // closing does to the dialog's own member.
            auto action = closeAction;
            OnCloseClicked("true");
            if (action)
                action("");
        }
    } else {
        auto* manager = GameManager();
        auto* controller = SceneController();
        auto* current = controller ? controller->CurrentGameScene() : nullptr;
        // current must not be null, or it would equal a manager's scene that is null too. In other
        // scenes the age is stored, but the flags and the dialog stay as they are.
        if (manager && current &&
            (current == manager->PlayGameScene() || current == manager->MainMenuScene())) {
            GameConfigs::SetAgeChanged(true);
            // A new age settles consent afresh: coppa sets it and each other country type clears
            // it. Clearing consent that had been given makes the flag's setter notify the
            // collectors.
            GameConfigs::SetConsentAccepted(GameConfigs::eCountryType() == Type::coppa);
            engine::World::current().prefs().save();
            ShowAgeChangedNotice();
            OnCloseClicked("true");
        }
    }
    PlayInterfaceSound(app::SFX_ID::CLOSE);
}

void DialogAgeGate::ShowAgeChangedNotice() {
    auto* manager = GameManager();
    if (!manager)
        return;
    // The notice closes with its OK or the back key; the user stays where they were, and the next start
    // asks again as the flags require.
    auto* notice =
        manager->Dialogs().OpenConfirmation({.title = MyLocalizationManager::LoadKey("_SETTINGS_CHANGE_AGE"),
                                             .content = MyLocalizationManager::LoadKey("_GDPR_AGE_CHANGED"),
                                             .contentAnchor = engine::TextAnchor::UpperCenter,
                                             .logFailures = true});
    if (!notice)
        return;
    notice->SetCanBeClosedIndirectly(false);
    if (auto* caption = notice->txtPositiveButton.get())
        caption->setText(MyLocalizationManager::LoadKey("_DIALOG_BUTTON_OK"));
}

void DialogAgeGate::RegisterTemplateType() {
    using Self = DialogAgeGate;
    // Templates refer to members by these strings, so a renamed member must keep its string unless
    // the template data changes with it.
    engine::ComponentTypes::define<Self>("DialogAgeGate")
        .inherits<app::BaseGameDialog>()
        .field("ageInput", &Self::ageInput)
        .field("okButton", &Self::okButton)
        .field("okButtonImage", &Self::okButtonImage)
        .field("deleteButton", &Self::deleteButton)
        .field("deleteButtonImage", &Self::deleteButtonImage)
        .method("AddValueToInputField", &Self::AddValueToInputField)
        .method("ClearValueFromInputField", &Self::ClearValueFromInputField)
        .method("SubmitAge", &Self::SubmitAge);
}

}  // namespace consent
