// vopack copy FROM_PACK MEMBER TO_PACK [NEW_NAME]: members' stored bytes
// copied as they are (no expansion, no recompression) into TO_PACK, which is
// made when it does not exist. Without NEW_NAME, MEMBER is a pattern and
// every member it chooses is copied under its own name; with NEW_NAME it
// names one member.
#include "ToolNames.h"
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "pack/MemberSelection.h"
#include "pack/NewMembers.h"
#include "pack/ToolPack.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

namespace {

// The entries to copy, in catalogue order: those the pattern chooses (never
// an entry an earlier one hides: its name names that one), or the member a
// lookup of the exact name finds.
bool ChooseMembers(TPackReader& from, const std::string& member, bool exact, std::vector<TMemberInfo>& members) {
    if (exact) {
        std::string wanted;
        const int index =
            MemberNameFromUtf8(member, wanted) == TNameProblem::npNone ? from.Pack().CheckFileName(wanted.c_str()) : -1;
        if (index < 0) ReportError(texts::NoSuchMember, member);
        if (index >= 0) members.push_back(from.Member(index));
        return index >= 0;
    }
    std::vector<bool> chosen;
    if (!SelectMembers(
            from.MemberCount(),
            [&](int i) {
                const TMemberInfo m = from.Member(i);
                return m.Shadowed ? std::string() : m.Name;
            },
            {member}, chosen))
        return false;
    for (int i = 0; i < from.MemberCount(); ++i)
        if (chosen[static_cast<std::size_t>(i)]) members.push_back(from.Member(i));
    return true;
}

// Members whose bytes cannot be copied soundly, refused before anything is
// written.
bool Copyable(const std::string& pack, const std::vector<TMemberInfo>& members) {
    using vopack::TLayoutFault;
    bool ok = true;
    for (const TMemberInfo& m : members) {
        if (m.Layout != TLayoutFault::lfOverlap && m.Layout != TLayoutFault::lfPlainSizes) continue;
        ReportError(m.Layout == TLayoutFault::lfOverlap ? texts::MemberSharesBytes : texts::MemberPlainSizes,
                    pack + ": " + DisplayName(m.Name));
        ok = false;
    }
    return ok;
}

}  // namespace

int RunCopy(const TOptions& options) {
    const std::vector<std::string>& a = options.Arguments;
    TProgress progress(options.ShowsProgress());
    TPackReader from(progress);
    if (!from.Open(a[0], options.CrcMode)) return ExitFailure;
    const bool renamed = a.size() > 3;
    std::vector<TMemberInfo> members;
    if (!ChooseMembers(from, a[1], renamed, members) || !Copyable(a[0], members)) return ExitFailure;
    TPackWriter to(progress);
    TRunReport report(options, "copied");
    to.SetReport(report);
    if (!to.EditOrCreate(a[2], options.CrcMode)) return ExitFailure;
    // A NEW_NAME is checked as a file's name would be; the members' own
    // names only for being taken, all before anything is written.
    std::vector<TNewMember> planned;
    if (renamed && !PlanMembers(
                       {a[2]}, a[3], [&](const std::string& n) { return to.TakenBy(n); }, planned))
        return ExitFailure;
    bool free = true;
    for (const TMemberInfo& m : members) {
        if (renamed) break;
        // Copied under its own name, a member must keep it: one the pack
        // would store otherwise needs a NEW_NAME.
        if (const TNameProblem problem = StoredNameProblem(m.Name); problem != TNameProblem::npNone) {
            ReportError(texts::BadMemberName, a[0] + ": " + DisplayName(m.Name) + ": " +
                                                  NameProblemText(problem, m.Name) + texts::GiveNewName);
            free = false;
        } else if (!to.TakenBy(m.Name).empty()) {
            ReportError(texts::NameInPack, a[2] + ": " + DisplayName(m.Name));
            free = false;
        }
    }
    if (!free) return ExitFailure;
    // The copy computes the CRC of the bytes it moves; checked against the
    // source entry's below, whatever the mode, so that damaged bytes never
    // get a fresh, valid CRC (and a refusal names the source).
    from.Pack().SetCrcMode(cmNon);
    for (const TMemberInfo& member : members) {
        const std::string name = renamed ? planned[0].Name : member.Name;
        if (!to.CopyFrom(from.Pack(), member.Name, name)) return ExitFailure;
        TVoFileTable3 copied{};
        if (member.HasCrc && (!to.LastEntry(copied) || copied.Crc != member.Crc)) {
            progress.Finish();
            ReportError(texts::MemberCrcMismatch, a[0] + ": " + DisplayName(member.Name) + " " + texts::CopyCrcWayOn);
            return ExitFailure;
        }
    }
    if (!to.Finish()) return ExitFailure;
    report.Close();
    return ExitOk;
}

}  // namespace vopacktool
