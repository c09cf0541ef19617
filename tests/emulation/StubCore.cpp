// A deliberately incomplete core: a few entry points with scripted results, and none of the others.
#include <cstdint>
#include <cstring>

// C linkage keeps the names unmangled, so that a lookup by name finds them.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
int32_t compressResult = 0;
int32_t decompressResult = 0;
// Stays -1 until the first decompression, so "never called" differs from a length of 0.
int32_t lastDecompressInput = -1;
int32_t setStateCalls = 0;
}  // namespace

STUB_EXPORT void InitQuorin() {}
STUB_EXPORT void GetStateQuorin(uint8_t* state) {
    // The caller's buffer must hold the full 140620 bytes.
    std::memset(state, 7, 140620);
}
STUB_EXPORT void SetStateQuorin(const uint8_t*) {
    ++setStateCalls;
}
// Touches neither buffer; only the scripted return value reaches the caller.
STUB_EXPORT int32_t LZ4Compress(const uint8_t*, uint8_t*, int32_t, int32_t) {
    return compressResult;
}
STUB_EXPORT int32_t LZ4DeCompress(const uint8_t*, uint8_t*, int32_t compressedSize, int32_t) {
    lastDecompressInput = compressedSize;
    return decompressResult;
}

STUB_EXPORT void StubSetResults(int32_t compress, int32_t decompress) {
    compressResult = compress;
    decompressResult = decompress;
}
STUB_EXPORT int32_t StubLastDecompressInput() {
    return lastDecompressInput;
}
STUB_EXPORT int32_t StubSetStateCalls() {
    return setStateCalls;
}
