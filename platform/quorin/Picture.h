#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorin {

// Drawing on the machine's 4-bit picture (320x240, top row first, two pixels a byte, left pixel in the
// high nibble). Everything clips at the edges.
class Picture {
  public:
    explicit Picture(uint8_t* pixels) : pixels_(pixels) {}

    void clear(uint8_t colour);
    void plot(int x, int y, uint8_t colour);
    void fillRect(int x, int y, int width, int height, uint8_t colour);
    void frameRect(int x, int y, int width, int height, uint8_t colour);
    // A one-bit mask, rows of `bytesPerRow` bytes, high bit leftmost; set bits are drawn.
    void drawMask(const uint8_t* rows, int bytesPerRow, int height, int x, int y, uint8_t colour);
    // Text in the ROM's 8x8 font; characters it lacks are drawn blank.
    void drawText(const uint8_t* font, std::string_view text, int x, int y, uint8_t colour);

    static int glyphIndex(char c);

  private:
    uint8_t* pixels_;
};

// The picture as RGB24 through 16 colour entries of (R, G, B, 0), rows from the bottom up.
void pictureToRgb(const uint8_t* picture, const uint8_t* colours, uint8_t* rgb);

}  // namespace quorin
