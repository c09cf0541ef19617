#include "engine/graphics/KeptDraws.h"

#include <list>
#include <optional>

#include "engine/graphics/RasterRows.h"

namespace engine::raster::detail {

namespace {

// A draw's target lines are kept with everything they were made from: the sampling taps, the tint, the
// effect, the target's height and a copy of the texels read. A draw that matches one in all of these (the
// texels compared byte for byte, so a texture changed in place is seen) lays down the kept lines again.
struct KeptDraw {
    const Texture2D* texture = nullptr;
    int textureWidth = 0, targetHeight = 0;
    PixelRect px;
    std::vector<Tap> xs, ys;
    Tint tint{};
    ShaderEffect effect = ShaderEffect::None;
    bool smooth = false;
    std::vector<uint8_t> texels;  // the rows the draw reads, columns lo..hi of each
    std::vector<TargetLine> lines;
    std::vector<uint32_t> lineOfRow;

    size_t bytes() const {
        size_t n = texels.size() + lineOfRow.size() * 4 + (xs.size() + ys.size()) * sizeof(Tap);
        for (const TargetLine& line : lines)
            n += line.pixels.size() * 4;
        return n;
    }
};

bool sameTaps(const std::vector<Tap>& a, const std::vector<Tap>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Tap)) == 0;
}

// The texels a draw reads: rows first..last of the taps, columns lo..hi of each.
struct ReadTexels {
    uint32_t first = UINT32_MAX, last = 0, lo = 0, hi = 0;

    ReadTexels(const std::vector<Tap>& ys, uint32_t lo_, uint32_t hi_) : lo(lo_), hi(hi_) {
        for (const Tap& t : ys) {
            first = std::min({first, t.i0, t.i1});
            last = std::max({last, t.i0, t.i1});
        }
    }
    size_t span() const { return size_t{hi - lo + 1} * 4; }
    const uint8_t* row(const Texture2D& texture, uint32_t r) const {
        return texture.rawData().data() + size_t{r} * static_cast<size_t>(texture.width()) * 4 + lo * 4;
    }
    void copy(const Texture2D& texture, std::vector<uint8_t>& out) const {
        out.resize(size_t{last - first + 1} * span());
        for (uint32_t r = first; r <= last; ++r)
            std::memcpy(out.data() + size_t{r - first} * span(), row(texture, r), span());
    }
    bool same(const Texture2D& texture, const std::vector<uint8_t>& kept) const {
        if (kept.size() != size_t{last - first + 1} * span())
            return false;
        for (uint32_t r = first; r <= last; ++r)
            if (std::memcmp(kept.data() + size_t{r - first} * span(), row(texture, r), span()) != 0)
                return false;
        return true;
    }
};

class KeptDraws {
  public:
    static constexpr size_t kMostDraws = 48;
    static constexpr size_t kMostBytes = 24u << 20;
    // A draw larger than this is made anew each time (a full-screen picture changes with every frame).
    static constexpr size_t kLargestDraw = 2u << 20;

    void draw(RgbaImage& target, const PixelRect& px, const Texture2D& texture, const std::vector<Tap>& xs,
              const std::vector<Tap>& ys, Tint tint, ShaderEffect effect, bool smooth) {
        RowMaker<4> maker(texture, px, xs, tint, effect, smooth);
        ReadTexels read(ys, maker.lo(), maker.hi());
        auto kept = find(target, px, texture, xs, ys, tint, effect, smooth, read);
        if (kept == draws_.end()) {
            kept = make(maker, target, px, texture, xs, ys, tint, effect, smooth, read);
        } else {
            draws_.splice(draws_.begin(), draws_, kept);
        }
        for (int y = px.y0; y < px.y1; ++y)
            kept->lines[kept->lineOfRow[static_cast<size_t>(y - px.y0)]].writeTo(pixelAt(target, px.x0, y));
        trim();
    }

  private:
    std::list<KeptDraw>::iterator find(const RgbaImage& target, const PixelRect& px, const Texture2D& texture,
                                       const std::vector<Tap>& xs, const std::vector<Tap>& ys, Tint tint,
                                       ShaderEffect effect, bool smooth, const ReadTexels& read) {
        for (auto it = draws_.begin(); it != draws_.end(); ++it) {
            const KeptDraw& d = *it;
            if (d.texture == &texture && d.textureWidth == texture.width() &&
                d.targetHeight == target.height() && d.px == px && d.tint.r == tint.r && d.tint.g == tint.g &&
                d.tint.b == tint.b && d.tint.a == tint.a && d.effect == effect && d.smooth == smooth &&
                sameTaps(d.xs, xs) && sameTaps(d.ys, ys) && read.same(texture, d.texels))
                return it;
        }
        return draws_.end();
    }

    std::list<KeptDraw>::iterator make(RowMaker<4>& maker, const RgbaImage& target, const PixelRect& px,
                                       const Texture2D& texture, const std::vector<Tap>& xs,
                                       const std::vector<Tap>& ys, Tint tint, ShaderEffect effect,
                                       bool smooth, const ReadTexels& read) {
        KeptDraw d{&texture, texture.width(), target.height(), px, xs, ys, tint, effect, smooth, {}, {}, {}};
        read.copy(texture, d.texels);
        maker.eachRow(
            px, ys, target.height(), [&]() -> TargetLine& { return d.lines.emplace_back(); },
            [&](int) { d.lineOfRow.push_back(static_cast<uint32_t>(d.lines.size() - 1)); });
        bytes_ += d.bytes();
        draws_.push_front(std::move(d));
        return draws_.begin();
    }

    void trim() {
        while (!draws_.empty() && (draws_.size() > kMostDraws || bytes_ > kMostBytes)) {
            bytes_ -= draws_.back().bytes();
            draws_.pop_back();
        }
    }

    std::list<KeptDraw> draws_;  // the most recently used first
    size_t bytes_ = 0;
};

// The bytes of the lines a draw keeps: one line for each run of rows that take the same source rows
// (every row under scanlines, whose colour changes from row to row).
size_t keptBytes(const PixelRect& px, const std::vector<Tap>& ys, ShaderEffect effect) {
    size_t lines = ys.empty() ? 0 : 1;
    for (size_t k = 1; k < ys.size(); ++k)
        if (effect == ShaderEffect::Scanlines || ys[k].i0 != ys[k - 1].i0 || ys[k].i1 != ys[k - 1].i1 ||
            ys[k].f != ys[k - 1].f)
            ++lines;
    return lines * static_cast<size_t>(px.x1 - px.x0) * 4;
}

}  // namespace

// An RGBA picture whose lines are small enough to keep is drawn through the kept draws (a full-screen
// shade stretched from a few texels keeps a few lines); anything else by rows.
void drawRgba(RgbaImage& target, const PixelRect& px, const Texture2D& texture, const std::vector<Tap>& xs,
              const std::vector<Tap>& ys, Tint tint, ShaderEffect effect, bool smooth) {
    static thread_local KeptDraws kept;
    if (keptBytes(px, ys, effect) > KeptDraws::kLargestDraw)
        drawByRows<4>(target, px, texture, xs, ys, tint, effect, smooth);
    else
        kept.draw(target, px, texture, xs, ys, tint, effect, smooth);
}

}  // namespace engine::raster::detail
