/*
 * Runs the UI as state machines stepped once a frame: one current scene, its current panel, its
 * HUD and a list of popups. Requests mostly record a target or a starting state, and update()
 * moves each machine on, the scene first because its last load step hands the panel and HUD over
 * at Init. Scenes and panels come from a factory given to SetContent, which has to be set before
 * awake() reads it. The waiting popup and the toast stand outside these machines and are looked up
 * or built under the top canvas on demand. MyUIStart feeds in the first scene and panel.
 */
#include "toolkit/ui/MyUIManager.h"

#include <malloc.h>

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Templates.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/WorldSingleton.h"
#include "toolkit/ui/MyUIDialogs.h"

using engine::SceneObject;

namespace MyClasses {

namespace {

// A function-local static is built on first use, so SetContent works however early it is called,
// even before a manager exists.
MyUIManager::Content& content_() {
    static MyUIManager::Content content;
    return content;
}

}  // namespace

namespace {

// An object of the active engine scene by name, anywhere in it, inactive ones included.
SceneObject* findInScene(engine::World& world, std::string_view name) {
    auto* scene = world.activeScene();
    if (!scene)
        return nullptr;
    // Each root is tested by name before the search goes below it, and a match in an earlier
    // root's tree wins over one in a later root.
    for (auto* root : scene->rootObjects()) {
        if (root->name() == name)
            return root;
        if (auto* found = MyUtilities::FindObject(root, name))
            return found;
    }
    return nullptr;
}

std::string activeSceneName(engine::World& world) {
    return world.activeScene() ? world.activeScene()->name() : std::string();
}

}  // namespace

bool MyUIManager::PendingRelease::isDone() const {
    // The comparison is strict: a release recorded in frame 120 is still pending in frame 120 and
    // done in frame 121.
    return engine::World::current().time().frameCount > doneAfterFrame;
}

MyUIManager* MyUIManager::Instance() {
    return WorldSingleton<MyUIManager>::get("UIManager");
}

void MyUIManager::DestroyInstance() {
    WorldSingleton<MyUIManager>::forget();
}

void MyUIManager::awake() {
    engine::dontDestroyOnLoad(object());
    _InitScene();
}

// The scene factory is read once, in _InitScene, so replacing it later leaves an existing
// manager's registry as it is. The customPopup function is read at each _CreatePopup and does
// follow a later change.
void MyUIManager::SetContent(Content content) {
    content_() = std::move(content);
}

void MyUIManager::_InitScene() {
    // Without a factory the registry stays empty, and ShowScene then returns early for any ID.
    if (content_().scenes)
        mListScene = content_().scenes();
}

std::shared_ptr<MyUIScene> MyUIManager::findScene(ESceneID id) const {
    // Null entries are skipped, and of two scenes with the same ID the first one registered wins.
    for (const auto& scene : mListScene)
        if (scene && scene->ID() == id)
            return scene;
    return nullptr;
}

std::shared_ptr<MyUIPanel> MyUIManager::findPanel(const MyUIScene& scene, EPanelID id) {
    for (const auto& panel : scene.ListPanel())
        if (panel && panel->ID() == id)
            return panel;
    return nullptr;
}

void MyUIManager::update() {
    const float dt = world().time().deltaTime;
    _UpdateTouch();
    _UpdateScene();
    _UpdatePanel(dt);
    _UpdateHUDPanel(dt);
    // The size is taken once, so popups that a callback appends beyond it wait for the next frame.
    // The second test in the loop covers a callback that shortens the list. Entries can be null,
    // because a finished popup only clears its slot.
    const size_t count = mListPopup.size();
    for (size_t i = 0; i < count && i < mListPopup.size(); ++i)
        _UpdatePopup(mListPopup[i], dt);
    mCurrentToastNotification.Update(dt);
}

void MyUIManager::_UpdateTouch() {
    if (!mCurrentPanel || !mCurrentPanel->IsEnableTouchFX())
        return;
    // An optional tells "no press this frame" apart from a press at the origin. A mouse press
    // takes precedence over a first touch that has just begun.
    std::optional<engine::Vector2> down;
    if (engine::Input::getMouseButtonDown(0))
        down = engine::Input::mousePosition();
    else if (engine::Input::touchCount() > 0 && engine::Input::getTouch(0).phase == engine::TouchPhase::Began)
        down = engine::Input::getTouch(0).position;
    if (down && mCameraUI) {
        // Where a touch effect would show; the framework shows none.
        (void)mCameraUI->screenToWorld(*down);
    }
}

// Scenes.

void MyUIManager::ShowScene(ESceneID sceneID, EPanelID panelID) {
    auto scene = findScene(sceneID);
    if (!scene)
        return;
    // Setting the next scene back to the current one also cancels a change to another scene that
    // was requested but has not started unloading.
    if (scene == mCurrentScene && scene->State() == ESceneState::Update && panelID != EPanelID::Empty) {
        // Only a scene load would promote the next panel; the scene is loaded, so show it as a panel.
        mNextScene = scene;
        ShowPanel(panelID);
        return;
    }
    // The very first scene becomes current at Unload, so it runs through the same steps as a later
    // change: its own panels are reset, and Unloading then picks it up again from mNextScene.
    if (!mCurrentScene) {
        mCurrentScene = scene;
        mCurrentScene->State(ESceneState::Unload);
    }
    mNextScene = scene;
    // Both panel targets are cleared so that PosLoad has no panel to promote. For the scene
    // already in Update this only clears the panels; no reload follows, because next and current
    // are equal.
    if (panelID == EPanelID::Empty) {
        mCurrentPanel = nullptr;
        mNextPanel = nullptr;
        return;
    }
    if (auto panel = findPanel(*scene, panelID)) {
        // With no current panel, _UpdatePanel has nothing to step until PosLoad makes mNextPanel
        // current.
        mCurrentPanel = nullptr;
        mNextPanel = panel;
    }
}

// Takes at most one state per call. If a request is seen by Update in frame 10, Unload runs in 11,
// Unloading in 12, Load in 13, Loading in 14 and PosLoad in 15, provided the engine scene is ready
// by 14 and no more than two panels need initialising.
void MyUIManager::_UpdateScene() {
    if (!mCurrentScene)
        return;
    auto& scene = *mCurrentScene;
    switch (scene.State()) {
        case ESceneState::Unload: {
            // Only a loaded panel gets the leave callbacks. The result of OnUIInvisible, which
            // _UpdatePanel waits for, is ignored here, so unloading is not held up by a panel that
            // is still leaving.
            if (mCurrentPanel && mCurrentPanel->IsLoaded()) {
                mCurrentPanel->OnUIExit();
                mCurrentPanel->OnUIInvisible();
            }
            if (auto& hud = scene.HUDPanel(); hud && hud->IsLoaded()) {
                hud->OnUIExit();
                hud->OnUIInvisible();
            }
            // A HUD that has left gets no further updates until its scene shows again.
            if (auto& hud = scene.HUDPanel())
                hud->State(EBaseState::Idle);
            for (const auto& panel : scene.ListPanel())
                if (panel)
                    panel->OnUIDestroy();
            // Emptying the history leaves no entry that leads back to a panel of the scene being
            // left.
            mListPanel.clear();
            mListPopup.clear();
            // Templates nothing holds any more are let go; the release counts as done on the next frame.
            engine::Templates::of(world()).clearCache();
            mSceneUnloadUnusedAsset =
                std::make_unique<PendingRelease>(PendingRelease{world().time().frameCount});
            scene.State(ESceneState::Unloading);
            break;
        }
        case ESceneState::Unloading:
            // Breaking here keeps the state at Unloading, so the test is repeated on the next
            // frame.
            if (mSceneUnloadUnusedAsset && !mSceneUnloadUnusedAsset->isDone())
                break;
            mSceneUnloadUnusedAsset.reset();
            MyUtilities::StartThread(&MyUIManager::_CollectGC);
            // The target is read only now, so a ShowScene call made during Unload or Unloading
            // still decides which scene loads. The local reference still names the old scene,
            // which is why Load is set through mCurrentScene.
            mCurrentScene = mNextScene;
            if (mCurrentScene)
                mCurrentScene->State(ESceneState::Load);
            break;
        case ESceneState::Load:
            // Drops the handle of an earlier load. If the wanted engine scene is already active
            // the handle stays null, and Loading passes without waiting.
            mSceneLoad.reset();
            if (activeSceneName(world()) != scene.SceneName())
                mSceneLoad = world().loadSceneAsync(scene.SceneName());
            scene.State(ESceneState::Loading);
            break;
        case ESceneState::Loading:
            if (mSceneLoad && !mSceneLoad->isDone())
                break;
            // These lookups need the engine scene to be loaded. The canvas comes before the
            // overlays, which hang under mCanvasOnTop, and the toast comes last so that it ends up
            // above the waiting popup.
            _InitCanvas();
            _InitCamera();
            _InitWaitingPopup();
            _InitToastNotification();
            mCountPanelLoaded = 0;
            scene.State(ESceneState::PosLoad);
            break;
        case ESceneState::PosLoad: {
            const auto& panels = scene.ListPanel();
            int initialised = 0;
            // mCountPanelLoaded persists between frames, so the loop resumes where it stopped.
            // Five flagged panels take three frames (2, 2, 1), and the third goes straight on to
            // Update. Null and unflagged panels are passed over without using up the quota of two.
            while (mCountPanelLoaded < panels.size()) {
                const auto& panel = panels[mCountPanelLoaded];
                if (!panel || !panel->IsInitWhenLoadScene()) {
                    ++mCountPanelLoaded;
                    continue;
                }
                // Leaves the while loop only; the counter still points at this panel, so it is the
                // first one handled next frame.
                if (initialised == 2)
                    break;
                panel->OnUIInit();
                ++initialised;
                ++mCountPanelLoaded;
            }
            if (mCountPanelLoaded < panels.size())
                break;
            if (mNextPanel) {
                // _UpdatePanel runs after this in the same update(), so the panel takes its first
                // step in this very frame. The same holds for the HUD below.
                mCurrentPanel = mNextPanel;
                mCurrentPanel->State(EBaseState::Init);
            }
            if (auto& hud = scene.HUDPanel()) {
                if (hud->IsInitWhenLoadScene())
                    hud->OnUIInit();
                // Init is set even when OnUIInit has just run; _UpdateHUDPanel sees that the HUD
                // is loaded and goes straight on to Enter.
                hud->State(EBaseState::Init);
            }
            scene.State(ESceneState::Update);
            break;
        }
        case ESceneState::Update:
            if (mNextScene && mNextScene != mCurrentScene)
                scene.State(ESceneState::Unload);
            break;
        case ESceneState::Idle:
            break;
    }
}

// Being static, it needs no manager on the worker thread that runs it.
void MyUIManager::_CollectGC() {
    // Hands the memory freed by the unloaded scene back to the system; touches no engine object.
    malloc_trim(0);
}

// Panels.

void MyUIManager::ShowPanel(EPanelID panelID) {
    if (!mCurrentScene)
        return;
    auto panel = findPanel(*mCurrentScene, panelID);
    if (!panel)
        return;
    // With nothing showing, the panel starts at once. Otherwise the current one stays until
    // _UpdatePanel has walked it out.
    if (!mCurrentPanel) {
        mCurrentPanel = panel;
        mCurrentPanel->State(EBaseState::Init);
    }
    // Must also be set for a panel that has just become current: Update compares the two and would
    // send the panel to Exit if they differed. Asking for the current panel while it is in Update
    // cancels a pending switch; once it is at Exit or Invisible, it leaves and then enters again.
    mNextPanel = panel;
}

// For a switch between loaded panels, frame 1 runs Update and Exit, frame 2 Invisible, frame 3
// Init and Enter, and frame 4 Visible. A target that is not loaded needs a fifth, because Init
// stops after OnUIInit.
void MyUIManager::_UpdatePanel(float deltaTime) {
    if (!mCurrentPanel)
        return;
    auto panel = mCurrentPanel;  // kept alive through a swap
    switch (panel->State()) {
        case EBaseState::Init:
            panel->State(EBaseState::Enter);
            if (!panel->IsLoaded()) {
                panel->OnUIInit();
                break;
            }
            [[fallthrough]];
        case EBaseState::Enter:
            panel->OnUIEnter();
            panel->State(EBaseState::Visible);
            break;
        case EBaseState::Visible:
            // Called again each frame until it returns true, so a panel can hold back its updates
            // until it is fully shown.
            if (panel->OnUIVisible())
                panel->State(EBaseState::Update);
            break;
        case EBaseState::Update:
            if (panel == mNextPanel) {
                panel->OnUIUpdate(deltaTime);
                break;
            }
            panel->State(EBaseState::Exit);
            [[fallthrough]];
        case EBaseState::Exit:
            panel->OnUIExit();
            panel->State(EBaseState::Invisible);
            break;
        case EBaseState::Invisible:
            // The next panel is promoted only once this one reports that it is gone, so the two
            // are not stepped side by side.
            if (panel->OnUIInvisible()) {
                if (auto* root = panel->Root())
                    root->setActive(false);
                mCurrentPanel = mNextPanel;
                if (mCurrentPanel)
                    mCurrentPanel->State(EBaseState::Init);
            }
            break;
        case EBaseState::Idle:
            break;
    }
}

// Follows the panel's entry path but has no exit path: a HUD leaves only in the scene's Unload
// step, which sets it to Idle, and Idle lands in the default case.
void MyUIManager::_UpdateHUDPanel(float deltaTime) {
    if (!mCurrentScene || !mCurrentScene->HUDPanel())
        return;
    auto hud = mCurrentScene->HUDPanel();
    switch (hud->State()) {
        case EBaseState::Init:
            hud->State(EBaseState::Enter);
            if (!hud->IsLoaded()) {
                hud->OnUIInit();
                break;
            }
            [[fallthrough]];
        case EBaseState::Enter:
            hud->OnUIEnter();
            hud->State(EBaseState::Visible);
            break;
        case EBaseState::Visible:
            if (hud->OnUIVisible())
                hud->State(EBaseState::Update);
            break;
        case EBaseState::Update:
            hud->OnUIUpdate(deltaTime);
            break;
        default:
            break;
    }
}

void MyUIManager::RegisterPanel(std::shared_ptr<MyUIPanel> panel) {
    // Trimming before the push keeps the history at eight or fewer: with entries 1 to 8 stored,
    // adding 9 leaves 2 to 9.
    while (mListPanel.size() >= LIMIT_STACK_PANEL)
        mListPanel.erase(mListPanel.begin());
    mListPanel.push_back(std::move(panel));
}

std::shared_ptr<MyUIPanel> MyUIManager::GetPreviousPanel() {
    if (mListPanel.empty())
        return mCurrentPanel;
    std::shared_ptr<MyUIPanel> removed;
    // Pops from the newest entry back to the first whose ID differs from the current panel's. With
    // B current and a history of A, B, B, both B entries are dropped and A is returned, leaving
    // the history empty. Null entries are dropped as well.
    while (!mListPanel.empty()) {
        removed = mListPanel.back();
        mListPanel.pop_back();
        if (removed && (!mCurrentPanel || removed->ID() != mCurrentPanel->ID()))
            return removed;
    }
    // Reached when no entry differed: the last one popped is returned, or the current panel if
    // that entry was null. The result can be null when there is no current panel either.
    return removed ? removed : mCurrentPanel;
}

// Popups.

std::shared_ptr<MyUIPopup> MyUIManager::_CreatePopup(EPopupID popupID) {
    switch (popupID) {
        case EPopupID::DialogWithoutButtons:
            return std::make_shared<MyUIDialogWithoutButtons>(popupID, "DialogWithoutButtonsPopup");
        case EPopupID::DialogWith1Button:
            return std::make_shared<MyUIDialogWith1Button>(popupID, "DialogWith1ButtonPopup");
        case EPopupID::DialogWith2Buttons:
            return std::make_shared<MyUIDialogWith2Buttons>(popupID, "DialogWith2ButtonsPopup");
        // Without a customPopup function this case breaks out to the same error line and null
        // result as an unknown ID.
        case EPopupID::CustomPopup:
            if (content_().customPopup)
                return content_().customPopup(popupID, "CustomPopup");
            break;
        default:
            break;
    }
    engine::Log::error("[MyUIManager] _CreatePopup() - could not find setup of \"" + PopupIDName(popupID) +
                       "\"");
    return nullptr;
}

std::shared_ptr<MyUIPopup> MyUIManager::ShowPopup(EPopupID popupID) {
    // Created before the list is touched, so a failed creation leaves the open popups as they
    // were.
    auto popup = _CreatePopup(popupID);
    if (!popup)
        return nullptr;
    // Walks backwards so that erasing slot i does not shift the slots still to be visited. Null
    // slots left by finished popups are swept out on the way.
    for (size_t i = mListPopup.size(); i-- > 0;) {
        auto& entry = mListPopup[i];
        if (!entry) {
            mListPopup.erase(mListPopup.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (entry->ID() == popupID) {
            // The popup it replaces leaves first, so that its listeners on the shared root go with it.
            auto replaced = entry;
            mListPopup.erase(mListPopup.begin() + static_cast<std::ptrdiff_t>(i));
            // A popup at Invisible has already had its OnUIExit, so it is not called a second
            // time.
            if (replaced->State() != EBaseState::Invisible && replaced->State() != EBaseState::Idle)
                replaced->OnUIExit();
        }
    }
    popup->State(EBaseState::Init);
    // Runs the Init step now, so the caller gets a popup that has been through OnUIInit and stands
    // at Enter. OnUIEnter follows in a later update().
    _UpdatePopup(popup, 0);
    if (auto* root = popup->Root())
        root->setAsLastSibling();
    mListPopup.push_back(popup);
    return popup;
}

// Takes the list slot by reference so that it can empty it. Unlike a panel, a popup always ends
// its turn after Init, even when it is already loaded.
void MyUIManager::_UpdatePopup(std::shared_ptr<MyUIPopup>& entry, float deltaTime) {
    if (!entry)
        return;
    // This copy keeps the popup alive while its callbacks run, even if they remove it from the
    // list.
    auto popup = entry;
    switch (popup->State()) {
        case EBaseState::Init:
            if (!popup->IsLoaded())
                popup->OnUIInit();
            popup->State(EBaseState::Enter);
            break;
        case EBaseState::Enter:
            popup->OnUIEnter();
            popup->State(EBaseState::Visible);
            break;
        case EBaseState::Visible:
            if (popup->OnUIVisible())
                popup->State(EBaseState::Update);
            break;
        case EBaseState::Update:
            popup->OnUIUpdate(deltaTime);
            break;
        case EBaseState::Exit:
            popup->OnUIExit();
            popup->State(EBaseState::Invisible);
            break;
        case EBaseState::Invisible:
            if (popup->OnUIInvisible()) {
                if (auto* root = popup->Root())
                    root->setActive(false);
                // The slot is cleared rather than erased, so the indices of the loop in update()
                // stay valid. ShowPopup or a scene unload removes it later.
                entry = nullptr;
            }
            break;
        case EBaseState::Idle:
            break;
    }
}

// Popups are only marked here: OnUIExit and then OnUIInvisible run in their following steps. The
// waiting popup has no such states and disappears at once.
void MyUIManager::HideAllPopups(bool isHideWaitingPopup) {
    for (auto& popup : mListPopup)
        if (popup)
            popup->State(EBaseState::Exit);
    if (isHideWaitingPopup)
        HideWaitingPopup();
}

// Canvases, camera and overlays.

void MyUIManager::_InitCanvas() {
    auto& w = world();
    mCanvas = findInScene(w, "Canvas");
    mCanvasOnTop = findInScene(w, "CanvasOnTop");
    // A missing canvas is logged but does not stop the scene from loading; the overlay steps
    // return early if the top canvas is absent.
    for (const auto* name : {"Canvas", "CanvasOnTop"})
        if (!findInScene(w, name))
            engine::Log::error(std::string("[MyUIManager] OnUIInit() - could not find \"") + name +
                               "\" in scene \"" + activeSceneName(w) + "\"");
    // The orders -99 and 99 put the top canvas above the normal one and leave room between them.
    // They are set only when both canvases exist.
    if (mCanvas && mCanvasOnTop) {
        if (auto* canvas = mCanvas->getComponent<engine::Canvas>())
            canvas->sortingOrder = -99;
        if (auto* canvas = mCanvasOnTop->getComponent<engine::Canvas>())
            canvas->sortingOrder = 99;
    }
}

void MyUIManager::_InitCamera() {
    SceneObject* holder = findInScene(world(), "UICamera");
    // A scene without a UI camera gets one of its own, so that the lookup below has a camera to
    // find.
    if (!holder) {
        holder = &SceneObject::create("UICamera");
        holder->addComponent<engine::Camera>();
        holder->localPosition = {0, 1, -10};
    }
    mCameraUI = holder->getComponent<engine::Camera>();
}

// Falls back to an empty object both when the path cannot be located and when loading or
// instantiating throws a TemplateError; other exceptions pass through. The caller fills the empty
// object through FakeStructure after handing it over as Root, since FakeStructure builds below
// that root.
SceneObject* MyUIManager::_LoadOverlay(const std::string& name, const std::string& path, const char* step,
                                       bool& isFake) {
    SceneObject* top = mCanvasOnTop.get();
    auto& w = world();
    SceneObject* root = nullptr;
    bool fake = !w.resources().locate(path);
    if (!fake) {
        try {
            engine::Templates::of(w).load(path);
            root = &engine::Templates::of(w).instantiateOrThrow(path, top);
        } catch (const engine::TemplateError&) {
            fake = true;
        }
    }
    if (fake) {
        engine::Log::error(std::string("[MyUIManager] ") + step + " - could not find file \"" + path + "\"");
        engine::Log::error(std::string("[MyUIManager] ") + step + " - a fake " + name + " created");
        root = &SceneObject::create(name, top);
    }
    // Overlays start hidden until they are shown. The fixed name lets the lookup by child name in
    // the init methods find this object again.
    root->setActive(false);
    root->setName(name);
    isFake = fake;
    return root;
}

void MyUIManager::_InitWaitingPopup() {
    if (!mCanvasOnTop)
        _InitCanvas();
    SceneObject* top = mCanvasOnTop.get();
    if (!top)
        return;
    // The root is taken from three places in turn: the one already held, a child of the top canvas
    // with that name, and last _LoadOverlay. Repeated calls therefore reuse the existing popup.
    if (!mCurrentWaitingPopup.Root())
        mCurrentWaitingPopup.Root(MyUtilities::FindChildObject(top, "WaitingPopup"));
    if (!mCurrentWaitingPopup.Root()) {
        bool fake = false;
        mCurrentWaitingPopup.Root(
            _LoadOverlay("WaitingPopup", "Templates/UI/Specials/WaitingPopup", "_InitWaitingPopup()", fake));
        if (fake)
            mCurrentWaitingPopup.FakeStructure();
    }
    SceneObject* root = mCurrentWaitingPopup.Root();
    if (root->parent() != top)
        return;
    // Keeps the waiting popup just below the toast: with five children the toast is at index 4 and
    // the popup goes to 3.
    if (mCurrentToastNotification.Root() && mCurrentToastNotification.Root()->parent() == top)
        root->setSiblingIndex(static_cast<int>(top->childCount()) - 2);
    else
        root->setAsLastSibling();
}

void MyUIManager::_InitToastNotification() {
    if (!mCanvasOnTop)
        _InitCanvas();
    SceneObject* top = mCanvasOnTop.get();
    if (!top)
        return;
    if (!mCurrentToastNotification.Root())
        mCurrentToastNotification.Root(MyUtilities::FindChildObject(top, "ToastNotification"));
    if (!mCurrentToastNotification.Root()) {
        bool fake = false;
        mCurrentToastNotification.Root(_LoadOverlay("ToastNotification",
                                                    "Templates/UI/Specials/ToastNotification",
                                                    "_InitToastNotification()", fake));
        if (fake)
            mCurrentToastNotification.FakeStructure();
    }
    // Moved to the end on each call, so the toast is drawn over anything added to the canvas
    // since.
    if (SceneObject* root = mCurrentToastNotification.Root(); root->parent() == top)
        root->setAsLastSibling();
}

void MyUIManager::ShowWaitingPopup(EWaitingPopupID popupID) {
    // Looks the root up again first, so showing also works when no scene step has prepared the
    // overlay yet. Without a top canvas and a root, Show does nothing.
    _InitWaitingPopup();
    mCurrentWaitingPopup.Show(popupID);
}

void MyUIManager::HideWaitingPopup() {
    mCurrentWaitingPopup.Hide();
}

void MyUIManager::ShowToastNotification(const std::string& content, EToastDuration duration) {
    // The enum's values are milliseconds and the timer counts in the unit of deltaTime, seconds: a
    // value of 2000 becomes 2.0.
    ShowToastNotification(content, static_cast<float>(static_cast<int>(duration)) / 1000.0f);
}

void MyUIManager::ShowToastNotification(const std::string& content, float duration) {
    _InitToastNotification();
    mCurrentToastNotification.Toast(content, duration);
}

// Start.

namespace {
// Whether a MyUIStart has shown its default: one flag per world, in its run state.
struct StartedFlag {
    bool started = false;
};
bool& startedFlag(engine::World& world) {
    return world.runState<StartedFlag>().started;
}
}  // namespace

bool MyUIStart::IsStarted() {
    return startedFlag(engine::World::current());
}

void MyUIStart::start() {
    // Only an exact 0 shows here. A negative delay is left to the first update().
    if (!startedFlag(world()) && mDelayTime == 0)
        _ShowDefaultScene();
}

void MyUIStart::update() {
    if (startedFlag(world()))
        return;
    // With a delay of 0.05 and frames of 0.02 the rest is 0.03, 0.01, then -0.01, so the scene is
    // shown on the third update.
    mDelayTime -= world().time().deltaTime;
    if (mDelayTime <= 0)
        _ShowDefaultScene();
}

void MyUIStart::_ShowDefaultScene() {
    // Set before ShowScene and whatever its outcome, so an unknown default scene also uses up the
    // single start of this world.
    startedFlag(world()) = true;
    MyUIManager::Instance()->ShowScene(mDefaultScene, mDefaultPanel);
}

}  // namespace MyClasses
