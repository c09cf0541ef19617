/*
 * Decides when the rate-us and newsletter prompts may appear, and opens the newsletter dialog.
 * Both decisions rest on the app-open count from analytics, which reads as 0 without an
 * AnalyticsManager and so holds both prompts back. CreateSubscribeDialog raises the shown count
 * that ShouldShowSubscribeDialog tests.
 */
#include "engagement/PromptRules.h"

#include "account/AccountManager.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "consent/AgeGatePolicy.h"
#include "engagement/DialogSubscribeNews.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/core/World.h"

namespace engagement {

int PromptRules::AppOpenCount() const {
    auto* analytics = world().container().tryResolve<AnalyticsManager>();
    return analytics ? analytics->CacheCountAppOpen() : 0;
}

bool PromptRules::ShouldShowRateUsDialog(const app::GameManager& manager,
                                         app::RateUsPlacement placement) const {
    if (manager.HasRated() || manager.HasShowedRateUsDialog)
        return false;
    int opens = AppOpenCount();
    // While the rate-us count is 0, 4 or more opens are enough at any placement. Otherwise exactly
    // 2 opens pass for MainMenu, and 3 or more for CloudSave.
    if (opens >= 4 && manager.RateUsCount() == 0)
        return true;
    switch (placement) {
        case app::RateUsPlacement::CloudSave:
            return opens > 2;
        case app::RateUsPlacement::MainMenu:
            return opens == 2;
    }
    return false;
}

bool PromptRules::ShouldShowSubscribeDialog(const app::GameManager& manager) const {
    auto* accounts = account::AccountManager::Instance();
    if (!accounts || accounts->HasRequestedToHideSubscribeDialog())
        return false;
    auto* network = app::NetworkManager::Instance();
    // The shown count passes at 0, 1 and 2, so the third counted opening is the last.
    return AppOpenCount() > 2 && !accounts->HasEmailCollected() && network && network->IsConnect() &&
           accounts->UserAge() < consent::AgeGatePolicy::EMAIL_COLLECTION_AGE() &&
           manager.DialogSubscribeShownCount() < 3;
}

DialogSubscribeNews* PromptRules::CreateSubscribeDialog(app::GameManager& manager,
                                                        const std::string& /*customData*/,
                                                        TextAction onSubscribeButtonClicked,
                                                        TextAction onCloseAction) {
    auto* dialog =
        dynamic_cast<DialogSubscribeNews*>(manager.Dialogs().Open(manager.mSubscribeNewsDialog, ""));
    // Null when Open gave no dialog or one of another type; the shown count then stays as it was.
    if (!dialog)
        return nullptr;
    if (onSubscribeButtonClicked)
        dialog->onSubscribe = std::move(onSubscribeButtonClicked);
    // Assigned when one is given, so an empty argument leaves in place what the dialog already
    // holds.
    if (onCloseAction)
        dialog->closeAction = std::move(onCloseAction);
    manager.SetDialogSubscribeShownCount(manager.DialogSubscribeShownCount() + 1);
    return dialog;
}

}  // namespace engagement
