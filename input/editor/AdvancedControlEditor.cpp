/*
 * Lets the player move, resize and store the controls of the on-screen pad. The editor turns
 * stored screen fractions into world positions, the raycaster finds the control under a pointer,
 * and the dragger turns press, drag and release into a new place or size. Pictures and labels are
 * drawn on canvases, so their lateUpdate converts the control's world position back to the screen.
 * Position limits depend on side and size, so they are worked out again when either changes. Moves
 * and sizes are written to the prefs only by ApplySettings.
 */
#include "input/editor/AdvancedControlEditor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/DebugLog.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "input/pad/ControlLayoutManager.h"
#include "input/pad/HapticTouch.h"
#include "toolkit/OstrineDebug.h"

namespace input {

namespace {

// The fields of the ten controls (the d-pad and nine buttons), under their names, of a type that has
// them as members dPad, btnA ... btnC3.
template <class Self, class Binder>
Binder defineTenControls(Binder binder) {
    binder.field("dPad", &Self::dPad)
        .field("btnA", &Self::btnA)
        .field("btnB", &Self::btnB)
        .field("btnC", &Self::btnC)
        .field("btnX", &Self::btnX)
        .field("btnY", &Self::btnY)
        .field("btnZ", &Self::btnZ)
        .field("btnC1", &Self::btnC1)
        .field("btnC2", &Self::btnC2)
        .field("btnC3", &Self::btnC3);
    // Handing the binder back lets a caller chain further fields after the ten, as the editor does
    // with its sprites.
    return binder;
}

}  // namespace

namespace {

using CLM = ControlLayoutManager;

// Places a UI object's centre at a screen point, in the units of the canvas it is drawn on.
void placeAtScreenPoint(engine::SceneObject& object, engine::Vector2 screen) {
    // The anchors go to the canvas's bottom left corner so that the anchored position counts from
    // the same corner as screen points. With a scale factor of 2, screen point (800, 600) becomes
    // (400, 300) in canvas units.
    auto& rect = engine::RectTransform::of(object);
    float factor = 1;
    if (auto* canvas = object.getComponentInParent<engine::Canvas>())
        factor = canvas->rootCanvas()->scaleFactor();
    // A factor of zero would divide by zero below, so the point is then taken as canvas units
    // directly.
    if (factor <= 0)
        factor = 1;
    rect.anchorMin = rect.anchorMax = {0, 0};
    rect.pivot = {0.5f, 0.5f};
    rect.setAnchoredPosition({screen.x / factor, screen.y / factor});
}

engine::Vector2 xy(engine::Vector3 v) {
    return {v.x, v.y};
}

}  // namespace

// ---- ButtonOverlay ----

std::string ButtonOverlay::RatioText(float ratio) {
    // to_chars writes the shortest text that reads back as the same float, so 1.2 gives "1.2" but
    // 1 would give just "1". It adds no terminating zero, hence the string is built up to
    // result.ptr.
    if (ratio == 1.0f)
        return "1.0";
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, ratio);
    return std::string(buffer, result.ptr);
}

void ButtonOverlay::ScaleOffsetWithRatio(float ratio) {
    // The offset grows with the control so the label keeps clear of its edge: with baseOffset 40,
    // a ratio of 1.5 puts both parts at (60, 60). Both x values are positive here;
    // KeepInsideScreen may turn them negative afterwards.
    engine::Vector2 offset{baseOffset * ratio, baseOffset * ratio};
    if (engine::Image* image = bg.get())
        engine::RectTransform::of(image->object()).setAnchoredPosition(offset);
    if (engine::Text* label = text.get()) {
        engine::RectTransform::of(label->object()).setAnchoredPosition(offset);
        label->setText(RatioText(ratio));
    }
}

void ButtonOverlay::SetShown(bool shown) {
    if (engine::Image* image = bg.get())
        image->setEnabled(shown);
    if (engine::Text* label = text.get())
        label->setEnabled(shown);
}

void ButtonOverlay::lateUpdate() {
    engine::SceneObject* followed = target.get();
    if (!followed)
        return;
    engine::Vector3 world = followed->position();
    engine::Vector2 screen;
    // The editor's conversion is preferred because it still works without a main camera. A target
    // with no dragger or no editor needs the main camera, and without one the label stays where it
    // was.
    if (auto* dragger = followed->getComponent<ButtonDragger>(); dragger && dragger->advancedControlEditor)
        screen = dragger->advancedControlEditor->WorldToScreen(world);
    else if (engine::Camera* camera = engine::Camera::main(this->world()))
        screen = xy(camera->worldToScreen(world));
    else
        return;
    placeAtScreenPoint(object(), screen);
    KeepInsideScreen(screen.x);
}

void ButtonOverlay::KeepInsideScreen(float screenX) {
    auto* canvas = object().getComponentInParent<engine::Canvas>();
    if (!canvas)
        return;
    float factor = canvas->rootCanvas()->scaleFactor();
    if (factor <= 0)
        factor = 1;
    // Everything is compared in screen pixels, so offsets and widths in canvas units are
    // multiplied by the factor. On a 1920 pixel screen with factor 2, reach 40 and width 100 need
    // 280 pixels: a control at 1600 ends at 1880 and fits, one at 1700 would end at 1980 and is
    // flipped.
    const float screenWidth = static_cast<float>(world().application().info().screenWidth);
    for (engine::Component* part :
         {static_cast<engine::Component*>(bg.get()), static_cast<engine::Component*>(text.get())}) {
        if (!part)
            continue;
        auto& rect = engine::RectTransform::of(part->object());
        engine::Vector2 at = rect.anchoredPosition();
        // The sign may be negative from an earlier flip, so the distance alone is used. That way a
        // label can return to the right once there is room.
        float reach = std::abs(at.x);
        bool fitsRight = screenX + (reach + rect.sizeDelta.x) * factor <= screenWidth;
        // The pivot moves to the edge nearest the control, so the part grows away from it:
        // rightwards from +reach, or leftwards from -reach.
        rect.pivot.x = fitsRight ? 0.0f : 1.0f;
        rect.setAnchoredPosition({fitsRight ? reach : -reach, at.y});
    }
}

void ButtonOverlay::RegisterTemplateType() {
    engine::ComponentTypes::define<ButtonOverlay>("ButtonOverlay")
        .field("bg", &ButtonOverlay::bg)
        .field("text", &ButtonOverlay::text)
        .field("baseOffset", &ButtonOverlay::baseOffset);
}

// ---- AdvancedControlOverlay ----

std::array<ButtonOverlay*, 10> AdvancedControlOverlay::Labels() const {
    return {dPad.get(), btnA.get(), btnB.get(),  btnC.get(),  btnX.get(),
            btnY.get(), btnZ.get(), btnC1.get(), btnC2.get(), btnC3.get()};
}

void AdvancedControlOverlay::RegisterTemplateType() {
    defineTenControls<AdvancedControlOverlay>(
        engine::ComponentTypes::define<AdvancedControlOverlay>("AdvancedControlOverlay"));
}

// ---- ButtonDragger ----

engine::Vector3 ButtonDragger::scaledSize() const {
    float f = CurrentScaleRatio();
    // Built from originalScale rather than the present scale, so repeated calls don't multiply the
    // factor up. The z scale is held at 1.
    return {f * originalScale.x, f * originalScale.y, 1};
}

int64_t ButtonDragger::NowTicks() const {
    return static_cast<int64_t>(std::llround(world().clock().monotonicSeconds() * 1e7));
}

void ButtonDragger::onEnable() {
    // The stored factor is the starting one; a control shown again (the layout switched back to six
    // buttons, the surface shown again) keeps the factor it has been given since.
    if (!storedScaleRead_) {
        storedScaleRead_ = true;
        float stored = world().prefs().getFloat(keyName + "_scale", 1);
        // Exact float comparison works because SavePosition writes a value taken from this same
        // table. A stored value that is not in the table leaves the index as it was.
        for (size_t i = 0; i < scaleRatios.size(); ++i)
            if (scaleRatios[i] == stored) {
                currentRatioIndex = static_cast<int>(i);
                break;
            }
    }
    // The label is an object apart from the control, so it has to be shown and hidden along with
    // it by hand. visible_ outlives a disable, so a control hidden through SetVisible comes back
    // without its label.
    if (ButtonOverlay* label = overlay.get())
        label->SetShown(visible_);
}

void ButtonDragger::onDisable() {
    if (ButtonOverlay* label = overlay.get())
        label->SetShown(false);
    // Ends a press that was under way when the control went off. If the flag stayed set,
    // onPointerDown would ignore the next press.
    mousePressed = false;
    canVibrate = true;
}

void ButtonDragger::start() {
    CalculateBoundaries();
}

void ButtonDragger::update() {
    ClampToBounds();
}

void ButtonDragger::lateUpdate() {
    placePicture();
}

void ButtonDragger::ClampToBounds() {
    // The limits are world coordinates but are applied to the local position, so the control's
    // parent must sit at the world origin, unrotated and unscaled. std::clamp also needs low <=
    // high, which CalculateBoundaries takes care of.
    engine::Vector3& p = object().localPosition;
    p = {std::clamp(p.x, leftBound, rightBound), std::clamp(p.y, lowerBound, upperBound), 0};
}

void ButtonDragger::placePicture() {
    engine::Image* image = picture.get();
    AdvancedControlEditor* editor = advancedControlEditor.get();
    if (!image || !editor)
        return;
    placeAtScreenPoint(image->object(), editor->WorldToScreen(object().position()));
    engine::Camera* camera = editor->ViewCamera();
    float unit = camera ? camera->pixelsPerUnit() : 1;
    float factor = 1;
    if (auto* canvas = image->object().getComponentInParent<engine::Canvas>())
        factor = std::max(canvas->rootCanvas()->scaleFactor(), 1e-6f);
    // World diameter to pixels to canvas units. With radius 0.5, scale 1.2, 100 pixels per unit
    // and a canvas factor of 2, this is 2 * 0.5 * 1.2 * 100 / 2 = 60.
    float diameter = 2 * radius * object().lossyScale().x * unit / factor;
    engine::RectTransform::of(image->object()).sizeDelta = {diameter, diameter};
}

void ButtonDragger::SetVisible(bool visible) {
    visible_ = visible;
    if (engine::Image* image = picture.get())
        image->setEnabled(visible);
    // The flag may be set while the control's object is inactive, as X, Y and Z are in the four
    // button layout. The label must then stay hidden until onEnable shows it.
    if (ButtonOverlay* label = overlay.get())
        label->SetShown(visible && isActiveAndEnabled());
}

void ButtonDragger::Scale(float ratio) {
    // A negative ratio stands for the factor at currentRatioIndex.
    if (ratio < 0)
        ratio = CurrentScaleRatio();
    if (currentRatioIndex == 0)
        object().localScale = originalScale;
    else
        object().localScale = {ratio * originalScale.x, ratio * originalScale.y, 1};
    if (ButtonOverlay* label = overlay.get())
        label->ScaleOffsetWithRatio(ratio);
    CalculateBoundaries();
}

void ButtonDragger::SwitchToNextSize() {
    // Follows the table's order and wraps at its end: 1.0, 1.2, 1.5, 0.8, then 1.0 again. Scale
    // then updates the object, the label and the limits together.
    currentRatioIndex = (currentRatioIndex + 1) % static_cast<int>(scaleRatios.size());
    Scale(CurrentScaleRatio());
}

void ButtonDragger::CalculateBoundaries() {
    scaledRadius = radius * scaleRatios[static_cast<size_t>(currentRatioIndex)];
    AdvancedControlEditor* editor = advancedControlEditor.get();
    if (!editor)
        return;
    // On a view 20 by 10 units centred on the origin, c is (-10, -5) and f is (-1, 1.17). With r =
    // 0.5 the left side allows x from -9.5 to -1.5, the right side mirrors this to 1.5 to 9.5, and
    // y runs from -4.5 to 0.67. The mirroring relies on x = 0 being the middle of the screen.
    engine::Vector2 screen = editor->ScreenSize();
    engine::Vector3 c = editor->ScreenToWorld({0, 0});
    engine::Vector3 f = editor->ScreenToWorld({kRegionWidth * screen.x, kRegionHeight * screen.y});
    float r = scaledRadius;
    float lowX = side == Side::LEFT ? c.x + r : -f.x + r;
    float highX = side == Side::LEFT ? f.x - r : -c.x - r;
    float lowY = c.y + r, highY = f.y - r;
    // A control too large for the region stays at the region's middle.
    if (lowX > highX)
        lowX = highX = (lowX + highX) / 2;
    if (lowY > highY)
        lowY = highY = (lowY + highY) / 2;
    leftBound = lowX;
    rightBound = highX;
    lowerBound = lowY;
    upperBound = highY;
}

void ButtonDragger::SwitchSide() {
    engine::Vector3 p = object().position();
    // Mirrors the control about the screen's vertical centre line, so x = -3 becomes 3. The side
    // is changed before the limits are worked out, since they are chosen by it; with the old
    // limits the next update would pull the control back across.
    object().setPosition({-p.x, p.y, p.z});
    side = side == Side::LEFT ? Side::RIGHT : Side::LEFT;
    CalculateBoundaries();
}

void ButtonDragger::ResetPosition() {
    // The switch comes first because it brings the side and its limits back to the starting ones.
    // Its mirrored position does not matter, as the next line overwrites it.
    if (side != origin)
        SwitchSide();
    object().localPosition = originalPosition;
    object().localScale = originalScale;
    currentRatioIndex = 0;
}

void ButtonDragger::SavePosition() {
    AdvancedControlEditor* editor = advancedControlEditor.get();
    if (!editor)
        return;
    engine::Vector2 screen = editor->WorldToScreen(object().position());
    engine::Vector2 size = editor->ScreenSize();
    // A screen without a size would make the fractions below divide by zero, so nothing is stored
    // then.
    if (size.x <= 0 || size.y <= 0)
        return;
    auto& prefs = world().prefs();
    bool left = side == Side::LEFT;
    // x is stored as a fraction measured from the control's own side, which keeps the layout valid
    // on other screen sizes. A right-hand control at pixel 1440 of 1920 stores 0.25, and GetOffset
    // turns that back into (1 - 0.25) * 1920 = 1440.
    prefs.setFloat(keyName + "_offset_x", left ? screen.x / size.x : (size.x - screen.x) / size.x);
    prefs.setFloat(keyName + "_offset_y", screen.y / size.y);
    prefs.setFloat(keyName + "_scale", CurrentScaleRatio());
    prefs.setString(keyName + "_side", left ? "L" : "R");
}

bool ButtonDragger::IsOverlapWithOtherButton(const ButtonDragger& other) const {
    engine::Vector3 a = object().position(), b = other.object().position();
    float dx = a.x - b.x, dy = a.y - b.y;
    // Controls are treated as circles that may cut into each other slightly. Two of radius 0.5
    // count as overlapping below a distance of 0.85, so 0.9 still passes although the circles meet
    // at 1.
    return std::sqrt(dx * dx + dy * dy) < OVERLAP_LIMIT * (scaledRadius + other.scaledRadius);
}

void ButtonDragger::AddOverlay(ButtonOverlay* newOverlay) {
    overlay = newOverlay;
    // The label finds its control through target, so it starts following from here on. Passing
    // null detaches the control from its label without touching that label.
    if (newOverlay)
        newOverlay->target = &object();
    // Gives the new label its offset and text before it is shown.
    Scale(CurrentScaleRatio());
    if (newOverlay)
        newOverlay->SetShown(visible_ && isActiveAndEnabled());
}

void ButtonDragger::ScaleOverlay() {
    if (ButtonOverlay* label = overlay.get())
        label->ScaleOffsetWithRatio(CurrentScaleRatio());
}

engine::Vector3 ButtonDragger::pointerWorld(const engine::PointerEventData& data) const {
    if (AdvancedControlEditor* editor = advancedControlEditor.get())
        return editor->ScreenToWorld(data.position);
    return {data.position.x, data.position.y, 0};
}

void ButtonDragger::onPointerDown(engine::PointerEventData& data) {
    // A second finger on a control already held must not restart the click timer or move the
    // drag's starting point.
    if (mousePressed)
        return;
    lastPressedTime = NowTicks();
    // Both positions start at the press point, so the first drag moves the control by the finger's
    // travel and does not make it jump to the finger.
    lastMousePosition = currentMousePosition = pointerWorld(data);
    mousePressed = true;
    if (canVibrate) {
        HapticTouch::Vibrate();
        canVibrate = false;
    }
}

void ButtonDragger::onDrag(engine::PointerEventData& data) {
    engine::debugLog(world(), "Dragging " + object().name());
    // This stops movement only; a short tap still changes the size in onPointerUp.
    if (!IsDraggable)
        return;
    currentMousePosition = pointerWorld(data);
    engine::Vector3& p = object().localPosition;
    float x = p.x + currentMousePosition.x - lastMousePosition.x;
    float y = p.y + currentMousePosition.y - lastMousePosition.y;
    p = {std::clamp(x, leftBound, rightBound), std::clamp(y, lowerBound, upperBound), p.z};
    // The pointer is remembered unclamped, so the control reacts at once when the finger turns
    // back. With a right limit of 9.5, a control at 9 dragged by +2 stops at 9.5, and a following
    // -2 takes it to 7.5.
    lastMousePosition = currentMousePosition;
}

void ButtonDragger::onPointerUp(engine::PointerEventData& /*data*/) {
    if (!mousePressed)
        return;
    // Only the time held decides, not the distance moved: 0.1 s is 1000000 ticks and counts as a
    // click, while exactly 0.15 s does not. A quick flick therefore both moves the control and
    // changes its size.
    if (NowTicks() - lastPressedTime < CLICK_THRESHOLD)
        SwitchToNextSize();
    mousePressed = false;
    canVibrate = true;
}

void ButtonDragger::onContactEnter2D(engine::Collider2D& /*other*/) {
    // The other collider is not looked at, since the editor tests the active controls pair by pair
    // using their own radii. The contact only prompts the test.
    if (AdvancedControlEditor* editor = advancedControlEditor.get())
        editor->TestOverlap();
}

void ButtonDragger::onContactStay2D(engine::Collider2D& /*other*/) {
    if (AdvancedControlEditor* editor = advancedControlEditor.get())
        editor->TestOverlap();
}

void ButtonDragger::onContactExit2D(engine::Collider2D& /*other*/) {
    if (AdvancedControlEditor* editor = advancedControlEditor.get())
        editor->TestOverlap();
}

void ButtonDragger::RegisterTemplateType() {
    // The enum's names are registered ahead of side and origin, the two fields of that type.
    engine::ComponentTypes::defineEnum<Side>({{"LEFT", Side::LEFT}, {"RIGHT", Side::RIGHT}});
    using Self = ButtonDragger;
    engine::ComponentTypes::define<Self>("ButtonDragger")
        .field("IsDraggable", &Self::IsDraggable)
        .field("side", &Self::side)
        .field("origin", &Self::origin)
        .field("keyName", &Self::keyName)
        .field("radius", &Self::radius)
        .field("originalScale", &Self::originalScale)
        .field("advancedControlEditor", &Self::advancedControlEditor)
        .field("picture", &Self::picture);
}

// ---- ButtonDraggerRaycaster ----

engine::Camera* ButtonDraggerRaycaster::eventCamera() const {
    if (engine::Camera* main = engine::Camera::main(world()))
        return main;
    return object().getComponent<engine::Camera>();
}

void ButtonDraggerRaycaster::raycast(const engine::PointerEventData& pointer,
                                     std::vector<engine::RaycastResult>& results) {
    engine::Camera* camera = eventCamera();
    if (!camera)
        return;
    engine::Vector3 point = camera->screenToWorld(pointer.position);
    // Several controls may lie under one point, and each match is reported. Colliders without the
    // tag or without a dragger are passed over, as are controls hidden by SetVisible, whose
    // colliders are still found here.
    for (engine::Collider2D* collider : engine::Physics2D::of(world()).overlapPointAll({point.x, point.y})) {
        engine::SceneObject& o = collider->object();
        auto* dragger = o.getComponent<ButtonDragger>();
        if (!o.compareTag(ButtonDragger::kTag) || !dragger || !dragger->IsVisible())
            continue;
        engine::RaycastResult hit;
        hit.object = &o;
        hit.module = this;
        hit.distance = o.position().z - camera->object().position().z;
        hit.sortingOrder = kSortOrder;
        hit.screenPosition = pointer.position;
        hit.worldPosition = {point.x, point.y, o.position().z};
        results.push_back(hit);
    }
}

// ---- AdvancedControlEditor ----

std::array<ButtonDragger*, 10> AdvancedControlEditor::Controls() const {
    return {dPad.get(), btnA.get(), btnB.get(),  btnC.get(),  btnX.get(),
            btnY.get(), btnZ.get(), btnC1.get(), btnC2.get(), btnC3.get()};
}

std::array<engine::Image*, 10> AdvancedControlEditor::Pictures() const {
    std::array<engine::Image*, 10> out{
        dPadSprite.get(), btnASprite.get(), btnBSprite.get(),  btnCSprite.get(),  btnXSprite.get(),
        btnYSprite.get(), btnZSprite.get(), btnC1Sprite.get(), btnC2Sprite.get(), btnC3Sprite.get()};
    auto controls = Controls();
    // A picture the template did not link directly is taken from the control itself. Entries can
    // still be null when neither has one, so callers check each.
    for (size_t i = 0; i < out.size(); ++i)
        if (!out[i] && controls[i])
            out[i] = controls[i]->picture.get();
    return out;
}

engine::Camera* AdvancedControlEditor::ViewCamera() const {
    if (engine::Camera* main = engine::Camera::main(world()))
        return main;
    return object().getComponentInChildren<engine::Camera>(true);
}

engine::Vector2 AdvancedControlEditor::ScreenSize() const {
    const auto& info = world().application().info();
    return {static_cast<float>(info.screenWidth), static_cast<float>(info.screenHeight)};
}

engine::Vector3 AdvancedControlEditor::ScreenToWorld(engine::Vector2 screen) const {
    if (engine::Camera* camera = ViewCamera())
        return camera->screenToWorld(screen);
    // Without a camera one pixel counts as one unit with the origin at mid-screen: on 1920 by
    // 1080, (0, 0) becomes (-960, -540). WorldToScreen must stay the exact inverse, or saved
    // positions would shift on loading.
    engine::Vector2 half = ScreenSize() * 0.5f;
    return {screen.x - half.x, screen.y - half.y, 0};
}

engine::Vector2 AdvancedControlEditor::WorldToScreen(engine::Vector3 world) const {
    if (engine::Camera* camera = ViewCamera())
        return xy(camera->worldToScreen(world));
    engine::Vector2 half = ScreenSize() * 0.5f;
    return {world.x + half.x, world.y + half.y};
}

void AdvancedControlEditor::onEnable() {
    // Runs the set-up once, so closing and reopening the surface keeps edits that have not been
    // applied.
    if (!initialised)
        startUp();
}

void AdvancedControlEditor::startUp() {
    if (!controlLayoutManager)
        controlLayoutManager = world().findObjectOfType<ControlLayoutManager>();
    ControlLayoutManager* manager = controlLayoutManager.get();
    if (manager)
        manager->SelectDefaultParameters();
    else
        MyClasses::OstrineDebug::Log("CONTROL", "controlLayoutManager is null");

    engine::Vector2 screen = ScreenSize();
    auto controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        ButtonDragger* control = controls[i];
        if (!control)
            continue;
        CLM::Pair def = manager ? manager->DefaultOf(static_cast<CLM::Control>(i)) : CLM::Pair{0, 0};
        // Default fractions count from the d-pad's left edge but from the right edge for the
        // buttons. A button default of 0.1 therefore lies at 0.9 of the screen's width.
        float x = i == 0 ? def.first : 1 - def.first;
        engine::Vector3 origin = ScreenToWorld({x * screen.x, def.second * screen.y});
        // The origin is the default place, not the stored one, so ResetPosition goes back to the
        // defaults even when a saved layout was loaded.
        control->SetOrigin({origin.x, origin.y, 0});
    }
    SetPositionFromConfig();
    UpdateOpacity(world().prefs().getFloat(CLM::KEY_CONTROLLER_OPACITY, 1));
    initialised = true;
    SetControllerStyle(world().prefs().getInt(CLM::KEY_CONTROLLER_STYLE, 0));
}

engine::Vector2 AdvancedControlEditor::GetOffset(const ButtonDragger& button,
                                                 engine::Vector2 defaultOffset) const {
    auto& prefs = world().prefs();
    float x = prefs.getFloat(button.keyName + "_offset_x", defaultOffset.x);
    float y = prefs.getFloat(button.keyName + "_offset_y", defaultOffset.y);
    engine::Vector2 screen = ScreenSize();
    // x is a distance from the control's own edge, so button.side must already be set when this is
    // called.
    if (button.side == ButtonDragger::Side::LEFT)
        return {x * screen.x, y * screen.y};
    return {(1 - x) * screen.x, y * screen.y};
}

void AdvancedControlEditor::SetPositionFromConfig() {
    auto& prefs = world().prefs();
    ControlLayoutManager* manager = controlLayoutManager.get();
    auto controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        ButtonDragger* control = controls[i];
        if (!control)
            continue;
        // The side is settled first because both GetOffset and CalculateBoundaries below read it.
        // With nothing stored, the d-pad goes left and the buttons right.
        std::string stored = prefs.getString(control->keyName + "_side", i == 0 ? "L" : "R");
        control->side = stored == "L" ? ButtonDragger::Side::LEFT : ButtonDragger::Side::RIGHT;
        CLM::Pair def = manager ? manager->DefaultOf(static_cast<CLM::Control>(i)) : CLM::Pair{0, 0};
        engine::Vector3 p = ScreenToWorld(GetOffset(*control, {def.first, def.second}));
        control->object().localPosition = {p.x, p.y, 0};
        control->object().localScale = control->scaledSize();
        control->CalculateBoundaries();
    }
}

void AdvancedControlEditor::SetControllerStyle(int index) {
    // Kept even when there is no layout manager to supply pictures, so ApplySettings still stores
    // the chosen style.
    controllerStyleIndex = index;
    ControlLayoutManager* manager = controlLayoutManager.get();
    if (!manager) {
        MyClasses::OstrineDebug::Log("CONTROL", "controlLayoutManager is null");
        return;
    }
    auto pictures = Pictures();
    for (size_t i = 0; i < pictures.size(); ++i)
        if (engine::Image* image = pictures[i])
            image->sprite = manager->StylePicture(index, static_cast<CLM::Control>(i));
}

void AdvancedControlEditor::UpdateOpacity(float opacity) {
    // White leaves the sprite's own colours untinted; only the alpha carries the opacity.
    for (engine::Image* image : Pictures())
        if (image)
            image->color = {1, 1, 1, opacity};
}

void AdvancedControlEditor::ShowLayout(int layoutType) {
    currentButtonLayout = layoutType;
    auto controls = Controls();
    // Indices 4 to 6 are X, Y and Z, active only in the six button layout. C1 to C3 are switched
    // off in both cases, and the d-pad, A, B and C are left alone.
    for (size_t i = 4; i < controls.size(); ++i)
        if (ButtonDragger* control = controls[i])
            control->object().setActive(i < 7 && layoutType == 6);
}

void AdvancedControlEditor::SetAllButtonsVisibility(bool isVisible) {
    auto controls = Controls();
    // Counts the d-pad plus the layout's buttons, so 7 or 4. Controls past the count keep the
    // visibility they had.
    size_t count = currentButtonLayout == 6 ? 7 : 4;
    for (size_t i = 0; i < count; ++i)
        if (ButtonDragger* control = controls[i])
            control->SetVisible(isVisible);
}

void AdvancedControlEditor::SetDraggableStatus(bool status) {
    for (ButtonDragger* control : Controls())
        if (control)
            control->IsDraggable = status;
}

void AdvancedControlEditor::SwitchSide() {
    // Each control is mirrored on its own, so one that had been moved to the other side from the
    // rest stays opposite them.
    for (ButtonDragger* control : Controls())
        if (control)
            control->SwitchSide();
}

void AdvancedControlEditor::ResetButtonPosition() {
    for (ButtonDragger* control : Controls())
        if (control)
            control->ResetPosition();
}

void AdvancedControlEditor::ResetButtonScale() {
    for (ButtonDragger* control : Controls())
        if (control)
            control->Scale(1);
}

void AdvancedControlEditor::SetOverlayPosition(int /*layoutType*/) {
    // Refreshes only the offsets and texts of the labels; their place on the screen is set in
    // ButtonOverlay::lateUpdate.
    for (ButtonDragger* control : Controls())
        if (control)
            control->ScaleOverlay();
}

void AdvancedControlEditor::ApplySettings() {
    // Inactive controls are saved too, so the places of X, Y and Z survive a save made in the four
    // button layout.
    for (ButtonDragger* control : Controls())
        if (control)
            control->SavePosition();
    auto& prefs = world().prefs();
    prefs.setInt(CLM::KEY_CONTROLLER_STYLE, controllerStyleIndex);
    prefs.setInt(CLM::KEY_BUTTON_LAYOUT, currentButtonLayout);
}

void AdvancedControlEditor::SetControllerScale(int /*ratio*/) {
    auto& prefs = world().prefs();
    auto controls = Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        ButtonDragger* control = controls[i];
        if (!control)
            continue;
        // The combination buttons take the sizes of X, Y and Z.
        ButtonDragger* source = i >= 7 && controls[i - 3] ? controls[i - 3] : control;
        control->Scale(prefs.getFloat(source->keyName + "_scale", 1));
    }
}

bool AdvancedControlEditor::TestOverlap() {
    std::vector<ButtonDragger*> active;
    // Inactive controls keep their positions, so they are left out; otherwise a button of the
    // other layout could report an overlap nobody sees.
    for (ButtonDragger* control : Controls())
        if (control && control->object().activeInHierarchy())
            active.push_back(control);
    bool overlap = false;
    // Each pair is tested once, at most 21 pairs for seven active controls, and the first hit ends
    // both loops.
    for (size_t i = 0; i < active.size() && !overlap; ++i)
        for (size_t j = i + 1; j < active.size() && !overlap; ++j)
            overlap = active[i]->IsOverlapWithOtherButton(*active[j]);
    hasButtonOverlap = overlap;
    return overlap;
}

void AdvancedControlEditor::lateUpdate() {
    // Mirroring, resetting and resizing also change the distances between controls, so the flag is
    // refreshed here and does not depend on contact events alone.
    TestOverlap();
}

void AdvancedControlEditor::RegisterTemplateType() {
    using Self = AdvancedControlEditor;
    defineTenControls<Self>(engine::ComponentTypes::define<Self>("AdvancedControlEditor"))
        .field("dPadSprite", &Self::dPadSprite)
        .field("btnASprite", &Self::btnASprite)
        .field("btnBSprite", &Self::btnBSprite)
        .field("btnCSprite", &Self::btnCSprite)
        .field("btnXSprite", &Self::btnXSprite)
        .field("btnYSprite", &Self::btnYSprite)
        .field("btnZSprite", &Self::btnZSprite)
        .field("btnC1Sprite", &Self::btnC1Sprite)
        .field("btnC2Sprite", &Self::btnC2Sprite)
        .field("btnC3Sprite", &Self::btnC3Sprite)
        .field("panel", &Self::panel);
    // Registering the editor also registers the other component types defined here, so a single
    // call covers them.
    ButtonDragger::RegisterTemplateType();
    ButtonOverlay::RegisterTemplateType();
    AdvancedControlOverlay::RegisterTemplateType();
    engine::ComponentTypes::define<ButtonDraggerRaycaster>("ButtonDraggerRaycaster");
}

}  // namespace input
