/*
 * Runs VantorTessaro on the real core and checks pictures, states, slot files, battery memory,
 * rewind, memory access and input. The fixture has started the game before each test. A common
 * pattern is to take a state, move the machine on and then restore or compare, because equal
 * states mean the whole machine is byte for byte the same. Pictures need an extra step: running
 * frames moves the core, and Render then brings the picture into the buffer and the texture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>

#include "emulation/EmulatorErrors.h"
#include "emulation/ILocalMultiplayerFeature.h"
#include "emulation/QuorinLibrary.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "tests/emulation/EmulatorFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestWorld.h"

namespace emulation_test {
namespace {

using emulation::VantorTessaro;
using VantorTessaroTest = EmulatorTest;

// A whole LZ4 block of other bytes, made by the core's own compressor.
std::vector<uint8_t> compressWithCore(const std::vector<uint8_t>& bytes) {
    using Compress = int32_t (*)(const uint8_t*, uint8_t*, int32_t, int32_t);
    auto compress = std::bit_cast<Compress>(emulation::QuorinLibrary::sharedModule()->resolve("LZ4Compress"));
    // LZ4 can grow data it cannot compress, by at most n / 255 + 16 bytes. For the 1000 bytes used
    // below that is 19, well within the 64 spare ones.
    std::vector<uint8_t> out(bytes.size() + 64);
    int32_t n = compress(bytes.data(), out.data(), static_cast<int32_t>(bytes.size()),
                         static_cast<int32_t>(out.size()));
    // A failed compression, zero or negative, becomes an empty vector, which the caller has to
    // check.
    out.resize(static_cast<size_t>(std::max(n, 0)));
    return out;
}

TEST_F(VantorTessaroTest, TheFrameGoesIntoTheTextureByteForByte) {
    auto texture = emulator_->GetCurrentTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 320);
    EXPECT_EQ(texture->height(), 240);
    EXPECT_EQ(texture->format(), engine::TextureFormat::RGB24);
    EXPECT_FALSE(texture->hasMipmaps());

    run(3);
    // Read after the frames have run and before Render, so that the increase below comes from
    // Render.
    uint64_t version = texture->version();
    emulator_->Render();
    const std::vector<uint8_t>& buffer = emulator_->GetFrameBuffer();
    // 320 x 240 pixels of 3 bytes each are 230400.
    ASSERT_EQ(buffer.size(), 230400u);
    EXPECT_EQ(texture->rawData(), buffer);
    EXPECT_GT(texture->version(), version);
    // The first three bytes are the bottom-left pixel: the floor band's colour.
    const uint8_t* floor = rom_.data() + 64 + 5 * 3;
    EXPECT_EQ(texture->getPixel(0, 0), (engine::Color32{floor[0], floor[1], floor[2], 255}));
    EXPECT_EQ(texture->getPixel(0, 0), (engine::Color32{buffer[0], buffer[1], buffer[2], 255}));

    // The same array every time; it changes with the next frame.
    auto before = buffer;
    run(10, scriptedKeys(0));
    emulator_->Render();
    // buffer is a reference and shows the new frame, while before is a copy of the old one; that
    // is why the two can differ.
    EXPECT_EQ(&emulator_->GetFrameBuffer(), &buffer);
    EXPECT_NE(buffer, before);
}

TEST_F(VantorTessaroTest, StatesHaveTheirSizeAndRoundTripCompressedOrNot) {
    run(20, scriptedKeys(3));
    auto raw = emulator_->GetGameState(false);
    auto packed = emulator_->GetGameState(true);
    ASSERT_TRUE(raw && packed);
    EXPECT_EQ(raw->size(), 140620u);
    EXPECT_LT(packed->size(), raw->size());

    // Moves the machine away from the saved state, since otherwise a restore that did nothing
    // would pass as well.
    run(30, scriptedKeys(50));
    emulator_->SetGameState(*packed, true);
    EXPECT_EQ(state(), *raw);
    run(30, scriptedKeys(50));
    emulator_->SetGameState(*raw, false);
    EXPECT_EQ(state(), *raw);
}

TEST_F(VantorTessaroTest, AStateThatIsNotWholeIsRefusedAndTheMachineKeepsItsOwn) {
    run(10, scriptedKeys(3));
    auto before = state();
    auto packed = *emulator_->GetGameState(true);
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
    // This block unpacks without error, so only a check of the unpacked size, 1000 instead of
    // 140620, can refuse it.
    auto otherPacked = compressWithCore(std::vector<uint8_t>(1000, 3));  // whole, but of 1000 bytes
    ASSERT_FALSE(otherPacked.empty());
    const std::pair<const char*, std::vector<uint8_t>> compressed[] = {
        {"empty", {}},
        {"cut in half", cut},
        {"garbage", std::vector<uint8_t>(300, 0xF1)},
        {"another size", otherPacked},
    };
    for (const auto& [what, bytes] : compressed) {
        SCOPED_TRACE(what);
        EXPECT_THROW(emulator_->SetGameState(bytes, true), emulation::InvalidStateError);
        // Compared after each refusal, so a state that was partly applied would be noticed at the
        // case that caused it.
        EXPECT_EQ(state(), before);
    }
    // One byte too few is enough for an uncompressed state to be refused.
    std::vector<uint8_t> shortRaw(before.begin(), before.end() - 1);
    EXPECT_THROW(emulator_->SetGameState(shortRaw, false), emulation::InvalidStateError);
    EXPECT_THROW(emulator_->SetGameState(std::vector<uint8_t>(), false), emulation::InvalidStateError);
    EXPECT_EQ(state(), before);
}

TEST_F(VantorTessaroTest, SameStateAndInputsGiveTheSameSixHundredFrames) {
    auto start = state();
    // Keys are handed over every 4th and 9th frame and hold in between. Pictures are taken at
    // frames 49, 99 and so on to 599, which makes 12, and the final state is added as the 13th
    // entry.
    auto play = [&] {
        std::vector<std::vector<uint8_t>> frames;
        for (int f = 0; f < 600; ++f) {
            if (f % 4 == 0)
                emulator_->UpdateInputP1(scriptedKeys(f));
            if (f % 9 == 0)
                emulator_->UpdateInputP2(scriptedKeys(f + 11));
            emulator_->UpdateInMicro(0);
            if (f % 50 == 49) {
                emulator_->Render();
                frames.push_back(emulator_->GetFrameBuffer());
            }
        }
        frames.push_back(state());
        return frames;
    };
    emulator_->UpdateInput(Keys{}, Keys{});
    auto first = play();
    // The second run starts from the same state and with the keys of both players released, as the
    // first did.
    emulator_->SetGameState(start, false);
    emulator_->UpdateInput(Keys{}, Keys{});
    EXPECT_EQ(play(), first);
}

TEST_F(VantorTessaroTest, SaveAndLoadSlotFiles) {
    // The loads below pass GAME_CRC, so it has to be the id of the test ROM.
    EXPECT_EQ(VantorTessaro::GAME_CRC, static_cast<int>(tools::velmora::kGameId));
    run(25, scriptedKeys(7));
    auto saved = state();
    ASSERT_TRUE(emulator_->SaveGame(path("Save/0.sav")));
    run(25, scriptedKeys(70));

    std::vector<std::string> lines;
    {
        testing_support::TestWorld world;  // the log output lives in a world
        testing_support::LogCapture log;
        emulator_->LoadGame(path("Save/0.sav"), VantorTessaro::GAME_CRC);
        // Copied out because the capture ends with this block.
        lines = log.texts();
        EXPECT_THAT(log.errors(), testing::IsEmpty());
    }
    EXPECT_THAT(lines, testing::Contains("SAVELOAD: LoadGame = " + path("Save/0.sav") + " - crc = " +
                                         std::to_string(VantorTessaro::GAME_CRC)))
        << "a normal load is an info line";
    EXPECT_EQ(state(), saved);

    // A damaged file changes nothing.
    auto bytes = *engine::files::readBytes(path("Save/0.sav"));
    // Flipping a single bit near the end leaves the file's length as it was, so the damage can
    // only be found in the content.
    bytes[bytes.size() - 5] ^= 0x10;
    engine::files::writeAtomic(path("Save/1.sav"), bytes);
    run(5, scriptedKeys(9));
    auto before = state();
    emulator_->LoadGame(path("Save/1.sav"), VantorTessaro::GAME_CRC);
    EXPECT_EQ(state(), before);
    // 0.sav is a file, so no folder can be made in its place; SaveGame reports that by returning
    // false.
    EXPECT_FALSE(emulator_->SaveGame(path("Save/0.sav/not-a-folder")));
}

TEST_F(VantorTessaroTest, PausingWritesTheBatteryMemory) {
    EXPECT_FALSE(std::filesystem::exists(path("Bram.sav")));
    emulator_->WriteValueAt(0x200004, 0x1234, false);
    emulator_->OnPause();
    EXPECT_TRUE(std::filesystem::exists(path("Bram.sav")));
    emulator_->OnResume();

    // The next session reads it back when the game starts.
    emulator_->Destroyed();
    // The path is set again before StartGame, because the battery file is read when the game
    // starts.
    emulator_->Init();
    emulator_->EmulatorSetBramSavePath(path("Bram.sav"));
    emulator_->StartGame(rom_, static_cast<int>(rom_.size()));
    // The last argument reads hex digits as decimal ones, so the stored 0x1234 gives 1234 and not
    // 4660.
    EXPECT_EQ(emulator_->GetValueAt(0x200004, false, true), 1234);
}

TEST_F(VantorTessaroTest, RewindThroughTheFeatureInterface) {
    emulation::Emulator& emulator = *emulator_;
    // Optional abilities are found by casting the base class; a null result means that the
    // emulator does not have them, as with local multiplayer below.
    auto* rewind = dynamic_cast<emulation::IReWindFeature*>(&emulator);
    ASSERT_NE(rewind, nullptr);
    EXPECT_EQ(dynamic_cast<emulation::ILocalMultiplayerFeature*>(&emulator), nullptr);
    auto start = state();
    rewind->SetupGameReWind(15);
    run(40, scriptedKeys(1));
    emulator.OnPause();
    auto texture = emulator.GetCurrentTexture();
    int shown = 0;
    uint64_t version = texture->version();
    while (rewind->RenderFrameRewindBuffer()) {
        ++shown;
        // Each step that returns true uploads exactly one picture, so the version rises by one at
        // a time.
        EXPECT_EQ(texture->version(), version + static_cast<uint64_t>(shown));
        EXPECT_EQ(texture->rawData(), emulator.GetFrameBuffer());
    }
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(texture->version(), version + 10u) << "an exhausted history leaves the texture alone";
    rewind->LoadGameReWindState();
    // Stepping back through the whole history and loading ends at the state from before the 40
    // frames.
    EXPECT_EQ(state(), start);
}

TEST_F(VantorTessaroTest, MemoryAndRomAccess) {
    emulator_->WriteValueAt(0xFF9000, 0x00123456, false);
    EXPECT_EQ(emulator_->GetValueAt(0xFF9000, false, true), 123456);
    // The high half of the value comes first in memory, so the 16-bit word two bytes in is 0x3456.
    EXPECT_EQ(emulator_->GetValueAt(0xFF9002, true, false), 0x3456);
    emulator_->WriteByteAt(0xFF9010, 0x1AB);
    // Only the low byte is stored: 0x1AB becomes 0xAB.
    EXPECT_EQ(emulator_->GetByteAt(0xFF9010), 0xAB);
    // One past the 24-bit address range, whose last address is 0xFFFFFF; the read gives 0.
    EXPECT_EQ(emulator_->GetByteAt(0x1000000), 0);
    EXPECT_EQ(emulator_->GetValueAt(0xFFBEF2, false, true), 0);
    EXPECT_EQ(emulator_->GetRomAt(1), 'R');
    emulator_->WriteRomAt(100, 0x42);
    EXPECT_EQ(emulator_->GetRomAt(100), 0x42);
}

TEST_F(VantorTessaroTest, InputFromTheControllerAndShortArrays) {
    // UpdateInput takes this local struct, so it needs an object with PlayerKeys() and not a
    // particular class. The second player's array stays empty.
    struct InputController {
        std::array<std::vector<uint8_t>, 2> keys;
        const std::array<std::vector<uint8_t>, 2>& PlayerKeys() const { return keys; }
    } controller;
    controller.keys[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // right, only 12 bytes
    // The word at 0xFF0010 grows while right is held, which shows whether the key arrived.
    int x0 = emulator_->GetValueAt(0xFF0010, true, false);
    emulation::Emulator& emulator = *emulator_;
    emulator.UpdateInput(controller);
    emulator.UpdateInMicro(0);
    EXPECT_GT(emulator.GetValueAt(0xFF0010, true, false), x0);
    emulator_->UpdateInputP1({});  // a frame without keys leaves them as they were
    int x1 = emulator.GetValueAt(0xFF0010, true, false);
    emulator.UpdateInMicro(0);
    // Still moving: the empty array did not release the key.
    EXPECT_GT(emulator.GetValueAt(0xFF0010, true, false), x1);
}

TEST_F(VantorTessaroTest, SixButtonPadReadsXYZ) {
    auto* pad = dynamic_cast<emulation::ISixButtonControll*>(emulator_.get());
    ASSERT_NE(pad, nullptr);
    Keys x{};
    x[3] = 1;
    auto start = state();
    // Runs two frames from the same state, once without keys and once with x, and tells whether
    // the pictures differ. Restoring the state before each run leaves the key as the only
    // difference between them.
    auto picture = [&](bool six) {
        pad->EnableSixButtonControll(six);
        emulator_->SetGameState(start, false);
        run(2, Keys{});
        emulator_->Render();
        auto idle = emulator_->GetFrameBuffer();
        emulator_->SetGameState(start, false);
        run(2, x);
        emulator_->Render();
        return emulator_->GetFrameBuffer() != idle;
    };
    // In three-button mode the key must have no effect on the picture; with six buttons it must.
    EXPECT_FALSE(picture(false));
    EXPECT_TRUE(picture(true));
}

}  // namespace
}  // namespace emulation_test
