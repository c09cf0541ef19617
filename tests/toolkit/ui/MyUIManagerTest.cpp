/*
 * Runs the scene and panel state machines of MyUIManager frame by frame. Test scenes are added to
 * the manager's registry, and their panels note each lifecycle call in a shared journal, so that
 * both the order of calls and the frame in which they happen can be compared. ShowScene and
 * ShowPanel only make a request; the frames that follow carry it out. Further tests cover the
 * panel history, missing resources and the component that shows the first scene.
 */
#include "tests/toolkit/ui/UiFramework.h"

using MyClasses::EBaseState;
using MyClasses::EPanelID;
using MyClasses::ESceneID;
using MyClasses::ESceneState;
using MyClasses::MyUIPanel;
using MyClasses::MyUIScene;
using MyClasses::MyUIStart;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// ShowScene finds a scene by its id alone, so the test scene needs one that the registry's own
// scenes do not use. The second scene of the scene change test takes 11 for the same reason.
constexpr auto kTestScene = static_cast<ESceneID>(10);

class Scenes : public UiFramework {
  protected:
    // A scene of the registry shown by the active engine scene, with panels that note their calls.
    MyUIScene& testScene(const std::string& sceneName = "Gameplay") {
        // The default name is that of the active engine scene, which lets a first show skip
        // loading. The registry shares ownership, so the returned reference is good while the
        // scene stays listed.
        auto scene = std::make_shared<MyUIScene>(kTestScene, sceneName);
        manager->ListScene().push_back(scene);
        return *scene;
    }
    std::shared_ptr<JournalPanel> panel(MyUIScene& scene, EPanelID id, const std::string& name,
                                        bool initAtLoad = false, bool hud = false) {
        // The name is both the prefix of the journal entries and the template name looked up under
        // Templates/UI/Panels. With hud set, the panel fills the scene's HUD slot and does not
        // join its list.
        auto p = std::make_shared<JournalPanel>(journal, id, name, initAtLoad, hud);
        scene.AddPanel(p);
        return p;
    }
    // Runs frames until the scene is in Update (at most a few).
    void untilShown() {
        // The limit of ten frames turns a scene that gets stuck into a failed check instead of an
        // endless loop. CurrentScene must be set already, so ShowScene has to come first.
        for (int i = 0; i < 10 && manager->CurrentScene()->State() != ESceneState::Update; ++i)
            t.frame();
        // A failed ASSERT returns only from this helper, and the calling test carries on.
        ASSERT_EQ(manager->CurrentScene()->State(), ESceneState::Update);
    }
    std::vector<std::string> journal;
};

TEST_F(Scenes, TheFirstShowOfTheActiveEngineSceneLoadsNothingAndShowsThePanel) {
    auto& scene = testScene();
    auto a = panel(scene, EPanelID::TimerPanel, "A");
    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    // The request sets the state at once, before a frame has run; each frame after that moves the
    // scene on by one state.
    EXPECT_EQ(manager->CurrentScene()->State(), ESceneState::Unload);
    std::vector<ESceneState> states;
    for (int i = 0; i < 5; ++i) {
        t.frame();
        states.push_back(manager->CurrentScene()->State());
    }
    EXPECT_THAT(states, ElementsAre(ESceneState::Unloading, ESceneState::Load, ESceneState::Loading,
                                    ESceneState::PosLoad, ESceneState::Update));
    EXPECT_THAT(loads, IsEmpty()) << "the engine scene was active already";
    ASSERT_NE(manager->Canvas(), nullptr);
    ASSERT_NE(manager->CanvasOnTop(), nullptr);
    // The orders -99 and 99 leave room between them, so other canvases can be drawn above the
    // panels and below the top layer.
    EXPECT_EQ(manager->Canvas()->getComponent<engine::Canvas>()->sortingOrder, -99);
    EXPECT_EQ(manager->CanvasOnTop()->getComponent<engine::Canvas>()->sortingOrder, 99);
    ASSERT_NE(manager->CameraUI(), nullptr);
    EXPECT_EQ(manager->CameraUI()->object().localPosition, (engine::Vector3{0, 1, -10}));
    EXPECT_NE(manager->WaitingPopup().Root(), nullptr);
    EXPECT_NE(manager->ToastNotification().Root(), nullptr);
    EXPECT_EQ(manager->CurrentPanel(), a);
    t.frames(3);
    // The destroy comes first because unloading resets the scene's panels even on the first show.
    // A is not flagged for load time, so its init waits until it is shown.
    EXPECT_THAT(journal, ElementsAre("A:destroy", "A:init", "A:enter", "A:visible", "A:update"));
}

TEST_F(Scenes, ALoadedToLoadedSwitchTakesFourFrames) {
    // Empty templates are enough to give both panels a root, whose active flag is checked at the
    // end.
    write("Templates/UI/Panels/A", "{}");
    write("Templates/UI/Panels/B", "{}");
    auto& scene = testScene();
    // Both panels are initialised while the scene loads, so no init entry appears during the
    // switch.
    auto a = panel(scene, EPanelID::TimerPanel, "A", true);
    auto b = panel(scene, EPanelID::MacroPanel, "B", true);
    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    untilShown();
    t.frames(3);
    journal.clear();

    manager->ShowPanel(EPanelID::MacroPanel);
    std::vector<std::string> frames;
    for (int i = 0; i < 5; ++i) {
        t.frame();
        // Entries of one frame are joined into one string, so two calls falling into the same
        // frame would show up as a mismatch.
        std::string line;
        for (const auto& entry : journal)
            line += entry + " ";
        frames.push_back(line);
        journal.clear();
    }
    // Two frames take A away and two bring B in; the fifth is already B's first regular update.
    EXPECT_THAT(frames, ElementsAre("A:exit ", "A:invisible ", "B:enter ", "B:visible ", "B:update "));
    EXPECT_FALSE(a->Root()->activeSelf());
    EXPECT_TRUE(b->Root()->activeSelf());
    EXPECT_EQ(manager->ListPanel().back(), b);
}

TEST_F(Scenes, FiveLoadTimePanelsInitialiseOverThreeFrames) {
    auto& scene = testScene();
    panel(scene, EPanelID::TimerPanel, "unflagged");
    // The five share one id, which AddPanel accepts; only the load-time flag decides that they are
    // initialised here.
    for (int i = 1; i <= 5; ++i)
        panel(scene, EPanelID::MacroPanel, "P" + std::to_string(i), true);
    // With Empty as the panel the scene comes up without a current one, so the journal holds
    // nothing but load-time work.
    manager->ShowScene(kTestScene, EPanelID::Empty);
    for (int i = 0; i < 4; ++i)
        t.frame();
    ASSERT_EQ(manager->CurrentScene()->State(), ESceneState::PosLoad);
    // Removes the destroy entries of the unloading step, which would otherwise be counted below.
    journal.clear();
    std::vector<size_t> perFrame;
    std::vector<ESceneState> states;
    for (int i = 0; i < 3; ++i) {
        t.frame();
        perFrame.push_back(journal.size());
        states.push_back(manager->CurrentScene()->State());
        journal.clear();
    }
    // At most two panels are initialised in a frame: 2 + 2 + 1. The scene enters Update in the
    // same frame as the fifth panel, without an extra one.
    EXPECT_THAT(perFrame, ElementsAre(2u, 2u, 1u));
    EXPECT_THAT(states, ElementsAre(ESceneState::PosLoad, ESceneState::PosLoad, ESceneState::Update));
    EXPECT_EQ(manager->CurrentPanel(), nullptr);
}

TEST_F(Scenes, UnknownScenesAndForeignPanelsChangeNothing) {
    auto& scene = testScene();
    auto a = panel(scene, EPanelID::TimerPanel, "A");
    panel(scene, EPanelID::MainHUDPanel, "HUD", false, true);
    // This id is not in the registry, so the request must leave no half-set current or next scene.
    manager->ShowScene(ESceneID::SplashScreen, EPanelID::SplashPanel);
    EXPECT_EQ(manager->CurrentScene(), nullptr);
    EXPECT_EQ(manager->NextScene(), nullptr);

    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    untilShown();
    t.frames(3);
    // None of these can be shown here: two ids are not in the scene at all, and the HUD belongs to
    // it but is not a panel to switch to.
    for (auto id :
         {EPanelID::SplashPanel /* of another scene */, EPanelID::MainHUDPanel, EPanelID::DrawPanel}) {
        SCOPED_TRACE(static_cast<int>(id));
        manager->ShowPanel(id);
        EXPECT_EQ(manager->NextPanel(), a);
    }
    manager->ShowScene(ESceneID::SplashScreen, EPanelID::Empty);
    manager->ShowPanel(EPanelID::TimerPanel);  // the current one: it keeps running
    journal.clear();
    t.frames(2);
    EXPECT_EQ(manager->CurrentPanel(), a);
    // The current panel is updated before the HUD in each frame, and no exit or enter shows that a
    // refused request had an effect.
    EXPECT_THAT(journal, ElementsAre("A:update", "HUD:update", "A:update", "HUD:update"));
}

TEST_F(Scenes, ShowingTheCurrentSceneWithAPanelShowsItAsShowPanelWould) {
    auto& scene = testScene();
    panel(scene, EPanelID::TimerPanel, "A");
    auto b = panel(scene, EPanelID::MacroPanel, "B");
    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    untilShown();
    t.frames(3);
    manager->ShowScene(kTestScene, EPanelID::MacroPanel);
    // B was not loaded with the scene, so these frames cover A leaving, B being initialised and B
    // reaching its update.
    t.frames(6);
    EXPECT_EQ(manager->CurrentPanel(), b);
    EXPECT_EQ(b->State(), EBaseState::Update);
    EXPECT_EQ(manager->CurrentScene()->State(), ESceneState::Update) << "no reload";
}

TEST_F(Scenes, ChangingSceneUnloadsLoadsTheOtherEngineSceneAndResetsPanels) {
    // Only B gets a template, because only its place under the new canvas is examined.
    write("Templates/UI/Panels/B", "{}");
    auto& first = testScene();
    auto a = panel(first, EPanelID::TimerPanel, "A");
    auto hud = panel(first, EPanelID::MainHUDPanel, "HUD", true, true);
    auto second = std::make_shared<MyUIScene>(static_cast<ESceneID>(11), "MainMenu");
    manager->ListScene().push_back(second);
    auto b = std::make_shared<JournalPanel>(journal, EPanelID::MacroPanel, "B");
    second->AddPanel(b);
    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    untilShown();
    t.frames(3);
    journal.clear();

    manager->ShowScene(static_cast<ESceneID>(11), EPanelID::MacroPanel);
    // The current panel is dropped as soon as the change is requested, before a frame runs.
    EXPECT_EQ(manager->CurrentPanel(), nullptr);
    t.frames(3);  // Update -> Unload, Unload, Unloading
    // A therefore gets no exit or invisible call, only the destroy from unloading, while the HUD
    // is led out through both steps.
    EXPECT_THAT(journal, ElementsAre("HUD:update", "HUD:exit", "HUD:invisible", "A:destroy"))
        << "A is current no longer; the HUD leaves with its scene and is not updated after";
    EXPECT_TRUE(manager->ListPanel().empty());
    untilShown();
    // The first scene was active from the start, so the only engine load is the one for the second
    // scene.
    EXPECT_THAT(loads, ElementsAre("MainMenu"));
    EXPECT_EQ(t.world().activeScene()->name(), "MainMenu");
    // The canvas must be looked up again after the change; the earlier one belonged to the scene
    // that was left.
    EXPECT_EQ(manager->Canvas()->scene(), t.world().activeScene());
    t.frames(3);
    EXPECT_EQ(b->State(), EBaseState::Update);
    EXPECT_EQ(b->Root()->parent()->name(), "Panels");
    EXPECT_EQ(b->Root()->parent()->parent(), manager->Canvas());
    EXPECT_FALSE(a->IsLoaded());
}

TEST_F(Scenes, HistoryKeepsEightAndGoesBackPastTheCurrentPanel) {
    auto& scene = testScene();
    std::vector<std::shared_ptr<JournalPanel>> panels;
    // Ids 20 to 28 with the names A to I, one more than the history can hold.
    for (int i = 0; i < 9; ++i)
        panels.push_back(
            panel(scene, static_cast<EPanelID>(20 + i), std::string(1, static_cast<char>('A' + i))));
    for (const auto& p : panels)
        manager->RegisterPanel(p);
    ASSERT_EQ(manager->ListPanel().size(), 8u);
    EXPECT_EQ(manager->ListPanel().front(), panels[1]) << "the ninth drops the oldest";

    // History A, B, C with C current: B, and A stays.
    auto run = [&](std::vector<int> history, int current) {
        manager->ShowScene(kTestScene, EPanelID::Empty);
        // Each call takes entries off the history, so repeating it until the list is empty clears
        // what the previous run left.
        while (!manager->ListPanel().empty())
            manager->GetPreviousPanel();
        for (int i : history)
            manager->RegisterPanel(panels[static_cast<size_t>(i)]);
        if (current >= 0)
            manager->ShowPanel(panels[static_cast<size_t>(current)]->ID());
        return manager->GetPreviousPanel();
    };
    manager->ShowScene(kTestScene, EPanelID::Empty);
    untilShown();
    // Taken from the newest end: C is skipped because it is current, B is taken off and returned,
    // and A remains as the only entry.
    EXPECT_EQ(run({0, 1, 2}, 2), panels[1]);
    EXPECT_EQ(manager->ListPanel().size(), 1u);
    EXPECT_EQ(manager->ListPanel().front(), panels[0]);
    EXPECT_EQ(run({2}, 2), panels[2]) << "C alone: C";
    EXPECT_TRUE(manager->ListPanel().empty());
    EXPECT_EQ(run({}, 2), panels[2]) << "an empty history answers the current panel";
    manager->RegisterPanel(nullptr);
    // C is still current from the last run, so neither new entry offers another panel and the
    // answer falls back to C.
    manager->RegisterPanel(panels[2]);
    EXPECT_EQ(manager->GetPreviousPanel(), panels[2]) << "only empty entries and the current one left";
}

TEST_F(Scenes, ASecondHUDIsRefusedWithItsLine) {
    auto& scene = testScene();
    auto first = panel(scene, EPanelID::MainHUDPanel, "HUD1", false, true);
    panel(scene, EPanelID::MainHUDPanel, "HUD2", false, true);
    // A null panel is ignored silently: the single error line expected below comes from the second
    // HUD.
    scene.AddPanel(nullptr);
    EXPECT_EQ(scene.HUDPanel(), first);
    // HUD panels are held apart from the list, so it stays empty although one was accepted.
    EXPECT_TRUE(scene.ListPanel().empty());
    EXPECT_THAT(errors(),
                ElementsAre("[MyUIScene] AddPanel() - failed to add MainHUDPanel because each scene can "
                            "only have 1 HUD panel"));
}

TEST_F(Scenes, TheRegistryNamesTheDemoScenes) {
    auto& scenes = manager->ListScene();
    // No test scene is added here, so these are the scenes that the registry starts with.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->ID(), ESceneID::MainMenu);
    ASSERT_NE(scenes[0]->HUDPanel(), nullptr);
    EXPECT_EQ(scenes[0]->HUDPanel()->TemplateName(), "MainHUDPanel");
    EXPECT_EQ(scenes[0]->ListPanel().size(), 6u);
    EXPECT_EQ(scenes[1]->SceneName(), "Gameplay");
    EXPECT_EQ(scenes[1]->ListPanel().at(0)->TemplateName(), "SplashScreenPanel");
}

TEST_F(Scenes, MissingCanvasesAndTemplatesAreLoggedAndSkipped) {
    // The name differs from the active engine scene, so this one is loaded first and turns out to
    // have neither canvas.
    auto& scene = testScene("Bare");
    auto a = panel(scene, EPanelID::TimerPanel, "A");
    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    untilShown();
    t.frames(3);
    // Without a canvas the panel gets no root, yet it must still pass through its states or the
    // scene would wait for it.
    EXPECT_EQ(a->State(), EBaseState::Update) << "runs without a root";
    EXPECT_EQ(a->Root(), nullptr);
    EXPECT_TRUE(logged("[MyUIManager] OnUIInit() - could not find \"Canvas\" in scene \"Bare\""));
    EXPECT_TRUE(logged("[MyUIManager] OnUIInit() - could not find \"CanvasOnTop\" in scene \"Bare\""));
}

TEST_F(Scenes, APanelTemplateIsCopiedOnceAndAPlacedPanelIsUsedAsItStands) {
    write("Templates/UI/Panels/A", R"({"children": [{"name": "Text"}]})");
    auto& scene = testScene();
    auto a = panel(scene, EPanelID::TimerPanel, "A");
    auto b = panel(scene, EPanelID::MacroPanel, "B");
    auto c = panel(scene, EPanelID::PoolPanel, "C");
    manager->ShowScene(kTestScene, EPanelID::TimerPanel);
    // Four frames bring the scene to PosLoad, where the canvas is known but the first panel has
    // not been shown, so an object can still be placed under it.
    for (int i = 0; i < 4; ++i)
        t.frame();
    auto& placed = engine::SceneObject::create("B", manager->Canvas());
    (void)placed;
    untilShown();
    t.frames(3);
    ASSERT_NE(a->Root(), nullptr);
    EXPECT_EQ(a->Root()->name(), "A");
    EXPECT_NE(a->Root()->findChild("Text"), nullptr);
    // B was put under the canvas as well, so the holder has to take the first place among
    // siblings.
    EXPECT_EQ(manager->Canvas()->child(0)->name(), "Panels") << "the holder is the canvas's first child";

    // C has neither a template nor a placed object. It logs the missing file, keeps a null root
    // and still reaches Update.
    manager->ShowPanel(EPanelID::PoolPanel);
    t.frames(6);
    EXPECT_EQ(c->Root(), nullptr);
    EXPECT_TRUE(logged("[MyUIPanel] OnUIInit() - could not find file \"Templates/UI/Panels/C\""));
    EXPECT_EQ(c->State(), EBaseState::Update);
    (void)b;
}

// Works without the fixture because each case needs a world of its own: IsStarted is asked of the
// class and not of one object, and must be false when a case begins.
TEST(Start, ShowsItsDefaultOnceAtZeroAfterItsDelayOrOnTheFirstFrameBelowZero) {
    struct Case {
        float delay;
        int shownOnFrame;  // frames of half a second, counted from the one on which it starts
    };
    toolkit_demo::RegisterToolkitDemoTypes();
    // With frames of 0.5 s a delay of 1.5 s reaches zero on the third frame. Delays of 0 and -1
    // have nothing to wait for and show on the first.
    for (Case c : {Case{0, 1}, Case{1.5f, 3}, Case{-1, 1}}) {
        SCOPED_TRACE(c.delay);
        testing_support::TestWorld fresh;
        fresh.world().registerScene("Gameplay", [](engine::Scene&) {});
        fresh.world().loadScene("Gameplay");
        fresh.frame();
        auto& start = engine::SceneObject::create("Start").addComponent<MyUIStart>();
        // The fields are filled in after addComponent, so the component must not read them before
        // its first frame.
        start.mDefaultScene = ESceneID::Gameplay;
        start.mDefaultPanel = EPanelID::SplashPanel;
        start.mDelayTime = c.delay;
        int frame = 0;
        // The limit of ten keeps a start that never happens from hanging the test; the frame count
        // then fails the comparison.
        while (!MyUIStart::IsStarted() && frame < 10) {
            fresh.frame(0.5f);
            ++frame;
        }
        EXPECT_EQ(frame, c.shownOnFrame);
        auto* manager = MyClasses::MyUIManager::Instance();
        ASSERT_NE(manager->NextScene(), nullptr);
        EXPECT_EQ(manager->NextScene()->ID(), ESceneID::Gameplay);
        EXPECT_EQ(manager->NextPanel()->ID(), EPanelID::SplashPanel);

        // This one starts later in the same run with another default scene, and must not replace
        // the request already made.
        auto& second = engine::SceneObject::create("Second").addComponent<MyUIStart>();
        second.mDefaultScene = ESceneID::MainMenu;
        fresh.frames(2);
        EXPECT_EQ(manager->NextScene()->ID(), ESceneID::Gameplay) << "only the first of the run takes effect";
        // The manager belongs to this case's world, so it is dropped before the next case builds a
        // new one.
        MyClasses::MyUIManager::DestroyInstance();
    }
}

}  // namespace
