/*
 * Measures what it costs to take objects from the pool and to update the UI manager once. The two
 * pool benchmarks share a fixture that writes a template into a temporary folder, points the
 * world's resources at it and keeps 1,000 objects in use; the UI benchmark builds its own scene,
 * panels and popups. Both managers are process-wide singletons, so each setup destroys the old
 * instance before asking for a new one, and destroys its own at the end while its world still
 * exists.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "tests/support/TestWorld.h"
#include "toolkit/MyPoolManager.h"
#include "toolkit/ui/MyUIManager.h"

using engine::SceneObject;
using MyClasses::EPoolType;
using MyClasses::MyPoolManager;

namespace {

// A world whose resources hold one small pooled template.
struct PoolWorld {
    // The members below are initialized before this body runs, so the folder and the world already
    // exist here. The template has to be written and the root set before the first Use.
    PoolWorld() {
        engine::Log::setEcho(false);
        std::filesystem::create_directories(root / "Templates/UI");
        // A list row: background, icon, title, detail and a button with its label.
        std::ofstream(root / "Templates/UI/ui_1.json") << R"({"rect": {"sizeDelta": [400, 80]},
            "components": [{"type": "Image", "color": "#202020"}],
            "children": [
                {"name": "Icon", "rect": {"sizeDelta": [64, 64]}, "components": [{"type": "Image"}]},
                {"name": "Title", "components": [{"type": "Text", "text": "Title", "fontSize": 24}]},
                {"name": "Detail", "components": [{"type": "Text", "text": "Detail", "fontSize": 16}]},
                {"name": "Button", "components": [{"type": "Image"}, {"type": "Button"}],
                 "children": [{"name": "Text", "components": [{"type": "Text", "text": "Go"}]}]}]})";
        t.world().resources().setRoot(root);
        MyPoolManager::DestroyInstance();
        manager = MyPoolManager::Instance();
        for (int i = 0; i < 1000; ++i)
            manager->Use("ui_1", EPoolType::UI);
    }
    // The members outlive this body, so the manager goes while the world is still there.
    ~PoolWorld() {
        MyPoolManager::DestroyInstance();
        std::filesystem::remove_all(root);
    }
    testing_support::TestWorld t;
    std::filesystem::path root = testing_support::makeTempDir("ostrine-bench-pool");
    // Not owned through this pointer: DestroyInstance ends its life.
    MyPoolManager* manager = nullptr;
};

// Handing out an object that was given back, with 1,000 others out.
void BM_PoolUseReturned(benchmark::State& state) {
    PoolWorld w;
    // Taken before the loop so that the first Return has an object to give back; it is the 1,001st
    // out.
    SceneObject* obj = w.manager->Use("ui_1", EPoolType::UI);
    for (auto _ : state) {
        // Outside the two clock readings: only the Use that follows counts, which is why the
        // benchmark runs on manual time.
        w.manager->Return(obj);
        auto start = std::chrono::steady_clock::now();
        obj = w.manager->Use("ui_1", EPoolType::UI);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(obj);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_PoolUseReturned)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Making a new object from the template, with 1,000 others out.
void BM_PoolCreate(benchmark::State& state) {
    PoolWorld w;
    for (auto _ : state) {
        // Nothing is given back, so the number of objects out grows by one with each iteration,
        // from 1,000 up, until the fixture is destroyed.
        SceneObject* obj = w.manager->Use("ui_1", EPoolType::UI, true);
        benchmark::DoNotOptimize(obj);
    }
}
BENCHMARK(BM_PoolCreate)->Unit(benchmark::kMicrosecond);

// One update of the UI manager with a HUD, a panel and 8 open popups.
void BM_UIManagerFrame(benchmark::State& state) {
    engine::Log::setEcho(false);
    testing_support::TestWorld t;
    auto root = testing_support::makeTempDir("ostrine-bench-ui");
    t.world().resources().setRoot(root);
    t.world().registerScene("Gameplay", [](engine::Scene&) {
        SceneObject::create("Canvas").addComponent<engine::Canvas>();
        SceneObject::create("CanvasOnTop").addComponent<engine::Canvas>();
    });
    t.world().loadScene("Gameplay");
    t.frame();
    MyClasses::MyUIManager::DestroyInstance();
    auto* manager = MyClasses::MyUIManager::Instance();
    auto scene = std::make_shared<MyClasses::MyUIScene>(static_cast<MyClasses::ESceneID>(10), "Gameplay");
    scene->AddPanel(
        std::make_shared<MyClasses::MyUIPanel>(MyClasses::EPanelID::MainHUDPanel, "HUD", true, false, true));
    scene->AddPanel(
        std::make_shared<MyClasses::MyUIPanel>(MyClasses::EPanelID::TimerPanel, "Panel", true, true, false));
    manager->ListScene().push_back(scene);
    manager->ShowScene(scene->ID(), MyClasses::EPanelID::TimerPanel);
    t.frames(10);
    // ShowPopup keeps one popup per ID open: the eight are filed directly, each with its own root.
    for (int i = 0; i < 8; ++i) {
        auto popup = std::make_shared<MyClasses::MyUIPopup>(MyClasses::EPopupID::CustomPopup, "P");
        popup->Root(&SceneObject::create("P" + std::to_string(i), manager->CanvasOnTop()));
        // Set by hand, because filing a popup directly skips whatever ShowPopup would do for it.
        popup->State(MyClasses::EBaseState::Init);
        manager->ListPopup().push_back(popup);
    }
    t.frames(3);
    // Calls the manager alone instead of running a world frame, so the rest of the frame stays out
    // of the time.
    for (auto _ : state)
        manager->update();
    // Read after the loop: a figure under 8 means popups left the list and the time covers fewer
    // of them.
    state.counters["popups"] = static_cast<double>(manager->ListPopup().size());
    MyClasses::MyUIManager::DestroyInstance();
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_UIManagerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
