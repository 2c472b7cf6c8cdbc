// vopack add PACK FILE... [--store] [--name NAME] [-j N] [-x PATTERN]
// [-T LIST] [--names MODE]: the files (folders walked) as new members of a
// pack, which is created when missing. Names are checked against the pack
// and each other before anything is written; the pack is replaced only when
// complete.
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "gather/FileGathering.h"
#include "pack/MemberAdding.h"
#include "pack/NewMembers.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

int RunAdd(const TOptions& options) {
    if (!NamesFiles("add", options)) return ExitUsage;
    const std::string& path = options.Arguments[0];
    std::vector<TGatheredFile> files;
    if (!GatherFiles({options.Arguments.begin() + 1, options.Arguments.end()}, options, path, files))
        return ExitFailure;
    TProgress progress(options.ShowsProgress());
    TPackWriter writer(progress);
    TRunReport report(options, "added");
    writer.SetReport(report);
    // A missing pack is made, as zip and 7z make it; a pack that cannot take
    // the files is refused before it is copied.
    if (!writer.EditOrCreate(path, options.CrcMode, LeastGrowth(files))) return ExitFailure;
    std::vector<TNewMember> members;
    const TNaming naming = NameMembers(
        files, options.NamesMode, [&](const std::string& name) { return writer.TakenBy(name); }, members);
    if (naming == TNaming::naRefused) return ExitFailure;
    if (members.empty()) {  // --names skip left out every file
        ReportError(texts::NothingToPack, path + " " + texts::PackLeftAsItWas);
        return ExitFailure;
    }
    progress.Start("adding", TotalSize(members, options));
    const bool ok = AddMembers(writer, members, options) && writer.Finish();
    progress.Finish();
    if (ok) report.Close();
    return ok && naming == TNaming::naAllNamed ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
