// Compression of the members of a create or add on several threads: a use
// of TOrderedWork, each member prepared (compressed) by a worker with an
// encoder of its own and added by the main thread in its turn (AddStored
// through the pack), so the pack is byte for byte the one a single thread
// makes. Files up to a size limit are compressed in memory, larger ones into
// a scratch file beside the pack (never in the current folder), which keeps
// memory bounded whatever the file sizes. A file a worker cannot read is
// left to the main thread, which reports the failure once, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pack/NewMembers.h"
#include "pack/ToolPackWriter.h"
#include "vopack/OstrelLevel.h"

namespace vopacktool {

// The largest file a worker compresses in memory. Each worker holds at most
// twice this (the file and its stream), and the members prepared or being
// prepared ahead of the main thread are counted at most 2 * jobs times this
// (one being prepared, one in a scratch file or one left open to be stored
// plain counted as this much), so memory stays below 4 * jobs times this:
// many small members are ready ahead while a large one is still being
// compressed.
constexpr int PrepareMemoryLimit = 4 << 20;

// Adds members through writer in order, each prepared by one of jobs
// workers ahead of its turn at level (PrepareMember, scratch files beside the
// pack); one that a worker could not prepare goes to addHere in its turn.
// Stops adding at the first failure (reported): false.
bool AddCompressed(TPackWriter& writer, const std::vector<TNewMember>& members, int jobs, TOstrelLevel level,
                   const std::function<bool(const TNewMember&)>& addHere);

// A member's bytes compressed at level as the pack would store them: in
// memory up to limit bytes, else in a scratch file beside scratchBeside, on
// threads threads (the stream is the same). False, quietly, when the file
// cannot be read whole, or memory or the scratch file cannot be had.
bool PrepareMember(const std::string& path, int limit, const std::string& scratchBeside, int threads,
                   TOstrelLevel level, TPreparedMember& prepared);

}  // namespace vopacktool
