#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Ref.h"

namespace engine {
class World;
}

namespace platform::journal {
class CallJournal;
}

// The ad network's SDK as this machine stands in for it: its classic interface (start-up switches, consent
// metadata, readiness, the banner) and its placement-content interface (the start, readiness and the
// full-screen contents with their start and finish callbacks), over a scripted local network. Nothing is
// ready before the start, and nothing leaves the machine: each placement fills when its script says so.
// Every call is journaled ("adnetwork"). Main thread only.
namespace platform::adnetwork {

enum class ShowResult { failed, skipped, finished };
const char* resultName(ShowResult result);

enum class BannerPosition { TOP_CENTER, BOTTOM_CENTER };

// A metadata record: its category ("gdpr") and its keys with their texts ("consent" = "true").
struct MetaData {
    std::string category;
    std::map<std::string, std::string> values;
    void Set(const std::string& key, const std::string& value) { values[key] = value; }
};

// How one placement of the local network behaves.
struct PlacementScript {
    // Seconds of engine time after the start until the placement fills; none: it never fills.
    std::optional<double> readyAfter;
    // Whether the content of a filled placement can be shown.
    bool showable = true;
    // How a show ends by itself, and after how many seconds of engine time; none: the person in front
    // of the screen ends it ("Skip" during the count, "X" after it).
    std::optional<ShowResult> result;
    double resultAfter = 0;
};

// A script from its text: "never", or "ready:S" followed by any of ",empty" (nothing showable),
// ",result:finished|skipped|failed" and ",after:S" (seconds, 0 to 86400). nullopt for any other text.
std::optional<PlacementScript> parseScript(std::string_view text);
// The setting that scripts a placement: "ads.<placement>".
std::string settingFor(const std::string& placement);

struct BannerOptions {
    std::function<void()> clickCallback;
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
};

struct ShowOptions {
    std::function<void()> startCallback;
    std::function<void(ShowResult)> finishCallback;
};

// A filled placement's content, taken from the placement-content interface.
class PlacementContent {
  public:
    virtual ~PlacementContent() = default;
    // Whether it can be shown now.
    virtual bool IsReady() const = 0;
    virtual void Show(ShowOptions options) = 0;
};

// The classic interface.
class IClassicAds {
  public:
    virtual ~IClassicAds() = default;
    virtual void SetDebugMode(bool debug) = 0;
    virtual void SetMetaData(const MetaData& metaData) = 0;
    virtual bool IsReady(const std::string& placement) = 0;
    virtual bool BannerIsLoaded() = 0;
    virtual void BannerSetPosition(BannerPosition position) = 0;
    virtual void BannerShow(const std::string& placement, BannerOptions options) = 0;
    virtual void BannerHide(bool destroy) = 0;
    // The banner class's static "setParams": centred on the screen, else centred on the part left of a
    // right-hand panel marginRight pixels wide.
    virtual void BannerSetParams(bool centred, int marginRight) = 0;
};

// The placement-content interface.
class IPlacementContentAds {
  public:
    virtual ~IPlacementContentAds() = default;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual void SetMetaData(const MetaData& metaData) = 0;
    virtual bool IsReady(const std::string& placement) = 0;
    // The placement's content; nullptr before it fills.
    virtual std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placement) = 0;
};

class AdDisplay;
class ClassicAds;
class ContentAds;

// The local network of one world: both interfaces, the scripts and what is on the screen. The journal's
// operations are named by interface: "classic.<call>" and "content.<call>", and "screen.<event>" for what
// the person in front of the screen did or saw.
class AdNetwork {
  public:
    // The network of a world, made on first use; it lives as long as the world.
    static AdNetwork& of(engine::World& world);
    AdNetwork();
    ~AdNetwork();

    IClassicAds& Classic();
    IPlacementContentAds& Content();

    // Scripts set here win over the settings; a placement with neither fills 1 s after the start when the
    // "network" setting names a connection, and never without one.
    void SetScript(const std::string& placement, PlacementScript script);
    PlacementScript ScriptOf(const std::string& placement) const;

    bool IsInitialized() const { return initialized_; }
    // Seconds of engine time since the start (0 before it): what a script's "ready" counts.
    double SecondsSinceStart() const { return initialized_ ? now() - startTime_ : 0; }
    const std::string& GameId() const { return gameId_; }
    journal::CallJournal& Journal() const { return *journal_; }

    // What is on the screen.
    struct Banner {
        bool loaded = false;
        bool visible = false;
        bool centred = true;
        int marginRight = 0;
        BannerPosition position = BannerPosition::BOTTOM_CENTER;
        BannerOptions options;
    };
    const Banner& BannerState() const { return banner_; }
    bool FullScreenShowing() const { return fullScreen_; }
    const std::string& FullScreenPlacement() const { return showingPlacement_; }
    // Seconds of the full-screen ad's count still to go (0 once "X" shows).
    double CountLeft() const;
    // The person in front of the screen: "Skip" during the count (skipped), "X" after it (finished), a
    // tap on the banner (its click callback). Each does nothing when its button is not on the screen.
    void PressSkip();
    void PressClose();
    void ClickBanner();
    // Ends the full-screen ad when its script or its count says so; the display calls it every frame.
    void Update();

  private:
    friend class ClassicAds;
    friend class ContentAds;
    friend class ScriptedContent;
    void bind(engine::World& world);
    double now() const;
    bool filled(const std::string& placement) const;
    void record(const std::string& operation, nlohmann::json arguments);
    void showBanner(const std::string& placement, BannerOptions options);
    void hideBanner(bool destroy);
    void showContent(const std::string& placement, const PlacementScript& script, ShowOptions options);
    void finishContent(ShowResult result);
    // The display, made when something first goes on the screen.
    void refreshDisplay();

    engine::World* world_ = nullptr;
    std::shared_ptr<journal::CallJournal> journal_;
    std::unique_ptr<ClassicAds> classic_;
    std::unique_ptr<ContentAds> content_;
    std::map<std::string, PlacementScript> scripts_;
    bool initialized_ = false;
    double startTime_ = 0;
    std::string gameId_;
    Banner banner_;
    bool fullScreen_ = false;
    std::string showingPlacement_;
    PlacementScript showingScript_;
    ShowOptions showing_;
    double showStart_ = 0;
    engine::Ref<AdDisplay> display_;
};

// The seconds the full-screen ad counts before its "X" shows.
inline constexpr double kCountSeconds = 5;

}  // namespace platform::adnetwork
