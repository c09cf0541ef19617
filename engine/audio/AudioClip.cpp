/*
 * Turns WAV bytes into clips of float samples. load fetches the bytes from the resources and hands
 * them to decodeWav, which walks the chunks, checks the format and builds the clip through the
 * constructor. The decoder answers bad input with a null pointer and a reason, which load logs,
 * while the constructor throws; decodeWav therefore checks channels and rate before it constructs.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Little-endian whatever the host's byte order: 44 AC 00 00 gives 0xAC44, 44100. The top byte is
// cast before its shift because 128 or more, shifted by 24, does not fit a signed int.
uint32_t readU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

struct WavFormat {
    uint16_t encoding = 0, channels = 0, bitsPerSample = 0;
    uint32_t sampleRate = 0;
};

std::shared_ptr<AudioClip> fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), sampleRate_(sampleRate), samples_(std::move(samples)) {
    if (channels_ < 1 || channels_ > 2)
        throw std::invalid_argument("audio clips have one or two channels");
    if (sampleRate_ <= 0)
        throw std::invalid_argument("audio clip sample rate must be positive");
    // Drops a trailing partial frame: 5 stereo samples become 4. The modulo needs the channel
    // check above, which rules out zero.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

std::shared_ptr<AudioClip> AudioClip::decodeWav(std::span<const uint8_t> bytes, std::string name,
                                                std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail(error, "not a WAV file");
    std::optional<WavFormat> format;
    std::span<const uint8_t> data;
    bool haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + at;
        size_t declared = readU32(header + 4);
        // The loop condition guarantees 8 header bytes, so this subtraction cannot wrap below
        // zero.
        size_t available = bytes.size() - at - 8;
        size_t size = std::min(declared, available);  // a cut-off last chunk keeps what is there
        const uint8_t* body = header + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size < 16)
                return fail(error, "WAV format chunk too short");
            // The last field read ends at byte 16, hence the minimum above. A later format chunk
            // replaces an earlier one, whereas the first data chunk wins.
            format = WavFormat{readU16(body), readU16(body + 2), readU16(body + 14), readU32(body + 4)};
        } else if (std::memcmp(header, "data", 4) == 0 && !haveData) {
            data = {body, size};
            haveData = true;
        }
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    // Checked only after the walk, so the data chunk may come before the format chunk.
    if (!format)
        return fail(error, "WAV file without a format chunk");
    if (!haveData)
        return fail(error, "WAV file without a data chunk");
    if (format->encoding != 1 || format->bitsPerSample != 16)
        return fail(error, "unsupported WAV encoding (only 16-bit PCM is read)");
    if (format->channels < 1 || format->channels > 2)
        return fail(error, "WAV files must be mono or stereo");
    if (format->sampleRate == 0 || format->sampleRate > 384000)
        return fail(error, "bad WAV sample rate");
    size_t frameBytes = 2u * format->channels;
    // Rounds down: 10 bytes of stereo data make 2 frames of 4 bytes, and the last 2 bytes are
    // dropped.
    size_t frames = data.size() / frameBytes;
    std::vector<float> samples(frames * format->channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(static_cast<int16_t>(readU16(data.data() + 2 * i))) / 32768.0f;
    return std::make_shared<AudioClip>(std::move(name), format->channels,
                                       static_cast<int>(format->sampleRate), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::load(const Resources& resources, std::string_view path) {
    auto bytes = resources.loadBytes(path);
    if (!bytes) {
        Log::error("audio clip not found: " + std::string(path));
        return nullptr;
    }
    std::string reason;
    // Without a slash, npos + 1 wraps to 0 and the whole path becomes the name.
    auto name = std::string(path.substr(path.find_last_of('/') + 1));
    auto clip = decodeWav(*bytes, std::move(name), &reason);
    if (!clip)
        Log::error("audio clip " + std::string(path) + ": " + reason);
    return clip;
}

}  // namespace engine
