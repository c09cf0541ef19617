#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Text;
}

namespace consent {

class IWebPages;

// The web-view container of the active scene, found by name: the root "Canvas", its child "WebviewVantor"
// and that one's children "NewsWebview" (the page's area), "IconLoading" (hidden when found) and "URL".
// The consent dialogs open the legal pages in it.
struct ConsentWebview {
    engine::Ref<engine::SceneObject> container;
    engine::Ref<engine::SceneObject> area;
    engine::Ref<engine::SceneObject> iconLoading;
    engine::Ref<engine::Text> url;

    // Looks the parts up when not yet found; false when the scene has no container.
    bool LookUp();
    // Brings the container to the front, shows it, opens url in the web view over the area and shows the
    // loading indicator. False when there is no web view or no page to open.
    bool Open(const std::string& page, std::function<void()> onClose);
    // Hides the container and the loading indicator.
    void Close();
    void SetLoading(bool status);

    static IWebPages* Pages();
};

}  // namespace consent
