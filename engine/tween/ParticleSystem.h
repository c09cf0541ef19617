#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

struct Particle {
    Vector3 position;  // relative to the system's object
    Vector3 velocity;
    float size = 1;
    Color color = Color::white();
    float age = 0;
    float lifetime = 1;
};

// Bursts of particles: each cycle of `duration` seconds emits `burstCount` particles at `burstTime`,
// every one with the start size, colour, speed (in a random direction of the x-y plane) and lifetime
// that hold at that moment; changing them later leaves the particles already out as they are.
// Plays on enable when playOnAwake is set. Scaled time; the directions come from a fixed seed.
class ParticleSystem : public Behaviour {
  public:
    float duration = 1;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 0;
    float startSize = 1;
    Color startColor = Color::white();
    int burstCount = 10;
    float burstTime = 0;
    int maxParticles = 1000;

    void play();
    // Stops emitting; the particles out live on unless clear is asked for.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    void emit(int count);
    // Playing: emitting, or particles still alive after playback stopped by itself.
    bool isPlaying() const { return emitting_ || (played_ && !particles_.empty()); }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float time() const { return time_; }

    void onEnable() override;
    void update() override;

  private:
    float nextRandom();
    void advanceCycle(float dt);

    std::vector<Particle> particles_;
    float time_ = 0;
    bool emitting_ = false;
    bool played_ = false;
    bool burstDone_ = false;
    uint32_t random_ = 0x2545F491u;
};

}  // namespace engine
