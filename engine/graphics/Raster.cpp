#include "engine/graphics/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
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

// Pixels as 32-bit words: R in the lowest byte, then G, B and A (the byte order of the buffers on a
// little-endian machine). Two channels at a time share one multiply: R and B in one word, G and A in
// another, each in a 16-bit lane.
constexpr uint32_t kLanes = 0x00FF00FF;

inline uint32_t loadPixel(const uint8_t* p, int bytesPerPixel) {
    if (bytesPerPixel == 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
}

inline void storePixel(uint8_t* d, uint32_t v) {
    std::memcpy(d, &v, 4);
}

// x / 255, rounded, in both lanes (each lane up to 255 * 255).
inline uint32_t divideBy255(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Source over destination with the source's alpha; the destination's alpha becomes a + d(1 - a).
inline void blendWord(uint8_t* d, uint32_t src) {
    uint32_t a = src >> 24;
    if (a == 0)
        return;
    if (a == 255) {
        storePixel(d, src);
        return;
    }
    uint32_t dst;
    std::memcpy(&dst, d, 4);
    uint32_t ia = 255 - a;
    uint32_t rb = divideBy255((src & kLanes) * a + (dst & kLanes) * ia);
    uint32_t g = divideBy255(((src >> 8) & 0xFF) * a + ((dst >> 8) & 0xFF) * ia);
    uint32_t outA = a + ((dst >> 24) * ia + 127) / 255;
    storePixel(d, rb | (g & 0xFF) << 8 | outA << 24);
}

// Per-axis sampling positions of one draw, computed once for every column and row.
struct Tap {
    uint32_t i0, i1;  // texel indices
    uint32_t f;       // weight of i1, 0..255
};

std::vector<Tap> sampleAxis(int first, int count, float start, float length, float uvStart, float uvLength,
                            int texels, WrapMode wrap, bool bilinear) {
    std::vector<Tap> taps(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        float t = (static_cast<float>(first + k) + 0.5f - start) / length;
        float texel = (uvStart + t * uvLength) * static_cast<float>(texels);
        Tap& tap = taps[static_cast<size_t>(k)];
        if (bilinear) {
            texel -= 0.5f;
            float base = std::floor(texel);
            tap.i0 = static_cast<uint32_t>(wrapIndex(static_cast<int>(base), texels, wrap));
            tap.i1 = static_cast<uint32_t>(wrapIndex(static_cast<int>(base) + 1, texels, wrap));
            tap.f = std::min(255u, static_cast<uint32_t>((texel - base) * 256.0f));
        } else {
            tap.i0 = tap.i1 =
                static_cast<uint32_t>(wrapIndex(static_cast<int>(std::floor(texel)), texels, wrap));
            tap.f = 0;
        }
    }
    return taps;
}

struct Tint {
    int r, g, b, a;  // 0..256
    bool white() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

// A pixel through the tint and the effect (what is then blended onto the target).
inline uint32_t shade(uint32_t c, const Tint& tint, ShaderEffect effect, int screenRow) {
    int r = static_cast<int>((c & 0xFF) * static_cast<uint32_t>(tint.r)) >> 8;
    int g = static_cast<int>(((c >> 8) & 0xFF) * static_cast<uint32_t>(tint.g)) >> 8;
    int b = static_cast<int>(((c >> 16) & 0xFF) * static_cast<uint32_t>(tint.b)) >> 8;
    int a = static_cast<int>((c >> 24) * static_cast<uint32_t>(tint.a)) >> 8;
    if (effect != ShaderEffect::None)
        applyEffect(effect, screenRow, r, g, b);
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// A pixel through the tint and the effect, then onto the target.
inline void put(uint8_t* d, uint32_t c, bool plain, bool opaqueSource, const Tint& tint, ShaderEffect effect,
                int screenRow) {
    if (!plain) {
        c = shade(c, tint, effect, screenRow);
    } else if (opaqueSource) {
        storePixel(d, c);
        return;
    }
    blendWord(d, c);
}

// Between two pixels by f/256, in both lanes.
inline uint32_t lerpWord(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = ((a & kLanes) * g + (b & kLanes) * f + 0x00800080u) >> 8;
    uint32_t ga = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f + 0x00800080u) >> 8;
    return (rb & kLanes) | (ga & kLanes) << 8;
}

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

// out[j] = a[j] + (b[j] - a[j]) * w / 256 for n bytes, in 16-bit arithmetic the compiler can vectorise.
inline void lerpBytes(const uint8_t* a, const uint8_t* b, const uint16_t* w, uint8_t* out, size_t n) {
    for (size_t j = 0; j < n; ++j)
        out[j] = static_cast<uint8_t>(static_cast<uint16_t>(a[j] * (256 - w[j]) + b[j] * w[j] + 128) >> 8);
}

inline void lerpBytes(const uint8_t* a, const uint8_t* b, uint16_t w, uint8_t* out, size_t n) {
    const auto v = static_cast<uint16_t>(256 - w);
    for (size_t j = 0; j < n; ++j)
        out[j] = static_cast<uint8_t>(static_cast<uint16_t>(a[j] * v + b[j] * w + 128) >> 8);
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
    weights.resize(width * 4);
    for (size_t k = 0; k < width; ++k)
        for (size_t c = 0; c < 4; ++c)
            weights[k * 4 + c] = static_cast<uint16_t>(xs[k].f);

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

// ---- The draw by rows ------------------------------------------------------------------------------
// What one target row shows is made once from the source and kept for the rows after it that the scale
// takes from the same place (the same taps, and the same row parity where scanlines need it). Its pixels
// are exactly what the per-pixel path hands blendWord, so every target pixel comes out the same; they
// are laid down in runs: opaque runs copied, transparent runs left alone, only the rest blended.
struct Run {
    enum Kind : uint8_t { Skip, Copy, Blend };
    uint32_t begin, end;
    Kind kind;
};

class TargetLine {
  public:
    std::vector<uint32_t> pixels;

    void findRuns() {
        runs_.clear();
        const auto n = static_cast<uint32_t>(pixels.size());
        // Most lines are one opaque run (or draw nothing): seen at once in a loop the compiler vectorises.
        uint32_t all = ~0u, any = 0;
        for (uint32_t pixel : pixels) {
            all &= pixel;
            any |= pixel;
        }
        if (all >> 24 == 255) {
            runs_.push_back({0, n, Run::Copy});
            return;
        }
        if (any >> 24 == 0)
            return;
        for (uint32_t k = 0; k < n;) {
            Run::Kind kind = kindOf(pixels[k]);
            uint32_t end = k + 1;
            while (end < n && kindOf(pixels[end]) == kind)
                ++end;
            if (kind != Run::Skip)
                runs_.push_back({k, end, kind});
            k = end;
        }
    }

    void writeTo(uint8_t* d) const {
        for (const Run& run : runs_) {
            if (run.kind == Run::Copy) {
                std::memcpy(d + size_t{run.begin} * 4, pixels.data() + run.begin,
                            size_t{run.end - run.begin} * 4);
                continue;
            }
            for (uint32_t k = run.begin; k < run.end; ++k)
                blendWord(d + size_t{k} * 4, pixels[k]);
        }
    }

  private:
    static Run::Kind kindOf(uint32_t pixel) {
        uint32_t a = pixel >> 24;
        return a == 255 ? Run::Copy : a == 0 ? Run::Skip : Run::Blend;
    }
    std::vector<Run> runs_;
};

// Where the source of a target row lies, as far as its pixels depend on it.
struct RowSource {
    uint32_t i0, i1, f;
    int parity;
    friend bool operator==(const RowSource&, const RowSource&) = default;
};

// The source texels i0..i1 of one row as pixel words, through the tint and the effect.
template <int BPP>
void convertTexels(const uint8_t* row, uint32_t lo, uint32_t hi, bool plain, const Tint& tint,
                   ShaderEffect effect, int screenRow, std::vector<uint32_t>& out) {
    out.resize(hi - lo + 1);
    const uint8_t* p = row + size_t{lo} * BPP;
    for (size_t j = 0; j < out.size(); ++j, p += BPP)
        out[j] = loadPixel(p, BPP);
    if (!plain)
        for (uint32_t& c : out)
            c = shade(c, tint, effect, screenRow);
}

template <int BPP>
void drawByRows(RgbaImage& target, const PixelRect& px, const Texture2D& texture, const std::vector<Tap>& xs,
                const std::vector<Tap>& ys, Tint tint, ShaderEffect effect, bool smooth) {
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
    static thread_local TargetLine line;
    static thread_local std::vector<uint32_t> texelLine, left, right;
    static thread_local std::vector<uint32_t> column;
    static thread_local std::vector<uint8_t> blended;
    static thread_local std::vector<uint16_t> weights;
    line.pixels.resize(width);
    column.resize(width);
    for (size_t k = 0; k < width; ++k)
        column[k] = xs[k].i0 - lo;
    if (smooth) {
        left.resize(width);
        right.resize(width);
        blended.resize(used * BPP);
        weights.resize(width * 4);
        for (size_t k = 0; k < width; ++k)
            for (size_t c = 0; c < 4; ++c)
                weights[k * 4 + c] = static_cast<uint16_t>(xs[k].f);
    }

    std::optional<RowSource> previous;
    for (int y = px.y0; y < px.y1; ++y) {
        const Tap& ty = ys[static_cast<size_t>(y - px.y0)];
        const int screenRow = target.height() - 1 - y;
        RowSource source{ty.i0, smooth ? ty.i1 : ty.i0, smooth ? ty.f : 0,
                         effect == ShaderEffect::Scanlines ? (screenRow & 1) : 0};
        if (source != previous) {
            if (!smooth) {
                convertTexels<BPP>(texels + ty.i0 * rowBytes, lo, hi, plain, tint, effect, screenRow,
                                   texelLine);
                for (size_t k = 0; k < width; ++k)
                    line.pixels[k] = texelLine[column[k]];
            } else {
                // The two source rows blended, then each pixel between its two neighbours on that line.
                lerpBytes(texels + ty.i0 * rowBytes + lo * BPP, texels + ty.i1 * rowBytes + lo * BPP,
                          static_cast<uint16_t>(ty.f), blended.data(), used * BPP);
                convertTexels<BPP>(blended.data(), 0, static_cast<uint32_t>(used - 1), true, tint, effect,
                                   screenRow, texelLine);
                for (size_t k = 0; k < width; ++k) {
                    left[k] = texelLine[xs[k].i0 - lo];
                    right[k] = texelLine[xs[k].i1 - lo];
                }
                lerpBytes(reinterpret_cast<const uint8_t*>(left.data()),
                          reinterpret_cast<const uint8_t*>(right.data()), weights.data(),
                          reinterpret_cast<uint8_t*>(line.pixels.data()), width * 4);
                if (!plain)
                    for (uint32_t& c : line.pixels)
                        c = shade(c, tint, effect, screenRow);
            }
            line.findRuns();

            previous = source;
        }
        line.writeTo(pixelAt(target, px.x0, y));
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
        uint32_t word = uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
        uint8_t* d = pixelAt(target, px.x0, y);
        if (a == 255) {
            for (int x = px.x0; x < px.x1; ++x, d += 4)
                storePixel(d, word);
        } else {
            for (int x = px.x0; x < px.x1; ++x, d += 4)
                blendWord(d, word);
        }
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
                            drawByRows<4>(target, px, texture, xs, ys, t, effect, smooth);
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
    int lo = from, hi = to;
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        // Falling along the row (dy > 0): kept up to some pixel; rising: kept from some pixel on.
        if (keeps(mid) == (dy > 0))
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
