/*
 * Plays the intro movie and then tells the splash scene to go on, in one of two ways.
 * PlayIntroVideo leaves a flag that update() counts frames on, while StartVideo waits inside a
 * routine; both end in GoToNextScene.
 */
#include "app/Logo.h"

#include <memory>

#include "app/AppServices.h"
#include "engine/core/World.h"
#include "engine/ui/ComponentTypes.h"
#include "platform/movie/FullScreenMovie.h"
#include "toolkit/OstrineDebug.h"

namespace app {

void Logo::PlayIntroVideo() {
    platform::FullScreenMovie::Play(world(), kMovie, engine::Color::black(),
                                    engine::bindRef(this, [](Logo& logo) {
                                        // Reset before the flag is raised, so that update() counts
                                        // from zero for each movie.
                                        logo.count = 0;
                                        logo.finishplayvideo = true;
                                    }));
}

void Logo::update() {
    if (!finishplayvideo)
        return;
    // The count is compared before it is raised: 0 and 1 wait, 2 goes on.
    if (count++ > 1) {
        // Lowered first, so that later frames do not go on a second time.
        finishplayvideo = false;
        GoToNextScene();
    }
}

engine::Routine Logo::StartVideo() {
    // Shared with the callback, so the flag outlives this routine if the movie ends after it.
    auto ended = std::make_shared<bool>(false);
    platform::FullScreenMovie::Play(world(), kMovie, engine::Color::black(), [ended] { *ended = true; });
    co_await engine::waitUntil([e = ended.get()] { return *e; });
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    GoToNextScene();
}

void Logo::GoToNextScene() {
    MyClasses::OstrineDebug::LogError("OSR - INTRO VIDEO FINISHED");
    // The reference holds a plain Behaviour, so the interface is found by a cast; an unset splash,
    // or one without it, is skipped.
    if (auto* splash = dynamic_cast<IStartupScene*>(splashScene.get()))
        splash->ContinueToMainMenu("");
}

void Logo::RegisterTemplateType() {
    engine::ComponentTypes::define<Logo>("Logo").field("splashScene", &Logo::splashScene);
}

}  // namespace app
