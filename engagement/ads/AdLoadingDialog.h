#pragma once

namespace app {
class DialogLoading;
class GameManager;
}  // namespace app

namespace engagement {

// The loading dialog of an ad request: "_DIALOG_ADS_LOADING", no cancel button, deaf to the back key.
app::DialogLoading* OpenAdLoadingDialog(app::GameManager& manager);

}  // namespace engagement
