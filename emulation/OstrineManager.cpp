/*
 * Runs one emulated play session. awake builds the emulator, the pace and the loop object and
 * starts the emulation thread; start boots the ROM and moves State from Initing to Playing; from
 * then on update drives the pace and renders the core's picture. The thread's loop reads State to
 * decide whether to step, and writes Shutdowning when it ends. Errors share one path that keeps a
 * text key pending until a dialog opens or the wait runs out. Teardown joins the thread before it
 * destroys the core.
 */
#include "emulation/OstrineManager.h"

#include <pthread.h>
#include <sched.h>

#include <cstring>
#include <exception>

#include "app/BaseGameScene.h"
#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "app/ISceneController.h"
#include "app/SceneOpener.h"
#include "emulation/IGameSaveSlots.h"
#include "emulation/ILocalMultiplayerFeature.h"
#include "emulation/IReWindFeature.h"
#include "emulation/ISixButtonControll.h"
#include "emulation/OstrineUpdate.h"
#include "emulation/VantorTessaro.h"
#include "engine/core/Application.h"
#include "engine/core/Container.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "input/TouchControls.h"
#include "input/runtime/GameInputController.h"
#include "multiplayer/MultiplayerManager.h"
#include "toolkit/MyLocalizationManager.h"

namespace emulation {

namespace {

constexpr const char* kMainMenuScene = "MainMenu";
constexpr const char* kErrorTitle = "_DIALOG_TITLE_GAME_ERROR";
constexpr const char* kRomError = "_DIALOG_CONTENT_ROM_ERROR";
constexpr const char* kSlotError = "_DIALOG_CONTENT_LOAD_SLOT_ERROR";
constexpr const char* kStoppedError = "_DIALOG_CONTENT_GAME_STOPPED";

// The emulation thread at the top real-time priority where the system allows it.
void raisePriority(std::thread& thread) {
    // Real-time scheduling usually needs a privilege, so a refusal is logged and the thread keeps
    // its default policy. pthread_setschedparam returns the error number itself and does not set
    // errno, hence strerror(rc).
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    int rc = pthread_setschedparam(thread.native_handle(), SCHED_FIFO, &param);
    if (rc != 0)
        engine::Log::info(std::string("[Emulation] the emulation thread runs at normal priority (") +
                          std::strerror(rc) + ")");
}

bool online(const app::GameManager* manager) {
    return manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Online;
}

}  // namespace

OstrineManager::OstrineManager() = default;

OstrineManager::~OstrineManager() {
    // A host destroyed without its onDestroy (never woken, or torn down with the world) still joins.
    if (ostrineThread.joinable()) {
        // The loop uses members of this object, so it has to end before they are destroyed. The
        // flag goes up before the pace is stopped, so a loop that returns from the pace finds it
        // set.
        if (updater_)
            updater_->threadShouldStop = true;
        if (pace_)
            pace_->stop();
        ostrineThread.join();
    }
}

bool OstrineManager::ChangeState(ConsoleState from, ConsoleState to) {
    return state_.compare_exchange_strong(from, to);
}

void OstrineManager::inject(engine::Container& container) {
    if (auto* manager = container.tryResolve<app::GameManager>())
        gameManager = manager;
    if (auto* input = container.tryResolve<input::GameInputController>())
        inputController = input;
}

void OstrineManager::awake() {
    StartUp();
}

void OstrineManager::start() {
    GameStart();
}

std::string OstrineManager::BramPath() const {
    if (auto* slots = IGameSaveSlots::Current())
        return slots->GetBramSlotPath();
    return (world().application().persistentDataPath() / "Save" / "Bram.sav").string();
}

void OstrineManager::StartUp() {
    SetState(ConsoleState::Initing);
    if (!gameManager)
        gameManager = world().container().tryResolve<app::GameManager>();
    if (!inputController)
        inputController = world().container().tryResolve<input::GameInputController>();
    auto& factory = world().runState<EmulatorFactory>();
    emulator_ = factory.create ? factory.create() : std::make_unique<VantorTessaro>();
    emulator_->Init();
    // Online both machines start alike: no battery file is read, and the match writes none.
    if (auto* tessaro = dynamic_cast<VantorTessaro*>(emulator_.get()); tessaro && !online(gameManager.get()))
        tessaro->EmulatorSetBramSavePath(BramPath());
    SetFPS(useOstrineThread ? 60 : 65);

    // The pace has to exist before either updater is made, because their constructors read
    // pace()->now() for their starting time.
    pace_ = std::make_unique<EmulationPace>(world().clock());
    if (online(gameManager.get())) {
        auto* match = multiplayer::MultiplayerManager::Instance();
        updater_ = std::make_unique<OstrineUpdateMultiPlayer>(*this, *match, *emulator_);
        match->sendReady();
    } else {
        updater_ = std::make_unique<OstrineUpdateSingle>(*this, *emulator_);
    }
    // The thread holds a raw pointer to the updater that updater_ owns, so updater_ may not be
    // reset or replaced before the join.
    ostrineThread = std::thread([updater = updater_.get()] { updater->Update(); });
    raisePriority(ostrineThread);

    if (auto* input = inputController.get()) {
        input->setEnabled(true);
        input->SetCBInputHasChange(engine::bindRef(this, &OstrineManager::CBInputHasChange));
    }
    input::TouchControls::of(world()).setShowOnTouch(true);
}

void OstrineManager::GameStart() {
    // A name may hold a language placeholder: "game_{0}.bin" with the code "en" becomes
    // "game_en.bin". Just the first {0} is replaced, and a name without it is used as it stands.
    std::string romName = app::GameConfigs::selectedRomName();
    if (auto at = romName.find("{0}"); at != std::string::npos)
        romName.replace(at, 3, app::GameConfigs::ROMLanguageCode());
    auto rom = world().resources().loadBytes(romName);
    // A failed boot leaves State at Initing, so the loop steps no frames, update does not render,
    // and gameStarted_ stays false.
    if (!rom) {
        engine::Log::error("[Emulation] no ROM image at " + romName);
        ShowErrorAndLeave(kRomError);
        return;
    }
    if (!emulator_->StartGame(*rom, static_cast<int>(rom->size()))) {
        engine::Log::error("[Emulation] the core refused the ROM image " + romName);
        ShowErrorAndLeave(kRomError);
        return;
    }
    emulator_->EnableSound(gameManager ? gameManager->SOUND_ENABLE() : true);
    auto* slots = IGameSaveSlots::Current();
    // The chosen slot is used once. Its path is copied and then cleared before the load, so a slot
    // that fails is not picked up again by the next start.
    if (slots && !slots->CurFilePath().empty()) {
        std::string slot = slots->CurFilePath();
        slots->SetCurFilePath({});
        if (!emulator_->LoadGame(slot, VantorTessaro::GAME_CRC)) {
            engine::Log::error("[Emulation] the save slot " + slot + " did not load");
            ShowErrorAndLeave(kSlotError);
            return;
        }
    }
    if (auto* rewind = dynamic_cast<IReWindFeature*>(emulator_.get()))
        rewind->SetupGameReWind(kRewindSeconds);
    emulator_->UpdateSoundContext(true);
    if (auto* picture = mainTexture.get())
        picture->texture = emulator_->GetCurrentTexture();
    app::EventManager::TriggerEvent("ChangeFilter");
    // A swap and not a plain store: if the loop ended during the boot, State is already
    // Shutdowning and must stay so for update to report it.
    if (!ChangeState(ConsoleState::Initing, ConsoleState::Playing))
        return;  // the thread already ended; update() shows why
    gameStarted_ = true;
    // A focus change while starting paused the core: it runs again now if the app has the focus.
    if (hasFocus_)
        emulator_->OnResume();
}

void OstrineManager::update() {
    if (!emulator_)
        return;
    if (!pendingError_.empty()) {
        TryShowError();
        return;
    }
    // Each loop sets Shutdowning when it ends. With the stop flag down nobody asked for that, so
    // it is an error. errorShown_ keeps the dialog from being raised again each frame, while the
    // return still skips the pass and the render.
    if (State() == ConsoleState::Shutdowning && updater_ && !updater_->threadShouldStop.load()) {
        if (!errorShown_)
            ShowErrorAndLeave(kStoppedError);
        return;
    }
    // Playback takes one rewind frame per update and returns before the pass and the normal
    // render. When no more is shown, the rewind state is loaded, the game resumes, and this same
    // update goes on with an ordinary frame.
    if (isPlayingRewindVideo) {
        if (auto* rewind = dynamic_cast<IReWindFeature*>(emulator_.get())) {
            bool shown;
            {
                std::lock_guard lock(lockOstrineObj);
                shown = rewind->RenderFrameRewindBuffer();
            }
            if (shown)
                return;
            isPlayingRewindVideo = false;
            {
                std::lock_guard lock(lockOstrineObj);
                rewind->LoadGameReWindState();
            }
            ResumeGame();
        } else {
            isPlayingRewindVideo = false;
            ResumeGame();
        }
    }
    // Read here and not at the top, since ResumeGame above may have just moved Pausing to Playing.
    // Passes run in Pausing too, so the online loop can still answer requests for machine states.
    ConsoleState state = State();
    if (state == ConsoleState::Playing || state == ConsoleState::Pausing)
        pace_->runPass();
    // Read again because the thread may have ended during the pass and left Shutdowning; the next
    // update then reports it.
    if (State() != ConsoleState::Playing)
        return;
    {
        std::lock_guard lock(lockOstrineObj);
        emulator_->Render();
    }
    if (auto* label = txtFPS.get(); label && label->isActiveAndEnabled())
        label->setText(updater_->fpsMessage);
}

void OstrineManager::onApplicationFocus(bool focused) {
    // Kept even before the core exists, because GameStart reads it to decide whether to resume.
    // Focus that returns while State is Pausing takes the else branch, so a paused game stays
    // paused.
    hasFocus_ = focused;
    if (!emulator_)
        return;
    if (focused && State() == ConsoleState::Playing)
        emulator_->OnResume();
    else
        emulator_->OnPause();
}

void OstrineManager::onDestroy() {
    ShutDown();
}

void OstrineManager::ShutDown() {
    if (shutDown_)
        return;
    shutDown_ = true;
    // Input is cut off first, so that no key change reaches a core that is going away. The core is
    // destroyed after the join, because until then the loop may still be inside one of its calls.
    if (inputController)
        inputController->SetCBInputHasChange(nullptr);
    if (updater_)
        updater_->threadShouldStop = true;
    if (pace_)
        pace_->stop();
    if (ostrineThread.joinable())
        ostrineThread.join();
    if (emulator_)
        emulator_->Destroyed();
    if (gameManager)
        gameManager->SetModePlay(app::PlayingMode::None);
    SetState(ConsoleState::Idle);
}

void OstrineManager::ShowErrorAndLeave(const std::string& contentKey) {
    errorShown_ = true;
    pendingError_ = contentKey;
    errorTries_ = 0;
    TryShowError();
}

bool OstrineManager::TryShowError() {
    if (pendingError_.empty())
        return true;
    auto leave =
        engine::bindRef(this, [](OstrineManager& host, const std::string&) { host.BackToMainMenu(); });
    // Only the game scene's own controller, once loaded, may take the dialog: during the change of scene
    // the one handed over last can still be the menu's.
    auto* controllers = world().container().tryResolve<app::ISceneController>();
    auto* current = controllers ? controllers->CurrentGameScene() : nullptr;
    bool ready = current && current->IsLoaded() && current->object().scene() == object().scene();
    using MyClasses::MyLocalizationManager;
    if (ready && gameManager &&
        gameManager->Dialogs().OpenConfirmation({.title = MyLocalizationManager::LoadKey(kErrorTitle),
                                                 .content = MyLocalizationManager::LoadKey(pendingError_),
                                                 .contentAnchor = engine::TextAnchor::UpperCenter,
                                                 .onConfirm = leave,
                                                 .logFailures = true})) {
        pendingError_.clear();
        return true;
    }
    // The scene takes dialogs a moment after it loads; without one for too long, back to the menu.
    if (++errorTries_ >= kErrorDialogFrames || !gameManager) {
        // The try made in ShowErrorAndLeave counts as the first, so the 299th update after it
        // reaches 300 and gives up, about 5 seconds at 60 frames a second. Without a game manager
        // no dialog can open, and the first try already leaves.
        pendingError_.clear();
        BackToMainMenu();
        return true;
    }
    return false;
}

void OstrineManager::BackToMainMenu() {
    if (auto* opener = world().findObjectOfType<app::SceneOpener>())
        opener->OpenScene(kMainMenuScene);
    else
        world().loadScene(kMainMenuScene);
}

// The swap succeeds from Playing alone, so a second pause, or one during the boot or after the
// loop ended, does not reach the core.
void OstrineManager::PauseGame() {
    if (ChangeState(ConsoleState::Playing, ConsoleState::Pausing))
        emulator_->OnPause();
}

void OstrineManager::ResumeGame() {
    if (!emulator_)
        return;
    if (ChangeState(ConsoleState::Pausing, ConsoleState::Playing))
        emulator_->OnResume();
    // Done even when the swap failed: a resume while already Playing still restores the sound
    // context and applies the current sound setting.
    emulator_->UpdateSoundContext(true);
    emulator_->EnableSound(gameManager ? gameManager->SOUND_ENABLE() : true);
}

void OstrineManager::OnEnterBackGround() {
    emulator_->OnEnterBackGround();
    emulator_->UpdateSoundContext(false);
}

void OstrineManager::OnEnterForeGround() {
    emulator_->OnEnterForeGround();
    emulator_->UpdateSoundContext(true);
}

void OstrineManager::SaveGame(const std::string& filePath, const SaveStateCompleted& callback) {
    bool saved = emulator_ && emulator_->SaveGame(filePath);
    if (callback)
        callback(saved);
}

bool OstrineManager::LoadGame(const std::string& filePath) {
    return emulator_ && emulator_->LoadGame(filePath, VantorTessaro::GAME_CRC);
}

// Zero stands for no score: the machine is not running, the game does not list exactly one
// address, or the read threw.
int OstrineManager::GetLocalTessaroHighScore() {
    ConsoleState state = State();
    if (state != ConsoleState::Playing && state != ConsoleState::Pausing)
        return 0;
    const auto& addresses = app::GameConfigs::hiScoreAddress();
    if (addresses.size() != 1)
        return 0;
    try {
        return emulator_->GetValueAt(addresses[0], app::GameConfigs::isShort(),
                                     app::GameConfigs::isDecimal());
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[Emulation] no high score: ") + e.what());
        return 0;
    }
}

void OstrineManager::SetButtonLayout(int buttonLayout) {
    if (auto* pad = dynamic_cast<ISixButtonControll*>(emulator_.get()))
        pad->EnableSixButtonControll(buttonLayout == 6);
}

int OstrineManager::GetValueAtAddress(uint32_t address, bool isShort, bool isDecimal) {
    return emulator_->GetValueAt(address, isShort, isDecimal);
}
void OstrineManager::SetValueAtAddress(uint32_t address, uint32_t value, bool isShort) {
    emulator_->WriteValueAt(address, value, isShort);
}
int OstrineManager::GetByteAtAddress(uint32_t address) {
    return emulator_->GetByteAt(address);
}
void OstrineManager::SetByteAtAddress(uint32_t address, uint32_t value) {
    emulator_->WriteByteAt(address, value);
}

const std::vector<uint8_t>& OstrineManager::GetRawImgData() {
    return emulator_->GetFrameBuffer();
}

void OstrineManager::SendQuitMessage() {
    if (auto* local = dynamic_cast<ILocalMultiplayerFeature*>(emulator_.get()))
        local->SendQuitMessage();
}

bool OstrineManager::IsInMultiplayerMode() const {
    if (online(gameManager.get()))
        return true;
    auto* local = dynamic_cast<ILocalMultiplayerFeature*>(emulator_.get());
    return local && local->IsInMultiplayerMode();
}

void OstrineManager::ClientReconnect() {
    if (auto* local = dynamic_cast<ILocalMultiplayerFeature*>(emulator_.get()))
        local->ClientReconnect();
}

void OstrineManager::CBInputHasChange() {
    auto* input = inputController.get();
    if (!input || !emulator_)
        return;
    auto mode = gameManager ? gameManager->ModePlay() : app::PlayingMode::Single;
    // Offline the keys go straight to the core. Online they go to the match instead, and the core
    // takes its input from the frames that the online loop fetches, so a key press does not act on
    // this machine directly.
    if (mode == app::PlayingMode::Single || mode == app::PlayingMode::Multiplayer_Local) {
        emulator_->UpdateInput(*input);
    } else if (mode == app::PlayingMode::Multiplayer_Online) {
        if (auto* match = multiplayer::MultiplayerManager::Instance())
            match->sendInput(input::GameInputController::PlayerKeys()[0]);
    }
}

// The value holds two bytes that are written in reverse order: address 1F00 with value A1B2 puts
// B2 at 1F00 and A1 at 1F01. Digits after the fourth are ignored, and a value of fewer than four
// characters ends the call without a write. stoul throws when it finds no hexadecimal digit, which
// leads to the warning.
void OstrineManager::ApplyQuickCheat(const std::string& addressString, const std::string& valueString,
                                     const std::string& description) {
    try {
        auto address = static_cast<uint32_t>(std::stoul(addressString, nullptr, 16));
        if (valueString.size() < 4)
            return;
        auto first = static_cast<uint8_t>(std::stoul(valueString.substr(0, 2), nullptr, 16));
        auto second = static_cast<uint8_t>(std::stoul(valueString.substr(2, 2), nullptr, 16));
        emulator_->WriteRomAt(address, second);
        emulator_->WriteRomAt(address + 1, first);
        engine::Log::info("CHEAT APPLIED: " + description + " | " + addressString + " | " + valueString);
    } catch (const std::exception&) {
        engine::Log::warning("[Emulation] a quick cheat that is not hexadecimal: " + addressString + " " +
                             valueString);
    }
}

// The description is taken by value because the coroutine outlives the call: a reference could
// dangle after the wait.
engine::Routine OstrineManager::RevertROMValue(std::string description, uint32_t address, uint8_t /*value*/) {
    co_await engine::waitSeconds(kCheatRevertSeconds);
    // Checked after the wait, since the entry may have gone meanwhile. Each byte is erased once
    // written back, so a second routine for the same address finds nothing and ends.
    if (!emulator_ || !revertList.contains(address))
        co_return;
    for (uint32_t at : {address, address + 1}) {
        if (auto kept = revertList.find(at); kept != revertList.end()) {
            emulator_->WriteRomAt(at, kept->second);
            revertList.erase(kept);
        }
    }
    engine::Log::info("CHEAT REVERTED: " + description);
}

void OstrineManager::SetFPS(int fps) {
    WRAPPER_TARGET_FPS = fps;
    world().application().setTargetFrameRate(fps);
}

void OstrineManager::SetInputControllerStatus(bool enabled) {
    if (auto* input = inputController.get())
        input->setEnabled(enabled);
}

// Reads the hexadecimal digits as a decimal number, as for binary-coded decimal: 4660 is 0x1234
// and gives 1234. A digit from a to f makes the result 0, so 26, which is 0x1a, gives 0.
int OstrineManager::convertHexValue(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(value));
    int result = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9')
            return 0;
        result = result * 10 + (*c - '0');
    }
    return result;
}

void OstrineManager::AudioSessionInterruptionBegan(const std::string&) {
    emulator_->UpdateSoundContext(false);
}
void OstrineManager::AudioSessionInterruptionEnd(const std::string&) {
    emulator_->UpdateSoundContext(true);
}

void OstrineManager::RegisterTemplateType() {
    engine::ComponentTypes::define<OstrineManager>("OstrineManager")
        .field("mainTexture", &OstrineManager::mainTexture)
        .field("txtFPS", &OstrineManager::txtFPS)
        .method("PauseGame", &OstrineManager::PauseGame)
        .method("ResumeGame", &OstrineManager::ResumeGame);
}

}  // namespace emulation
