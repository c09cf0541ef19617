/*
 * Paints the world and its canvases into one RGBA frame, back to front. A render refreshes the UI
 * layout, collects each canvas's draw list and notes which items will paint a rectangle opaquely;
 * the background clear and the earlier image widgets then skip the pixels those items hide. After
 * the clear come the world's sprites and meshes, then the widgets. Items are numbered by position
 * across all layers, and the collecting and painting passes must walk the layers in the same order
 * for those numbers to match. The result stays in frame_, which the next render overwrites.
 */
#include "engine/ui/ScreenRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

namespace {

Color32 toColor32(Color c) {
    // Clamping comes before scaling so that the cast to a byte cannot wrap. A channel of 0.5
    // becomes 127.5 and rounds to 128; 1.7 becomes 255.
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // Alpha is fixed at 255, so the background is opaque whatever alpha the source colour carries.
    return {ch(c.r), ch(c.g), ch(c.b), 255};
}

// Draws a mesh whose local vertices map to the screen through toScreen.
template <class ToScreen>
void drawMesh(RgbaImage& target, const MeshRenderer& renderer, ToScreen&& toScreen,
              const raster::PixelRect& clip, float alpha) {
    auto* filter = renderer.object().getComponent<MeshFilter>();
    if (!filter || !filter->mesh)
        return;
    const Mesh& mesh = *filter->mesh;
    const auto& vertices = mesh.vertices();
    const auto& colors = mesh.colors();
    const auto& uv = mesh.uv();
    Vector3 at = renderer.object().position();
    Vector3 scale = renderer.object().lossyScale();
    ShaderEffect effect = renderer.material ? renderer.material->effect() : ShaderEffect::None;
    // Builds one screen vertex from a mesh index: scaled, moved to the object's position, then
    // projected. With scale 3 and the object at x 10, a local x of 2 reaches toScreen as 16.
    auto vertex = [&](int i) {
        size_t k = static_cast<size_t>(i);
        const Vector3& v = vertices[k];
        raster::Vertex out;
        out.position = toScreen(Vector3{at.x + v.x * scale.x, at.y + v.y * scale.y, at.z + v.z * scale.z});
        // The colour array may be shorter than the vertex array. Missing entries count as white,
        // which leaves just the renderer's tint.
        Color c = k < colors.size() ? colors[k] : Color::white();
        out.color = {c.r * renderer.color.r, c.g * renderer.color.g, c.b * renderer.color.b,
                     c.a * renderer.color.a * alpha};
        if (k < uv.size())
            out.uv = uv[k];
        return out;
    };
    const auto& tris = mesh.triangles();
    // The bound t + 2 drops an incomplete last triangle: 7 indices draw two triangles and ignore
    // the seventh.
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
        raster::drawTriangle(target, vertex(tris[t]), vertex(tris[t + 1]), vertex(tris[t + 2]),
                             renderer.texture.get(), clip, effect);
}

// ---- What is drawn over -----------------------------------------------------------------------------
// A widget that paints a rectangle with opaque pixels that do not depend on what was under them (a flat
// colour or an RGB24 picture, at full alpha) hides whatever was drawn there before it. So the background
// is cleared, and the flat and textured rectangles before it are painted, only where no such widget
// comes later. The rules follow Image::paint and RawImage::paint.

struct Layer {
    Canvas* canvas;
    std::vector<UIDrawItem> items;
};

// Pixels that a widget is certain to overwrite opaquely. A pixel listed here but not painted would
// keep whatever an earlier step or the previous frame left in it.
struct Cover {
    size_t order;  // place of the widget among every canvas's items, in drawing order
    raster::PixelRect pixels;
};

raster::PixelRect clipOf(const RgbaImage& frame, const UIDrawItem& item) {
    raster::PixelRect all = raster::PixelRect::of(frame);
    return item.clipped ? raster::coveredPixels(item.clipRect, all) : all;
}

// A widget that paints a rectangle and nothing else, found once per frame: an image or a raw image.
struct RectWidget {
    const Image* image = nullptr;
    const RawImage* raw = nullptr;
    explicit operator bool() const { return image || raw; }
};

// The result tests false for an item without a graphic and for a graphic of any other kind, since
// both pointers are then null. Such items are painted whole and do not count as covers.
RectWidget rectWidget(const UIDrawItem& item) {
    if (!item.graphic)
        return {};
    if (auto* image = dynamic_cast<const Image*>(item.graphic))
        return {image, nullptr};
    return {nullptr, dynamic_cast<const RawImage*>(item.graphic)};
}

// The pixels the item paints over opaquely, or nothing.
std::optional<raster::PixelRect> opaqueCover(const UIDrawItem& item, RectWidget widget, const Canvas& canvas,
                                             const raster::PixelRect& clip) {
    if (!widget || clip.empty() || item.group.alpha <= 0)
        return std::nullopt;
    Color c = item.graphic->drawColor();
    // Written as a negated comparison so that a NaN alpha is refused too. A colour alpha of 1
    // under a group alpha of 0.9 gives 0.9, so the widget does not count as a cover.
    if (!(c.a * item.group.alpha >= 1.0f))
        return std::nullopt;
    Rect r;
    const Texture2D* texture = nullptr;
    if (widget.image) {
        r = widget.image->drawRect(canvas);
        // A missing sprite or texture leaves the pointer null, which the check below accepts as a
        // flat colour.
        if (const auto& shown = widget.image->activeSprite(); shown && shown->texture())
            texture = shown->texture().get();
    } else {
        r = canvas.worldToScreen(widget.raw->rectTransform().worldRect());
        texture = widget.raw->texture.get();
    }
    if (texture &&
        (texture->format() != TextureFormat::RGB24 || texture->width() == 0 || texture->height() == 0))
        return std::nullopt;
    if (!(r.width > 0 && r.height > 0))
        return std::nullopt;
    // Limiting the rectangle to the clip matters because the widget paints nothing outside it, so
    // it hides nothing there.
    raster::PixelRect covered = raster::coveredPixels(r, clip);
    if (covered.empty())
        return std::nullopt;
    return covered;
}

// Tells whether a widget numbered `first` or later hides at least part of the area. One shared
// pixel is enough; the exact remainder is left to uncovered().
bool coveredLater(const raster::PixelRect& area, const std::vector<Cover>& covers, size_t first) {
    for (const Cover& cover : covers)
        if (cover.order >= first && !area.intersect(cover.pixels).empty())
            return true;
    return false;
}

// What is left of the area once the covers of the widgets from `first` on are taken out of it. Past a
// handful of pieces the rest is left whole: drawn over again, which costs time but changes no pixel.
std::vector<raster::PixelRect> uncovered(raster::PixelRect area, const std::vector<Cover>& covers,
                                         size_t first) {
    constexpr size_t kMostPieces = 16;
    std::vector<raster::PixelRect> pieces{area};
    for (const Cover& cover : covers) {
        // The limit is tested before a split, not during it, so the list can outgrow it: 16 pieces
        // may still become 64, as each yields up to four parts. After that, further covers are
        // skipped.
        if (cover.order < first || pieces.size() > kMostPieces)
            continue;
        std::vector<raster::PixelRect> left;
        for (const raster::PixelRect& p : pieces) {
            raster::PixelRect hole = p.intersect(cover.pixels);
            if (hole.empty()) {
                left.push_back(p);
                continue;
            }
            // Splits what surrounds the hole into two full-width bands and two side parts that do
            // not overlap. A piece (0,0)-(10,10) with a hole (2,3)-(5,6) leaves areas of 30, 40, 6
            // and 15, which is 100 less the hole's 9. Overlapping parts would blend a translucent
            // image twice on the shared pixels.
            for (raster::PixelRect part :
                 {raster::PixelRect{p.x0, p.y0, p.x1, hole.y0}, raster::PixelRect{p.x0, hole.y1, p.x1, p.y1},
                  raster::PixelRect{p.x0, hole.y0, hole.x0, hole.y1},
                  raster::PixelRect{hole.x1, hole.y0, p.x1, hole.y1}})
                if (!part.empty())
                    left.push_back(part);
        }
        pieces = std::move(left);
    }
    return pieces;
}

void clearPiece(RgbaImage& frame, const raster::PixelRect& piece, Color32 color) {
    if (piece == raster::PixelRect::of(frame)) {
        frame.clear(color);
        return;
    }
    // Red goes in the lowest byte, so on a little-endian machine the word lies in memory as R, G,
    // B, A.
    uint32_t word =
        uint32_t(color.r) | uint32_t(color.g) << 8 | uint32_t(color.b) << 16 | uint32_t(color.a) << 24;
    // One row of the colour, copied into every row of the piece.
    const std::vector<uint32_t> row(static_cast<size_t>(piece.x1 - piece.x0), word);
    // Piece rows count up from the bottom while the picture is stored from the top, hence the
    // flip: in a frame 100 high, y 0 is written to stored row 99.
    for (int y = piece.y0; y < piece.y1; ++y)
        std::memcpy(
            frame.data() + (static_cast<size_t>(frame.height() - 1 - y) * frame.width() + piece.x0) * 4,
            row.data(), row.size() * 4);
}

// An image or raw image paints a pure function of the pixels it is clipped to: each piece of its clip
// painted apart gives the same pixels as the clip painted whole.
void drawItem(RgbaImage& frame, Canvas& canvas, const UIDrawItem& item, bool rectOnly,
              const std::vector<Cover>& covers, size_t order) {
    raster::PixelRect clip = clipOf(frame, item);
    if (clip.empty() || item.group.alpha <= 0)
        return;
    if (item.graphic) {
        // Only plain rectangles may be painted in pieces. `order + 1` leaves out the item's own
        // cover; with `order`, an opaque widget would be treated as hidden by itself and never
        // appear.
        if (!rectOnly || !coveredLater(clip, covers, order + 1)) {
            UIPainter painter{frame, canvas, clip, item.group.alpha};
            item.graphic->paint(painter);
            return;
        }
        // When later covers hide the whole clip, the list is empty and the item is not painted at
        // all.
        for (const raster::PixelRect& piece : uncovered(clip, covers, order + 1)) {
            UIPainter painter{frame, canvas, piece, item.group.alpha};
            item.graphic->paint(painter);
        }
    } else if (item.mesh) {
        drawMesh(
            frame, *item.mesh, [&canvas](Vector3 w) { return canvas.worldToScreen(w); }, clip,
            item.group.alpha);
    }
}

}  // namespace

ScreenRenderer& ScreenRenderer::of(World& world) {
    return world.service<ScreenRenderer>();
}

ScreenRenderer::ScreenRenderer(World& world) : world_(world) {
    // The callback stays joined for good and checks the flag each time it runs, so
    // renderEveryFrame() merely flips the flag.
    world.join(FramePhase::Render, FramePriority::kScreen, [this] {
        if (everyFrame_)
            render();
    });
}

void ScreenRenderer::renderEveryFrame(bool on) {
    everyFrame_ = on;
}

const RgbaImage& ScreenRenderer::render() {
    const auto& info = world_.application().info();
    if (frame_.width() != info.screenWidth || frame_.height() != info.screenHeight)
        frame_.resize(info.screenWidth, info.screenHeight);
    Camera* camera = Camera::main(world_);
    UIRuntime& ui = UIRuntime::of(world_);
    // Layout has to be current before the draw lists and covers are taken, because both passes
    // below rely on the widgets' rectangles.
    ui.refreshLayout();
    std::vector<Layer> layers;
    for (Canvas* canvas : ui.drawOrder())
        layers.push_back({canvas, ui.drawList(*canvas)});
    std::vector<Cover> covers;
    std::vector<bool> rectOnly;
    size_t order = 0;
    for (const Layer& layer : layers)
        for (const UIDrawItem& item : layer.items) {
            RectWidget widget = rectWidget(item);
            // One entry is pushed for every item, cover or not, so that the painting pass can
            // index this list by the item's number.
            rectOnly.push_back(static_cast<bool>(widget));
            if (auto pixels = opaqueCover(item, widget, *layer.canvas, clipOf(frame_, item)))
                covers.push_back({order, *pixels});
            ++order;
        }
    Color32 background = toColor32(camera ? camera->backgroundColor : Color::black());
    // Starting from 0 takes every cover into account, since all widgets are drawn after the
    // background. Covered pixels may hold the previous frame's content until their widget paints
    // them.
    for (const raster::PixelRect& piece : uncovered(raster::PixelRect::of(frame_), covers, 0))
        clearPiece(frame_, piece, background);
    // The world is drawn without regard to the covers; whatever it puts beneath them is painted
    // over by the widgets that follow.
    drawWorld();
    order = 0;
    for (const Layer& layer : layers)
        for (const UIDrawItem& item : layer.items) {
            drawItem(frame_, *layer.canvas, item, rectOnly[order], covers, order);
            ++order;
        }
    ++rendered_;
    return frame_;
}

void ScreenRenderer::drawWorld() {
    Camera* camera = Camera::main(world_);
    // Without a main camera there is no projection, so the picture is just the black background
    // and the canvases.
    if (!camera)
        return;
    struct Item {
        SpriteRenderer* sprite;
        MeshRenderer* mesh;
        int order;
        float z;
    };
    std::vector<Item> items;
    // Walks from the object up through its parents. Renderers under a canvas are left out here
    // because canvas draw lists carry their own mesh items, which drawItem() paints.
    auto insideCanvas = [](const SceneObject& o) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p->getComponent<Canvas>())
                return true;
        return false;
    };
    for (auto* s : world_.findObjectsOfType<SpriteRenderer>())
        if (s->isActiveAndEnabled() && s->sprite && !insideCanvas(s->object()))
            items.push_back({s, nullptr, s->sortingOrder, s->object().position().z});
    for (auto* m : world_.findObjectsOfType<MeshRenderer>())
        if (m->isActiveAndEnabled() && !insideCanvas(m->object()))
            items.push_back({nullptr, m, m->sortingOrder, m->object().position().z});
    // Lower orders first; within an order, the farther first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        // Equal order and depth keep the order of collection, which puts sprites before meshes.
        // With order 0 at z 5, order 0 at z 1 and order 1 at z 9, drawing runs in just that
        // sequence.
        return a.order != b.order ? a.order < b.order : a.z > b.z;
    });
    raster::PixelRect all = raster::PixelRect::of(frame_);
    auto toScreen = [camera](Vector3 w) {
        Vector3 s = camera->worldToScreen(w);
        return Vector2{s.x, s.y};
    };
    for (const Item& item : items) {
        if (item.mesh) {
            drawMesh(frame_, *item.mesh, toScreen, all, 1);
            continue;
        }
        const SpriteRenderer& s = *item.sprite;
        Rect w = s.worldBounds();
        Vector2 lo = toScreen({w.x, w.y, 0}), hi = toScreen({w.x + w.width, w.y + w.height, 0});
        Rect uv = s.sprite->uvRect();
        // A flip starts from the opposite edge and runs backwards: x 0.25 with width 0.5 becomes x
        // 0.75 with width -0.5.
        if (s.flipX)
            uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
        if (s.flipY)
            uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
        const Texture2D& texture = *s.sprite->texture();
        raster::drawTexture(frame_, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, texture, uv, s.color,
                            texture.filterMode, all, s.material ? s.material->effect() : ShaderEffect::None);
    }
}

bool ScreenRenderer::writeScreenshot(const std::filesystem::path& file, std::string* error) {
    // Draws afresh instead of saving the last frame, so a screenshot also replaces frame() and
    // adds to the rendered count.
    return image::writePng(file, render(), error);
}

}  // namespace engine
