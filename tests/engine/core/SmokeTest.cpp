/*
 * Runs three frames on a fresh test world and checks the counter.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

TEST(Smoke, WorldRunsFrames) {
    testing_support::TestWorld t;
    t.frames(3);
    EXPECT_EQ(t.world().time().frameCount, 3);
}
