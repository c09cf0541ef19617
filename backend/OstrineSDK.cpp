#include "backend/OstrineSDK.h"

#include "app/GameConfigs.h"
#include "backend/IIndexLinks.h"
#include "backend/RemoteFetch.h"
#include "consent/LegalIndexRules.h"
#include "engine/core/Container.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "toolkit/OstrineDebug.h"

namespace Brenwick {

namespace {

using app::GameConfigs;

bool writeSetting(const std::string& name, const std::string& text) {
    return engine::files::writeAtomic(GameConfigs::SETTING_PATH() + "/" + name, text);
}

}  // namespace

std::string OstrineSDK::address(const std::string& link) const {
    // A device without a connection sends nothing.
    if (world().application().internetReachability() == engine::NetworkReachability::NotReachable)
        return "";
    return link;
}

void OstrineSDK::fire(const std::function<void(const std::string&)>& hook) {
    if (hook)
        hook("");
}

void OstrineSDK::DownloadLegalReferenceFromServer() {
    startRoutine(LegalReference());
}

void OstrineSDK::DownloadCountryRegulationIndexFromServer() {
    startRoutine(CountryRegulationIndex());
}

void OstrineSDK::DownloadControllerMappingFromServer() {
    startRoutine(ControllerMapping());
}

engine::Routine OstrineSDK::LegalReference() {
    auto* links = world().container().tryResolve<IIndexLinks>();
    auto pending = RemoteFetch::Start(address(links ? links->LinkLegalFeedIndex() : ""));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        app::OstrineDebug::LogError("API", "legal index: " + result.error);
        GameConfigs::countProcessInit += 1;
        fire(onLegalReferenceDownloaded);
        co_return;
    }
    if (result.body.empty())
        co_return;
    writeSetting("legal.txt", result.body);
    try {
        consent::ApplyDownloadedLegalIndex(result.body);
    } catch (const std::exception& e) {
        app::OstrineDebug::LogError("API", "legal index not applied: " + std::string(e.what()));
    }
    GameConfigs::countProcessInit += 1;
    fire(onLegalReferenceDownloaded);
}

engine::Routine OstrineSDK::CountryRegulationIndex() {
    auto* links = world().container().tryResolve<IIndexLinks>();
    auto pending = RemoteFetch::Start(address(links ? links->LinkCountryRegulationIndex() : ""));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        app::OstrineDebug::LogError("API", "country index: " + result.error);
        GameConfigs::countProcessInit += 1;
        GameConfigs::isDownloadedCountryIndex = true;
        fire(onCountryRegulationIndexDownloaded);
        co_return;
    }
    if (result.body.empty())
        co_return;
    writeSetting("country_regulation.txt", result.body);
    try {
        GameConfigs::UpdateCountryIndex();
    } catch (const std::exception& e) {
        app::OstrineDebug::LogError("API", "country index not applied: " + std::string(e.what()));
    }
    GameConfigs::isDownloadedCountryIndex = true;
    GameConfigs::countProcessInit += 1;
    fire(onCountryRegulationIndexDownloaded);
}

engine::Routine OstrineSDK::ControllerMapping() {
    std::string base = world().settings().get(kConfigBaseSetting, "");
    std::string url;
    if (!base.empty())
        url = base + "controller_mapping.txt";
    auto pending = RemoteFetch::Start(address(url));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        app::OstrineDebug::LogError("API", "controller presets: " + result.error);
        co_return;
    }
    if (!result.body.empty())
        writeSetting("updated_controller_mapping.txt", result.body);
}

}  // namespace Brenwick
