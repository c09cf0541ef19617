#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/journal/CallJournal.h"

namespace engine {
class World;
}

// The web-view plug-in, as this machine stands in for it. It draws no page: an https address is handed to
// the desktop's opener (the system browser, where the front has one) and counts as loaded; a file the app
// copied to its storage counts as loaded where it exists; anything else is a load error. Every call is
// recorded in the journal "webview", the custom tab's in "customtab". Load errors can be scripted.
namespace platform::webview {

struct Callbacks {
    std::function<void(const std::string& message)> onMessage;
    std::function<void(const std::string& error)> onError;
    std::function<void(const std::string& url)> onLoaded;
};

struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Margins&) const = default;
};

enum class PageState { None, Loading, OpenedInBrowser, Loaded, Failed };

class IWebView {
  public:
    virtual ~IWebView() = default;
    virtual void Init(Callbacks callbacks, bool transparent) = 0;
    virtual void SetMargins(const Margins& margins) = 0;
    virtual void SetVisibility(bool visible) = 0;
    virtual void Load(const std::string& url) = 0;
    virtual bool IsLoading() const = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;

    // What the view holds, for the window that draws it.
    virtual PageState State() const = 0;
    virtual const std::string& Url() const = 0;
    virtual bool Visible() const = 0;
    virtual Margins CurrentMargins() const = 0;
};

// The scripted answers of a world's views.
struct Script {
    // Every load fails, or the loads of these addresses.
    bool failAll = false;
    std::set<std::string> failing;

    static Script& of(engine::World& world);
};

// A new view on this machine. Destroying it is the plug-in's destroy; callbacks still queued are dropped.
std::unique_ptr<IWebView> CreateView(engine::World& world);

// The custom tab: records the address and hands an https one to the desktop's opener.
void ShowCustomTab(engine::World& world, const std::string& url);

}  // namespace platform::webview
