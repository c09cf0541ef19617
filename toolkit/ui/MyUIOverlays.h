#pragma once

#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Text.h"
#include "toolkit/MyTimer.h"
#include "toolkit/ui/MyUIEnums.h"

namespace MyClasses {

// The waiting indicator: its root's child "Types" holds one child per look, named after it; only the
// requested one is active while the indicator shows.
class MyUIWaitingPopup {
  public:
    engine::SceneObject* Root() const { return mRoot.get(); }
    void Root(engine::SceneObject* root) { mRoot = root; }

    void Show(EWaitingPopupID popupID);
    void Hide();
    // A stand-in tree when the template is missing: "Dim" with an image and "Types" with one inactive child
    // per look.
    void FakeStructure();

  private:
    engine::Ref<engine::SceneObject> mRoot;
};

// A line of text that fades in ("FadeIn") and, after a time, out ("FadeOut").
class MyUIToastNotification {
  public:
    engine::SceneObject* Root() const { return mRoot.get(); }
    void Root(engine::SceneObject* root) { mRoot = root; }
    engine::Text* Text() const { return mText.get(); }
    engine::Animator* Animator() const { return mAnimator.get(); }
    bool HasTimer() const { return mTimer != nullptr; }

    void Toast(const std::string& content, float duration);
    // The countdown, each frame; hides the toast on the frame it runs out.
    void Update(float dt);
    // A stand-in tree when the template is missing: an animator on the root, "BG" with an image and below it
    // "Text" with a text widget.
    void FakeStructure();

    void _Init();
    void _Show(const std::string& content, float duration);
    void _Hide();

  private:
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::SceneObject> mRoot;
    engine::Ref<engine::Animator> mAnimator;
    std::unique_ptr<MyTimer> mTimer;
};

}  // namespace MyClasses
