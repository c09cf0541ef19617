#pragma once

#include <vector>

#include "engine/graphics/RasterPixels.h"

namespace engine::raster::detail {

// Draws an RGBA texture by rows. The controls over a picture are the same textures at the same places
// frame after frame: a draw small enough to keep lays down the target lines an earlier draw made when
// everything they came from is the same (see KeptDraws.cpp).
void drawRgba(RgbaImage& target, const PixelRect& px, const Texture2D& texture, const std::vector<Tap>& xs,
              const std::vector<Tap>& ys, Tint tint, ShaderEffect effect, bool smooth);

}  // namespace engine::raster::detail
