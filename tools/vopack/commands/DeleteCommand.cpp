// vopack delete PACK MEMBER...: the members the patterns choose deleted; each
// MEMBER that matches nothing is reported and makes the exit status 1, but
// the others are still deleted. When nothing matches, the pack is left as
// it was.
#include "ToolSummary.h"
#include "Verbs.h"
#include "pack/MemberSelection.h"
#include "pack/ToolPackWriter.h"

namespace vopacktool {

int RunDelete(const TOptions& options) {
    const std::string& path = options.Arguments[0];
    TProgress progress(options.ShowsProgress());
    TPackWriter writer(progress);
    TRunReport report(options, "deleted");
    writer.SetReport(report);
    if (!writer.Edit(path, options.CrcMode)) return ExitFailure;
    std::vector<bool> chosen;
    const bool allMatched = SelectMembers(
        writer.MemberCount(), [&](int i) { return writer.NameAt(i); },
        {options.Arguments.begin() + 1, options.Arguments.end()}, chosen);
    bool any = false;
    // Deleted by name, each finds the first entry that still has it: a name
    // chosen twice (an entry and the one it hides) deletes both in turn.
    for (int i = 0; i < writer.MemberCount(); ++i) {
        if (!chosen[static_cast<std::size_t>(i)]) continue;
        if (!writer.Delete(writer.NameAt(i))) return ExitFailure;
        any = true;
    }
    // --compact: then rebuilt without the bytes of deleted entries.
    const bool compact = options.Compact;
    if ((any || compact) && !((!compact || writer.CompactChanges()) && writer.Finish())) return ExitFailure;
    report.Close();
    return allMatched ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
