/*
 * Passes an address to the platform's custom tab, doing nothing while no world is current.
 */
#include "engagement/web/OstrineWebview.h"

#include "engine/core/World.h"
#include "platform/webview/WebView.h"

namespace engagement {

void OstrineWebview::ShowWebPage(const std::string& url) {
    if (engine::World::hasCurrent())
        platform::webview::ShowCustomTab(engine::World::current(), url);
}

}  // namespace engagement
