/*
 * Downloads four remote text files. The first fills the region list and game title in memory; the
 * legal index, the country index and the controller presets are kept as setting files. A Download
 * method starts a routine that begins a fetch, suspends until the answer is in, and checks the
 * body before it replaces what is stored. The legal and country routines also raise a shared
 * counter and call a hook, after a failed download as well as a good one.
 */
#include "backend/OstrineSDKCall.h"

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "backend/IIndexLinks.h"
#include "backend/RemoteFetch.h"
#include "consent/IndexNumber.h"
#include "consent/LegalIndexRules.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "toolkit/OstrineDebug.h"

namespace Brenwick {

using app::GameConfigs;

// ---- remote configuration --------------------------------------------------------------------------

std::string OstrineSDK::address(const std::string& link) const {
    // A device without a connection sends nothing.
    if (!online())
        return "";
    // An empty string, from here or from an empty link, makes RemoteFetch fail the request at
    // once, so a routine needs no separate path for being offline.
    return link;
}

// The hook gets an empty string whatever the outcome, so a listener can't tell success from
// failure by it. Calling an unset std::function would throw, hence the test.
void OstrineSDK::fire(const std::function<void(const std::string&)>& hook) {
    if (hook)
        hook("");
}

void OstrineSDK::DownloadGameConfigFromServer() {
    startRoutine(RegionListDownload());
}

// Returns without waiting for the download, so an early caller may see an empty list. The
// reference is to the member itself and shows the regions once the routine has filled it.
const std::vector<std::string>& OstrineSDK::GetUnderAgeAdBlockedRegions() {
    if (adBlockedRegions.empty())
        DownloadGameConfigFromServer();
    return adBlockedRegions;
}

const std::string& OstrineSDK::GetGameTitle() {
    if (gameTitle.empty())
        DownloadGameConfigFromServer();
    return gameTitle;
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

engine::Routine OstrineSDK::RegionListDownload() {
    // The file name is appended as is, so BASE_CONFIG_URL must end with its own slash. An empty
    // base stays empty and is reported as a missing server, not as a bad address.
    auto pending = RemoteFetch::Start(address(BASE_CONFIG_URL.empty() ? "" : BASE_CONFIG_URL + "config.txt"));
    // The raw pointer stays valid because pending lives in the suspended routine and owns the
    // object.
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        MyClasses::OstrineDebug::LogError("API", "region list: " + result.error);
        co_return;
    }
    auto list = parseJson(result.body);
    if (!list || !list->is_object()) {
        MyClasses::OstrineDebug::LogError("API", "region list: not a JSON object");
        co_return;
    }
    // Rows without a text country are skipped: of {"country":"DE"}, {"country":5} and "FR", only
    // DE is kept. An object without a RESPONSE array empties the list.
    std::vector<std::string> countries;
    if (list->contains("RESPONSE") && (*list)["RESPONSE"].is_array())
        for (const auto& row : (*list)["RESPONSE"])
            if (row.is_object() && row.contains("country") && row["country"].is_string())
                countries.push_back(row["country"].get<std::string>());
    adBlockedRegions = std::move(countries);
    if (list->contains("configuration") && (*list)["configuration"].is_object()) {
        const auto& config = (*list)["configuration"];
        // The type is tested first because value() with a text default throws on a number. So "1"
        // selects the product name, while a bare 1 counts as empty and falls through to name.
        std::string useLocal =
            config.value("uselocalname", json("")).is_string() ? config.value("uselocalname", "") : "";
        if (useLocal == "1")
            gameTitle = world().application().info().productName;
        else if (config.contains("name") && config["name"].is_string())
            gameTitle = config["name"].get<std::string>();
    }
}

engine::Routine OstrineSDK::LegalReference() {
    auto* links = world().container().tryResolve<IIndexLinks>();
    auto pending = RemoteFetch::Start(address(links ? links->LinkLegalFeedIndex() : ""));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        MyClasses::OstrineDebug::LogError("API", "legal index: " + result.error);
        GameConfigs::countProcessInit() += 1;
        fire(onLegalReferenceDownloaded);
        co_return;
    }
    if (result.body.empty())
        co_return;
    // Only an index that reads as one replaces the stored file; anything else counts as a failed download.
    std::optional<std::pair<int, int>> versions;
    // Both numbers must be readable. If IndexNumber throws for either one, versions stays empty
    // and the stored file is left alone.
    if (auto legal = parseJson(result.body); legal && legal->is_object()) {
        try {
            versions = std::make_pair(consent::IndexNumber(*legal, "L"), consent::IndexNumber(*legal, "C"));
        } catch (const std::exception&) {
        }
    }
    if (!versions) {
        MyClasses::OstrineDebug::LogError(
            "API", "legal index: the answer is not a legal index; the stored one stays");
    } else {
        writeSetting("legal.txt", result.body);
        try {
            consent::ApplyDownloadedLegalIndex(result.body);
        } catch (const std::exception& e) {
            MyClasses::OstrineDebug::LogError("API", "legal index not applied: " + std::string(e.what()));
        }
    }
    GameConfigs::countProcessInit() += 1;
    fire(onLegalReferenceDownloaded);
}

engine::Routine OstrineSDK::CountryRegulationIndex() {
    auto* links = world().container().tryResolve<IIndexLinks>();
    auto pending = RemoteFetch::Start(address(links ? links->LinkCountryRegulationIndex() : ""));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    bool usable = false;
    if (result.ok && !result.body.empty()) {
        auto index = parseJson(result.body);
        usable = index && validCountryIndex(*index);
        if (!usable)
            MyClasses::OstrineDebug::LogError(
                "API", "country index: the answer is not a country index; the stored one stays");
    }
    // As in LegalReference, an empty answer that came without an error ends the routine with the
    // counter and the hook untouched.
    if (result.ok && result.body.empty())
        co_return;
    if (!usable) {
        if (!result.ok)
            MyClasses::OstrineDebug::LogError("API", "country index: " + result.error);
        GameConfigs::countProcessInit() += 1;
        // Set after a failure too: the flag says that the attempt is over, not that a new index
        // was stored.
        GameConfigs::isDownloadedCountryIndex() = true;
        fire(onCountryRegulationIndexDownloaded);
        co_return;
    }
    // The file is written first because UpdateCountryIndex takes no argument and works from the
    // stored index.
    writeSetting("country_regulation.txt", result.body);
    try {
        GameConfigs::UpdateCountryIndex();
    } catch (const std::exception& e) {
        MyClasses::OstrineDebug::LogError("API", "country index not applied: " + std::string(e.what()));
    }
    // The flag and the counter change before the hook runs, so a listener reads their new values.
    GameConfigs::isDownloadedCountryIndex() = true;
    GameConfigs::countProcessInit() += 1;
    fire(onCountryRegulationIndexDownloaded);
}

engine::Routine OstrineSDK::ControllerMapping() {
    auto pending = RemoteFetch::Start(
        address(BASE_CONFIG_URL.empty() ? "" : BASE_CONFIG_URL + "controller_mapping.txt"));
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (!result.ok) {
        MyClasses::OstrineDebug::LogError("API", "controller presets: " + result.error);
        co_return;
    }
    if (result.body.empty())
        co_return;
    auto presets = parseJson(result.body);
    // Only the presence of the key is checked: {"Android":null} passes, {"iOS":{}} does not.
    if (!presets || !presets->is_object() || !presets->contains("Android")) {
        MyClasses::OstrineDebug::LogError(
            "API", "controller presets: the answer holds no presets; the stored ones stay");
        co_return;
    }
    writeSetting("updated_controller_mapping.txt", result.body);
}

}  // namespace Brenwick
