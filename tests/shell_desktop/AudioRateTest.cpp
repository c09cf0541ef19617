// The rate correction of the sound stream: inside the band nothing changes, above it a frame is left out
// now and then, below it one is played twice, never more than half a percent either way.
#include <gtest/gtest.h>

#include <vector>

#include "shell/desktop/AudioOutput.h"

namespace {

using shell::desktop::AudioOutput;

TEST(AudioRate, TheStepFollowsTheQueuedSound) {
    struct Row {
        double queued, step;
    };
    for (const Row& row : {Row{0.0, 0.996}, Row{0.029, 0.996}, Row{0.03, 1.0}, Row{0.1, 1.0}, Row{0.15, 1.0},
                           Row{0.151, 1.004}, Row{0.2, 1.004}}) {
        SCOPED_TRACE(row.queued);
        EXPECT_DOUBLE_EQ(AudioOutput::stepFor(row.queued), row.step);
    }
}

TEST(AudioRate, ResamplingOverManyFramesChangesTheirNumberByTheStepOnly) {
    std::vector<uint8_t> frame(735 * 2);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i);
    struct Row {
        double step;
        long expected;  // frames out of 60 frames of 735
    };
    for (const Row& row : {Row{1.0, 44100}, Row{1.004, 43924}, Row{0.996, 44277}}) {
        SCOPED_TRACE(row.step);
        double phase = 0;
        long total = 0;
        std::vector<uint8_t> out;
        for (int f = 0; f < 60; ++f) {
            AudioOutput::resample(frame.data(), 735, 2, row.step, phase, out);
            ASSERT_EQ(out.size() % 2, 0u);
            total += static_cast<long>(out.size() / 2);
        }
        EXPECT_NEAR(total, row.expected, 2);
    }
}

}  // namespace
