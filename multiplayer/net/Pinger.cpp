/*
 * Update sends a ping or times it out, and onPong closes it, with isSending_ allowing one
 * outstanding ping.
 */
#include "multiplayer/net/Pinger.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/MainThread.h"

namespace multiplayer {

int64_t Pinger::nowMillis() const {
    // The small addend lets a product just below a whole millisecond, such as 69.9999999999, count
    // as 70.
    return static_cast<int64_t>(std::floor(clock_.monotonicSeconds() * 1000.0 + 1e-6));
}

int Pinger::calculateNumber(int64_t pingMillis) {
    if (pingMillis < 70)
        return 3;
    if (pingMillis < 150)
        return 2;
    return 1;
}

void Pinger::Update() {
    engine::assertMainThread();
    if (!link_.pingConnected()) {
        isSending_ = false;
        return;
    }
    const int64_t now = nowMillis();
    if (isSending_) {
        if (now - lastSentAt_ >= TIME_OUT_MILLIS) {
            isSending_ = false;
            number_ = 0;
            // A timeout starts the idle wait too: sent at 0, timed out at 3000, next ping at 6000.
            lastReceivedAt_ = now;
        }
        return;
    }
    if (lastReceivedAt_ && now - *lastReceivedAt_ < TIME_IDLE_MILLIS)
        return;
    lastSentAt_ = now;
    lastSent_ = clock_.utcNowMs() + EPOCH_OFFSET_MILLIS;
    isSending_ = true;
    link_.sendPing(lastSent_, std::nullopt);
}

void Pinger::onPong(const proto::msg_system::PingResponse& answer) {
    engine::assertMainThread();
    // Ignores a late answer to a ping already timed out.
    if (!isSending_ || answer.index() != lastSent_)
        return;
    const int64_t now = nowMillis();
    number_ = calculateNumber(now - lastSentAt_);
    lastReceivedAt_ = now;
    isSending_ = false;
}

}  // namespace multiplayer
