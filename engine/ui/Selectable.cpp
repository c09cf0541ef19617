/*
 * Keeps the interaction state of a widget and shows it through a colour tint or a swapped sprite.
 * Pointer and selection events set three flags; currentSelectionState() reduces them to one state,
 * and evaluateAndTransition() passes it to doStateTransition() for display. Selection itself
 * belongs to the EventSystem, which this code asks to change. Directional moves go to an
 * explicitly linked neighbour or to the best-scoring one found among the registered selectables.
 */
#include "engine/ui/Selectable.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

RectTransform& Selectable::rectTransform() const {
    return RectTransform::of(object());
}

void Selectable::setInteractable(bool interactable) {
    if (interactable_ == interactable)
        return;
    interactable_ = interactable;
    // A widget that can no longer be used gives up the selection, but only if it is the one that
    // holds it.
    if (!interactable) {
        if (EventSystem* system = EventSystem::current(world());
            system && system->currentSelectedGameObject() == &object())
            system->setSelectedGameObject(nullptr);
    }
    evaluateAndTransition(false);
}

bool Selectable::isInteractable() const {
    // Both the widget's own flag and the canvas groups acting on its object must allow
    // interaction.
    return interactable_ && CanvasGroup::effectOn(object()).interactable;
}

SelectionState Selectable::currentSelectionState() const {
    // The order of these tests is the priority. A selected widget under the pointer shows
    // Selected, not Highlighted, and a held button whose pointer has slid off is no longer
    // Pressed.
    if (!isInteractable())
        return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_)
        return SelectionState::Pressed;
    if (hasSelection_)
        return SelectionState::Selected;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(targetGraphic.get());
}

void Selectable::awake() {
    RectTransform::of(object());
    // A graphic assigned beforehand is kept; the object's own one is just a fallback.
    if (!targetGraphic)
        targetGraphic = object().getComponent<Graphic>();
}

void Selectable::onEnable() {
    UIRuntime::of(world()).addSelectable(*this);
    // The object may already hold the selection when the widget is enabled, so the flag is taken
    // from the event system.
    if (EventSystem* system = EventSystem::current(world());
        system && system->currentSelectedGameObject() == &object())
        hasSelection_ = true;
    evaluateAndTransition(true);
}

void Selectable::onDisable() {
    UIRuntime::of(world()).removeSelectable(*this);
    // The flags are cleared because a pointer exit or release may happen while the widget is off,
    // and an old flag would show the wrong state once it is enabled again.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // Calls the transition directly, since evaluateAndTransition() does nothing for an inactive
    // widget that has been shown before.
    doStateTransition(SelectionState::Normal, true);
}

void Selectable::update() {
    // Canvas groups change without telling the widgets below them.
    if (currentSelectionState() != shown_)
        evaluateAndTransition(false);
}

void Selectable::evaluateAndTransition(bool instant) {
    // An inactive widget is allowed one transition, its first, so that it has a defined look from
    // the start.
    if (!isActiveAndEnabled() && shownOnce_)
        return;
    doStateTransition(currentSelectionState(), instant);
}

void Selectable::doStateTransition(SelectionState state, bool instant) {
    // Recorded even when there is no graphic to change; otherwise update() would see a difference
    // on every frame and start the transition again.
    shown_ = state;
    shownOnce_ = true;
    Graphic* graphic = targetGraphic.get();
    if (!graphic)
        return;
    if (transition == SelectableTransition::ColorTint) {
        Color c = state == SelectionState::Highlighted ? colors.highlightedColor
                  : state == SelectionState::Pressed   ? colors.pressedColor
                  : state == SelectionState::Selected  ? colors.selectedColor
                  : state == SelectionState::Disabled  ? colors.disabledColor
                                                       : colors.normalColor;
        // The multiplier scales alpha along with the colour: at 2, a channel of 0.4 becomes 0.8.
        float m = colors.colorMultiplier;
        graphic->crossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, instant ? 0 : colors.fadeDuration, true,
                                true);
    } else if (transition == SelectableTransition::SpriteSwap) {
        // Acts only when the target is an Image. Normal sets the override to null, which removes
        // the sprite of the previous state.
        if (auto* img = image()) {
            img->overrideSprite = state == SelectionState::Highlighted ? spriteState.highlightedSprite
                                  : state == SelectionState::Pressed   ? spriteState.pressedSprite
                                  : state == SelectionState::Selected  ? spriteState.selectedSprite
                                  : state == SelectionState::Disabled  ? spriteState.disabledSprite
                                                                       : nullptr;
        }
    }
}

void Selectable::select() {
    EventSystem* system = EventSystem::current(world());
    // Refuses while a selection change is under way, so a select() made from inside a selection
    // handler does not start another.
    if (!system || system->alreadySelecting())
        return;
    system->setSelectedGameObject(&object());
}

void Selectable::onPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    // Navigation mode None also keeps a click from selecting the widget, though the press itself
    // is still recorded and shown.
    if (isInteractable() && navigation.mode != NavigationMode::None && data.eventSystem)
        data.eventSystem->setSelectedGameObject(&object(), data);
    pointerDown_ = true;
    evaluateAndTransition(false);
}

void Selectable::onPointerUp(PointerEventData& data) {
    if (data.button != PointerButton::Left)
        return;
    pointerDown_ = false;
    evaluateAndTransition(false);
}

void Selectable::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    evaluateAndTransition(false);
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
    evaluateAndTransition(false);
}

void Selectable::onSelect(BaseEventData&) {
    hasSelection_ = true;
    evaluateAndTransition(false);
}

void Selectable::onDeselect(BaseEventData&) {
    hasSelection_ = false;
    evaluateAndTransition(false);
}

void Selectable::navigate(AxisEventData& data, Selectable* target) {
    // The event is marked used only when there is an active target, so a move that leads nowhere
    // stays unused.
    if (target && target->isActiveAndEnabled()) {
        data.use();
        if (data.eventSystem)
            data.eventSystem->setSelectedGameObject(&target->object(), data);
    }
}

void Selectable::onMove(AxisEventData& data) {
    switch (data.moveDir) {
        case MoveDirection::Left:
            navigate(data, findSelectableOnLeft());
            break;
        case MoveDirection::Right:
            navigate(data, findSelectableOnRight());
            break;
        case MoveDirection::Up:
            navigate(data, findSelectableOnUp());
            break;
        case MoveDirection::Down:
            navigate(data, findSelectableOnDown());
            break;
        case MoveDirection::None:
            break;
    }
}

std::vector<Selectable*> Selectable::allSelectables(World& world) {
    return UIRuntime::of(world).selectables();
}

Selectable* Selectable::findSelectable(Vector2 dir) const {
    float length = dir.length();
    // A zero vector has no direction and could not be normalised below.
    if (length == 0)
        return nullptr;
    dir = dir * (1 / length);
    // From the point on this rectangle's edge in that direction, the best candidate is the one most in
    // line and nearest: dot / squared distance.
    Rect own = rectTransform().worldRect();
    // Dividing by the larger component stretches the direction to the rectangle's border. For a
    // rectangle 100 by 40 centred on the origin, (1, 0) gives (50, 0), and a 45 degree diagonal
    // gives the corner (50, 20).
    float scale = std::max(std::abs(dir.x), std::abs(dir.y));
    Vector2 from{own.x + own.width / 2 + own.width * dir.x / scale / 2,
                 own.y + own.height / 2 + own.height * dir.y / scale / 2};
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* s : UIRuntime::of(world()).selectables()) {
        if (s == this || !s->isActiveAndEnabled() || !s->isInteractable() ||
            s->navigation.mode == NavigationMode::None)
            continue;
        Vector2 to = s->rectTransform().worldCenter() - from;
        float dot = dir.x * to.x + dir.y * to.y;
        // Skips candidates behind the starting point or exactly sideways. It also ensures that the
        // squared distance below is not zero.
        if (dot <= 0)
            continue;
        // A centre 100 straight ahead scores 100 / 10000 = 0.01, and one at 50 ahead and 50 aside
        // scores 50 / 5000, also 0.01. On a tie the earlier in the list wins, as the comparison is
        // strict.
        float score = dot / (to.x * to.x + to.y * to.y);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

namespace {
// Automatic permits both axes, Horizontal and Vertical one each. None and Explicit fall through to
// false; the callers deal with Explicit first.
bool allows(NavigationMode mode, bool horizontal) {
    return mode == NavigationMode::Automatic || (horizontal && mode == NavigationMode::Horizontal) ||
           (!horizontal && mode == NavigationMode::Vertical);
}
}  // namespace

Selectable* Selectable::findSelectableOnLeft() const {
    // An explicit link is returned as it is, even when null, with no search in its place. Whether
    // the target is active is checked later, in navigate().
    if (navigation.mode == NavigationMode::Explicit)
        return navigation.selectOnLeft.get();
    return allows(navigation.mode, true) ? findSelectable({-1, 0}) : nullptr;
}

Selectable* Selectable::findSelectableOnRight() const {
    if (navigation.mode == NavigationMode::Explicit)
        return navigation.selectOnRight.get();
    return allows(navigation.mode, true) ? findSelectable({1, 0}) : nullptr;
}

Selectable* Selectable::findSelectableOnUp() const {
    if (navigation.mode == NavigationMode::Explicit)
        return navigation.selectOnUp.get();
    return allows(navigation.mode, false) ? findSelectable({0, 1}) : nullptr;
}

Selectable* Selectable::findSelectableOnDown() const {
    if (navigation.mode == NavigationMode::Explicit)
        return navigation.selectOnDown.get();
    // World y grows upwards, so down is -1.
    return allows(navigation.mode, false) ? findSelectable({0, -1}) : nullptr;
}

}  // namespace engine
