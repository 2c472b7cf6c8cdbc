#include "pack/MemberAdding.h"

#include <memory>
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
    if (!tried && PrepareMember(member.Path, TCompressionPool::MemoryLimit, writer.Path(), 1, options.Level, prepared))
        return writer.AddPrepared(member, prepared);
    return writer.AddFile(member, false);
}

}  // namespace

bool AddMembers(TPackWriter& writer, const std::vector<TNewMember>& members, const TOptions& options) {
    const int jobs = JobCount(options);
    // One thread, or nothing to compress: the main thread alone. A single
    // member goes to the pool too: a large one is compressed on every core.
    std::unique_ptr<TCompressionPool> pool;
    if (jobs > 1 && !options.Store && !members.empty())
        pool = std::make_unique<TCompressionPool>(members, jobs, options.Level, writer.Path());
    for (std::size_t i = 0; i < members.size(); ++i) {
        TPreparedMember prepared;
        const bool added = pool && pool->Take(i, prepared) ? writer.AddPrepared(members[i], prepared)
                                                           : AddHere(writer, members[i], options, pool != nullptr);
        if (!added) return false;
    }
    return true;
}

}  // namespace vopacktool
