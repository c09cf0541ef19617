/*
 * Keeps a chosen index into an option list, mirrors that choice in a caption text and picture, and
 * builds the opened list anew each time. A pick goes through set(), which clamps the index, stores
 * it, refreshes the caption and then notifies if asked. show() makes two sorted canvas layers, a
 * blocker and the list above it; their clicks lead back to setValue() and hide(), and hide()
 * destroys both layers.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// ---- Dropdown ------------------------------------------------------------------------------------

void Dropdown::setValue(int v) {
    set(v, true);
}
void Dropdown::setValueWithoutNotify(int v) {
    set(v, false);
}

void Dropdown::set(int v, bool notify) {
    // Without options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow. With three options, 7 becomes 2 and -4 becomes 0.
    v = options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    // The same index may now stand for an edited option, so the caption is redrawn, but listeners
    // hear nothing.
    if (v == value_) {
        refreshShownValue();
        return;
    }
    value_ = v;
    refreshShownValue();
    if (notify)
        onValueChanged.invoke(value_);
}

void Dropdown::refreshShownValue() {
    // The public options vector can shrink without value_ following, so the index is checked
    // again; out of range blanks the caption.
    const OptionData* shown =
        value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[value_] : nullptr;
    if (Text* caption = captionText.get())
        caption->setText(shown ? shown->text : "");
    if (Image* picture = captionImage.get()) {
        picture->sprite = shown ? shown->image : nullptr;
    }
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t, nullptr});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options.clear();
    // Written directly, so listeners are not told that the choice went back to 0.
    value_ = 0;
    refreshShownValue();
}

void Dropdown::onEnable() {
    Selectable::onEnable();
    refreshShownValue();
}

void Dropdown::onDisable() {
    // The blocker hangs under the root canvas, not under this object, so it has to be removed
    // here.
    hide();
    Selectable::onDisable();
}

namespace {
SceneObject& layer(std::string name, SceneObject& parent, int order) {
    SceneObject& o = SceneObject::create(std::move(name), &parent);
    RectTransform::of(o);
    auto& canvas = o.addComponent<Canvas>();
    canvas.overrideSorting = true;
    canvas.sortingOrder = order;
    o.addComponent<GraphicRaycaster>();
    return o;
}
}  // namespace

void Dropdown::show() {
    if (isExpanded() || !isActiveAndEnabled() || !isInteractable())
        return;
    Canvas* canvas = nullptr;
    for (SceneObject* o = &object(); o && !canvas; o = o->parent())
        if (auto* c = o->getComponent<Canvas>(); c && c->enabled())
            canvas = c;
    if (!canvas)
        return;

    // A clear cover over the whole canvas catches clicks beside the list.
    SceneObject& blocker = layer("Blocker", canvas->rootCanvas()->object(), 29999);
    RectTransform::of(blocker).stretchToParent();
    blocker.addComponent<Image>().color = Color::clear();
    blocker.addComponent<Button>().onClick.addListener([this] { hide(); });
    blocker_ = &blocker;

    SceneObject& list = layer("Dropdown List", object(), 30000);
    auto& rt = RectTransform::of(list);
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 1};
    // Hangs from the parent's bottom edge at the parent's width: three options of height 40 give a
    // list 120 high.
    rt.sizeDelta = {0, itemHeight * static_cast<float>(options.size())};
    rt.setAnchoredPosition({0, 0});
    list.addComponent<Image>().color = listColor;
    for (size_t i = 0; i < options.size(); ++i) {
        SceneObject& item = SceneObject::create("Item " + std::to_string(i), &list);
        auto& irt = RectTransform::of(item);
        irt.setInsetAndSizeFromParentEdge(RectEdge::Top, itemHeight * static_cast<float>(i), itemHeight);
        irt.anchorMin.x = 0;
        irt.anchorMax.x = 1;
        irt.sizeDelta.x = 0;
        item.addComponent<Image>().color = listColor;
        // Copied into the listener so that each item keeps its own index.
        int index = static_cast<int>(i);
        item.addComponent<Button>().onClick.addListener([this, index] {
            setValue(index);
            hide();
        });
        SceneObject& label = SceneObject::create("Item Label", &item);
        RectTransform::of(label).stretchToParent();
        auto& text = label.addComponent<Text>();
        text.setText(options[i].text);
        text.color = itemTextColor;
        text.fontSize = itemFontSize;
        text.alignment = TextAnchor::MiddleLeft;
        // Lets the click reach the item behind the label, which carries the button.
        text.raycastTarget = false;
    }
    list_ = &list;
}

void Dropdown::hide() {
    for (Ref<SceneObject>* part : {&list_, &blocker_})
        if (SceneObject* o = part->get()) {
            // Both references are reset here, so isExpanded() is false on return and a second
            // hide() does nothing.
            o->setActive(false);
            world().destroy(*o);
            part->reset();
        }
}

void Dropdown::onPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::onSubmit(BaseEventData&) {
    show();
}
void Dropdown::onCancel(BaseEventData&) {
    hide();
}

}  // namespace engine
