/*
 * Checks which cartridge images are accepted and what the core does with the others. The images
 * made by the build must pass and name the same game. Each damaged one is made from a good image,
 * tested with checkRomImage for its exact fault, and then offered to a core without a game, which
 * must refuse it and go on giving zeros. The last test offers a damaged image to a core that is
 * already playing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Files.h"
#include "platform/quorin/RomImage.h"
#include "tests/platform/quorin/CoreFixture.h"

namespace quorin_test {
namespace {

TEST(RomImage, ShippedImagesAreValidAndNameOneGame) {
    for (const std::string& region : tools::velmora::regions()) {
        auto file =
            testing_support::TestWorld::generatedResources() / "ROMs" / tools::velmora::fileName(region);
        auto bytes = engine::files::readBytes(file);
        ASSERT_TRUE(bytes) << file;
        quorin::RomInfo info;
        ASSERT_EQ(quorin::checkRomImage(*bytes, &info), quorin::RomCheck::Ok) << region;
        EXPECT_EQ(info.title, "VELMORA");
        EXPECT_EQ(info.region, region);
        EXPECT_EQ(info.gameId, tools::velmora::kGameId);
        EXPECT_EQ(*bytes, tools::velmora::image(region)) << "stale image in the build's resources/ROMs";
    }
}

// A case builds its image from a good one, taken by value so it can be changed freely. The lambdas
// capture nothing, so they convert to a plain function pointer.
struct BadRom {
    const char* what;
    std::vector<uint8_t> (*make)(std::vector<uint8_t>);
    quorin::RomCheck expected;
};

TEST(RomImage, DamagedImagesAreRefusedAndTheCoreStaysIdle) {
    // Fewer bytes than the header promises is TooShort, more is BadSize. Changing byte 48 makes
    // the promised body larger than the data, so that case is TooShort as well. The last case is
    // well formed, with a valid header around ten bytes, and fails only because the game needs
    // more.
    const BadRom cases[] = {
        {"empty", [](std::vector<uint8_t>) { return std::vector<uint8_t>(); }, quorin::RomCheck::TooShort},
        {"header only",
         [](std::vector<uint8_t> r) {
             r.resize(40);
             return r;
         },
         quorin::RomCheck::TooShort},
        {"truncated body",
         [](std::vector<uint8_t> r) {
             r.resize(r.size() - 1);
             return r;
         },
         quorin::RomCheck::TooShort},
        {"trailing bytes",
         [](std::vector<uint8_t> r) {
             r.push_back(0);
             return r;
         },
         quorin::RomCheck::BadSize},
        {"bad magic",
         [](std::vector<uint8_t> r) {
             r[0] = 'X';
             return r;
         },
         quorin::RomCheck::BadMagic},
        {"future version",
         [](std::vector<uint8_t> r) {
             r[5] = 9;
             return r;
         },
         quorin::RomCheck::BadVersion},
        {"flipped body byte",
         [](std::vector<uint8_t> r) {
             r[200] ^= 1;
             return r;
         },
         quorin::RomCheck::BadChecksum},
        {"huge body size",
         [](std::vector<uint8_t> r) {
             r[48] = 0xFF;
             return r;
         },
         quorin::RomCheck::TooShort},
        {"body too small for the game",
         [](std::vector<uint8_t>) {
             return quorin::encodeRomImage({"X", "EN", 1}, std::vector<uint8_t>(10, 0));
         },
         quorin::RomCheck::TooSmall},
    };
    for (const BadRom& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = c.make(tools::velmora::image("EN"));
        EXPECT_EQ(quorin::checkRomImage(image), c.expected);

        // Starts each case from a core without a game, so nothing from an earlier case can show in
        // the reads below.
        InitQuorin();
        // The data pointer of an empty vector may or may not be null, so null is passed outright.
        EXPECT_FALSE(
            StartGameQuorin(image.empty() ? nullptr : image.data(), static_cast<int32_t>(image.size())));
        UpdateInMicroQuorin(0);
        UpdateSinglePlayQuorin();
        // Filled with 0xAA so that the zeros expected below prove that the core wrote the buffers,
        // rather than left them alone.
        std::vector<uint8_t> frame(kFrameSize, 0xAA), state(kStateSize, 0xAA);
        GetFrameBufferQuorin(frame.data(), 320, 240);
        GetStateQuorin(state.data());
        EXPECT_EQ(frame, std::vector<uint8_t>(kFrameSize, 0));
        EXPECT_EQ(state, std::vector<uint8_t>(kStateSize, 0));
        EXPECT_EQ(GetValueAtQuorin(kScore, 0, 0), 0);
        EXPECT_FALSE(SaveGameQuorin("/nonexistent/never-written.sav"));
    }
    ShutDownQuorin();
}

TEST(RomImage, NullOrNegativeSizeIsRefused) {
    auto image = tools::velmora::image("EN");
    InitQuorin();
    // Pointer and size are tried apart: null with a plausible size, then a good image with a size
    // of -1 and of 0.
    EXPECT_FALSE(StartGameQuorin(nullptr, 100));
    EXPECT_FALSE(StartGameQuorin(image.data(), -1));
    EXPECT_FALSE(StartGameQuorin(image.data(), 0));
    ShutDownQuorin();
}

}  // namespace
}  // namespace quorin_test

namespace quorin_test {
namespace {

using RomRestart = CoreTest;

TEST_F(RomRestart, ABadImageLeavesARunningGameAsItWas) {
    step(scriptedKeys(2), 12);
    auto before = state();
    auto bad = rom_;
    // Byte 100 lies behind the 64-byte header, so the header stays valid and the damage is in the
    // body.
    bad[100] ^= 0xFF;
    EXPECT_FALSE(StartGameQuorin(bad.data(), static_cast<int32_t>(bad.size())));
    EXPECT_EQ(state(), before);
    step(Keys{}, 1);
    // Twelve frames before the refused start and one after it: the counter went on instead of
    // starting over.
    EXPECT_EQ(frameCounter(), 13u);
}

}  // namespace
}  // namespace quorin_test
