/*
 * Lets the player step through the screen filters and switch pixel-perfect scaling. Both buttons
 * follow the same order: change the stored setting, refresh the label, announce the change, play
 * the sound. The stored values are the only state, so the labels are read from them again whenever
 * the dialog is enabled.
 */
#include "menus/DialogGraphicsSettings.h"

#include <string>

#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "emulation/GraphicFilter.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"

namespace menus {

namespace {

// The filters' member names, which are also their labels' keys.
constexpr const char* kFilterNames[DialogGraphicsSettings::kFilterCount] = {
    "_SETTINGS_FILTER_CLASSIC", "_SETTINGS_FILTER_SMOOTH", "_SETTINGS_FILTER_SCANLINES"};

}  // namespace

// With three filters 0 gives 1, 1 gives 2, and 2 gives 3, which wraps to 0. A stored 7 or -5 also
// gives 0.
int DialogGraphicsSettings::NextFilter(int stored) {
    int next = stored + 1;
    return next >= kFilterCount || next < 0 ? 0 : next;
}

void DialogGraphicsSettings::onEnable() {
    BaseGameDialog::onEnable();
    ShowFilter(world().prefs().getInt(app::GameConfigs::KEY_FILTER_MODE, 0));
    ShowPixelPerfect();
}

// The mode is used as an index into kFilterNames, so the order of the names there must match the
// stored numbers.
void DialogGraphicsSettings::ShowFilter(int mode) {
    auto* label = mTxtGraphicFilter.get();
    if (!label)
        return;
    // A stored value outside the filters has no label of its own: it shows as the classic one it acts as.
    const char* name = mode >= 0 && mode < kFilterCount ? kFilterNames[mode] : kFilterNames[0];
    label->setText(MyClasses::MyLocalizationManager::LoadKey(name));
}

void DialogGraphicsSettings::ShowPixelPerfect() {
    if (auto* label = mTxtPixelPerfect.get())
        label->setText(MyClasses::MyLocalizationManager::LoadKey(
            emulation::GraphicFilterS::isUsePixelPerfect() ? "_SETTINGS_PIXEL_PERFECT_ON"
                                                           : "_SETTINGS_PIXEL_PERFECT_OFF"));
}

void DialogGraphicsSettings::OnFilterOptionPressed() {
    int next = NextFilter(world().prefs().getInt(app::GameConfigs::KEY_FILTER_MODE, 0));
    // Stored before the event is triggered, so that a listener which reads the preference finds
    // the new filter.
    world().prefs().setInt(app::GameConfigs::KEY_FILTER_MODE, next);
    ShowFilter(next);
    app::EventManager::TriggerEvent("ChangeFilter");
    PlayInterfaceSound(app::SFX_ID::SELECT);
}

void DialogGraphicsSettings::OnPixelPerfectPressed() {
    // The label below reads the setting back, so the switch has to come first.
    emulation::GraphicFilterS::setUsePixelPerfect(!emulation::GraphicFilterS::isUsePixelPerfect());
    ShowPixelPerfect();
    app::EventManager::TriggerEvent("TogglePixelPerfect");
    PlayInterfaceSound(app::SFX_ID::SELECT);
}

// The strings are the names templates use for these fields and methods; renaming one here cuts the
// templates that still use the old name.
void DialogGraphicsSettings::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogGraphicsSettings>("DialogGraphicsSettings")
        .inherits<app::BaseGameDialog>()
        .field("mTxtGraphicFilter", &DialogGraphicsSettings::mTxtGraphicFilter)
        .field("mTxtPixelPerfect", &DialogGraphicsSettings::mTxtPixelPerfect)
        .method("OnFilterOptionPressed", &DialogGraphicsSettings::OnFilterOptionPressed)
        .method("OnPixelPerfectPressed", &DialogGraphicsSettings::OnPixelPerfectPressed);
}

}  // namespace menus
