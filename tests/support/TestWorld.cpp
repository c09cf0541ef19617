/*
 * Builds an engine world on a manual clock and a temporary storage folder, and steps it in frames
 * of fixed length. Time passes for the world only when frame() is called, which moves the clock
 * first and then runs the world with the same dt.
 */
#include "tests/support/TestWorld.h"

#include <stdlib.h>

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"

namespace testing_support {

std::filesystem::path makeTempDir(const std::string& prefix) {
    // mkdtemp replaces the six X in place and creates the folder, so parallel tests get different
    // ones.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

std::filesystem::path TestWorld::sourceResources() {
    return std::filesystem::path(OSTRINE_SOURCE_DIR) / "resources";
}

std::filesystem::path TestWorld::generatedResources() {
    return std::filesystem::path(OSTRINE_GENERATED_RESOURCES);
}

std::vector<std::string> fileLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TestWorld::TestWorld() : storage_(makeTempDir("ostrine-test")) {
    engine::Log::setEcho(false);
    world_ = std::make_unique<engine::World>(clock_);
    world_->resources().setRoot(sourceResources());
    world_->resources().setGeneratedRoot(generatedResources());
    world_->application().setPersistentDataPath(storage_);
    world_->application().setStreamingAssetsPath(sourceResources() / "StreamingAssets");
}

TestWorld::~TestWorld() {
    // The world ends before its storage folder is deleted, since it may still use files there.
    world_.reset();
    std::error_code ec;
    std::filesystem::remove_all(storage_, ec);
}

void TestWorld::frame(float dt) {
    clock_.advance(dt);
    world_->frame(dt);
}

void TestWorld::frames(int count, float dt) {
    for (int i = 0; i < count; ++i)
        frame(dt);
}

void TestWorld::seconds(double s) {
    // Rounds up to whole frames; the small subtraction keeps a rounding error from adding one.
    // 0.11 s is about 6.6 frames and runs 7.
    int count = static_cast<int>(std::ceil(s / kFrame - 1e-6));
    frames(count);
}

}  // namespace testing_support
