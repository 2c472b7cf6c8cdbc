// vopack add PACK FILE... [--store] [--name NAME] [-j N]: the files as new
// members of an existing pack. Names are checked against the pack and each
// other before anything is written; the pack is replaced only when complete.
#include "MemberAdding.h"
#include "NewMembers.h"
#include "ToolPackWriter.h"
#include "Verbs.h"

namespace vopacktool {

namespace {

// What the files add at least; one that cannot be opened counts as empty
// (it is reported when it is added).
TLeastGrowth LeastGrowth(const std::vector<std::string>& files) {
    const TQuietReports quiet;
    TLeastGrowth growth;
    for (const std::string& file : files) {
        ++growth.Entries;
        TInputFile input;
        if (input.Open(file) && input.Size() > 0) growth.StoredBytes += TLeastGrowth::Block;
    }
    return growth;
}

}  // namespace

int RunAdd(const TOptions& options) {
    const std::string& path = options.Arguments[0];
    const std::vector<std::string> files(options.Arguments.begin() + 1, options.Arguments.end());
    TProgress progress(!options.Quiet);
    TPackWriter writer(progress);
    // A pack that cannot take the files is refused before it is copied.
    if (!writer.Edit(path, options.CrcMode, LeastGrowth(files))) return ExitFailure;
    std::vector<TNewMember> members;
    if (!PlanMembers(
            files, options.Name, [&](const std::string& name) { return writer.TakenBy(name); }, members))
        return ExitFailure;
    progress.Start("adding", TotalSize(members));
    const bool ok = AddMembers(writer, members, options) && writer.Finish();
    progress.Finish();
    return ok ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
