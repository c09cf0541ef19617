/*
 * Resolves the app's web addresses and runs the in-app page view. Depending on the link, an
 * address comes from a setting, a cell of the link table or a built-in default, and a leading
 * slash puts it on a configured host. awake fills the two legal links, which the feed started in
 * start may replace. Show computes the layout, blocks touches elsewhere, opens the window and
 * loads the page; view callbacks and update then redraw the window from the view's state. Hide
 * undoes this and prepares a fresh view.
 */
#include "engagement/web/WebviewManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/GameConfigs.h"
#include "backend/RemoteFetch.h"
#include "consent/CountryDetectorAndroid.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Templates.h"
#include "engine/ui/Text.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/OstrineDebug.h"

namespace engagement {

namespace {

constexpr const char* kGameSlug = "ostrine-tessaro-wrapper";

std::string lower(std::string text) {
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Only blanks change, so sequences that are already encoded survive: "a b%20c" becomes
// "a%20b%20c".
std::string blanksEncoded(const std::string& url) {
    std::string out;
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

// The column of a language that has one of its own, by its English name or its code.
int ownColumn(const std::string& language) {
    const std::string l = lower(language);
    struct Entry {
        const char* name;
        const char* code;
        int column;
    };
    static constexpr Entry kOwn[] = {{"dutch", "nl", 7},    {"french", "fr", 4},   {"german", "de", 5},
                                     {"italian", "it", 6},  {"japanese", "ja", 9}, {"portuguese", "pt", 10},
                                     {"russian", "ru", 11}, {"spanish", "es", 3}};
    // The code must stand alone or be followed by a separator: "pt-BR" gives 10, while a longer
    // word that merely begins with "pt" does not match.
    for (const auto& e : kOwn)
        if (l == e.name || l == e.code || l.starts_with(std::string(e.code) + "-") ||
            l.starts_with(std::string(e.code) + "_"))
            return e.column;
    return -1;
}

bool isEnglish(const std::string& language) {
    const std::string l = lower(language);
    return l == "english" || l == "en" || l.starts_with("en-") || l.starts_with("en_");
}

// A shipped page's relative path: no parent steps, not absolute, not empty.
bool isShippedPagePath(const std::string& relative) {
    if (relative.empty() || relative.find('\0') != std::string::npos)
        return false;
    std::filesystem::path path(relative);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    // Any parent step is refused, even one that would stay inside the folder, such as
    // "legal/../page.html". CopyShippedPage relies on this for both the path it reads and the path
    // it writes.
    for (const auto& part : path)
        if (part == "..")
            return false;
    // The colon test also stops a drive prefix on platforms where std::filesystem treats "C:" as
    // an ordinary name.
    return relative.find("://") == std::string::npos && relative.find(':') == std::string::npos;
}

// Areas count y downwards from the top left corner, while the anchored position counts upwards,
// hence the minus sign: an area at y 172 is placed at -172. A null object is skipped, so callers
// can pass the result of findChild directly.
void place(engine::SceneObject* object, const engine::Rect& area) {
    if (!object)
        return;
    auto& rect = engine::RectTransform::of(*object);
    rect.anchorMin = {0, 1};
    rect.anchorMax = {0, 1};
    rect.pivot = {0, 1};
    rect.sizeDelta = {area.width, area.height};
    rect.setAnchoredPosition({area.x, -area.y});
}

engine::Text* textOf(engine::SceneObject* object) {
    return object ? object->getComponent<engine::Text>() : nullptr;
}

}  // namespace

// --- links ---

std::string WebviewManager::setting(const char* key) const {
    return world().settings().get(key, "");
}

static std::string onHost(const std::string& host, const std::string& path) {
    // Without a host the result is empty rather than a bare path. Otherwise a missing scheme
    // becomes https, and trailing slashes are dropped because the path brings its own.
    if (host.empty())
        return "";
    std::string base = host.find("://") == std::string::npos ? "https://" + host : host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + path;
}

std::string WebviewManager::OnContentSite(const std::string& path) const {
    // A full address or an empty table cell passes through unchanged; only a path with a leading
    // slash needs the host.
    if (!path.starts_with("/"))
        return path;
    return onHost(setting(kContentSiteSetting), path);
}

std::string WebviewManager::OnHelpCentre(const std::string& path) const {
    if (!path.starts_with("/"))
        return path;
    return onHost(setting(kHelpCentreSetting), path);
}

// A product name "My Game" becomes "my-game".
std::string WebviewManager::productSlug() const {
    std::string slug = lower(world().application().info().productName);
    std::replace(slug.begin(), slug.end(), ' ', '-');
    return slug;
}

std::string WebviewManager::LinkCheckNews() const {
    return GetURL("New Articles Check", DictURL(),
                  OnContentSite("/wp-admin/admin-ajax.php?action=latestarticle&t=us&game=" + productSlug()));
}

std::string WebviewManager::LinkNews() const {
    return GetURL("Social Feed", DictURL(), OnContentSite("/games" + productSlug() + "/?t=us"));
}

std::string WebviewManager::LinkContact() const {
    std::string overridden = setting(kContactSetting);
    return overridden.empty() ? OnHelpCentre("/hc/en/requests/new") : overridden;
}

std::string WebviewManager::LinkFAQ() const {
    return OnHelpCentre("/hc/en-us/categories/360000548173-Vantor-Orlenne");
}

std::string WebviewManager::LinkLegalFeedIndex() const {
    // The setting is looked at first, so with an override neither the link table nor the language
    // column is needed.
    std::string overridden = setting(kLegalIndexSetting);
    if (!overridden.empty())
        return overridden;
    auto& self = const_cast<WebviewManager&>(*this);
    return self.GetURL(
        "Legal Feed Index File for this game (json)", self.DictURL(),
        OnContentSite(std::string("/wp-admin/admin-ajax.php?action=legals2-version&game=") + kGameSlug));
}

std::string WebviewManager::LinkCountryRegulationIndex() const {
    std::string overridden = setting(kCountryIndexSetting);
    return overridden.empty()
               ? OnContentSite(std::string("/wp-admin/admin-ajax.php?action=agegate&game=") + kGameSlug)
               : overridden;
}

std::string WebviewManager::GetPrivacyPolicyURL() const {
    return GetURL("Privacy Policy", DictURL(), OnContentSite("/legals/en-pp/"));
}

std::string WebviewManager::LegalFeedURL() const {
    std::string overridden = setting(kLegalsSetting);
    return overridden.empty() ? GetURL("Legals", DictURL(), "") : overridden;
}

int WebviewManager::LanguageIndex() const {
    // -1 means no column has been chosen yet. A language with its own column settles the matter at
    // once and the country is not consulted.
    if (mLastLanguageIndex == -1) {
        const std::string& language = world().application().info().systemLanguage;
        int own = ownColumn(language);
        if (own >= 0) {
            mLastLanguageIndex = own;
            return own;
        }
        mLastLanguageIndex = isEnglish(language) ? 0 : 1;
    }
    // Columns 0, 1, 2 and 8 are the ones the country can switch between. English starts at 0 and
    // becomes 8 in CA; if a later call finds US, it becomes 1. Any other country leaves the last
    // choice standing, so a Polish device in PL stays at 1.
    if (mLastLanguageIndex == 0 || mLastLanguageIndex == 1 || mLastLanguageIndex == 2 ||
        mLastLanguageIndex == 8) {
        const std::string country = upper(CountryDetectorAndroid::GetCountryCode());
        if (country == "GB")
            mLastLanguageIndex = 0;
        else if (country == "US")
            mLastLanguageIndex = 1;
        else if (country == "AU")
            mLastLanguageIndex = 2;
        else if (country == "CA")
            mLastLanguageIndex = 8;
    }
    return mLastLanguageIndex;
}

const MyClasses::MyCSV::RowMap& WebviewManager::DictURL() const {
    if (!mDictURL) {
        auto text = world().resources().loadText(kLinkTablePath);
        if (!text)
            MyClasses::OstrineDebug::LogError("WEBVIEW", std::string("no link table ") + kLinkTablePath);
        // A missing table is parsed as empty text and the result is still kept, so the load is not
        // tried again during this object's life.
        mDictURL = MyClasses::MyCSV::DeserializeByRowAndRowName(text ? *text : "", false, ',', '"', "\\n");
    }
    return *mDictURL;
}

std::string WebviewManager::GetURL(const std::string& key, const MyClasses::MyCSV::RowMap& dict,
                                   const std::string& defaultURL) const {
    const auto* row = dict.find(key);
    // The row's name is its key; its cells are the values, column 0 first.
    const size_t cell = static_cast<size_t>(LanguageIndex());
    // A row of 8 cells holds columns 0 to 7, so column 8 already takes the default. A cell that
    // exists but is empty does not: it yields an empty address.
    if (!row || row->size() <= cell) {
        MyClasses::OstrineDebug::LogError("WEBVIEW", "ERROR - NO URL FOUND FOR KEY " + key);
        // The default is returned as it is, without going through OnContentSite, so callers must
        // pass one that already has its host.
        return defaultURL;
    }
    return OnContentSite((*row)[cell]);
}

// --- legal feed ---

void WebviewManager::awake() {
    // Set in awake so that both links hold their built-in pages before the feed has answered, and
    // keep them if it fails. The host setting is read at this moment only.
    mLinkPrivacyPolicy = OnContentSite("/legals/en-pp/");
    mLinkTermsOfService = OnContentSite("/legals/english-us-terms-of-use/");
}

void WebviewManager::start() {
    _Init();
    mSLoading = MyClasses::MyLocalizationManager::LoadKey("_DIALOG_ADS_LOADING");
    startRoutine("LegalFeed", LegalFeed());
}

// Once per run, as soon as the device is online. Its answer is one of the start-up steps, whatever it holds.
engine::Routine WebviewManager::LegalFeed() {
    // Reachability is checked once a second. While the device stays offline the routine does not
    // reach the counter at its end, so this start-up step remains open.
    while (world().application().internetReachability() == engine::NetworkReachability::NotReachable)
        co_await engine::waitRealSeconds(1);
    auto pending = Brenwick::RemoteFetch::Start(LegalFeedURL());
    // The condition holds a bare pointer, so pending must stay alive in this routine until the
    // wait is over; result below refers into it as well.
    co_await engine::waitUntil([p = pending.get()] { return p->done; });
    const auto& result = pending->result;
    if (result.ok)
        ApplyLegalFeed(result.body);
    else
        MyClasses::OstrineDebug::LogError("WEBVIEW", "legal feed failed: " + result.error);
    app::GameConfigs::countProcessInit() += 1;
}

// Only https addresses replace the built-in pages.
void WebviewManager::ApplyLegalFeed(const std::string& body) {
    auto feed = engine::json::parseUntrusted(body);
    if (!feed.is_object()) {
        MyClasses::OstrineDebug::LogError("WEBVIEW", "legal feed is not a JSON object");
        return;
    }
    auto take = [&feed](const char* key, std::string& link) {
        if (!feed.contains(key))
            return;
        const auto& value = feed[key];
        // A value that is not a string is turned into its JSON text, which cannot begin with
        // https, so it ends in the log and the link keeps its former page. A missing key leaves
        // the link alone without a log entry.
        std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        if (text.starts_with("https://"))
            link = text;
        else
            MyClasses::OstrineDebug::LogError("WEBVIEW",
                                              std::string("legal feed ") + key + " is no https address");
    };
    take("PP", mLinkPrivacyPolicy);
    take("TOU", mLinkTermsOfService);
}

// --- the view ---

WebviewManager::Geometry WebviewManager::Layout(int width, int height, bool showTopBar) {
    Geometry g;
    // For 1080 x 1920 the bar is 172 high (172.8 cut off), a button 215 wide and the font 57 + 13
    // = 70. Counted from the right edge, close starts at 865, forward at 650 and back at 435.
    // Without the bar its height, the button width and the top margin are 0, so the page fills the
    // screen.
    g.bar = showTopBar ? static_cast<int>(height * 0.09) : 0;
    g.button = static_cast<int>(g.bar * 1.25);
    const auto w = static_cast<float>(width);
    const auto b = static_cast<float>(g.bar);
    const auto f = static_cast<float>(g.button);
    g.view = {0, 0, w, static_cast<float>(height)};
    g.topBar = {0, 0, w, b};
    g.close = {w - f, 0, f, b};
    g.forward = {w - 2 * f, 0, f, b};
    g.back = {w - 3 * f, 0, f, b};
    g.loading = {0, 0, 15 * f, b};
    g.fontSize = g.bar / 3 + 13;
    g.margins.top = g.bar;
    return g;
}

void WebviewManager::_Init() {
    // start, Show and Hide all call this; the check keeps an existing view, so a new one appears
    // only after Hide has dropped the old.
    if (view_)
        return;
    view_ = platform::webview::CreateView(world());
    // Message, error and load end in the same handler, which ignores the text and reads the
    // outcome from the view's state.
    auto answer =
        engine::bindRef(this, [](WebviewManager& manager, const std::string&) { manager.OnViewAnswer(); });
    view_->Init({.onMessage = answer, .onError = answer, .onLoaded = answer}, true);
}

void WebviewManager::Show(const std::string& url, const ShowOptions& options, std::function<void()> onClose) {
    // The page is recorded before its address is checked, so shownPages also lists refused ones.
    shownPages_.push_back({url, options});
    _Init();
    mIsShowTopBar = options.showTopBar;
    mActionClose = std::move(onClose);
    const auto& info = world().application().info();
    // The bar flag and geometry must be set before _LoadWebView, because OpenWindow lays out the
    // window from them.
    geometry_ = Layout(info.screenWidth, info.screenHeight, mIsShowTopBar);
    view_->SetMargins(
        {geometry_.margins.left, geometry_.margins.top, geometry_.margins.right, geometry_.margins.bottom});
    _LoadWebView(url);
}

void WebviewManager::_LoadWebView(const std::string& url) {
    mIsShow = true;
    // Done before OpenWindow, so on a first opening the new window's own raycaster does not exist
    // yet and stays on; on a repeated Show the window is recognised and left out.
    SetTouchReceivers(false);
    refused_ = false;
    loadedAddress_.clear();
    if (url.starts_with("https://")) {
        loadedAddress_ = blanksEncoded(url);
    } else if (!url.starts_with("http") && isShippedPagePath(url)) {
        if (auto copy = CopyShippedPage(url))
            loadedAddress_ = blanksEncoded("file://" + *copy);
    }
    OpenWindow();
    if (loadedAddress_.empty()) {
        MyClasses::OstrineDebug::LogError("WEBVIEW", "refused to load " + url);
        refused_ = true;
        OnViewAnswer();
    } else {
        view_->Load(loadedAddress_);
    }
    TellIconLoading(false);
    view_->SetVisibility(true);
    RefreshWindow();
}

// The page shipped with the app, copied to the same path under the private storage.
std::optional<std::string> WebviewManager::CopyShippedPage(const std::string& relative) {
    const auto& assets = world().application().streamingAssetsPath();
    const auto& storage = world().application().persistentDataPath();
    if (assets.empty() || storage.empty())
        return std::nullopt;
    // Joining works only with a relative path: std::filesystem's operator/ would let an absolute
    // one replace the base folder.
    auto bytes = engine::files::readBytes(assets / relative);
    if (!bytes) {
        MyClasses::OstrineDebug::LogError("WEBVIEW", "no shipped page " + relative);
        return std::nullopt;
    }
    auto copy = storage / relative;
    // The copy is written anew on each showing, so it follows the page shipped with the installed
    // app. Files the page refers to are not copied along.
    if (!engine::files::writeAtomic(copy, *bytes))
        return std::nullopt;
    return copy.string();
}

void WebviewManager::OnViewAnswer() {
    TellIconLoading(false);
    // Without the mIsShow check, an answer arriving after the page has closed would bring the
    // waiting view on screen.
    if (mIsShow && view_)
        view_->SetVisibility(true);
    RefreshWindow();
}

void WebviewManager::TellIconLoading(bool status) {
    if (onEnableIconLoading)
        onEnableIconLoading(status);
}

// While a page is shown, touches go to it (and its bar) only.
void WebviewManager::SetTouchReceivers(bool enabled) {
    if (!enabled) {
        for (auto* raycaster : world().findObjectsOfType<engine::GraphicRaycaster>()) {
            if (window_ && &raycaster->object() == window_.get())
                continue;
            // Only raycasters that were on are remembered, so those already off for other reasons
            // stay off after the page closes. A second call while a page is open adds no
            // duplicates.
            if (raycaster->enabled()) {
                raycaster->setEnabled(false);
                switchedOff_.emplace_back(raycaster);
            }
        }
        return;
    }
    for (auto& raycaster : switchedOff_)
        if (auto* alive = raycaster.get())
            alive->setEnabled(true);
    switchedOff_.clear();
}

void WebviewManager::Hide() {
    ++hideCount_;
    // The action is taken out of the member before it runs, so a Hide called from inside it does
    // not run it twice. The explicit nullptr is needed because a moved-from std::function has no
    // specified content.
    if (auto action = std::move(mActionClose)) {
        mActionClose = nullptr;
        action();
    }
    if (view_) {
        view_->SetVisibility(false);
        // The view must be dropped here, or _Init at the end would keep it instead of creating a
        // new one.
        view_.reset();
    }
    SetTouchReceivers(true);
    mIsShow = false;
    CloseWindow();
    _Init();
}

// --- the window: the top bar and the page area ---

void WebviewManager::OpenWindow() {
    if (!window_) {
        window_ = engine::Templates::of(world()).instantiate(kWindowTemplate);
        // Without the template the page still loads in the view; RefreshWindow and CloseWindow
        // cope with the absent window.
        if (!window_)
            return;
        // Wiring happens only when the window is created. Repeating it for each Show on an open
        // window would make one press act several times.
        auto wire = [this](const char* path, auto action) {
            if (auto* child = window_->findChild(path))
                if (auto* button = child->getComponent<engine::Button>())
                    button->onClick.addListener(engine::bindRef(this, action));
        };
        // The handlers look up view_ at the moment of the press, because Hide replaces the view.
        wire("TopBar/BtnBack", [](WebviewManager& m) {
            if (m.view_ && m.view_->CanGoBack())
                m.view_->GoBack();
        });
        wire("TopBar/BtnForward", [](WebviewManager& m) {
            if (m.view_ && m.view_->CanGoForward())
                m.view_->GoForward();
        });
        wire("TopBar/BtnClose", [](WebviewManager& m) { m.Hide(); });
    }
    const auto& g = geometry_;
    auto* bar = window_->findChild("TopBar");
    if (bar)
        bar->setActive(mIsShowTopBar);
    place(bar, g.topBar);
    place(window_->findChild("TopBar/BtnBack"), {g.back.x, 0, g.back.width, g.back.height});
    place(window_->findChild("TopBar/BtnForward"), {g.forward.x, 0, g.forward.width, g.forward.height});
    place(window_->findChild("TopBar/BtnClose"), {g.close.x, 0, g.close.width, g.close.height});
    place(window_->findChild("TopBar/Loading"),
          {static_cast<float>(g.bar) / 3, 0, g.loading.width, g.loading.height});
    // The buttons keep their sign in a Text child, whereas Loading carries its text component
    // itself.
    for (const char* path :
         {"TopBar/BtnBack/Text", "TopBar/BtnForward/Text", "TopBar/BtnClose/Text", "TopBar/Loading"})
        if (auto* text = textOf(window_->findChild(path)))
            text->fontSize = g.fontSize;
    // The page area starts below the bar and loses its height: on a 1920 screen with a bar of 172
    // it is 1748 high.
    place(window_->findChild("Page"), {0, static_cast<float>(g.margins.top), g.view.width,
                                       g.view.height - static_cast<float>(g.margins.top)});
    RefreshWindow();
}

void WebviewManager::RefreshWindow() {
    auto* window = window_.get();
    if (!window)
        return;
    using platform::webview::PageState;
    // A refused address is not handed to the view, whose own state would then describe something
    // else, so Failed is set here.
    const PageState state = refused_ || !view_ ? PageState::Failed : view_->State();
    if (auto* loading = textOf(window->findChild("TopBar/Loading")))
        loading->setText(state == PageState::Loading ? mSLoading : "");
    // A button that cannot go anywhere shows its sign dimmed.
    auto setInteractable = [window](const char* path, bool on) {
        auto* child = window->findChild(path);
        if (!child)
            return;
        if (auto* button = child->getComponent<engine::Button>())
            button->setInteractable(on);
        if (auto* sign = textOf(child->findChild("Text")))
            sign->color.a = on ? 1.0f : 0.35f;
    };
    setInteractable("TopBar/BtnBack", view_ && view_->CanGoBack());
    setInteractable("TopBar/BtnForward", view_ && view_->CanGoForward());
    // The view's address follows the user's navigation. After a refusal loadedAddress_ is empty,
    // so no address is displayed beside the error.
    std::string address = view_ && !refused_ ? view_->Url() : loadedAddress_;
    std::string status;
    if (state == PageState::OpenedInBrowser)
        status = kOpenedInBrowser;
    else if (state == PageState::Failed)
        status = kPageError;
    if (auto* text = textOf(window->findChild("Page/Address")))
        text->setText(address);
    if (auto* text = textOf(window->findChild("Page/Status")))
        text->setText(status);
}

void WebviewManager::CloseWindow() {
    if (auto* window = window_.get())
        world().destroy(*window);
    // With the reference cleared, the next OpenWindow builds and wires a new window.
    window_.reset();
}

void WebviewManager::update() {
    // Redrawing on every update lets the loading text, the address and the back and forward
    // buttons follow the view between its callbacks.
    if (mIsShow)
        RefreshWindow();
}

}  // namespace engagement
