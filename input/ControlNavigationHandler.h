#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/IMenuNavigation.h"
#include "app/RunInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace app {
class AudioController;
class GameManager;
}  // namespace app

namespace engine {
class Button;
class ScrollRect;
}  // namespace engine

namespace input {

// Lets a game controller drive the menus. Every screen that comes to the front (a scene or a dialog)
// hands its root object here; its default button, from the navigation table, becomes the UI selection,
// so the controller's directions move the selection from there and its confirm presses it. While a
// controller is the active device a highlight frame sits on the selected button, the select sound plays
// when the selection moves and a vertical list scrolls the selection into view. One handler lives for
// the whole run, across scene loads, and publishes itself as Instance() when it wakes.
class ControlNavigationHandler : public engine::Behaviour, public app::IMenuNavigation {
  public:
    static constexpr const char* kTableResource = "Configs/controlnavigationfile";
    static constexpr const char* kTemplate = "Templates/Controls/ControlNavigationHandler";

    // The one handler, or nullptr before it exists.
    static ControlNavigationHandler* Instance() { return app::RunInstance<ControlNavigationHandler>::get(); }

    std::string highlightTemplate = "Templates/Controls/HighlightFrame";
    engine::Vector3 deltaClose;
    engine::Vector3 deltaSignUp;
    int sizeOver = 15;

    app::GameManager* GameManager() const { return gameManager; }
    app::AudioController* AudioController() const { return audioController; }
    void SetGameManager(app::GameManager* manager) { gameManager = manager; }
    void SetAudioController(app::AudioController* audio) { audioController = audio; }

    // Records the front screen's root object and selects its default button.
    void SetNewStateName(engine::SceneObject* a_state) override;
    engine::SceneObject* currentState() const { return currentState_.get(); }
    engine::SceneObject* currentButton() const { return currentButton_.get(); }
    engine::SceneObject* highLightObject() const { return highLightObject_.get(); }

    // Reads the navigation table; true when it is a JSON object. An empty resource switches the handler
    // off for the run.
    bool LoadBaseData();
    // Selects the default button of a screen; always answers false.
    bool UpdateControlNavigate(engine::SceneObject* a_state);
    // Moves the frame onto a button, or hides it (nullptr).
    void UpdateHighLightObject(engine::SceneObject* a_object);
    // Scrolls the list holding a button so that it is in view.
    void CheckAndScrollFocus(engine::SceneObject* a_object);

    void inject(engine::Container& container) override;
    void awake() override;
    void update() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    engine::SceneObject& frame();
    static std::vector<engine::SceneObject*> activeButtons(engine::SceneObject& root);

    app::GameManager* gameManager = nullptr;
    app::AudioController* audioController = nullptr;
    engine::Ref<engine::SceneObject> highLightObject_;
    engine::Ref<engine::SceneObject> currentState_;
    engine::Ref<engine::SceneObject> currentButton_;
    nlohmann::ordered_json listBtnInStateDefault = nlohmann::ordered_json::object();
    engine::Ref<engine::ScrollRect> sr;
    std::vector<engine::Ref<engine::SceneObject>> buttons;
    bool switchedOff_ = false;
    // The front screen was still hidden when it came to the front (a dialog revealed again after the one
    // above it closed is shown right after): its default button is chosen once it shows.
    bool stateShownLater_ = false;
};

}  // namespace input
