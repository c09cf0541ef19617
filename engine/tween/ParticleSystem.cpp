/*
 * Simulates particles and decides when new ones appear. Each update first ages, moves and removes
 * the particles already out, then, while emitting, advances the cycle clock, which emits the burst
 * when it is due. New particles therefore start at age 0 and first move on the next update.
 */
#include "engine/tween/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/World.h"

namespace engine {

void ParticleSystem::play() {
    time_ = 0;
    burstDone_ = false;
    emitting_ = played_ = true;
}

void ParticleSystem::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles)
        particles_.clear();
}

void ParticleSystem::onEnable() {
    if (playOnAwake)
        play();
}

float ParticleSystem::nextRandom() {
    // xorshift32: cheap and the same on every machine.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(random_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) {
        float angle = nextRandom() * 2 * std::numbers::pi_v<float>;
        Particle particle;
        particle.velocity = Vector3{std::cos(angle), std::sin(angle), 0} * startSpeed;
        particle.size = startSize;
        particle.color = startColor;
        particle.lifetime = startLifetime;
        particles_.push_back(particle);
    }
}

void ParticleSystem::update() {
    float dt = world().time().deltaTime;
    for (auto& particle : particles_) {
        particle.age += dt;
        particle.position = particle.position + particle.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting_)
        advanceCycle(dt);
}

void ParticleSystem::advanceCycle(float dt) {
    // The burst is due once the cycle's clock reaches burstTime; the first step of a cycle counts from 0.
    time_ += dt;
    if (!burstDone_ && time_ >= burstTime) {
        emit(burstCount);
        burstDone_ = true;
    }
    // Without a positive duration the cycle has no end, so the burst comes once per play() and the
    // fmod below cannot divide by zero.
    if (time_ < duration || duration <= 0)
        return;
    if (!loop) {
        emitting_ = false;
        return;
    }
    // Keeps the remainder. With duration 1 and burstTime 0.5, a step from 0.4 to 2.7 emits the old
    // cycle's burst, wraps to 0.7 and emits one more; the cycle in between is skipped.
    time_ = std::fmod(time_, duration);
    burstDone_ = false;
    if (time_ >= burstTime) {
        emit(burstCount);
        burstDone_ = true;
    }
}

}  // namespace engine
