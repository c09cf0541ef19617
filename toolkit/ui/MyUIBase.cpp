/*
 * Gives panels and popups their root object in the engine scene and ties their click listeners to
 * their lifetime. OnUIInit finds or builds the root and leaves it inactive, and OnUIEnter then
 * shows it, so the two have to run in that order. Panels and popups differ only in the canvas,
 * holder and template folder they pass to the shared lookup. A scene files its panels here too,
 * and the ID enumerations get their printable names from tables indexed by value.
 */
#include "toolkit/ui/MyUIBase.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Templates.h"
#include "toolkit/MyUtilities.h"
#include "toolkit/ui/MyUIManager.h"

using engine::SceneObject;

namespace MyClasses {

namespace {

// A holder that covers its whole parent.
SceneObject& fullStretchHolder(const std::string& name, SceneObject& parent) {
    auto& holder = SceneObject::create(name, &parent);
    auto& rect = engine::RectTransform::of(holder);
    // Anchors at opposite corners with a zero sizeDelta make the size follow the parent: under a
    // 1920 x 1080 parent the holder is 1920 x 1080 as well.
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = {0, 0};
    rect.setAnchoredPosition({0, 0});
    return holder;
}

}  // namespace

// Undoes the deactivation done by _FindOrCreateRoot; an element without a root enters without
// showing anything.
void MyUIBase::OnUIEnter() {
    if (auto* root = mRoot.get())
        root->setActive(true);
}

// The wrapper ignores the element it is given, because the action carries its own captures. Those
// often include a raw this, as in the dialogs, which is why the action must not run once the
// element is gone.
std::function<void()> MyUIBase::Guarded(std::function<void()> action) {
    return engine::bindRef(this, [action = std::move(action)](MyUIBase&) { action(); });
}

// The trailing this marks the listener's owner, and RemoveClicks passes the same pointer to take
// it off again.
void MyUIBase::AddClick(engine::Button* button, std::function<void()> action) {
    if (button)
        button->onClick.addListener(Guarded(std::move(action)), this);
}

void MyUIBase::RemoveClicks(engine::Button* button) {
    if (button)
        button->onClick.removeListeners(this);
}

// Works down from canvas to holder to root, creating what is not found. Each early return leaves
// mRoot as it was, so callers have to cope with an element that has no root.
void MyUIBase::_FindOrCreateRoot(SceneObject* parent, const std::string& holderName, bool holderFirst,
                                 const std::string& templateFolder, const char* className) {
    if (!parent) {
        engine::Log::error("[" + std::string(className) + "] OnUIInit() - no canvas for \"" + mTemplateName +
                           "\"");
        return;
    }
    // Holders are shared by name. On the top canvas a new "Panels" holder goes first among the
    // siblings and a new "Popups" holder last, which places popups after HUD panels.
    SceneObject* holder = MyUtilities::FindChildObject(parent, holderName);
    if (!holder) {
        holder = &fullStretchHolder(holderName, *parent);
        holderFirst ? holder->setAsFirstSibling() : holder->setAsLastSibling();
    }
    // A child that already bears the template's name is used as it stands, without touching the
    // resources.
    SceneObject* root = MyUtilities::FindChildObject(holder, mTemplateName);
    if (!root) {
        auto& world = parent->world();
        // The folder constants end in a slash, so "Templates/UI/Panels/" and "MainMenuPanel" join
        // to "Templates/UI/Panels/MainMenuPanel".
        const std::string path = templateFolder + mTemplateName;
        if (!world.resources().locate(path)) {
            engine::Log::error("[" + std::string(className) + "] OnUIInit() - could not find file \"" + path +
                               "\"");
            return;
        }
        SceneObject* copy = engine::Templates::of(world).instantiate(path, holder);
        if (!copy)
            return;
        copy->localPosition = {0, 0, 0};
        // The copy has to be renamed before the lookup below, which goes by name, as does the
        // lookup of any later call.
        copy->setName(mTemplateName);
        root = MyUtilities::FindChildObject(holder, mTemplateName);
    }
    mRoot = root;
    if (root)
        root->setActive(false);
}

void MyUIPanel::OnUIInit() {
    // Set before the root is sought, so the flag says that init has run, not that a root exists.
    mIsLoaded = true;
    auto* manager = MyUIManager::Instance();
    _FindOrCreateRoot(mIsHUD ? manager->CanvasOnTop() : manager->Canvas(), "Panels", true, kTemplateFolder,
                      "MyUIPanel");
}

void MyUIPanel::OnUIEnter() {
    MyUIBase::OnUIEnter();
    // The panel must be owned by a shared_ptr, or shared_from_this throws. It returns a MyUIBase
    // pointer, hence the cast, which is valid because this is a MyUIPanel.
    if (!mIsHUD)
        MyUIManager::Instance()->RegisterPanel(std::static_pointer_cast<MyUIPanel>(shared_from_this()));
}

void MyUIPopup::OnUIInit() {
    mIsLoaded = true;
    _FindOrCreateRoot(MyUIManager::Instance()->CanvasOnTop(), "Popups", false, kTemplateFolder, "MyUIPopup");
}

void MyUIScene::AddPanel(std::shared_ptr<MyUIPanel> panel) {
    if (!panel)
        return;
    if (!panel->IsHUD()) {
        mListPanel.push_back(std::move(panel));
        return;
    }
    // The first HUD stays; a later one is logged and dropped.
    if (mHUDPanel) {
        engine::Log::error("[MyUIScene] AddPanel() - failed to add " + PanelIDName(panel->ID()) +
                           " because each scene can only have 1 HUD panel");
        return;
    }
    mHUDPanel = std::move(panel);
}

namespace {
template <class E, size_t N>
std::string nameOf(E id, const std::string_view (&names)[N]) {
    // A negative id turns into a huge index and fails the same bound check as one that is too
    // large: with nine panel names, 9 gives "9" and -1 gives "-1".
    auto index = static_cast<size_t>(id);
    return index < N ? std::string(names[index]) : std::to_string(static_cast<int>(id));
}
}  // namespace

std::string_view SceneIDName(ESceneID id) {
    // The order must follow the enum's values. The result is a view, which cannot own a number's
    // text, so an id outside the table gives "?".
    static const std::string_view names[] = {"Empty", "SplashScreen", "MainMenu", "Gameplay"};
    auto index = static_cast<size_t>(id);
    return index < std::size(names) ? names[index] : std::string_view("?");
}

std::string PanelIDName(EPanelID id) {
    // Indexed by value: DrawPanel is 8 and reads the ninth entry. A name put in the wrong place
    // shifts those after it.
    static const std::string_view names[] = {
        "Empty",      "SplashPanel",       "MainHUDPanel", "MainMenuPanel", "TimerPanel",
        "MacroPanel", "LocalizationPanel", "PoolPanel",    "DrawPanel"};
    return nameOf(id, names);
}

std::string PopupIDName(EPopupID id) {
    static const std::string_view names[] = {"Empty", "DialogWithoutButtons", "DialogWith1Button",
                                             "DialogWith2Buttons", "CustomPopup"};
    return nameOf(id, names);
}

std::string_view WaitingPopupIDName(EWaitingPopupID id) {
    static const std::string_view names[] = {"ThreeDots", "Circle", "Search"};
    auto index = static_cast<size_t>(id);
    return index < std::size(names) ? names[index] : std::string_view("?");
}

}  // namespace MyClasses
