/*
 * Opens the help and legal pages in a web view laid over the menu, and the credits as a further
 * dialog. OnOpen looks up the web view's container in the scene, OpenPage shows it and measures
 * where the page goes, and OnCloseWebview hides it again. Each page button first checks the
 * connection; when offline it leaves itself behind as the retry, so that a retry runs the same
 * check again.
 */
#include "menus/DialogInformation.h"

#include "app/DialogOpener.h"
#include "app/GameManager.h"
#include "app/NetworkManager.h"
#include "engagement/web/WebviewManager.h"
#include "engine/core/Container.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/RectTransform.h"

namespace menus {

namespace {

// A missing network manager counts as offline.
bool online() {
    auto* network = app::NetworkManager::Instance();
    return network && network->IsConnect();
}

}  // namespace

// Keeps a web view manager that is already set and looks one up only when there is none.
void DialogInformation::inject(engine::Container& container) {
    BaseGameDialog::inject(container);
    if (!mWebviewManager)
        mWebviewManager = container.tryResolve<engagement::WebviewManager>();
}

void DialogInformation::start() {
    BaseGameDialog::start();
    if (auto* fps = mFps.get())
        fps->setActive(false);
    if (auto* consume = mConsume.get())
        consume->setActive(false);
}

// The container belongs to the scene's canvas and not to this dialog's template, so it is searched
// for by name, and again at the next opening if it was not found.
void DialogInformation::OnOpen(const std::string& data) {
    BaseGameDialog::OnOpen(data);
    if (!mWebviewVantor)
        if (auto* canvas = world().find("Canvas"))
            if (auto* container = canvas->findChild("WebviewVantor")) {
                mWebviewVantor = container;
                if (auto* page = container->findChild("NewsWebview"))
                    mWebviewRectTrans = engine::RectTransform::find(*page);
                mIconLoading = container->findChild("IconLoading");
                if (auto* icon = mIconLoading.get())
                    icon->setActive(false);
            }
    // The manager has a single slot for this callback, and DialogSettings sets it too. Taking it
    // at each opening brings the loading icon's changes back to this dialog.
    if (auto* pages = mWebviewManager.get())
        pages->onEnableIconLoading = engine::bindRef(this, &DialogInformation::OnEnableIconLoading);
}

// Without a web view manager nothing is shown. If the container, its page area or a canvas above
// it is missing, the page is still requested, with the zero rectangle that area starts as.
void DialogInformation::OpenPage(const std::string& link) {
    auto* pages = mWebviewManager.get();
    if (!pages)
        return;
    engine::Rect area{};
    if (auto* container = mWebviewVantor.get()) {
        container->setAsLastSibling();
        container->setActive(true);
        auto* canvas = container->getComponentInParent<engine::Canvas>();
        // The page's rectangle is in canvas space, while the web view is given an area on the
        // screen.
        if (auto* rect = mWebviewRectTrans.get(); rect && canvas)
            area = canvas->worldToScreen(rect->worldRect());
    }
    pages->Show(link,
                {.area = area, .showTopBar = true, .hideBannerOnOpen = false, .showBannerOnClose = false},
                engine::bindRef(this, &DialogInformation::OnCloseWebview));
    // Turned on once the page is requested; OnEnableIconLoading or OnCloseWebview turns it off.
    if (auto* icon = mIconLoading.get())
        icon->setActive(true);
}

// Stores the retry in the network manager and opens the notice whose button calls
// OnConnectionRetry. If the network or the game manager is missing, nothing is stored and no
// notice appears.
void DialogInformation::ShowConnectionError(std::function<void(bool)> retry) {
    auto* network = app::NetworkManager::Instance();
    auto* manager = GameManager();
    if (!network || !manager)
        return;
    network->onRetryCallback = std::move(retry);
    manager->Dialogs().OpenNoInternet({
        .onTryAgain =
            [](const std::string& data) {
                // Looks the manager up again at the press, since it may have gone while the notice
                // was open.
                if (auto* net = app::NetworkManager::Instance())
                    net->OnConnectionRetry(data);
            },
        .closeWithEscape = true,
    });
}

// The bool is there only to fit the retry callback. It is ignored and online() is asked again, so
// a retry that is still offline brings the notice back. When online with an empty FAQ link, only
// the sound is played.
void DialogInformation::OnBtnFAQClicked(bool /*unused*/) {
    if (!online())
        ShowConnectionError(engine::bindRef(this, &DialogInformation::OnBtnFAQClicked));
    else if (mWebviewManager && !mWebviewManager->LinkFAQ().empty())
        OpenPage(mWebviewManager->LinkFAQ());
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

// Three outcomes: online with a web view manager opens the page, offline shows the notice, and
// online without the manager plays only the sound.
void DialogInformation::OnBtnTermsOfServiceClicked(bool /*unused*/) {
    if (online() && mWebviewManager)
        OpenPage(mWebviewManager->LinkTermsOfService());
    else if (!online())
        ShowConnectionError(engine::bindRef(this, &DialogInformation::OnBtnTermsOfServiceClicked));
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void DialogInformation::OnBtnPrivacyPolicyClicked(bool /*unused*/) {
    if (online() && mWebviewManager)
        OpenPage(mWebviewManager->LinkPrivacyPolicy());
    else if (!online())
        ShowConnectionError(engine::bindRef(this, &DialogInformation::OnBtnPrivacyPolicyClicked));
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

void DialogInformation::OnBtnCreditsClicked(bool /*unused*/) {
    auto* manager = GameManager();
    if (auto* opener = manager ? manager->DIALOG_OPENER() : nullptr)
        opener->OpenDialog(creditsTemplate, "");
    PlayInterfaceSound(app::SFX_ID::OPEN);
}

// Undoes what OpenPage turned on. The icon is hidden as well, because the page may be closed
// before it has finished loading.
void DialogInformation::OnCloseWebview() {
    if (auto* container = mWebviewVantor.get())
        container->setActive(false);
    if (auto* icon = mIconLoading.get())
        icon->setActive(false);
    PlayInterfaceSound(app::SFX_ID::CLOSE);
}

void DialogInformation::OnEnableIconLoading(bool status) {
    if (auto* icon = mIconLoading.get())
        icon->setActive(status);
}

// The web view members are not listed, because OnOpen and inject fill them at run time.
void DialogInformation::RegisterTemplateType() {
    engine::ComponentTypes::define<DialogInformation>("DialogInformation")
        .inherits<app::BaseGameDialog>()
        .field("creditsTemplate", &DialogInformation::creditsTemplate)
        .field("btnFAQ", &DialogInformation::btnFAQ)
        .field("btnCredits", &DialogInformation::btnCredits)
        .field("btnTOS", &DialogInformation::btnTOS)
        .field("btnPrivacy", &DialogInformation::btnPrivacy)
        .field("mFps", &DialogInformation::mFps)
        .field("mConsume", &DialogInformation::mConsume)
        .method("OnBtnFAQClicked", &DialogInformation::OnBtnFAQClicked)
        .method("OnBtnTermsOfServiceClicked", &DialogInformation::OnBtnTermsOfServiceClicked)
        .method("OnBtnPrivacyPolicyClicked", &DialogInformation::OnBtnPrivacyPolicyClicked)
        .method("OnBtnCreditsClicked", &DialogInformation::OnBtnCreditsClicked);
}

}  // namespace menus
