#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AudioController.h"
#include "app/BaseGameDialog.h"
#include "app/BaseGameScene.h"
#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "input/runtime/ControlNavigationHandler.h"
#include "tests/support/TestWorld.h"

// A scene controller that only knows the current scene: what the dialogs and the opener ask of it.
class FakeSceneController : public engine::Behaviour, public app::ISceneController {
  public:
    engine::Ref<app::BaseGameScene> current;

    app::BaseGameScene* CurrentGameScene() const override { return current.get(); }
    std::optional<std::string> GetLastSceneName() const override { return std::nullopt; }
    void DestroyLastScene() override {}
    void PushScene(const std::string&, const std::string&, float, engine::Color) override {}
    void ChangeScene(const std::string&, const std::string&) override {}
    void PopScene() override {}
};

// A dialog that writes what happens to it into a shared journal.
class JournalDialog : public app::BaseGameDialog {
  public:
    std::vector<std::string>* journal = nullptr;

    void OnClose(const std::string& data) override {
        journal->push_back("close " + object().name() + ":" + data);
        BaseGameDialog::OnClose(data);
    }
};

// A loaded scene: a root "Canvas" (1136 x 640, scaled with the screen) that carries the scene's controller,
// a scene controller that answers it as the current scene, and the menu-navigation handler.
class DialogFixture : public testing::Test {
  public:
    DialogFixture() {
        app::RegisterDialogTemplateTypes();
        auto& core = engine::SceneObject::create("Core");
        controller = &core.addComponent<FakeSceneController>();
        engine::World::current().container().bind<app::ISceneController>(*controller);
        navigation =
            &engine::SceneObject::create("Navigation").addComponent<input::ControlNavigationHandler>();
        auto& canvasObject = engine::SceneObject::create("Canvas");
        canvas = &canvasObject.addComponent<engine::Canvas>();
        auto& scaler = canvasObject.addComponent<engine::CanvasScaler>();
        scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
        scaler.referenceResolution = {1136, 640};
        scene = &canvasObject.addComponent<app::BaseGameScene>();
        scene->SetSceneController(controller);
        controller->current = scene;
    }

    // The app core's audio controller and game manager on the core object, as the scene's managers, and
    // the dialog opener that opens through them.
    void addGameManager() {
        auto& core = controller->object();
        audio = &core.addComponent<app::AudioController>();
        manager = &core.addComponent<app::GameManager>();
        scene->SetGameManager(manager);
        scene->SetAudioController(audio);
        opener = &engine::SceneObject::create("DialogOpener").addComponent<app::DialogOpener>();
        opener->sceneController = controller;
        opener->gameManager = manager;
        opener->audioController = audio;
    }

    void load(const std::string& data = "") {
        scene->OnLoaded(data);
        scene->OnBecomeForeground();
    }

    // A dialog made in code, opened on the scene like the opener does (scale 0, then OnOpen).
    JournalDialog& open(const std::string& name, const std::string& data = "") {
        auto& object = engine::SceneObject::create(name);
        auto& dialog = object.addComponent<JournalDialog>();
        engine::RectTransform::of(object);
        dialog.journal = &journal;
        dialog.SetSceneController(controller);
        object.localScale = {0, 0, 0};
        dialog.OnOpen(data);
        return dialog;
    }

    std::vector<std::string> stackNames() const {
        std::vector<std::string> names;
        for (const auto& d : scene->DialogStack())
            names.push_back(d ? d->object().name() : "<gone>");
        return names;
    }

    int indexOf(const engine::SceneObject& object) const { return object.siblingIndex(); }

    engine::World& world() { return t.world(); }

    testing_support::TestWorld t;
    std::vector<std::string> journal;
    FakeSceneController* controller = nullptr;
    app::AudioController* audio = nullptr;
    app::GameManager* manager = nullptr;
    app::DialogOpener* opener = nullptr;
    input::ControlNavigationHandler* navigation = nullptr;
    engine::Canvas* canvas = nullptr;
    app::BaseGameScene* scene = nullptr;
};
