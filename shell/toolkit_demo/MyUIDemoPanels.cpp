/*
 * Implements a tour of the UI framework as two scenes of panels and a custom popup.
 * RegisterToolkitDemoTypes() hands the manager the functions that build them; the framework then
 * drives each one through its OnUI overrides. The init, enter and exit overrides call their base
 * before doing their own work. Clicks mostly go back to the manager, which shows another panel,
 * popup or scene, so the panels do not hold pointers to one another. Work that takes time is
 * advanced by the update calls, a routine or a thread job.
 */
#include "shell/toolkit_demo/MyUIDemoPanels.h"

#include <map>
#include <random>

#include "engine/core/DebugLog.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyPoolManager.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/ui/MyUIButton.h"
#include "toolkit/ui/MyUIDialogs.h"
#include "toolkit/ui/MyUIManager.h"

using engine::SceneObject;

namespace toolkit_demo {

using namespace MyClasses;

namespace {
// Gives null both when the object is not found and when it lacks the component, so users of the
// result have to allow for a missing part.
template <class T>
T* find(SceneObject* root, const std::string& name) {
    SceneObject* found = MyUtilities::FindObject(root, name);
    return found ? found->getComponent<T>() : nullptr;
}
// Needs a live manager: the instance is dereferenced without a test.
MyUIManager& ui() {
    return *MyUIManager::Instance();
}
// The demo's random source: run state of the world, with the generator's default seed, so that every world
// (and every headless run) places the pool's objects alike.
struct DemoRandom {
    std::mt19937 engine;
};
// The timer button's pointer lines, which come every frame while it is held: only when asked for.
void debugLine(const char* what) {
    engine::debugLog(engine::World::current(), std::string("[TestMainMenuPanel] timer button: ") + what);
}
// A whole number drawn evenly from [low, high).
int draw(int low, int high) {
    auto& random = engine::World::current().runState<DemoRandom>();
    // The distribution includes both its ends, hence high - 1: draw(-50, 50) gives -50 to 49. low
    // must be less than high.
    return std::uniform_int_distribution<int>(low, high - 1)(random.engine);
}
// The demo's scenes: the main menu with its HUD and the demo panels, and the game-play scene with the
// splash panel.
std::vector<std::shared_ptr<MyUIScene>> demoScenes() {
    auto mainMenu = std::make_shared<MyUIScene>(ESceneID::MainMenu, "MainMenu");
    // The first two flags are the ones TestSplashPanel's constructor calls isInitWhenLoadScene and
    // isEnableTouchFX. Only the HUD and the main menu set the first, only the main menu the second
    // and only the HUD the third.
    mainMenu->AddPanel(
        std::make_shared<TestMainHUDPanel>(EPanelID::MainHUDPanel, "MainHUDPanel", true, false, true));
    mainMenu->AddPanel(
        std::make_shared<TestMainMenuPanel>(EPanelID::MainMenuPanel, "MainMenuPanel", true, true, false));
    mainMenu->AddPanel(
        std::make_shared<TestTimerPanel>(EPanelID::TimerPanel, "TimerPanel", false, false, false));
    mainMenu->AddPanel(
        std::make_shared<TestMacroPanel>(EPanelID::MacroPanel, "MacroPanel", false, false, false));
    mainMenu->AddPanel(std::make_shared<TestLocalizationPanel>(EPanelID::LocalizationPanel,
                                                               "LocalizationPanel", false, false, false));
    mainMenu->AddPanel(
        std::make_shared<TestPoolPanel>(EPanelID::PoolPanel, "PoolPanel", false, false, false));
    mainMenu->AddPanel(
        std::make_shared<TestDrawPanel>(EPanelID::DrawPanel, "DrawPanel", false, false, false));
    auto gameplay = std::make_shared<MyUIScene>(ESceneID::Gameplay, "Gameplay");
    gameplay->AddPanel(
        std::make_shared<TestSplashPanel>(EPanelID::SplashPanel, "SplashScreenPanel", false, false));
    // Each call builds new scenes and panels, so two callers do not share panel state.
    return {mainMenu, gameplay};
}

}  // namespace

// Splash panel.

void TestSplashPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    mBtnMainMenuScene = find<engine::Button>(Root(), "MainMenuScene");
}

void TestSplashPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    // The click captures nothing and asks for the manager when it runs, so it does not depend on
    // this panel object.
    AddClick(mBtnMainMenuScene.get(), [] { ui().ShowScene(ESceneID::MainMenu, EPanelID::MainMenuPanel); });
}

void TestSplashPanel::OnUIExit() {
    MyUIPanel::OnUIExit();
    // Pairs with the AddClick() in OnUIEnter(), so that a panel shown again does not start out
    // with the listeners of its last visit.
    RemoveClicks(mBtnMainMenuScene.get());
}

// Main menu panel.

void TestMainMenuPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    mBtnTimer = find<MyUIButton>(Root(), "Timer");
    mBtnMacro = find<MyUIButton>(Root(), "Macro");
    mBtnLocalization = find<MyUIButton>(Root(), "Localization");
    mBtnPool = find<MyUIButton>(Root(), "Pool");
    mBtnDraw = find<MyUIButton>(Root(), "Draw");
}

void TestMainMenuPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    // The labels are set on every entry, which overwrites a text changed in the meantime. A button
    // that was not found is skipped.
    const std::pair<MyUIButton*, const char*> labels[] = {{mBtnTimer.get(), "Timer"},
                                                          {mBtnMacro.get(), "Macro"},
                                                          {mBtnLocalization.get(), "Localization"},
                                                          {mBtnPool.get(), "Pool"},
                                                          {mBtnDraw.get(), "Draw"}};
    for (const auto& [button, label] : labels)
        if (button)
            button->SetText(label);
    if (auto* timer = mBtnTimer.get()) {
        // Passing this as the listeners' owner lets OnUIExit() remove exactly these three without
        // keeping a handle for each.
        timer->OnEventPointerDown().addListener([](engine::PointerEventData&) { debugLine("down"); }, this);
        timer->OnEventPointerPress().addListener([](engine::PointerEventData&) { debugLine("press"); }, this);
        timer->OnEventPointerUp().addListener([](engine::PointerEventData&) { debugLine("up"); }, this);
    }
    AddClick(mBtnTimer.get(), [] {
        debugLine("click");
        ui().ShowPanel(EPanelID::TimerPanel);
    });
    AddClick(mBtnMacro.get(), [] { ui().ShowPanel(EPanelID::MacroPanel); });
    AddClick(mBtnLocalization.get(), [] { ui().ShowPanel(EPanelID::LocalizationPanel); });
    AddClick(mBtnPool.get(), [] { ui().ShowPanel(EPanelID::PoolPanel); });
    AddClick(mBtnDraw.get(), [] { ui().ShowPanel(EPanelID::DrawPanel); });
}

void TestMainMenuPanel::OnUIExit() {
    MyUIPanel::OnUIExit();
    if (auto* timer = mBtnTimer.get(); timer && timer->HasPointerEvents()) {
        timer->OnEventPointerDown().removeListeners(this);
        timer->OnEventPointerPress().removeListeners(this);
        timer->OnEventPointerUp().removeListeners(this);
    }
    // A new button needs a lookup in OnUIInit(), a click in OnUIEnter() and a place in this list;
    // left out here, its click would stay behind after the panel is left.
    for (auto* button :
         {mBtnTimer.get(), mBtnMacro.get(), mBtnLocalization.get(), mBtnPool.get(), mBtnDraw.get()})
        RemoveClicks(button);
}

// HUD.

void TestMainHUDPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    mBtnBack = find<engine::Button>(Root(), "Back");
    mBtnPopup = find<engine::Button>(Root(), "Popup");
    mBtnWaitingPopup = find<engine::Button>(Root(), "WaitingPopup");
    mBtnToastNotification = find<engine::Button>(Root(), "ToastNotification");
    mBtnMenu = find<engine::Button>(Root(), "Menu");
}

void TestMainHUDPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    AddClick(mBtnBack.get(), [] {
        // The previous panel is looked up at the click, not when the HUD is entered, so it fits
        // whatever has been shown since. Without one, the empty panel id is asked for.
        auto previous = ui().GetPreviousPanel();
        ui().ShowPanel(previous ? previous->ID() : EPanelID::Empty);
    });
    AddClick(mBtnPopup.get(), [] { ui().ShowPopup(EPopupID::CustomPopup); });
    AddClick(mBtnWaitingPopup.get(), [this] {
        ui().ShowWaitingPopup(EWaitingPopupID::Circle);
        // A further click replaces a running timer, so the five seconds begin again. OnUIUpdate()
        // counts them down, which is why this click captures the panel.
        mTimer = std::make_unique<MyTimer>(5.0f);
    });
    AddClick(mBtnToastNotification.get(), [] { ui().ShowToastNotification("toast", EToastDuration::Short); });
    AddClick(mBtnMenu.get(), [] { ui().ShowPanel(EPanelID::MainMenuPanel); });
}

void TestMainHUDPanel::OnUIUpdate(float deltaTime) {
    if (!mTimer)
        return;
    mTimer->Update(deltaTime);
    if (mTimer->IsJustDone()) {
        // Dropping the timer as it fires makes the hide happen once for each wait, and HasTimer()
        // turns false with it.
        mTimer.reset();
        ui().HideWaitingPopup();
    }
}

void TestMainHUDPanel::OnUIExit() {
    MyUIPanel::OnUIExit();
    for (auto* button : {mBtnBack.get(), mBtnPopup.get(), mBtnWaitingPopup.get(), mBtnToastNotification.get(),
                         mBtnMenu.get()})
        RemoveClicks(button);
}

// Localisation panel.

void TestLocalizationPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    mBtnVI = find<engine::Button>(Root(), "VI");
    mBtnEN = find<engine::Button>(Root(), "EN");
}

void TestLocalizationPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    AddClick(mBtnVI.get(), [this] { OnClickVI(); });
    AddClick(mBtnEN.get(), [this] { OnClickEN(); });
    // Each visit starts in English, whichever language was chosen on the last one.
    OnClickEN();
}

void TestLocalizationPanel::OnUIExit() {
    MyUIPanel::OnUIExit();
    RemoveClicks(mBtnVI.get());
    RemoveClicks(mBtnEN.get());
}

void TestLocalizationPanel::OnClickVI() {
    MyLocalizationManager::LoadLanguage(MyLocalizationManager::ELanguage::vi_VN,
                                        MyLocalizationManager::EFormat::CSV);
    // The refresh has to follow the load; the other way round it would still work from the
    // language loaded before.
    MyLocalizationManager::Refresh();
}

void TestLocalizationPanel::OnClickEN() {
    MyLocalizationManager::LoadLanguage(MyLocalizationManager::ELanguage::en_US,
                                        MyLocalizationManager::EFormat::CSV);
    MyLocalizationManager::Refresh();
}

// Drawing panel.

void TestDrawPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    // One duration serves all six shapes. They are drawn once on entry, and this panel has no exit
    // step of its own to take them away.
    constexpr float kDuration = 100;
    // The shapes come in pairs, a line, a circle and an arc drawn twice. Each pair keeps to one
    // colour channel, 1 for the first shape and 0.75 for the second, so the two calls can be told
    // apart.
    MyUtilities::DrawDebugLine({-75, 25, 100}, {0, 25, 100}, {1, 0, 0, 1}, kDuration);
    MyUtilities::DrawDebugLine({-75, 20, 100}, {1, 0, 0}, 50, {0.75f, 0, 0, 1}, kDuration);
    MyUtilities::DrawDebugCircle({0, 5, 100}, {0, 0, 1}, 10, {0, 1, 0, 1}, kDuration);
    MyUtilities::DrawDebugCircle({0, 5, 100}, {0, 1, 0}, 10, {0, 0.75f, 0, 1}, kDuration);
    MyUtilities::DrawDebugArc({0, -40, 100}, {0, 1, 0}, {0, 0, 1}, 20, 60, {0, 0, 1, 1}, kDuration);
    MyUtilities::DrawDebugArc({0, -35, 100}, {0, 1, 0}, {0, 0, 1}, 10, 60, {0, 0, 0.75f, 1}, kDuration);
}

// Timer panel.

void TestTimerPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    mText = find<engine::Text>(Root(), "Text");
}

void TestTimerPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    // Set again on every entry, so each visit counts from the start. The routine below gets the
    // same 3, which lets the two ways of waiting be compared side by side.
    mTimer.SetTime(3);
    if (SceneObject* root = Root()) {
        // The component added on the first visit stays on the root, so later visits find it and do
        // not add another host. Without a root only the routine is left out; the timer and the
        // thread job still run.
        auto* host = root->getComponent<TestRoutine>();
        if (!host)
            host = &root->addComponent<TestRoutine>();
        host->startRoutine(Waiting(weak_from_this(), 3));
    }
    // Both functions are static and take no panel, so they can run after the panel has gone. They
    // must stay that way or find another means to reach it.
    MyUtilities::StartThread(&TestTimerPanel::ThreadJob, &TestTimerPanel::ThreadCallback);
}

// The parameters are taken by value because the routine lives on after the call that started it; a
// reference could dangle after the wait. The static cast relies on the caller passing a
// TestTimerPanel.
engine::Routine TestTimerPanel::Waiting(std::weak_ptr<MyUIBase> panel, float seconds) {
    if (auto self = std::static_pointer_cast<TestTimerPanel>(panel.lock()))
        self->mRoutineContent = "routine doing";
    co_await engine::waitSeconds(seconds);
    // The panel is locked afresh after the wait. Holding the first lock across it would keep the
    // panel alive for those seconds; this way a panel destroyed meanwhile is simply skipped.
    if (auto self = std::static_pointer_cast<TestTimerPanel>(panel.lock()))
        self->mRoutineContent = "routine done";
}

void TestTimerPanel::ThreadJob() {
    engine::Log::info("ThreadJob");
}

void TestTimerPanel::ThreadCallback() {
    engine::Log::info("ThreadCallback");
}

void TestTimerPanel::OnUIUpdate(float deltaTime) {
    mTimer.Update(deltaTime);
    const bool justDone = mTimer.IsJustDone();
    // The text follows the timer while it runs and once more in the update where it ends, so the
    // final value is not missed; after that it stands still. The cast cuts off the fraction: 0.339
    // shows as "timer 33%".
    if (!mTimer.IsDone() || justDone)
        mTimerContent = "timer " + std::to_string(static_cast<int>(mTimer.GetPercent() * 100)) + "%";
    // Shown on every update, even after the timer has ended, because the routine changes its own
    // line independently of the timer.
    show();
}

void TestTimerPanel::show() {
    if (auto* text = mText.get())
        text->setText(mTimerContent + "\n" + mRoutineContent);
}

void TestTimerPanel::OnClickTimer() {
    ui().ShowPanel(EPanelID::TimerPanel);
}

// Macro panel.

void TestMacroPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    mText = find<engine::Text>(Root(), "Text");
}

void TestMacroPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    // The keys are written without braces; the braces are named in the call below. The sentence
    // comes out with kDemoName in place of {name} and 25 in place of {year_old}.
    const MyUtilities::MacroTable table = {{"name", std::string(kDemoName)}, {"year_old", int64_t{25}}};
    if (auto* text = mText.get())
        text->setText(
            MyUtilities::ReplaceTextMacros("My name is {name}. I'm {year_old} years old.", table, '{', '}'));
}

// Pool panel.

void TestPoolPanel::OnUIInit() {
    MyUIPanel::OnUIInit();
    // The parent for taken objects, both UI and particle ones.
    mPool = MyUtilities::FindObject(Root(), "Pools");
    mBtnUseUI = find<engine::Button>(Root(), "UseUI");
    mBtnReturnUI = find<engine::Button>(Root(), "ReturnUI");
    mBtnUseParticle = find<engine::Button>(Root(), "UseParticle");
    mBtnReturnParticle = find<engine::Button>(Root(), "ReturnParticle");
}

void TestPoolPanel::OnUIEnter() {
    MyUIPanel::OnUIEnter();
    AddClick(mBtnUseUI.get(), [this] { OnClickCreateUI(); });
    AddClick(mBtnReturnUI.get(), [this] { OnClickReturnUI(); });
    AddClick(mBtnUseParticle.get(), [this] { OnClickCreateParticle(); });
    AddClick(mBtnReturnParticle.get(), [this] { OnClickReturnParticle(); });
}

// Only the listeners go. Objects taken from the pools stay in the lists, so a later visit can
// still give them back.
void TestPoolPanel::OnUIExit() {
    MyUIPanel::OnUIExit();
    for (auto* button :
         {mBtnUseUI.get(), mBtnReturnUI.get(), mBtnUseParticle.get(), mBtnReturnParticle.get()})
        RemoveClicks(button);
}

void TestPoolPanel::take(const std::string& pool, bool isUI) {
    SceneObject* obj =
        MyPoolManager::Instance()->Use(pool, isUI ? EPoolType::UI : EPoolType::Particle, false);
    // Nothing is listed when the pool yields no object, so the Taken counts cover only objects
    // really received.
    if (!obj)
        return;
    obj->setActive(true);
    obj->setParent(mPool.get());
    // Set after the parent, because a local position is measured from it. x falls in -200 to 199
    // and y in -50 to 49.
    obj->localPosition = {static_cast<float>(draw(-200, 200)), static_cast<float>(draw(-50, 50)), 0};
    (isUI ? mListUI : mListParticle).emplace_back(obj);
}

// Gives back the object taken last: after taking A, B and C, the first call returns C. With
// nothing taken it does nothing, so extra clicks have no effect.
void TestPoolPanel::giveBack(std::vector<engine::Ref<SceneObject>>& list) {
    if (list.empty())
        return;
    // The object is returned before its entry is removed, as the entry is what leads to it.
    MyPoolManager::Instance()->Return(list.back().get());
    list.pop_back();
}

// Custom popup.

void TestCustomPopup::OnUIInit() {
    MyUIPopup::OnUIInit();
    mContent = find<engine::Text>(Root(), "Content");
    mMenu = find<engine::Button>(Root(), "Menu");
    mDialog0 = find<engine::Button>(Root(), "Dialog0");
    mDialog1 = find<engine::Button>(Root(), "Dialog1");
    mDialog2 = find<engine::Button>(Root(), "Dialog2");
    mSceneWith = find<engine::Button>(Root(), "SceneWith");
    mSceneWithout = find<engine::Button>(Root(), "SceneWithout");
}

void TestCustomPopup::OnUIEnter() {
    MyUIPopup::OnUIEnter();
    AddClick(mMenu.get(), [this] {
        // Puts this popup in its exit state before the main menu is asked for; the other clicks
        // here leave the state alone.
        mState = EBaseState::Exit;
        ui().ShowPanel(EPanelID::MainMenuPanel);
    });
    AddClick(mDialog0.get(), [] {
        // ShowPopup() is typed for popups in general, so the cast finds the dialog's own methods.
        // If it yields null, the dialog's text is left as it was.
        if (auto dialog = std::dynamic_pointer_cast<MyUIDialogWithoutButtons>(
                ui().ShowPopup(EPopupID::DialogWithoutButtons)))
            dialog->SetContent("dialog without buttons");
    });
    AddClick(mDialog1.get(), [] {
        if (auto dialog = std::dynamic_pointer_cast<MyUIDialogWith1Button>(
                ui().ShowPopup(EPopupID::DialogWith1Button))) {
            dialog->SetContent("dialog with 1 button");
            dialog->SetButton("Close", nullptr);
        }
    });
    AddClick(mDialog2.get(), [] {
        if (auto dialog = std::dynamic_pointer_cast<MyUIDialogWith2Buttons>(
                ui().ShowPopup(EPopupID::DialogWith2Buttons))) {
            dialog->SetContent("dialog with 2 buttons");
            dialog->SetButtonLeft("Close", nullptr);
            // The one dialog button here with an action of its own; both Close buttons pass
            // nullptr.
            dialog->SetButtonRight("Close All", [] { ui().HideAllPopups(false); });
        }
    });
    // The two scene buttons differ only in the panel they ask for: the splash panel here, the
    // empty id below.
    AddClick(mSceneWith.get(), [] { ui().ShowScene(ESceneID::Gameplay, EPanelID::SplashPanel); });
    AddClick(mSceneWithout.get(), [] { ui().ShowScene(ESceneID::Gameplay, EPanelID::Empty); });
}

// Counts updates, not seconds, and shows a tenth of them: updates 1 to 9 show 0 and the tenth
// shows 1. OnUIEnter() does not reset the count, so the same popup object goes on from where it
// was.
void TestCustomPopup::OnUIUpdate(float) {
    ++mCount;
    if (auto* content = mContent.get())
        content->setText(std::to_string(mCount / 10));
}

void TestCustomPopup::OnUIExit() {
    MyUIPopup::OnUIExit();
    for (auto* button :
         {mMenu.get(), mDialog0.get(), mDialog1.get(), mDialog2.get(), mSceneWith.get(), mSceneWithout.get()})
        RemoveClicks(button);
}

void RegisterToolkitDemoTypes() {
    MyClasses::RegisterToolkitTypes();
    engine::ComponentTypes::define<TestRoutine>("TestRoutine");
    // The scenes and the popup are given as functions, so this call builds none of them; they are
    // made when the functions are called.
    MyUIManager::SetContent(
        {.scenes = demoScenes,
         .customPopup = [](EPopupID id, std::string templateName) -> std::shared_ptr<MyUIPopup> {
             // The id is passed on without a test, so whichever id is asked for gets a
             // TestCustomPopup.
             return std::make_shared<TestCustomPopup>(id, std::move(templateName));
         }});
}

}  // namespace toolkit_demo
