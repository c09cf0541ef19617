#include "engagement/web/WebviewManager.h"

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "backend/RemoteFetch.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

std::string WebviewManager::setting(const char* key) const {
    return world().settings().get(key, "");
}

std::string WebviewManager::LinkLegalFeedIndex() const {
    return setting(kLegalIndexSetting);
}
std::string WebviewManager::LinkCountryRegulationIndex() const {
    return setting(kCountryIndexSetting);
}
std::string WebviewManager::LinkContact() const {
    return setting(kContactSetting);
}

void WebviewManager::Show(const std::string& url, const ShowOptions& options, std::function<void()> onClose) {
    shownPages_.push_back({url, options});
    onClose_ = std::move(onClose);
    showing_ = true;
    if (onEnableIconLoading)
        onEnableIconLoading(true);
}

void WebviewManager::Hide() {
    ++hideCount_;
    if (!showing_)
        return;
    showing_ = false;
    auto onClose = std::move(onClose_);
    onClose_ = nullptr;
    if (onClose)
        onClose();
}

void WebviewManager::start() {
    startRoutine("LegalFeed", LegalFeed());
}

// Once per run, as soon as the device is online. Its answer is one of the start-up steps, failed or not.
engine::Routine WebviewManager::LegalFeed() {
    while (world().application().internetReachability() == engine::NetworkReachability::NotReachable)
        co_await engine::waitRealSeconds(1);
    auto pending = Brenwick::RemoteFetch::Start(setting(kLegalsSetting));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (result.ok) {
        auto feed = engine::json::parseUntrusted(result.body);
        if (!feed.is_object()) {
            MyClasses::OstrineDebug::LogError("WEBVIEW", "legal feed is not a JSON object");
            co_return;
        }
        if (feed.contains("PP") && feed["PP"].is_string())
            mLinkPrivacyPolicy = feed["PP"].get<std::string>();
        if (feed.contains("TOU") && feed["TOU"].is_string())
            mLinkTermsOfService = feed["TOU"].get<std::string>();
    } else {
        MyClasses::OstrineDebug::LogError("WEBVIEW", "legal feed failed: " + result.error);
    }
    app::GameConfigs::countProcessInit() += 1;
}

}  // namespace engagement
