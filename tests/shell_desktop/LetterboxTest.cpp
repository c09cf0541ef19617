#include "shell/desktop/Letterbox.h"

#include <gtest/gtest.h>

using shell::desktop::Letterbox;

namespace {

struct FitCase {
    int windowWidth, windowHeight;
    int x, y, width, height;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, KeepsTheAspectAndCentres) {
    const FitCase& c = GetParam();
    Letterbox box = Letterbox::fit(c.windowWidth, c.windowHeight, 1136, 640);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(FitCase{1136, 640, 0, 0, 1136, 640},     // exact
                                           FitCase{2272, 1280, 0, 0, 2272, 1280},   // twice, no bars
                                           FitCase{1136, 1000, 0, 180, 1136, 640},  // bars above and below
                                           FitCase{1600, 640, 232, 0, 1136, 640},   // bars at the sides
                                           FitCase{568, 640, 0, 160, 568, 320},     // narrower: half size
                                           FitCase{1, 1, 0, 0, 1, 1}));             // never empty

TEST(Letterbox, AnEmptyWindowMapsNothing) {
    Letterbox box = Letterbox::fit(0, 640, 1136, 640);
    EXPECT_TRUE(box.empty());
    EXPECT_FALSE(box.toScreen({10, 10}));
}

TEST(Letterbox, MapsWindowPositionsToScreenPositionsFromTheBottomLeft) {
    Letterbox box = Letterbox::fit(1136, 1000, 1136, 640);  // bars of 180 above and below
    // The picture's top-left corner is the screen's top-left corner, and y grows upwards on the screen.
    EXPECT_EQ(*box.toScreen({0.5f, 180.5f}), (engine::Vector2{0.5f, 639.5f}));
    EXPECT_EQ(*box.toScreen({1135.5f, 819.5f}), (engine::Vector2{1135.5f, 0.5f}));
    EXPECT_FALSE(box.toScreen({500, 179.5f}));  // in the top bar
    EXPECT_FALSE(box.toScreen({500, 820.5f}));  // in the bottom bar
    // A drag that leaves the picture stays on its edge.
    EXPECT_EQ(box.toScreenClamped({500, 5}), (engine::Vector2{500, 640}));
    EXPECT_EQ(box.toScreenClamped({-20, 990}), (engine::Vector2{0, 0}));
}

TEST(Letterbox, ScalesWithTheWindow) {
    Letterbox box = Letterbox::fit(1704, 1200, 1136, 640);  // 1.5 times, bars of 120 above and below
    EXPECT_EQ(box.width, 1704);
    EXPECT_EQ(box.y, 120);
    engine::Vector2 centre = *box.toScreen({852, 600});
    EXPECT_FLOAT_EQ(centre.x, 568);
    EXPECT_FLOAT_EQ(centre.y, 320);
    engine::Vector2 p = *box.toScreen({150, 270});
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, 540);
}

}  // namespace
