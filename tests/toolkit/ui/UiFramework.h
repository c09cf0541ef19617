/*
 * Gives UI tests a ready world, a UI manager and helpers to write templates, read the log and find
 * scene objects. SetUp loads the "Gameplay" scene before it creates the manager, and TearDown
 * destroys the manager while the world, a member of the fixture, still exists. Log lines and scene
 * loads are gathered along the way for tests to compare. JournalPanel does the same for panel
 * calls, writing them to a vector that the test owns.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "shell/toolkit_demo/MyUIDemoPanels.h"
#include "tests/support/TestWorld.h"
#include "toolkit/ui/MyUIManager.h"

// The framework with the demo tour's content, in a world whose engine scenes "Gameplay" and "MainMenu" carry
// "Canvas" and "CanvasOnTop", with templates in a private resources folder, and the UI manager of that world.
class UiFramework : public testing::Test {
  protected:
    using Manager = MyClasses::MyUIManager;

    void SetUp() override {
        toolkit_demo::RegisterToolkitDemoTypes();
        root = testing_support::makeTempDir("ostrine-ui");
        t.world().resources().setRoot(root);
        // The inner capture copies the name into a string owned by the callback, which can run
        // long after this loop. "Bare" stays without canvases, for tests that need a scene lacking
        // them.
        for (const char* name : {"Gameplay", "MainMenu", "Bare"})
            t.world().registerScene(name, [name = std::string(name)](engine::Scene&) {
                if (name == "Bare")
                    return;
                engine::SceneObject::create("Canvas").addComponent<engine::Canvas>();
                engine::SceneObject::create("CanvasOnTop").addComponent<engine::Canvas>();
            });
        t.world().sceneLoaded.add(
            [this](engine::Scene& s, engine::LoadSceneMode) { loads.push_back(s.name()); });
        t.world().loadScene("Gameplay");
        t.frame();
        // Drops the initial "Gameplay" load, so loads starts empty for the test.
        loads.clear();
        // Capture starts before the manager is created, so messages from its creation can be
        // checked too.
        engine::Log::startCapture();
        manager = Manager::Instance();
    }
    void TearDown() override {
        // Stopping first keeps messages from the manager's destruction out of the capture.
        engine::Log::stopCapture();
        Manager::DestroyInstance();
        std::filesystem::remove_all(root);
    }

    // The path is relative to the resources folder and has no extension: "Templates/UI/X" becomes
    // root/Templates/UI/X.json. The temporary stream closes at the end of its statement, so the
    // file is complete on return.
    void write(const std::string& path, const std::string& json) {
        auto file = root / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        for (const auto& line : engine::Log::captured())
            if (line.level == engine::LogLevel::Error)
                lines.push_back(line.text);
        return lines;
    }
    // Compares whole lines at any level; part of a message does not match.
    bool logged(const std::string& text) const {
        for (const auto& line : engine::Log::captured())
            if (line.text == text)
                return true;
        return false;
    }
    // The path starts with the name of a root object. The added "/" keeps "CanvasOnTop/A" from
    // matching the root "Canvas". The first root that fits decides the result, even if the rest of
    // the path is not found below it.
    engine::SceneObject* find(const std::string& path) {
        for (auto* r : t.world().activeScene()->rootObjects())
            if (path == r->name())
                return r;
            else if (path.rfind(r->name() + "/", 0) == 0)
                return r->findChild(path.substr(r->name().size() + 1));
        return nullptr;
    }

    testing_support::TestWorld t;
    std::filesystem::path root;
    std::vector<std::string> loads;
    Manager* manager = nullptr;
};

// A panel that notes its life-cycle calls.
class JournalPanel : public MyClasses::MyUIPanel {
  public:
    // The base gets a copy of name before name_ takes the original, since bases are initialised
    // first. The journal is held by reference and must outlive the panel, whose destroy call still
    // writes to it.
    JournalPanel(std::vector<std::string>& journal, MyClasses::EPanelID id, std::string name,
                 bool initAtLoad = false, bool hud = false)
        : MyUIPanel(id, name, initAtLoad, false, hud), journal_(journal), name_(std::move(name)) {}
    void OnUIInit() override {
        MyUIPanel::OnUIInit();
        note("init");
    }
    void OnUIEnter() override {
        MyUIPanel::OnUIEnter();
        note("enter");
    }
    bool OnUIVisible() override {
        note("visible");
        return true;
    }
    void OnUIUpdate(float) override { note("update"); }
    void OnUIExit() override { note("exit"); }
    bool OnUIInvisible() override {
        note("invisible");
        return true;
    }
    void OnUIDestroy() override {
        MyUIPanel::OnUIDestroy();
        note("destroy");
    }

  private:
    // Entries read "name:event", so several panels can share one journal and their relative order
    // can be checked.
    void note(const std::string& what) { journal_.push_back(name_ + ":" + what); }
    std::vector<std::string>& journal_;
    std::string name_;
};
