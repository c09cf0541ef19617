#include "engine/ui/ScreenRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/ImageCodec.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRuntime.h"

namespace engine {

namespace {

Color32 toColor32(Color c) {
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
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
    auto vertex = [&](int i) {
        size_t k = static_cast<size_t>(i);
        const Vector3& v = vertices[k];
        raster::Vertex out;
        out.position = toScreen(Vector3{at.x + v.x * scale.x, at.y + v.y * scale.y, at.z + v.z * scale.z});
        Color c = k < colors.size() ? colors[k] : Color::white();
        out.color = {c.r * renderer.color.r, c.g * renderer.color.g, c.b * renderer.color.b,
                     c.a * renderer.color.a * alpha};
        if (k < uv.size())
            out.uv = uv[k];
        return out;
    };
    const auto& tris = mesh.triangles();
    for (size_t t = 0; t + 2 < tris.size(); t += 3)
        raster::drawTriangle(target, vertex(tris[t]), vertex(tris[t + 1]), vertex(tris[t + 2]),
                             renderer.texture.get(), clip, effect);
}

}  // namespace

ScreenRenderer& ScreenRenderer::of(World& world) {
    return world.service<ScreenRenderer>();
}

ScreenRenderer::ScreenRenderer(World& world) : world_(world) {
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
    frame_.clear(toColor32(camera ? camera->backgroundColor : Color::black()));
    UIRuntime& ui = UIRuntime::of(world_);
    ui.refreshLayout();
    drawWorld();
    for (Canvas* canvas : ui.drawOrder())
        drawCanvas(*canvas);
    ++rendered_;
    return frame_;
}

void ScreenRenderer::drawWorld() {
    Camera* camera = Camera::main(world_);
    if (!camera)
        return;
    struct Item {
        SpriteRenderer* sprite;
        MeshRenderer* mesh;
        int order;
        float z;
    };
    std::vector<Item> items;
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
        if (s.flipX)
            uv = {uv.x + uv.width, uv.y, -uv.width, uv.height};
        if (s.flipY)
            uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
        const Texture2D& texture = *s.sprite->texture();
        raster::drawTexture(frame_, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, texture, uv, s.color,
                            texture.filterMode, all, s.material ? s.material->effect() : ShaderEffect::None);
    }
}

void ScreenRenderer::drawCanvas(Canvas& canvas) {
    raster::PixelRect all = raster::PixelRect::of(frame_);
    for (const UIDrawItem& item : UIRuntime::of(world_).drawList(canvas)) {
        raster::PixelRect clip = item.clipped ? raster::coveredPixels(item.clipRect, all) : all;
        if (clip.empty() || item.group.alpha <= 0)
            continue;
        if (item.graphic) {
            UIPainter painter{frame_, canvas, clip, item.group.alpha};
            item.graphic->paint(painter);
        } else if (item.mesh) {
            drawMesh(
                frame_, *item.mesh, [&canvas](Vector3 w) { return canvas.worldToScreen(w); }, clip,
                item.group.alpha);
        }
    }
}

bool ScreenRenderer::writeScreenshot(const std::filesystem::path& file, std::string* error) {
    return image::writePng(file, render(), error);
}

}  // namespace engine
