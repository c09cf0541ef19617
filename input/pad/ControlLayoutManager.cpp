/*
 * Builds the on-screen pad from stored preferences and keeps its pictures in step with what is
 * held. ApplyControllerLayout chooses pictures, places, colours and sizes and writes them into
 * looks_; registerTouch and draw then read those same looks, so the touch areas and the pictures
 * agree. The order matters: defaults have to fit the screen before controls are placed, and looks
 * have to be complete before they are registered and drawn. After that, update reads the touch
 * state and changes only visibility, sprites and colours.
 */
#include "input/pad/ControlLayoutManager.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "input/TouchControls.h"
#include "toolkit/MyImageController.h"
#include "toolkit/OstrineDebug.h"

namespace input {

namespace {

using controls::ControlType;
using controls::TouchLook;

// Each pair is a distance from the control's side over the screen width, then a height above the
// bottom over the screen height. The rows run d-pad, A, B, C, X, Y, Z, C1, C2, C3;
// SelectDefaultParameters copies them by index, so a row moved here would give its place to
// another control.
struct Defaults {
    ControlLayoutManager::Pair square, wide;
};
// d-pad from the left edge; buttons from the right edge.
constexpr std::array<Defaults, 10> kDefaults{{
    {{0.1409224f, 0.1879883f}, {0.105838f, 0.1881836f}},
    {{0.3194363f, 0.100293f}, {0.2399125f, 0.1003906f}},
    {{0.1879027f, 0.1628906f}, {0.1411179f, 0.1630859f}},
    {{0.0563689f, 0.2255859f}, {0.04233704f, 0.2257812f}},
    {{0.3194363f, 0.2857422f}, {0.2399124f, 0.2860352f}},
    {{0.1879027f, 0.3484875f}, {0.1411179f, 0.3487304f}},
    {{0.0563689f, 0.4111328f}, {0.04233704f, 0.4114258f}},
    {{0.3194363f, 0.2857422f}, {0.2399124f, 0.2860352f}},
    {{0.1879027f, 0.3484875f}, {0.1411179f, 0.3487304f}},
    {{0.0563689f, 0.4111328f}, {0.04233704f, 0.4114258f}},
}};

std::pair<float, float> screen(engine::World& world) {
    const auto& info = world.application().info();
    return {static_cast<float>(info.screenWidth), static_cast<float>(info.screenHeight)};
}

// A relative offset counts in fractions of the screen, so an x above 1 puts the centre beyond the
// right edge.
void moveAside(TouchLook& look, float x) {
    look.unit = TouchLook::OffsetUnit::Relative;
    look.offset = {x, 0};
}

// Object names in the order of Control, since draw indexes this list with the control's number.
constexpr const char* kNames[] = {"DPad", "BtnA",  "BtnB",  "BtnC",  "BtnX",    "BtnY",
                                  "BtnZ", "BtnC1", "BtnC2", "BtnC3", "BtnStart"};

// A round picture of our own: a light disc with a darker rim, or (hollow) the rim alone.
std::shared_ptr<engine::Sprite> disc(uint8_t shade, bool hollow) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Measured from the pixel's centre to the middle of the picture, so r is 1 on the
            // circle that touches the edges. The rim covers r from 0.85 to 1, which is 27.2 to 32
            // pixels out; the corners lie beyond 1 and stay transparent.
            float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
            float r = std::sqrt(dx * dx + dy * dy) / (kSize / 2.0f);
            engine::Color32 c{shade, shade, shade, 0};
            if (r <= 1 && r > 0.85f)
                c = {static_cast<uint8_t>(shade / 2), static_cast<uint8_t>(shade / 2),
                     static_cast<uint8_t>(shade / 2), 230};
            else if (r <= 0.85f && !hollow)
                c.a = 200;
            texture->setPixel(x, y, c);
        }
    texture->apply();
    return engine::Sprite::whole(texture);
}

// The ring with the wedge of one direction slot lit (0 up, clockwise in steps of 45 degrees).
std::shared_ptr<engine::Sprite> ringWithSlot(int slot) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
            float r = std::sqrt(dx * dx + dy * dy) / (kSize / 2.0f);
            // atan2 takes dx first, which gives an angle counted clockwise from up: dx 10 and dy 0
            // make 90 degrees, slot 2. The wedge is lit only between 0.3 and 0.85 of the radius,
            // so the middle stays clear.
            engine::Color32 c{235, 235, 235, 0};
            if (r <= 1 && r > 0.85f)
                c = {118, 118, 118, 230};
            else if (r > 0.3f && r <= 0.85f &&
                     controls::TouchStick::SnapSlot(std::atan2(dx, dy) * 57.29577951f) == slot)
                c.a = 200;
            texture->setPixel(x, y, c);
        }
    texture->apply();
    return engine::Sprite::whole(texture);
}

// The pictures drawn in code, for a pad without skins (no image controller, or a short list).
struct Pictures {
    std::shared_ptr<engine::Sprite> idle = disc(235, false), pressed = disc(150, false),
                                    ring = disc(235, true);
    std::array<std::shared_ptr<engine::Sprite>, 8> slots = [] {
        std::array<std::shared_ptr<engine::Sprite>, 8> out;
        for (int i = 0; i < 8; ++i)
            out[static_cast<size_t>(i)] = ringWithSlot(i);
        return out;
    }();
};
// Drawn at the first call and kept for the run, so later layouts and other managers share the same
// sprites.
const Pictures& pictures() {
    static const Pictures p;
    return p;
}

template <class T>
T orElse(const T& value, const T& fallback) {
    return value ? value : fallback;
}

}  // namespace

// The list is matched to the slots by position alone: entry 0 is the d-pad, 9 is button A and 10
// its pressed picture. A short list leaves the remaining pictures null, to be filled from the
// drawn ones in skin, and entries past kCount are ignored.
ControlLayoutManager::ControllerStyle::ControllerStyle(const std::vector<SpritePtr>& listSprite) {
    SpritePtr* slots[kCount] = {&dPad,
                                &dPad_Up,
                                &dPad_Down,
                                &dPad_Left,
                                &dPad_Right,
                                &dPad_Up_Left,
                                &dPad_Up_Right,
                                &dPad_Down_Left,
                                &dPad_Down_Right,
                                &buttonA,
                                &buttonA_Pressed,
                                &buttonB,
                                &buttonB_Pressed,
                                &buttonC,
                                &buttonC_Pressed,
                                &buttonX,
                                &buttonX_Pressed,
                                &buttonY,
                                &buttonY_Pressed,
                                &buttonZ,
                                &buttonZ_Pressed,
                                &buttonStart,
                                &buttonStart_Pressed,
                                &buttonC1,
                                &buttonC1_Pressed,
                                &buttonC2,
                                &buttonC2_Pressed,
                                &buttonC3,
                                &buttonC3_Pressed};
    for (size_t i = 0; i < kCount && i < listSprite.size(); ++i)
        *slots[i] = listSprite[i];
}

std::pair<ControlLayoutManager::ControllerStyle::SpritePtr, ControlLayoutManager::ControllerStyle::SpritePtr>
ControlLayoutManager::ControllerStyle::Button(Control control) const {
    switch (control) {
        case BTN_A:
            return {buttonA, buttonA_Pressed};
        case BTN_B:
            return {buttonB, buttonB_Pressed};
        case BTN_C:
            return {buttonC, buttonC_Pressed};
        case BTN_X:
            return {buttonX, buttonX_Pressed};
        case BTN_Y:
            return {buttonY, buttonY_Pressed};
        case BTN_Z:
            return {buttonZ, buttonZ_Pressed};
        case BTN_C1:
            return {buttonC1, buttonC1_Pressed};
        case BTN_C2:
            return {buttonC2, buttonC2_Pressed};
        case BTN_C3:
            return {buttonC3, buttonC3_Pressed};
        case BTN_START:
            return {buttonStart, buttonStart_Pressed};
        // The d-pad has no idle and pressed pair, so it yields two null pointers; its pictures
        // come from dPad and Directions.
        case DPAD:
            break;
    }
    return {};
}

// Clockwise from up, the numbering that ringWithSlot and ringSlots_ use. The sprite list goes up,
// down, left, right instead, so entry 2 here is right, not down.
std::array<ControlLayoutManager::ControllerStyle::SpritePtr, 8>
ControlLayoutManager::ControllerStyle::Directions() const {
    return {dPad_Up,   dPad_Up_Right,  dPad_Right, dPad_Down_Right,
            dPad_Down, dPad_Down_Left, dPad_Left,  dPad_Up_Left};
}

void ControlLayoutManager::LoadTextures() {
    // Without an image controller the styles stay as they were, empty on a first load, and skin
    // falls back to the drawn pictures.
    auto* holder = MyClasses::MyImageController::Instance();
    if (!holder)
        return;
    controllerStyles[0] = ControllerStyle(holder->m_ListSpriteModern);
    controllerStyles[1] = ControllerStyle(holder->m_ListSpriteArcade);
    const auto& joy = holder->m_ListSpriteJoy;
    stickRing = !joy.empty() ? joy[0] : nullptr;
    stickKnob = joy.size() > 1 ? joy[1] : nullptr;
}

void ControlLayoutManager::skin(int style) {
    const Pictures& drawn = pictures();
    // Only 0 and 1 are styles; any other value takes the modern pictures.
    const ControllerStyle& chosen = controllerStyles[style == 1 ? 1 : 0];
    // Each branch also resets what the other one sets. Changing from style 0 to 1 clears the slot
    // pictures, and changing back removes the knob, so nothing of the former style remains on the
    // pad.
    if (style == 1) {
        idle_[DPAD] = pressed_[DPAD] = orElse(stickRing, drawn.ring);
        knobPicture_ = orElse(stickKnob, drawn.idle);
        ringSlots_ = {};
    } else {
        idle_[DPAD] = pressed_[DPAD] = orElse(chosen.dPad, drawn.ring);
        knobPicture_ = nullptr;
        auto directions = chosen.Directions();
        for (size_t i = 0; i < directions.size(); ++i)
            ringSlots_[i] = orElse(directions[i], drawn.slots[i]);
    }
    // The two pictures fall back separately: a skin with an idle picture but no pressed one keeps
    // its own idle and gets the drawn pressed disc.
    for (int c = BTN_A; c < kControlCount; ++c) {
        auto [idle, pressed] = chosen.Button(static_cast<Control>(c));
        idle_[static_cast<size_t>(c)] = orElse(idle, drawn.idle);
        pressed_[static_cast<size_t>(c)] = orElse(pressed, drawn.pressed);
    }
}

// The prefix of a control's preference names, as in "btn_a_offset_x", "btn_a_side" and
// "btn_a_scale". Start has an empty one, and ApplyControllerLayout reads neither place nor scale
// for it.
const char* ControlLayoutManager::KeyOf(Control control) {
    static constexpr const char* kKeys[] = {"dpad",  "btn_a",  "btn_b",  "btn_c",  "btn_x", "btn_y",
                                            "btn_z", "btn_c1", "btn_c2", "btn_c3", ""};
    return kKeys[control];
}

// The input each control reports when touched. X, Y and Z act as the two bumpers and the left
// trigger, and Start as Action4, so the numbers do not follow the order of the controls. The d-pad
// has None because it is registered as a stick, not as a button.
ControlType ControlLayoutManager::TypeOf(Control control) {
    static constexpr ControlType kTypes[] = {
        ControlType::None,       ControlType::Action1,     ControlType::Action2,     ControlType::Action3,
        ControlType::LeftBumper, ControlType::RightBumper, ControlType::LeftTrigger, ControlType::Action5,
        ControlType::Action6,    ControlType::Action7,     ControlType::Action4};
    return kTypes[control];
}

const ControlLayoutManager::Pair& ControlLayoutManager::DefaultOf(Control control) const {
    const Pair* pairs[] = {&DPAD_DEF, &BTNA_DEF, &BTNB_DEF,  &BTNC_DEF,  &BTNX_DEF,
                           &BTNY_DEF, &BTNZ_DEF, &BTNC1_DEF, &BTNC2_DEF, &BTNC3_DEF};
    // Start has no pair of its own; sending it to the d-pad's keeps the index within the ten
    // entries.
    return *pairs[control == BTN_START ? DPAD : control];
}

void ControlLayoutManager::SelectDefaultParameters() {
    auto [w, h] = screen(world());
    // Within 0.01 of 4:3 counts as square: 1024 by 768 does, while 1280 by 800, at 1.6, is wide. A
    // height of 0 is wide as well, and the test on h comes first so that nothing is divided by it.
    bool square = h > 0 && std::fabs(w / h - 1.3333334f) <= 0.01f;
    Pair* pairs[] = {&DPAD_DEF, &BTNA_DEF, &BTNB_DEF,  &BTNC_DEF,  &BTNX_DEF,
                     &BTNY_DEF, &BTNZ_DEF, &BTNC1_DEF, &BTNC2_DEF, &BTNC3_DEF};
    for (size_t i = 0; i < kDefaults.size(); ++i)
        *pairs[i] = square ? kDefaults[i].square : kDefaults[i].wide;
}

void ControlLayoutManager::place(Control control, const std::string& defaultSide) {
    auto& prefs = world().prefs();
    auto [w, h] = screen(world());
    std::string key = KeyOf(control);
    const Pair& def = DefaultOf(control);
    float x = prefs.getFloat(key + "_offset_x", def.first);
    float y = prefs.getFloat(key + "_offset_y", def.second);
    std::string side = prefs.getString(key + "_side", defaultSide);
    // An unset side takes the default. The d-pad goes left only for exactly "L" and a button goes
    // right only for exactly "R"; any other stored text puts the control on the opposite side.
    bool left = control == DPAD ? side == "L" : side != "R";
    TouchLook& look = looks_[control];
    look.unit = TouchLook::OffsetUnit::Pixels;
    look.anchor = left ? TouchLook::Anchor::BottomLeft : TouchLook::Anchor::BottomRight;
    // x is a distance inwards, so it turns negative when counted from the right corner. By the
    // wide defaults on a 1920 by 1080 screen, button A gets about -460.6 and 108.4 pixels.
    look.offset = {(left ? x : -x) * w, y * h};
    // The knob follows the ring, so both share one centre; it has a look of its own because its
    // size and picture differ.
    if (control == DPAD) {
        knob_.anchor = look.anchor;
        knob_.unit = look.unit;
        knob_.offset = look.offset;
    }
}

void ControlLayoutManager::ApplyControllerLayout() {
    auto& prefs = world().prefs();
    int layout = prefs.getInt(KEY_BUTTON_LAYOUT, 6);
    buttonLayout_ = layout;
    MyClasses::OstrineDebug::Log("CONTROL", "LOAD BUTTON CONFIG: " + std::to_string(layout));
    // Listeners hear of the layout at once through the call further down; for three buttons they
    // are told a second time after kThreeButtonDelay.
    if (layout == 3)
        invoke([this] { Set3ButtonLayout(); }, kThreeButtonDelay);
    int style = prefs.getInt(KEY_CONTROLLER_STYLE, 0);
    // Every style but 1 snaps to the eight directions. This has to agree with skin, which supplies
    // slot pictures for those styles and a knob for style 1.
    snap_ = style != 1;
    skin(style);
    // Has to run before place, which uses these pairs for controls without a stored position.
    SelectDefaultParameters();

    place(DPAD, "L");
    for (Control c : {BTN_A, BTN_B, BTN_C})
        place(c, "R");
    if (layout == 6) {
        for (Control c : {BTN_X, BTN_Y, BTN_Z})
            place(c, "R");
    } else {
        // Any layout value other than 6 lands here. The three controls stay active, and it is
        // their position past the edge that takes them off the screen. A later change to 6 brings
        // them back, because place rewrites unit, anchor and offset.
        moveAside(looks_[BTN_X], 1.1f);
        moveAside(looks_[BTN_Y], 1.2f);
        moveAside(looks_[BTN_Z], 1.3f);
    }
    moveAside(looks_[BTN_C1], 1.1f);
    moveAside(looks_[BTN_C2], 1.2f);
    moveAside(looks_[BTN_C3], 1.3f);
    // Inactive looks have their touch areas removed by registerTouch and their images hidden by
    // draw.
    for (Control c : {BTN_C1, BTN_C2, BTN_C3})
        looks_[c].active = false;

    if (onButtonLayout)
        onButtonLayout(layout);

    float opacity = prefs.getFloat(KEY_CONTROLLER_OPACITY, 1);
    engine::Color colour{1, 1, 1, opacity};
    knob_.idleColor = knob_.pressedColor = colour;
    // The loop ends at C3, so Start keeps its own colours whatever the stored opacity.
    for (int c = DPAD; c <= BTN_C3; ++c)
        looks_[c].idleColor = looks_[c].pressedColor = colour;

    float d = prefs.getFloat("dpad_scale", 1);
    looks_[DPAD].size = {d * dPadRingSize, d * dPadRingSize};
    knob_.size = {d * dPadKnobSize, d * dPadKnobSize};
    // A, B and C scale from the big size and the rest from the small one, so a stored
    // "btn_x_scale" of 1.5 gives one and a half times smallButtonSize. Start is left out and keeps
    // the size it has.
    for (int c = BTN_A; c <= BTN_C3; ++c) {
        float base = c <= BTN_C ? bigButtonSize : smallButtonSize;
        float f = prefs.getFloat(std::string(KeyOf(static_cast<Control>(c))) + "_scale", 1);
        looks_[c].size = {f * base, f * base};
    }

    // Comes last because both calls turn the finished looks into areas and rectangles; a look
    // changed afterwards would not show until the next layout.
    auto [w, h] = screen(world());
    registerTouch(w, h);
    draw(w, h);
}

// Finds the picture by name under the pad and creates pad and child only when they are missing, so
// applying a layout again reuses the same objects.
engine::Image* ControlLayoutManager::image(const char* name) {
    if (!pad_) {
        auto& pad = engine::SceneObject::create("Pad", &object());
        engine::RectTransform::of(pad).stretchToParent();
        pad_ = &pad;
    }
    engine::SceneObject* child = pad_->findChild(name);
    if (!child) {
        child = &engine::SceneObject::create(name, pad_.get());
        auto& img = child->addComponent<engine::Image>();
        // The pictures must not take pointer events themselves; touches are matched against the
        // areas given to Controls.
        img.raycastTarget = false;
    }
    return child->getComponent<engine::Image>();
}

void ControlLayoutManager::draw(float width, float height) {
    // The canvas may be scaled: its units per screen pixel.
    float units = 1;
    if (auto* rect = engine::RectTransform::find(object()); rect && width > 0) {
        float w = rect->rect().width;
        // A canvas 960 units wide on a 1920 pixel screen gives 0.5, so a control 200 pixels across
        // is drawn 100 units wide. Without a usable width the factor stays 1.
        if (w > 0)
            units = w / width;
    }
    auto placeImage = [&](engine::Image& img, const TouchLook& look) {
        auto& rect = engine::RectTransform::of(img.object());
        // The centre is counted from the left edge, while the rectangle hangs on its own corner,
        // so the screen width is taken off for right-hand controls. A centre at 1459.4 of 1920
        // becomes -460.6, before scaling to canvas units.
        engine::Vector2 corner{look.anchor == TouchLook::Anchor::BottomRight ? 1.0f : 0.0f, 0};
        rect.anchorMin = rect.anchorMax = corner;
        rect.pivot = {0.5f, 0.5f};
        engine::Vector2 c = look.centre(width, height);
        rect.setAnchoredPosition({(c.x - corner.x * width) * units, c.y * units});
        engine::Vector2 s = look.pixelSize(height);
        rect.sizeDelta = {s.x * units, s.y * units};
        img.color = look.idleColor;
        img.object().setActive(look.active);
    };
    for (int c = 0; c < kControlCount; ++c) {
        engine::Image* img = image(kNames[c]);
        img->sprite = idle_[static_cast<size_t>(c)];
        placeImage(*img, looks_[c]);
        images_[static_cast<size_t>(c)] = img;
    }
    engine::Image* knob = image("DPadKnob");
    knob->sprite = knobPicture_;
    placeImage(*knob, knob_);
    // Overrides the state placeImage has just set: the knob shows only for a free stick that has a
    // knob picture.
    knob->object().setActive(!snap_ && knobPicture_);
    knobImage_ = knob;
}

void ControlLayoutManager::update() {
    // The pad shows exactly while the touch controls are on: not during a pause, a tutorial step, or
    // while a hardware controller drives.
    if (auto* pad = pad_.get())
        pad->setActive(TouchControls::of(world()).enabled());
    // Pressed controls show their pressed picture.
    const auto& touch = controls::Controls::of(world());
    // Starts at A because the d-pad's picture follows the stick, handled below.
    for (int c = BTN_A; c < kControlCount; ++c) {
        engine::Image* img = images_[static_cast<size_t>(c)].get();
        if (!img)
            continue;
        ControlType type = TypeOf(static_cast<Control>(c));
        bool held = false;
        for (const auto& b : touch.TouchButtons())
            held = held || (b.type == type && b.held);
        // A null override brings back the idle sprite that draw set. Both sprite and colour are
        // written on every update, so releasing a control needs no step of its own.
        img->overrideSprite = held ? pressed_[static_cast<size_t>(c)] : nullptr;
        img->color = held ? looks_[c].pressedColor : looks_[c].idleColor;
    }
    if (engine::Image* ring = images_[DPAD].get()) {
        const auto* stick = touch.Stick();
        // A snapping stick shows the slot it reports; a free one only that it is held.
        if (stick && stick->pressed)
            ring->overrideSprite = stick->slot >= 0 && stick->slot < 8
                                       ? ringSlots_[static_cast<size_t>(stick->slot)]
                                       : pressed_[DPAD];
        else
            ring->overrideSprite = nullptr;
    }
}

void ControlLayoutManager::registerTouch(float width, float height) {
    auto& touch = controls::Controls::of(world());
    const TouchLook& ring = looks_[DPAD];
    // The stick takes its radius as half the ring's width in pixels, so a stored "dpad_scale"
    // enlarges the touch area along with the picture.
    touch.SetTouchStick(ring.area(width, height), ring.pixelSize(height).x / 2);
    touch.SetTouchStickSnap(snap_);
    touch.SetTouchStickDeadZone(kDPadDeadZone);
    for (int c = BTN_A; c < kControlCount; ++c) {
        const TouchLook& look = looks_[c];
        ControlType type = TypeOf(static_cast<Control>(c));
        // An inactive control is removed explicitly, since an area registered by an earlier layout
        // could otherwise still be pressed.
        if (look.active)
            touch.SetTouchButton(type, look.area(width, height));
        else
            touch.RemoveTouchButton(type);
    }
}

// Only tells the listener; the buttons themselves were already moved by ApplyControllerLayout.
void ControlLayoutManager::Set3ButtonLayout() {
    if (onButtonLayout)
        onButtonLayout(3);
}

void ControlLayoutManager::onEnable() {
    // Start sits at the bottom middle unless the scene placed it.
    TouchLook& start = looks_[BTN_START];
    // An offset of exactly 0, 0 stands for "not placed". The values set here are not zero, so
    // enabling the object again leaves Start alone.
    if (start.offset.x == 0 && start.offset.y == 0) {
        start.unit = TouchLook::OffsetUnit::Relative;
        start.offset = {0.5f, 0.06f};
        start.size = {smallButtonSize, smallButtonSize};
    }
    // Pictures and defaults are loaded even when withPad is false, because StylePicture and
    // DefaultOf depend on them. In that case no pad is drawn and no touch area is registered.
    LoadTextures();
    SelectDefaultParameters();
    if (withPad)
        ApplyControllerLayout();
}

// Gives the idle picture of any style without switching to it: it reads the loaded styles and
// leaves idle_ and pressed_ alone. The choices mirror skin, so for style 1 the d-pad is shown as
// the stick's ring.
std::shared_ptr<engine::Sprite> ControlLayoutManager::StylePicture(int style, Control control) const {
    const Pictures& drawn = pictures();
    const ControllerStyle& chosen = controllerStyles[style == 1 ? 1 : 0];
    if (control == DPAD)
        return style == 1 ? orElse(stickRing, drawn.ring) : orElse(chosen.dPad, drawn.ring);
    return orElse(chosen.Button(control).first, drawn.idle);
}

void ControlLayoutManager::RegisterTemplateType() {
    engine::ComponentTypes::define<ControlLayoutManager>("ControlLayoutManager")
        .field("dPadRingSize", &ControlLayoutManager::dPadRingSize)
        .field("dPadKnobSize", &ControlLayoutManager::dPadKnobSize)
        .field("bigButtonSize", &ControlLayoutManager::bigButtonSize)
        .field("smallButtonSize", &ControlLayoutManager::smallButtonSize)
        .field("withPad", &ControlLayoutManager::withPad);
}

}  // namespace input
