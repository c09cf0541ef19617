#pragma once

#include "app/AppServices.h"
#include "engagement/DialogSubscribeNews.h"
#include "engine/core/Behaviour.h"

namespace engagement {

// When the rate-us question and the newsletter sign-up are offered, and the newsletter dialog opened
// through the game manager's factory. A manager of the app core; the game manager reaches it through
// IEngagementPrompts.
class PromptRules : public engine::Behaviour, public app::IEngagementPrompts {
  public:
    bool ShouldShowRateUsDialog(const app::GameManager& manager,
                                app::RateUsPlacement placement) const override;
    bool ShouldShowSubscribeDialog(const app::GameManager& manager) const override;
    DialogSubscribeNews* CreateSubscribeDialog(app::GameManager& manager, const std::string& customData,
                                               TextAction onSubscribeButtonClicked,
                                               TextAction onCloseAction) override;

  private:
    int AppOpenCount() const;
};

}  // namespace engagement
