#pragma once

// Screenshots held against the committed reference pictures of tests/references/. A reference is kept at
// half the screenshot's size (each of its pixels the mean of a 2 x 2 block), optionally of a region only,
// which keeps the committed files small. A screenshot matches when at most 0.5 % of the reference's pixels
// differ by more than 16 in a channel. On a mismatch the screenshot and a difference picture (the
// differing pixels red over a dimmed reference) are written to reference-failures/ in the test's working
// folder. With OSTRINE_UPDATE_REFERENCES=1 in the environment the screenshots become the references
// instead (see the README's Commands).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A part of a screenshot, in pixels from its top-left corner; the whole picture when empty.
struct PictureRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

class ReferencePicture {
  public:
    static constexpr double kMostDifferingShare = 0.005;
    static constexpr int kChannelTolerance = 16;

    // The screenshot file against tests/references/NAME.png.
    static testing::AssertionResult Matches(const std::filesystem::path& screenshot, const std::string& name,
                                            PictureRegion region = {});
    static std::filesystem::path ReferenceFile(const std::string& name);
    static bool Updating();
};

}  // namespace testing_support
