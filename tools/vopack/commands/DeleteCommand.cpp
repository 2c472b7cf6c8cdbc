// vopack delete PACK MEMBER...: the members (patterns as extract takes them)
// deleted; a MEMBER that matches nothing changes nothing at all.
#include "MemberSelection.h"
#include "ToolPackWriter.h"
#include "Verbs.h"

namespace vopacktool {

int RunDelete(const TOptions& options) {
    const std::string& path = options.Arguments[0];
    TProgress progress(!options.Quiet);
    TPackWriter writer(progress);
    if (!writer.Edit(path, options.CrcMode)) return ExitFailure;
    std::vector<bool> chosen;
    if (!SelectMembers(
            writer.MemberCount(), [&](int i) { return writer.NameAt(i); },
            {options.Arguments.begin() + 1, options.Arguments.end()}, chosen))
        return ExitFailure;
    // Deleted by name, each finds the first entry that still has it: a name
    // chosen twice (an entry and the one it hides) deletes both in turn.
    for (int i = 0; i < writer.MemberCount(); ++i)
        if (chosen[static_cast<std::size_t>(i)] && !writer.Delete(writer.NameAt(i))) return ExitFailure;
    return writer.Finish() ? ExitOk : ExitFailure;
}

}  // namespace vopacktool
