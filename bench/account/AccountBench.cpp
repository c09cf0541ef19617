// The cloud mirror after a sign-in, over loopback HTTPS to the test backend: the sync of three 140 KB
// slots whose cells changed on another device (the cell list, three downloads each checked against its
// cell's checksum and put in place whole, and the refreshed list), from SyncSave until the refreshed list
// is in. Frames run as soon as an answer is in, so waiting for a frame's time is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "tests/account/AccountRig.h"

namespace {

class BenchRig : public account_test::AccountRig {
  public:
    void TestBody() override {}
};

std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (auto& c : bytes)
        c = static_cast<char>(generator() & 0xff);
    return bytes;
}

void BM_MirrorThreeSlots(benchmark::State& state) {
    BenchRig rig;
    rig.make();
    rig.signIn();
    for (unsigned k = 0; k < 3; ++k) {
        const std::string bytes = randomBytes(140 * 1024, k + 1);
        rig.backend.putCellFile("gs-ada", "", bytes,
                                account_test::AccountRig::md5Of(bytes, rig.t.storage() / "x"));
    }
    // The list the mirror works from, as after a sign-in.
    rig.services->SignInTessaroServer();
    rig.until(
        [&] { return rig.accounts->ListCloudSaveInfo() && rig.accounts->ListCloudSaveInfo()->size() == 3; });
    rig.confirm();
    rig.until([&] { return !rig.accounts->IsSaveSyncing(); });
    rig.settle();
    for (auto _ : state) {
        state.PauseTiming();
        for (int slot = 0; slot < 3; ++slot) {
            rig.saves().Delete(slot);
            rig.world().prefs().deleteKey("Save_CloudChecksum_" + std::to_string(slot));
        }
        const size_t lists = rig.backend.requestsTo("cloud/download/cells/data").size();
        state.ResumeTiming();
        rig.accounts->SyncSave();
        rig.until(
            [&] {
                return !rig.accounts->IsSaveSyncing() &&
                       rig.backend.requestsTo("cloud/download/cells/data").size() > lists;
            },
            1000);
        rig.t.frame();  // the refreshed list's answer
        state.PauseTiming();
        if (!rig.saves().IsExist(0) || !rig.saves().IsExist(1) || !rig.saves().IsExist(2))
            state.SkipWithError("the slots were not all downloaded");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MirrorThreeSlots)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
