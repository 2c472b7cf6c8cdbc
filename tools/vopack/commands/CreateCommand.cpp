// vopack create PACK FILE... [--force] [--store] [--name NAME] [-j N]
// [-x PATTERN] [-T LIST] [--names MODE]: a new pack of the files (folders
// walked), each under its base name (or NAME), compressed when that makes
// it smaller. Names are checked before anything is written.
#include "ToolSummary.h"
#include "Verbs.h"
#include "VopackToolTexts.h"
#include "console/ToolReport.h"
#include "gather/FileGathering.h"
#include "pack/MemberAdding.h"
#include "pack/NewMembers.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

int RunCreate(const TOptions& options) {
    if (!NamesFiles("create", options)) return ExitUsage;
    const std::string& path = options.Arguments[0];
    std::vector<TGatheredFile> files;
    std::vector<TNewMember> members;
    if (!GatherFiles({options.Arguments.begin() + 1, options.Arguments.end()}, options, path, files))
        return ExitFailure;
    const TNaming naming = NameMembers(files, options.NamesMode, nullptr, members);
    if (naming == TNaming::naRefused) return ExitFailure;
    if (members.empty()) {  // --names skip left out every file
        ReportError(texts::NothingToPack, path + " " + texts::PackLeftAsItWas);
        return ExitFailure;
    }
    TProgress progress(options.ShowsProgress());
    TPackWriter writer(progress);
    TRunReport report(options, "added");
    writer.SetReport(report);
    if (!writer.Create(path, options.Force)) return ExitFailure;
    progress.Start("creating", TotalSize(members, options));
    const bool ok = AddMembers(writer, members, options) && writer.Finish();
    progress.Finish();
    if (ok) report.Close();
    return ok && naming == TNaming::naAllNamed ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
