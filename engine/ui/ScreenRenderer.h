#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Signal.h"
#include "engine/core/WorldService.h"
#include "engine/graphics/RgbaImage.h"

namespace engine {

class Canvas;
class World;

// Composes what the world shows into one RGBA picture at the device's screen size: the main camera's
// background, the world's sprites and meshes through the main camera, then every canvas in drawing order
// (camera canvases, then overlay canvases by sorting order), each widget in hierarchy order. Nothing is
// drawn unless asked: render() once, or renderEveryFrame() for a window.
class ScreenRenderer : public WorldService {
  public:
    static constexpr ServiceSlot kServiceSlot = ServiceSlot::Screen;
    static ScreenRenderer& of(World& world);

    // Draws the current state and answers the picture (rows from the top; see RgbaImage).
    const RgbaImage& render();
    const RgbaImage& frame() const { return frame_; }
    uint64_t renderedFrames() const { return rendered_; }
    // Draws again at the end of each frame (the Render phase), or stops doing so.
    void renderEveryFrame(bool on);
    bool rendersEveryFrame() const { return everyFrame_; }
    // Renders and writes a PNG file.
    bool writeScreenshot(const std::filesystem::path& file, std::string* error = nullptr);

  private:
    friend class World;
    explicit ScreenRenderer(World& world);
    void drawWorld();

    World& world_;
    RgbaImage frame_;
    uint64_t rendered_ = 0;
    bool everyFrame_ = false;
};

}  // namespace engine
