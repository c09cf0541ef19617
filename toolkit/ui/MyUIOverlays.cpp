/*
 * Implements the two overlays that MyUIManager keeps on its top canvas. Both work on a root object
 * handed in from outside and do nothing without one. The waiting popup just switches children on
 * and off, while the toast plays animator states and counts down a timer, so its Update has to be
 * called every frame for it to go away.
 */
#include "toolkit/ui/MyUIOverlays.h"

#include "engine/tween/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"

using engine::SceneObject;

namespace MyClasses {

void MyUIWaitingPopup::Show(EWaitingPopupID popupID) {
    SceneObject* root = mRoot.get();
    if (!root)
        return;
    // A root without "Types" is still shown, just with no look selected.
    if (SceneObject* types = MyUtilities::FindChildObject(root, "Types"))
        for (SceneObject* child : types->children())
            child->setActive(child->name() == WaitingPopupIDName(popupID));
    root->setActive(true);
}

void MyUIWaitingPopup::Hide() {
    if (SceneObject* root = mRoot.get())
        root->setActive(false);
}

void MyUIWaitingPopup::FakeStructure() {
    SceneObject* root = mRoot.get();
    if (!root)
        return;
    SceneObject::create("Dim", root).addComponent<engine::Image>();
    // "Types" and the child names must match what Show searches for.
    auto& types = SceneObject::create("Types", root);
    for (auto id : {EWaitingPopupID::ThreeDots, EWaitingPopupID::Circle, EWaitingPopupID::Search})
        SceneObject::create(std::string(WaitingPopupIDName(id)), &types).setActive(false);
}

void MyUIToastNotification::Toast(const std::string& content, float duration) {
    if (!mRoot)
        return;
    _Init();
    _Show(content, duration);
}

void MyUIToastNotification::_Init() {
    SceneObject* root = mRoot.get();
    // Returns early only while both widgets are held; otherwise both are resolved again.
    if (!root || (mAnimator && mText))
        return;
    mAnimator = root->getComponent<engine::Animator>();
    if (!mAnimator)
        mAnimator = &root->addComponent<engine::Animator>();
    engine::Text* text = nullptr;
    if (SceneObject* holder = MyUtilities::FindObject(root, "Text"))
        text = holder->getComponent<engine::Text>();
    // Without a usable "Text" object the root itself carries the text.
    if (!text)
        text = &root->addComponent<engine::Text>();
    mText = text;
}

void MyUIToastNotification::_Show(const std::string& content, float duration) {
    auto* animator = mAnimator.get();
    const bool animated = animator && animator->hasStates();
    if (!animated)
        MyClasses::OstrineDebug::Log(std::string("[MyUIManager] Toast() - could not find animation \"FadeIn\""));
    mRoot->setActive(true);
    if (animated && animator->hasState("FadeIn"))
        animator->play("FadeIn");
    if (auto* text = mText.get())
        text->setText(content);
    // Replaces a running timer, so a second toast restarts the countdown.
    mTimer = std::make_unique<MyTimer>(duration);
}

void MyUIToastNotification::Update(float dt) {
    if (!mRoot || !mTimer)
        return;
    mTimer->Update(dt);
    if (mTimer->IsJustDone())
        _Hide();
}

void MyUIToastNotification::_Hide() {
    auto* animator = mAnimator.get();
    if (!animator || !animator->hasStates()) {
        MyClasses::OstrineDebug::Log(std::string("[MyUIManager] Toast() - could not find animation \"FadeOut\""));
        if (SceneObject* root = mRoot.get())
            root->setActive(false);
    } else if (animator->hasState("FadeOut")) {
        // The root stays active here; only the branch without animation deactivates it.
        animator->play("FadeOut");
    }
    // Without a timer, Update returns early until the next toast.
    mTimer.reset();
}

void MyUIToastNotification::FakeStructure() {
    SceneObject* root = mRoot.get();
    if (!root)
        return;
    root->addComponent<engine::Animator>();
    auto& background = SceneObject::create("BG", root);
    background.addComponent<engine::Image>();
    // Sits below "BG", so _Init needs FindObject's deeper search to reach it.
    SceneObject::create("Text", &background).addComponent<engine::Text>();
}

}  // namespace MyClasses
