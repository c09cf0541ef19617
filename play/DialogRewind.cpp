/*
 * Runs the play scene's rewind control. Each frame, update lowers the remaining time while the
 * host is not paused, redraws the ring from it and, at zero, sets m_CanRewind, which the click
 * handler checks. A click interrupts the game and asks; the answer leads to Rewind, which restarts
 * the lock before the host plays the rewind, or to Refuse, which returns to the game with the
 * button still ready. Setup has to supply the host, since without one the time stands still.
 */
#include "play/DialogRewind.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/AudioController.h"
#include "app/Dialog2Buttons.h"
#include "app/GameConfigs.h"
#include "app/GameManager.h"
#include "emulation/OstrineManager.h"
#include "engagement/ads/AdsManager.h"
#include "engagement/ads/InterstitialAdController.h"
#include "engagement/analytics/AnalyticsManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Container.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Text.h"
#include "play/PlayGameScene.h"
#include "toolkit/MyLocalizationManager.h"
#include "toolkit/TextFormat.h"

namespace play {

namespace {

std::string text(const std::string& key) {
    return MyClasses::MyLocalizationManager::LoadKey(key);
}

std::string upper(std::string value) {
    // Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
    // negative values other than EOF, and bytes above 127 are negative where char is signed.
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return value;
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

void DialogRewind::Setup(engagement::AdsManager* adsManager, emulation::OstrineManager* host) {
    m_adManager = adsManager;
    m_ostrineManager = host;
}

// Asked afresh at each use instead of being stored, so a change of mode is followed; with no game
// manager the answer is false.
bool DialogRewind::IsOnlineMatch() const {
    auto* manager = world().container().tryResolve<app::GameManager>();
    return manager && manager->ModePlay() == app::PlayingMode::Multiplayer_Online;
}

void DialogRewind::onEnable() {
    // A rewind of 5 seconds gives a lock of 10. Both fields are set together, so the fraction that
    // update draws starts at 1, a full ring.
    m_TimeCooldownMax = m_TimeCooldown = 2.0f * static_cast<float>(app::GameConfigs::rewindDuration());
}

void DialogRewind::start() {
    if (auto* scene = world().findObjectOfType<PlayGameScene>(); scene && !interstitialController)
        interstitialController = scene->interstitialController;
    if (auto* ring = m_CooldownObject.get()) {
        m_MeshFilter = ring->getComponent<engine::MeshFilter>();
        if (!m_MeshFilter)
            m_MeshFilter = &ring->addComponent<engine::MeshFilter>();
        m_MeshRenderer = ring->getComponent<engine::MeshRenderer>();
        if (!m_MeshRenderer)
            m_MeshRenderer = &ring->addComponent<engine::MeshRenderer>();
    }
    mesh = std::make_shared<engine::Mesh>();
    mesh->name = "RewindCooldown";
    // The sine and cosine are worked out once, so Rotate needs no trigonometry per vertex; a later
    // change of angleStep would not reach the ring.
    const float radians = static_cast<float>(angleStep) * kPi / 180.0f;
    rotationCos_ = std::cos(radians);
    rotationSin_ = std::sin(radians);
    // Needs the rotation set just above: with the initial cosine 1 and sine 0 the third vertex
    // would fall on the second, and the first triangle would have no area.
    SeedVertices();
    m_TimeCooldown = m_TimeCooldownMax;
    if (auto* label = m_TextCooldown.get())
        label->object().setActive(false);
    rewindCount = world().prefs().getInt(KEY_REWIND_COUNT, 0);
    if (auto* renderer = m_MeshRenderer.get()) {
        renderer->sortingOrder = kRingSortingOrder;
        // Applies a visibility chosen before the renderer was known, which
        // SetCooldownCircleVisibility could only note in ringVisible_.
        renderer->setEnabled(ringVisible_);
    }
    if (IsOnlineMatch()) {
        SetRewindButtonVisibility(false);
        if (auto* button = btnRewind.get())
            button->setActive(false);
        if (auto* ring = m_CooldownObject.get())
            ring->setActive(false);
        if (auto* label = m_TextCooldown.get())
            label->object().setActive(false);
    }
}

void DialogRewind::update() {
    if (IsOnlineMatch())
        return;
    auto* host = m_ostrineManager.get();
    if (host && !host->IsPauseGame())
        m_TimeCooldown -= world().time().deltaTime;
    if (auto* label = m_TextCooldown.get())
        label->setText(FormatTime(m_TimeCooldown));
    // A maximum of 0 gives 0 instead of a division by zero. With 2.5 of 10 seconds left the
    // fraction is 0.25, which makes 90 degrees below.
    const double fraction = m_TimeCooldownMax > 0 ? m_TimeCooldown / m_TimeCooldownMax : 0.0;
    // The ring is built again only when its angle moves (not while the game is paused).
    const int degrees = static_cast<int>(fraction * 100.0 * 3.6);
    if (degrees != drawnDegrees_) {
        MakeCircle(degrees);
        drawnDegrees_ = degrees;
    }
    // The time goes on falling below zero, so this holds in later frames until the lock is
    // refilled. The ready text has to be written after the time text above, or it would be
    // overwritten.
    if (m_TimeCooldown <= 0) {
        m_CanRewind = true;
        if (auto* label = m_TextCooldown.get())
            label->setText(kReadyText);
    }
    if (auto* button = btnRewind.get())
        if (auto* clickable = button->getComponent<engine::Button>())
            clickable->setInteractable(m_CanRewind);
}

std::string DialogRewind::FormatTime(float seconds) {
    // 75.9 is cut to 75 and reads "01:15s"; a negative time, which update passes once the lock has
    // run out, reads "00:00s".
    const int whole = std::max(0, static_cast<int>(seconds));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02ds", whole / 60, whole % 60);
    return buffer;
}

// The centre, the top of the circle and the first step from it: the three points that the first
// triangle in MakeCircle joins.
void DialogRewind::SeedVertices() {
    vertexList.clear();
    vertexList.push_back({0, 0, 0});
    vertexList.push_back({0, m_CircleRadius, 0});
    vertexList.push_back(Rotate(vertexList.back()));
}

engine::Vector3 DialogRewind::Rotate(engine::Vector3 v) const {
    // Turns counter-clockwise with x to the right and y up: at 1 degree, (0, 38) becomes about
    // (-0.66, 37.99).
    return {v.x * rotationCos_ - v.y * rotationSin_, v.x * rotationSin_ + v.y * rotationCos_, v.z};
}

void DialogRewind::MakeCircle(int degrees) {
    auto* ring = m_CooldownObject.get();
    // The negative angles of an expired lock end here too. The mesh is left as it was; the next
    // call with 3 or more shows the object and builds it anew.
    if (degrees < 3) {
        if (ring)
            ring->setActive(false);
        return;
    }
    if (ring)
        ring->setActive(true);
    if (!mesh)
        return;
    mesh->clear();
    if (vertexList.size() < 3)
        SeedVertices();
    // Each pass joins the centre to the two newest points and then adds another, so the last point
    // is in no triangle: 90 degrees give 89 triangles and 92 points. The number of triangles
    // follows degrees but their width follows angleStep, so the sector fits the angle only at a
    // step of 1.
    for (int i = 0; i < degrees - 1; ++i) {
        const int count = static_cast<int>(vertexList.size());
        triangleList.push_back(0);
        triangleList.push_back(count - 1);
        triangleList.push_back(count - 2);
        vertexList.push_back(Rotate(vertexList.back()));
    }
    mesh->setVertices(vertexList);
    mesh->setTriangles(triangleList);
    if (auto* filter = m_MeshFilter.get())
        filter->mesh = mesh;
    // Without this return to the seed, the next build would add to this sector instead of
    // replacing it.
    vertexList.clear();
    triangleList.clear();
    SeedVertices();
}

void DialogRewind::SetCooldownCircleVisibility(bool visible) {
    // Acts on the renderer, while MakeCircle switches the whole object, so a ring hidden here
    // stays hidden when it is rebuilt.
    ringVisible_ = visible;
    if (auto* renderer = m_MeshRenderer.get())
        renderer->setEnabled(visible);
}

bool DialogRewind::CooldownCircleVisible() const {
    return ringVisible_;
}

void DialogRewind::SetRewindButtonVisibility(bool visible) {
    if (auto* button = btnRewind.get())
        if (auto* clickable = button->getComponent<engine::Button>())
            clickable->setEnabled(visible);
}

void DialogRewind::OnRewindButtonClicked(const std::string& /*data*/) {
    if (!m_CanRewind || IsOnlineMatch())
        return;
    if (auto* open = confirmDialog.get(); open && !open->IsClosing())
        return;
    auto* scene = world().findObjectOfType<PlayGameScene>();
    auto* manager = world().container().tryResolve<app::GameManager>();
    if (!scene || !manager)
        return;
    // Comes after the checks, so that none of the early returns leaves the game interrupted with
    // no question to resume it.
    scene->InterruptGame();
    auto refuse = engine::bindRef(this, [](DialogRewind& control, const std::string&) { control.Refuse(); });
    confirmDialog = manager->Dialogs().OpenYesNo({
        .title = upper(text("_REWIND_HEADER")),
        .content =
            MyClasses::FormatText(text("_REWIND_CONTENT_PREMIUM"), {app::GameConfigs::rewindDuration()}),
        .positiveButtonName = text("_DIALOG_BUTTON_YES"),
        .negativeButtonName = text("_DIALOG_BUTTON_NO"),
        .onPositive =
            engine::bindRef(this, [](DialogRewind& control, const std::string&) { control.Rewind(); }),
        .onNegative = refuse,
        .onClose = refuse,
        .showCloseButton = true,
        .closeWithEscape = true,
    });
    // No question could be asked: the game goes on as it was.
    if (!confirmDialog)
        Refuse();
}

void DialogRewind::Rewind() {
    if (auto* analytics = world().container().tryResolve<engagement::AnalyticsManager>()) {
        analytics->SendRewindEvent("af_rewind_premium_ad_view_accepted");
        analytics->sendAttributionContentViewEndEvent("interstitial", "rewind");
    }
    // The count stops at the largest value it can hold instead of wrapping below zero.
    if (rewindCount < std::numeric_limits<int>::max())
        rewindCount += 1;
    world().prefs().setInt(KEY_REWIND_COUNT, rewindCount);
    // The flag has to be cleared along with the refill, because update only sets it to true and
    // never takes it back.
    m_CanRewind = false;
    m_TimeCooldown = m_TimeCooldownMax;
    if (auto* interstitial = interstitialController.get()) {
        interstitial->onActionInterstitialClosedEvent = nullptr;
        interstitial->onActionInterstitialShownEvent = nullptr;
    }
    auto* host = m_ostrineManager.get();
    if (!host)
        return;
    if (auto* scene = world().findObjectOfType<PlayGameScene>()) {
        // Set before the return to the game, so that the flag is already in place when the scene
        // resumes.
        scene->setSkipShowingAdOnResume(true);
        scene->ReturnToGameOnRewind("");
    }
    host->PlayReWindVideo();
    auto* manager = world().container().tryResolve<app::GameManager>();
    // The sound is optional: with sound switched off, no audio controller or no clip, the rewind
    // simply goes without it.
    if (manager && manager->SOUND_ENABLE())
        if (auto* audio = world().container().tryResolve<app::AudioController>())
            if (auto clip = engine::AudioClip::load(world().resources(), rewindAudio))
                audio->PlaySfx(clip);
}

// Leaves m_CanRewind and the time untouched, so the player can ask again at once. The event is
// sent even if there was no scene to return to.
void DialogRewind::Refuse() {
    if (m_ostrineManager)
        if (auto* scene = world().findObjectOfType<PlayGameScene>())
            scene->ReturnToGame("");
    if (auto* analytics = world().container().tryResolve<engagement::AnalyticsManager>())
        analytics->SendRewindEvent("af_rewind_freemium_ad_view_rejected");
}

void DialogRewind::RegisterTemplateType() {
    // The strings are the names by which a template refers to these members, so a member can be
    // renamed as long as its string stays.
    engine::ComponentTypes::define<DialogRewind>("DialogRewind")
        .field("btnRewind", &DialogRewind::btnRewind)
        .field("m_CooldownObject", &DialogRewind::m_CooldownObject)
        .field("m_TextCooldown", &DialogRewind::m_TextCooldown)
        .field("rewindAudio", &DialogRewind::rewindAudio)
        .field("angleStep", &DialogRewind::angleStep)
        .field("m_CircleRadius", &DialogRewind::m_CircleRadius)
        .method("OnRewindButtonClicked", &DialogRewind::OnRewindButtonClicked);
}

}  // namespace play
