/*
 * Looks up the text of a key and puts it into a text widget, on waking for the component's own key
 * or later for a key the caller passes. A missing key or widget is logged with the object's name
 * and changes nothing.
 */
#include "app/LocalizedText.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void LocalizedText::awake() {
    LocalizeText(keyValue);
}

void LocalizedText::LocalizeText(const std::string& key) {
    if (key.empty()) {
        MyClasses::OstrineDebug::LogError("Please set the KeyValue that should be used for this Text (" +
                               object().name() + ")");
        return;
    }
    // A widget set by the template wins; the lookup runs only when none is set, and its result is
    // kept for later calls.
    if (!text)
        text = getComponent<engine::Text>();
    auto* widget = text.get();
    if (!widget) {
        MyClasses::OstrineDebug::LogError("LocalizedText on " + object().name() + " has no text widget");
        return;
    }
    widget->setText(MyClasses::MyLocalizationManager::LoadKey(key));
}

void LocalizedText::RegisterTemplateType() {
    engine::ComponentTypes::define<LocalizedText>("LocalizedText")
        .field("keyValue", &LocalizedText::keyValue)
        .field("text", &LocalizedText::text);
}

}  // namespace app
