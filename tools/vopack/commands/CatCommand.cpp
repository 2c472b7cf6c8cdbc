// vopack cat PACK MEMBER: the member's bytes on standard output, streamed.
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
    std::string name;
    if (MemberNameFromUtf8(options.Arguments[1], name) != TNameProblem::npNone) name.clear();
    for (int i = 0; i < reader.MemberCount() && !name.empty(); ++i) {
        const TMemberInfo m = reader.Member(i);
        if (m.Deleted || !SameMemberName(m.Name, name)) continue;
        const TMemberResult result = reader.Stream(m, options.CrcMode == cmEachFile, WriteStandardOutput);
        if (result == TMemberResult::mrSinkFailed) return ExitFailure;  // said, with the reason, by the write
        if (result != TMemberResult::mrOk) {
            ReportError(MemberResultText(result), path + ": " + DisplayName(m.Name));
            return ExitFailure;
        }
        return ExitOk;
    }
    ReportError(texts::NoSuchMember, options.Arguments[1]);
    return ExitFailure;
}

}  // namespace vopacktool
