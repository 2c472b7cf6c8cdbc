// vopack rename PACK OLD NEW: the member OLD (its name as the pack matches
// names: a to z case-blind) renamed to NEW; only its catalogue entry
// changes. NEW is checked as a new member's name is, before anything is
// written. A member that hides a later one of its name is renamed only in
// case, which keeps the hidden one hidden.
#include "ToolNames.h"
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

namespace {

// The cp932 name NEW gives, or false (reported) when a member cannot carry
// it as given.
bool NewMemberName(const std::string& utf8, std::string& cp932) {
    const TNameProblem problem = PortableMemberName(utf8, cp932);
    if (problem != TNameProblem::npNone) {
        ReportError(texts::BadMemberName, DisplayPath(utf8) + ": " + NameProblemText(problem, cp932));
        return false;
    }
    if (BaseName(utf8) != utf8) {
        ReportError(texts::BadMemberName, utf8 + ": " + texts::NameHasSeparator);
        return false;
    }
    return true;
}

}  // namespace

int RunRename(const TOptions& options) {
    const std::string& path = options.Arguments[0];
    const std::string& oldArgument = options.Arguments[1];
    const std::string& newArgument = options.Arguments[2];
    std::string newName;
    if (!NewMemberName(newArgument, newName)) return ExitFailure;
    TProgress progress(options.ShowsProgress());
    TPackWriter writer(progress);
    TRunReport report(options, "renamed");
    writer.SetReport(report);
    if (!writer.Edit(path, options.CrcMode)) return ExitFailure;
    std::string oldName;
    const std::string current =
        MemberNameFromUtf8(oldArgument, oldName) == TNameProblem::npNone ? writer.TakenBy(oldName) : std::string();
    if (current.empty()) {
        ReportError(texts::RenameNoMember, path + ": " + oldArgument);
        return ExitFailure;
    }
    // A later member of the old name, hidden by this one, would become the
    // member of that name: its bytes are stale, as a rename never shows.
    if (const std::string hidden = writer.HiddenBy(current); !hidden.empty() && !SameMemberName(current, newName)) {
        ReportError(texts::RenameWouldUnhide,
                    path + ": " + DisplayName(current) + " (hides " + DisplayName(hidden) + ")");
        return ExitFailure;
    }
    // Only the member renamed may already carry the new name (a change of case).
    const std::string taken = writer.TakenBy(newName);
    if (!taken.empty() && !SameMemberName(taken, current)) {
        ReportError(texts::NameTaken, newArgument + " (as " + DisplayName(taken) + ")");
        return ExitFailure;
    }
    if (!writer.Rename(oldName, newName) || !writer.Finish()) return ExitFailure;
    report.Close();
    return ExitOk;
}

}  // namespace vopacktool
