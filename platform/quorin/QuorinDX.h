#pragma once

/* The native core's flat C interface (module QuorinDX, file libQuorinDX.so).
 *
 * Conventions: bool arguments and results are 32-bit integers (1 or 0; any non-zero result is true);
 * byte arrays are pointers valid for the call only, a null pointer standing for a missing array; strings
 * are NUL-terminated. Every entry point may be called from any thread at any time; the core locks
 * internally. Calls on a core without a started game do nothing and return 0 or false. */

#include <stdint.h>

#if defined(__GNUC__)
#define QUORIN_EXPORT __attribute__((visibility("default")))
#else
#define QUORIN_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Session. InitQuorin starts a play session afresh; ShutDownQuorin ends it. */
QUORIN_EXPORT void InitQuorin(void);
QUORIN_EXPORT void ShutDownQuorin(void);
/* Boots a ROM image; false (and nothing changed) for an image that is damaged, truncated or not one. */
QUORIN_EXPORT int32_t StartGameQuorin(const uint8_t* data, int32_t datasize);

/* Battery-backed memory. The file is read by LoadBram (a missing file means fresh memory) and written
 * atomically by SaveBram, which does nothing until LoadBram has read or found no file, so that an early
 * save cannot overwrite a file it never read. A new path or a new game must be loaded again. */
QUORIN_EXPORT void SetBramSavePath(const char* filepath);
QUORIN_EXPORT void LoadBram(void);
QUORIN_EXPORT void SaveBram(void);

/* Running. UpdateQuorin runs at most one frame, paced to 60 a second; while paused (between
 * OnPauseQuorin and OnResumeQuorin) or idle it waits briefly and returns without running one.
 * UpdateInMicroQuorin runs exactly one frame with the last inputs, paused or not, and then spends
 * deltatime microseconds (at most one second). UpdateSinglePlayQuorin runs one frame unless paused. */
QUORIN_EXPORT void UpdateQuorin(void);
QUORIN_EXPORT void UpdateInMicroQuorin(int32_t deltatime);
QUORIN_EXPORT void UpdateSinglePlayQuorin(void);
QUORIN_EXPORT void OnPauseQuorin(void);
QUORIN_EXPORT void OnResumeQuorin(void);
QUORIN_EXPORT void OnEnterBackGroundQuorin(void);
QUORIN_EXPORT void OnEnterForeGroundQuorin(void);

/* Pictures: 320 x 240 RGB24, rows from the bottom up (230,400 bytes). Nothing is written unless width
 * and height are 320 and 240. GetFrameRewindBufferQuorin shows the history going backwards, true while
 * it has an older frame; LoadGameReWindStateQuorin continues the game from the frame it reached.
 * SetupGameReWindStateQuorin keeps `second` seconds of history (0 switches it off). */
QUORIN_EXPORT void GetFrameBufferQuorin(uint8_t* buffer, int32_t width, int32_t height);
QUORIN_EXPORT int32_t GetFrameRewindBufferQuorin(uint8_t* buffer, int32_t width, int32_t height);
QUORIN_EXPORT void SetupGameReWindStateQuorin(int32_t second);
QUORIN_EXPORT void LoadGameReWindStateQuorin(void);
QUORIN_EXPORT void GetFirstPixelQuorin(uint8_t* buffer);

/* Input: key arrays of 13 bytes, byte i is 1 while button i is held (A, B, C, X, Y, Z, Start, Mode,
 * Up, Down, Left, Right, Rewind). A null array leaves that player's keys as they were. On the
 * three-button pad X, Y, Z and Mode are not read. */
QUORIN_EXPORT void UpdateInputQuorin(const uint8_t* player1, const uint8_t* player2);
QUORIN_EXPORT void UpdateInputP1Quorin(const uint8_t* player);
QUORIN_EXPORT void UpdateInputP2Quorin(const uint8_t* player);
QUORIN_EXPORT void EnableSixButtonControllQuorin(int32_t enable);

/* Sound: produced while enabled, focused, in the foreground and not paused. */
QUORIN_EXPORT void EnableSoundQuorin(int32_t enable);
QUORIN_EXPORT void UpdateContext(int32_t focusStatus);

/* Save states. The file is written atomically; LoadGameQuorin refuses (false, machine unchanged) a file
 * that is damaged or not a save of the game whose id `crc` names. */
QUORIN_EXPORT int32_t SaveGameQuorin(const char* filepath);
QUORIN_EXPORT int32_t LoadGameQuorin(const char* filepath, int32_t crc);
/* Machine state: exactly 140,620 bytes. A state of another game or not a state at all is ignored. */
QUORIN_EXPORT void GetStateQuorin(uint8_t* state);
QUORIN_EXPORT void SetStateQuorin(const uint8_t* state);
/* LZ4 blocks. Compression returns the length, 0 when it does not fit; decompression returns the
 * length, or -1 when the input is malformed or does not fill exactly maxDecompressedSize bytes. The
 * third argument of LZ4DeCompress is the length of the compressed input. */
QUORIN_EXPORT int32_t LZ4Compress(const uint8_t* source, uint8_t* dest, int32_t sourceSize,
                                  int32_t maxDestSize);
QUORIN_EXPORT int32_t LZ4DeCompress(const uint8_t* source, uint8_t* dest, int32_t decompressedSize,
                                    int32_t maxDecompressedSize);

/* Memory of the 24-bit big-endian address space: cartridge from 0 (read-only), battery memory at
 * 0x200000 (8 KiB), work memory at 0xFF0000 (64 KiB); other addresses read 0 and ignore writes.
 * isDecimal reads the stored nibbles as binary-coded decimal digits. */
QUORIN_EXPORT int32_t GetValueAtQuorin(uint32_t address, int32_t isShort, int32_t isDecimal);
QUORIN_EXPORT void WriteValueAtQuorin(uint32_t address, uint32_t value, int32_t isShort);
QUORIN_EXPORT uint8_t GetByteAtQuorin(uint32_t address);
QUORIN_EXPORT void WriteByteAtQuorin(uint32_t address, uint32_t value);
/* The loaded ROM image by offset; patches take effect at once. */
QUORIN_EXPORT uint8_t GetRomAtQuorin(uint32_t address);
QUORIN_EXPORT void WriteRomAtQuorin(uint32_t address, uint8_t value);

/* For a desktop front: receives each frame's sound (mono, signed 16-bit, at sampleRate) on the thread
 * that runs the frame. Null removes it; after the call returns the old receiver is not called again.
 * The receiver must not call the core; it stays set across sessions. Without one the samples are
 * counted and dropped. */
typedef void (*QuorinSoundSink)(const int16_t* samples, int32_t count, int32_t sampleRate, void* user);
QUORIN_EXPORT void SetSoundSinkQuorin(QuorinSoundSink sink, void* user);
QUORIN_EXPORT uint64_t GetSoundSampleCountQuorin(void);

/* For measurements: the frames run since InitQuorin; player1Keys (13 bytes, may be null) receives the
 * player-1 keys the last of them ran with. */
QUORIN_EXPORT uint64_t GetFrameCountQuorin(uint8_t* player1Keys);

#ifdef __cplusplus
}
#endif
