#include "pack/MemberAdding.h"

#include <thread>

#include "pack/ParallelCompress.h"

namespace vopacktool {

int JobCount(const TOptions& options) {
    if (options.Jobs > 0) return options.Jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

namespace {

// A member the main thread adds itself (-j 1, or a file a worker could not
// prepare): through the pack's own streaming addition, which writes the
// exact stream. At another level it is prepared here first; when that
// fails, the pack's addition stored plain reports why as it does at every
// level (or stores the file, should it read now).
bool AddHere(TPackWriter& writer, const TNewMember& member, const TOptions& options, bool tried) {
    const bool compress = !options.Store;
    if (!compress || options.Level == olExact) return writer.AddFile(member, compress);
    TPreparedMember prepared;
    if (!tried && PrepareMember(member.Path, PrepareMemoryLimit, writer.Path(), 1, options.Level, prepared))
        return writer.AddPrepared(member, prepared);
    return writer.AddFile(member, false);
}

}  // namespace

bool AddMembers(TPackWriter& writer, const std::vector<TNewMember>& members, const TOptions& options) {
    const int jobs = JobCount(options);
    // One thread, or nothing to compress: the main thread alone. A single
    // member goes to the workers too: a large one is compressed on every core.
    if (jobs > 1 && !options.Store && !members.empty()) {
        return AddCompressed(writer, members, jobs, options.Level,
                             [&](const TNewMember& member) { return AddHere(writer, member, options, true); });
    }
    for (const TNewMember& member : members)
        if (!AddHere(writer, member, options, false)) return false;
    return true;
}

}  // namespace vopacktool
