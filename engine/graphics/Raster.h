#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/RgbaImage.h"
#include "engine/graphics/Texture2D.h"

// Drawing primitives of the software renderer. Every position is in screen pixels with the origin at
// the bottom-left corner of the picture, y upwards; a pixel is drawn when its centre lies inside the shape.
namespace engine::raster {

// Screen pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect intersect(const PixelRect& other) const;
    static PixelRect of(const RgbaImage& image) { return {0, 0, image.width(), image.height()}; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The pixels whose centres lie inside the rectangle, within clip.
PixelRect coveredPixels(Rect rect, const PixelRect& clip);

void fillRect(RgbaImage& target, Rect rect, Color color, const PixelRect& clip,
              ShaderEffect effect = ShaderEffect::None);

// Draws the uv part of the texture (texture coordinates, origin bottom-left) stretched over rect,
// multiplied by tint.
void drawTexture(RgbaImage& target, Rect rect, const Texture2D& texture, Rect uv, Color tint,
                 FilterMode filter, const PixelRect& clip, ShaderEffect effect = ShaderEffect::None);

// An 8-bit coverage mask (rows from the top) in one colour, its bottom-left pixel at (left, bottom).
void drawCoverage(RgbaImage& target, int left, int bottom, int width, int height, const uint8_t* coverage,
                  Color color, const PixelRect& clip);

struct Vertex {
    Vector2 position;
    Color color = Color::white();
    Vector2 uv;
};

// A filled triangle with colours (and texture coordinates, when a texture is given) blended across it.
// Shared edges of neighbouring triangles are drawn once.
void drawTriangle(RgbaImage& target, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Texture2D* texture, const PixelRect& clip, ShaderEffect effect = ShaderEffect::None);

// The same draws pixel by pixel: textures without the row reuse and the run copies, triangles testing
// every pixel of their bounding box. What the tests and benchmarks hold the draws above to, pixel for
// pixel.
namespace reference {
void drawTexture(RgbaImage& target, Rect rect, const Texture2D& texture, Rect uv, Color tint,
                 FilterMode filter, const PixelRect& clip, ShaderEffect effect = ShaderEffect::None);
void drawTriangle(RgbaImage& target, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Texture2D* texture, const PixelRect& clip, ShaderEffect effect = ShaderEffect::None);
}  // namespace reference

}  // namespace engine::raster
