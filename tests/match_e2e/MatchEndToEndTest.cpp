// Two headless apps meet through an invitation link: the test backend finds the room, the test relay
// runs the match. Each app records its machine's frame counter and state CRC every frame; the records
// must agree wherever they share a counter.
#include <gtest/gtest.h>

#include <map>
#include <optional>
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

    // Both enter the game about 10 s after the start; 8 s into play A pauses, 3 s later resumes (B sees the
    // other player's pause meanwhile); at 16 s the relay drops A, who retries 2 s after the retry shows,
    // while B waits for the player with the room code and uploads its state; both go on from the upload.
    HeadlessProcesses apps("match-e2e");
    const std::string waiting = "Canvas/DialogWaitingMult(Clone)";
    auto script = [&](const std::string& name, const std::string& body) {
        return "record states " + apps.file(name + ".states").string() + "\nwait 10\nexpect scene Game\n" +
               "key down RightArrow\npad down A\n" + body + "key up RightArrow\n";
    };
    apps.start("a",
               script("a",
                      "wait 8\n"
                      "tap Canvas/BtnPause\n"
                      "expect active Canvas/DialogPause(Clone)\n"
                      "wait 3\n"
                      "tap Canvas/DialogPause(Clone)/Panel/Buttons/BtnResume\n"
                      "wait 6.5\n"
                      "expect active " +
                          waiting +
                          "/Panel/BtnRetry\n"
                          "wait 2\n"
                          "tap " +
                          waiting +
                          "/Panel/BtnRetry\n"
                          "wait 14\n"),
               args);
    apps.start("b",
               script("b",
                      "wait 9.5\n"
                      "expect active " +
                          waiting +
                          "/Panel/IconLoading\n"
                          "wait 8\n"
                          "expect active " +
                          waiting +
                          "/Panel/BtnInvite\n"
                          "wait 17\n"),
               args);
    // The relay drops A 8 s after A's pause request reached it.
    int pauser = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pauser < 0 && std::chrono::steady_clock::now() < deadline) {
        for (const auto& frame : relay.received())
            if (frame.group == 1 && frame.command == 3)
                pauser = frame.connection;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GE(pauser, 0) << "no pause reached the relay\n" << apps.log("a");
    std::this_thread::sleep_for(std::chrono::seconds(8));
    relay.dropConnection(pauser);
    EXPECT_EQ(apps.wait("a", 120), 0) << apps.log("a");
    EXPECT_EQ(apps.wait("b", 120), 0) << apps.log("b");

    auto a = readRecord(apps.file("a.states"));
    auto b = readRecord(apps.file("b.states"));
    auto agreement = compare(a, b);
    EXPECT_GE(agreement.shared, 1000);
    EXPECT_EQ(agreement.differing, 0);
    // The relay restarted the room from the upload; the machines agree after it too.
    std::optional<uint32_t> restart;
    for (const auto& line : relay.log())
        if (auto at = line.find("started at frame "); at != std::string::npos)
            restart = static_cast<uint32_t>(std::stoul(line.substr(at + 17)));
    ASSERT_TRUE(restart) << "no restart from an upload";
    Record afterA = a, afterB = b;
    for (auto* record : {&afterA, &afterB})
        for (auto& part : *record)
            std::erase_if(part, [&](const auto& entry) { return entry.first <= *restart; });
    auto after = compare(afterA, afterB);
    EXPECT_GE(after.shared, 300) << "frames after the restart at " << *restart;
    EXPECT_EQ(after.differing, 0);
    bool uploaded = false;
    for (const auto& frame : relay.received())
        uploaded = uploaded || (frame.group == 1 && frame.command == 7 && frame.connection != pauser);
    EXPECT_TRUE(uploaded) << "B uploaded its state";
    if (HasFailure()) {
        apps.keep();
        ADD_FAILURE() << "left for a look: " << apps.dir();
    }
}

INSTANTIATE_TEST_SUITE_P(RelayDelays, MatchEndToEnd, testing::Values(0.0, 0.08));

}  // namespace
