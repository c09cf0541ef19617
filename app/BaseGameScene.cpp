/*
 * Keeps the dialogs open over a scene in dStack: opening pushes a dialog, sends the one below to
 * the background and puts the overlay under the new top, and closing brings the next one forward
 * again. Dialogs that come before OnLoaded wait in preservedDialogs and go through AddDialog once
 * isLoaded is set. A closed dialog is marked as closing, told through OnClose and destroyed after
 * kDestroyDelay, so its object outlives the hand-over to the next dialog or the scene. Sound,
 * forced update and location calls are passed on to managers or to interfaces looked up in the
 * container.
 */
#include "app/BaseGameScene.h"

#include <algorithm>
#include <exception>

#include "app/AppServices.h"
#include "app/AudioController.h"
#include "app/BaseGameDialog.h"
#include "app/DialogConfirmation.h"
#include "app/DialogLoading.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ILocationAccessFlow.h"
#include "app/IMenuNavigation.h"
#include "app/ISceneController.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace app {

namespace {

// Takes the action by value so that the routine owns it: the caller's function object is gone by
// the time the wait ends.
engine::Routine RunAfter(std::function<void()> action, double delaySeconds) {
    co_await engine::waitSeconds(delaySeconds);
    action();
}

}  // namespace

// ---- Managers ----

app::GameManager* BaseGameScene::GameManager() const {
    return gameManager_.get();
}

// The type is written app::GameManager because inside this class the plain name means the method.
void BaseGameScene::SetGameManager(app::GameManager* manager) {
    gameManager_ = manager;
}

app::AudioController* BaseGameScene::AudioController() const {
    return audioController_.get();
}

void BaseGameScene::SetAudioController(app::AudioController* controller) {
    audioController_ = controller;
}

void BaseGameScene::SetGameSceneComponent(engine::Component* component) {
    gameSceneComponent_ = component;
}

// A manager the container lacks leaves the field as it was, so one handed over through a setter is
// kept.
void BaseGameScene::inject(engine::Container& container) {
    if (auto* manager = container.tryResolve<app::GameManager>())
        gameManager_ = manager;
    if (auto* controller = container.tryResolve<ISceneController>())
        sceneController_ = controller;
    if (auto* audio = container.tryResolve<app::AudioController>())
        audioController_ = audio;
}

// ---- Life of a scene ----

engine::Canvas* BaseGameScene::FindCanvas() {
    // The Ref reads as null once the canvas is destroyed, so the lookup runs again then and not
    // just the first time.
    if (!canvas) {
        if (auto* root = MyClasses::MyUtilities::FindRootObject("Canvas"))
            canvas = root->getComponent<engine::Canvas>();
        if (!canvas)
            MyClasses::OstrineDebug::LogError("Canvas == null");
    }
    return canvas.get();
}

// The load listeners run while isLoaded is still false, so a dialog opened by one of them joins
// the waiting list and is stacked below with the others. The flag has to be set before that loop,
// or AddDialog would queue each dialog again.
void BaseGameScene::OnLoaded(const std::string& data) {
    FindCanvas();
    onLoadEvent.invoke(data);
    isLoaded = true;
    if (preservedDialogs.empty())
        return;
    auto waiting = std::move(preservedDialogs);
    preservedDialogs.clear();
    for (auto& item : waiting) {
        // The dialog was destroyed while it waited; the name saved at queueing time is all that is
        // left for the message.
        if (!item.dialog) {
            MyClasses::OstrineDebug::LogError("Cannot find BaseGameDialog in game object " + item.objectName);
            continue;
        }
        AddDialog(item.dialog.get(), item.data);
    }
}

void BaseGameScene::OnBecomeForeground() {
    // With dialogs open the top one stays in front (the scene controller's hand-over brings the scene to
    // the front right after OnLoaded stacked the dialogs that were waiting).
    PruneDestroyedDialogs();
    if (BaseGameDialog* top = TopDialog()) {
        isForeground = false;
        top->OnBecomeForeground();
        return;
    }
    isForeground = true;
    if (auto* navigation = IMenuNavigation::Current())
        navigation->SetNewStateName(&object());
}

void BaseGameScene::OnBecomeBackground() {
    isForeground = false;
}

// Hiding deactivates the whole object, so an action a covered dialog started with CallActionDelay
// is lost if it is still waiting.
void BaseGameScene::OnHide() {
    if (object().activeSelf())
        object().setActive(false);
}

void BaseGameScene::OnShow() {
    if (!object().activeSelf())
        object().setActive(true);
}

// ---- The dialog stack ----

BaseGameDialog* BaseGameScene::TopDialog() const {
    return dStack.empty() ? nullptr : dStack.back().get();
}

engine::Image* BaseGameScene::OverlayImage() const {
    return overlayImg.get();
}

// A destroyed dialog leaves a null Ref behind. Methods that act on the top call this first;
// otherwise TopDialog could return nullptr although live dialogs lie further down.
void BaseGameScene::PruneDestroyedDialogs() {
    std::erase_if(dStack, [](const engine::Ref<BaseGameDialog>& d) { return !d; });
}

void BaseGameScene::AddDialog(BaseGameDialog* dialog, const std::string& data) {
    if (!dialog || dialog->isDestroyed()) {
        MyClasses::OstrineDebug::LogError("Cannot find BaseGameDialog in game object " +
                               std::string(dialog ? dialog->object().name() : "null"));
        return;
    }
    // Waiting dialogs are neither parented nor shown by this class; all of that happens when
    // OnLoaded calls this method again.
    if (!isLoaded) {
        preservedDialogs.push_back({dialog, data, dialog->object().name()});
        return;
    }
    engine::Canvas* target = FindCanvas();
    if (!target)
        return;
    PruneDestroyedDialogs();

    if (BaseGameDialog* covered = TopDialog()) {
        covered->OnBecomeBackground();
        // The whole string must match: "DoNotHideParent" keeps the covered dialog visible, while
        // "DoNotHideParent,x" hides it.
        if (data != kDoNotHideParent)
            covered->OnHide();
    } else {
        OnBecomeBackground();
    }

    // Pushed before the hooks run, so TopDialog already returns this dialog inside them, and
    // UpdateOverlay, which looks at the stack, shows the overlay and does not fade it out.
    dStack.emplace_back(dialog);
    dialog->object().setParent(&target->object());
    dialog->OnLoaded(data);
    dialog->OnBecomeForeground();
    dialog->OnShow();

    // The overlay takes the dialog's index and the dialog then moves to the end. With children
    // panel, overlay, D1, D2 and D2 being new, the overlay goes to index 3, above D2; moving D2
    // last gives panel, D1, overlay, D2. Swapping the two steps would leave the overlay over the
    // dialog.
    UpdateOverlay(dialog->object().siblingIndex());
    dialog->object().setAsLastSibling();
}

// Looks for the dialog itself and does not simply pop the end, because its OnClose may have opened
// another dialog above it. A reverse iterator's base() is one place past its element, hence the
// std::next: for the last of three, it gives the position of index 2.
void BaseGameScene::RemoveFromStack(BaseGameDialog& dialog) {
    auto it = std::find_if(dStack.rbegin(), dStack.rend(),
                           [&](const engine::Ref<BaseGameDialog>& d) { return d.get() == &dialog; });
    if (it != dStack.rend())
        dStack.erase(std::next(it).base());
}

void BaseGameScene::DestroyLater(BaseGameDialog& dialog) {
    world().destroy(dialog.object(), kDestroyDelay);
}

// Expects closed to be off the stack already. With children panel, D1, overlay, D2 and D2 closing,
// the overlay moves to index 1 and D1 to the end; D2 is then lifted over it, which gives panel,
// overlay, D1, D2.
void BaseGameScene::RevealNextDialog(BaseGameDialog& closed) {
    PruneDestroyedDialogs();
    if (BaseGameDialog* top = TopDialog()) {
        UpdateOverlay(top->object().siblingIndex());
        top->object().setAsLastSibling();
        top->OnBecomeForeground();
        top->OnShow();
        // The closed dialog stays above everything while it goes.
        closed.object().setAsLastSibling();
    } else {
        UpdateOverlay(-1);
        OnBecomeForeground();
    }
    DestroyLater(closed);
}

// A call for a dialog that is not on top does nothing, so a second close of the same dialog is
// ignored once it has left the stack.
void BaseGameScene::CloseDialog(BaseGameDialog* dialog, const std::string& data) {
    PruneDestroyedDialogs();
    if (dStack.empty() || !dialog || TopDialog() != dialog || !FindCanvas())
        return;
    dialog->BeginClosing();
    dialog->OnClose(data);
    RemoveFromStack(*dialog);
    RevealNextDialog(*dialog);
}

void BaseGameScene::CloseCurrentDialog(const std::string& data) {
    PruneDestroyedDialogs();
    if (dStack.empty() || !FindCanvas())
        return;
    BaseGameDialog* top = TopDialog();
    // A top dialog that refuses the back key stops the whole call: no dialog below it is tried,
    // and the loading dialog is left alone too.
    if (!top->CanBeClosedByPhysicalBackBtn())
        return;
    top->BeginClosing();
    // Works on a copy of the action, which stays valid if the action replaces or clears the
    // dialog's member. The dialog is still on the stack while it runs.
    if (auto popAction = top->onClosePopDialogAction)
        popAction(object());
    top->OnClose(data);
    RemoveFromStack(*top);
    RevealNextDialog(*top);

    // The shared handle is emptied before FinishedLoading, so code run from there no longer finds
    // a loading dialog.
    if (DialogLoading* loading = app::GameManager::mLoadingDialog().get()) {
        app::GameManager::mLoadingDialog().reset();
        loading->FinishedLoading("");
    }
}

// The close sound comes before the checks, so it is also played when the call then closes nothing.
void BaseGameScene::CloseAllDialog(BaseGameDialog* dialog, const std::string& data) {
    PlayInterfaceSound(SFX_ID::CLOSE);
    PruneDestroyedDialogs();
    if (dStack.empty() || !dialog || TopDialog() != dialog || !FindCanvas())
        return;

    // Unlike in CloseDialog, the dialog leaves the stack before its OnClose, which therefore sees
    // the one below as the top. Its own CanBeClosedIndirectly is not asked, since it is closed
    // directly.
    dStack.pop_back();
    dialog->BeginClosing();
    dialog->OnClose(data);
    DestroyLater(*dialog);

    restoredDialogs.clear();
    // Works from the top down. With A, B, C, D from the bottom, D closing and only B closable
    // indirectly, restoredDialogs becomes C, A; pushing it back in reverse gives A, C, with C on
    // top.
    while (!dStack.empty()) {
        engine::Ref<BaseGameDialog> below = dStack.back();
        dStack.pop_back();
        if (!below)
            continue;
        if (below->CanBeClosedIndirectly()) {
            below->BeginClosing();
            below->OnClose(data);
            DestroyLater(*below);
        } else {
            restoredDialogs.push_back(below);
        }
    }

    if (restoredDialogs.empty()) {
        UpdateOverlay(-1);
        OnBecomeForeground();
        return;
    }
    // Back in their old order: the one that was highest is the top again.
    for (auto it = restoredDialogs.rbegin(); it != restoredDialogs.rend(); ++it)
        dStack.push_back(*it);
    restoredDialogs.clear();
    // An OnClose run above may have destroyed a dialog that was kept.
    PruneDestroyedDialogs();
    if (BaseGameDialog* top = TopDialog()) {
        top->OnBecomeForeground();
        top->OnShow();
        UpdateOverlay(top->object().siblingIndex());
        top->object().setAsLastSibling();
    }
}

void BaseGameScene::CloseAllDialog(const std::string& data) {
    PruneDestroyedDialogs();
    if (dStack.empty() || !FindCanvas())
        return;
    // The stack is moved into a local first, so an OnClose that opens or closes dialogs cannot
    // disturb the loop. The dialogs are told from the top down.
    auto closing = std::move(dStack);
    dStack.clear();
    for (auto it = closing.rbegin(); it != closing.rend(); ++it) {
        BaseGameDialog* dialog = it->get();
        if (!dialog)
            continue;
        dialog->BeginClosing();
        dialog->OnClose(data);
        DestroyLater(*dialog);
    }
    UpdateOverlay(-1);
    OnBecomeForeground();
}

// ---- Overlay ----

void BaseGameScene::CreateOverlay(engine::Canvas& target) {
    auto& object = engine::SceneObject::create("Overlay", &target.object());
    engine::RectTransform::of(object);
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    // Clamps, scales to a byte and adds 0.5 so that the cast rounds to nearest: 10 / 255 gives 10
    // and the alpha 0.6 gives 153. As the texture holds the dimming alpha, the fades can run over
    // the renderer's full range of 0 to 1.
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    texture->fill(
        {channel(overlayColor.r), channel(overlayColor.g), channel(overlayColor.b), channel(overlayColor.a)});
    texture->apply();
    auto& image = object.addComponent<engine::Image>();
    image.sprite = engine::Sprite::create(texture, {0, 0, 1, 1}, {0.5f, 0.5f}, 1);
    overlay = &object;
    overlayImg = &image;
}

// The stack decides between showing and fading out, not the index; callers with an empty stack
// pass -1, which is then not used.
void BaseGameScene::UpdateOverlay(int index, const std::string& /*data*/) {
    engine::Canvas* target = FindCanvas();
    if (!target)
        return;
    if (dStack.empty()) {
        if (engine::Image* image = overlayImg.get()) {
            image->crossFadeAlpha(0, kOverlayFadeOut, false);
            // Switched off at once, so the fading overlay does not hold back input to the scene
            // for the 0.2 s.
            image->raycastTarget = false;
        }
        return;
    }
    // One overlay is reused for every dialog and is built again only if it was destroyed.
    if (!overlay || !overlayImg)
        CreateOverlay(*target);
    engine::Image& image = *overlayImg;
    // Starts from clear each time, so the dimming fades in anew whenever the top dialog changes.
    image.setRendererAlpha(0);
    image.crossFadeAlpha(1, kOverlayFadeIn, false);
    image.raycastTarget = true;
    overlay->localScale = engine::Vector3::one();
    // Sized at each use, so a canvas that changed size since the last dialog is still covered.
    engine::RectTransform::of(*overlay).sizeDelta = engine::RectTransform::of(target->object()).size();
    // The parent comes first because the index counts among that parent's children.
    overlay->setParent(&target->object());
    overlay->setSiblingIndex(index);
}

// ---- Sound ----

bool BaseGameScene::SoundEnabled() const {
    // Without a game manager sound counts as off.
    const app::GameManager* manager = GameManager();
    return manager && manager->SOUND_ENABLE();
}

void BaseGameScene::PlayInterfaceSound(SFX_ID id) {
    if (!SoundEnabled())
        return;
    if (app::AudioController* audio = AudioController())
        audio->PlaySfx(id);
}

void BaseGameScene::PlayMusic(std::shared_ptr<engine::AudioClip> clip) {
    if (!SoundEnabled())
        return;
    if (app::AudioController* audio = AudioController())
        audio->PlayMusic(std::move(clip));
}

void BaseGameScene::PlaySfx(std::shared_ptr<engine::AudioClip> clip) {
    if (!SoundEnabled())
        return;
    if (app::AudioController* audio = AudioController())
        audio->PlaySfx(std::move(clip));
}

// Does not ask the sound setting, so music that is already playing can be stopped after sound was
// turned off.
void BaseGameScene::StopMusic() {
    if (app::AudioController* audio = AudioController())
        audio->StopMusic();
}

void BaseGameScene::SetMusicVolume(float value) {
    if (app::AudioController* audio = AudioController())
        audio->SetMusicValue(value);
}

// ---- Small helpers ----

void BaseGameScene::CallActionDelay(std::function<void()> action, float delayInSeconds) {
    // An empty function is dropped here; calling it after the wait would throw.
    if (!action)
        return;
    startRoutine(RunAfter(std::move(action), delayInSeconds));
}

// Failures inside are thrown to the catch below, which logs them and returns an empty size, so
// callers get no exception for a missing scaler or a zero screen size.
engine::Vector2 BaseGameScene::GetUIScreenSize() {
    try {
        engine::Canvas* target = FindCanvas();
        if (!target)
            return {};
        auto* scaler = target->getComponent<engine::CanvasScaler>();
        if (!scaler)
            throw std::runtime_error("the canvas has no scaler");
        const auto& info = world().application().info();
        float width = static_cast<float>(info.screenWidth);
        float height = static_cast<float>(info.screenHeight);
        if (width <= 0 || height <= 0)
            throw std::runtime_error("no screen size");
        // Blends the size that keeps the reference width with the one that keeps its height. For a
        // reference of 800 x 600 on a 1600 x 900 screen these are 800 x 450 and about 1067 x 600;
        // a match of 0.5 gives about 933 x 525.
        if (scaler->uiScaleMode == engine::ScaleMode::ScaleWithScreenSize) {
            float aspect = width / height;
            engine::Vector2 byWidth{scaler->referenceResolution.x, scaler->referenceResolution.x / aspect};
            engine::Vector2 byHeight{aspect * scaler->referenceResolution.y, scaler->referenceResolution.y};
            float t = scaler->matchWidthOrHeight;
            return {engine::lerp(byWidth.x, byHeight.x, t), engine::lerp(byWidth.y, byHeight.y, t)};
        }
        // Canvas units are screen pixels divided by the canvas's scale factor.
        float factor = target->scaleFactor();
        if (factor <= 0)
            throw std::runtime_error("no scale factor");
        return {width / factor, height / factor};
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError(std::string("GetUIScreenSize: ") + e.what());
        return {};
    }
}

// ---- Forced update (the account's prompt) ----

engine::Routine BaseGameScene::ShowDialogUpdateNewVersion() {
    // The prompt is looked up at each call, and this routine ends only when the prompt's own
    // routine does.
    if (auto* prompt = world().container().tryResolve<IForcedUpdatePrompt>())
        co_await prompt->ShowDialogUpdateNewVersion(*this);
}

void BaseGameScene::ForceUpdateNewVerion(const std::string& /*url*/) {
    // Cleared before the lookup, so the flag is reset even when no prompt is bound.
    isCallingShowDialogUpdate = false;
    if (auto* prompt = world().container().tryResolve<IForcedUpdatePrompt>())
        prompt->ForceUpdateNewVerion(*this);
}

void BaseGameScene::CloseUpdateDialogCallBack(const std::string& /*msg*/) {
    isCallingShowDialogUpdate = false;
}

// ---- Location access (the flow itself belongs to the consent layer) ----

namespace {

// Asks the current world at each call and keeps no pointer; with no flow bound, the three methods
// below do nothing.
ILocationAccessFlow* locationFlow() {
    return engine::World::current().container().tryResolve<ILocationAccessFlow>();
}

}  // namespace

engine::Routine BaseGameScene::ShowDialogLocationAccessDeclaration() {
    if (auto* flow = locationFlow())
        co_await flow->ShowDialogLocationAccessDeclaration(*this);
}

void BaseGameScene::ShowNativeRequestLocationDialog(const std::string& data) {
    if (auto* flow = locationFlow())
        flow->ShowNativeRequestLocationDialog(*this, data);
}

void BaseGameScene::OnPermissionResponded(const std::string& message) {
    if (auto* flow = locationFlow())
        flow->OnPermissionResponded(*this, message);
}

// ---- Templates ----

void BaseGameScene::RegisterTemplateType() {
    // CloseAllDialog has two overloads, so the cast is needed to pick the one that takes only the
    // data string.
    engine::ComponentTypes::define<BaseGameScene>("BaseGameScene")
        .field("onLoadEvent", &BaseGameScene::onLoadEvent)
        .field("background", &BaseGameScene::background)
        .method("OnBackButtonPressed", &BaseGameScene::OnBackButtonPressed)
        .method("CloseCurrentDialog", &BaseGameScene::CloseCurrentDialog)
        .method("CloseAllDialog",
                static_cast<void (BaseGameScene::*)(const std::string&)>(&BaseGameScene::CloseAllDialog))
        .method("StopMusic", &BaseGameScene::StopMusic)
        .method("SetMusicVolume", &BaseGameScene::SetMusicVolume);
}

}  // namespace app
