// The headless app with a scripted banner: the pause menu shows it at the bottom centre of the screen, and
// resuming the game hides it.
#include <string>

#include "engine/graphics/Texture2D.h"
#include "tests/support/HeadlessScript.h"

namespace {

class AdsScriptTest : public testing_support::HeadlessScript {
  protected:
    AdsScriptTest() : HeadlessScript("ostrine-ads-script") {}

    // Whether the pixel is the test banner's orange.
    static bool bannerColour(const engine::Texture2D& picture, int x, int y) {
        auto p = picture.getPixel(x, y);
        // Ranges rather than one exact colour: red above 190, green 111 to 169, blue below 60, so
        // a black or a white pixel fails.
        return p.r > 190 && p.g > 110 && p.g < 170 && p.b < 60;
    }
};

TEST_F(AdsScriptTest, ThePauseMenusBannerSitsAtTheBottomCentreAndResumingHidesIt) {
    for (auto [width, height] : {std::pair{1136, 640}, std::pair{1024, 768}}) {
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        // The first picture is taken before the banner is tapped and the second a full second
        // after the resume button, so neither catches the change half done.
        std::string script = intoTheGame() +
                             "wait 1\n"
                             "key press Escape\n"
                             "wait 1\n"
                             "expect active Canvas/DialogPause(Clone)\n"
                             "expect active AdNetworkScreen/Banner\n"
                             "expect text AdNetworkScreen/Banner/Text \"Test banner\"\n"
                             "screenshot " +
                             shot("paused-" + size) +
                             "\n"
                             "tap AdNetworkScreen/Banner\n"
                             "wait 0.5\n"
                             "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnResume\n"
                             "wait 1\n"
                             "screenshot " +
                             shot("resumed-" + size) + "\n";
        std::string settings = "--set ads.Banner=ready:1 --set screen.width=" + std::to_string(width) +
                               " --set screen.height=" + std::to_string(height);
        ASSERT_EQ(run(size, script, {}, settings), 0) << log(size);
        auto paused = picture("paused-" + size);
        auto resumed = picture("resumed-" + size);
        // Both pictures are dereferenced below, so a missing one ends the test here.
        ASSERT_TRUE(paused && resumed);
        ASSERT_EQ(paused->width(), width);
        // Inside the 320 x 50 strip, centred at the bottom; outside it, left and right and above.
        int middle = width / 2;
        // At 1136 wide the middle is 568 and the strip runs from 408 to 728: 418 and 718 are
        // inside, 398 and 738 outside. Rows count from the bottom, so 5 and 45 are inside the
        // strip's 50 and 55 is above it.
        EXPECT_TRUE(bannerColour(*paused, middle - 150, 5));
        EXPECT_TRUE(bannerColour(*paused, middle + 150, 45));
        EXPECT_FALSE(bannerColour(*paused, middle - 170, 25));
        EXPECT_FALSE(bannerColour(*paused, middle + 170, 25));
        EXPECT_FALSE(bannerColour(*paused, middle, 55));
        // This point lies inside the strip, so a banner still on screen would fail here.
        EXPECT_FALSE(bannerColour(*resumed, middle, 25)) << "resuming hides it";
        // The data directory is named after the size, so each round searches its own journal.
        auto journal = engine::files::readText(dir_ / ("data-" + size) / "platform" / "adnetwork.jsonl");
        ASSERT_TRUE(journal) << "the network's journal in the private storage";
        // A plain text search over the file, so it relies on the journal writing no space after
        // the colon.
        EXPECT_NE(journal->find("\"op\":\"screen.bannerClicked\""), std::string::npos)
            << "the tap reached the banner";
        EXPECT_NE(journal->find("\"op\":\"classic.BannerHide\""), std::string::npos);
    }
}

}  // namespace
