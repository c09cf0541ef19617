/*
 * Builds a list of reward buttons from the JSON text that the ads feature supplies, and sends each
 * press back to that feature by position. OnLoaded finds the feature and reads the entries,
 * AddButton makes one button for each, and OnButtonClick forwards its number. The position is the
 * only link between a button and its reward, so it must match the configuration's key.
 */
#include "engagement/ads/rewards/DialogRewards.h"

#include <nlohmann/json.hpp>

#include "app/DialogFactory.h"
#include "app/GameManager.h"
#include "engagement/ads/rewards/InGameAdsFeature.h"
#include "engine/core/World.h"
#include "engine/graphics/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

void DialogRewards::OnLoaded(const std::string& data) {
    BaseGameDialog::OnLoaded(data);
    if (auto* title = object().findChild("Panel/Header/Title"))
        if (auto* text = title->getComponent<engine::Text>())
            text->setText(MyClasses::MyLocalizationManager::LoadKey("_DIALOG_REWARDS_TITLE"));
    if (!inGameAdsFeature)
        inGameAdsFeature = world().findObjectOfType<InGameAdsFeature>();
    auto* feature = inGameAdsFeature.get();
    // Without a feature or a list to fill, the dialog still opens, with its title and no buttons
    // added.
    if (!feature || !listButtons)
        return;
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // object check below catches.
    auto config = nlohmann::json::parse(feature->GetConfigButtons(), nullptr, false);
    if (!config.is_object()) {
        MyClasses::OstrineDebug::LogError("ADS", "the rewards' button configuration is not a JSON object");
        return;
    }
    // Keys are looked up as numbers in turn, which keeps "10" after "9" where the JSON object's
    // own text order would not. They have to run from "0" without gaps: with "0", "1" and "3" the
    // size is 3, so "2" is skipped and "3" is not reached.
    for (int i = 0; i < static_cast<int>(config.size()); ++i) {
        auto entry = config.find(std::to_string(i));
        if (entry == config.end() || !entry->is_string())
            continue;
        std::string value = entry->get<std::string>();
        // The text splits at the first comma: "KEY,icons/a" gives the label key "KEY" and the icon
        // path "icons/a". Without a comma the whole text is the label key and the icon path is
        // empty.
        size_t comma = value.find(',');
        AddButton(i, value.substr(0, comma), comma == std::string::npos ? "" : value.substr(comma + 1));
    }
}

void DialogRewards::AddButton(int pos, const std::string& labelKey, const std::string& iconPath) {
    auto* button = engine::Templates::of(world()).instantiate(buttonTemplate, listButtons.get());
    if (!button)
        return;
    if (auto* label = button->findChild("Text"))
        if (auto* text = label->getComponent<engine::Text>())
            text->setText(MyClasses::MyLocalizationManager::LoadKey(labelKey));
    if (auto* icon = button->findChild("Image"))
        if (auto* image = icon->getComponent<engine::Image>())
            image->sprite = engine::Assets::sprite(world(), iconPath);
    // The position is captured by value, so each button keeps its own number after the loop has
    // moved on.
    if (auto* press = button->getComponent<engine::Button>())
        press->onClick.addListener(
            engine::bindRef(this, [pos](DialogRewards& dialog) { dialog.OnButtonClick(pos); }), this);
}

void DialogRewards::OnButtonClick(int pos) {
    if (auto* feature = inGameAdsFeature.get())
        feature->OnButtonClick(pos);
}

void DialogRewards::OnGetInfoClick() {
    if (auto* manager = GameManager())
        manager->Dialogs().OpenConfirmation(
            {.content = MyClasses::MyLocalizationManager::LoadKey("_DIALOG_REWARDS_NOTES_CONTENT"),
             .showHeader = false});
}

void DialogRewards::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogRewards>("DialogRewards")
        .inherits<app::BaseGameDialog>()
        .field("listButtons", &DialogRewards::listButtons)
        .field("buttonTemplate", &DialogRewards::buttonTemplate)
        .method("OnButtonClick", &DialogRewards::OnButtonClick)
        .method("OnGetInfoClick", &DialogRewards::OnGetInfoClick);
}

}  // namespace engagement
