/*
 * Drives a game world through one frame() call per frame: it advances the time, loads scenes, runs
 * posted work, start and update callbacks, timed calls and routines, and removes destroyed objects
 * near the end. Behaviours sit in one list indexed by slot_, and their life cycle flags decide
 * which callback is still owed. Requests to load a scene or to destroy an object are queued and
 * carried out at a fixed point of the frame. Component callbacks pass through guarded(), so one
 * that throws does not stop the rest.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine {

World* World::current_ = nullptr;

namespace {
// Guards the current world's shared run state, which any thread may read (current_ is the main thread's).
std::mutex& currentSharedMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

namespace {
// Logs what f throws and returns normally. wake(), enable() and runStarts() set their flag before
// calling this, so a callback that threw counts as run and is not retried.
template <class F>
void guarded(const char* what, Component& component, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(std::string(what) + " of " + component.object().name() + " failed: " + e.what());
    } catch (...) {
        Log::error(std::string(what) + " of " + component.object().name() + " failed");
    }
}
}  // namespace

// The new world becomes current and remembers the one before it, so worlds can nest. routines_
// holds references to time_ and realNow_ and so sees each later change.
World::World(Clock& clock)
    : previous_(current_),
      clock_(&clock),
      routines_(time_, realNow_),
      mainThreadId_(std::this_thread::get_id()),
      mainThread_(std::make_shared<MainThreadQueue>()),
      persistent_(new Scene("DontDestroyOnLoad", -1)) {
    setCurrent(this);
    prefs_.setClock(&clock);
    time_.startMonotonic = clock.monotonicSeconds();
    persistent_->loaded_ = true;
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("", -1)));
    scenes_.back()->loaded_ = true;
    activeScene_ = scenes_.back().get();
}

World::~World() {
    assertMainThread();
    // What other threads posted and what they post from now on goes unrun: its targets are going.
    mainThread_->close();
    prefs_.close();
    // Tear down without callbacks into app code that may already be gone.
    for (auto& scene : scenes_)
        scene->roots_.clear();
    persistent_->roots_.clear();
    if (current_ == this)
        setCurrent(previous_);
}

#ifndef NDEBUG
void assertMainThread() {
    if (World::hasCurrent())
        World::current().assertMainThread();
}
#endif

World& World::current() {
    if (!current_)
        throw std::logic_error("no current world");
    return *current_;
}

bool World::hasCurrent() {
    return current_ != nullptr;
}
void World::makeCurrent() {
    if (current_ != this)
        setCurrent(this);
}

void World::setCurrent(World* world) {
    current_ = world;
    // shared is declared before the lock and so destroyed after the unlock: if the old states lose
    // their last owner here, they are released outside the mutex.
    auto shared = world ? world->shared_ : nullptr;
    std::lock_guard lock(currentSharedMutex());
    currentSharedSlot().swap(shared);
}

std::vector<std::type_index> World::runStateTypes() const {
    assertMainThread();
    std::vector<std::type_index> types;
    for (const auto& [type, state] : runStates_)
        types.push_back(type);
    std::lock_guard lock(shared_->mutex);
    for (const auto& [type, state] : shared_->states)
        types.push_back(type);
    return types;
}

std::shared_ptr<World::SharedRunStates>& World::currentSharedSlot() {
    static std::shared_ptr<SharedRunStates> slot;
    return slot;
}

std::shared_ptr<World::SharedRunStates> World::currentShared() {
    std::lock_guard lock(currentSharedMutex());
    return currentSharedSlot();
}

// ---- frame ---------------------------------------------------------------------------------------

World::ServiceTable::~ServiceTable() {
    // Frees the last slot first: with three slots i runs 2, 1, 0, so a service goes before those
    // in lower slots.
    for (size_t i = slots.size(); i-- > 0;)
        slots[i].reset();
}

void World::wrongThread() {
    const char* text = "the world was touched from a thread that is not its main thread";
    Log::error(text);
    std::fprintf(stderr, "%s\n", text);
    std::abort();
}

// The order matters. Loads come before starts and updates, so a scene loaded here gets start and
// its first update in the same frame. Queued destroys come after rendering, so their objects stay
// usable through updates and routines.
void World::frame(float unscaledDelta) {
    assertMainThread();
    makeCurrent();
    time_.advance(unscaledDelta);
    realNow_ = realtimeSinceStartup();
    runPhase(FramePhase::Input);
    processLoads();
    mainThread_->drain();
    runStarts();
    runUpdates(false);
    runPhase(FramePhase::AfterUpdate);
    runInvokes();
    routines_.resumeFrame();
    runUpdates(true);
    runPhase(FramePhase::Render);
    routines_.resumeEndOfFrame();
    processDestroys();
    compactBehaviours();
    if (prefs_.dirty())
        prefs_.save();
    if (application_.quitRequested() && !quit_)
        runQuit();
}

// Lower priorities run first, equal ones in the order of joining. A hook that joins while its
// phase runs is first called the next time the phase runs.
World::HookId World::join(FramePhase phase, int priority, std::function<void()> hook) {
    assertMainThread();
    auto& p = phases_[static_cast<size_t>(phase)];
    Hook entry{priority, ++lastHook_, std::move(hook)};
    if (p.running) {
        p.joined.push_back(std::move(entry));
        return lastHook_;
    }
    insertByPriority(p, std::move(entry));
    return lastHook_;
}

// upper_bound finds the place after equal priorities: a new 10 in 0, 10, 20 lands at index 2,
// before the 20.
void World::insertByPriority(PhaseHooks& phase, Hook hook) {
    auto at = std::upper_bound(phase.hooks.begin(), phase.hooks.end(), hook.priority,
                               [](int value, const Hook& h) { return value < h.priority; });
    phase.hooks.insert(at, std::move(hook));
}

// A running phase walks its hooks by index, so an entry there is only blanked and runPhase()
// erases it afterwards. False means that no hook has this id.
bool World::leave(HookId id) {
    assertMainThread();
    for (auto& p : phases_) {
        for (auto* list : {&p.hooks, &p.joined}) {
            auto it = std::find_if(list->begin(), list->end(), [id](const Hook& h) { return h.id == id; });
            if (it == list->end())
                continue;
            if (p.running && list == &p.hooks) {
                it->id = 0;  // not called again; removed once the phase has run
                it->run = nullptr;
                p.dirty = true;
            } else {
                list->erase(it);
            }
            return true;
        }
    }
    return false;
}

void World::runPhase(FramePhase phase) {
    auto& p = phases_[static_cast<size_t>(phase)];
    if (p.hooks.empty())
        return;
    p.running = true;
    // Hooks that join meanwhile wait in p.joined, so the list keeps its place; one that leaves is blanked.
    for (size_t i = 0; i < p.hooks.size(); ++i) {
        if (!p.hooks[i].run)
            continue;
        try {
            p.hooks[i].run();
        } catch (const std::exception& e) {
            Log::error(std::string("a frame hook failed: ") + e.what());
        } catch (...) {
            Log::error("a frame hook failed");
        }
    }
    p.running = false;
    if (p.dirty) {
        std::erase_if(p.hooks, [](const Hook& h) { return h.id == 0; });
        p.dirty = false;
    }
    if (!p.joined.empty()) {
        auto joined = std::move(p.joined);
        p.joined.clear();
        for (auto& h : joined)
            insertByPriority(p, std::move(h));
    }
}

// Works on the queue as it stood, so a behaviour enabled by a start() waits for the next frame. An
// inactive one is dropped here, and enable() queues it again later because started_ is still
// false.
void World::runStarts() {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& ref : queue) {
        Behaviour* b = ref.get();
        if (!b || b->started_ || !b->isActiveAndEnabled())
            continue;
        b->started_ = true;
        guarded("start", *b, [&] { b->start(); });
    }
}

void World::runUpdates(bool late) {
    // The size is read once, so behaviours attached during the pass are left out. Entries are
    // reached by index because an attach may move the array, and destroyed ones turn null without
    // shifting the others.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->isActiveAndEnabled())
            continue;
        if (late)
            guarded("lateUpdate", *b, [&] { b->lateUpdate(); });
        else
            guarded("update", *b, [&] { b->update(); });
    }
}

// Closes the gaps left by forget() after the update passes: A, null, C becomes A, C and C's slot_
// drops from 2 to 1.
void World::compactBehaviours() {
    if (!behavioursDirty_)
        return;
    std::erase(behaviours_, nullptr);
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->slot_ = i;
    behavioursDirty_ = false;
}

size_t World::behaviourCount() const {
    return static_cast<size_t>(
        std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

// ---- life cycle ----------------------------------------------------------------------------------

Scene& World::targetScene() {
    if (buildTarget_)
        return *buildTarget_;
    return *activeScene_;
}

// A behaviour joins the update list even if it is inactive; its flags keep it from running. During
// a build a component only waits in pendingWake_. Otherwise awake and onEnable run at once, or on
// activation if the object is inactive.
void World::componentAttached(Component& component) {
    assertMainThread();
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour) {
        behaviour->slot_ = behaviours_.size();
        behaviours_.push_back(behaviour);
    }
    if (building_ > 0) {
        pendingWake_.emplace_back(component);
        return;
    }
    if (behaviour && component.object().activeInHierarchy()) {
        wake(*behaviour);
        if (behaviour->enabled_)
            enable(*behaviour);
    }
}

// awake() runs once in a behaviour's life. The flag is set first, so that an awake() that toggles
// its own object doesn't run it again.
void World::wake(Behaviour& b) {
    if (b.awake_ || b.isDestroyed())
        return;
    b.awake_ = true;
    guarded("awake", b, [&] { b.awake(); });
}

// enabledCalled_ pairs the callbacks: no second onEnable() without an onDisable() between them,
// and disable() does nothing for a behaviour that was never enabled.
void World::enable(Behaviour& b) {
    if (b.enabledCalled_ || b.isDestroyed())
        return;
    b.enabledCalled_ = true;
    guarded("onEnable", b, [&] { b.onEnable(); });
    if (!b.started_)
        startQueue_.emplace_back(b);
}

void World::disable(Behaviour& b) {
    if (!b.enabledCalled_)
        return;
    b.enabledCalled_ = false;
    guarded("onDisable", b, [&] { b.onDisable(); });
}

// Walks a copy, since callbacks may add or remove components. Deactivating also stops the
// routines, and reactivating does not bring them back.
void World::activeChanged(SceneObject& object, bool nowActive) {
    for (const auto& c : std::vector(object.components_)) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || b->isDestroyed())
            continue;
        if (nowActive) {
            if (building_ > 0 && !b->awake_)
                continue;  // woken when the build ends
            wake(*b);
            if (b->enabled_ && object.activeInHierarchy())
                enable(*b);
        } else {
            disable(*b);
            b->stopAllRoutines();
        }
    }
}

// Scopes nest: building_ counts them, and an inner scope without a target keeps the outer one.
// inject, once set, holds for the scopes inside it.
World::BuildScope::BuildScope(World& world, bool inject, Scene* target)
    : world_(world), previousTarget_(world.buildTarget_), previousInject_(world.buildInject_) {
    ++world_.building_;
    if (target)
        world_.buildTarget_ = target;
    world_.buildInject_ = world_.buildInject_ || inject;
}

// Only the end of the outermost scope wakes the components. building_ is already 0 then, so a
// behaviour that awake() attaches to an active object is woken at once. buildInject_ is put back
// last because finishBuild() reads it.
World::BuildScope::~BuildScope() {
    world_.buildTarget_ = previousTarget_;
    if (--world_.building_ == 0)
        world_.finishBuild();
    world_.buildInject_ = previousInject_;
}

// Injects the pending components before waking the first, so an awake() can use another component
// that already has its services. Those on an inactive object are left for activeChanged().
void World::finishBuild() {
    auto pending = std::move(pendingWake_);
    pendingWake_.clear();
    if (buildInject_)
        for (auto& ref : pending)
            if (Component* c = ref.get())
                guarded("inject", *c, [&] { c->inject(container_); });
    for (auto& ref : pending) {
        auto* b = dynamic_cast<Behaviour*>(ref.get());
        if (!b || !b->object().activeInHierarchy())
            continue;
        wake(*b);
        if (b->enabled_ && b->object().activeInHierarchy() && !b->isDestroyed())
            enable(*b);
    }
}

// ---- destruction ---------------------------------------------------------------------------------

void World::destroy(SceneObject& object, double delaySeconds) {
    assertMainThread();
    if (object.destroyed_)
        return;
    // The delay runs in scaled time and a negative one counts as 0: at time 2 a delay of 0.5 gives
    // 2.5. The weak pointer lets the object go earlier by another way.
    destroys_.push_back({object.weak_from_this(), {}, time_.time + std::max(0.0, delaySeconds)});
}

void World::destroy(Component& component) {
    assertMainThread();
    if (component.destroyed_ || component.destroyQueued_)
        return;
    component.destroyQueued_ = true;
    destroys_.push_back({{}, component.weak_from_this(), time_.time});
}

void World::destroyImmediate(SceneObject& object) {
    assertMainThread();
    destroyNow(object);
}

void World::processDestroys() {
    if (destroys_.empty())
        return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    // Due entries are split off before any callback runs, because onDestroy() may add to
    // destroys_; what it adds waits for the next frame.
    for (auto& d : destroys_)
        (d.due <= time_.time + 1e-9 ? due : later).push_back(std::move(d));
    destroys_ = std::move(later);
    for (auto& d : due) {
        if (auto object = d.object.lock())
            destroyNow(*object);
        if (auto component = d.component.lock())
            destroyComponentNow(*component);
    }
}

// The onDisable() calls of the whole subtree come before the first onDestroy(), and a behaviour
// that never woke gets no onDestroy().
void World::destroyNow(SceneObject& object) {
    if (object.destroyed_)
        return;
    // detach() may drop the last owning pointer, so keep holds the object until the end.
    auto keep = object.shared_from_this();
    // Callbacks first, while everything can still be reached; then the handles go absent.
    std::vector<Behaviour*> behaviours;
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        for (auto& c : o.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !b->isDestroyed())
                behaviours.push_back(b);
        for (auto& child : o.children_)
            collect(*child);
    };
    collect(object);
    for (Behaviour* b : behaviours)
        disable(*b);
    for (Behaviour* b : behaviours) {
        b->stopAllRoutines();
        b->cancelInvokes();
        if (b->awake_)
            guarded("onDestroy", *b, [&] { b->onDestroy(); });
    }
    markDestroyed(object);
    detach(object);
}

void World::markDestroyed(SceneObject& object) {
    object.destroyed_ = true;
    for (auto& c : object.components_) {
        c->destroyed_ = true;
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            forget(*b);
    }
    for (auto& child : object.children_)
        markDestroyed(*child);
}

// Leaves null in the slot instead of erasing, as a loop over behaviours_ may be running. Comparing
// with &b keeps a stale slot_ from clearing another behaviour's entry.
void World::forget(Behaviour& b) {
    if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b)
        behaviours_[b.slot_] = nullptr;
    behavioursDirty_ = true;
}

void World::detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    std::erase_if(siblings, [&](auto& s) { return s.get() == &object; });
}

void World::destroyComponentNow(Component& component) {
    if (component.destroyed_)
        return;
    auto keep = component.shared_from_this();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        disable(*b);
        b->stopAllRoutines();
        b->cancelInvokes();
        if (b->awake_)
            guarded("onDestroy", *b, [&] { b->onDestroy(); });
        forget(*b);
    }
    component.destroyed_ = true;
    std::erase_if(component.owner_->components_, [&](auto& c) { return c.get() == &component; });
}

// ---- scenes --------------------------------------------------------------------------------------

void World::registerScene(std::string name, SceneBuilder builder) {
    assertMainThread();
    // A known name gets the new builder in its old place, so build indexes don't shift.
    for (auto& [n, b] : sceneBuilders_)
        if (n == name) {
            b = std::move(builder);
            return;
        }
    sceneBuilders_.emplace_back(std::move(name), std::move(builder));
}

bool World::hasScene(const std::string& name) const {
    return std::any_of(sceneBuilders_.begin(), sceneBuilders_.end(),
                       [&](auto& e) { return e.first == name; });
}

void World::loadScene(const std::string& name, LoadSceneMode mode) {
    assertMainThread();
    if (!hasScene(name)) {
        Log::error("scene '" + name + "' is not registered");
        return;
    }
    // Only queued: the load runs in processLoads(), not under the caller, whose own scene may be
    // unloaded by it.
    pendingLoads_.push_back({name, mode, nullptr});
}

std::shared_ptr<AsyncLoad> World::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    assertMainThread();
    auto op = std::make_shared<AsyncLoad>();
    op->sceneName_ = name;
    op->mode_ = mode;
    if (!hasScene(name)) {
        Log::error("scene '" + name + "' is not registered");
        op->done_ = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

void World::processLoads() {
    auto loads = std::move(pendingLoads_);
    pendingLoads_.clear();
    for (auto& load : loads)
        performLoad(load.name, load.mode);

    // Background loads take three frames to reach 0.9, then wait for their activation.
    auto asyncs = asyncLoads_;
    for (auto& op : asyncs) {
        if (op->progress_ < 0.9f) {
            // Runs 0.300001, 0.600002, 0.9. The added 1e-6 keeps rounding from ending the third
            // step just below 0.9, which would cost another frame.
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f + 1e-6f);
            continue;
        }
        if (!op->allowSceneActivation)
            continue;
        std::erase(asyncLoads_, op);
        performLoad(op->sceneName_, op->mode_);
        op->progress_ = 1;
        op->done_ = true;
    }
}

void World::performLoad(const std::string& name, LoadSceneMode mode) {
    auto it =
        std::find_if(sceneBuilders_.begin(), sceneBuilders_.end(), [&](auto& e) { return e.first == name; });
    if (it == sceneBuilders_.end())
        return;
    // Copied, because the builder may call registerScene() and so replace or move the entry.
    SceneBuilder builder = it->second;
    int buildIndex = static_cast<int>(it - sceneBuilders_.begin());

    if (mode == LoadSceneMode::Single) {
        for (auto& scene : std::vector<Scene*>(loadedScenes()))
            if (scene != persistent_.get())
                unloadScene(*scene);
    }
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, buildIndex)));
    Scene& scene = *scenes_.back();
    if (mode == LoadSceneMode::Single || !activeScene_)
        activeScene_ = &scene;
    {
        // The end of this block closes the scope, which injects and wakes the objects before
        // loaded_ is set and sceneLoaded is sent. If the builder throws, what it made so far stays
        // in the scene.
        BuildScope scope(*this, true, &scene);
        try {
            builder(scene);
        } catch (const std::exception& e) {
            Log::error("building scene " + name + " failed: " + e.what());
        }
    }
    scene.loaded_ = true;
    sceneLoaded.invoke(scene, mode);
}

// Listeners of sceneUnloaded get a scene that still exists but has lost its objects; after the
// erase the reference is dead. If it was active, the first remaining scene takes over, or none.
void World::unloadScene(Scene& scene) {
    for (auto* root : scene.rootObjects())
        destroyNow(*root);
    scene.loaded_ = false;
    sceneUnloaded.invoke(scene);
    bool wasActive = activeScene_ == &scene;
    std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
    if (wasActive)
        activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

bool World::setActiveScene(Scene& scene) {
    assertMainThread();
    if (!scene.loaded_ || &scene == persistent_.get())
        return false;
    activeScene_ = &scene;
    return true;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> list;
    for (auto& s : scenes_)
        list.push_back(s.get());
    list.push_back(persistent_.get());
    return list;
}

Scene* World::sceneByName(std::string_view name) const {
    for (auto* s : loadedScenes())
        if (s->name() == name)
            return s;
    return nullptr;
}

// Moves the whole tree even if given a child, since only roots stand in a scene's list. scene_ has
// to change on each object of it.
void World::dontDestroyOnLoad(SceneObject& object) {
    assertMainThread();
    SceneObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    if (root->scene_ == persistent_.get())
        return;
    auto self = root->shared_from_this();
    std::erase(root->scene_->roots_, self);
    persistent_->roots_.push_back(self);
    std::function<void(SceneObject&)> move = [&](SceneObject& o) {
        o.scene_ = persistent_.get();
        o.persistent_ = true;
        for (auto& c : o.children_)
            move(*c);
    };
    move(*root);
}

// ---- lookup --------------------------------------------------------------------------------------

SceneObject* World::find(std::string_view path) const {
    bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot)
        path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    SceneObject* found = nullptr;
    forEachObject(
        [&](SceneObject& o) {
            // Once found is set the later calls do nothing, so the first match wins. If the rest
            // of the path fails under one object, others of that name are still tried.
            if (found || o.name_ != first || (fromRoot && o.parent_))
                return;
            SceneObject* target = rest.empty() ? &o : o.findChild(rest);
            if (target && target->activeInHierarchy())
                found = target;
        },
        false);
    return found;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    forEachObject(
        [&](SceneObject& o) {
            if (!found && o.tag_ == tag)
                found = &o;
        },
        false);
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    forEachObject(
        [&](SceneObject& o) {
            if (o.tag_ == tag)
                found.push_back(&o);
        },
        false);
    return found;
}

// ---- messages, invokes, application events ------------------------------------------------------

void World::postMessage(std::string objectName, std::string method, std::string argument) {
    // May be called from another thread: the strings are moved into the closure, which the main
    // thread runs in frame() after the loads.
    mainThread_->post([this, objectName = std::move(objectName), method = std::move(method),
                       argument = std::move(argument)] { deliverMessage(objectName, method, argument); });
}

void World::deliverMessage(const std::string& objectName, const std::string& method,
                           const std::string& argument) {
    bool delivered = false;
    std::vector<SceneObject*> targets;
    forEachObject(
        [&](SceneObject& o) {
            if (o.name_ == objectName)
                targets.push_back(&o);
        },
        false);
    // Each behaviour on the targets is asked; delivered stands on the right of || so that an
    // earlier success doesn't skip the call.
    for (SceneObject* target : targets)
        for (auto* b : target->getComponents<Behaviour>())
            guarded("message", *b, [&] { delivered = b->receiveMessage(method, argument) || delivered; });
    if (!delivered)
        Log::warning("message " + method + " to " + objectName + " had no receiver");
}

Behaviour::InvokeId World::addInvoke(Behaviour& owner, std::function<void()> action, double delay,
                                     double rate) {
    assertMainThread();
    // due is in scaled time, so a time scale of 0 holds delayed calls back. A rate of 0 or less
    // makes a single call.
    invokes_.push_back(
        {++lastInvoke_, Ref<Behaviour>(owner), std::move(action), time_.time + std::max(0.0, delay), rate});
    return lastInvoke_;
}

void World::cancelInvoke(Behaviour::InvokeId id) {
    assertMainThread();
    std::erase_if(invokes_, [id](const Invoke& i) { return i.id == id; });
}

bool World::hasInvoke(Behaviour::InvokeId id) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [id](const Invoke& i) { return i.id == id; });
}

void World::runInvokes() {
    // Only ids are kept, since an action may add or cancel invokes and so move the entries. Calls
    // added meanwhile wait for the next frame. An owner that is merely disabled is still called.
    std::vector<Behaviour::InvokeId> due;
    for (auto& i : invokes_)
        if (i.due <= time_.time + 1e-6)
            due.push_back(i.id);
    for (auto id : due) {
        auto it =
            std::find_if(invokes_.begin(), invokes_.end(), [id](const Invoke& i) { return i.id == id; });
        if (it == invokes_.end())
            continue;  // cancelled by an earlier call
        Behaviour* owner = it->owner.get();
        if (!owner) {
            invokes_.erase(it);
            continue;
        }
        // The entry may be erased or moved before the action ends, so a copy is called.
        auto action = it->action;
        // The next time counts from the due time, not from now: due 1.0 with rate 0.5, run at 1.2,
        // gives 1.5, so late frames don't add up. One pass makes at most one call per invoke.
        if (it->rate > 0)
            it->due += it->rate;
        else
            invokes_.erase(it);
        guarded("invoke", *owner, [&] { action(); });
    }
}

void World::applicationPause(bool paused) {
    assertMainThread();
    for (Behaviour* b : std::vector(behaviours_))
        if (b && b->isActiveAndEnabled())
            guarded("onApplicationPause", *b, [&] { b->onApplicationPause(paused); });
    // Saved after the callbacks, so what they stored is included.
    if (paused)
        prefs_.save();
}

void World::applicationFocus(bool focused) {
    assertMainThread();
    for (Behaviour* b : std::vector(behaviours_))
        if (b && b->isActiveAndEnabled())
            guarded("onApplicationFocus", *b, [&] { b->onApplicationFocus(focused); });
}

void World::runQuit() {
    // frame() tests this flag, so the quit callbacks run once however many frames follow.
    quit_ = true;
    for (Behaviour* b : std::vector(behaviours_))
        if (b && b->isActiveAndEnabled())
            guarded("onApplicationQuit", *b, [&] { b->onApplicationQuit(); });
    prefs_.save();
}

}  // namespace engine
