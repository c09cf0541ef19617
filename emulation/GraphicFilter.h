#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "toolkit/Delegate.h"

namespace engine {
class RawImage;
class Material;
class Texture2D;
}  // namespace engine

namespace emulation {

enum class GRAPHIC_FILTER_MODE {
    _SETTINGS_FILTER_CLASSIC = 0,
    _SETTINGS_FILTER_SMOOTH = 1,
    _SETTINGS_FILTER_SCANLINES = 2,
};

// The pixel-perfect display setting, shared with the graphics settings.
class GraphicFilterS {
  public:
    static constexpr const char* KEY_PIXEL_PERFECT = "KEY_PIXEL_PERFECT";
    static bool isUsePixelPerfect();
    static void setUsePixelPerfect(bool on);
};

// How large the game picture is drawn and how it is filtered. Three layouts: pixel-perfect (every
// emulated pixel k x k screen pixels, k = screen height / 240), a 4:3 frame without the top rows, and the
// same frame shifted and whole. Three filters: classic and scanlines sample the nearest pixel, smooth
// samples bilinearly; the shader follows the layout and whether scanlines are asked for.
class GraphicFilter : public engine::Behaviour {
  public:
    // The layouts' numbers in PixelType.
    static constexpr int kPixelPerfect = 0;
    static constexpr int kNoob = 1;
    static constexpr int kFitWidth = 2;
    static constexpr float kFrameWidth = 856;
    static constexpr float kFrameHeight = 642;
    static constexpr float kFitWidthShift = -21.4f;
    static constexpr float kNoobUvHeight = 0.93f;
    static constexpr engine::Vector2 kReference{1136, 640};

    engine::Ref<engine::RawImage> m_Image;
    GRAPHIC_FILTER_MODE filterMode = GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_CLASSIC;
    // The shaders by index: plain scaled, plain pixel-perfect, scanlines scaled, scanlines pixel-perfect.
    std::vector<std::string> m_ListShader{"Ostrine/Picture", "Ostrine/PicturePixelPerfect",
                                          "Ostrine/Scanlines", "Ostrine/ScanlinesPixelPerfect"};
    int PixelType = kNoob;

    // The index into m_ListShader for a filter and the pixel-perfect setting.
    static int ShaderIndex(GRAPHIC_FILTER_MODE mode, bool pixelPerfect);

    void UpdateGraphicFilter();
    void TogglePixelPerfect();
    void PixelPerfect();
    void Noob();
    void FitWidth();
    void Change();

    void awake() override;
    void onDestroy() override;

    static void RegisterTemplateType();

  private:
    void applyLayout(int type, engine::Vector2 reference, engine::Vector2 size, engine::Vector2 position,
                     engine::Rect uv, bool pixelPerfect);
    engine::RawImage* image();

    MyClasses::Delegate<> m_OnChangeFilter;
    MyClasses::Delegate<> m_OnTogglePixelPerfect;
    std::shared_ptr<engine::Material> material_;
};

// Post-effects for a camera: each rendered image goes through a material on its way to the screen.
class CRT2 : public engine::Behaviour {
  public:
    static constexpr const char* kShaderName = "Custom/CRTSimple";
    std::shared_ptr<engine::Material> material;
    void start() override;
};

class CRTEffect : public engine::Behaviour {
  public:
    std::shared_ptr<engine::Material> material;
};

// A frame of 32-bit pixels copied into a texture whose sides are the next powers of two, rows ending at
// the texture's last row.
class IVideoOutputHandler {
  public:
    virtual ~IVideoOutputHandler() = default;
    virtual std::vector<uint32_t>& DATA() = 0;
    virtual int HEIGHT() const = 0;
    virtual int WIDTH() const = 0;
    virtual void Link(std::vector<uint32_t>* buffer, int width, int height) = 0;
    virtual void Reset() = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void SetBuffer() = 0;
};

class VideoOutputHandler : public IVideoOutputHandler {
  public:
    static constexpr int TEXTURE_PIXEL_SIZE = 4;

    VideoOutputHandler(int width, int height);

    std::vector<uint32_t>& DATA() override { return linked_ ? *linked_ : own_; }
    int HEIGHT() const override { return height_; }
    int WIDTH() const override { return width_; }
    void Link(std::vector<uint32_t>* buffer, int width, int height) override;
    void Reset() override {}
    void Resize(int width, int height) override;
    void SetBuffer() override {}
    // Copies the frame into the texture (which must be RGBA32 of the power-of-two size) and uploads it.
    void UpdateTexture(engine::Texture2D& texture);
    // The byte buffer laid out as the texture takes it.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    static int NextPowerOfTwo(int value);

  private:
    void sizeBytes();

    int width_ = 0, height_ = 0;
    std::vector<uint32_t> own_;
    std::vector<uint32_t>* linked_ = nullptr;
    std::vector<uint8_t> bytes_;
};

}  // namespace emulation
