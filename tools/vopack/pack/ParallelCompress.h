// Compression of the members of a create or add on several threads. Each
// worker has its own encoder and shares nothing but the queue; the members
// come out in order, and the main thread appends them through the pack
// (AddStored), so the pack is byte for byte the one a single thread makes.
// Files up to a size limit are compressed in memory, larger ones into a
// scratch file beside the pack (never in the current folder), which keeps
// memory bounded whatever the file sizes. A file a worker cannot read is
// left to the main thread (AddFile), which reports the failure once, in order.
// At --fast or --best the main thread adds such a file plain if it can now
// read it, never in the exact stream the pack's own addition writes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pack/NewMembers.h"
#include "pack/ToolPackWriter.h"
#include "vopack/OstrelLevel.h"

namespace vopacktool {

class TCompressionPool {
public:
    // The largest file a worker compresses in memory. Each worker holds at
    // most twice this (the file and its stream), and the members ready
    // ahead of the main thread together at most 2 * jobs times this (a
    // member in a scratch file, or one left open to be stored plain, counted
    // as this much), so memory stays below 4 * jobs times this: many small
    // members are ready ahead while a large one is still being compressed.
    static constexpr int MemoryLimit = 4 << 20;

    // level: the encoder's; scratchBeside: the pack's path, scratch files go
    // beside it.
    TCompressionPool(const std::vector<TNewMember>& members, int jobs, TOstrelLevel level,
                     const std::string& scratchBeside);
    ~TCompressionPool();
    TCompressionPool(const TCompressionPool&) = delete;
    TCompressionPool& operator=(const TCompressionPool&) = delete;

    // Waits for member i (taken in order); false when the main thread is to
    // add it itself.
    bool Take(std::size_t i, TPreparedMember& prepared);

private:
    struct TSlot {
        bool Ready = false;
        bool Done = false;  // prepared by a worker
        std::size_t Held = 0;  // its share of FHeld
        TPreparedMember Member;
    };
    void Work();
    const std::vector<TNewMember>& FMembers;
    std::string FScratchBeside;
    TOstrelLevel FLevel;
    std::vector<TSlot> FSlots;
    std::size_t FNext = 0;
    std::size_t FTaken = 0;
    std::size_t FWindow;  // members handed out ahead of the main thread, at most
    std::size_t FHeld = 0;  // bytes the ready members not yet taken hold
    std::size_t FBudget;  // and at most this many
    int FMemberThreads;  // for one large member: the cores the other workers leave
    bool FStop = false;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::vector<std::thread> FWorkers;
};

// A member's bytes compressed at level as the pack would store them: in
// memory up to limit bytes, else in a scratch file beside scratchBeside, on
// threads threads (the stream is the same). False, quietly, when the file
// cannot be read whole, or memory or the scratch file cannot be had.
bool PrepareMember(const std::string& path, int limit, const std::string& scratchBeside, int threads,
                   TOstrelLevel level, TPreparedMember& prepared);

}  // namespace vopacktool
