// test-relay: a relay on this machine that two app instances can meet on.
//   test-relay [--port N] [--address A] [--frames K] [--delay SECONDS] [--gzip] [--check SECONDS]
//              [--room CODE] [--players N]
// Prints the port and one login token per player, then runs until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <condition_variable>
#include <mutex>

#include "tests/support/relay/TestRelay.h"

namespace {
std::mutex stopMutex;
std::condition_variable stopSignal;
// The one kind of object, besides lock-free atomics, that a signal handler may write; main only
// reads it, so the two need no lock.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) {
    stopRequested = 1;
}

void usage() {
    std::fprintf(stderr,
                 "usage: test-relay [--port N] [--address A] [--frames K] [--delay SECONDS] [--gzip] "
                 "[--check SECONDS] [--room CODE] [--players N]\n");
}
}  // namespace

int main(int argc, char** argv) {
    testing_support::RelayOptions options;
    options.updateIntervalSeconds = 1.0 / 60.0;
    int port = 0;
    int players = 2;
    std::string address = "127.0.0.1";
    std::string room = "ROOM1";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // False for the last argument, so an option that needs a value but ends the command line
        // falls through to the usage text and exit code 2.
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (arg == "--address" && hasValue) {
            address = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            options.framesPerUpdate = std::atoi(argv[++i]);
        } else if (arg == "--delay" && hasValue) {
            options.sendDelaySeconds = std::atof(argv[++i]);
        } else if (arg == "--gzip") {
            options.gzip = true;
        } else if (arg == "--check" && hasValue) {
            options.networkCheckSeconds = std::atof(argv[++i]);
        } else if (arg == "--room" && hasValue) {
            room = argv[++i];
        } else if (arg == "--players" && hasValue) {
            players = std::atoi(argv[++i]);
        } else {
            usage();
            return 2;
        }
    }
    // The check interval is tested as a negated range because atof accepts "nan": every comparison
    // with NaN is false, so the negation rejects it, where "< 0 || > 86400" would let it through.
    // Text that is no number reads as 0, which stops --frames and --players here but passes for
    // --port.
    if (port < 0 || port > 65535 || options.framesPerUpdate < 1 || players < 1 ||
        !(options.networkCheckSeconds >= 0 && options.networkCheckSeconds <= 86400)) {
        usage();
        return 2;
    }
    // Keeps the announced pace at 60 frames a second whatever --frames says: with 3, one update
    // goes out every 3/60 = 0.05 s and announces 3 frames.
    options.updateIntervalSeconds = options.framesPerUpdate / 60.0;
    testing_support::TestRelay relay(options, static_cast<uint16_t>(port), address);
    std::printf("relay listening on %s:%u, room %s\n", address.c_str(), relay.port(), room.c_str());
    for (int p = 0; p < players; ++p)
        std::printf("token %s\n", relay.issueToken(room).c_str());
    // Output to a pipe or file is buffered in full, so without this a script waiting for the port
    // and tokens could wait for the first pass of the loop.
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    uint64_t next = 0;
    while (!stopRequested) {
        std::unique_lock lock(stopMutex);
        // Sets the polling pace: the handler only raises the flag, so a stop is seen at the next
        // wake, about 200 ms later at most. An early wake just polls sooner.
        stopSignal.wait_for(lock, std::chrono::milliseconds(200));
        const uint64_t wanted = next;
        const auto lines = relay.logSince(next);
        // next advances past lines the journal has already dropped, so the gap is the distance
        // moved less the lines returned: from 100 to 5000 with 4096 lines returned, 804 are
        // reported as not shown.
        if (next - wanted > lines.size())
            std::printf("(%llu lines not shown)\n",
                        static_cast<unsigned long long>(next - wanted - lines.size()));
        for (const auto& line : lines)
            std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return 0;
}
