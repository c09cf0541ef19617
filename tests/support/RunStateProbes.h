#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "tests/support/TestWorld.h"

namespace testing_support {

// One kind of run state as the two-worlds check sees it: touch() moves it away from what a new world shows,
// fresh() tells whether a world shows it as a new world does. Either may keep what it needs to tell (a
// handle from the first world, say) in the probe's own captures.
struct RunStateProbe {
    std::string name;
    std::function<void(engine::World&)> touch;
    std::function<bool(engine::World&)> fresh;
};

// For each probe, on a pair of worlds made one after the other in this process: in the first, the probe
// reads fresh, is touched and then reads touched; the first world ends; the second starts with no run
// state of any type (the engine's own list, so this holds for every type the first made, probed or not)
// and the probe reads fresh there.
inline void expectNoRunStateCarriesOver(const std::vector<RunStateProbe>& probes) {
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.name);
        {
            TestWorld first;
            EXPECT_TRUE(probe.fresh(first.world())) << "a new world does not read fresh";
            probe.touch(first.world());
            EXPECT_FALSE(probe.fresh(first.world())) << "the touch did not take";
        }
        TestWorld second;
        EXPECT_TRUE(second.world().runStateTypes().empty()) << "the second world starts with run state";
        EXPECT_TRUE(probe.fresh(second.world())) << "the second world shows the first one's state";
    }
}

}  // namespace testing_support
