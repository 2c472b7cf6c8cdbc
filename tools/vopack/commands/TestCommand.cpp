// vopack test PACK...: for each pack the pack CRC (version 3), every member's
// CRC, and that every compressed member decodes to its size; each fault is
// named with its pack, and every pack is tested whatever the others hold.
#include <cstdio>
#include <string>

#include "ToolNames.h"
#include "ToolPack.h"
#include "Verbs.h"
#include "VopackToolTexts.h"

namespace vopacktool {

namespace {

bool TestPack(const std::string& path, TProgress& progress, bool quiet) {
    TPackReader reader(progress);
    bool sound = true;
    if (!reader.Open(path, cmPackAll)) {
        // A CRC fault still lets the members be checked one by one.
        if (!reader.CrcFailed() || !reader.OpenUnchecked()) return false;
        sound = false;
    }
    std::int64_t total = 0;
    for (int i = 0; i < reader.MemberCount(); ++i) total += reader.Member(i).Size;
    progress.Start("testing", total);
    for (int i = 0; i < reader.MemberCount(); ++i) {
        const TMemberInfo m = reader.Member(i);
        if (m.Deleted) continue;
        // Bytes outside the data area still read; a change would write over them.
        if (m.Layout == vopack::internal::TLayoutFault::lfOutsideData) {
            sound = false;
            progress.Finish();
            ReportError(texts::MemberOutsideData, path + ": " + DisplayName(m.Name));
        }
        const TMemberResult result = reader.Stream(m, true, [](const unsigned char*, int) { return true; });
        if (result == TMemberResult::mrOk) continue;
        sound = false;
        progress.Finish();
        ReportError(MemberResultText(result), path + ": " + DisplayName(m.Name));
    }
    progress.Finish();
    if (sound && !quiet) std::printf("%s: %s\n", path.c_str(), texts::PackSound);
    return sound;
}

}  // namespace

int RunTest(const TOptions& options) {
    TProgress progress(!options.Quiet);
    int damaged = 0;
    for (const std::string& path : options.Arguments)
        if (!TestPack(path, progress, options.Quiet)) ++damaged;
    // Several packs end with the count, as the faults above may be many.
    if (options.Arguments.size() > 1 && damaged > 0)
        ReportError(texts::PacksDamaged, std::to_string(damaged) + " of " + std::to_string(options.Arguments.size()));
    return damaged == 0 ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
