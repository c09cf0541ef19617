// The screen filter over a table of screens and settings: the layouts' sizes, places and texture areas,
// the shader and sampling each filter picks, the stored settings and the layout cycle.
#include <gtest/gtest.h>

#include "app/EventManager.h"
#include "app/GameConfigs.h"
#include "emulation/GraphicFilter.h"
#include "engine/core/SceneObject.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace emulation_host_test {
namespace {

using emulation::GRAPHIC_FILTER_MODE;
using emulation::GraphicFilter;
using emulation::GraphicFilterS;

// A canvas with the picture element, on a screen of the given size and with the stored settings.
struct Screen {
    // The settings are stored before the filter component is added, because the filter applies
    // them while it is being added: the tests read the layout straight after construction, with no
    // frame run. The event manager, the canvas scaler and the image also exist before it.
    Screen(int width, int height, int pixelPerfect, int filter) {
        t.world().prefs().open(t.storage() / "prefs.db");
        t.world().application().info().screenWidth = width;
        t.world().application().info().screenHeight = height;
        t.world().prefs().setInt(GraphicFilterS::KEY_PIXEL_PERFECT, pixelPerfect);
        t.world().prefs().setInt(app::GameConfigs::KEY_FILTER_MODE, filter);
        engine::SceneObject::create("EventManager").addComponent<app::EventManager>();
        auto& canvas = engine::SceneObject::create("Canvas");
        scaler = &canvas.addComponent<engine::CanvasScaler>();
        auto& picture = engine::SceneObject::create("Picture", &canvas);
        image = &picture.addComponent<engine::RawImage>();
        filter_ = &picture.addComponent<GraphicFilter>();
        rect = &engine::RectTransform::of(picture);
    }
    // A picture without a material gives empty text, so a comparison does not follow a null
    // pointer.
    std::string shader() const { return image->material ? image->material->shaderName() : ""; }

    // Holds the scene. The pointers below borrow objects in it, and image, filter_ and rect dangle
    // once the picture's object is destroyed, as at the end of the bus test.
    testing_support::TestWorld t;
    engine::CanvasScaler* scaler = nullptr;
    engine::RawImage* image = nullptr;
    GraphicFilter* filter_ = nullptr;
    engine::RectTransform* rect = nullptr;
};

TEST(GraphicFilter, TheLayoutOfEachScreen) {
    struct Row {
        const char* name;
        int width, height, pixelPerfect;
        engine::Vector2 reference, size, position;
        engine::Rect uv;
        int pixelType;
    };
    // Pixel-perfect takes the largest whole multiple of 320x240 that fits the screen height: 1080
    // / 240 gives 4, so 1280x960, moved down by 8 per multiple, here 32. At 479 the multiple is 1;
    // at 200 it is 0, which leaves an empty picture with no offset. The canvas reference is then
    // the screen's own size, while the frame layout uses a fixed 1136x640 and shows 0.93 of the
    // texture's height.
    const std::vector<Row> rows = {
        {"pixel-perfect at 720", 1280, 720, 1, {1280, 720}, {960, 720}, {0, -24}, {0, 0, 1, 1}, 0},
        {"pixel-perfect at 1080", 1920, 1080, 1, {1920, 1080}, {1280, 960}, {0, -32}, {0, 0, 1, 1}, 0},
        {"pixel-perfect at 479", 900, 479, 1, {900, 479}, {320, 240}, {0, -8}, {0, 0, 1, 1}, 0},
        {"pixel-perfect under 240", 320, 200, 1, {320, 200}, {0, 0}, {0, 0}, {0, 0, 1, 1}, 0},
        {"the 4:3 frame", 1280, 720, 0, {1136, 640}, {856, 642}, {0, 0}, {0, 0, 1, 0.93f}, 1},
        {"any stored value but 1 is off", 1280, 720, 7, {1136, 640}, {856, 642}, {0, 0}, {0, 0, 1, 0.93f}, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs its own world, since the layout follows from what is stored when the
        // filter is added.
        Screen s(row.width, row.height, row.pixelPerfect, 0);
        EXPECT_EQ(s.filter_->PixelType, row.pixelType);
        EXPECT_EQ(s.scaler->referenceResolution.x, row.reference.x);
        EXPECT_EQ(s.scaler->referenceResolution.y, row.reference.y);
        EXPECT_EQ(s.rect->sizeDelta.x, row.size.x);
        EXPECT_EQ(s.rect->sizeDelta.y, row.size.y);
        EXPECT_FLOAT_EQ(s.rect->anchoredPosition().x, row.position.x);
        EXPECT_FLOAT_EQ(s.rect->anchoredPosition().y, row.position.y);
        EXPECT_EQ(s.image->uvRect, row.uv);
    }
}

TEST(GraphicFilter, TheShiftedFrameShowsTheWholePictureLower) {
    Screen s(1280, 720, 0, 0);
    // Moves from layout 1 to layout 2 with no event sent. The width of 856 is kept, but the
    // texture area grows from 0.93 to the full height and the picture drops by 21.4. Both frame
    // layouts count as pixel-perfect off.
    s.filter_->FitWidth();
    EXPECT_EQ(s.filter_->PixelType, 2);
    EXPECT_FLOAT_EQ(s.rect->anchoredPosition().y, -21.4f);
    EXPECT_EQ(s.rect->sizeDelta.x, 856);
    EXPECT_EQ(s.image->uvRect, (engine::Rect{0, 0, 1, 1}));
    EXPECT_FALSE(GraphicFilterS::isUsePixelPerfect());
}

TEST(GraphicFilter, EachFilterPicksItsShaderAndSampling) {
    struct Row {
        const char* name;
        int pixelPerfect, filter;
        int index;
        engine::FilterMode sampling;
        GRAPHIC_FILTER_MODE applied;
    };
    // The shader index is 0 for classic and smooth or 2 for scanlines, plus 1 when pixel-perfect
    // is on, so scanlines with pixel-perfect give 2 + 1 = 3. Classic and smooth share a shader and
    // differ in sampling alone. Stored values outside the three filters, such as 7 and -1, fall
    // back to classic.
    const std::vector<Row> rows = {
        {"classic", 0, 0, 0, engine::FilterMode::Point, GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_CLASSIC},
        {"smooth", 0, 1, 0, engine::FilterMode::Bilinear, GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SMOOTH},
        {"scanlines", 0, 2, 2, engine::FilterMode::Point, GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SCANLINES},
        {"classic, pixel-perfect", 1, 0, 1, engine::FilterMode::Point,
         GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_CLASSIC},
        {"smooth, pixel-perfect", 1, 1, 1, engine::FilterMode::Bilinear,
         GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SMOOTH},
        {"scanlines, pixel-perfect", 1, 2, 3, engine::FilterMode::Point,
         GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SCANLINES},
        {"a stored 7 is classic", 0, 7, 0, engine::FilterMode::Point,
         GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_CLASSIC},
        {"a stored -1 is classic", 1, -1, 1, engine::FilterMode::Point,
         GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_CLASSIC},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Screen s(1280, 720, row.pixelPerfect, row.filter);
        EXPECT_EQ(s.filter_->filterMode, row.applied);
        EXPECT_EQ(s.shader(), s.filter_->m_ListShader[static_cast<size_t>(row.index)]);
        // A fatal check, because the next line dereferences the texture.
        ASSERT_TRUE(s.image->texture) << "the picture has a texture before the game's arrives";
        EXPECT_EQ(s.image->texture->filterMode, row.sampling);
    }
    EXPECT_EQ(GraphicFilter::ShaderIndex(GRAPHIC_FILTER_MODE::_SETTINGS_FILTER_SCANLINES, true), 3);
}

// Comparing shader names does not show what the material draws with, so the effect behind the
// scanlines shader is checked here.
TEST(GraphicFilter, ScanlinesDrawAsScanlines) {
    Screen s(1280, 720, 0, 2);
    ASSERT_TRUE(s.image->material);
    EXPECT_EQ(s.image->material->effect(), engine::ShaderEffect::Scanlines);
}

// The layout type runs 0, 1, 2 and back to 0, but the stored setting only tells type 0 from the
// other two. A change that forgot to store it would bring back the wrong layout the next time the
// settings are applied.
TEST(GraphicFilter, ChangeCyclesTheLayoutsAndStoresThePixelPerfectSetting) {
    Screen s(1280, 720, 1, 0);
    s.filter_->Change();  // pixel-perfect -> frame
    EXPECT_EQ(s.filter_->PixelType, 1);
    EXPECT_FALSE(GraphicFilterS::isUsePixelPerfect());
    s.filter_->Change();  // frame -> shifted frame
    EXPECT_EQ(s.filter_->PixelType, 2);
    EXPECT_FALSE(GraphicFilterS::isUsePixelPerfect());
    s.filter_->Change();  // shifted frame -> pixel-perfect
    EXPECT_EQ(s.filter_->PixelType, 0);
    EXPECT_TRUE(GraphicFilterS::isUsePixelPerfect());
    // Read as a raw number because 1 is the one value that counts as on; a stored 7 gives the
    // frame layout.
    EXPECT_EQ(s.t.world().prefs().getInt(GraphicFilterS::KEY_PIXEL_PERFECT), 1);
}

TEST(GraphicFilter, TheBusEventsApplyTheStoredSettingsAgain) {
    Screen s(1280, 720, 0, 0);
    // Writing the setting is not enough; the event makes the filter read it again.
    s.t.world().prefs().setInt(app::GameConfigs::KEY_FILTER_MODE, 1);
    app::EventManager::TriggerEvent("ChangeFilter");
    EXPECT_EQ(s.image->texture->filterMode, engine::FilterMode::Bilinear);
    GraphicFilterS::setUsePixelPerfect(true);
    app::EventManager::TriggerEvent("TogglePixelPerfect");
    EXPECT_EQ(s.filter_->PixelType, 0);
    EXPECT_EQ(s.rect->sizeDelta.x, 960);
    // Destroyed at once rather than at a later frame, so the event that follows would reach a dead
    // component if the filter had stayed subscribed.
    s.filter_->object().world().destroyImmediate(s.filter_->object());
    app::EventManager::TriggerEvent("ChangeFilter");  // no listener left behind
}

TEST(VideoOutputHandler, RowsEndAtTheLastRowOfAPowerOfTwoTexture) {
    // Three pixels per row go into a texture four wide, so a row takes 4 * 4 = 16 bytes, of which
    // the last four are padding. Each value fills one four-byte pixel with its low byte first,
    // which is why the value 4, the first of row 1, shows up at byte 16.
    emulation::VideoOutputHandler handler(3, 2);
    handler.DATA() = {1, 2, 3, 4, 5, 6};
    engine::Texture2D texture(4, 2, engine::TextureFormat::RGBA32, false);
    handler.UpdateTexture(texture);
    const auto& bytes = handler.bytes();
    ASSERT_EQ(bytes.size(), 4u * 2 * 4);
    EXPECT_EQ(bytes[0], 1);   // row 0 at the start (the texture is exactly two rows high)
    EXPECT_EQ(bytes[16], 4);  // row 1 one texture stride (16 bytes) on
    EXPECT_EQ(bytes[12], 0);  // the padding column stays empty
    EXPECT_EQ(emulation::VideoOutputHandler::NextPowerOfTwo(240), 256);
    // With three rows in a texture of four, writing starts 4 - 3 = 1 row down. A row is 2 * 4 = 8
    // bytes, so the first value lands at byte 8.
    emulation::VideoOutputHandler tall(2, 3);
    tall.DATA() = {7, 7, 8, 8, 9, 9};
    engine::Texture2D four(2, 4, engine::TextureFormat::RGBA32, false);
    tall.UpdateTexture(four);
    EXPECT_EQ(tall.bytes()[8], 7) << "three rows end at the fourth: the first texture row stays empty";
    EXPECT_EQ(tall.bytes()[0], 0);
}

}  // namespace
}  // namespace emulation_host_test
