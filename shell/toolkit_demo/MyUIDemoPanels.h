/*
 * Declares the demo's panels and its popup, which the framework drives through the OnUI overrides.
 * What has to last between those calls is kept in members: the parts found at init, the HUD's
 * waiting timer, the timer panel's two texts, the pool panel's taken objects and the popup's
 * counter. Public click handlers and read-only accessors let other code act as a click would and
 * look at the outcome.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "toolkit/MyTimer.h"
#include "toolkit/ui/MyUIBase.h"

namespace MyClasses {
// The name is enough for the refs below; the .cpp file includes the full class before it uses the
// buttons.
class MyUIButton;
}

namespace toolkit_demo {

using MyClasses::EPanelID;
using MyClasses::MyTimer;
using MyClasses::MyUIButton;
using MyClasses::MyUIPanel;
using MyClasses::MyUIPopup;

// The demo tour of the UI framework and of the toolkit's timer, text macros, pools, localisation and
// debug drawing. Each demo looks up its parts by name below its root when it is initialised, listens to
// its buttons while it is shown and lets go of them when it leaves.

// Hosts the timer panel's routine.
class TestRoutine : public engine::Behaviour {};

class TestSplashPanel : public MyUIPanel {
  public:
    // Takes one flag fewer than the inherited constructors of the other panels and fixes the last
    // one at false.
    TestSplashPanel(EPanelID id, std::string templateName, bool isInitWhenLoadScene, bool isEnableTouchFX)
        : MyUIPanel(id, std::move(templateName), isInitWhenLoadScene, isEnableTouchFX, false) {}
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;

  private:
    engine::Ref<engine::Button> mBtnMainMenuScene;
};

// The hub of the tour: each of its five buttons opens one demo panel.
class TestMainMenuPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;

  private:
    engine::Ref<MyUIButton> mBtnTimer, mBtnMacro, mBtnLocalization, mBtnPool, mBtnDraw;
};

class TestMainHUDPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIUpdate(float deltaTime) override;
    void OnUIExit() override;
    bool HasTimer() const { return mTimer != nullptr; }

  private:
    engine::Ref<engine::Button> mBtnBack, mBtnPopup, mBtnWaitingPopup, mBtnToastNotification, mBtnMenu;
    // Made by a click on the waiting popup's button and dropped by OnUIUpdate() when the time is
    // up; null means that no wait is running.
    std::unique_ptr<MyTimer> mTimer;
};

class TestLocalizationPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;
    void OnClickVI();
    // Also called by OnUIEnter() to set the starting language.
    void OnClickEN();

  private:
    engine::Ref<engine::Button> mBtnVI, mBtnEN;
};

// Has no parts to look up and no listeners, so entering is its only step.
class TestDrawPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIEnter() override;
};

class TestTimerPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIUpdate(float deltaTime) override;
    // Asks the manager for this same panel, by its id.
    void OnClickTimer();
    const std::string& TimerContent() const { return mTimerContent; }
    const std::string& RoutineContent() const { return mRoutineContent; }

  private:
    // Static, so the routine carries no this pointer across its wait and reaches the panel only
    // through the weak pointer.
    static engine::Routine Waiting(std::weak_ptr<MyUIBase> panel, float seconds);
    static void ThreadJob();
    static void ThreadCallback();
    void show();

    engine::Ref<engine::Text> mText;
    // The zero is a placeholder until OnUIEnter() sets the real time.
    MyTimer mTimer{0};
    // Written by OnUIUpdate(), while mRoutineContent is written by the routine; show() joins the
    // two with a line break.
    std::string mTimerContent;
    std::string mRoutineContent;
};

class TestMacroPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIInit() override;
    void OnUIEnter() override;
    // The first name the demo's sentence shows.
    static constexpr const char* kDemoName = "Tamsin";

  private:
    engine::Ref<engine::Text> mText;
};

class TestPoolPanel : public MyUIPanel {
  public:
    using MyUIPanel::MyUIPanel;
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIExit() override;
    // The name and the flag belong together: true takes from a pool of the UI type and files the
    // object in mListUI, false does the same for particles and mListParticle.
    void OnClickCreateUI() { take("ui_1", true); }
    void OnClickReturnUI() { giveBack(mListUI); }
    void OnClickCreateParticle() { take("fx_1", false); }
    void OnClickReturnParticle() { giveBack(mListParticle); }
    // Objects this panel has taken and not yet given back, not the size of the pool.
    size_t TakenUI() const { return mListUI.size(); }
    size_t TakenParticle() const { return mListParticle.size(); }

  private:
    void take(const std::string& pool, bool ui);
    static void giveBack(std::vector<engine::Ref<engine::SceneObject>>& list);

    engine::Ref<engine::Button> mBtnUseUI, mBtnReturnUI, mBtnUseParticle, mBtnReturnParticle;
    engine::Ref<engine::SceneObject> mPool;
    // Used as stacks: taking adds at the end and giving back removes from the end.
    std::vector<engine::Ref<engine::SceneObject>> mListUI, mListParticle;
};

class TestCustomPopup : public MyUIPopup {
  public:
    using MyUIPopup::MyUIPopup;
    void OnUIInit() override;
    void OnUIEnter() override;
    void OnUIUpdate(float deltaTime) override;
    void OnUIExit() override;
    int Count() const { return mCount; }

  private:
    engine::Ref<engine::Text> mContent;
    engine::Ref<engine::Button> mMenu, mDialog0, mDialog1, mDialog2, mSceneWith, mSceneWithout;
    // Updates since this object was made; the text shows a tenth of it.
    int mCount = 0;
};

// Registers the demo's component types and gives the UI manager the demo's scenes, panels and custom
// popup.
void RegisterToolkitDemoTypes();

}  // namespace toolkit_demo
