/*
 * Simulates an ad network on the engine's clock. Initialize on the content interface starts that
 * clock, and a placement counts as filled once the time since then reaches its script's
 * readyAfter; nothing is stored when it fills. The two interface classes are thin fronts that work
 * on the state of one AdNetwork, where the banner and the full-screen ad are kept independently.
 * App callbacks run as the last step of an operation, after state, journal and display are up to
 * date, so they may call back in.
 */
#include "platform/adnetwork/AdNetwork.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "platform/adnetwork/AdDisplay.h"
#include "platform/journal/CallJournal.h"

namespace platform::adnetwork {

namespace {

constexpr double kUnscriptedFillSeconds = 1;
constexpr double kMostSeconds = 86400;

// Accepts a number only if it uses up the whole text, so "1.5" passes and "1.5s" does not.
// from_chars also reads "inf" and "nan", hence the finite check.
std::optional<double> seconds(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > kMostSeconds)
        return std::nullopt;
    return value;
}

// Keeps empty parts: "a,,b" gives three, and an empty text gives one, so the result always has a
// front. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return parts;
        from = at + 1;
    }
}

// Compares with resultName, so the spellings live in one place; a new result has to join this list
// to be readable from a script.
std::optional<ShowResult> resultOf(std::string_view name) {
    for (auto result : {ShowResult::failed, ShowResult::skipped, ShowResult::finished})
        if (name == resultName(result))
            return result;
    return std::nullopt;
}

nlohmann::json metaDataJson(const MetaData& metaData) {
    // Made an object at the start, so a record without values is journaled as {} and not as null.
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : metaData.values)
        values[key] = value;
    return {{"category", metaData.category}, {"values", values}};
}

}  // namespace

const char* resultName(ShowResult result) {
    switch (result) {
        case ShowResult::failed:
            return "failed";
        case ShowResult::skipped:
            return "skipped";
        case ShowResult::finished:
            return "finished";
    }
    return "failed";
}

// "ready:2.5,result:skipped,after:3" gives readyAfter 2.5, result skipped and resultAfter 3. The
// parts after the first may come in any order, and the last of a repeated one wins. A trailing
// comma leaves an empty part, which refuses the whole text.
std::optional<PlacementScript> parseScript(std::string_view text) {
    if (text == "never")
        return PlacementScript{};
    auto parts = split(text, ',');
    if (!parts.front().starts_with("ready:"))
        return std::nullopt;
    PlacementScript script;
    script.readyAfter = seconds(parts.front().substr(6));
    // Must be refused here: a script without readyAfter would pass for "never".
    if (!script.readyAfter)
        return std::nullopt;
    for (size_t i = 1; i < parts.size(); ++i) {
        auto part = parts[i];
        if (part == "empty") {
            script.showable = false;
        } else if (part.starts_with("result:")) {
            script.result = resultOf(part.substr(7));
            if (!script.result)
                return std::nullopt;
        } else if (part.starts_with("after:")) {
            auto after = seconds(part.substr(6));
            if (!after)
                return std::nullopt;
            script.resultAfter = *after;
        } else {
            return std::nullopt;
        }
    }
    return script;
}

std::string settingFor(const std::string& placement) {
    return "ads." + placement;
}

// The classic interface over the network.
class ClassicAds final : public IClassicAds {
  public:
    explicit ClassicAds(AdNetwork& network) : network_(network) {}
    void SetDebugMode(bool debug) override { network_.record("classic.SetDebugMode", {{"debug", debug}}); }
    void SetMetaData(const MetaData& metaData) override {
        network_.record("classic.SetMetaData", metaDataJson(metaData));
    }
    bool IsReady(const std::string& placement) override { return network_.filled(placement); }
    bool BannerIsLoaded() override { return network_.banner_.loaded; }
    void BannerSetPosition(BannerPosition position) override {
        network_.banner_.position = position;
        network_.record(
            "classic.BannerSetPosition",
            {{"position", position == BannerPosition::TOP_CENTER ? "TOP_CENTER" : "BOTTOM_CENTER"}});
        network_.refreshDisplay();
    }
    void BannerShow(const std::string& placement, BannerOptions options) override {
        network_.showBanner(placement, std::move(options));
    }
    void BannerHide(bool destroy) override { network_.hideBanner(destroy); }
    void BannerSetParams(bool centred, int marginRight) override {
        network_.banner_.centred = centred;
        network_.banner_.marginRight = marginRight;
        network_.record("classic.setParams", {{"centred", centred}, {"marginRight", marginRight}});
        network_.refreshDisplay();
    }

  private:
    AdNetwork& network_;
};

// A filled placement's content.
class ScriptedContent final : public PlacementContent {
  public:
    // Keeps a copy of the script as it was when the content was handed out. A later SetScript
    // still changes the fill test, which looks the script up anew, but not whether or how this
    // content shows.
    ScriptedContent(AdNetwork& network, std::string placement, PlacementScript script)
        : network_(network), placement_(std::move(placement)), script_(script) {}
    // An "empty" placement differs from an unfilled one here: the interfaces' IsReady is true for
    // it and its content exists, but this stays false.
    bool IsReady() const override { return script_.showable && network_.filled(placement_); }
    void Show(ShowOptions options) override {
        if (!IsReady()) {
            network_.record("content.Show", {{"placement", placement_}, {"shown", false}});
            // The refusal is reported before Show returns, so a caller must be ready for its
            // callback during the call.
            if (options.finishCallback)
                options.finishCallback(ShowResult::failed);
            return;
        }
        network_.showContent(placement_, script_, std::move(options));
    }

  private:
    AdNetwork& network_;
    std::string placement_;
    PlacementScript script_;
};

// The placement-content interface over the network.
class ContentAds final : public IPlacementContentAds {
  public:
    explicit ContentAds(AdNetwork& network) : network_(network) {}
    void Initialize(const std::string& gameId, bool testMode) override {
        network_.record("content.Initialize", {{"gameId", gameId}, {"testMode", testMode}});
        // A repeated start is journaled but keeps the first game id and start time; restarting the
        // clock would make filled placements unfilled again.
        if (network_.initialized_)
            return;
        network_.initialized_ = true;
        network_.gameId_ = gameId;
        network_.startTime_ = network_.now();
    }
    void SetMetaData(const MetaData& metaData) override {
        network_.record("content.SetMetaData", metaDataJson(metaData));
    }
    bool IsReady(const std::string& placement) override { return network_.filled(placement); }
    std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placement) override {
        if (!network_.filled(placement))
            return nullptr;
        return std::make_shared<ScriptedContent>(network_, placement, network_.ScriptOf(placement));
    }

  private:
    AdNetwork& network_;
};

AdNetwork::AdNetwork()
    : classic_(std::make_unique<ClassicAds>(*this)), content_(std::make_unique<ContentAds>(*this)) {}
// Defined here because the unique_ptr members need the complete ClassicAds and ContentAds to
// delete them.
AdNetwork::~AdNetwork() = default;

AdNetwork& AdNetwork::of(engine::World& world) {
    auto& network = world.runState<AdNetwork>();
    if (!network.world_)
        network.bind(world);
    return network;
}

void AdNetwork::bind(engine::World& world) {
    world_ = &world;
    journal_ = journal::journalOf(world, "adnetwork");
}

IClassicAds& AdNetwork::Classic() {
    return *classic_;
}

IPlacementContentAds& AdNetwork::Content() {
    return *content_;
}

double AdNetwork::now() const {
    return world_ ? world_->time().time : 0;
}

// Needs the journal that bind sets, so a network has to be reached through of before its
// operations run.
void AdNetwork::record(const std::string& operation, nlohmann::json arguments) {
    journal_->record(operation, std::move(arguments));
}

void AdNetwork::SetScript(const std::string& placement, PlacementScript script) {
    scripts_[placement] = script;
}

PlacementScript AdNetwork::ScriptOf(const std::string& placement) const {
    if (auto found = scripts_.find(placement); found != scripts_.end())
        return found->second;
    if (world_) {
        // A setting that does not parse counts as absent and falls through to the "network" rule.
        if (auto text = world_->settings().get(settingFor(placement)))
            if (auto script = parseScript(*text))
                return *script;
        if (world_->settings().get("network", "none") != "none")
            return PlacementScript{.readyAfter = kUnscriptedFillSeconds};
    }
    return PlacementScript{};
}

bool AdNetwork::filled(const std::string& placement) const {
    if (!initialized_)
        return false;
    auto script = ScriptOf(placement);
    // The bound is included: started at 10 s with readyAfter 2.5, the placement is filled from
    // 12.5 s on.
    return script.readyAfter && now() - startTime_ >= *script.readyAfter;
}

void AdNetwork::showBanner(const std::string& placement, BannerOptions options) {
    record("classic.BannerShow", {{"placement", placement}});
    if (!filled(placement))
        return;  // no fill: nothing shows, nothing is called back
    banner_.loaded = true;
    banner_.visible = true;
    banner_.options = std::move(options);
    refreshDisplay();
    record("screen.bannerShown", {{"placement", placement}});
    // Called through a copy, since the callback may hide the banner with destroy, which clears the
    // stored options while it runs.
    if (auto shown = banner_.options.showCallback)
        shown();
}

void AdNetwork::hideBanner(bool destroy) {
    record("classic.BannerHide", {{"destroy", destroy}});
    // Taken before the flag is cleared, so hiding a banner that is not showing calls nothing back.
    bool wasVisible = banner_.visible;
    banner_.visible = false;
    if (destroy)
        banner_.loaded = false;
    // Copied before destroy empties the options, or the callback would be lost.
    auto hidden = banner_.options.hideCallback;
    if (destroy)
        banner_.options = {};
    refreshDisplay();
    if (wasVisible && hidden)
        hidden();
}

void AdNetwork::ClickBanner() {
    if (!banner_.visible)
        return;
    record("screen.bannerClicked", {});
    if (auto clicked = banner_.options.clickCallback)
        clicked();
}

void AdNetwork::showContent(const std::string& placement, const PlacementScript& script,
                            ShowOptions options) {
    // One full-screen ad at a time: a second show fails at once and leaves the running one
    // untouched.
    if (fullScreen_) {
        record("content.Show", {{"placement", placement}, {"shown", false}});
        if (options.finishCallback)
            options.finishCallback(ShowResult::failed);
        return;
    }
    record("content.Show", {{"placement", placement}, {"shown", true}});
    fullScreen_ = true;
    showingPlacement_ = placement;
    showingScript_ = script;
    showing_ = std::move(options);
    // Set before the refresh, which reads CountLeft; otherwise the count would run from the
    // previous ad's start.
    showStart_ = now();
    refreshDisplay();
    if (auto started = showing_.startCallback)
        started();
}

double AdNetwork::CountLeft() const {
    if (!fullScreen_)
        return 0;
    // An ad started at 20 s has 1.5 s left at 23.5 s, and 0 from 25 s on.
    return std::max(0.0, kCountSeconds - (now() - showStart_));
}

void AdNetwork::PressSkip() {
    if (fullScreen_ && CountLeft() > 0)
        finishContent(ShowResult::skipped);
}

void AdNetwork::PressClose() {
    if (fullScreen_ && CountLeft() <= 0)
        finishContent(ShowResult::finished);
}

// Without a scripted result the ad waits for a press; the count reaching 0 does not end it. A
// scripted one ignores the count: after 2 s it ends with 3 s still to go.
void AdNetwork::Update() {
    if (fullScreen_ && showingScript_.result && now() - showStart_ >= showingScript_.resultAfter)
        finishContent(*showingScript_.result);
}

void AdNetwork::finishContent(ShowResult result) {
    if (!fullScreen_)
        return;
    // Cleared, and the callback moved out, before anything is called, so the finish callback can
    // start the next ad without being refused or having its options wiped.
    fullScreen_ = false;
    auto finish = std::move(showing_.finishCallback);
    showing_ = {};
    record("content.Finish", {{"placement", showingPlacement_}, {"result", resultName(result)}});
    showingPlacement_.clear();
    refreshDisplay();
    if (finish)
        finish(result);
}

void AdNetwork::refreshDisplay() {
    if (!world_)
        return;
    // Position or layout set before the first show is just stored, without making a canvas. Once
    // the display exists it is refreshed for hiding too.
    if (!display_ && !banner_.visible && !fullScreen_)
        return;
    if (!display_)
        display_ = &AdDisplay::create(*world_);
    display_->Refresh();
}

}  // namespace platform::adnetwork
