#pragma once

#include <cstdint>

namespace quorin {

// LZ4 block compression. Both return the output length; compression returns 0 when the result does not
// fit, decompression -1 when the input is malformed or does not fill the whole output buffer.
int32_t lz4Compress(const uint8_t* source, uint8_t* dest, int32_t sourceSize, int32_t maxDestSize);
int32_t lz4DecompressWhole(const uint8_t* source, uint8_t* dest, int32_t compressedSize, int32_t destSize);

}  // namespace quorin
