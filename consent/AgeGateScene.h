#pragma once

#include <string>

#include "app/BaseGameScene.h"
#include "app/GameConfigs.h"

namespace app {
class DialogConfirmation;
}

namespace consent {

class DialogAgeGate;
class DialogGDPRLegalPrompt;

// Opens a scene through the active scene's scene opener (logged when there is none).
void OpenSceneByName(const std::string& scene);

// The age-gate scene's controller: from the consent flags it decides which prompt the user sees (the age
// gate, the legal prompt, or, offline without consent, a no-internet retry), and turns the requests into
// open dialogs frame by frame. Every dialog of the flow is modal: neither the back key nor a close-all
// closes it.
class AgeGateScene : public app::BaseGameScene {
  public:
    using Type = app::GameConfigs::TYPE_COUNTRY_INDEX;
    enum class Choice { AgeGate, LegalPrompt, MainMenu };

    static constexpr const char* kMainMenu = "MainMenu";
    static constexpr double kShowRetryDelay = 0.5;
    // The scene's picture of the keypad, shown from the load until the age-gate dialog covers it.
    static constexpr const char* kKeypadPreview = "KeypadPreview";

    std::string dialogAgeGateTemplate = "Templates/Dialogs/Consent/DialogAgeGate";
    std::string dialogGDPRLegalPromptTemplate = "Templates/Dialogs/Consent/DialogGDPRLegalPrompt";
    std::string dialogGDPRMoreInfoTemplate = "Templates/Dialogs/Consent/DialogGDPRMoreInfo";

    engine::Ref<DialogAgeGate> dialogAgeGate;
    engine::Ref<DialogGDPRLegalPrompt> dialogGDPRLegalPrompt;
    engine::Ref<app::DialogConfirmation> dialogNoInternet;
    bool _willShowInternetDialog = false;
    bool _willShowAgeGateDialog = false;
    bool _willShowLegalDialog = false;

    // The rules of the scene's start: online without an age or consent, outside a legal country, the age
    // gate; the legal prompt when the legal texts changed, the age was entered outside a coppa country, or
    // consent is missing in a legal country; else the main menu.
    static Choice ChooseStart(bool online, bool ageChanged, bool consentAccepted, bool legalReferenceUpdated,
                              Type countryType);
    static Choice ChooseStart();

    void showNewScene();
    void showAgeGate();
    void showDialogGDPRLegalPrompt();
    void showInternetRetryDialog();
    void OnDialogInternetRetryButton(const std::string& data);
    void OnAgeGateSubmit(const std::string& data);

    void onEnable() override;
    void start() override;
    void OnUpdateDialog() override;

    static bool IsOnline();
    static void RegisterTemplateType();

  private:
    bool HasCurrentScene() const;
    void ShowKeypadPreview(bool shown);
    // Sets the request (opens the main menu for none) once a current scene exists, checking again every
    // half second.
    engine::Routine ShowWhenSceneIsReady(bool AgeGateScene::*request);
};

}  // namespace consent
