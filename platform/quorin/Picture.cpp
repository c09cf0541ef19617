/*
 * Draws into a packed 4-bit picture in a buffer the caller owns, and converts such a picture to
 * RGB24. Masks and text end in plot, and rectangles in plot for odd edges and memset for whole
 * bytes, so clipping is decided only in plot and fillRect. pictureToRgb works apart from the
 * class, on raw picture bytes and a colour table.
 */
#include "platform/quorin/Picture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/quorin/MachineState.h"

namespace quorin {

namespace {
constexpr int kBytesPerRow = state::kWidth / 2;
}

// The colour goes into both nibbles, so 5 fills with 0x55. Video memory after the picture is left
// alone.
void Picture::clear(uint8_t colour) {
    std::memset(pixels_, (colour & 15) << 4 | (colour & 15), state::kPictureBytes);
}

void Picture::plot(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= state::kWidth || y >= state::kHeight)
        return;
    // x = 5 lands in the low nibble of byte 2; the high nibble, pixel 4, must survive the write.
    uint8_t& b = pixels_[y * kBytesPerRow + x / 2];
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (colour & 15))
                : static_cast<uint8_t>((b & 0x0F) | (colour & 15) << 4);
}

void Picture::fillRect(int x, int y, int width, int height, uint8_t colour) {
    // Clips to half-open ranges: x = -3 with width 10 becomes columns 0 to 6. An empty height
    // needs no check, because the row loop then does not run.
    int x0 = std::max(x, 0), x1 = std::min(x + width, state::kWidth);
    int y0 = std::max(y, 0), y1 = std::min(y + height, state::kHeight);
    if (x0 >= x1)
        return;
    uint8_t pair = static_cast<uint8_t>((colour & 15) << 4 | (colour & 15));
    for (int py = y0; py < y1; ++py) {
        // Odd ends share a byte with a pixel outside the rectangle, so they are plotted singly.
        // Columns 3 to 7 become one plot at 3 and a two-byte memset from byte 2.
        int left = x0, right = x1;
        if (left & 1)
            plot(left++, py, colour);
        if ((right & 1) && right > left)
            plot(--right, py, colour);
        if (right > left)
            std::memset(pixels_ + py * kBytesPerRow + left / 2, pair, static_cast<size_t>(right - left) / 2);
    }
}

void Picture::frameRect(int x, int y, int width, int height, uint8_t colour) {
    fillRect(x, y, width, 1, colour);
    fillRect(x, y + height - 1, width, 1, colour);
    fillRect(x, y, 1, height, colour);
    fillRect(x + width - 1, y, 1, height, colour);
}

// Clear bits leave the background as it is.
void Picture::drawMask(const uint8_t* rows, int bytesPerRow, int height, int x, int y, uint8_t colour) {
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < bytesPerRow * 8; ++col)
            if (rows[row * bytesPerRow + col / 8] & (0x80 >> (col % 8)))
                plot(x + col, y + row, colour);
}

// Index into a font of 8 bytes a glyph: 'A' is 10, 'Z' is 35. Lower case and space give -1.
int Picture::glyphIndex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return 10 + (c - 'A');
    switch (c) {
        case ':':
            return 37;
        case '-':
            return 38;
        case '!':
            return 39;
        default:
            return -1;
    }
}

void Picture::drawText(const uint8_t* font, std::string_view text, int x, int y, uint8_t colour) {
    for (char c : text) {
        int glyph = glyphIndex(c);
        if (glyph >= 0)
            drawMask(font + glyph * 8, 1, 8, x, y, colour);
        // Also advances past characters without a glyph, so the columns stay aligned.
        x += 8;
    }
}

void pictureToRgb(const uint8_t* picture, const uint8_t* colours, uint8_t* rgb) {
    // Two pixels a source byte: look both up at once.
    std::array<std::array<uint8_t, 6>, 256> pairs;
    // Byte 0x1F pairs entry 1 (offset 4) with entry 15 (offset 60).
    for (int b = 0; b < 256; ++b) {
        const uint8_t* left = colours + (b >> 4) * 4;
        const uint8_t* right = colours + (b & 15) * 4;
        pairs[b] = {left[0], left[1], left[2], right[0], right[1], right[2]};
    }
    for (int row = 0; row < state::kHeight; ++row) {
        // Output row 0 reads picture row 239.
        const uint8_t* src = picture + (state::kHeight - 1 - row) * kBytesPerRow;
        uint8_t* dst = rgb + static_cast<size_t>(row) * state::kWidth * 3;
        for (int i = 0; i < kBytesPerRow; ++i, dst += 6)
            std::memcpy(dst, pairs[src[i]].data(), 6);
    }
}

}  // namespace quorin
