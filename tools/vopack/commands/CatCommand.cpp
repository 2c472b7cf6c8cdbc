// vopack cat PACK MEMBER...: the members the patterns choose, their bytes one
// after another on standard output in catalogue order. With -j N the members
// after the one being written are expanded ahead on N threads; one too large
// to hold is streamed in its turn.
#include <memory>

#include "ToolNames.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolConsole.h"
#include "pack/MemberExpanding.h"
#include "pack/MemberSelection.h"
#include "pack/OrderedWork.h"
#include "pack/ToolPack.h"

namespace vopacktool {

int RunCat(const TOptions& options) {
    TProgress progress(false);  // standard output carries the data; stderr stays quiet
    TPackReader reader(progress);
    const std::string& path = options.Arguments[0];
    if (!reader.Open(path, options.CrcMode)) return ExitFailure;
    // An entry an earlier one hides is never chosen: its name names that one.
    std::vector<bool> chosen;
    bool ok = SelectMembers(
        reader.MemberCount(),
        [&](int i) {
            const TMemberInfo m = reader.Member(i);
            return m.Shadowed ? std::string() : m.Name;
        },
        {options.Arguments.begin() + 1, options.Arguments.end()}, chosen);
    const bool checkCrc = options.CrcMode == cmEachFile;
    bool outputLost = false;  // said, with the reason, by the write
    const auto finish = [&](const TMemberInfo& m, TMemberResult result) {
        if (result == TMemberResult::mrSinkFailed) outputLost = true;
        if (result == TMemberResult::mrOk || result == TMemberResult::mrSinkFailed) return;
        ReportMemberResult(result, path, m.Name);
        ok = false;
    };
    const int threads = ExpandingThreads(options);
    TOrderedWork work(threads, ExpandingBudget(threads));
    for (int i = 0; i < reader.MemberCount() && !outputLost; ++i) {
        if (!chosen[static_cast<std::size_t>(i)]) continue;
        const TMemberInfo m = reader.Member(i);
        std::vector<unsigned char> stored;
        bool isComp = false;
        if (FitsWhole(m) && reader.ReadStored(m, stored, isComp)) {
            auto whole = std::make_shared<TWholeMember>(m, std::move(stored), isComp);
            work.Add(
                WholeMemberBytes(m), [whole, checkCrc] { whole->Expand(checkCrc); },
                [&, whole, m](const std::string&) {
                    // Nothing more is written once standard output is lost.
                    if (outputLost) return;
                    // A damaged member gives its bytes up to the damage, as streamed.
                    if (!whole->Expanded())
                        finish(m, reader.Stream(m, checkCrc, WriteStandardOutput));
                    else
                        finish(m, whole->Result(WriteStandardOutput(whole->Data(), whole->Size())));
                    whole->Release();
                });
            continue;
        }
        work.Drain();
        if (!outputLost) finish(m, reader.Stream(m, checkCrc, WriteStandardOutput));
    }
    work.Drain();
    return ok && !outputLost ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
