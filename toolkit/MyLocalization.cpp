/*
 * Swaps a text widget between its key and the translated text, and keeps the list of widgets to
 * update when the texts change. A widget localizes itself on enable and joins the list on start;
 * Refresh then localizes the listed ones that are active.
 */
#include "toolkit/MyLocalization.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "toolkit/MyLocalizationManager.h"

namespace MyClasses {

void MyLocalization::onEnable() {
    // The key is read from the widget only when mText was not set; with mText set beforehand, mKey
    // must be set too.
    if (!mText) {
        mText = getComponent<engine::Text>();
        if (auto* text = mText.get())
            mKey = text->text();
    }
    Localize();
}

void MyLocalization::start() {
    MyLocalizationManager::Register(*this);
}

void MyLocalization::onDisable() {
    if (auto* text = mText.get())
        text->setText(mKey);
}

void MyLocalization::Localize() {
    if (auto* text = mText.get())
        text->setText(mPrefix + MyLocalizationManager::LoadKey(mKey) + mSuffix);
}

void MyLocalizationManager::Register(MyLocalization& widget) {
    mListLocalization().emplace_back(widget);
}

void MyLocalizationManager::Unregister(MyLocalization& widget) {
    std::erase_if(mListLocalization(),
                  [&](const engine::Ref<MyLocalization>& r) { return r.get() == &widget; });
}

void MyLocalizationManager::Refresh() {
    // Runs backwards so that erasing a dead entry does not shift those still to be visited.
    // Inactive widgets are skipped because onEnable localizes them later.
    for (size_t i = mListLocalization().size(); i-- > 0;) {
        MyLocalization* widget = mListLocalization()[i].get();
        if (!widget) {
            mListLocalization().erase(mListLocalization().begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (widget->object().activeInHierarchy())
            widget->Localize();
    }
}

}  // namespace MyClasses
