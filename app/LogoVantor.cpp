/*
 * Runs the first scene: the logo clip, then a progress bar while the splash scene loads. awake()
 * makes the missing parts, start() plays the clip, and EndReached() swaps the picture for the bar
 * and starts the loading. From there process() and Step() take turns, one bar step each, until
 * Step() marks start-up as complete. They share value_, the steps begun, and currentValue_, the
 * bar position those steps aim at. Music changes run apart from this, as a routine that fades
 * through two mixer snapshots.
 */
#include "app/LogoVantor.h"

#include <algorithm>

#include "app/GameConfigs.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "toolkit/OstrineDebug.h"
#include "toolkit/TextFormat.h"

namespace app {

namespace {
constexpr const char* kMusicGroup = "LogoMusic";
}

void LogoVantor::awake() {
    MakeMissingParts();
}

// Runs in awake() because start() already uses the player and the music source. Parts that are
// already set are left as they are.
void LogoVantor::MakeMissingParts() {
    auto& mixer = engine::AudioSystem::of(world()).mixer();
    if (!audioSource) {
        auto& source = object().addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        // The source must play through this group, since the two snapshots below change only the
        // volume of that group.
        source.outputGroup = &mixer.group(kMusicGroup);
        audioSource = source;
    }
    if (!volumeDown)
        volumeDown = &mixer.addSnapshot("LogoMusicDown", {{kMusicGroup, 0.0f}});
    if (!volumeUp)
        volumeUp = &mixer.addSnapshot("LogoMusicUp", {{kMusicGroup, 1.0f}});
    // Without a logo object of its own, the clip is shown on this object.
    engine::SceneObject* screen = go_LogoVantor ? go_LogoVantor.get() : &object();
    if (!videoPlayer) {
        auto& player = screen->addComponent<engine::VideoPlayer>();
        player.playOnAwake = false;
        player.setClip(engine::VideoClip::load(world().resources(), kClipPath));
        videoPlayer = player;
    }
    videoImage_ = screen->getComponent<engine::RawImage>();
    if (!videoImage_)
        videoImage_ = screen->addComponent<engine::RawImage>();
}

void LogoVantor::start() {
    start_ = world().clock().localNowMs();
    SetMusicValue(1);
    auto* player = videoPlayer.get();
    fullValue_ =
        world().application().internetReachability() == engine::NetworkReachability::NotReachable ? 2 : 4;
    // The bar share of one step: 1/4 = 0.25 online, 1/2 = 0.5 offline.
    step_ = 1.0f / static_cast<float>(fullValue_);
    MyClasses::OstrineDebug::Log("OSR", "loaded FULL VALUE ==" + std::to_string(fullValue_));
    if (!player)
        return;
    endReachedToken_ = player->loopPointReached.add([this](engine::VideoPlayer& p) { EndReached(p); }, this);
    if (player->clip())
        player->play();
    else
        EndReached(*player);  // no clip to show: straight on to the progress bar
}

void LogoVantor::update() {
    // Taken from the player again on every update, so the image follows whatever texture the
    // player currently has.
    if (auto* image = videoImage_.get(); image && videoPlayer)
        image->texture = videoPlayer->texture();
}

void LogoVantor::onDestroy() {
    // The handler captures this and the player can sit on another object, so it must be removed
    // before this component is gone.
    if (auto* player = videoPlayer.get())
        player->loopPointReached.removeOwner(this);
    stopAllRoutines();
    cancelInvokes();
}

void LogoVantor::SetMusicValue(float value) {
    // The value counts only while the sound setting is 1, which is also the default; otherwise the
    // volume is 0.
    if (auto* source = audioSource.get())
        source->volume = world().prefs().getInt("SoundSetting", 1) == 1 ? value : 0;
}

void LogoVantor::EndReached(engine::VideoPlayer& /*player*/) {
    if (auto* o = go_LogoVantor.get())
        o->setActive(false);
    if (auto* o = go_BG.get())
        o->setActive(true);
    if (auto* o = go_Slider.get())
        o->setActive(true);
    // Started before the bar, so the start-up counter is back at 1 before a step compares itself
    // with it.
    startRoutine("LoadSplash", LoadSplash());
    startRoutine(NextFrameProcess());
}

engine::Routine LogoVantor::NextFrameProcess() {
    co_await engine::nextFrame();
    process();
}

engine::Routine LogoVantor::LoadSplash() {
    GameConfigs::countProcessInit() = 1;
    // Loaded additively, so this scene and its bar stay while the splash comes in. The counter is
    // set before the load, so the reset cannot wipe out counts made during it.
    world().loadSceneAsync(kSplashScene, engine::LoadSceneMode::Additive);
    MyClasses::OstrineDebug::Log("OSR",
                      "loaded Scene Splash==" + MyClasses::FormatArg(GameConfigs::countProcessInit()).text());
    co_await engine::nextFrame();
}

void LogoVantor::process() {
    value_ += 1;
    // Online, the second call gives 0.25 * 2 = 0.5.
    currentValue_ = step_ * static_cast<float>(value_);
    startRoutine("Step", Step());
}

double LogoVantor::SecondsSinceStart() const {
    return static_cast<double>(world().clock().localNowMs() - start_) / 1000.0;
}

// Moves the bar to currentValue_ over about a second, then decides whether another step follows.
engine::Routine LogoVantor::Step() {
    float t = 0;
    while (t < 1) {
        // t adds up frame times and is the share of the remaining gap closed in this frame: at t =
        // 0.5 a bar at 0.1 aiming at 0.25 moves to 0.175. The last pass has a share of 1, so the
        // bar lands exactly on its target.
        t += engine::Time::deltaTime();
        if (auto* bar = slider.get())
            bar->setValue(bar->value() + (currentValue_ - bar->value()) * std::min(t, 1.0f));
        co_await engine::nextFrame();
    }
    // Tested between steps, so a sweep under way is finished first.
    if (SecondsSinceStart() > kStartUpLimitSeconds) {
        GameConfigs::isInitGameCompleted() = true;
        co_return;
    }
    // With the counter at 3 online, steps 1 and 2 are followed by another; after step 3 the
    // counter is no longer ahead, and start-up completes with the bar at 0.75.
    if (GameConfigs::countProcessInit() > static_cast<float>(value_) && currentValue_ < 1) {
        startRoutine(NextFrameProcess());
        co_return;
    }
    GameConfigs::isInitGameCompleted() = true;
}

void LogoVantor::PlayMusic(std::shared_ptr<engine::AudioClip> clip) {
    // A change still under way is stopped, or it would go on to put its own clip in after this
    // one.
    if (isTransition)
        stopRoutine("ChangeMusic");
    startRoutine("ChangeMusic", ChangeMusic(std::move(clip)));
}

engine::Routine LogoVantor::ChangeMusic(std::shared_ptr<engine::AudioClip> clip) {
    isTransition = true;
    FadeDown(fadeTime);
    // The clip is swapped only after the fade down has had its time, so the cut is not heard; with
    // the default fadeTime a whole change takes 0.6 seconds.
    co_await engine::waitSeconds(fadeTime);
    if (auto* source = audioSource.get()) {
        source->stop();
        source->clip = std::move(clip);
        source->play();
    }
    FadeUp(fadeTime);
    co_await engine::waitSeconds(fadeTime);
    isTransition = false;
}

void LogoVantor::FadeUp(float seconds) {
    if (volumeUp)
        volumeUp->transitionTo(seconds);
}

void LogoVantor::FadeDown(float seconds) {
    if (volumeDown)
        volumeDown->transitionTo(seconds);
}

void LogoVantor::RegisterTemplateType() {
    engine::ComponentTypes::define<LogoVantor>("LogoVantor")
        .field("go_LogoVantor", &LogoVantor::go_LogoVantor)
        .field("go_BG", &LogoVantor::go_BG)
        .field("go_Slider", &LogoVantor::go_Slider)
        .field("slider", &LogoVantor::slider)
        .field("fadeTime", &LogoVantor::fadeTime);
}

}  // namespace app
