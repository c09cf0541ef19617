/*
 * Validates and builds ROM images, which are a fixed header with big-endian numbers followed by
 * the body. checkRomImage and encodeRomImage share the header offsets and romChecksum, so the
 * layout must change for both together.
 */
#include "platform/quorin/RomImage.h"

#include <algorithm>
#include <cstring>

#include "platform/quorin/BigEndian.h"
#include "platform/quorin/Checksum.h"

namespace quorin {

namespace {
constexpr uint8_t kMagic[4] = {'Q', 'R', 'O', 'M'};

// A field filled to its last byte has no terminating zero; the whole field is then the text.
std::string fixedText(std::span<const uint8_t> field) {
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    return std::string(field.begin(), end);
}

// Longer text is cut to the field, and shorter text is padded with zeros.
void putFixedText(uint8_t* field, size_t size, const std::string& text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(size, text.size()));
}
}  // namespace

// Leaves out the header from the checksum field onwards, since a checksum cannot cover itself; the
// first CRC is carried into the body's.
uint32_t romChecksum(std::span<const uint8_t> image) {
    if (image.size() < rom::kHeaderSize)
        return 0;
    uint32_t crc = crc32Of(image.first(rom::kChecksumOffset));
    return crc32Of(image.subspan(rom::kHeaderSize), crc);
}

// The length test comes first because the header reads depend on it. info is filled only on Ok.
RomCheck checkRomImage(std::span<const uint8_t> image, RomInfo* info) {
    if (image.size() < rom::kHeaderSize)
        return RomCheck::TooShort;
    const uint8_t* h = image.data();
    if (std::memcmp(h, kMagic, sizeof kMagic) != 0)
        return RomCheck::BadMagic;
    if (be::load16(h + 4) != rom::kFormatVersion || be::load16(h + 6) != rom::kHeaderSize)
        return RomCheck::BadVersion;
    // In 64 bits the sum with the header size cannot wrap, even for a stated 0xFFFFFFFF.
    uint64_t bodySize = be::load32(h + rom::kBodySizeOffset);
    if (rom::kHeaderSize + bodySize != image.size())
        return image.size() < rom::kHeaderSize + bodySize ? RomCheck::TooShort : RomCheck::BadSize;
    if (be::load32(h + rom::kChecksumOffset) != romChecksum(image))
        return RomCheck::BadChecksum;
    if (image.size() < rom::kMinImageSize)
        return RomCheck::TooSmall;
    if (info) {
        info->title = fixedText(image.subspan(rom::kTitleOffset, rom::kTitleSize));
        info->region = fixedText(image.subspan(rom::kRegionOffset, rom::kRegionSize));
        info->gameId = be::load32(h + rom::kGameIdOffset);
    }
    return RomCheck::Ok;
}

std::vector<uint8_t> encodeRomImage(const RomInfo& info, std::span<const uint8_t> body) {
    std::vector<uint8_t> image(rom::kHeaderSize + body.size(), 0);
    uint8_t* h = image.data();
    std::memcpy(h, kMagic, sizeof kMagic);
    be::store16(h + 4, rom::kFormatVersion);
    be::store16(h + 6, rom::kHeaderSize);
    putFixedText(h + rom::kTitleOffset, rom::kTitleSize, info.title);
    putFixedText(h + rom::kRegionOffset, rom::kRegionSize, info.region);
    be::store32(h + rom::kGameIdOffset, info.gameId);
    be::store32(h + rom::kBodySizeOffset, static_cast<uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), image.begin() + rom::kHeaderSize);
    // Comes last, as the checksum covers the fields and the body written above.
    be::store32(h + rom::kChecksumOffset, romChecksum(image));
    return image;
}

}  // namespace quorin
