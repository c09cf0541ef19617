/*
 * Imitates a web view without drawing pages: it keeps history, margins and visibility, and decides
 * how a load ends from the script, the address and the disk. Load, GoBack and GoForward all go
 * through open, which sets Loading at once; answerLater then waits on the main thread's queue,
 * sets the final state and runs a callback. An https address goes to the application's openURL as
 * soon as open runs, before that answer. A shared flag tells queued answers whether the view still
 * exists.
 */
#include "platform/webview/WebView.h"

#include <filesystem>

#include "engine/core/World.h"

namespace platform::webview {

namespace {

const char* stateName(PageState state) {
    switch (state) {
        case PageState::None:
            return "none";
        case PageState::Loading:
            return "loading";
        case PageState::OpenedInBrowser:
            return "openedInBrowser";
        case PageState::Loaded:
            return "loaded";
        case PageState::Failed:
            return "failed";
    }
    return "none";
}

class LocalWebView final : public IWebView {
  public:
    // How long a page takes to answer.
    static constexpr double kLoadSeconds = 0.25;

    explicit LocalWebView(engine::World& world)
        : world_(world),
          journal_(journal::journalOf(world, "webview")),
          alive_(std::make_shared<bool>(true)) {
        journal_->record("Create");
    }
    ~LocalWebView() override { journal_->record("Destroy"); }

    void Init(Callbacks callbacks, bool transparent) override {
        journal_->record("Init", {{"transparent", transparent}});
        callbacks_ = std::move(callbacks);
    }
    void SetMargins(const Margins& m) override {
        journal_->record("SetMargins",
                         {{"left", m.left}, {"top", m.top}, {"right", m.right}, {"bottom", m.bottom}});
        margins_ = m;
    }
    void SetVisibility(bool visible) override {
        journal_->record("SetVisibility", {{"visible", visible}});
        visible_ = visible;
    }
    void Load(const std::string& url) override {
        journal_->record("Load", {{"url", url}});
        // A new load drops the pages ahead of the current one: with A, B, C and position 1,
        // loading D leaves A, B, D and position 2. The conditional covers the empty history, where
        // position 0 plus 1 exceeds the size.
        history_.resize(position_ + 1 > history_.size() ? history_.size() : position_ + 1);
        history_.push_back(url);
        position_ = history_.size() - 1;
        open(url);
    }
    bool IsLoading() const override { return state_ == PageState::Loading; }
    bool CanGoBack() const override { return !history_.empty() && position_ > 0; }
    bool CanGoForward() const override { return position_ + 1 < history_.size(); }
    void GoBack() override {
        journal_->record("GoBack");
        if (CanGoBack())
            open(history_[--position_]);
    }
    void GoForward() override {
        journal_->record("GoForward");
        if (CanGoForward())
            open(history_[++position_]);
    }

    PageState State() const override { return state_; }
    const std::string& Url() const override { return url_; }
    bool Visible() const override { return visible_; }
    Margins CurrentMargins() const override { return margins_; }

  private:
    // The answer comes a frame later, as the plug-in's would.
    void open(const std::string& url) {
        url_ = url;
        state_ = PageState::Loading;
        PageState outcome = outcomeOf(url);
        if (outcome == PageState::OpenedInBrowser)
            world_.application().openURL(url);
        answerLater(outcome, url, world_.clock().monotonicSeconds() + kLoadSeconds);
    }

    // Re-queued once a frame until its load time has passed; dropped once the view is gone or loads
    // another address.
    void answerLater(PageState outcome, const std::string& url, double due) {
        // The queued task can outlive the view, so it holds a weak reference to the flag; a shared
        // one would keep the flag alive and hide the view's end.
        std::weak_ptr<bool> alive = alive_;
        world_.mainThread().post([this, alive, outcome, url, due] {
            // The flag is tested first: url_ belongs to the view and may be read only while it
            // exists.
            if (alive.expired() || url != url_)
                return;
            if (world_.clock().monotonicSeconds() < due) {
                // `due` is passed on unchanged, so the wait is still counted from open.
                answerLater(outcome, url, due);
                return;
            }
            state_ = outcome;
            journal_->record("PageAnswer", {{"url", url}, {"state", stateName(outcome)}});
            // State and journal are up to date before a callback runs. The callback is copied and
            // called last, so nothing after it touches the view. A page opened in the browser is
            // reported through onLoaded too.
            if (outcome == PageState::Failed) {
                if (auto onError = callbacks_.onError)
                    onError("This page can't be shown");
            } else if (auto onLoaded = callbacks_.onLoaded) {
                onLoaded(url);
            }
        });
    }

    // The script is asked first, so an https address listed as failing never reaches the browser.
    // Addresses that are neither https nor file, such as http, fail.
    PageState outcomeOf(const std::string& url) const {
        const auto& script = Script::of(world_);
        if (script.failAll || script.failing.contains(url))
            return PageState::Failed;
        if (url.starts_with("https://"))
            return PageState::OpenedInBrowser;
        constexpr std::string_view kFile = "file://";
        if (url.starts_with(kFile)) {
            std::string path;
            for (size_t i = kFile.size(); i < url.size(); ++i) {
                if (url.compare(i, 3, "%20") == 0) {
                    path += ' ';
                    i += 2;
                } else {
                    path += url[i];
                }
            }
            // With an error code the check returns false for a path it cannot examine, where it
            // would otherwise throw.
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec))
                return PageState::Loaded;
        }
        return PageState::Failed;
    }

    engine::World& world_;
    std::shared_ptr<journal::CallJournal> journal_;
    std::shared_ptr<bool> alive_;
    Callbacks callbacks_;
    Margins margins_;
    bool visible_ = false;
    PageState state_ = PageState::None;
    std::string url_;
    std::vector<std::string> history_;
    size_t position_ = 0;
};

}  // namespace

Script& Script::of(engine::World& world) {
    return world.runState<Script>();
}

std::unique_ptr<IWebView> CreateView(engine::World& world) {
    return std::make_unique<LocalWebView>(world);
}

void ShowCustomTab(engine::World& world, const std::string& url) {
    journal::journalOf(world, "customtab")->record("ShowCustomTab", {{"url", url}});
    // Other addresses are journalled but not opened.
    if (url.starts_with("https://"))
        world.application().openURL(url);
}

}  // namespace platform::webview
