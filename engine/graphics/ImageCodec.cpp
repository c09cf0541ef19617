/*
 * Turns PNG and JPEG bytes into textures, and textures or pictures into PNG bytes and files,
 * through libpng's simplified interface and libjpeg. The decoders check the signature, refuse
 * pictures over a common pixel limit before making the pixel buffer, and store the rows bottom-up.
 * Both encoders end in one routine, where the sign of the stride decides the row order. libjpeg
 * reports fatal errors through a callback, which jumps back into decodeJpegInto so that they
 * become ordinary failures.
 */
#include "engine/graphics/ImageCodec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "engine/core/Files.h"

namespace engine::image {

namespace {

void fail(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// Keeps decoders from allocating a picture that a damaged header claims to be huge.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

// The manager must stay the first member: libjpeg keeps a pointer to it, and onJpegError casts
// that pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// An error_exit callback must not return to libjpeg, and the library's own one ends the process.
// This one formats the message while info is still intact, then jumps to the setjmp in
// decodeJpegInto.
void onJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void onJpegMessage(j_common_ptr) {}  // warnings are not worth a line on stderr

// Decodes into out (bottom-up RGB rows). Only plain C data lives across the setjmp, as longjmp demands.
bool decodeJpegInto(const uint8_t* bytes, size_t size, std::vector<uint8_t>& out, int& width, int& height,
                    char* message) {
    jpeg_decompress_struct info;
    JpegError err;
    info.err = jpeg_std_error(&err.manager);
    err.manager.error_exit = onJpegError;
    err.manager.output_message = onJpegMessage;
    err.message[0] = '\0';
    // setjmp gives 0 when first passed and 1 when onJpegError jumps here, so it stands before the
    // first libjpeg call that may fail. The message is copied out because err goes with this
    // frame; the caller's buffer must hold JMSG_LENGTH_MAX bytes.
    if (setjmp(err.jump)) {
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        message[JMSG_LENGTH_MAX - 1] = '\0';
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which fills in the defaults, and before the start, which acts on
    // it. It holds the output to the three bytes per pixel that out is sized for.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is settled once decompression has started, and out has not been sized yet.
    if (static_cast<uint64_t>(info.output_width) * info.output_height > kMaxPixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "picture too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    while (info.output_scanline < info.output_height) {
        // Rows arrive top first; textures keep the bottom row first.
        size_t row = static_cast<size_t>(height) - 1 - info.output_scanline;
        // With a height of 4, scanline 0 goes to row 3 and scanline 3 to row 0.
        // jpeg_read_scanlines advances output_scanline, which is what ends the loop.
        JSAMPROW target = out.data() + row * static_cast<size_t>(width) * 3;
        jpeg_read_scanlines(&info, &target, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

bool isPng(const uint8_t* bytes, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return bytes && size >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

bool isJpeg(const uint8_t* bytes, size_t size) {
    return bytes && size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::shared_ptr<Texture2D> decodePng(const uint8_t* bytes, size_t size, std::string* error) {
    if (!isPng(bytes, size)) {
        fail(error, "not a PNG file");
        return nullptr;
    }
    png_image image;
    // libpng expects the struct zeroed, with only the version filled in, before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        fail(error, std::string("PNG: ") + image.message);
        return nullptr;
    }
    // The product is taken in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
        // Reading has begun, so libpng holds state that must be released when leaving early.
        png_image_free(&image);
        fail(error, "PNG: picture too large");
        return nullptr;
    }
    // libpng converts palette, gray and 16-bit pictures to this format, so the texture gets four
    // bytes per pixel whatever the file holds.
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height),
                                               TextureFormat::RGBA32);
    // A negative stride makes libpng store the rows bottom-up.
    auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // The pointer is the start of the buffer even with a negative stride; libpng finds the last
    // row itself.
    if (!png_image_finish_read(&image, nullptr, texture->rawData().data(), stride, nullptr)) {
        fail(error, std::string("PNG: ") + image.message);
        png_image_free(&image);
        return nullptr;
    }
    texture->apply();
    return texture;
}

std::shared_ptr<Texture2D> decodeJpeg(const uint8_t* bytes, size_t size, std::string* error) {
    if (!isJpeg(bytes, size)) {
        fail(error, "not a JPEG file");
        return nullptr;
    }
    // The vector lives here, outside the frame that longjmp returns to, so it is destroyed
    // normally after a decoding error.
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    if (!decodeJpegInto(bytes, size, pixels, width, height, message)) {
        fail(error, std::string("JPEG: ") + message);
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24);
    texture->rawData() = std::move(pixels);
    texture->apply();
    return texture;
}

std::shared_ptr<Texture2D> decode(const uint8_t* bytes, size_t size, std::string* error) {
    // The signature alone picks the decoder; a damaged PNG fails as a PNG and is not tried as a
    // JPEG.
    if (isPng(bytes, size))
        return decodePng(bytes, size, error);
    if (isJpeg(bytes, size))
        return decodeJpeg(bytes, size, error);
    fail(error, "neither a PNG nor a JPEG file");
    return nullptr;
}

namespace {
std::vector<uint8_t> encode(const uint8_t* pixels, int width, int height, png_uint_32 format,
                            png_int_32 stride, std::string* error) {
    if (width <= 0 || height <= 0) {
        fail(error, "PNG: empty picture");
        return {};
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the size needed; the second call writes the
    // bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, stride, nullptr)) {
        fail(error, std::string("PNG: ") + image.message);
        return {};
    }
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels, stride, nullptr)) {
        fail(error, std::string("PNG: ") + image.message);
        return {};
    }
    // size now holds the count of bytes written, so the vector ends where the file does.
    out.resize(size);
    return out;
}
}  // namespace

std::vector<uint8_t> encodePng(const Texture2D& texture, std::string* error) {
    bool rgb = texture.format() == TextureFormat::RGB24;
    // The length of a row in bytes: a width of 10 gives 30 for RGB24 and 40 otherwise.
    auto stride = static_cast<png_int_32>(texture.width() * (rgb ? 3 : 4));
    // Textures are stored bottom row first; the file wants the top row first.
    return encode(texture.rawData().data(), texture.width(), texture.height(),
                  rgb ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA, -stride, error);
}

std::vector<uint8_t> encodePng(const RgbaImage& picture, std::string* error) {
    // The stride stays positive here, so the picture's first row becomes the top row of the file.
    return encode(picture.data(), picture.width(), picture.height(), PNG_FORMAT_RGBA,
                  static_cast<png_int_32>(picture.stride()), error);
}

bool writePng(const std::filesystem::path& path, const RgbaImage& picture, std::string* error) {
    auto bytes = encodePng(picture, error);
    // Empty bytes mean that encoding failed and error already has the reason; nothing is written
    // to path.
    if (bytes.empty())
        return false;
    if (!files::writeAtomic(path, bytes)) {
        fail(error, "cannot write " + path.string());
        return false;
    }
    return true;
}

}  // namespace engine::image
