/*
 * Creates the loading dialog through the game manager and locks it against the user, so the caller
 * has to close it; null comes back when the manager creates none.
 */
#include "engagement/ads/AdLoadingDialog.h"

#include "app/DialogLoading.h"
#include "app/GameManager.h"
#include "toolkit/MyLocalizationManager.h"

namespace engagement {

app::DialogLoading* OpenAdLoadingDialog(app::GameManager& manager) {
    auto* dialog = manager.CreateLoadingDialog(
        "", MyClasses::MyLocalizationManager::LoadKey("_DIALOG_ADS_LOADING"), nullptr);
    if (!dialog)
        return nullptr;
    dialog->SetCanBeClosedByPhysicalBackBtn(false);
    dialog->SetActiveButton(false);
    return dialog;
}

}  // namespace engagement
