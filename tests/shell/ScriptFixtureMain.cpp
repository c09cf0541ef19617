// Runs the headless host like `ostrine` does, over two small scenes instead of the app's: "Menu" with a
// title and a start button that opens "Game", whose back button (or Escape) returns to the menu.
#include <iostream>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "shell/CommandLine.h"
#include "shell/HeadlessHost.h"

using namespace engine;

namespace {

// Each scene's builder calls this itself, since the objects belong to the scene being built. The
// raycaster makes the canvas's graphics hittable, and the event system with its module turns
// pointer input into clicks.
SceneObject& canvas() {
    auto& root = SceneObject::create("Canvas");
    root.addComponent<Canvas>();
    root.addComponent<GraphicRaycaster>();
    auto& events = SceneObject::create("EventSystem");
    events.addComponent<EventSystem>();
    events.addComponent<StandaloneInputModule>();
    return root;
}

Text& label(SceneObject& parent, const std::string& name, const std::string& text, Vector2 at) {
    auto& o = SceneObject::create(name, &parent);
    auto& rt = RectTransform::of(o);
    rt.sizeDelta = {600, 80};
    rt.setAnchoredPosition(at);
    auto& t = o.addComponent<Text>();
    t.setText(text);
    t.fontSize = 40;
    t.alignment = TextAnchor::MiddleCenter;
    t.color = Color::white();
    // A button's caption lies over its middle; with raycasts off, a tap there hits the button's
    // image below.
    t.raycastTarget = false;
    return t;
}

Button& button(SceneObject& parent, const std::string& name, const std::string& caption, Vector2 at,
               Color color, std::function<void()> onClick) {
    auto& o = SceneObject::create(name, &parent);
    auto& rt = RectTransform::of(o);
    rt.sizeDelta = {300, 100};
    rt.setAnchoredPosition(at);
    o.addComponent<Image>().color = color;
    auto& b = o.addComponent<Button>();
    b.onClick.addListener(std::move(onClick));
    label(o, "Text", caption, {0, 0});
    return b;
}

// Goes back to the menu when the back key goes down.
class BackKey : public Behaviour {
  public:
    // wasKeyPressed holds for the one frame of the press, so a held Escape asks for one load.
    void update() override {
        if (InputSystem::of(world()).wasKeyPressed(KeyCode::Escape))
            world().loadScene("Menu");
    }
};

// The builders and click handlers keep the world by reference, so they may run only while it
// lives.
void setUp(World& world) {
    world.registerScene("Menu", [&world](Scene&) {
        auto& root = canvas();
        label(root, "Title", "Welcome", {0, 200});
        button(root, "BtnStart", "Start", {0, 0}, {0.25f, 0.64f, 0.97f, 1},
               [&world] { world.loadScene("Game"); });
    });
    world.registerScene("Game", [&world](Scene&) {
        auto& root = canvas();
        root.addComponent<BackKey>();
        // Scripts may expect this text with its tags or as the plain "Playing now".
        label(root, "Label", "Playing <color=#FFE400>now</color>", {0, 200});
        // The screenshot test samples this button's place and its red; a change here has to be
        // made there too.
        button(root, "BtnBack", "Back", {-300, -200}, {0.8f, 0.2f, 0.2f, 1},
               [&world] { world.loadScene("Menu"); });
    });
    world.loadScene("Menu");
}

}  // namespace

// A command line that does not parse ends with 2 before the host starts; otherwise the host's
// result is the exit code, which the scripted tests compare with 0, 1 and 2.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = shell::parseCommandLine(args, error);
    if (!options) {
        std::cerr << error << "\n";
        return 2;
    }
    return shell::runHeadless(*options, setUp);
}
