#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Clock.h"
#include "engine/core/Container.h"
#include "engine/core/MainThread.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Prefs.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "engine/core/WorldService.h"

namespace engine {

// Points in the frame where other engine parts (input, tweens, UI, rendering) hook in.
enum class FramePhase { Input, AfterUpdate, Render };

// Where each hook runs within its phase: lower first, equal ones in the order they joined. The engine's
// services and the platform's devices take their places from this one list, so that their order in the
// frame does not hang on which was used first:
//   Input:        the input state of the frame (key, touch and controller events fed since the last one),
//                 then the game-controller and touch-control devices read from it, then the answers of
//                 the HTTP clients attached to the world;
//   AfterUpdate:  tweens step, then 2D contacts are found and told (so they see this frame's moves);
//   Render:       the sound is mixed; last, the screen picture is drawn.
// The layers above join in two bands around these, in every phase: kBeforeEngine (0 to 99) runs before
// the engine's hooks of the phase (at Render, what is done there shows in this frame's picture), and
// kAfterEngine (1000 and up) after them (at Input, it sees this frame's devices and replies; at Render,
// the picture as drawn). Within a band a layer picks its own order by offset.
namespace FramePriority {
inline constexpr int kBeforeEngine = 0;
inline constexpr int kInputState = 100;
inline constexpr int kControls = 150;
inline constexpr int kHttpReplies = 200;
inline constexpr int kTweens = 100;
inline constexpr int kContacts2D = 200;
inline constexpr int kAudio = 500;
inline constexpr int kScreen = 600;
inline constexpr int kAfterEngine = 1000;
static_assert(kBeforeEngine + 99 < kInputState && kScreen < kAfterEngine, "the bands lie around the engine");
}  // namespace FramePriority

// The engine services of a world, in the order they are made (ServiceSlot, world.service<T>()). Each is
// made on first use, but always in its own place in this list, and a service only ever uses those above it;
// the world takes them down in the reverse order, after the objects of its scenes. A service joins a frame
// phase at its priority above, or joins none (the ones that only keep lists for the others):
//   Input        InputSystem: Input phase, kInputState;
//   Tweens       the tween driver: AfterUpdate, kTweens;
//   Contacts2D   Physics2D (colliders and contacts): AfterUpdate, kContacts2D;
//   Cameras      the enabled cameras: no phase;
//   UI           UIRuntime (canvases, raycasters, selectables, layout, event systems): no phase;
//   Textures     the pictures loaded from resources while anything holds them (Assets): no phase;
//   Templates    Templates (the loaded template cache): no phase;
//   Audio        AudioSystem: Render, kAudio;
//   Screen       ScreenRenderer (uses Cameras and UI): Render, kScreen, when it renders every frame.

using SceneBuilder = std::function<void(Scene&)>;

// Everything the app runs in: objects and scenes, time, routines, preferences, resources, device
// information, the injection container, the engine services and the main-thread queue. One world is
// current at a time (World::current()). A world belongs to the thread that made it (its main thread): debug
// builds stop the program when another thread touches its objects, scenes, services or frame. Only
// postMessage and mainThreadQueue() are for any thread.
//
// One frame, frame(dt), runs in this order:
//   1. time advances (deltaTime = dt * timeScale, frameCount + 1); Input hooks run;
//   2. scene loads asked for since the last frame take place, in the order asked: a single load first
//      unloads every loaded scene but the persistent one (onDisable, then onDestroy of its objects),
//      then builds the new scene, injects its components, calls awake and onEnable object by object in
//      creation order, and only then fires sceneLoaded; background loads advance or activate;
//   3. the main-thread queue is drained: engine messages and actions posted from any thread since the
//      last frame run, in the order posted;
//   4. start runs for every behaviour enabled since the last frame (the new scene's included);
//   5. update; then the AfterUpdate hooks;
//   6. delayed calls (invoke) that are due;
//   7. routines waiting for the next frame, for seconds, until or while a condition resume;
//   8. lateUpdate; then the Render hooks;
//   9. routines waiting for the end of the frame resume;
//  10. destructions that are due take effect (handles read as absent from here);
//  11. preference changes of this frame are saved; a quit asked for runs onApplicationQuit.
// Hooks of a phase run by priority (FramePriority, with the bands of the layers above around the engine's);
// one that joins while its phase runs waits for the next frame, and one that leaves is not called after.
// Objects created outside a scene build get awake and onEnable as their components are added.
class World {
  public:
    explicit World(Clock& clock);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static bool hasCurrent();
    void makeCurrent();

    void frame(float unscaledDelta);

    Clock& clock() const { return *clock_; }
    void setClock(Clock& clock) { clock_ = &clock; }
    FrameTime& time() { return time_; }
    const FrameTime& time() const { return time_; }
    double realtimeSinceStartup() const { return clock_->monotonicSeconds() - time_.startMonotonic; }
    Prefs& prefs() { return prefs_; }
    Resources& resources() { return resources_; }
    Application& application() { return application_; }
    Settings& settings() { return settings_; }
    Container& container() { return container_; }
    RoutineScheduler& routines() { return routines_; }

    // The world's service of type T, made on first use (see ServiceSlot).
    template <class T>
    T& service();

    // Per-frame hooks (see FramePriority). leave() answers whether the hook was there.
    using HookId = uint64_t;
    HookId join(FramePhase phase, int priority, std::function<void()> hook);
    bool leave(HookId id);

    // The queue the main thread drains at step 3 of each frame; any thread may post to it. Shared, so that
    // a thread may keep it past the world: once the world is gone it takes nothing more.
    MainThreadQueue& mainThread() { return *mainThread_; }
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return mainThread_; }

    // Whether the calling thread is the world's main thread; assertMainThread() stops the program in debug
    // builds when it is not (and does nothing in release builds). For code that has no world at hand, see
    // engine::assertMainThread() (engine/core/MainThread.h).
    bool onMainThread() const { return std::this_thread::get_id() == mainThreadId_; }
    void assertMainThread() const {
#ifndef NDEBUG
        if (!onMainThread())
            wrongThread();
#endif
    }

    // The app's run state of type T in this world (flags, counters, cached values that live for a run):
    // made with T's default values on first use and destroyed with the world, so a new world starts
    // fresh and nothing carries over from one world to the next. Main thread only.
    template <class T>
    T& runState() {
        assertMainThread();
        auto& slot = runStates_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::shared_ptr<void>(new T(), [](void* state) { delete static_cast<T*>(state); });
        return *static_cast<T*>(slot.get());
    }

    // Run state that other threads reach too (a log output, say): made on first use like runState(), from
    // any thread, and shared, so that a thread that took it may keep it past the world; T guards its own
    // fields. currentSharedRunState() is the current world's, for a thread that knows no world; nullptr
    // while no world is current.
    template <class T>
    std::shared_ptr<T> sharedRunState() {
        return shared_->get<T>();
    }
    template <class T>
    static std::shared_ptr<T> currentSharedRunState() {
        auto shared = currentShared();
        return shared ? shared->get<T>() : nullptr;
    }
    // The types of the run state this world has made so far, of both kinds.
    std::vector<std::type_index> runStateTypes() const;

    // Scenes.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    // Takes effect at the start of the next frame. An unknown name is logged and ignored.
    void loadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    Scene* activeScene() const {
        return activeScene_;
    }
    bool setActiveScene(Scene& scene);
    std::vector<Scene*> loadedScenes() const;  // the persistent scene last
    Scene* sceneByName(std::string_view name) const;
    Scene& persistentScene() {
        return *persistent_;
    }
    void dontDestroyOnLoad(SceneObject& object);
    Signal<Scene&, LoadSceneMode> sceneLoaded;
    Signal<Scene&> sceneUnloaded;

    // Builds objects as one batch: components added inside are injected (when asked) and woken only when
    // the outermost scope ends, so that awake sees every object of the batch.
    class BuildScope {
      public:
        BuildScope(World& world, bool inject, Scene* target = nullptr);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        World& world_;
        Scene* previousTarget_;
        bool previousInject_;
    };

    // Lookup. find() takes active objects only: "Name" anywhere, "A/B" a path, "/A/B" from a root.
    SceneObject* find(std::string_view path) const;
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;

    // Destruction at the end of this frame, or once delay seconds of scaled time have passed.
    void destroy(SceneObject& object, double delaySeconds = 0);
    void destroy(Component& component);
    void destroyImmediate(SceneObject& object);

    // Engine messages: from any thread, delivered on the main thread (through its queue) to the active
    // objects of that name.
    void postMessage(std::string objectName, std::string method, std::string argument);

    // Application events, delivered to every active and enabled behaviour.
    void applicationPause(bool paused);
    void applicationFocus(bool focused);
    bool hasQuit() const {
        return quit_;
    }

    // Delayed calls (through Behaviour::invoke).
    Behaviour::InvokeId addInvoke(Behaviour& owner, std::function<void()> action, double delay, double rate);
    void cancelInvoke(Behaviour::InvokeId id);
    bool hasInvoke(Behaviour::InvokeId id) const;

    size_t behaviourCount() const;

  private:
    friend class SceneObject;
    friend class Behaviour;
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncLoad> async;
    };
    struct Invoke {
        Behaviour::InvokeId id;
        Ref<Behaviour> owner;
        std::function<void()> action;
        double due;
        double rate;
    };
    struct PendingDestroy {
        std::weak_ptr<SceneObject> object;
        std::weak_ptr<Component> component;
        double due;
    };

    Scene& targetScene();
    void componentAttached(Component& component);
    void wake(Behaviour& behaviour);
    void enable(Behaviour& behaviour);
    void disable(Behaviour& behaviour);
    void activeChanged(SceneObject& object, bool nowActive);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& component);
    void markDestroyed(SceneObject& object);
    void detach(SceneObject& object);
    void forget(Behaviour& behaviour);
    void finishBuild();

    void processLoads();
    void performLoad(const std::string& name, LoadSceneMode mode);
    void unloadScene(Scene& scene);
    void deliverMessage(const std::string& objectName, const std::string& method,
                        const std::string& argument);
    void runPhase(FramePhase phase);
    [[noreturn]] static void wrongThread();
    void runStarts();
    void runUpdates(bool late);
    void runInvokes();
    void processDestroys();
    void compactBehaviours();
    void runQuit();
    template <class F>
    void forEachObject(F&& f, bool includeInactive) const;
    template <class F>
    static void visit(SceneObject& object, F& f, bool includeInactive);

    struct SharedRunStates {
        std::mutex mutex;
        std::unordered_map<std::type_index, std::shared_ptr<void>> states;
        template <class T>
        std::shared_ptr<T> get() {
            std::lock_guard lock(mutex);
            auto& slot = states[std::type_index(typeid(T))];
            if (!slot)
                slot = std::make_shared<T>();
            return std::static_pointer_cast<T>(slot);
        }
    };
    // The current world's shared run state, kept beside current_ for threads that must not read current_.
    static std::shared_ptr<SharedRunStates> currentShared();
    static std::shared_ptr<SharedRunStates>& currentSharedSlot();  // under currentSharedMutex()
    static void setCurrent(World* world);

    // The current world is one for the process, as the engine's calls without a world argument need.
    static World* current_;
    World* previous_;
    Clock* clock_;
    FrameTime time_;
    double realNow_ = 0;
    Prefs prefs_;
    Resources resources_;
    Application application_;
    Settings settings_;
    Container container_;
    RoutineScheduler routines_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> runStates_;
    std::shared_ptr<SharedRunStates> shared_ = std::make_shared<SharedRunStates>();
    std::thread::id mainThreadId_;
    std::shared_ptr<MainThreadQueue> mainThread_;
    // Holds the services in their slots and takes them down in the reverse order of the slots.
    struct ServiceTable {
        std::array<std::unique_ptr<WorldService>, static_cast<size_t>(ServiceSlot::Count)> slots;
        ~ServiceTable();
    };
    ServiceTable services_;
    struct Hook {
        int priority;
        HookId id;
        std::function<void()> run;
    };
    struct PhaseHooks {
        std::vector<Hook> hooks;   // by priority, then joining order
        std::vector<Hook> joined;  // joined while the phase ran
        bool running = false;
        bool dirty = false;  // a hook left while the phase ran
    };
    // Keeps the hooks in priority order; a hook joins after those of its own priority.
    static void insertByPriority(PhaseHooks& phase, Hook hook);
    std::array<PhaseHooks, 3> phases_;
    HookId lastHook_ = 0;

    std::vector<std::pair<std::string, SceneBuilder>> sceneBuilders_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, in load order
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::shared_ptr<AsyncLoad>> asyncLoads_;

    int building_ = 0;
    bool buildInject_ = false;
    Scene* buildTarget_ = nullptr;
    std::vector<Ref<Component>> pendingWake_;

    std::vector<Behaviour*> behaviours_;
    std::vector<Ref<Behaviour>> startQueue_;
    bool behavioursDirty_ = false;

    std::vector<Invoke> invokes_;
    Behaviour::InvokeId lastInvoke_ = 0;
    std::vector<PendingDestroy> destroys_;

    bool quit_ = false;
};

template <class T>
T& World::service() {
    static_assert(std::is_base_of_v<WorldService, T>, "a world service derives from WorldService");
    assertMainThread();
    auto& slot = services_.slots[static_cast<size_t>(T::kServiceSlot)];
    if (!slot)
        slot.reset(new T(*this));
    return static_cast<T&>(*slot);
}

template <class F>
void World::visit(SceneObject& object, F& f, bool includeInactive) {
    if (object.isDestroyed() || (!includeInactive && !object.activeInHierarchy()))
        return;
    f(object);
    for (const auto& child : object.children_)
        visit(*child, f, includeInactive);
}

template <class F>
void World::forEachObject(F&& f, bool includeInactive) const {
    assertMainThread();
    for (const auto& scene : scenes_)
        for (const auto& root : std::vector(scene->roots_))
            visit(*root, f, includeInactive);
    for (const auto& root : std::vector(persistent_->roots_))
        visit(*root, f, includeInactive);
}

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    forEachObject(
        [&](SceneObject& o) {
            if (!found)
                found = o.getComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> found;
    forEachObject(
        [&](SceneObject& o) {
            for (T* t : o.getComponents<T>())
                found.push_back(t);
        },
        includeInactive);
    return found;
}

// Shorthands on the current world.
inline void destroy(SceneObject& object, double delaySeconds = 0) {
    object.world().destroy(object, delaySeconds);
}
inline void destroy(Component& component) {
    component.world().destroy(component);
}
inline void dontDestroyOnLoad(SceneObject& object) {
    object.world().dontDestroyOnLoad(object);
}

}  // namespace engine
