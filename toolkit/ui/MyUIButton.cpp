/*
 * Adds pointer down, held and up events to the engine's button, and finds its picture and label on
 * demand. A press is remembered as a copy of its pointer data, made in onPointerDown, raised by
 * update and dropped in onPointerUp. The picture and label are looked up on first use and kept as
 * references for later calls.
 */
#include "toolkit/ui/MyUIButton.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/MyAssetManager.h"
#include "toolkit/MyUtilities.h"

namespace MyClasses {

namespace {
// Creates the event on first access, so merely reading an accessor makes the button start raising
// that event.
MyPointerEvent& created(std::unique_ptr<MyPointerEvent>& event) {
    if (!event)
        event = std::make_unique<MyPointerEvent>();
    return *event;
}
}  // namespace

MyPointerEvent& MyUIButton::OnEventPointerDown() {
    return created(mOnEventPointerDown);
}
MyPointerEvent& MyUIButton::OnEventPointerPress() {
    return created(mOnEventPointerPress);
}
MyPointerEvent& MyUIButton::OnEventPointerUp() {
    return created(mOnEventPointerUp);
}

void MyUIButton::onPointerDown(engine::PointerEventData& data) {
    if (mOnEventPointerDown)
        mOnEventPointerDown->invoke(data);
    // The pressed look with the usual fade.
    Selectable::onPointerDown(data);
    // Tested after the down listeners have run, so one that asks for the press event there still
    // gets held frames for this press. The data is copied because update needs it after this call
    // has returned.
    if (mOnEventPointerPress)
        mPointerEventDataPress = std::make_unique<engine::PointerEventData>(data);
}

void MyUIButton::onPointerUp(engine::PointerEventData& data) {
    Selectable::onPointerUp(data);
    // Cleared before the up listeners run, so the press is already over when they are called.
    mPointerEventDataPress.reset();
    if (mOnEventPointerUp)
        mOnEventPointerUp->invoke(data);
}

void MyUIButton::update() {
    Button::update();
    if (mPointerEventDataPress && mOnEventPointerPress) {
        // A listener may end the press; raise from a copy.
        engine::PointerEventData data = *mPointerEventDataPress;
        mOnEventPointerPress->invoke(data);
    }
}

void MyUIButton::SetActive(bool isActive) {
    object().setActive(isActive);
}

void MyUIButton::SetEnable(bool isEnable) {
    setEnabled(isEnable);
}

engine::Image* MyUIButton::_InitImage() {
    if (!mImage) {
        // A target graphic takes precedence; if its object has no Image, the button's own object
        // is not tried instead.
        if (engine::Graphic* graphic = targetGraphic.get())
            mImage = graphic->object().getComponent<engine::Image>();
        else
            mImage = object().getComponent<engine::Image>();
    }
    return mImage.get();
}

engine::Text* MyUIButton::_InitText() {
    // An empty reference is searched for again on each call, so a "Text" child added later is
    // still found.
    if (!mText)
        if (engine::SceneObject* child = MyUtilities::FindChildObject(&object(), "Text"))
            mText = child->getComponent<engine::Text>();
    return mText.get();
}

void MyUIButton::SetGray(bool isGray) {
    auto* image = _InitImage();
    auto* text = _InitText();
    // A null material stands for the default look, so passing false undoes the grey.
    auto material = isGray ? MyAssetManager::Get2DGrayScale() : nullptr;
    if (image)
        image->material = material;
    if (text)
        text->material = material;
}

void MyUIButton::SetImage(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* image = _InitImage())
        image->sprite = std::move(sprite);
}

void MyUIButton::SetText(const std::string& text) {
    if (auto* label = _InitText())
        label->setText(text);
}

}  // namespace MyClasses
