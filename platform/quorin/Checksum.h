#pragma once

#include <cstdint>
#include <span>

namespace quorin {

// CRC-32 (the zlib polynomial), continued from `crc` so that several pieces can be summed as one.
uint32_t crc32Of(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace quorin
