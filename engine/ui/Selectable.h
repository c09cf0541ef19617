#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/EventData.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class SelectableTransition { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

enum class NavigationMode { None, Horizontal, Vertical, Automatic, Explicit };

class Selectable;
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    Ref<Selectable> selectOnUp, selectOnDown, selectOnLeft, selectOnRight;  // Explicit
};

// A widget that can take input and be selected: its visual state follows the pointer, the selection and
// whether it is interactable (its own flag and the canvas groups above it), and the navigation moves the
// selection from it to its neighbour in a direction.
class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
  public:
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;  // the graphic on the same object when unset at awake
    Navigation navigation;

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable);
    // Its own flag and every canvas group above it allow interaction.
    bool isInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPressed() const {
        return isActiveAndEnabled() && isInteractable() && pointerDown_ && pointerInside_;
    }
    bool hasSelection() const { return hasSelection_; }
    Image* image() const;

    // Makes it the event system's selection.
    void select();
    // The selectable the navigation reaches from here in a direction, or nullptr.
    Selectable* findSelectableOnLeft() const;
    Selectable* findSelectableOnRight() const;
    Selectable* findSelectableOnUp() const;
    Selectable* findSelectableOnDown() const;
    // The best enabled, interactable selectable in a world direction (automatic navigation).
    Selectable* findSelectable(Vector2 direction) const;
    static std::vector<Selectable*> allSelectables(World& world);

    void onPointerDown(PointerEventData& data) override;
    void onPointerUp(PointerEventData& data) override;
    void onPointerEnter(PointerEventData& data) override;
    void onPointerExit(PointerEventData& data) override;
    void onSelect(BaseEventData& data) override;
    void onDeselect(BaseEventData& data) override;
    void onMove(AxisEventData& data) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

  protected:
    // Shows a state; instant skips the colour fade.
    virtual void doStateTransition(SelectionState state, bool instant);
    void evaluateAndTransition(bool instant);
    void navigate(AxisEventData& data, Selectable* target);
    RectTransform& rectTransform() const;

  private:
    bool interactable_ = true;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

}  // namespace engine
