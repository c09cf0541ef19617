/*
 * Checks the shell's run statistics: the percentile rule on small unsorted lists, and the exact
 * text of the report, once for a filled RunStats and once for one that measured nothing.
 */
#include "shell/RunStats.h"

#include <gtest/gtest.h>

using shell::RunStats;

namespace {

TEST(RunStats, PercentilesAreTheNearestRank) {
    struct Row {
        std::vector<double> values;
        double p;
        std::optional<double> expected;
    };
    // The ten values with p 90 show the rank rule: sorted they run 1 2 3 4 5 5 6 7 8 9, the rank
    // is 0.9 x 10 = 9, and the ninth is 8, not the largest.
    const std::vector<Row> rows = {
        {{}, 50, std::nullopt}, {{7}, 99, 7},           {{4, 1, 3, 2}, 50, 2},
        {{4, 1, 3, 2}, 99, 4},  {{4, 1, 3, 2}, 100, 4}, {{5, 5, 1, 9, 2, 8, 3, 7, 4, 6}, 90, 8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RunStats::percentile(row.values, row.p), row.expected) << row.p;
}

TEST(RunStats, ReportsFramesIntervalsWorkUnderrunsAndAskedForInputWaits) {
    RunStats stats;
    for (double work : {0.002, 0.001, 0.004})
        stats.frame(work);
    stats.interval(0.0166);
    stats.interval(0.0168);
    stats.setUnderruns(3);
    stats.setCoreFrames(2);
    EXPECT_EQ(stats.report(),
              "stats: frames 3\n"
              "stats: core frames 2\n"
              "stats: frame interval (ms) p50 16.60 p99 16.80 max 16.80\n"
              "stats: work per frame (ms) p99 4.00 max 4.00\n"
              "stats: sound underruns 3\n");

    // Empty series print dashes instead of zeros, and the core frames line is left out as that
    // count was not set.
    RunStats none;
    none.setInputWaitsAsked(true);
    EXPECT_EQ(none.report(),
              "stats: frames 0\n"
              "stats: frame interval (ms) p50 - p99 - max -\n"
              "stats: work per frame (ms) p99 - max -\n"
              "stats: sound underruns - (no sound card)\n"
              "stats: input to core frame (ms, 0 events) p50 - p99 - max -\n");
}

}  // namespace
