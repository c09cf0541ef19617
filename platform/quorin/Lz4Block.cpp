/*
 * Guards the LZ4 block calls, turning null buffers and sizes of zero or less into the failure
 * value before the library is reached.
 */
#include "platform/quorin/Lz4Block.h"

#include <lz4.h>

namespace quorin {

int32_t lz4Compress(const uint8_t* source, uint8_t* dest, int32_t sourceSize, int32_t maxDestSize) {
    if (!source || !dest || sourceSize <= 0 || maxDestSize <= 0)
        return 0;
    return LZ4_compress_default(reinterpret_cast<const char*>(source), reinterpret_cast<char*>(dest),
                                sourceSize, maxDestSize);
}

int32_t lz4DecompressWhole(const uint8_t* source, uint8_t* dest, int32_t compressedSize, int32_t destSize) {
    if (!source || !dest || compressedSize <= 0 || destSize <= 0)
        return -1;
    int n = LZ4_decompress_safe(reinterpret_cast<const char*>(source), reinterpret_cast<char*>(dest),
                                compressedSize, destSize);
    // A block that decodes to 90 bytes for a destSize of 100 fails too; the library's own errors
    // are negative and so never match.
    return n == destSize ? n : -1;
}

}  // namespace quorin
