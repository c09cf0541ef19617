#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace MyClasses {

// An event with any number of listeners that carries the engine's pointer-event record.
using MyPointerEvent = engine::UIEvent<engine::PointerEventData&>;

// A button that also reports the pointer going down, being held (once a frame) and going up, with
// one-call operations that grey it out or change its picture or its label. Each pointer event exists only
// once it has been read: an event nobody asked for is never raised, and a button whose press event did not
// exist when the pointer went down reports no held frames for that press.
class MyUIButton : public engine::Button {
  public:
    MyPointerEvent& OnEventPointerDown();
    MyPointerEvent& OnEventPointerPress();
    MyPointerEvent& OnEventPointerUp();
    bool HasPointerEvents() const { return mOnEventPointerDown || mOnEventPointerPress || mOnEventPointerUp; }

    void SetActive(bool isActive);
    // Switches the button component on or off; while off it takes no pointer input.
    void SetEnable(bool isEnable);
    // The toolkit's grey-scale material on the picture and the label, or their default again.
    void SetGray(bool isGray);
    void SetImage(std::shared_ptr<engine::Sprite> sprite);
    // Changes the label of the direct child "Text"; nothing without one.
    void SetText(const std::string& text);

    engine::Image* _InitImage();
    engine::Text* _InitText();

    void onPointerDown(engine::PointerEventData& data) override;
    void onPointerUp(engine::PointerEventData& data) override;
    void update() override;

  private:
    engine::Ref<engine::Image> mImage;
    engine::Ref<engine::Text> mText;
    std::unique_ptr<MyPointerEvent> mOnEventPointerDown;
    std::unique_ptr<MyPointerEvent> mOnEventPointerPress;
    std::unique_ptr<MyPointerEvent> mOnEventPointerUp;
    std::unique_ptr<engine::PointerEventData> mPointerEventDataPress;
};

}  // namespace MyClasses
