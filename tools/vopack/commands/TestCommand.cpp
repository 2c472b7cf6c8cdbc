// vopack test PACK...: for each pack the pack CRC (version 3), every member's
// CRC, and that every compressed member decodes to its size; each fault is
// named with its pack, and every pack is tested whatever the others hold.
// --json: each fault and then each pack as a JSON object on its own line.
// With -j N members are checked on N threads, the messages those of one.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ToolJson.h"
#include "ToolNames.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "pack/MemberExpanding.h"
#include "pack/OrderedWork.h"
#include "pack/ToolPack.h"

namespace vopacktool {

namespace {

// {"pack":..., "member":..., "problem":...}; a fault of the whole pack has no member.
void PrintJsonProblem(const std::string& path, const std::string* name, const char* problem) {
    std::printf("{\"pack\":%s,", JsonString(path).c_str());
    if (name) std::printf("\"member\":%s,", JsonString(*name).c_str());
    std::printf("\"problem\":%s}\n", JsonString(problem).c_str());
}

// {"pack":..., "status":"ok"|"damaged", "members":N, "damaged":N}, or
// {"pack":..., "status":"unreadable"} for one whose catalogue cannot be read.
void PrintJsonPack(const std::string& path, const char* status, int members, int damaged) {
    std::printf("{\"pack\":%s,\"status\":\"%s\"", JsonString(path).c_str(), status);
    if (members >= 0) std::printf(",\"members\":%d,\"damaged\":%d", members, damaged);
    std::printf("}\n");
}

// What test says of one member, in its turn.
void ReportMember(const std::string& path, const TMemberInfo& m, TMemberResult result, TProgress& progress, bool json,
                  bool& sound, int& damaged) {
    const std::string name = DisplayName(m.Name);
    bool memberSound = true;
    // Bytes outside the data area still read; a change would write over them.
    if (m.Layout == vopack::TLayoutFault::lfOutsideData) {
        sound = false;
        progress.Finish();
        ReportError(texts::MemberOutsideData, path + ": " + name);
        if (json) PrintJsonProblem(path, &name, texts::MemberOutsideData);
        memberSound = false;
    }
    if (result != TMemberResult::mrOk) {
        sound = false;
        memberSound = false;
        progress.Finish();
        ReportError(MemberResultText(result), path + ": " + name);
        if (json) PrintJsonProblem(path, &name, MemberResultText(result));
    }
    if (!memberSound) ++damaged;
}

bool TestPack(const std::string& path, TProgress& progress, TOrderedWork& work, const TOptions& options) {
    const bool quiet = options.Quiet;
    const bool json = options.Json;
    TPackReader reader(progress);
    bool sound = true;
    if (!reader.Open(path, cmPackAll, false)) {
        // A CRC fault still lets the members be checked one by one.
        if (!reader.CrcFailed() || !reader.OpenUnchecked()) {
            if (json) PrintJsonPack(path, "unreadable", -1, 0);
            return false;
        }
        sound = false;
        if (json) PrintJsonProblem(path, nullptr, texts::PackCrcMismatch);
    }
    int members = 0;
    int damaged = 0;
    std::int64_t total = 0;
    for (int i = 0; i < reader.MemberCount(); ++i) total += reader.Member(i).Size;
    progress.Start("testing", total);
    for (int i = 0; i < reader.MemberCount(); ++i) {
        const TMemberInfo m = reader.Member(i);
        if (m.Deleted) continue;
        ++members;
        std::vector<unsigned char> stored;
        bool isComp = false;
        if (FitsWhole(m) && reader.ReadStored(m, stored, isComp)) {
            auto whole = std::make_shared<TWholeMember>(m, std::move(stored), isComp);
            work.Add(
                WholeMemberBytes(m),
                [whole] {
                    whole->Expand(true);
                    whole->Release();
                },
                [&, whole, m](const std::string&) {
                    if (whole->Result(true) == TMemberResult::mrOk) progress.Add(m.Size);
                    ReportMember(path, m, whole->Result(true), progress, json, sound, damaged);
                });
            continue;
        }
        // Too large to hold, or a fault the stream is to name: streamed here
        // while the threads go on with the members before it; said in its turn.
        const TMemberResult result = reader.Stream(m, true, [](const unsigned char*, int) { return true; });
        work.Add(0, {},
                 [&, m, result](const std::string&) { ReportMember(path, m, result, progress, json, sound, damaged); });
    }
    work.Drain();
    progress.Finish();
    if (json)
        PrintJsonPack(path, sound ? "ok" : "damaged", members, damaged);
    else if (sound && !quiet)
        std::printf("%s: %s\n", DisplayPath(path).c_str(), texts::PackSound);
    return sound;
}

}  // namespace

int RunTest(const TOptions& options) {
    TProgress progress(!options.Quiet);
    const int threads = ExpandingThreads(options);
    TOrderedWork work(threads, ExpandingBudget(threads));
    int damaged = 0;
    for (const std::string& path : options.Arguments)
        if (!TestPack(path, progress, work, options)) ++damaged;
    // Several packs end with the count, as the faults above may be many.
    if (options.Arguments.size() > 1 && damaged > 0)
        ReportError(texts::PacksDamaged, std::to_string(damaged) + " of " + std::to_string(options.Arguments.size()));
    return damaged == 0 ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
