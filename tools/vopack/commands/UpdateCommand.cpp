// vopack update PACK FILE... [--newer] [--existing] [--compact]: a file whose
// member name the pack holds (a to z case-blind) replaces that member (the
// old entry deleted, the file added at the end, as DelFile and AddFile do);
// the others are added, and a missing pack is made. --newer replaces only
// members older than their file, --existing never adds. Names are checked
// before anything is written; the files are gathered and named as add
// gathers and names them (folders, -x, -T, --names).
#include "ToolNames.h"
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "gather/FileGathering.h"
#include "pack/MemberAdding.h"
#include "pack/NewMembers.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

namespace {

// Whether the file was written after the member's time; false, reported,
// when the file cannot be opened.
bool LaterThanMember(TPackWriter& writer, const TNewMember& member, const std::string& inPack, bool& later) {
    TInputFile file;
    if (!file.Open(member.Path)) return false;
    std::uint64_t memberTime = 0;
    later = !writer.MemberTime(inPack, memberTime) || file.Time() > memberTime;
    return true;
}

}  // namespace

int RunUpdate(const TOptions& options) {
    const std::string& path = options.Arguments[0];
    if (!NamesFiles("update", options)) return ExitUsage;
    std::vector<TGatheredFile> files;
    if (!GatherFiles({options.Arguments.begin() + 1, options.Arguments.end()}, options, path, files))
        return ExitFailure;
    // Names are checked against each other only: one the pack holds means "replace".
    std::vector<TNewMember> planned;
    const TNaming naming = NameMembers(files, options.NamesMode, nullptr, planned);
    if (naming == TNaming::naRefused) return ExitFailure;
    TProgress progress(options.ShowsProgress());
    TPackWriter writer(progress);
    TRunReport report(options, "updated");
    writer.SetReport(report);
    // --existing has nothing to do without a pack: it is reported missing.
    const bool opened = options.Existing ? writer.Edit(path, options.CrcMode, LeastGrowth(planned))
                                         : writer.EditOrCreate(path, options.CrcMode, LeastGrowth(planned));
    if (!opened) return ExitFailure;
    std::vector<TNewMember> members;
    for (const TNewMember& member : planned) {
        const std::string inPack = writer.TakenBy(member.Name);
        if (inPack.empty() && options.Existing) continue;
        if (!inPack.empty()) {
            bool later = true;
            if (options.Newer && !LaterThanMember(writer, member, inPack, later)) return ExitFailure;
            if (!later) continue;
            // Deleted, it would leave a stale member it hides as the one of its name.
            if (const std::string hidden = writer.HiddenBy(inPack); !hidden.empty()) {
                ReportError(texts::UpdateWouldUnhide,
                            path + ": " + DisplayName(inPack) + " (hides " + DisplayName(hidden) + ")");
                return ExitFailure;
            }
            if (!writer.Delete(inPack, true)) return ExitFailure;
        }
        members.push_back(member);
    }
    // Nothing replaced or added: the pack stays as it is, unless compacted.
    const int done = naming == TNaming::naAllNamed ? ExitOk : ExitFailure;  // --names skip left some out
    if (members.empty() && !options.Compact) {
        report.Close();
        return done;
    }
    progress.Start("updating", TotalSize(members, options));
    const bool ok =
        AddMembers(writer, members, options) && (!options.Compact || writer.CompactChanges()) && writer.Finish();
    progress.Finish();
    if (ok) report.Close();
    return ok ? done : ExitFailure;
}

}  // namespace vopacktool
