/*
 * Builds a clip from a JSON manifest and answers questions about its timeline. load() finds the
 * file for a resource path, loadFile() reads it and hands the text and its folder to parse(),
 * which checks the values and decodes the audio. A failure travels back up as a null pointer plus
 * a reason. Whatever parse() returns has at least one segment, a positive length and a positive
 * frame rate, and frameCount() and colorAt() lean on that.
 */
#include "engine/video/VideoClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

// Lets a check report and leave in one statement; the reason is dropped when the caller passed no
// error pointer.
std::shared_ptr<VideoClip> fail(std::string* error, std::string reason) {
    if (error)
        *error = std::move(reason);
    return nullptr;
}

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color32> parseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return std::nullopt;
    uint8_t channels[4] = {0, 0, 0, 255};
    // The digits of a pair sit at i + 1 and i + 2, past the '#'. "#FFCC00" ends after i = 4, so
    // the alpha channel keeps its preset 255; nine characters also reach i = 6 and overwrite it.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned value = 0;
        for (char c : text.substr(i + 1, 2)) {
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                    : -1;
            if (digit < 0)
                return std::nullopt;
            // "CC" becomes 12, then 12 * 16 + 12 = 204.
            value = value * 16 + static_cast<unsigned>(digit);
        }
        channels[i / 2] = static_cast<uint8_t>(value);
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]};
}

// Nothing means the file could not be opened. An empty file gives an empty vector, which is left
// to the decoder to judge.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::shared_ptr<VideoClip> VideoClip::parse(std::string_view manifest, const std::filesystem::path& folder,
                                            std::string* error) {
    // The last argument turns off exceptions, so malformed text comes back as a discarded value.
    auto json = nlohmann::json::parse(manifest, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return fail(error, "video manifest is not a JSON object");
    auto clip = std::make_shared<VideoClip>();
    // A missing or non-integer size reads as 0, which the range check below refuses. That includes
    // 320.0, which the JSON library holds as a float.
    auto size = [&](const char* key) {
        return json.contains(key) && json[key].is_number_integer() ? json[key].get<long>() : 0L;
    };
    long width = size("width"), height = size("height");
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return fail(error, "video manifest needs a width and a height between 1 and 4096");
    clip->width_ = static_cast<int>(width);
    clip->height_ = static_cast<int>(height);
    // The rate may be left out, in which case the member's default of 30 stands.
    if (json.contains("frameRate")) {
        if (!json["frameRate"].is_number() || json["frameRate"].get<double>() <= 0 ||
            json["frameRate"].get<double>() > 240)
            return fail(error, "video manifest: frameRate must be a number between 0 and 240");
        clip->frameRate_ = json["frameRate"].get<double>();
    }
    if (!json.contains("segments") || !json["segments"].is_array() || json["segments"].empty())
        return fail(error, "video manifest needs a non-empty list of segments");
    for (size_t i = 0; i < json["segments"].size(); ++i) {
        const auto& segment = json["segments"][i];
        std::string where = "video manifest: segment " + std::to_string(i);
        // The type checks must stay ahead of get<double>(), which throws on a value that is not a
        // number.
        if (!segment.is_object() || !segment.contains("duration") || !segment["duration"].is_number() ||
            !(segment["duration"].get<double>() > 0) ||
            !(segment["duration"].get<double>() <= kMaxLengthSeconds))
            return fail(error, where + " needs a positive duration of at most " +
                                   std::to_string(static_cast<int>(kMaxLengthSeconds)) + " seconds");
        // A missing colour, one that is not a string and a badly written one all leave this empty,
        // so a single check covers them.
        std::optional<Color32> color;
        if (segment.contains("color") && segment["color"].is_string())
            color = parseColor(segment["color"].get<std::string>());
        if (!color)
            return fail(error, where + " needs a colour written #RRGGBB or #RRGGBBAA");
        clip->segments_.push_back({segment["duration"].get<double>(), *color});
        clip->length_ += clip->segments_.back().duration;
        // The sum is checked as well as each part: two segments of 2000 seconds pass one by one,
        // but the second brings the total to 4000 and the clip is refused.
        if (clip->length_ > kMaxLengthSeconds)
            return fail(error, "video manifest: the segments last longer than " +
                                   std::to_string(static_cast<int>(kMaxLengthSeconds)) + " seconds");
    }
    if (json.contains("audio")) {
        if (!json["audio"].is_array())
            return fail(error, "video manifest: audio must be a list of WAV files");
        for (const auto& name : json["audio"]) {
            if (!name.is_string())
                return fail(error, "video manifest: audio must be a list of WAV files");
            auto file = folder / name.get<std::string>();
            auto bytes = readFile(file);
            if (!bytes)
                return fail(error, "video audio track not found: " + file.string());
            std::string reason;
            auto track = AudioClip::decodeWav(*bytes, file.stem().string(), &reason);
            // One track that does not decode fails the whole clip.
            if (!track)
                return fail(error, "video audio track " + file.string() + ": " + reason);
            clip->audioTracks_.push_back(std::move(track));
        }
    }
    return clip;
}

std::shared_ptr<VideoClip> VideoClip::loadFile(const std::filesystem::path& file, std::string* error) {
    auto bytes = readFile(file);
    if (!bytes)
        return fail(error, "video file not found: " + file.string());
    std::string text(bytes->begin(), bytes->end());
    // A local reason is needed because the caller's pointer may be null and the file name has to
    // go in front of the text.
    std::string reason;
    auto clip = parse(text, file.parent_path(), &reason);
    if (!clip)
        return fail(error, file.string() + ": " + reason);
    return clip;
}

std::shared_ptr<VideoClip> VideoClip::load(const Resources& resources, std::string_view path) {
    auto file = resources.locate(path);
    // This message stands when the path cannot be located; loadFile() replaces it with a more
    // exact one when it fails.
    std::string error = "video clip not found: " + std::string(path);
    auto clip = file ? loadFile(*file, &error) : nullptr;
    if (!clip)
        Log::error(error);
    return clip;
}

long VideoClip::frameCount() const {
    return std::max(1L, static_cast<long>(std::ceil(length_ * frameRate_ - 1e-9)));
}

Color32 VideoClip::colorAt(double seconds) const {
    double start = 0;
    for (const auto& segment : segments_) {
        // After this addition the variable holds the segment's end, which belongs to the next
        // segment. With durations 1.5 and 2, a time of 1.5 gives the second colour; a negative
        // time gives the first.
        start += segment.duration;
        if (seconds < start)
            return segment.color;
    }
    return segments_.back().color;
}

}  // namespace engine
