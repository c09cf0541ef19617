/*
 * Turns the active input device into an array of pressed console buttons, rebuilt from zero on
 * each update. update() picks the device and the input mode, then UpdateActionButtons and
 * UpdateDPad mark buttons through set(), and a change is passed on through cbInputHasChange. For
 * hardware pads, SetButtonMapping first boils ActiveController's mapping table down to eight
 * actions, so it has to run again whenever that table changes. The keys, the mode and these
 * actions live in the run state and outlast the component. While the mapping dialog waits for a
 * key, a pressed pad key goes to it and not to the game.
 */
#include "input/runtime/GameInputController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/AppServices.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "input/mapping/ControllerConfig.h"
#include "input/mapping/DialogControllerMapping.h"
#include "input/runtime/ActiveController.h"
#include "input/runtime/GameSettings.h"
#include "input/runtime/IPlayerActionReport.h"
#include "input/runtime/TessaroPlayerActions.h"

namespace input {
namespace {

using controls::ControlType;
using controls::InputDevice;

// Shared by the whole run. The order of actions is also that of kPhysicalKeys and of the ids in
// UpdateActionButtons; the three are matched by index and must change together.
struct Statics {
    GameInputController::InputMode mode = GameInputController::InputMode::TOUCH;
    std::array<int, 8> actions{};  // A, B, X, Y, L1, L2, R1, R2
    std::array<GameInputController::Keys, 2> playerKeys{};
};

Statics& statics() {
    return engine::World::current().runState<Statics>();
}

constexpr const char* kPhysicalKeys[8] = {"A", "B", "X", "Y", "L1", "L2", "R1", "R2"};

struct CodeButton {
    const char* code;
    int button;
};
// The codes a pad key can be mapped to; a code outside this list is passed over by
// MapControllerKeyToTessaroKey.
constexpr CodeButton kPressable[] = {
    {"BTN_A", GameInputController::BTN_A},         {"BTN_B", GameInputController::BTN_B},
    {"BTN_C", GameInputController::BTN_C},         {"BTN_X", GameInputController::BTN_X},
    {"BTN_Y", GameInputController::BTN_Y},         {"BTN_Z", GameInputController::BTN_Z},
    {"BTN_START", GameInputController::BTN_START}, {"BTN_REWIND", GameInputController::BTN_REWIND},
};

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The capture records the face buttons of some pads under their shapes' names.
std::string captureName(const std::string& name) {
    if (name == "Cross")
        return "A";
    if (name == "Circle")
        return "B";
    if (name == "Square")
        return "X";
    if (name == "Triangle")
        return "Y";
    return name;
}

}  // namespace

std::array<GameInputController::Keys, 2>& GameInputController::PlayerKeys() {
    return statics().playerKeys;
}
GameInputController::InputMode& GameInputController::currentInputMode() {
    return statics().mode;
}
int& GameInputController::CONTROLLER_A_ACTION() {
    return statics().actions[0];
}
int& GameInputController::CONTROLLER_B_ACTION() {
    return statics().actions[1];
}
int& GameInputController::CONTROLLER_X_ACTION() {
    return statics().actions[2];
}
int& GameInputController::CONTROLLER_Y_ACTION() {
    return statics().actions[3];
}
int& GameInputController::CONTROLLER_L1_ACTION() {
    return statics().actions[4];
}
int& GameInputController::CONTROLLER_L2_ACTION() {
    return statics().actions[5];
}
int& GameInputController::CONTROLLER_R1_ACTION() {
    return statics().actions[6];
}
int& GameInputController::CONTROLLER_R2_ACTION() {
    return statics().actions[7];
}

GameInputController::GameInputController() = default;
GameInputController::~GameInputController() = default;

void GameInputController::inject(engine::Container& container) {
    gameManager = container.tryResolve<app::GameManager>();
}

void GameInputController::awake() {
    app::RunInstance<GameInputController>::set(this);
    // The keys outlive the component, so a new controller starts by releasing whatever the
    // previous one left pressed.
    PlayerKeys() = {};
    pre_keys = {};
    controls::Controls::of(world());

    // The starting layout; SwapButton and the stored settings below change it, and the name
    // lookups and SaveInputSettings read it.
    mapAction = {{ControlType::Action1, BTN_B},     {ControlType::Action2, BTN_C},
                 {ControlType::Action3, BTN_A},     {ControlType::LeftBumper, BTN_X},
                 {ControlType::RightBumper, BTN_Y}, {ControlType::LeftTrigger, BTN_Z},
                 {ControlType::Action5, BTN_C1},    {ControlType::Action6, BTN_C2},
                 {ControlType::Action7, BTN_C3}};
    mapKeyName = {{BTN_A, "Skill"},     {BTN_B, "Attack"},    {BTN_C, "Jump"},
                  {BTN_X, "Item 01"},   {BTN_Y, "Item 02"},   {BTN_Z, "Item 03"},
                  {BTN_C1, "Combo 01"}, {BTN_C2, "Combo 02"}, {BTN_C3, "Combo 03"}};
    GameSettings::LoadSettings();
    if (auto& data = GameSettings::Data()) {
        // Just these three actions take a stored value; the others start from the layout above.
        for (ControlType type : {ControlType::Action1, ControlType::Action2, ControlType::Action3}) {
            std::string name = controls::controlTypeName(type);
            if (!data->contains(name))
                continue;
            const auto& value = (*data)[name];
            if (value.is_number())
                mapAction[type] = value.get<int>();
            else if (value.is_string()) {
                // stoi throws on text without a leading number or out of range, and the starting
                // button then stays.
                try {
                    mapAction[type] = std::stoi(value.get<std::string>());
                } catch (const std::exception&) {
                }
            }
        }
    }
    // Registered with this as the owner, so that onDestroy can remove it; otherwise the callback
    // would run on a destroyed object.
    world().sceneLoaded.add([this](engine::Scene&, engine::LoadSceneMode) { onSceneLoaded(); }, this);
}

void GameInputController::onDestroy() {
    world().sceneLoaded.removeOwner(this);
    app::RunInstance<GameInputController>::clear(this);
}

void GameInputController::onEnable() {
    isEnableUpdate = true;
    // While the mapping dialog is open the table is left alone, because a reload would replace the
    // mapping being worked on with the stored one.
    if (!ActiveController::isInMappingMode())
        ActiveController::LoadMappingData(false);
    // Comes after the load, since it derives the eight actions from the table.
    SetButtonMapping();
    if (!playerActions)
        playerActions = TessaroPlayerActions::CreateWithDefaultBindings();
}

void GameInputController::onDisable() {
    playerActions.reset();
}

// Remembers the first component on the scene's "Canvas" that implements IPlayGameScene; in a scene
// without one the reference stays empty and holding the menu key opens nothing.
void GameInputController::onSceneLoaded() {
    mPlayGameScene.reset();
    if (auto* canvas = world().find("Canvas"))
        for (const auto& component : canvas->components())
            if (dynamic_cast<app::IPlayGameScene*>(component.get())) {
                mPlayGameScene = component.get();
                break;
            }
}

app::IPlayGameScene* GameInputController::PlayGameScene() const {
    return dynamic_cast<app::IPlayGameScene*>(mPlayGameScene.get());
}

// Finds the console button whose primary or secondary name contains the key. The match is by
// substring and minds case, and the table's order decides: the first entry with a pressable code
// wins. A matching entry with some other code does not end the search.
int GameInputController::MapControllerKeyToTessaroKey(const std::string& key) {
    for (const auto& [code, names] : ActiveController::mappingData()) {
        if (code.find("BTN_") == std::string::npos)
            continue;
        bool taken = (!names.empty() && names[0].find(key) != std::string::npos) ||
                     (names.size() > 1 && names[1].find(key) != std::string::npos);
        if (!taken)
            continue;
        for (const auto& pressable : kPressable)
            if (code == pressable.code)
                return pressable.button;
    }
    return kNoButton;
}

// The result is cached because update() needs it each frame; a change to the mapping table has no
// effect on play until this runs again.
void GameInputController::SetButtonMapping() {
    for (size_t i = 0; i < 8; ++i)
        statics().actions[i] = MapControllerKeyToTessaroKey(kPhysicalKeys[i]);
}

// Both controls must be mapped, otherwise nothing changes.
void GameInputController::SwapButton(ControlType a, ControlType b) {
    auto ia = mapAction.find(a), ib = mapAction.find(b);
    if (ia != mapAction.end() && ib != mapAction.end())
        std::swap(ia->second, ib->second);
}

std::string GameInputController::GetNameBtn(int button) const {
    auto found = mapKeyName.find(button);
    return found == mapKeyName.end() ? std::string() : found->second;
}

// Goes through both maps: in the starting layout Action1 leads to BTN_B and so to "Attack". An
// unmapped control gives an empty text.
std::string GameInputController::GetNameBtnByCtrlType(ControlType type) const {
    auto found = mapAction.find(type);
    return found == mapAction.end() ? std::string() : GetNameBtn(found->second);
}

// Writes into the settings data that is already loaded, so other entries in it are kept; without
// data nothing is saved.
void GameInputController::SaveInputSettings() {
    auto& data = GameSettings::Data();
    if (!data)
        return;
    for (const auto& [type, button] : mapAction)
        (*data)[controls::controlTypeName(type)] = button;
    GameSettings::SaveSettings();
}

// Marks a button as pressed for this update. A combo has no key of its own and presses two others,
// so BTN_C1 sets B and C. The player indexes an array of two without a check and must be 0 or 1.
void GameInputController::set(int player, int button) {
    auto& keys = PlayerKeys()[static_cast<size_t>(player)];
    switch (button) {
        case BTN_C1:
            keys[BTN_B] = keys[BTN_C] = 1;
            break;
        case BTN_C2:
            keys[BTN_A] = keys[BTN_B] = 1;
            break;
        case BTN_C3:
            keys[BTN_A] = keys[BTN_C] = 1;
            break;
        default:
            // A number outside the key array is dropped before it can count as a player action.
            if (button < 0 || button >= NUM_KEYS)
                return;
            keys[static_cast<size_t>(button)] = 1;
    }
    mIsPlayerAction = true;
}

void GameInputController::ClearInput(int player) {
    PlayerKeys()[static_cast<size_t>(player)].fill(0);
}

void GameInputController::update() {
    if (!isEnableUpdate)
        return;
    auto& controls = controls::Controls::of(world());
    const InputDevice* device = controls.ActiveDevice();
    // Only the pair of touch and handheld is switched here, in either direction; another input
    // mode stays as it was set.
    if (!device || device->isTouch()) {
        if (currentInputMode() == InputMode::HANDHELD)
            currentInputMode() = InputMode::TOUCH;
    } else {
        // A hardware pad turns the on-screen controls off, and UpdateActionButtons reads the pad's
        // keys only in that state, so this has to come first.
        controls.SetControlsEnabled(false);
        if (currentInputMode() == InputMode::TOUCH)
            currentInputMode() = InputMode::HANDHELD;
        if (auto* config = ControllerConfig::Instance()) {
            // The configuration follows the device by name; the control ids read below come from
            // its record, so it is changed before the keys are read.
            auto* record = config->CurrentController();
            if (!record || record->Name != device->name())
                config->SetController(device->name());
        }
    }

    // Everything is cleared before reading, so a released key needs no handling: it is simply not
    // set again.
    mIsPlayerAction = false;
    ClearInput(0);
    if (device) {
        UpdateActionButtons(0, *device);
        UpdateDPad(0, *device);
    }
    if (mIsPlayerAction) {
        mIsPlayerAction = false;
        reportPlayerAction();
    }
    // Compared with the state last reported, not with the last frame. The copy is made before the
    // callback, so each new state is passed on once.
    if (cbInputHasChange && PlayerKeys()[0] != pre_keys) {
        pre_keys = PlayerKeys()[0];
        cbInputHasChange();
    }
}

void GameInputController::reportPlayerAction() {
    // Looked up at the first action and again at later ones until it is there, so the report
    // service may be registered late.
    if (!mAnalyticsManager)
        mAnalyticsManager = world().container().tryResolve<IPlayerActionReport>();
    if (mAnalyticsManager)
        mAnalyticsManager->OnPlayerAction();
}

void GameInputController::UpdateActionButtons(int player, const InputDevice& device) {
    auto& controls = controls::Controls::of(world());
    if (device.isTouch()) {
        if (!controls.ControlsEnabled())
            return;
        if (playerActions)
            playerActions->Device = &device;
        // An empty set stands in when there are no player actions, so the conditions below need no
        // null test.
        const TessaroPlayerActions none;
        const TessaroPlayerActions& a = playerActions ? *playerActions : none;
        // held is true for as long as the control is down, down only when the press begins. Menu
        // uses the second, so holding it does not press START again and again. The buttons are
        // fixed here; mapAction plays no part.
        auto held = [&](ControlType t) { return device.IsPressed(t); };
        auto down = [&](ControlType t) { return device.WasPressed(t); };
        if (held(ControlType::Action1) || a.Skill.IsPressed())
            set(player, BTN_A);
        if (held(ControlType::Action2) || a.Hit.IsPressed())
            set(player, BTN_B);
        if (held(ControlType::Action3) || a.Jump.IsPressed())
            set(player, BTN_C);
        if ((down(ControlType::Action4) || a.Menu.WasPressed()) && app::GameConfigs::isInteractableStart())
            set(player, BTN_START);
        if (held(ControlType::LeftBumper) || a.X.WasPressed())
            set(player, BTN_X);
        if (held(ControlType::RightBumper) || a.Y.WasPressed())
            set(player, BTN_Y);
        if (held(ControlType::LeftTrigger) || a.Z.WasPressed())
            set(player, BTN_Z);
        if (held(ControlType::RightTrigger) || a.L2.WasPressed())
            set(player, BTN_REWIND);
        if (held(ControlType::Action5) || a.C1.WasPressed())
            set(player, BTN_C1);
        if (held(ControlType::Action6) || a.C2.WasPressed())
            set(player, BTN_C2);
        if (held(ControlType::Action7) || a.C3.WasPressed())
            set(player, BTN_C3);
        return;
    }
    if (controls.ControlsEnabled())
        return;
    auto* config = ControllerConfig::Instance();
    auto* record = config ? config->CurrentController() : nullptr;
    if (!record)
        return;
    // Same order as the cached actions: index 4 is L1 in both, so the id of L1 meets the action
    // chosen for L1.
    const int ids[8] = {record->A,  record->B,  record->X,  record->Y,
                        record->L1, record->L2, record->R1, record->R2};
    for (size_t i = 0; i < 8; ++i)
        ApplyControllerButtonAction(player, device, ids[i], statics().actions[i]);
}

// Handles one pad key. Ordinary buttons are pressed for as long as the key is down; the one mapped
// to START tells a short press from a long one, so START is sent on release and the settings open
// on a hold.
void GameInputController::ApplyControllerButtonAction(int player, const InputDevice& device, int control,
                                                      int button) {
    const controls::InputControl* c = device.GetControl(control);
    float& timer = mMenuPressTimes[static_cast<size_t>(player)];
    if (c && c->IsPressed()) {
        // The dialog takes the key first, so the key picked for a mapping does not also act in the
        // game.
        if (isKeyBindingEnabled) {
            if (auto* dialog = dialogControllerMapping.get()) {
                dialog->ApplyNewControllerButton(captureName(ActiveController::GetButtonNameFromID(control)));
                return;
            }
            // The dialog that asked for the key is gone: the key is the game's again.
            isKeyBindingEnabled = false;
        }
        if (button != BTN_START) {
            set(player, button);
        } else {
            // Once the timer has reached the threshold this block is skipped until release, so one
            // hold opens the settings once.
            if (timer < BACK_MENU_PRESS_THRESHOLD) {
                // Unscaled time, so the hold is still measured when the game's time is slowed or
                // stopped.
                timer += world().time().unscaledDeltaTime;
                if (timer >= BACK_MENU_PRESS_THRESHOLD) {
                    if (auto* scene = PlayGameScene()) {
                        // Set by hand because set() is not called on this path, and the hold
                        // should be reported as a player action too.
                        mIsPlayerAction = true;
                        scene->OnSettingButtonClicked();
                    }
                }
            }
        }
    } else if (button == BTN_START) {
        // Released before the threshold: a short press, which sends START for this one update.
        // After a long hold the timer is at or over the threshold, so only the reset below
        // happens.
        if (timer > 0 && timer < BACK_MENU_PRESS_THRESHOLD && app::GameConfigs::isInteractableStart())
            set(player, BTN_START);
        timer = 0;
    }
}

bool GameInputController::isOlderSystem(const InputDevice& device) {
    // Decided once for each device id and then remembered, which spares the text search on later
    // frames.
    auto found = olderSystem_.find(device.id());
    if (found != olderSystem_.end())
        return found->second;
    std::string os = lower(controls::Controls::of(world()).operatingSystem);
    bool other = os.find("ios") != std::string::npos || os.find("iphone") != std::string::npos ||
                 os.find("ipad") != std::string::npos;
    // The leading space and the dot pin the major version: "ios 10.3" and "ios 11.4" match, "ios
    // 12.1" does not.
    bool older = other && (os.find(" 10.") != std::string::npos || os.find(" 11.") != std::string::npos);
    olderSystem_[device.id()] = older;
    return older;
}

// Reads directions from raw axes for pads without a known profile. An axis has to leave its dead
// zone, 0.2 sideways and 0.33 up or down, before it counts.
void GameInputController::readGenericAxes(int player, const InputDevice& device, bool olderSystem) {
    for (const auto& control : device.controls()) {
        if (control.isAlias() || !control.reportsActive())
            continue;
        const std::string& handle = control.handle();
        float v = control.value();
        if (handle == "Analog 0") {
            if (v < -0.2f)
                set(player, BTN_LEFT);
            if (v > 0.2f)
                set(player, BTN_RIGHT);
        } else if (handle == "Analog 1") {
            // The vertical axis has the opposite sign on the older systems: 0.5 means up normally
            // and down there.
            if (v < -0.33f)
                set(player, olderSystem ? BTN_UP : BTN_DOWN);
            if (v > 0.33f)
                set(player, olderSystem ? BTN_DOWN : BTN_UP);
        } else if (olderSystem && v > 0) {
            // On the older systems these four handles carry the directions as separate positive
            // values, clockwise from up.
            if (handle == "Analog 4")
                set(player, BTN_UP);
            else if (handle == "Analog 5")
                set(player, BTN_RIGHT);
            else if (handle == "Analog 6")
                set(player, BTN_DOWN);
            else if (handle == "Analog 7")
                set(player, BTN_LEFT);
        }
    }
}

void GameInputController::UpdateDPad(int player, const InputDevice& device) {
    bool generic = !device.isKnown() && !device.isTouch();
    bool older = generic && isOlderSystem(device);
    // Done before the playerActions test below, so on the older systems the raw axes work even
    // without player actions.
    if (generic && older)
        readGenericAxes(player, device, true);
    if (!playerActions)
        return;
    // The actions read from this device, so it has to be set before Move is asked for its value.
    playerActions->Device = &device;

    auto& controls = controls::Controls::of(world());
    std::optional<engine::Vector2> dir;
    const controls::TouchStick* stick = controls.Stick();
    // One source gives the direction: the on-screen stick, then the device, then the Move action.
    // A pressed stick wins even when it is centred, which keeps the others from steering at the
    // same time.
    if (stick && stick->pressed) {
        dir = stick->direction;
    } else if (engine::Vector2 d = device.Direction(); d.x != 0 || d.y != 0) {
        auto* config = ControllerConfig::Instance();
        auto* record = config ? config->CurrentController() : nullptr;
        // The reversal belongs to the pad's record and applies to the device's own direction only,
        // not to the stick or Move.
        if (record && record->IsReverseY)
            d.y = -d.y;
        dir = d;
    } else if (engine::Vector2 m = playerActions->Move.value(); m.x != 0 || m.y != 0) {
        dir = m;
    }
    if (dir) {
        // Going up or down asks for a clearer sideways push, so a slightly slanted push stays
        // vertical: x 0.2 with y 0.5 gives only up, while x 0.2 with y 0 gives right.
        float threshold = std::fabs(dir->y) > 0.2f ? 0.3f : 0.15f;
        if (dir->x < -threshold)
            set(player, BTN_LEFT);
        else if (dir->x > threshold)
            set(player, BTN_RIGHT);
        if (dir->y > 0.2f)
            set(player, BTN_UP);
        else if (dir->y < -0.2f)
            set(player, BTN_DOWN);
    }
    // Adds to what the direction above has set, as set() only presses keys and does not release
    // any.
    if (generic && !older)
        readGenericAxes(player, device, false);
}

}  // namespace input
