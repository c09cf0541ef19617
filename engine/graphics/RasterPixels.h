#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Raster.h"
#include "engine/graphics/RgbaImage.h"
#include "engine/graphics/Texture2D.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The pixel arithmetic the software renderer's draws share (inside the renderer only).
namespace engine::raster::detail {

inline int channel(float value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}
// Tint factors in 1/256 steps, so that white (256) leaves a texel unchanged.
inline int factor(float value) {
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

// blendWord over n pixels whose alphas all lie between 1 and 254, four at a time where the machine has
// 128-bit integer lanes: the same rounded division by 255 in 16-bit lanes, so every pixel comes out as
// blendWord makes it.
inline void blendRun(uint8_t* d, const uint32_t* src, size_t n) {
    size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128);
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    auto half = [&](__m128i s, __m128i t, __m128i a) {
        // s * a + t * (255 - a) never passes 255 * 255, so it fits a 16-bit lane.
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(t, _mm_sub_epi16(c255, a)));
        x = _mm_add_epi16(x, c128);
        return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    for (; k + 4 <= n; k += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k * 4));
        __m128i a = _mm_srli_epi32(s, 24);
        __m128i a16 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        // The source's alpha lane counts as 0: the target's alpha becomes a + t(255 - a) / 255.
        __m128i sc = _mm_and_si128(s, colour);
        __m128i lo =
            half(_mm_unpacklo_epi8(sc, zero), _mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi32(a16, a16));
        __m128i hi =
            half(_mm_unpackhi_epi8(sc, zero), _mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi32(a16, a16));
        __m128i out = _mm_add_epi32(_mm_packus_epi16(lo, hi), _mm_slli_epi32(a, 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k * 4), out);
    }
#endif
    for (; k < n; ++k)
        blendWord(d + k * 4, src[k]);
}

// Per-axis sampling positions of one draw, computed once for every column and row.
struct Tap {
    uint32_t i0, i1;  // texel indices
    uint32_t f;       // weight of i1, 0..255
};

inline std::vector<Tap> sampleAxis(int first, int count, float start, float length, float uvStart,
                                   float uvLength, int texels, WrapMode wrap, bool bilinear) {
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

// Each column's weight of its second texel, once for each of a pixel's four channels.
inline void channelWeights(const std::vector<Tap>& xs, std::vector<uint16_t>& weights) {
    weights.resize(xs.size() * 4);
    for (size_t k = 0; k < xs.size(); ++k)
        for (size_t c = 0; c < 4; ++c)
            weights[k * 4 + c] = static_cast<uint16_t>(xs[k].f);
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

}  // namespace engine::raster::detail
