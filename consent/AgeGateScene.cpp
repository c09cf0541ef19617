/*
 * Leads the user through the consent prompts in two steps: a choice made from the consent flags
 * sets a request, and OnUpdateDialog turns requests into dialogs once a current scene exists. The
 * three request flags are the state between these steps. Submitting the age gate leads on to the
 * legal prompt or the main menu, and the retry button of the no-internet dialog makes the choice
 * again.
 */
#include "consent/AgeGateScene.h"

#include "app/DialogConfirmation.h"
#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/NetworkManager.h"
#include "app/SceneOpener.h"
#include "consent/DialogAgeGate.h"
#include "consent/DialogGDPRLegalPrompt.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "toolkit/OstrineDebug.h"

namespace consent {

using app::GameConfigs;

void OpenSceneByName(const std::string& scene) {
    auto* opener = engine::World::current().findObjectOfType<app::SceneOpener>();
    if (!opener) {
        MyClasses::OstrineDebug::LogError("OSR", "no scene opener to open " + scene);
        return;
    }
    opener->OpenScene(scene);
}

// A missing network manager counts as offline.
bool AgeGateScene::IsOnline() {
    auto* network = app::NetworkManager::Instance();
    return network && network->IsConnect();
}

AgeGateScene::Choice AgeGateScene::ChooseStart(bool online, bool ageChanged, bool consentAccepted,
                                               bool legalReferenceUpdated, Type countryType) {
    // Tested first, so it wins over changed legal texts: online in a coppa country with neither
    // age nor consent, the answer is AgeGate even if the texts changed.
    if (online && !ageChanged && !consentAccepted && countryType != Type::legal)
        return Choice::AgeGate;
    if (legalReferenceUpdated || (ageChanged && countryType != Type::coppa) ||
        (!consentAccepted && countryType == Type::legal))
        return Choice::LegalPrompt;
    // Also the answer for an offline start without age or consent in a coppa country when the
    // texts are unchanged, so MainMenu does not prove that consent was given.
    return Choice::MainMenu;
}

AgeGateScene::Choice AgeGateScene::ChooseStart() {
    return ChooseStart(IsOnline(), GameConfigs::AgeChanged(), GameConfigs::ConsentAccepted(),
                       GameConfigs::LegalReferenceUpdated(), GameConfigs::eCountryType());
}

void AgeGateScene::onEnable() {
    if (!GameManager())
        SetGameManager(world().container().tryResolve<app::GameManager>());
    // Requests left from an earlier enabling are dropped.
    _willShowInternetDialog = _willShowAgeGateDialog = _willShowLegalDialog = false;
}

void AgeGateScene::start() {
    switch (ChooseStart()) {
        case Choice::AgeGate:
            // Input stays blocked while the scene is handed over; the keypad shows meanwhile.
            ShowKeypadPreview(true);
            startRoutine("ShowAgeGate", ShowWhenSceneIsReady(&AgeGateScene::_willShowAgeGateDialog));
            break;
        case Choice::LegalPrompt:
            startRoutine("ShowLegalPrompt", ShowWhenSceneIsReady(&AgeGateScene::_willShowLegalDialog));
            break;
        case Choice::MainMenu:
            // Once the hand-over to this scene is done: a change asked for during it would be lost.
            startRoutine("ShowMainMenu", ShowWhenSceneIsReady(nullptr));
            break;
    }
}

void AgeGateScene::ShowKeypadPreview(bool shown) {
    if (auto* preview = object().findChild(kKeypadPreview))
        preview->setActive(shown);
}

bool AgeGateScene::HasCurrentScene() const {
    return SceneController() && SceneController()->CurrentGameScene();
}

// The member pointer names the flag to set, so one routine serves both prompts, and null stands
// for the main menu. The first check comes at once and the next ones every half second: a scene
// that becomes current after 0.7 seconds is noticed at about 1.0.
engine::Routine AgeGateScene::ShowWhenSceneIsReady(bool AgeGateScene::*request) {
    while (!HasCurrentScene())
        co_await engine::waitSeconds(kShowRetryDelay);
    if (request)
        this->*request = true;
    else
        showNewScene();
}

// Opens at most one kind of dialog per call, in a fixed order: no internet, then legal prompt,
// then age gate. A request whose dialog is still referenced waits for a later call.
void AgeGateScene::OnUpdateDialog() {
    // Nothing opens while the scene is being handed over.
    if (!HasCurrentScene())
        return;
    // Being offline without consent overrides the other prompts, and this is tested again on each
    // call, so a connection lost midway also leads to the retry dialog.
    if (!GameConfigs::ConsentAccepted() && !IsOnline()) {
        _willShowInternetDialog = true;
        _willShowAgeGateDialog = _willShowLegalDialog = false;
    }
    // This request stays set while its dialog is open, unlike the other two, which are cleared on
    // opening. If the dialog goes without the retry button clearing the request, it is opened
    // again.
    if (_willShowInternetDialog && !dialogNoInternet) {
        showInternetRetryDialog();
        return;
    }
    if (_willShowLegalDialog && !dialogGDPRLegalPrompt) {
        showDialogGDPRLegalPrompt();
        return;
    }
    if (_willShowAgeGateDialog && !dialogAgeGate)
        showAgeGate();
}

void AgeGateScene::showNewScene() {
    OpenSceneByName(kMainMenu);
}

namespace {

// Closes dialog when it is open (data "true"); its object goes shortly after.
void closeIfOpen(app::BaseGameDialog* dialog) {
    // A dialog that is already closing is left alone, so its close is not started a second time.
    if (dialog && !dialog->IsClosing())
        dialog->OnCloseClicked("true");
}

void makeModal(app::BaseGameDialog& dialog) {
    dialog.SetCanBeClosedByPhysicalBackBtn(false);
    dialog.SetCanBeClosedIndirectly(false);
}

}  // namespace

// Returning early for lack of a connection, a game manager or an opener leaves the request set, so
// OnUpdateDialog tries again on a later call.
void AgeGateScene::showAgeGate() {
    if (!IsOnline())
        return;
    auto* manager = GameManager();
    auto* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    if (!opener)
        return;
    closeIfOpen(dialogAgeGate.get());
    auto* dialog = dynamic_cast<DialogAgeGate*>(opener->OpenDialog(dialogAgeGateTemplate, ""));
    if (!dialog)
        return;
    dialogAgeGate = dialog;
    // Bound before the user can act on the dialog, since OnAgeGateSubmit is what carries the flow
    // on from here.
    dialog->closeAction = engine::bindRef(this, &AgeGateScene::OnAgeGateSubmit);
    makeModal(*dialog);
    _willShowAgeGateDialog = false;
    // Hidden once the dialog has grown over it.
    invoke(engine::bindRef(this, [](AgeGateScene& scene) { scene.ShowKeypadPreview(false); }),
           app::BaseGameDialog::kOpenDuration);
}

// Needs no connection of its own, unlike showAgeGate. It is reached from a request and also
// directly from OnAgeGateSubmit, where no request was set.
void AgeGateScene::showDialogGDPRLegalPrompt() {
    auto* manager = GameManager();
    auto* opener = manager ? manager->DIALOG_OPENER() : nullptr;
    if (!opener)
        return;
    closeIfOpen(dialogGDPRLegalPrompt.get());
    auto* dialog =
        dynamic_cast<DialogGDPRLegalPrompt*>(opener->OpenDialog(dialogGDPRLegalPromptTemplate, ""));
    if (!dialog)
        return;
    dialogGDPRLegalPrompt = dialog;
    makeModal(*dialog);
    _willShowLegalDialog = false;
}

// Clears the screen of the flow's other dialogs and the keypad picture first, so that the retry
// dialog stands alone.
void AgeGateScene::showInternetRetryDialog() {
    ShowKeypadPreview(false);
    closeIfOpen(dialogAgeGate.get());
    closeIfOpen(dialogGDPRLegalPrompt.get());
    closeIfOpen(dialogNoInternet.get());
    auto* manager = GameManager();
    if (!manager)
        return;
    auto* dialog =
        manager->CreateNoInternetDialog(engine::bindRef(this, &AgeGateScene::OnDialogInternetRetryButton));
    if (!dialog)
        return;
    dialogNoInternet = dialog;
    makeModal(*dialog);
}

// Applies the start rules again to the present connection and flags, and only changes requests;
// the dialogs follow from OnUpdateDialog. Still offline without consent in a legal country, the
// choice is LegalPrompt, but the next OnUpdateDialog with a current scene replaces it with the
// retry request.
void AgeGateScene::OnDialogInternetRetryButton(const std::string& /*data*/) {
    switch (ChooseStart()) {
        case Choice::AgeGate:
            _willShowAgeGateDialog = true;
            _willShowInternetDialog = false;
            break;
        case Choice::LegalPrompt:
            _willShowLegalDialog = true;
            _willShowInternetDialog = false;
            break;
        case Choice::MainMenu:
            // MainMenu may come from an offline start, so consent is checked separately before the
            // retry request is given up.
            if (!GameConfigs::ConsentAccepted()) {
                _willShowInternetDialog = true;
                _willShowAgeGateDialog = _willShowLegalDialog = false;
            }
            break;
    }
}

// Matches ChooseStart, where a changed age asks for the legal prompt except in a coppa country.
// The prompt is opened at once instead of through a request.
void AgeGateScene::OnAgeGateSubmit(const std::string& /*data*/) {
    if (GameConfigs::eCountryType() == Type::coppa)
        showNewScene();
    else
        showDialogGDPRLegalPrompt();
}

void AgeGateScene::RegisterTemplateType() {
    using Self = AgeGateScene;
    // Templates refer to these members by the quoted names, so a name changed here must change in
    // the templates too.
    engine::ComponentTypes::define<Self>("AgeGateScene")
        .inherits<BaseGameScene>()
        .field("dialogAgeGateTemplate", &Self::dialogAgeGateTemplate)
        .field("dialogGDPRLegalPromptTemplate", &Self::dialogGDPRLegalPromptTemplate)
        .field("dialogGDPRMoreInfoTemplate", &Self::dialogGDPRMoreInfoTemplate)
        .method("OnDialogInternetRetryButton", &Self::OnDialogInternetRetryButton);
}

}  // namespace consent
