#pragma once

#include <string>

#include "app/BaseGameDialog.h"
#include "engine/core/Ref.h"

namespace engagement {

class InGameAdsFeature;

// The rewards the game's hooks offer, one button each (its label and icon from the hooks' configuration);
// a press hands the button's position to the hooks.
class DialogRewards : public app::BaseGameDialog {
  public:
    engine::Ref<InGameAdsFeature> inGameAdsFeature;
    std::string buttonTemplate = "Templates/Engagement/RewardButton";
    engine::Ref<engine::SceneObject> listButtons;

    void OnLoaded(const std::string& data) override;
    void OnButtonClick(int pos);
    void OnGetInfoClick();

    static void RegisterTemplateType();

  private:
    void AddButton(int pos, const std::string& labelKey, const std::string& iconPath);
};

}  // namespace engagement
