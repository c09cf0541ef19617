/*
 * Builds the window tests' scene and makes its button answer a click. Registering gives the world
 * the build function and loads the scene; build then creates the canvas, its parts and the event
 * system, and hands ClickReaction the image and label it changes.
 */
#include "tests/shell_desktop/app/DeskTestScene.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"

namespace desktop_testing {

namespace {

using namespace engine;

// With anchors and pivot at zero, r is measured from the parent's bottom-left corner: {134, 220,
// 300, 200} covers x 134 to 434 and y 220 to 420.
SceneObject& placed(const std::string& name, SceneObject& parent, Rect r) {
    auto& o = SceneObject::create(name, &parent);
    auto& rt = RectTransform::of(o);
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.pivot = {0, 0};
    rt.sizeDelta = {r.width, r.height};
    rt.setAnchoredPosition({r.x, r.y});
    return o;
}

// Turns the button green and the label to "Clicked" on a click; quits soon after when asked to.
class ClickReaction : public Behaviour {
  public:
    Ref<Image> button;
    Ref<Text> label;

    void start() override {
        quitAfterClick_ = world().settings().get("desktest.quitAfterClick").value_or("") == "1";
        auto& b = *object().getComponent<Button>();
        b.onClick.addListener([this] { clicked(); }, this);
    }

  private:
    void clicked() {
        button->color = {0, 1, 0, 1};
        label->setText("Clicked");
        // A second click within the delay must not schedule another quit. The delay leaves time to
        // draw the new colour and text before the app ends.
        if (quitAfterClick_ && !quitting_) {
            quitting_ = true;
            invoke([this] { world().application().quit(); }, 0.3);
        }
    }
    bool quitAfterClick_ = false;
    bool quitting_ = false;
};

void build(Scene&) {
    auto& canvas = SceneObject::create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<GraphicRaycaster>();

    auto& background = placed("Background", canvas, {0, 0, 1136, 640}).addComponent<Image>();
    background.color = {0, 0, 0.5f, 1};
    // The background spans the whole canvas, so it is kept out of the search for what was clicked.
    background.raycastTarget = false;

    auto& buttonObject = placed("BtnStart", canvas, {134, 220, 300, 200});
    auto& image = buttonObject.addComponent<Image>();
    image.color = {1, 0, 0, 1};
    auto& button = buttonObject.addComponent<Button>();
    button.transition = SelectableTransition::None;  // the colours stay exactly as set
    auto& reaction = buttonObject.addComponent<ClickReaction>();

    auto& label = placed("Label", canvas, {0, 560, 1136, 80}).addComponent<Text>();
    label.setText("Ready");
    label.fontSize = 40;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = Color::white();
    label.raycastTarget = false;

    // clicked() uses both references unchecked, so they must be set before the first click.
    reaction.button = image;
    reaction.label = label;

    auto& events = SceneObject::create("EventSystem");
    events.addComponent<EventSystem>();
    events.addComponent<StandaloneInputModule>();
}

}  // namespace

void registerDeskTestScene(World& world) {
    world.registerScene(kDeskTestScene, build);
    world.loadScene(kDeskTestScene);
}

}  // namespace desktop_testing
