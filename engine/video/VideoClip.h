#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/graphics/Texture2D.h"

namespace engine {

class Resources;

// A video in the app's own format: a JSON manifest that gives the picture size, the frame rate, a list
// of segments (each shows one colour for its duration) and optionally WAV files for its audio tracks,
// named relative to the manifest:
//   {"width": 320, "height": 180, "frameRate": 30,
//    "segments": [{"duration": 1.5, "color": "#000000"}, {"duration": 2, "color": "#FFCC00FF"}],
//    "audio": ["logo.wav"]}
class VideoClip {
  public:
    struct Segment {
        double duration;
        Color32 color;
    };

    // The longest clip (and so segment) a manifest may describe.
    static constexpr double kMaxLengthSeconds = 3600;

    // Nothing, with the reason in *error, for a manifest that does not describe a playable clip.
    static std::shared_ptr<VideoClip> parse(std::string_view manifest, const std::filesystem::path& folder,
                                            std::string* error = nullptr);
    static std::shared_ptr<VideoClip> loadFile(const std::filesystem::path& file,
                                               std::string* error = nullptr);
    // From the resources ("Video/logo"); nothing, logged, when missing or unreadable.
    static std::shared_ptr<VideoClip> load(const Resources& resources, std::string_view path);

    int width() const { return width_; }
    int height() const { return height_; }
    double frameRate() const { return frameRate_; }
    double length() const { return length_; }
    long frameCount() const;
    const std::vector<Segment>& segments() const { return segments_; }
    const std::vector<std::shared_ptr<AudioClip>>& audioTracks() const { return audioTracks_; }
    // The picture's colour at a time of the clip (the last segment's past the end).
    Color32 colorAt(double seconds) const;

  private:
    int width_ = 0;
    int height_ = 0;
    double frameRate_ = 30;
    double length_ = 0;
    std::vector<Segment> segments_;
    std::vector<std::shared_ptr<AudioClip>> audioTracks_;
};

}  // namespace engine
