#include "engine/graphics/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::raster {

namespace {

int channel(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
// Tint factors in 1/256 steps, so that white (256) leaves a texel unchanged.
int factor(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 256.0f));
}

inline void applyEffect(ShaderEffect effect, int row, int& r, int& g, int& b) {
    if (effect == ShaderEffect::Grayscale) {
        int y = (r * 77 + g * 150 + b * 29) >> 8;
        r = g = b = y;
    } else if (effect == ShaderEffect::Scanlines && (row & 1)) {
        r >>= 1;
        g >>= 1;
        b >>= 1;
    }
}

inline void blendPixel(uint8_t* d, int r, int g, int b, int a) {
    if (a <= 0)
        return;
    if (a >= 255) {
        d[0] = static_cast<uint8_t>(r);
        d[1] = static_cast<uint8_t>(g);
        d[2] = static_cast<uint8_t>(b);
        d[3] = 255;
        return;
    }
    int ia = 255 - a;
    d[0] = static_cast<uint8_t>((r * a + d[0] * ia + 127) / 255);
    d[1] = static_cast<uint8_t>((g * a + d[1] * ia + 127) / 255);
    d[2] = static_cast<uint8_t>((b * a + d[2] * ia + 127) / 255);
    d[3] = static_cast<uint8_t>(a + (d[3] * ia + 127) / 255);
}

inline uint8_t* pixelAt(RgbaImage& target, int x, int y) {
    return target.data() + (static_cast<size_t>(target.height() - 1 - y) * target.width() + x) * 4;
}

inline int wrapIndex(int i, int size, WrapMode mode) {
    if (mode == WrapMode::Repeat) {
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);
}

// Per-axis sampling positions of one draw, computed once for every column and row.
struct Axis {
    std::vector<int> i0, i1;  // texel indices
    std::vector<int> f;       // weight of i1, 0..256
};

Axis sampleAxis(int first, int count, float start, float length, float uvStart, float uvLength, int texels,
                WrapMode wrap, bool bilinear) {
    Axis axis;
    axis.i0.resize(static_cast<size_t>(count));
    axis.i1.resize(static_cast<size_t>(count));
    axis.f.resize(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        float t = (static_cast<float>(first + k) + 0.5f - start) / length;
        float texel = (uvStart + t * uvLength) * static_cast<float>(texels);
        size_t s = static_cast<size_t>(k);
        if (bilinear) {
            texel -= 0.5f;
            float base = std::floor(texel);
            axis.i0[s] = wrapIndex(static_cast<int>(base), texels, wrap);
            axis.i1[s] = wrapIndex(static_cast<int>(base) + 1, texels, wrap);
            axis.f[s] = static_cast<int>((texel - base) * 256.0f);
        } else {
            axis.i0[s] = axis.i1[s] = wrapIndex(static_cast<int>(std::floor(texel)), texels, wrap);
            axis.f[s] = 0;
        }
    }
    return axis;
}

template <int BPP, bool Bilinear>
void drawTextureRows(RgbaImage& target, const PixelRect& px, const Texture2D& texture, const Axis& xs,
                     const Axis& ys, int tr, int tg, int tb, int ta, ShaderEffect effect) {
    const uint8_t* texels = texture.rawData().data();
    const size_t rowBytes = static_cast<size_t>(texture.width()) * BPP;
    for (int y = px.y0; y < px.y1; ++y) {
        size_t sy = static_cast<size_t>(y - px.y0);
        const uint8_t* row0 = texels + static_cast<size_t>(ys.i0[sy]) * rowBytes;
        const uint8_t* row1 = texels + static_cast<size_t>(ys.i1[sy]) * rowBytes;
        int fy = ys.f[sy];
        int screenRow = target.height() - 1 - y;
        uint8_t* d = pixelAt(target, px.x0, y);
        for (int x = px.x0; x < px.x1; ++x, d += 4) {
            size_t sx = static_cast<size_t>(x - px.x0);
            int c[4];
            const uint8_t* p00 = row0 + static_cast<size_t>(xs.i0[sx]) * BPP;
            if constexpr (Bilinear) {
                const uint8_t* p10 = row0 + static_cast<size_t>(xs.i1[sx]) * BPP;
                const uint8_t* p01 = row1 + static_cast<size_t>(xs.i0[sx]) * BPP;
                const uint8_t* p11 = row1 + static_cast<size_t>(xs.i1[sx]) * BPP;
                int fx = xs.f[sx];
                for (int k = 0; k < BPP; ++k) {
                    int bottom = p00[k] * 256 + (p10[k] - p00[k]) * fx;
                    int top = p01[k] * 256 + (p11[k] - p01[k]) * fx;
                    c[k] = (bottom * 256 + (top - bottom) * fy + 32768) >> 16;
                }
            } else {
                for (int k = 0; k < BPP; ++k)
                    c[k] = p00[k];
            }
            if constexpr (BPP == 3)
                c[3] = 255;
            int r = (c[0] * tr) >> 8, g = (c[1] * tg) >> 8, b = (c[2] * tb) >> 8, a = (c[3] * ta) >> 8;
            if (effect != ShaderEffect::None)
                applyEffect(effect, screenRow, r, g, b);
            blendPixel(d, r, g, b, a);
        }
    }
}

float edge(Vector2 a, Vector2 b, Vector2 p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Top-left fill rule for counter-clockwise triangles (y up): an edge owns the pixels exactly on it when it
// is a left edge (going down) or a top edge (horizontal, going left).
bool ownsEdge(Vector2 a, Vector2 b) {
    return (a.y > b.y) || (a.y == b.y && a.x > b.x);
}

}  // namespace

PixelRect PixelRect::intersect(const PixelRect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

PixelRect coveredPixels(Rect rect, const PixelRect& clip) {
    auto firstAt = [](float edgePos) { return static_cast<int>(std::ceil(edgePos - 0.5f)); };
    PixelRect r{firstAt(rect.x), firstAt(rect.y), firstAt(rect.x + rect.width),
                firstAt(rect.y + rect.height)};
    return r.intersect(clip);
}

void fillRect(RgbaImage& target, Rect rect, Color color, const PixelRect& clip, ShaderEffect effect) {
    PixelRect px = coveredPixels(rect, clip.intersect(PixelRect::of(target)));
    if (px.empty())
        return;
    int a = channel(color.a);
    if (a == 0)
        return;
    for (int y = px.y0; y < px.y1; ++y) {
        int r = channel(color.r), g = channel(color.g), b = channel(color.b);
        applyEffect(effect, target.height() - 1 - y, r, g, b);
        uint8_t* d = pixelAt(target, px.x0, y);
        for (int x = px.x0; x < px.x1; ++x, d += 4)
            blendPixel(d, r, g, b, a);
    }
}

void drawTexture(RgbaImage& target, Rect rect, const Texture2D& texture, Rect uv, Color tint,
                 FilterMode filter, const PixelRect& clip, ShaderEffect effect) {
    if (texture.width() == 0 || texture.height() == 0 || rect.width == 0 || rect.height == 0)
        return;
    PixelRect px = coveredPixels(rect, clip.intersect(PixelRect::of(target)));
    if (px.empty())
        return;
    int ta = factor(tint.a);
    if (ta == 0)
        return;
    bool bilinear = filter == FilterMode::Bilinear;
    Axis xs = sampleAxis(px.x0, px.x1 - px.x0, rect.x, rect.width, uv.x, uv.width, texture.width(),
                         texture.wrapMode, bilinear);
    Axis ys = sampleAxis(px.y0, px.y1 - px.y0, rect.y, rect.height, uv.y, uv.height, texture.height(),
                         texture.wrapMode, bilinear);
    int tr = factor(tint.r), tg = factor(tint.g), tb = factor(tint.b);
    bool rgb = texture.format() == TextureFormat::RGB24;
    if (rgb && bilinear)
        drawTextureRows<3, true>(target, px, texture, xs, ys, tr, tg, tb, ta, effect);
    else if (rgb)
        drawTextureRows<3, false>(target, px, texture, xs, ys, tr, tg, tb, ta, effect);
    else if (bilinear)
        drawTextureRows<4, true>(target, px, texture, xs, ys, tr, tg, tb, ta, effect);
    else
        drawTextureRows<4, false>(target, px, texture, xs, ys, tr, tg, tb, ta, effect);
}

void drawCoverage(RgbaImage& target, int left, int bottom, int width, int height, const uint8_t* coverage,
                  Color color, const PixelRect& clip) {
    PixelRect px = PixelRect{left, bottom, left + width, bottom + height}.intersect(clip).intersect(
        PixelRect::of(target));
    if (px.empty())
        return;
    int r = channel(color.r), g = channel(color.g), b = channel(color.b), a = factor(color.a);
    for (int y = px.y0; y < px.y1; ++y) {
        const uint8_t* src = coverage + static_cast<size_t>(bottom + height - 1 - y) * width + (px.x0 - left);
        uint8_t* d = pixelAt(target, px.x0, y);
        for (int x = px.x0; x < px.x1; ++x, d += 4, ++src)
            if (*src)
                blendPixel(d, r, g, b, (*src * a) >> 8);
    }
}

void drawTriangle(RgbaImage& target, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Texture2D* texture, const PixelRect& clip, ShaderEffect effect) {
    const Vertex* v0 = &a;
    const Vertex* v1 = &b;
    const Vertex* v2 = &c;
    float area = edge(v0->position, v1->position, v2->position);
    if (area == 0)
        return;
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    float minX = std::min({v0->position.x, v1->position.x, v2->position.x});
    float maxX = std::max({v0->position.x, v1->position.x, v2->position.x});
    float minY = std::min({v0->position.y, v1->position.y, v2->position.y});
    float maxY = std::max({v0->position.y, v1->position.y, v2->position.y});
    PixelRect px =
        coveredPixels({minX, minY, maxX - minX, maxY - minY}, clip.intersect(PixelRect::of(target)));
    bool own0 = ownsEdge(v1->position, v2->position), own1 = ownsEdge(v2->position, v0->position),
         own2 = ownsEdge(v0->position, v1->position);
    for (int y = px.y0; y < px.y1; ++y) {
        int screenRow = target.height() - 1 - y;
        uint8_t* d = pixelAt(target, px.x0, y);
        for (int x = px.x0; x < px.x1; ++x, d += 4) {
            Vector2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float w0 = edge(v1->position, v2->position, p);
            float w1 = edge(v2->position, v0->position, p);
            float w2 = edge(v0->position, v1->position, p);
            if (w0 < 0 || w1 < 0 || w2 < 0)
                continue;
            if ((w0 == 0 && !own0) || (w1 == 0 && !own1) || (w2 == 0 && !own2))
                continue;
            w0 /= area;
            w1 /= area;
            w2 /= area;
            auto mix = [&](float p0, float p1, float p2) { return p0 * w0 + p1 * w1 + p2 * w2; };
            Color col{mix(v0->color.r, v1->color.r, v2->color.r), mix(v0->color.g, v1->color.g, v2->color.g),
                      mix(v0->color.b, v1->color.b, v2->color.b), mix(v0->color.a, v1->color.a, v2->color.a)};
            if (texture) {
                Color32 t =
                    texture->sample(mix(v0->uv.x, v1->uv.x, v2->uv.x), mix(v0->uv.y, v1->uv.y, v2->uv.y));
                col = {col.r * t.r / 255.0f, col.g * t.g / 255.0f, col.b * t.b / 255.0f,
                       col.a * t.a / 255.0f};
            }
            int r = channel(col.r), g = channel(col.g), bl = channel(col.b);
            applyEffect(effect, screenRow, r, g, bl);
            blendPixel(d, r, g, bl, channel(col.a));
        }
    }
}

}  // namespace engine::raster
