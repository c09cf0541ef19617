/*
 * Drives a clip from update(): a requested preparation is finished there, and time is advanced
 * there while playing. time_ is the one record of the position; showFrame() derives the picture
 * from it and syncAudio() passes the play state, and on a restart the position, to the tracks.
 * Between restarts the tracks advance by themselves as they are mixed. Code that changes time_ or
 * playing_ therefore has to call the matching helper afterwards.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

// One audio track of the playing clip, mixed straight into the world's sound while the video plays.
class VideoAudioTrack final : public AudioStream {
  public:
    explicit VideoAudioTrack(std::shared_ptr<AudioClip> clip) : clip_(std::move(clip)) {}

    bool playing = false;
    bool muted = false;

    // The position counts the clip's own sample frames and may be fractional: 1.5 s at 44100 Hz is
    // 66150. Negative times are raised to 0 because mixInto() converts the position to an unsigned
    // index.
    void seek(double seconds) { position_ = std::max(0.0, seconds) * clip_->frequency(); }

    void mixInto(std::span<float> stereo, int sampleRate) override {
        if (!playing)
            return;
        const auto& samples = clip_->samples();
        const size_t length = clip_->frameCount();
        const size_t channels = static_cast<size_t>(clip_->channels());
        // Source frames to advance per output frame: a 22050 Hz clip in a 44100 Hz mix steps by
        // 0.5, so each of its frames is used twice.
        double step = static_cast<double>(clip_->frequency()) / sampleRate;
        // A muted track keeps its place so that it is in step with the picture when it is heard again.
        for (size_t f = 0; f < stereo.size() / 2; ++f, position_ += step) {
            auto index = static_cast<size_t>(position_);
            if (index >= length)
                break;
            if (muted)
                continue;
            // Samples are added to what the buffer already holds. A two-channel clip feeds left
            // and right separately; otherwise its first channel goes to both.
            for (size_t c = 0; c < 2; ++c)
                stereo[2 * f + c] += samples[index * channels + (channels == 2 ? c : 0)];
        }
    }

  private:
    std::shared_ptr<AudioClip> clip_;
    double position_ = 0;
};

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setClip(std::shared_ptr<VideoClip> clip) {
    // Must come first: it still needs the old clip and texture, and it silences the old tracks
    // before they are let go. Mute settings survive the change.
    stop();
    clip_ = std::move(clip);
    fromUrl_ = false;
    prepared_ = preparing_ = false;
    texture_.reset();
    tracks_.clear();
}

void VideoPlayer::setUrl(std::string path) {
    // Clears fromUrl_, so the flag has to be set after this call.
    setClip(nullptr);
    url_ = std::move(path);
    fromUrl_ = true;
}

void VideoPlayer::prepare() {
    if (prepared_ || preparing_)
        return;
    preparing_ = true;
    prepareAskedFrame_ = world().time().frameCount;
}

void VideoPlayer::finishPreparing() {
    // Cleared before loading so that prepare() can be called again after a failure.
    preparing_ = false;
    std::string error;
    if (fromUrl_)
        clip_ = VideoClip::loadFile(url_, &error);
    else if (!clip_)
        error = "video player on " + object().name() + " has no clip";
    if (!clip_) {
        playWhenPrepared_ = false;
        Log::error(error);
        errorReceived.invoke(*this, error);
        return;
    }
    texture_ = std::make_shared<Texture2D>(clip_->width(), clip_->height(), TextureFormat::RGBA32);
    tracks_.clear();
    for (const auto& audio : clip_->audioTracks()) {
        auto track = std::make_shared<VideoAudioTrack>(audio);
        AudioSystem::of(world()).addStream(track);
        tracks_.push_back(std::move(track));
    }
    // Has to precede showFrame(), since frame() answers -1 until then. Resetting shownFrame_ to -1
    // makes frame 0 count as new and be drawn.
    prepared_ = true;
    time_ = 0;
    shownFrame_ = -1;
    showFrame();
    syncAudio(true);
    prepareCompleted.invoke(*this);
    // Read after the signal, so a handler that calls pause() or stop() cancels the waiting start,
    // and one that calls play() has already used it up.
    if (playWhenPrepared_)
        startPlaying();
}

void VideoPlayer::play() {
    if (playing_)
        return;
    if (prepared_) {
        startPlaying();
        return;
    }
    playWhenPrepared_ = true;
    prepare();
}

void VideoPlayer::startPlaying() {
    playWhenPrepared_ = false;
    playing_ = true;
    paused_ = false;
    // Time counts from the next frame: a clip started in this frame shows its first picture for a frame.
    playStartedFrame_ = world().time().frameCount;
    syncAudio(false);
}

void VideoPlayer::pause() {
    playWhenPrepared_ = false;
    // Uses playing_ before it is cleared. Pausing a stopped player does not mark it paused, and
    // pausing twice keeps the mark.
    paused_ = playing_ || paused_;
    playing_ = false;
    syncAudio(false);
}

void VideoPlayer::stop() {
    // A preparation under way still completes but no longer leads to playback.
    playWhenPrepared_ = false;
    playing_ = paused_ = false;
    time_ = 0;
    if (prepared_)
        showFrame();
    syncAudio(true);
}

void VideoPlayer::setTime(double seconds) {
    if (!prepared_)
        return;
    time_ = std::clamp(seconds, 0.0, clip_->length());
    showFrame();
    syncAudio(true);
}

long VideoPlayer::frame() const {
    if (!prepared_)
        return -1;
    // At the very end of a 3.5 s clip at 30 frames a second the floor gives 105, which is held to
    // the last index, 104.
    return std::min(clip_->frameCount() - 1,
                    static_cast<long>(std::floor(time_ * clip_->frameRate() + 1e-9)));
}

void VideoPlayer::setDirectAudioMute(int track, bool mute) {
    if (track < 0)
        return;
    if (static_cast<size_t>(track) >= mutes_.size())
        mutes_.resize(static_cast<size_t>(track) + 1, false);
    mutes_[static_cast<size_t>(track)] = mute;
    syncAudio(false);
}

bool VideoPlayer::getDirectAudioMute(int track) const {
    return track >= 0 && static_cast<size_t>(track) < mutes_.size() && mutes_[static_cast<size_t>(track)];
}

void VideoPlayer::onEnable() {
    if (playOnAwake)
        play();
}

void VideoPlayer::onDisable() {
    stop();
}

void VideoPlayer::update() {
    const FrameTime& frameTime = world().time();
    if (preparing_ && frameTime.frameCount > prepareAskedFrame_)
        finishPreparing();
    if (!playing_ || frameTime.frameCount <= playStartedFrame_)
        return;
    time_ += static_cast<double>(frameTime.unscaledDeltaTime) * std::max(0.0f, playbackSpeed);
    double length = clip_->length();
    // A microsecond's slack for frame times summed in floating point.
    if (time_ < length - 1e-6) {
        showFrame();
        return;
    }
    if (isLooping) {
        // Carries the overshoot into the next round: 3.6 s in a 3.5 s clip resumes at 0.1. The
        // remainder also copes with a step longer than the clip.
        time_ = std::fmod(std::max(0.0, time_ - length), length);
        syncAudio(true);
    } else {
        time_ = length;
        playing_ = false;
        syncAudio(false);
    }
    showFrame();
    loopPointReached.invoke(*this);
}

void VideoPlayer::showFrame() {
    long index = frame();
    if (index == shownFrame_ || !texture_)
        return;
    shownFrame_ = index;
    // The colour is taken at the frame's start time, so a change inside a frame shows from the
    // next one.
    texture_->fill(clip_->colorAt(static_cast<double>(index) / clip_->frameRate()));
    texture_->apply();
}

void VideoPlayer::syncAudio(bool restart) {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        tracks_[i]->playing = playing_;
        tracks_[i]->muted = getDirectAudioMute(static_cast<int>(i));
        // Without a restart the tracks keep their place, which lets play() resume after a pause.
        if (restart)
            tracks_[i]->seek(time_);
    }
}

}  // namespace engine
