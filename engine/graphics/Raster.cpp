#include "engine/graphics/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/graphics/KeptDraws.h"
#include "engine/graphics/RasterRows.h"

namespace engine::raster {

using namespace detail;

namespace {

template <int BPP>
void drawPointRows(RgbaImage& target, const PixelRect& px, const Texture2D& texture,
                   const std::vector<Tap>& xs, const std::vector<Tap>& ys, Tint tint, ShaderEffect effect) {
    const uint8_t* texels = texture.rawData().data();
    const size_t rowBytes = static_cast<size_t>(texture.width()) * BPP;
    const bool plain = tint.white() && effect == ShaderEffect::None;
    const int width = px.x1 - px.x0;
    for (int y = px.y0; y < px.y1; ++y) {
        const uint8_t* row = texels + ys[static_cast<size_t>(y - px.y0)].i0 * rowBytes;
        int screenRow = target.height() - 1 - y;
        uint8_t* d = pixelAt(target, px.x0, y);
        for (int k = 0; k < width; ++k, d += 4)
            put(d, loadPixel(row + xs[static_cast<size_t>(k)].i0 * BPP, BPP), plain, BPP == 3, tint, effect,
                screenRow);
    }
}

// Bilinear in two passes: the two source rows are blended once per target row (and kept while the
// rows repeat), then each target pixel blends two neighbours of that line.
template <int BPP>
void drawBilinearRows(RgbaImage& target, const PixelRect& px, const Texture2D& texture,
                      const std::vector<Tap>& xs, const std::vector<Tap>& ys, Tint tint,
                      ShaderEffect effect) {
    const uint8_t* texels = texture.rawData().data();
    const size_t rowBytes = static_cast<size_t>(texture.width()) * BPP;
    const bool plain = tint.white() && effect == ShaderEffect::None;
    const auto width = static_cast<size_t>(px.x1 - px.x0);
    uint32_t lo = UINT32_MAX, hi = 0;
    for (const Tap& t : xs) {
        lo = std::min({lo, t.i0, t.i1});
        hi = std::max({hi, t.i0, t.i1});
    }
    const size_t used = hi - lo + 1;
    // Scratch rows kept per thread so a draw does not allocate; filled anew by every call, so no state.
    static thread_local std::vector<uint32_t> line, left, right, out;
    static thread_local std::vector<uint8_t> blended;
    static thread_local std::vector<uint16_t> weights;
    line.resize(used);
    left.resize(width);
    right.resize(width);
    out.resize(width);
    blended.resize(used * BPP);
    channelWeights(xs, weights);

    const Tap* previous = nullptr;
    for (int y = px.y0; y < px.y1; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y - px.y0)];
        if (!previous || previous->i0 != ty.i0 || previous->i1 != ty.i1 || previous->f != ty.f) {
            const uint8_t* row0 = texels + ty.i0 * rowBytes + lo * BPP;
            const uint8_t* row1 = texels + ty.i1 * rowBytes + lo * BPP;
            lerpBytes(row0, row1, static_cast<uint16_t>(ty.f), blended.data(), used * BPP);
            if constexpr (BPP == 4) {
                std::memcpy(line.data(), blended.data(), used * 4);
            } else {
                for (size_t c = 0; c < used; ++c)
                    line[c] = loadPixel(blended.data() + c * 3, 3);
            }
            previous = &ty;
        }
        for (size_t k = 0; k < width; ++k) {
            left[k] = line[xs[k].i0 - lo];
            right[k] = line[xs[k].i1 - lo];
        }
        lerpBytes(reinterpret_cast<const uint8_t*>(left.data()),
                  reinterpret_cast<const uint8_t*>(right.data()), weights.data(),
                  reinterpret_cast<uint8_t*>(out.data()), width * 4);
        uint8_t* d = pixelAt(target, px.x0, y);
        if (plain && BPP == 3) {
            std::memcpy(d, out.data(), width * 4);
            continue;
        }
        int screenRow = target.height() - 1 - y;
        for (size_t k = 0; k < width; ++k, d += 4)
            put(d, out[k], plain, BPP == 3, tint, effect, screenRow);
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
    // One row of the colour per effect row (scanlines change it on every other row), then copied or
    // blended onto each target row.
    static thread_local std::vector<uint32_t> row;
    const auto width = static_cast<size_t>(px.x1 - px.x0);
    std::optional<uint32_t> rowWord;
    for (int y = px.y0; y < px.y1; ++y) {
        int r = channel(color.r), g = channel(color.g), b = channel(color.b);
        applyEffect(effect, target.height() - 1 - y, r, g, b);
        uint32_t word = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
        if (word != rowWord) {
            row.assign(width, word);
            rowWord = word;
        }
        uint8_t* d = pixelAt(target, px.x0, y);
        if (a == 255)
            std::memcpy(d, row.data(), width * 4);
        else
            blendRun(d, row.data(), width);
    }
}

namespace {

// The taps of a draw and the draw itself, by rows or pixel by pixel.
template <class Draw>
void drawTextureWith(RgbaImage& target, Rect rect, const Texture2D& texture, Rect uv, Color tint,
                     FilterMode filter, const PixelRect& clip, Draw&& draw) {
    if (texture.width() == 0 || texture.height() == 0 || rect.width == 0 || rect.height == 0)
        return;
    PixelRect px = coveredPixels(rect, clip.intersect(PixelRect::of(target)));
    if (px.empty())
        return;
    Tint t{factor(tint.r), factor(tint.g), factor(tint.b), factor(tint.a)};
    if (t.a == 0)
        return;
    bool smooth = filter == FilterMode::Bilinear;
    auto xs = sampleAxis(px.x0, px.x1 - px.x0, rect.x, rect.width, uv.x, uv.width, texture.width(),
                         texture.wrapMode, smooth);
    auto ys = sampleAxis(px.y0, px.y1 - px.y0, rect.y, rect.height, uv.y, uv.height, texture.height(),
                         texture.wrapMode, smooth);
    draw(px, xs, ys, t, smooth, texture.format() == TextureFormat::RGB24);
}

}  // namespace

void drawTexture(RgbaImage& target, Rect rect, const Texture2D& texture, Rect uv, Color tint,
                 FilterMode filter, const PixelRect& clip, ShaderEffect effect) {
    drawTextureWith(target, rect, texture, uv, tint, filter, clip,
                    [&](const PixelRect& px, const std::vector<Tap>& xs, const std::vector<Tap>& ys, Tint t,
                        bool smooth, bool rgb) {
                        // An RGB24 picture with bilinear sampling has its own rows (they seldom repeat)
                        // and, untinted, copies them already; by rows it measures slower.
                        if (rgb && smooth)
                            drawBilinearRows<3>(target, px, texture, xs, ys, t, effect);
                        else if (rgb)
                            drawByRows<3>(target, px, texture, xs, ys, t, effect, smooth);
                        else
                            drawRgba(target, px, texture, xs, ys, t, effect, smooth);
                    });
}

void reference::drawTexture(RgbaImage& target, Rect rect, const Texture2D& texture, Rect uv, Color tint,
                            FilterMode filter, const PixelRect& clip, ShaderEffect effect) {
    drawTextureWith(target, rect, texture, uv, tint, filter, clip,
                    [&](const PixelRect& px, const std::vector<Tap>& xs, const std::vector<Tap>& ys, Tint t,
                        bool smooth, bool rgb) {
                        if (rgb && smooth)
                            drawBilinearRows<3>(target, px, texture, xs, ys, t, effect);
                        else if (rgb)
                            drawPointRows<3>(target, px, texture, xs, ys, t, effect);
                        else if (smooth)
                            drawBilinearRows<4>(target, px, texture, xs, ys, t, effect);
                        else
                            drawPointRows<4>(target, px, texture, xs, ys, t, effect);
                    });
}

void drawCoverage(RgbaImage& target, int left, int bottom, int width, int height, const uint8_t* coverage,
                  Color color, const PixelRect& clip) {
    PixelRect px = PixelRect{left, bottom, left + width, bottom + height}.intersect(clip).intersect(
        PixelRect::of(target));
    if (px.empty())
        return;
    int r = channel(color.r), g = channel(color.g), b = channel(color.b), a = factor(color.a);
    uint32_t rgb = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
    for (int y = px.y0; y < px.y1; ++y) {
        const uint8_t* src = coverage + static_cast<size_t>(bottom + height - 1 - y) * width + (px.x0 - left);
        uint8_t* d = pixelAt(target, px.x0, y);
        for (int x = px.x0; x < px.x1; ++x, d += 4, ++src)
            if (*src)
                blendWord(d, rgb | uint32_t((*src * a) >> 8) << 24);
    }
}

namespace {

// The pixels [from, to) of a row at height py narrowed to those the edge a -> b keeps. Along a row the
// edge function only ever moves one way (each float operation in it rounds monotonically), so the kept
// pixels are a prefix or a suffix of the row, found by halving with the very test the pixels get.
void narrowToEdge(int& from, int& to, float py, Vector2 a, Vector2 b, bool owns) {
    auto keeps = [&](int x) {
        float w = edge(a, b, {static_cast<float>(x) + 0.5f, py});
        return !(w < 0) && !(w == 0 && !owns);
    };
    if (from >= to)
        return;
    float dy = b.y - a.y;
    if (dy == 0) {
        if (!keeps(from))
            to = from;
        return;
    }
    // Falling along the row (dy > 0): kept up to some pixel; rising: kept from some pixel on. Either way
    // `before` holds on a prefix of the row; the boundary is looked for from where the edge crosses the
    // row, in steps that double, then halved, so a rounded crossing costs a step or two and a far one
    // no more than the halving alone.
    auto before = [&](int x) { return keeps(x) == (dy > 0); };
    double crossing = double(a.x) + double(b.x - a.x) * (double(py) - a.y) / double(dy) - 0.5;
    int guess = static_cast<int>(std::clamp(std::floor(crossing), double(from), double(to)));
    int lo = from, hi = to;  // before(x) for x < lo; not for x >= hi
    if (guess < to && before(guess)) {
        lo = guess + 1;
        for (int step = 1; lo < hi; step *= 2) {
            int probe = std::min(hi, lo + step) - 1;
            if (!before(probe)) {
                hi = probe;
                break;
            }
            lo = probe + 1;
        }
    } else {
        hi = guess;
        for (int step = 1; lo < hi; step *= 2) {
            int probe = std::max(lo, hi - step);
            if (before(probe)) {
                lo = probe + 1;
                break;
            }
            hi = probe;
        }
    }
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (before(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (dy > 0)
        to = lo;
    else
        from = lo;
}

bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

template <bool kNarrowRows>
void drawTriangleRows(RgbaImage& target, const Vertex& a, const Vertex& b, const Vertex& c,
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
    // Only finite corners make the edge functions monotonic along a row.
    const bool narrow = kNarrowRows && finite(v0->position) && finite(v1->position) && finite(v2->position);
    for (int y = px.y0; y < px.y1; ++y) {
        int screenRow = target.height() - 1 - y;
        int from = px.x0, to = px.x1;
        if (narrow) {
            float py = static_cast<float>(y) + 0.5f;
            narrowToEdge(from, to, py, v1->position, v2->position, own0);
            narrowToEdge(from, to, py, v2->position, v0->position, own1);
            narrowToEdge(from, to, py, v0->position, v1->position, own2);
        }
        uint8_t* d = pixelAt(target, from, y);
        for (int x = from; x < to; ++x, d += 4) {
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

}  // namespace

void drawTriangle(RgbaImage& target, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Texture2D* texture, const PixelRect& clip, ShaderEffect effect) {
    drawTriangleRows<true>(target, a, b, c, texture, clip, effect);
}

void reference::drawTriangle(RgbaImage& target, const Vertex& a, const Vertex& b, const Vertex& c,
                             const Texture2D* texture, const PixelRect& clip, ShaderEffect effect) {
    drawTriangleRows<false>(target, a, b, c, texture, clip, effect);
}

}  // namespace engine::raster
