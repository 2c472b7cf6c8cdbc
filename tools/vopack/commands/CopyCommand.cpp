// vopack copy FROM_PACK MEMBER TO_PACK [NEW_NAME]: the member's stored bytes
// copied as they are (no expansion, no recompression) into TO_PACK, which is
// made when it does not exist.
#include "NewMembers.h"
#include "ToolNames.h"
#include "ToolPack.h"
#include "ToolPackWriter.h"
#include "Verbs.h"
#include "VopackToolTexts.h"

namespace vopacktool {

int RunCopy(const TOptions& options) {
    const std::vector<std::string>& a = options.Arguments;
    TProgress progress(!options.Quiet);
    TPackReader from(progress);
    if (!from.Open(a[0], options.CrcMode)) return ExitFailure;
    // The member lookups by name find: never a deleted or hidden entry.
    std::string wanted;
    const int index =
        MemberNameFromUtf8(a[1], wanted) == TNameProblem::npNone ? from.Pack().CheckFileName(wanted.c_str()) : -1;
    if (index < 0) {
        ReportError(texts::NoSuchMember, a[1]);
        return ExitFailure;
    }
    const TMemberInfo member = from.Member(index);
    const std::string source = a[0] + ": " + DisplayName(member.Name);
    using vopack::internal::TLayoutFault;
    if (member.Layout == TLayoutFault::lfOverlap || member.Layout == TLayoutFault::lfPlainSizes) {
        ReportError(member.Layout == TLayoutFault::lfOverlap ? texts::MemberSharesBytes : texts::MemberPlainSizes,
                    source);
        return ExitFailure;
    }
    TPackWriter to(progress);
    const bool exists = InspectPath(a[2]) != TPathKind::pkAbsent;
    if (!(exists ? to.Edit(a[2], options.CrcMode) : to.Create(a[2], false))) return ExitFailure;
    // A NEW_NAME is checked as a file's name would be; the member's own name
    // only for being taken, by the pack.
    std::vector<TNewMember> planned;
    if (a.size() > 3 && !PlanMembers(
                            {a[2]}, a[3], [&](const std::string& n) { return to.TakenBy(n); }, planned))
        return ExitFailure;
    const std::string name = a.size() > 3 ? planned[0].Name : member.Name;
    // The copy computes the CRC of the bytes it moves; checked against the
    // source entry's below, whatever the mode, so that damaged bytes never
    // get a fresh, valid CRC (and a refusal names the source).
    from.Pack().SetCrcMode(cmNon);
    if (!to.CopyFrom(from.Pack(), member.Name, name)) return ExitFailure;
    TVoFileTable3 copied{};
    if (member.HasCrc && (!to.LastEntry(copied) || copied.Crc != member.Crc)) {
        progress.Finish();
        ReportError(texts::MemberCrcMismatch, source);
        return ExitFailure;
    }
    return to.Finish() ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
