/*
 * Scrolls a view by coroutine. MoveToStart, MoveToMiddle and MoveToEnd pick the axes the view has
 * enabled and call MoveX and MoveY, and those start a routine that ends up in _Move, where the
 * position is written once a frame. With both axes enabled, two routines run side by side, each
 * writing its own axis.
 */
#include "toolkit/ui/MyUIScrollView.h"

#include <algorithm>

#include "engine/core/World.h"

namespace MyClasses {

void MyUIScrollView::awake() {
    mScrollRect = object().getComponent<engine::ScrollRect>();
}

// Looks the component up again while the reference is empty, so a move requested before awake()
// can still find its view.
engine::ScrollRect* MyUIScrollView::scrollRect() {
    if (!mScrollRect)
        mScrollRect = object().getComponent<engine::ScrollRect>();
    return mScrollRect.get();
}

void MyUIScrollView::MoveX(float targetPosition, float second) {
    startRoutine(_MoveX(targetPosition, second));
}

void MyUIScrollView::MoveY(float targetPosition, float second) {
    // The view's vertical position is 1 at the top, so the value is flipped here: MoveY(0) drives
    // it to 1.
    startRoutine(_MoveY(1 - targetPosition, second));
}

void MyUIScrollView::MoveToStart(float second) {
    auto* view = scrollRect();
    if (!view)
        return;
    if (view->horizontal)
        MoveX(0, second);
    if (view->vertical)
        MoveY(0, second);
}

void MyUIScrollView::MoveToMiddle(float second) {
    auto* view = scrollRect();
    if (!view)
        return;
    if (view->horizontal)
        MoveX(0.5f, second);
    if (view->vertical)
        MoveY(0.5f, second);
}

void MyUIScrollView::MoveToEnd(float second) {
    auto* view = scrollRect();
    if (!view)
        return;
    if (view->horizontal)
        MoveX(1, second);
    if (view->vertical)
        MoveY(1, second);
}

engine::Routine MyUIScrollView::_MoveX(float targetPosition, float second) {
    return _Move(0, targetPosition, second);
}

engine::Routine MyUIScrollView::_MoveY(float targetPosition, float second) {
    return _Move(1, targetPosition, second);
}

// Both lambdas fetch the view at each use instead of holding a pointer across frames; with no
// view, reading gives 0 and writing does nothing.
engine::Routine MyUIScrollView::_Move(int axis, float targetPosition, float second) {
    auto position = [this, axis] {
        auto* view = scrollRect();
        return !view       ? 0.0f
               : axis == 0 ? view->horizontalNormalizedPosition()
                           : view->verticalNormalizedPosition();
    };
    auto set = [this, axis](float value) {
        if (auto* view = scrollRect())
            axis == 0 ? view->setHorizontalNormalizedPosition(value)
                      : view->setVerticalNormalizedPosition(value);
    };
    if (second <= 0) {
        // No time to move over: the target at once (a speed of 1 / 0 would give no number).
        set(targetPosition);
        co_return;
    }
    const float start = position();
    // Progress per second: for second = 0.5 the speed is 2, so a frame of 0.1 s adds 0.2 and the
    // move takes about five frames.
    const float speed = 1 / second;
    float progress = 0;
    do {
        progress += speed * world().time().deltaTime;
        set(progress >= 1 ? targetPosition
                          : start + (targetPosition - start) * std::clamp(progress, 0.0f, 1.0f));
        co_await engine::nextFrame();
    } while (progress < 1);
}

}  // namespace MyClasses
