// vopack compact PACK: a new pack of the live members only, in catalogue
// order, their stored bytes copied as they are; it replaces the old pack
// whole or not at all.
#include "ToolSummary.h"
#include "Verbs.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

int RunCompact(const TOptions& options) {
    TProgress progress(options.ShowsProgress());
    TPackWriter writer(progress);
    TRunReport report(options, "kept");
    writer.SetReport(report);
    const bool ok = writer.Compact(options.Arguments[0], options.CrcMode) && writer.Finish();
    progress.Finish();
    if (ok) report.Close();
    return ok ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
