/*
 * Runs a two-button question: the open data may colour the buttons, and a click closes the dialog
 * and then calls the matching callback. OnLoaded keeps the data in dataString, which the click
 * handlers pass on later. The yes and no handlers share one order: leave if already closing, play
 * the sound, close, call the action.
 */
#include "app/Dialog2Buttons.h"

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

// Matches the exact, case-sensitive names. On false colour is left untouched, so a caller that
// passed an uninitialised one must not read it.
bool ParseColour(const nlohmann::json& value, Dialog2Buttons::BackgroundColor& colour) {
    if (!value.is_string())
        return false;
    const auto& name = value.get_ref<const std::string&>();
    if (name == "Red")
        colour = Dialog2Buttons::BackgroundColor::Red;
    else if (name == "Green")
        colour = Dialog2Buttons::BackgroundColor::Green;
    else if (name == "Blue")
        colour = Dialog2Buttons::BackgroundColor::Blue;
    else
        return false;
    return true;
}

}  // namespace

void Dialog2Buttons::awake() {
    ShowTextOfKey(txtTitle.get());
    ShowTextOfKey(txtContent.get());
    ShowTextOfKey(txtButtonNamePositive.get());
    ShowTextOfKey(txtButtonNameNegative.get());
}

void Dialog2Buttons::OnLoaded(const std::string& data) {
    dataString = data;
    ApplyColourWords(data);
}

void Dialog2Buttons::ApplyColourWords(const std::string& data) {
    if (data.empty())
        return;
    // The false argument turns a syntax error into a discarded value instead of an exception, so
    // plain words such as "usedialog2options" simply leave the buttons as they are.
    nlohmann::json words = nlohmann::json::parse(data, nullptr, false);
    if (words.is_discarded() || !words.is_object())
        return;
    const std::pair<const char*, engine::Image*> buttons[] = {{"positiveColor", bgPositiveButton.get()},
                                                              {"negativeColor", bgNegativeButton.get()}};
    for (const auto& [key, image] : buttons) {
        auto it = words.find(key);
        if (it == words.end())
            continue;
        BackgroundColor colour;
        // A value that is no known colour ends the whole pass. The positive button comes first, so
        // {"positiveColor": "Pink", "negativeColor": "Red"} changes neither button.
        if (!ParseColour(*it, colour))
            return;
        UpdateBackground(image, colour);
    }
}

void Dialog2Buttons::UpdateBackground(engine::Image* image, BackgroundColor color) {
    if (backgroundSprites.empty() || !image)
        return;
    // With two sprites, Blue (2) is past the end and falls back to sprite 0; the empty check above
    // guarantees that sprite 0 exists.
    auto index = static_cast<size_t>(color);
    if (index >= backgroundSprites.size())
        index = 0;
    image->sprite = backgroundSprites[index];
}

void Dialog2Buttons::OnButtonYesClicked() {
    if (IsClosing())
        return;
    PlayInterfaceSound(SFX_ID::SELECT);
    // The click sound has been played already, so the close is given NO_SFX; the second string
    // says which button was pressed.
    OnCloseClicked(std::vector<std::string>{NO_SFX, BUTTON_ACTION_POSITIVE});
    // Calls a copy of the action, so the callback may replace or clear positiveAction while it
    // runs.
    if (auto action = positiveAction)
        action(dataString);
}

void Dialog2Buttons::OnButtonNoClicked() {
    if (IsClosing())
        return;
    PlayInterfaceSound(SFX_ID::CANCEL);
    OnCloseClicked(std::vector<std::string>{NO_SFX, BUTTON_ACTION_NEGATIVE});
    if (auto action = negativeAction)
        action(dataString);
}

void Dialog2Buttons::OnCloseAllDialog() {
    if (IsClosing())
        return;
    if (forceCloseAllDialogsWhenClose) {
        // The close-all plays the close sound.
        if (BaseGameScene* scene = CurrentScene())
            scene->CloseAllDialog(this, "");
    } else {
        PlayInterfaceSound(SFX_ID::CANCEL);
        OnCloseClicked(std::string(NO_SFX));
    }
    if (auto action = closeAction)
        action(dataString);
}

void Dialog2Buttons::ActiveCloseButton(bool isActive) {
    if (engine::SceneObject* button = btnClose.get())
        button->setActive(isActive);
}

void Dialog2Buttons::RegisterTemplateType() {
    using Self = Dialog2Buttons;
    engine::ComponentTypes::defineEnum<BackgroundColor>(
        {{"Red", BackgroundColor::Red}, {"Green", BackgroundColor::Green}, {"Blue", BackgroundColor::Blue}});
    // The callbacks are not registered as fields: they are set from code, as
    // DialogFactory::OpenYesNo does.
    engine::ComponentTypes::define<Self>("Dialog2Buttons")
        .inherits<BaseGameDialog>()
        .field("txtTitle", &Self::txtTitle)
        .field("txtContent", &Self::txtContent)
        .field("txtButtonNamePositive", &Self::txtButtonNamePositive)
        .field("txtButtonNameNegative", &Self::txtButtonNameNegative)
        .field("bgPositiveButton", &Self::bgPositiveButton)
        .field("bgNegativeButton", &Self::bgNegativeButton)
        .field("backgroundSprites", &Self::backgroundSprites)
        .field("btnClose", &Self::btnClose)
        .field("forceCloseAllDialogsWhenClose", &Self::forceCloseAllDialogsWhenClose)
        .method("OnButtonYesClicked", &Self::OnButtonYesClicked)
        .method("OnButtonNoClicked", &Self::OnButtonNoClicked)
        .method("OnCloseAllDialog", &Self::OnCloseAllDialog)
        .method("ActiveCloseButton", &Self::ActiveCloseButton);
}

}  // namespace app
