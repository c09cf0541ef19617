/*
 * Checks how VantorTessaro deals with its native library: entry points are looked up when a call
 * needs them, and a failed lookup surfaces as NotSupportedError from that call. The tests point it
 * at an empty directory or at a stub library with few entry points, whose extra functions script
 * the compression results and report what reached the core. The last test covers the library
 * search list, which is static state and must be put back.
 */
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>

#include "emulation/EmulatorErrors.h"
#include "emulation/QuorinLibrary.h"
#include "emulation/VantorTessaro.h"
#include "tests/support/TestWorld.h"

namespace emulation_test {
namespace {

using emulation::NotSupportedError;
using emulation::QuorinLibrary;
using emulation::VantorTessaro;

// Returns an empty string when nothing was thrown. Other exception types pass through and fail the
// test.
std::string errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const NotSupportedError& e) {
        return e.what();
    }
    return "";
}

TEST(NativeModule, AMissingModuleFailsAtEachCallNamingTheModule) {
    auto dir = testing_support::makeTempDir("quorin-module");
    VantorTessaro emulator(QuorinLibrary::moduleAt(dir));
    std::string first = errorOf([&] { emulator.Init(); });
    EXPECT_NE(first.find("Unable to load module 'QuorinDX'"), std::string::npos) << first;
    EXPECT_NE(errorOf([&] { emulator.Update(); }), "") << "a later call tries again and fails again";

    // Once the library is there, the next call finds it.
    std::filesystem::create_symlink(OSTRINE_TEST_QUORIN_FILE, dir / QuorinLibrary::kFileName);
    EXPECT_EQ(errorOf([&] {
                  emulator.Init();
                  emulator.Destroyed();
              }),
              "");
    std::filesystem::remove_all(dir);
}

TEST(NativeModule, AMissingEntryPointFailsNamingItAndIsLookedUpAgain) {
    VantorTessaro emulator(QuorinLibrary::moduleAt(OSTRINE_TEST_STUB_FILE));
    // The stub does export InitQuorin, so a library with gaps works until a call needs a function
    // it lacks.
    EXPECT_EQ(errorOf([&] { emulator.Init(); }), "");
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error = errorOf([&] { emulator.Update(); });
        EXPECT_EQ(error, "Unable to find an entry point named 'UpdateSinglePlayQuorin' in module 'QuorinDX'");
    }
    EXPECT_NE(errorOf([&] { emulator.OnPause(); }).find("'OnPauseQuorin'"), std::string::npos);
    EXPECT_NE(errorOf([&] { emulator.Render(); }).find("'GetFrameBufferQuorin'"), std::string::npos);
}

TEST(NativeModule, CompressionResultsAsTheCoreGivesThem) {
    auto module = QuorinLibrary::moduleAt(OSTRINE_TEST_STUB_FILE);
    // bit_cast checks only the size of the pointer, so these signatures have to be kept equal to
    // those in StubCore.cpp by hand.
    auto setResults = std::bit_cast<void (*)(int32_t, int32_t)>(module->resolve("StubSetResults"));
    auto lastInput = std::bit_cast<int32_t (*)()>(module->resolve("StubLastDecompressInput"));
    auto setStateCalls = std::bit_cast<int32_t (*)()>(module->resolve("StubSetStateCalls"));
    VantorTessaro emulator(module);
    emulator.Init();

    // Zero and negative results both count as failure; a positive one is the length of the
    // returned state, 777 below.
    setResults(0, 0);
    EXPECT_FALSE(emulator.GetGameState(true)) << "a failed compression gives no state";
    EXPECT_EQ(emulator.GetGameState(false)->size(), 140620u);
    setResults(-3, 0);
    EXPECT_FALSE(emulator.GetGameState(true));
    setResults(777, 0);
    EXPECT_EQ(emulator.GetGameState(true)->size(), 777u);

    // The compressed length goes in as the third argument, whatever it is.
    for (size_t length : {1u, 123u, 140620u}) {
        // 140620 is the full state size, so the state counts as unpacked whole and is accepted.
        setResults(0, 140620);
        emulator.SetGameState(std::vector<uint8_t>(length, 1), true);
        EXPECT_EQ(lastInput(), static_cast<int32_t>(length));
    }
    // The loop above has already raised the counter, so it is compared with its value here, not
    // with 0. 140619 is one byte short of a state.
    int32_t calls = setStateCalls();
    setResults(0, 140619);
    EXPECT_THROW(emulator.SetGameState(std::vector<uint8_t>(50, 1), true), emulation::InvalidStateError);
    EXPECT_EQ(setStateCalls(), calls) << "a state that does not unpack whole never reaches the core";
}

TEST(QuorinLibrary, SearchOrder) {
    auto defaults = QuorinLibrary::candidates();
    ASSERT_GE(defaults.size(), 3u);
    EXPECT_EQ(std::filesystem::path(defaults.front()).parent_path(),
              std::filesystem::read_symlink("/proc/self/exe").parent_path());
    EXPECT_EQ(defaults[1], OSTRINE_TEST_QUORIN_FILE) << "then where the build put it";
    EXPECT_EQ(defaults.back(), "libQuorinDX.so") << "then the system's search";

    // A set location replaces the whole list. This path comes back unchanged, while the existing
    // directory below gets the library's file name appended.
    QuorinLibrary::setLocation("/opt/cores");
    EXPECT_EQ(QuorinLibrary::candidates(), std::vector<std::string>{"/opt/cores"});
    auto dir = testing_support::makeTempDir("quorin-location");
    QuorinLibrary::setLocation(dir);
    EXPECT_EQ(QuorinLibrary::candidates(), std::vector<std::string>{(dir / "libQuorinDX.so").string()});
    // An empty location restores the default list, which later tests in the same process rely on.
    QuorinLibrary::setLocation({});
    EXPECT_EQ(QuorinLibrary::candidates(), defaults);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace emulation_test
