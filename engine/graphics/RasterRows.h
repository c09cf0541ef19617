#pragma once

#include <optional>
#include <vector>

#include "engine/graphics/RasterPixels.h"

// The texture draw by rows (inside the renderer only).
namespace engine::raster::detail {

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
            blendRun(d + size_t{run.begin} * 4, pixels.data() + run.begin, run.end - run.begin);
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

// The target rows of one draw made from the source: one line for each place in the source the rows take
// their pixels from.
template <int BPP>
class RowMaker {
  public:
    RowMaker(const Texture2D& texture, const PixelRect& px, const std::vector<Tap>& xs, Tint tint,
             ShaderEffect effect, bool smooth)
        : texels_(texture.rawData().data()),
          rowBytes_(static_cast<size_t>(texture.width()) * BPP),
          plain_(tint.white() && effect == ShaderEffect::None),
          width_(static_cast<size_t>(px.x1 - px.x0)),
          xs_(xs),
          tint_(tint),
          effect_(effect),
          smooth_(smooth) {
        for (const Tap& t : xs) {
            lo_ = std::min({lo_, t.i0, t.i1});
            hi_ = std::max({hi_, t.i0, t.i1});
        }
        used_ = hi_ - lo_ + 1;
        column.resize(width_);
        for (size_t k = 0; k < width_; ++k)
            column[k] = xs[k].i0 - lo_;
        if (smooth) {
            left.resize(width_);
            right.resize(width_);
            blended.resize(used_ * BPP);
            channelWeights(xs, weights);
        }
    }

    // The first and last texel column the draw reads.
    uint32_t lo() const { return lo_; }
    uint32_t hi() const { return hi_; }

    RowSource sourceOf(const Tap& ty, int screenRow) const {
        return {ty.i0, smooth_ ? ty.i1 : ty.i0, smooth_ ? ty.f : 0,
                effect_ == ShaderEffect::Scanlines ? (screenRow & 1) : 0};
    }

    // Goes down the draw's target rows: where a row takes its pixels from another place than the row
    // before, a line is made into newLine(); then row(y) is told of each row.
    template <class NewLine, class Row>
    void eachRow(const PixelRect& px, const std::vector<Tap>& ys, int targetHeight, NewLine&& newLine,
                 Row&& row) {
        std::optional<RowSource> previous;
        for (int y = px.y0; y < px.y1; ++y) {
            const Tap& ty = ys[static_cast<size_t>(y - px.y0)];
            const int screenRow = targetHeight - 1 - y;
            RowSource source = sourceOf(ty, screenRow);
            if (source != previous) {
                make(ty, screenRow, newLine());
                previous = source;
            }
            row(y);
        }
    }

    void make(const Tap& ty, int screenRow, TargetLine& line) {
        line.pixels.resize(width_);
        if (!smooth_) {
            convertTexels<BPP>(texels_ + ty.i0 * rowBytes_, lo_, hi_, plain_, tint_, effect_, screenRow,
                               texelLine);
            for (size_t k = 0; k < width_; ++k)
                line.pixels[k] = texelLine[column[k]];
        } else {
            // The two source rows blended, then each pixel between its two neighbours on that line.
            lerpBytes(texels_ + ty.i0 * rowBytes_ + lo_ * BPP, texels_ + ty.i1 * rowBytes_ + lo_ * BPP,
                      static_cast<uint16_t>(ty.f), blended.data(), used_ * BPP);
            convertTexels<BPP>(blended.data(), 0, static_cast<uint32_t>(used_ - 1), true, tint_, effect_,
                               screenRow, texelLine);
            for (size_t k = 0; k < width_; ++k) {
                left[k] = texelLine[xs_[k].i0 - lo_];
                right[k] = texelLine[xs_[k].i1 - lo_];
            }
            lerpBytes(reinterpret_cast<const uint8_t*>(left.data()),
                      reinterpret_cast<const uint8_t*>(right.data()), weights.data(),
                      reinterpret_cast<uint8_t*>(line.pixels.data()), width_ * 4);
            if (!plain_)
                for (uint32_t& c : line.pixels)
                    c = shade(c, tint_, effect_, screenRow);
        }
        line.findRuns();
    }

  private:
    // Scratch rows kept per thread so a draw does not allocate; filled anew by every line, so no state.
    // Reached once per draw: each reach of a thread-local object goes through its initialiser's check.
    struct Scratch {
        std::vector<uint32_t> texelLine, left, right, column;
        std::vector<uint8_t> blended;
        std::vector<uint16_t> weights;
    };
    static Scratch& scratch() {
        static thread_local Scratch rows;
        return rows;
    }
    Scratch& scratch_ = scratch();
    std::vector<uint32_t>& texelLine = scratch_.texelLine;
    std::vector<uint32_t>& left = scratch_.left;
    std::vector<uint32_t>& right = scratch_.right;
    std::vector<uint32_t>& column = scratch_.column;
    std::vector<uint8_t>& blended = scratch_.blended;
    std::vector<uint16_t>& weights = scratch_.weights;

    const uint8_t* texels_;
    size_t rowBytes_;
    bool plain_;
    size_t width_;
    const std::vector<Tap>& xs_;
    Tint tint_;
    ShaderEffect effect_;
    bool smooth_;
    uint32_t lo_ = UINT32_MAX, hi_ = 0;
    size_t used_ = 0;
};

template <int BPP>
void drawByRows(RgbaImage& target, const PixelRect& px, const Texture2D& texture, const std::vector<Tap>& xs,
                const std::vector<Tap>& ys, Tint tint, ShaderEffect effect, bool smooth) {
    RowMaker<BPP> maker(texture, px, xs, tint, effect, smooth);
    static thread_local TargetLine line;
    maker.eachRow(
        px, ys, target.height(), []() -> TargetLine& { return line; },
        [&](int y) { line.writeTo(pixelAt(target, px.x0, y)); });
}

}  // namespace engine::raster::detail
