// A stand-in for the app's backend on a loopback port, for trying the app against it by hand.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/test-backend/TestBackend.h"

namespace {
// The handler does no more than set this flag, since very little else is allowed inside a signal
// handler.
volatile std::sig_atomic_t stopAsked = 0;
void onSignal(int) {
    stopAsked = 1;
}

// Status 2 marks bad arguments; a port that cannot be bound ends with 1.
int usage() {
    std::cerr
        << "usage: ostrine-test-backend --port N [--http] [--game-key KEY] [--fault PATH:KIND[:COUNT]]...\n"
           "                            [--relay HOST:PORT] [--relay-token TOKEN]...\n"
           "--port 0 takes any free port; the game key is the one the app ships unless given\n"
           "room requests answer with the relay at HOST:PORT and the relay's tokens, one each, in order\n"
           "kinds: http500 empty200 delay badjson captive drop lobby201 noactionurl notuploaded\n"
           "       wrongdownload expiredsignin nocellid notfound\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    testbackend::TestBackend::Options options;
    options.gameKey = OSTRINE_SHIPPED_GAME_KEY;
    // Kept as text until the backend exists, since addFault() needs the object.
    std::vector<std::string> faults;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options with a value also test i + 1, so a trailing "--port" falls through to usage().
        if (arg == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (arg == "--http") {
            options.https = false;
        } else if (arg == "--game-key" && i + 1 < argc) {
            options.gameKey = argv[++i];
        } else if (arg == "--relay" && i + 1 < argc) {
            std::string relay = argv[++i];
            auto colon = relay.rfind(':');
            char* end = nullptr;
            // Without a colon the port is -1 and end stays null; the port test below comes first,
            // so *end is not read then. "host:80x" stops at the x and is refused.
            long port = colon == std::string::npos ? -1 : std::strtol(relay.c_str() + colon + 1, &end, 10);
            if (colon == 0 || port <= 0 || port > 65535 || *end != '\0')
                return usage();
            options.relayHost = relay.substr(0, colon);
            options.relayPort = static_cast<int>(port);
        } else if (arg == "--relay-token" && i + 1 < argc) {
            options.relayTokens.push_back(argv[++i]);
        } else if (arg == "--fault" && i + 1 < argc) {
            faults.push_back(argv[++i]);
        } else {
            return usage();
        }
    }
    testbackend::TestBackend backend(options);
    for (const auto& f : faults) {
        // "/create:lobby201:2" splits at 7 and 16 into suffix "/create", kind lobby201 and count
        // 2. Without a second colon the count is 0, which means no limit.
        size_t first = f.find(':');
        if (first == std::string::npos)
            return usage();
        size_t second = f.find(':', first + 1);
        auto kind = testbackend::parseFaultKind(
            f.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
        if (!kind)
            return usage();
        int count = second == std::string::npos ? 0 : std::atoi(f.c_str() + second + 1);
        backend.addFault(f.substr(0, first), *kind, count);
    }
    if (!backend.start()) {
        std::cerr << "cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    std::string certificateFile;
    if (backend.https()) {
        // The port in the name keeps two backends run from the same folder from overwriting each
        // other's certificate.
        certificateFile = "ostrine-test-backend-" + std::to_string(backend.port()) + ".pem";
        std::ofstream(certificateFile) << backend.certificate().certificatePem;
    }
    for (const auto& line : backend.appSettings(certificateFile))
        std::cout << "--set " << line << "\n";
    // Flushed because the process now waits: a reader on a pipe would otherwise not see the
    // settings until exit.
    std::cout.flush();
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // pause() returns after a handler has run, and the flag then ends the loop.
    while (!stopAsked)
        pause();
    backend.stop();
    return 0;
}
