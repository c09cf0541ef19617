/*
 * Plays a video clip over the whole screen by building a small object tree: a root with the
 * overlay canvas, the backdrop and a MoviePlayback, and a child with the picture and the video
 * player. Each update hands the player's current texture to the picture. When the player reports
 * its loop point, end destroys the root and then runs the callback. IsPlaying keeps no state of
 * its own but searches the loaded scenes for a MoviePlayback that has not ended.
 */
#include "platform/movie/FullScreenMovie.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"

namespace platform {

namespace {

constexpr const char* kObjectName = "FullScreenMovie";

// Shows the player's picture and ends the movie with its clip.
class MoviePlayback : public engine::Behaviour {
  public:
    engine::VideoPlayer* player = nullptr;
    engine::RawImage* picture = nullptr;
    std::function<void()> finished;
    // Lets IsPlaying pass over a finished movie even if its object is still listed in the scene.
    bool ended = false;

    void update() override {
        if (player && picture)
            picture->texture = player->texture();
    }
    void end() {
        ended = true;
        // Moved to a local so that the call below does not rely on this object after destroy. It
        // runs last, so a callback that asks IsPlaying or starts another movie finds this one
        // ended.
        auto done = std::move(finished);
        finished = nullptr;
        world().destroy(object());
        if (done)
            done();
    }
};

}  // namespace

void FullScreenMovie::Play(engine::World& world, const std::string& file, engine::Color background,
                           std::function<void()> finished) {
    std::string error;
    auto clip = engine::VideoClip::loadFile(world.application().streamingAssetsPath() / file, &error);
    if (!clip) {
        engine::Log::warning("full-screen movie " + engine::Log::printable(file, 120) +
                             " cannot be played: " + error);
        // Runs before Play returns, so the caller must have its own state ready before calling.
        if (finished)
            finished();
        return;
    }
    auto& root = engine::SceneObject::create(kObjectName);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas.sortingOrder = kSortingOrder;
    auto& backdrop = root.addComponent<engine::Image>();
    backdrop.color = background;
    backdrop.raycastTarget = true;  // the movie takes every touch

    auto& screen = engine::SceneObject::create("Picture", &root);
    engine::RectTransform::of(screen).stretchToParent();
    auto& picture = screen.addComponent<engine::RawImage>();
    picture.raycastTarget = false;
    auto& player = screen.addComponent<engine::VideoPlayer>();
    // Playback starts only with play() below, once the end listener is in place.
    player.playOnAwake = false;
    player.setClip(clip);

    auto& playback = root.addComponent<MoviePlayback>();
    playback.player = &player;
    playback.picture = &picture;
    playback.finished = std::move(finished);
    player.loopPointReached.add(
        engine::bindRef(&playback, [](MoviePlayback& p, engine::VideoPlayer&) { p.end(); }), &playback);
    player.play();
}

bool FullScreenMovie::IsPlaying(engine::World& world) {
    // Root objects are enough, as Play puts the MoviePlayback on the root.
    for (auto* scene : world.loadedScenes())
        for (auto* object : scene->rootObjects())
            if (auto* p = object->getComponent<MoviePlayback>(); p && !p->ended)
                return true;
    return false;
}

}  // namespace platform
