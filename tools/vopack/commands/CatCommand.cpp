// vopack cat PACK MEMBER...: the members the patterns choose, their bytes one
// after another on standard output in catalogue order, each streamed.
#include "MemberSelection.h"
#include "ToolFiles.h"
#include "ToolNames.h"
#include "ToolPack.h"
#include "Verbs.h"
#include "VopackToolTexts.h"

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
    for (int i = 0; i < reader.MemberCount(); ++i) {
        if (!chosen[static_cast<std::size_t>(i)]) continue;
        const TMemberInfo m = reader.Member(i);
        const TMemberResult result = reader.Stream(m, options.CrcMode == cmEachFile, WriteStandardOutput);
        if (result == TMemberResult::mrSinkFailed) return ExitFailure;  // said, with the reason, by the write
        if (result != TMemberResult::mrOk) {
            ReportMemberResult(result, path, m.Name);
            ok = false;
        }
    }
    return ok ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
