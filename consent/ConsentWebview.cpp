/*
 * Shows a web page within the active scene's own web-view container. Open() finds the container's
 * parts by name, brings them up and hands page, area and close callback to IWebPages; Close()
 * hides them again. Each part is checked when used, so a scene that has only some of them still
 * works.
 */
#include "consent/ConsentWebview.h"

#include "consent/IWebPages.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/OstrineDebug.h"

namespace consent {

using MyClasses::MyUtilities;

IWebPages* ConsentWebview::Pages() {
    return engine::World::current().container().tryResolve<IWebPages>();
}

bool ConsentWebview::LookUp() {
    // The parts are searched for once; when the container's object is gone, the next call searches
    // again.
    if (container)
        return true;
    auto* root = MyUtilities::FindRootObject("Canvas");
    auto* found = MyUtilities::FindChildObject(root, "WebviewVantor");
    if (!found)
        return false;
    container = found;
    area = MyUtilities::FindChildObject(found, "NewsWebview");
    iconLoading = MyUtilities::FindChildObject(found, "IconLoading");
    if (auto* icon = iconLoading.get())
        icon->setActive(false);
    if (auto* text = MyUtilities::FindChildObject(found, "URL"))
        url = text->getComponent<engine::Text>();
    return true;
}

bool ConsentWebview::Open(const std::string& page, std::function<void()> onClose) {
    auto* pages = Pages();
    if (!pages || page.empty()) {
        MyClasses::OstrineDebug::LogError("WEBVIEW", "no page to open");
        return false;
    }
    // The result may be ignored: without a container the page still opens, with the area left at
    // its default.
    LookUp();
    IWebPages::ShowOptions options;
    if (auto* c = container.get()) {
        c->setAsLastSibling();
        c->setActive(true);
    }
    if (auto* a = area.get())
        if (auto* rect = engine::RectTransform::find(*a))
            options.area = rect->worldRect();
    if (auto* text = url.get())
        text->setText(page);
    pages->ShowPage(page, options, std::move(onClose));
    SetLoading(true);
    return true;
}

void ConsentWebview::Close() {
    // Only hides the container; the parts stay known for the next Open().
    if (auto* c = container.get())
        c->setActive(false);
    SetLoading(false);
}

void ConsentWebview::SetLoading(bool status) {
    if (auto* icon = iconLoading.get())
        icon->setActive(status);
}

}  // namespace consent
