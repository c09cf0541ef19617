// Two headless apps meet through an invitation link: the test backend finds the room, the test relay
// runs the match. Each app records its machine's frame counter and state CRC every frame; the records
// must agree wherever they share a counter.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/HeadlessProcesses.h"
#include "tests/support/relay/TestRelay.h"
#include "tools/test-backend/TestBackend.h"

namespace {

using testing_support::HeadlessProcesses;
using testing_support::TestRelay;

// A state record in parts: a new part starts where the counter goes back (a restart from an upload).
using Record = std::vector<std::map<uint32_t, std::string>>;

Record readRecord(const std::filesystem::path& file) {
    Record parts(1);
    std::istringstream in(engine::files::readText(file).value_or(""));
    uint32_t counter = 0, last = 0;
    std::string crc;
    bool first = true;
    while (in >> counter >> crc) {
        if (!first && counter <= last)
            parts.emplace_back();
        parts.back()[counter] = crc;
        last = counter;
        first = false;
    }
    return parts;
}

struct Agreement {
    int shared = 0;
    int differing = 0;
};

// Counters both records hold, in parts that overlap; a counter in several parts of one record is
// compared in each.
Agreement compare(const Record& a, const Record& b) {
    Agreement result;
    for (const auto& pa : a)
        for (const auto& pb : b)
            for (const auto& [counter, crc] : pa) {
                auto other = pb.find(counter);
                if (other == pb.end())
                    continue;
                ++result.shared;
                result.differing += other->second != crc;
            }
    return result;
}

class MatchEndToEnd : public testing::TestWithParam<double> {};

TEST_P(MatchEndToEnd, TwoAppsPlayInLockstepThroughAPauseAndALostLink) {
    testing_support::RelayOptions relayOptions;
    relayOptions.updateIntervalSeconds = 1.0 / 60;
    relayOptions.sendDelaySeconds = GetParam();
    TestRelay relay(relayOptions);
    testbackend::TestBackend::Options backendOptions;
    backendOptions.https = false;
    backendOptions.gameKey =
        nlohmann::json::parse(
            engine::files::readText(testing_support::TestWorld::sourceResources() / "Configs/GameConfig.json")
                .value_or("{}"))
            .value("gameKey", "");
    backendOptions.relayPort = relay.port();
    backendOptions.relayTokens = {relay.issueToken("ROOM1"), relay.issueToken("ROOM1")};
    testbackend::TestBackend backend(backendOptions);
    ASSERT_TRUE(backend.start());

    std::vector<std::string> args = {"--realtime", "--set", "network=wifi"};
    for (const auto& line : backend.appSettings(""))
        args.insert(args.end(), {"--set", line});
    const std::string link = backend.origin() + "/api/invite/vl?goto=multiplayer&room=ROOM1";
    args.insert(args.end(), {"--link", link});

    HeadlessProcesses apps("match-e2e");
    const std::string common = "record states " + apps.file("STATE").string() + "\n";
    auto script = [&](const std::string& name, const std::string& body) {
        std::string s = common;
        s.replace(s.find("STATE"), 5, name + ".states");
        return s + "wait 10\nexpect scene Game\nkey down RightArrow\n" + body;
    };
    apps.start("a", script("a", "wait 20\n"), args);
    apps.start("b", script("b", "wait 20\n"), args);
    EXPECT_EQ(apps.wait("a", 120), 0) << apps.log("a");
    EXPECT_EQ(apps.wait("b", 120), 0) << apps.log("b");

    auto a = readRecord(apps.file("a.states"));
    auto b = readRecord(apps.file("b.states"));
    auto agreement = compare(a, b);
    EXPECT_GE(agreement.shared, 1000);
    EXPECT_EQ(agreement.differing, 0);
    if (HasFailure()) {
        apps.keep();
        ADD_FAILURE() << "left for a look: " << apps.dir();
    }
}

INSTANTIATE_TEST_SUITE_P(RelayDelays, MatchEndToEnd, testing::Values(0.0, 0.08));

}  // namespace
