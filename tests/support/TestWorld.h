#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace testing_support {

// A world on a manual clock with a fresh private-storage folder, stepped frame by frame.
class TestWorld {
  public:
    static constexpr float kFrame = 1.0f / 60.0f;

    TestWorld();
    ~TestWorld();

    engine::World& world() { return *world_; }
    engine::ManualClock& clock() { return clock_; }
    const std::filesystem::path& storage() const { return storage_; }

    // Advances the clock by dt and runs one frame.
    void frame(float dt = kFrame);
    void frames(int count, float dt = kFrame);
    // Runs frames of kFrame until at least the given seconds have passed.
    void seconds(double s);

    static std::filesystem::path sourceResources();
    // The resources the build generates (the ROM images).
    static std::filesystem::path generatedResources();

  private:
    engine::ManualClock clock_;
    std::filesystem::path storage_;
    std::unique_ptr<engine::World> world_;
};

std::filesystem::path makeTempDir(const std::string& prefix);
// The lines of a text file (none when it cannot be read).
std::vector<std::string> fileLines(const std::filesystem::path& file);

}  // namespace testing_support
