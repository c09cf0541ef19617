/*
 * Checks PNG encoding and the decoding of PNG and JPEG bytes, with most of the attention on row
 * order. Textures count rows from the bottom, while image files and the frame buffer count from
 * the top, so the codec has to flip in some paths and not in others. PNG input comes from the
 * codec's own encoder, but JPEG input is built directly with libjpeg, which gives the decoder data
 * with a known top and bottom.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "engine/graphics/ImageCodec.h"

using engine::Color32;
using engine::Texture2D;
using engine::TextureFormat;

namespace {

// A JPEG of the given size whose top half is red and bottom half blue, written by libjpeg itself.
std::vector<uint8_t> redOverBlueJpeg(int width, int height) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // Set before jpeg_create_compress, which already reports its errors through this handler.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from in_color_space, so that field has to be filled in first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (info.next_scanline < info.image_height) {
        bool top = info.next_scanline < info.image_height / 2;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = top ? 255 : 0;
            row[x * 3 + 1] = 0;
            row[x * 3 + 2] = top ? 0 : 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The buffer pointer and size are final only after jpeg_finish_compress. libjpeg allocated
    // this memory and leaves it to the caller, hence the copy and the free.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

}  // namespace

TEST(ImageCodec, PngRoundTripKeepsPixelsAndRowOrder) {
    // Unequal sides expose swapped axes, and pixels in different corners expose a flip made in
    // only one direction.
    Texture2D texture(3, 2, TextureFormat::RGBA32);
    texture.setPixel(0, 0, {255, 0, 0, 255});  // bottom-left
    texture.setPixel(2, 1, {0, 0, 255, 128});  // top-right, half transparent
    texture.setPixel(1, 1, {10, 200, 30, 255});
    std::string error;
    auto png = engine::image::encodePng(texture, &error);
    ASSERT_FALSE(png.empty()) << error;
    EXPECT_TRUE(engine::image::isPng(png.data(), png.size()));

    auto decoded = engine::image::decode(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width(), 3);
    EXPECT_EQ(decoded->height(), 2);
    EXPECT_EQ(decoded->format(), TextureFormat::RGBA32);
    EXPECT_EQ(decoded->rawData(), texture.rawData());
}

TEST(ImageCodec, RgbTextureAndFrameBufferEncodeWithTheirOwnRowOrders) {
    Texture2D rgb(2, 2, TextureFormat::RGB24);
    rgb.setPixel(0, 1, {1, 2, 3, 255});  // top-left of the picture
    auto fromTexture = engine::image::decode(engine::image::encodePng(rgb));
    ASSERT_TRUE(fromTexture);
    // RGB24 stores no alpha, so the decoded pixel reads as fully opaque.
    EXPECT_EQ(fromTexture->getPixel(0, 1), (Color32{1, 2, 3, 255}));

    engine::RgbaImage frame(2, 2);
    frame.setPixel(0, 0, {9, 8, 7, 255});  // row 0 is the top row
    auto fromFrame = engine::image::decode(engine::image::encodePng(frame));
    ASSERT_TRUE(fromFrame);
    // With two rows, frame row 0 becomes texture row 2 - 1 - 0 = 1.
    EXPECT_EQ(fromFrame->getPixel(0, 1), (Color32{9, 8, 7, 255}))
        << "the frame's top row is the texture's last";
}

TEST(ImageCodec, JpegDecodesToRgbWithTheBottomRowFirst) {
    auto bytes = redOverBlueJpeg(16, 16);
    std::string error;
    auto texture = engine::image::decode(bytes, &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->format(), TextureFormat::RGB24);
    // In a 16-row picture, texture row 2 is file row 13, in the blue half, and texture row 13 is
    // file row 2, in the red half. Both lie away from the colour edge, where JPEG compression
    // blurs, and the loose limits allow for its losses.
    Color32 bottom = texture->getPixel(8, 2), top = texture->getPixel(8, 13);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 60);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 60);
}

TEST(ImageCodec, BadBytesFailWithAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> png = engine::image::encodePng(Texture2D(4, 4));
    // Keeps the PNG signature, so the failure has to come from the missing data rather than from
    // format detection.
    std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + static_cast<ptrdiff_t>(png.size() / 2));
    auto jpeg = redOverBlueJpeg(8, 8);
    std::vector<uint8_t> truncatedJpeg(jpeg.begin(), jpeg.begin() + 20);
    for (const Case& c : {Case{"empty", {}}, Case{"text", {'h', 'e', 'l', 'l', 'o'}},
                          Case{"half a png", truncatedPng}, Case{"a jpeg header only", truncatedJpeg}}) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_EQ(engine::image::decode(c.bytes, &error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}
