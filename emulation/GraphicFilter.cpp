/*
 * Places, sizes and filters the game picture, and packs frames of 32-bit pixels into power-of-two
 * textures. A layout method passes its numbers to applyLayout, which stores the pixel-perfect
 * preference and then has UpdateGraphicFilter choose sampling and shader from the preferences. Two
 * events reach the same code from outside, so a sender has to store the preference before it
 * triggers the event. VideoOutputHandler works apart from this: Link or Resize sets the frame and
 * its byte buffer, UpdateTexture copies and uploads.
 */
#include "emulation/GraphicFilter.h"

#include <algorithm>
#include <cstring>

#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ComponentTypes.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace emulation {

namespace {
constexpr const char* kChangeFilter = "ChangeFilter";
constexpr const char* kTogglePixelPerfect = "TogglePixelPerfect";
constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 240;
}  // namespace

bool GraphicFilterS::isUsePixelPerfect() {
    return engine::World::current().prefs().getInt(KEY_PIXEL_PERFECT, 0) == 1;
}

void GraphicFilterS::setUsePixelPerfect(bool on) {
    engine::World::current().prefs().setInt(KEY_PIXEL_PERFECT, on ? 1 : 0);
}

int GraphicFilter::ShaderIndex(GRAPHIC_FILTER_MODE mode, bool pixelPerfect) {
    // Bit 0 is pixel-perfect and bit 1 is scanlines: scanlines with pixel-perfect give 1 + 2 = 3,
    // while smooth without it gives 0, the same shader as classic.
    return (pixelPerfect ? 1 : 0) + (mode == GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SCANLINES ? 2 : 0);
}

engine::RawImage* GraphicFilter::image() {
    if (!m_Image)
        m_Image = object().getComponent<engine::RawImage>();
    return m_Image.get();
}

void GraphicFilter::awake() {
    // The picture has a texture from the start, so the sampling applies before the game's arrives.
    if (auto* picture = image(); picture && !picture->texture)
        picture->texture = std::make_shared<engine::Texture2D>(kPictureWidth, kPictureHeight,
                                                               engine::TextureFormat::RGB24, false);
    if (GraphicFilterS::isUsePixelPerfect())
        PixelPerfect();
    else
        Noob();
    filterMode =
        static_cast<GRAPHIC_FILTER_MODE>(world().prefs().getInt(app::GameConfigs::KEY_FILTER_MODE, 0));
    // Kept as members because onDestroy has to hand the same delegates back to StopListening.
    m_OnChangeFilter = MyClasses::Delegate<>(this, &GraphicFilter::UpdateGraphicFilter);
    m_OnTogglePixelPerfect = MyClasses::Delegate<>(this, &GraphicFilter::TogglePixelPerfect);
    app::EventManager::StartListening(kChangeFilter, m_OnChangeFilter);
    app::EventManager::StartListening(kTogglePixelPerfect, m_OnTogglePixelPerfect);
    TogglePixelPerfect();
}

void GraphicFilter::onDestroy() {
    app::EventManager::StopListening(kChangeFilter, m_OnChangeFilter);
    app::EventManager::StopListening(kTogglePixelPerfect, m_OnTogglePixelPerfect);
}

void GraphicFilter::TogglePixelPerfect() {
    if (GraphicFilterS::isUsePixelPerfect())
        PixelPerfect();
    else
        Noob();
}

void GraphicFilter::applyLayout(int type, engine::Vector2 reference, engine::Vector2 size,
                                engine::Vector2 position, engine::Rect uv, bool pixelPerfect) {
    if (auto* parent = object().parent()) {
        if (auto* scaler = parent->getComponent<engine::CanvasScaler>())
            scaler->referenceResolution = reference;
    }
    auto& rect = engine::RectTransform::of(object());
    rect.anchorMin = {0.5f, 0.5f};
    rect.anchorMax = {0.5f, 0.5f};
    rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    rect.setAnchoredPosition(position);
    if (auto* picture = image())
        picture->uvRect = uv;
    // Stored before UpdateGraphicFilter, which reads the preference back to pick the shader; in
    // the other order the new layout would get the old layout's shader.
    GraphicFilterS::setUsePixelPerfect(pixelPerfect);
    PixelType = type;
    UpdateGraphicFilter();
}

void GraphicFilter::PixelPerfect() {
    const auto& screen = world().application().info();
    // A screen 720 pixels high gives k = 3: the picture is 960 x 720 and is moved by 8 emulated
    // rows, a position of -24.
    const float k = static_cast<float>(screen.screenHeight / kPictureHeight);
    applyLayout(kPixelPerfect,
                {static_cast<float>(screen.screenWidth), static_cast<float>(screen.screenHeight)},
                {kPictureWidth * k, kPictureHeight * k}, {0, -8 * k}, {0, 0, 1, 1}, true);
}

void GraphicFilter::Noob() {
    // Of a 240-row picture, 0.93 leaves about 223 rows, which are stretched over the full 642
    // units.
    applyLayout(kNoob, kReference, {kFrameWidth, kFrameHeight}, {0, 0}, {0, 0, 1, kNoobUvHeight}, false);
}

void GraphicFilter::FitWidth() {
    // The shift is 8 emulated rows at 642 / 240 = 2.675 units each, 21.4 in all. The preference is
    // stored as off, so the next TogglePixelPerfect or awake goes to Noob, not back here.
    applyLayout(kFitWidth, kReference, {kFrameWidth, kFrameHeight}, {0, kFitWidthShift}, {0, 0, 1, 1}, false);
}

void GraphicFilter::Change() {
    if (PixelType == kPixelPerfect)
        Noob();
    else if (PixelType == kNoob)
        FitWidth();
    else
        PixelPerfect();
}

void GraphicFilter::UpdateGraphicFilter() {
    int stored = world().prefs().getInt(app::GameConfigs::KEY_FILTER_MODE, 0);
    // A stored number outside 0 to 2 falls back to classic instead of becoming an enum value with
    // no name.
    filterMode = stored >= 0 && stored <= 2 ? static_cast<GRAPHIC_FILTER_MODE>(stored)
                                            : GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_CLASSIC;
    auto* picture = image();
    if (!picture)
        return;
    if (picture->texture)
        picture->texture->filterMode = filterMode == GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SMOOTH
                                           ? engine::FilterMode::Bilinear
                                           : engine::FilterMode::Point;
    int index = ShaderIndex(filterMode, GraphicFilterS::isUsePixelPerfect());
    // A template can set the shader list, which may then be shorter than four; the picture keeps
    // its material in that case, though the sampling has already changed.
    if (index >= static_cast<int>(m_ListShader.size()))
        return;
    if (!material_)
        material_ = engine::Material::create("GamePicture", m_ListShader[static_cast<size_t>(index)]);
    else
        material_->setShader(m_ListShader[static_cast<size_t>(index)]);
    picture->material = material_;
}

void GraphicFilter::RegisterTemplateType() {
    engine::ComponentTypes::define<GraphicFilter>("GraphicFilter")
        .field("m_Image", &GraphicFilter::m_Image)
        .field("m_ListShader", &GraphicFilter::m_ListShader)
        .method("Change", &GraphicFilter::Change)
        .method("UpdateGraphicFilter", &GraphicFilter::UpdateGraphicFilter)
        .method("TogglePixelPerfect", &GraphicFilter::TogglePixelPerfect);
    engine::ComponentTypes::define<CRT2>("CRT2");
    engine::ComponentTypes::define<CRTEffect>("CRTEffect");
}

void CRT2::start() {
    material = engine::Material::create("CRTSimple", kShaderName);
}

VideoOutputHandler::VideoOutputHandler(int width, int height) {
    Resize(width, height);
}

// 320 gives 512 and 240 gives 256; an exact power stays as it is, and zero gives 1.
int VideoOutputHandler::NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value)
        p <<= 1;
    return p;
}

void VideoOutputHandler::sizeBytes() {
    // A 320 x 240 frame takes 512 x 256 x 4 = 524288 bytes. The zeros matter, as UpdateTexture
    // leaves the padding untouched.
    bytes_.assign(static_cast<size_t>(NextPowerOfTwo(width_)) * NextPowerOfTwo(height_) * TEXTURE_PIXEL_SIZE,
                  0);
}

// The buffer is borrowed, not copied: it has to stay alive until a Resize or another Link replaces
// it.
void VideoOutputHandler::Link(std::vector<uint32_t>* buffer, int width, int height) {
    linked_ = buffer;
    width_ = width;
    height_ = height;
    sizeBytes();
}

void VideoOutputHandler::Resize(int width, int height) {
    linked_ = nullptr;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    own_.assign(static_cast<size_t>(width_) * height_, 0);
    sizeBytes();
}

void VideoOutputHandler::UpdateTexture(engine::Texture2D& texture) {
    const auto& pixels = DATA();
    const int textureWidth = NextPowerOfTwo(width_);
    const int textureHeight = NextPowerOfTwo(height_);
    const size_t rowBytes = static_cast<size_t>(width_) * TEXTURE_PIXEL_SIZE;
    const size_t stride = static_cast<size_t>(textureWidth) * TEXTURE_PIXEL_SIZE;
    // A linked buffer can be shorter than the stated size; copying would then read past its end.
    if (pixels.size() < static_cast<size_t>(width_) * height_)
        return;
    // The frame's rows end at the texture's last row.
    for (int row = 0; row < height_; ++row) {
        // For 320 x 240 in 512 x 256, row 0 goes to texture row 16, at byte 16 * 2048 = 32768.
        size_t to = static_cast<size_t>(textureHeight - height_ + row) * stride;
        std::memcpy(bytes_.data() + to, pixels.data() + static_cast<size_t>(row) * width_, rowBytes);
    }
    if (texture.width() == textureWidth && texture.height() == textureHeight &&
        texture.loadRawTextureData(bytes_.data(), bytes_.size()))
        texture.apply();
}

}  // namespace emulation
