#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Signal.h"
#include "engine/graphics/Texture2D.h"
#include "engine/video/VideoClip.h"

namespace engine {

class VideoAudioTrack;

// Plays a video clip (VideoClip) given directly or by file path, on real (unscaled) time. Preparing
// reads the clip; it completes on the first update of a later frame than the one that asked for it, so
// code that polls isPrepared() sees it go from false to true. play() prepares first when needed. The
// current frame is a texture for a raw image to show; audio tracks go straight to the world's mix, each
// of them mutable. Playback stops when the player is disabled.
class VideoPlayer : public Behaviour {
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    void setClip(std::shared_ptr<VideoClip> clip);
    const std::shared_ptr<VideoClip>& clip() const { return clip_; }
    // A manifest file (the app's videos live in the streaming-assets folder). Used instead of the clip.
    void setUrl(std::string path);
    const std::string& url() const { return url_; }

    bool isLooping = false;
    bool playOnAwake = true;
    float playbackSpeed = 1;

    void prepare();
    bool isPrepared() const { return prepared_; }
    void play();
    void pause();
    // Back to the start, not playing; stays prepared.
    void stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    double time() const { return time_; }
    void setTime(double seconds);
    double length() const { return clip_ && prepared_ ? clip_->length() : 0; }
    // The index of the frame on show.
    long frame() const;
    long frameCount() const { return clip_ && prepared_ ? clip_->frameCount() : 0; }
    // The picture on show; nothing until prepared.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

    int audioTrackCount() const {
        return clip_ && prepared_ ? static_cast<int>(clip_->audioTracks().size()) : 0;
    }
    // May be set before the clip is prepared.
    void setDirectAudioMute(int track, bool mute);
    bool getDirectAudioMute(int track) const;

    Signal<VideoPlayer&> prepareCompleted;
    // The end of the clip was reached (every time round when it loops).
    Signal<VideoPlayer&> loopPointReached;
    Signal<VideoPlayer&, const std::string&> errorReceived;

    void onEnable() override;
    void onDisable() override;
    void update() override;

  private:
    void finishPreparing();
    void startPlaying();
    void showFrame();
    void syncAudio(bool restart);

    std::shared_ptr<VideoClip> clip_;
    std::string url_;
    bool fromUrl_ = false;
    bool preparing_ = false;
    int64_t prepareAskedFrame_ = 0;
    bool prepared_ = false;
    bool playWhenPrepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    int64_t playStartedFrame_ = -1;
    double time_ = 0;
    long shownFrame_ = -1;
    std::shared_ptr<Texture2D> texture_;
    std::vector<bool> mutes_;
    std::vector<std::shared_ptr<VideoAudioTrack>> tracks_;
};

}  // namespace engine
