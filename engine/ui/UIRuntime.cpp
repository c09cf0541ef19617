/*
 * Keeps lists of the UI components registered in a world and derives from them what is drawn, in
 * which order, and when layouts run. A caller takes the sorting canvases from drawOrder() and
 * passes each to drawList(), which walks that canvas's subtree and flattens it into items carrying
 * their group effect and clip. The lists hold plain pointers, so a component has to be removed
 * before it is destroyed.
 */
#include "engine/ui/UIRuntime.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

UIRuntime& UIRuntime::of(World& world) {
    return world.service<UIRuntime>();
}

namespace {
// A repeated registration keeps its first place in the list.
template <class T>
void addOnce(std::vector<T*>& list, T& item) {
    if (std::find(list.begin(), list.end(), &item) == list.end())
        list.push_back(&item);
}
}  // namespace

void UIRuntime::addCanvas(Canvas& c) {
    addOnce(canvases_, c);
}
void UIRuntime::removeCanvas(Canvas& c) {
    std::erase(canvases_, &c);
}
void UIRuntime::addRaycaster(BaseRaycaster& r) {
    addOnce(raycasters_, r);
}
void UIRuntime::removeRaycaster(BaseRaycaster& r) {
    std::erase(raycasters_, &r);
}
void UIRuntime::addSelectable(Selectable& s) {
    addOnce(selectables_, s);
}
void UIRuntime::removeSelectable(Selectable& s) {
    std::erase(selectables_, &s);
}
void UIRuntime::addLayoutController(LayoutController& l) {
    addOnce(layoutControllers_, l);
}
void UIRuntime::removeLayoutController(LayoutController& l) {
    std::erase(layoutControllers_, &l);
}
// Erasing first moves a system that is added again to the back, which makes it the current one.
// With A then B added, B is current; removing B brings A back.
void UIRuntime::addEventSystem(EventSystem& e) {
    std::erase(eventSystems_, &e);
    eventSystems_.push_back(&e);
}
void UIRuntime::removeEventSystem(EventSystem& e) {
    std::erase(eventSystems_, &e);
}

EventSystem* UIRuntime::currentEventSystem() const {
    return eventSystems_.empty() ? nullptr : eventSystems_.back();
}

namespace {

// Builds the path from the scene down to the object as indices: sibling index 2 under a root with
// index 1 in the first scene gives {0, 1, 2}. Compared element by element, a parent {0, 1} comes
// before its children. An object whose scene isn't in the loaded list counts as being in the
// first.
std::vector<int> hierarchyKey(const SceneObject& object) {
    std::vector<int> key;
    for (const SceneObject* o = &object; o; o = o->parent())
        key.push_back(o->siblingIndex());
    int sceneIndex = 0;
    auto scenes = object.world().loadedScenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == object.scene())
            sceneIndex = static_cast<int>(i);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

// Depth-first walk that emits an object's own items before its children's, so children are drawn
// over their parent. The state is passed by value: what a group or mask changes reaches the
// subtree below it, not the siblings.
struct Walk {
    Canvas& root;
    std::vector<UIDrawItem>& items;

    struct State {
        CanvasGroup::Effect group;
        bool clipped = false;
        Rect clip;
    };

    static Rect intersect(Rect a, Rect b) {
        // Boxes that don't meet get size 0, not a negative one: x from 0 to 10 against 20 to 30
        // gives x 20, width 0.
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }

    void visit(SceneObject& o, State state, Canvas* nearest) {
        if (!o.activeInHierarchy() || o.isDestroyed())
            return;
        // Parents are placed before their children, so every position read below is current.
        if (auto* rt = RectTransform::find(o))
            rt->refresh();
        // The starting canvas is exempt, as it may itself override sorting and would end the walk
        // at once.
        if (auto* c = o.getComponent<Canvas>(); c && &o != &root.object()) {
            if (!c->enabled() || c->overrideSorting)
                return;  // hidden, or drawn in its own place
            nearest = c;
        }
        for (auto* g : o.getComponents<CanvasGroup>()) {
            // Drops what was gathered above, then applies this group's own values. Otherwise
            // alphas multiply: 0.5 inside 0.5 gives 0.25.
            if (g->ignoreParentGroups)
                state.group = {};
            state.group.alpha *= g->alpha();
            state.group.interactable = state.group.interactable && g->interactable;
            state.group.blocksRaycasts = state.group.blocksRaycasts && g->blocksRaycasts;
        }
        for (auto* mask : o.getComponents<RectMask2D>()) {
            if (!mask->enabled())
                continue;
            // Masks are handled before the graphics, so an object's own graphics are clipped by
            // its mask too.
            Rect r = root.worldToScreen(RectTransform::of(o).worldRect());
            state.clip = state.clipped ? intersect(state.clip, r) : r;
            state.clipped = true;
        }
        for (auto* g : o.getComponents<Graphic>())
            if (g->enabled())
                add({g, nullptr, nearest, state.group, state.clipped, state.clip});
        if (auto* m = o.getComponent<MeshRenderer>(); m && m->enabled())
            add({nullptr, m, nearest, state.group, state.clipped, state.clip});
        for (SceneObject* child : o.children())
            visit(*child, state, nearest);
    }

    void add(UIDrawItem item) {
        item.depth = static_cast<int>(items.size());
        items.push_back(item);
    }
};

}  // namespace

// Builds both keys on each call, and answers false for an object against itself, as a sort's
// comparison needs.
bool hierarchyBefore(const SceneObject& a, const SceneObject& b) {
    return hierarchyKey(a) < hierarchyKey(b);
}

std::vector<Canvas*> UIRuntime::drawOrder() const {
    std::vector<Canvas*> list;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->sortingCanvas() == c)
            list.push_back(c);
    // Keys are built once per canvas, since each one climbs the hierarchy and the sort compares
    // them repeatedly.
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : list)
        keyed.emplace_back(hierarchyKey(c->object()), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        bool overlayA = a.second->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay;
        bool overlayB = b.second->rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay;
        // True when only b is an overlay, which puts a first and the overlay later, on top. The
        // mode is the root canvas's, so nested canvases follow their root.
        if (overlayA != overlayB)
            return overlayB;
        if (a.second->sortingOrder != b.second->sortingOrder)
            return a.second->sortingOrder < b.second->sortingOrder;
        return a.first < b.first;
    });
    list.clear();
    for (auto& [key, c] : keyed)
        list.push_back(c);
    return list;
}

std::vector<UIDrawItem> UIRuntime::drawList(Canvas& sortingCanvas) const {
    std::vector<UIDrawItem> items;
    Walk walk{sortingCanvas, items};
    Walk::State start;
    // Groups above a nested canvas still fade or block it, though the walk starts below them. The
    // clip starts unset, so masks above it don't apply.
    if (SceneObject* parent = sortingCanvas.object().parent())
        start.group = CanvasGroup::effectOn(*parent);
    walk.visit(sortingCanvas.object(), start, &sortingCanvas);
    return items;
}

void UIRuntime::refreshLayout() {
    std::vector<std::pair<int, LayoutController*>> active;
    for (LayoutController* l : layoutControllers_) {
        if (!l->isActiveAndEnabled())
            continue;
        int depth = 0;
        for (SceneObject* o = l->object().parent(); o; o = o->parent())
            ++depth;
        // Doubling the depth leaves room for two passes per level: with passes 0 and 1, depth 1
        // gives 2 and 3, and depth 2 starts at 4, after its parent has finished both.
        active.emplace_back(depth * 2 + l->layoutPass(), l);
    }
    std::stable_sort(active.begin(), active.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, l] : active)
        l->applyLayout();
}

}  // namespace engine
