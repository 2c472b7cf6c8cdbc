// Name lookups in a pack's catalogue, for 1,000, 10,000 and 100,000
// members: adding N small members to a pack in memory (AddFileStream, which
// looks each new name up), deleting all of them (DelFile), and looking each
// name up (CheckFileName). Items per second are members per second; a flat
// rate across the three sizes means a lookup costs the same whatever the
// catalogue's size. Members are 8 bytes stored plain, so the lookups, not
// the codec, dominate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "classlib/Streams.h"
#include "vopack/VoPackComponent.h"

namespace {

constexpr int MemberSize = 8;

std::vector<std::string> MemberNames(int count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "M%07d.DAT", i);
        names.emplace_back(name);
    }
    return names;
}

// A writable pack in memory. Destroying it closes it (header, catalogue
// and pack CRC written), which the benchmarks keep out of their timing.
struct TMemoryPack {
    TMemoryStream Stream;
    TVoPack Pack{nullptr};
    TMemoryPack() {
        Pack.SetReadOnly(false);
        Pack.NewPackStream(&Stream);
    }
};

bool AddAll(TVoPack& pack, const std::vector<std::string>& names) {
    TMemoryStream member;
    member.Write("contents", MemberSize);
    for (const std::string& name : names) {
        member.Seek(0, soFromBeginning);
        if (!pack.AddFileStream(name.c_str(), &member, MemberSize, plat::FILETIME{}, false)) return false;
    }
    return true;
}

void AddFileStream(benchmark::State& state) {
    const std::vector<std::string> names = MemberNames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto pack = std::make_unique<TMemoryPack>();
        if (!AddAll(pack->Pack, names)) state.SkipWithError("AddFileStream failed");
        state.PauseTiming();
        pack.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void DelFile(benchmark::State& state) {
    const std::vector<std::string> names = MemberNames(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto pack = std::make_unique<TMemoryPack>();
        if (!AddAll(pack->Pack, names)) state.SkipWithError("AddFileStream failed");
        state.ResumeTiming();
        for (const std::string& name : names)
            if (!pack->Pack.DelFile(name.c_str())) state.SkipWithError("DelFile failed");
        state.PauseTiming();
        pack.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void CheckFileName(benchmark::State& state) {
    const std::vector<std::string> names = MemberNames(static_cast<int>(state.range(0)));
    TMemoryPack pack;
    if (!AddAll(pack.Pack, names)) state.SkipWithError("AddFileStream failed");
    for (auto _ : state)
        for (const std::string& name : names) benchmark::DoNotOptimize(pack.Pack.CheckFileName(name.c_str()));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(AddFileStream)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DelFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckFileName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
