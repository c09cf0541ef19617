#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "app/Logo.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/movie/FullScreenMovie.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"

namespace {

struct SplashStandIn : engine::Behaviour, app::IStartupScene {
    std::vector<std::string> continued;
    void ContinueToMainMenu(const std::string& data) override { continued.push_back(data); }
    void ShowLocationSettingsInstruction() override {}
};

// A logo controller beside a splash stand-in; the intro movie, when there is one, lasts half a second.
struct LogoRig {
    explicit LogoRig(bool movie) {
        engine::Log::setEcho(false);
        auto assets = t.storage() / "StreamingAssets";
        std::filesystem::create_directories(assets);
        t.world().application().setStreamingAssetsPath(assets);
        if (movie)
            std::ofstream(assets / app::Logo::kMovie)
                << R"({"width": 64, "height": 36, "frameRate": 30, "segments": [{"duration": 0.5, "color": "#FFFFFF"}]})";
        auto& object = engine::SceneObject::create("Logo");
        splash = &object.addComponent<SplashStandIn>();
        logo = &object.addComponent<app::Logo>();
        logo->splashScene = *splash;
        t.frame();
    }

    testing_support::TestWorld t;
    testing_support::LogCapture log;
    SplashStandIn* splash = nullptr;
    app::Logo* logo = nullptr;
};

TEST(Logo, StartingItDoesNothing) {
    LogoRig rig(true);
    rig.t.seconds(2);
    EXPECT_FALSE(platform::FullScreenMovie::IsPlaying(rig.t.world()));
    EXPECT_TRUE(rig.splash->continued.empty());
}

// Both roads play the movie over everything and let the splash go on a few frames after it ended (at
// once when there is no movie to play), exactly once.
TEST(Logo, TheIntroMovieEndsInTheSplashGoingOn) {
    struct Case {
        const char* name;
        bool routine;
        bool movie;
    };
    for (const auto& c : {Case{"flag, movie", false, true}, Case{"flag, no movie", false, false},
                          Case{"routine, movie", true, true}, Case{"routine, no movie", true, false}}) {
        SCOPED_TRACE(c.name);
        LogoRig rig(c.movie);
        if (c.routine)
            rig.logo->startRoutine(rig.logo->StartVideo());
        else
            rig.logo->PlayIntroVideo();
        EXPECT_EQ(platform::FullScreenMovie::IsPlaying(rig.t.world()), c.movie);
        int playingFrames = 0;
        // The limit of 120 frames is four times the half-second movie at 60 frames a second, so a
        // movie that never ends fails the test instead of hanging it.
        while (platform::FullScreenMovie::IsPlaying(rig.t.world()) && playingFrames < 120) {
            EXPECT_TRUE(rig.splash->continued.empty());
            rig.t.frame();
            ++playingFrames;
        }
        if (c.movie) {
            // Half a second is 30 frames, which leaves a margin of two.
            EXPECT_GE(playingFrames, 28);  // about half a second at 60 frames a second
        }
        int after = 0;
        while (rig.splash->continued.empty() && after < 10) {
            rig.t.frame();
            ++after;
        }
        // At least one frame has to pass even without a movie, so the hand-over may not happen
        // inside the starting call itself.
        EXPECT_GE(after, 1);
        EXPECT_LE(after, 4);
        // Ten more frames give a second hand-over time to show up in the list.
        rig.t.frames(10);
        EXPECT_EQ(rig.splash->continued, std::vector<std::string>{""});
        // The finishing message is logged as an error, also when no movie was there, so it is the
        // single entry expected here.
        EXPECT_EQ(rig.log.errors(), std::vector<std::string>{"OSR - INTRO VIDEO FINISHED"});
        EXPECT_FALSE(rig.logo->finishplayvideo);
    }
}

}  // namespace
