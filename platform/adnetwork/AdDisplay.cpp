/*
 * Builds the canvas with the banner strip and the full-screen panel, then keeps switching, moving
 * and relabelling them to match the network's state. The buttons call the network, which changes
 * its own state and calls Refresh in turn. update also runs the network's timed step and then
 * Refresh, so changes that come from time alone reach the screen. No ad state is held here, just
 * references to the objects.
 */
#include "platform/adnetwork/AdDisplay.h"

#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/AdNetwork.h"

namespace platform::adnetwork {

namespace {

constexpr const char* kObjectName = "AdNetworkScreen";

engine::Text& label(engine::SceneObject& parent, const std::string& text, int size) {
    auto& object = engine::SceneObject::create("Text", &parent);
    engine::RectTransform::of(object).stretchToParent();
    auto& label = object.addComponent<engine::Text>();
    label.setText(text);
    label.fontSize = size;
    label.color = engine::Color::white();
    label.alignment = engine::TextAnchor::MiddleCenter;
    // The text covers its whole parent, so it stays out of raycasts and leaves the pointer to the
    // image below it.
    label.raycastTarget = false;
    return label;
}

// Uses one point for both anchors and the pivot, so position is the offset from a corner of the
// parent to the same corner of the button: {1, 0} with {-24, 24} puts it 24 units in from the
// right and 24 up from the bottom.
engine::SceneObject& button(engine::SceneObject& parent, const char* name, const std::string& caption,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    auto& object = engine::SceneObject::create(name, &parent);
    auto& rect = engine::RectTransform::of(object);
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.sizeDelta = size;
    rect.setAnchoredPosition(position);
    auto& image = object.addComponent<engine::Image>();
    image.color = {0.25f, 0.25f, 0.3f, 1};
    object.addComponent<engine::Button>();
    label(object, caption, 28);
    return object;
}

}  // namespace

AdDisplay& AdDisplay::create(engine::World& world) {
    auto& root = engine::SceneObject::create(kObjectName);
    world.dontDestroyOnLoad(root);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = kSortingOrder;
    root.addComponent<engine::GraphicRaycaster>();  // its buttons take the pointer
    auto& display = root.addComponent<AdDisplay>();
    // The listeners below copy this pointer, which holds because the network lives as long as its
    // world. Looking the network up makes no display, so this cannot recurse.
    auto* network = &AdNetwork::of(world);

    auto& strip = engine::SceneObject::create("Banner", &root);
    auto& stripRect = engine::RectTransform::of(strip);
    stripRect.anchorMin = stripRect.anchorMax = {0, 0};
    stripRect.pivot = {0.5f, 0};
    stripRect.sizeDelta = {kBannerWidth, kBannerHeight};
    strip.addComponent<engine::Image>().color = {0.85f, 0.55f, 0.1f, 1};
    strip.addComponent<engine::Button>().onClick.addListener([network] { network->ClickBanner(); });
    label(strip, "Test banner", 24);
    strip.setActive(false);
    display.banner = &strip;

    auto& panel = engine::SceneObject::create("FullScreen", &root);
    engine::RectTransform::of(panel).stretchToParent();
    auto& backdrop = panel.addComponent<engine::Image>();
    backdrop.color = {0.08f, 0.1f, 0.16f, 1};
    backdrop.raycastTarget = true;  // the ad takes every touch
    label(panel, "Test ad", 64);
    auto& countObject = engine::SceneObject::create("Count", &panel);
    auto& countRect = engine::RectTransform::of(countObject);
    countRect.anchorMin = countRect.anchorMax = countRect.pivot = {0.5f, 0.5f};
    countRect.sizeDelta = {200, 60};
    countRect.setAnchoredPosition({0, -90});
    display.count = &label(countObject, "", 40);
    auto& skip = button(panel, "Skip", "Skip", {1, 0}, {-24, 24}, {140, 60});
    skip.getComponent<engine::Button>()->onClick.addListener([network] { network->PressSkip(); });
    display.skipButton = &skip;
    auto& close = button(panel, "Close", "X", {1, 1}, {-24, -24}, {60, 60});
    close.getComponent<engine::Button>()->onClick.addListener([network] { network->PressClose(); });
    display.closeButton = &close;
    panel.setActive(false);
    display.fullScreen = &panel;
    return display;
}

void AdDisplay::Refresh() {
    auto& network = AdNetwork::of(world());
    const auto& state = network.BannerState();
    if (auto* strip = banner.get()) {
        strip->setActive(state.visible);
        if (state.visible) {
            auto& rect = engine::RectTransform::of(*strip);
            const auto& info = world().application().info();
            float width = static_cast<float>(info.screenWidth);
            // Counted from the left edge: with a width of 1280 and a marginRight of 320 the middle
            // is 640 when centred and (1280 - 320) / 2 = 480 when not.
            float middle = state.centred ? width / 2 : (width - static_cast<float>(state.marginRight)) / 2;
            rect.anchorMin = rect.anchorMax = {0, state.position == BannerPosition::TOP_CENTER ? 1.0f : 0.0f};
            // Pivot and anchor share the same height, so y = 0 leaves the strip flush with its
            // edge of the screen.
            rect.pivot = {0.5f, state.position == BannerPosition::TOP_CENTER ? 1.0f : 0.0f};
            rect.setAnchoredPosition({std::round(middle), 0});
        }
    }
    if (auto* panel = fullScreen.get()) {
        bool showing = network.FullScreenShowing();
        panel->setActive(showing);
        double left = network.CountLeft();
        // Rounded up, so 4.2 s left reads 5, and the text goes blank at 0, just as "Skip" gives
        // way to "X".
        if (auto* text = count.get())
            text->setText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "");
        if (auto* skip = skipButton.get())
            skip->setActive(showing && left > 0);
        if (auto* close = closeButton.get())
            close->setActive(showing && left <= 0);
    }
}

void AdDisplay::update() {
    // The network's step comes first, so that Refresh draws the state this frame ends with.
    AdNetwork::of(world()).Update();
    Refresh();
}

}  // namespace platform::adnetwork
