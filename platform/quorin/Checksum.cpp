#include "platform/quorin/Checksum.h"

#include <zlib.h>

namespace quorin {

uint32_t crc32Of(std::span<const uint8_t> bytes, uint32_t crc) {
    // zlib takes lengths as uInt; feed large inputs in pieces.
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    uLong value = crc;
    while (left > 0) {
        uInt piece = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
        value = ::crc32(value, p, piece);
        p += piece;
        left -= piece;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace quorin
