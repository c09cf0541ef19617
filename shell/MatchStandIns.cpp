/*
 * Stands in for the phone around the app: it hands links to the app as engine messages and writes
 * a log of the emulated machine's states. A link's prefix decides which callback gets it. The
 * state log is a callback joined to the world's frames, which shares ownership of its open file
 * and so needs no later call to keep it going.
 */
#include "shell/MatchStandIns.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include "emulation/Emulator.h"
#include "emulation/OstrineManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace shell {

namespace {

constexpr const char* kLinkObject = "DeeplinkingManager";
constexpr const char* kAppScheme = "vantor://";
// Where the machine state keeps its frame counter (big-endian).
constexpr size_t kFrameCounterAt = 16;

// The usual reflected CRC-32, a byte at a time through a table built on the first call. The
// register starts as all ones and is inverted at the end, so no bytes give 0 and the text
// "123456789" gives cbf43926.
uint32_t crc32(const std::vector<uint8_t>& bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : bytes)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

struct StateRecord {
    std::ofstream out;
    // Empty until the first line is written, so the first state found is recorded whatever its
    // counter, 0 included.
    std::optional<uint32_t> lastCounter;

    void frame(engine::World& world) {
        // Looked up afresh each frame, so recording may begin before the manager or its emulator
        // exists; such frames write nothing.
        auto* host = world.findObjectOfType<emulation::OstrineManager>();
        auto* emulator = host ? host->emulator() : nullptr;
        if (!emulator)
            return;
        auto state = emulator->GetGameState(false);
        // Four bytes are read from offset 16, so the state must hold at least 20.
        if (!state || state->size() < kFrameCounterAt + 4)
            return;
        const uint8_t* c = state->data() + kFrameCounterAt;
        const uint32_t counter =
            (uint32_t{c[0]} << 24) | (uint32_t{c[1]} << 16) | (uint32_t{c[2]} << 8) | c[3];
        // Compares for change, not growth: a counter that jumps back is recorded too.
        if (lastCounter == counter)
            return;
        lastCounter = counter;
        // The longest line is ten digits, a space, eight hex digits, a newline and the closing
        // zero: 21 bytes.
        char line[32];
        std::snprintf(line, sizeof line, "%u %08x\n", counter, crc32(*state));
        out << line << std::flush;
    }
};

}  // namespace

std::optional<std::string> linkProblem(const std::string& url) {
    if (url.starts_with("https://") || url.starts_with("http://") || url.starts_with(kAppScheme))
        return std::nullopt;
    return "a link is a web link (http:// or https://) or one of the app's (" + std::string(kAppScheme) +
           "), not '" + engine::Log::printable(url, 80) + "'";
}

bool postLink(engine::World& world, const std::string& url, std::string& error) {
    if (auto problem = linkProblem(url)) {
        error = *problem;
        return false;
    }
    const bool own = url.starts_with(kAppScheme);
    world.postMessage(kLinkObject, own ? "OnDeepLinkCallBack" : "OnUniversalLinkCallBack", url);
    return true;
}

bool recordStates(engine::World& world, const std::filesystem::path& file, std::string& error) {
    // Shared, so the file stays open for as long as the joined callback lives.
    auto record = std::make_shared<StateRecord>();
    record->out.open(file, std::ios::out | std::ios::trunc);
    if (!record->out) {
        error = "cannot write the state record " + file.string();
        return false;
    }
    world.join(engine::FramePhase::AfterUpdate, engine::FramePriority::kAfterEngine,
               [record, &world] { record->frame(world); });
    return true;
}

}  // namespace shell
